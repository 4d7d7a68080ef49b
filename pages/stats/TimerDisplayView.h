#pragma once

#include "widgets/DurationChooser.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** Placeholder for the practice timer panel to come. */
class TimerDisplayView : public juce::Component
{
public:
    TimerDisplayView();
    ~TimerDisplayView() override;

    /** Redraws the panel from its fields. */
    void refresh();
    /** Applies the running, idle and duration fields to the panel. */
    void updateState();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Start requested; true: with the metronome. */
    std::function<void (bool withMetronome)> onStart;
    /** Cancel requested; true: also stop the metronome. */
    std::function<void (bool stopMetronome)> onCancel;
    /** A new duration was picked, in seconds. */
    std::function<void (double seconds)> onDurationChanged;

    // Fed by the owner while a timed practice runs.
    double elapsed = 0.0;       // seconds since the start
    double remaining = 0.0;     // seconds to the target
    int elapsedSeconds = 0;     // floor (elapsed)
    int remainingSeconds = 0;   // ceil (remaining); negative: no target
    bool active = false;        // a timed practice is under way and the owner feeds the fields
    double position = 0.0;      // beats played
    double targetSeconds = 0.0; // seconds of a time limit
    double targetBeats = 0.0;   // beats of a bar limit

    /** The target duration, seconds. */
    double duration = 0.0;
    bool running = false;
    bool idle = true;

    DurationChooser durationChooser{ true, 1 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimerDisplayView)
};
