#pragma once

#include "widgets/KavoCallOutBox.h"
#include "widgets/KavoSlider.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** "Pitch Stats Options": how quickly the live pitch statistics reset when no
    playing is detected. A Fast and a Slow preset each keep their own time
    (pitch_stats_fast_reset_time, pitch_stats_slow_reset_time); the toggles
    choose one (pitch_stats_fast_reset) and the slider sets its time, which the
    main pitch detector takes at once.

    Built for each opening and shown in a call-out (showPopup). Settings change
    while the user clicks or drags; nothing is stored on closing. Message
    thread only. */
class PitchStatsOptionsView : public juce::Component, public juce::Button::Listener, public juce::Slider::Listener
{
public:
    /** There is one kind of reset time; the argument is kept for the callers
        that name it. */
    enum class ResetTimeMode
    {
        livePitchStats = 0
    };

    explicit PitchStatsOptionsView (ResetTimeMode mode = ResetTimeMode::livePitchStats);
    ~PitchStatsOptionsView() override;

    /** Shows the preset that is on and its time, without notifying. */
    void updateState();

    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void resized() override;

    /** Builds a view with the Done button hidden (a click outside closes it),
        sizes it from the main component and opens it in a call-out that points
        at the anchor inside the anchor's top-level component and stays open
        without the focus. Returns the box, or null without an anchor. */
    static KavoCallOutBox* showPopup (const juce::Component& mainComponent, juce::Component* anchor);

    /** The pop-up's size for a main component of the given size. */
    static juce::Rectangle<int> popupSize (int mainWidth, int mainHeight);

    /** Called after Done has asked the enclosing call-out to close. */
    std::function<void()> onDone;

    // Declared before the children, which use it until they go.
    MVXBigTextLookAndFeel lookAndFeel{ 15.0f };

    juce::Label titleLabel;
    juce::Label resetTimeLabel;
    KavoTextButton doneButton;
    juce::TextButton fastButton;
    juce::TextButton slowButton;

    /** The kit's slider, its value always with two decimals ("0.60 sec"). */
    class ResetTimeSlider : public KavoSlider
    {
    public:
        ResetTimeSlider();
        juce::String getTextFromValue (double value) override;
    };
    ResetTimeSlider resetTimeSlider;
    juce::TextEditor helpText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchStatsOptionsView)
};
