#pragma once

#include "widgets/DurationChooser.h"
#include "widgets/KavoDrawableButton.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class KavoCallOutBox;

/** The practice timer panel: the user picks a duration (hours, minutes,
    seconds) and starts a timed practice event with or without the metronome;
    while one runs the panel shows the elapsed and the remaining time as clock
    times and offers to cancel it, with or without stopping the metronome.

    The panel only shows and reports: what starting, cancelling and a new
    duration do is up to its owner (onStart, onCancel, onDurationChanged). It
    never changes `running` or the time fields itself and has no timer: the
    owner sets them and then calls updateState() or refresh().

    It lives in two places: the metronome's animated display shows it as its
    timer mode and feeds it from the beat tick; showPopup() opens it on its own
    in a call-out.

    - TimerDisplayView.cpp: the panel.
    - TimerDisplayViewPopup.cpp: the pop-up and the practice actions both
      owners give the panel.

    Message thread only. */
class TimerDisplayView : public juce::Component
{
public:
    TimerDisplayView();
    ~TimerDisplayView() override;

    /** Fades into the running or the stopped look (250 ms, through the
        desktop's animator while the panel shows) and shows `duration` in the
        chooser. Call after changing `running`. */
    void updateState();
    /** The title's visibility and, while running, the two time texts. Call
        after changing the time fields; unchanged texts repaint nothing. */
    void refresh();
    /** Closes the call-out box the panel sits in (asynchronously); nothing
        outside one. */
    void dismissSelf();

    void paint (juce::Graphics&) override {}
    void resized() override;

    //==============================================================================
    // The pop-up (TimerDisplayViewPopup.cpp)

    /** Opens a new panel titled "Practice Timer" in a call-out pointing at
        anchor, sized from the main component; its duration and running state
        come from the running timed event, else from the assistant preset in
        use. A start closes it; a cancel leaves it open. Null without an anchor. */
    static KavoCallOutBox* showPopup (const juce::Component& mainComponent, juce::Component* anchor);

    /** The pop-up's size: 320 x 225, less on a main component narrower than
        340 (its width - 20) or lower than 251 (its height - 26). */
    static juce::Rectangle<int> popupSize (int mainWidth, int mainHeight);

    /** Starts a timed event with the assistant preset's time limit and, with
        the metronome, the metronome; without it a limit of 0 starts nothing.
        The metronome views are told either way. Nothing without a controller. */
    static void startTimedPractice (bool withMetronome);
    /** Drops the running timed event unrecorded and, when asked, stops the
        metronome; the metronome views are told. */
    static void cancelTimedPractice (bool stopMetronome);
    /** Stores a picked duration as the assistant preset's time limit, within
        0 to maxDurationSeconds. */
    static void storeDuration (double seconds);

    static constexpr double maxDurationSeconds = 86400.0; // a timer runs at most a day

    //==============================================================================
    /** Start requested; true: with the metronome. */
    std::function<void (bool withMetronome)> onStart;
    /** Cancel requested; true: also stop the metronome. */
    std::function<void (bool stopMetronome)> onCancel;
    /** The user picked a new duration, in seconds (never below 1). */
    std::function<void (double seconds)> onDurationChanged;

    juce::Label titleLabel{ "timertitlelab" };
    juce::Label elapsedLabel{ "elapselab" };
    juce::Label remainingLabel{ "remainlab" };
    juce::Label elapsedCaption{ "statremain" };
    juce::Label remainingCaption{ "statremain" };
    KavoDrawableButton timerOnlyButton;   // left: start the timer alone, or cancel
    KavoDrawableButton metAndTimerButton; // right: with the metronome, or cancel and stop it
    DurationChooser durationChooser{ true, 1 };

    /** The target duration the chooser shows, seconds. */
    double duration = 0.0;
    /** A timed event runs; change it through updateState. */
    bool running = false;
    /** Whole seconds shown as elapsed and as remaining; a negative remaining
        time shows "--:--". */
    int elapsedSeconds = 0;
    int remainingSeconds = 0;
    /** Set by resized: below 150 pixels high the title goes and the times sit
        side by side. */
    bool compact = false;
    /** A start closes the call-out box the panel sits in. */
    bool dismissAfterStart = false;

    // What the metronome page's beat tick remembers between ticks to refresh
    // the panel only when a shown second changes; the panel does not read them.
    double elapsed = 0.0;       // seconds since the start
    double remaining = 0.0;     // seconds to the target
    bool active = false;        // the owner feeds the time fields
    double position = 0.0;      // beats played
    double targetSeconds = 0.0; // seconds of a time limit
    double targetBeats = 0.0;   // beats of a bar limit
    /** The metronome sleeps; the panel looks the same either way. */
    bool idle = true;

    /** Pixel widths at or below which a time label shows no text rather than a
        clipped time. */
    static constexpr int minTimeLabelWidth = 40;
    static constexpr int fadeMs = 250;

private:
    void buttonClicked (bool rightButton);
    /** To alpha over fadeMs through the animator while the panel shows, at once
        otherwise; alpha 0 leaves the component hidden. */
    void animateAlpha (juce::Component&, float alpha);
    void fadeIn (juce::Component&);
    void fadeOut (juce::Component&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimerDisplayView)
};
