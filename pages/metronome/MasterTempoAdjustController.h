#pragma once

#include "pages/metronome/TempoSliderView.h"
#include "pages/metronome/TempoWheelView.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MetronomePreset;

/** The "Tempo Adjustment" pop-up: scales the tempos of the metronome's preset
    sequence by a percentage without touching the stored tempos. The scale lives
    in each preset's tempo ratio (s = 1 + p / 100) and reaches the engine through
    the controller's setMasterTempoScale; only "Make Adjustment Permanent" bakes
    it into the stored tempos.

    "+" and "-" step by 1 %; held, they repeat in steps of 10 % (hold mode "Auto"),
    or show the tempo wheel or slider under the finger ("Wheel", "Slider"). The
    scope segments choose which presets a change applies to. The readouts are
    polled every 200 ms while the pop-up shows.

    Its openers build it once, size it 250 wide and min(room, preferredHeight + 10)
    high, call updateState() and show it in a call-out. Message thread only. */
class MasterTempoAdjustController : public juce::Component,
                                    public juce::Button::Listener,
                                    public juce::MultiTimer,
                                    public juce::Value::Listener,
                                    public GenericItemChooser::Listener
{
public:
    MasterTempoAdjustController();
    ~MasterTempoAdjustController() override;

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    /** Timer 1 polls the readouts while the pop-up is visible. */
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void timerCallback (int timerId) override;
    /** A number typed on the keypad: the percent, limited but not rounded. */
    void valueChanged (juce::Value&) override;
    /** The confirmation of "Make Adjustment Permanent" (tag 1). */
    void genericItemChooserSelected (GenericItemChooser*, int index) override;

    /** The scope segments from the settings, then the readouts. */
    void updateState();
    /** The readouts; rewritten only when the percent or the base tempo moved (by
        more than 1e-5) or when forced. Also shows "Pending Tempo Change". */
    void updateLabels (bool force);

    //==============================================================================
    // The gestures behind the mouse handlers (the handlers pass the pointer in the
    // pop-up's coordinates).

    /** "+" (plus) or "-" pressed at that point. */
    void pressStepButton (bool plus, juce::Point<float> at);
    void dragStepButton (juce::Point<float> at);
    void releaseStepButton();
    /** A tap on the percent readout: the keypad, unless one opened from here shows. */
    void percentLabelTapped();

    /** The percent of the current preset's tempo ratio. */
    static double currentPercent();
    /** The metronome's requested tempo, BPM (the stored tempo without a metronome). */
    static double baseTempo();
    /** The preset at the metronome's selected index, or the group's default preset. */
    static MetronomePreset& currentPreset();

    static juce::Label* makeLabel (const juce::String& text, bool topLeft);
    juce::TextButton* makeBasicTextButton (const juce::String& text);
    juce::TextButton* makeTextButton (const juce::String& text, int connectedEdges, juce::uint32 colour);

    enum TimerIds
    {
        pollTimerId = 1,   // 200 ms while visible: the readouts
        holdTimerId = 2,   // 300 ms after a press in "Auto": the hold test
        repeatTimerId = 3, // the auto-repeat, 400 ms shrinking to 100 ms
        touchTimerId = 4,  // 500 ms after a press in "Wheel" or "Slider": the control shows
        hideTimerId = 5    // 1500 ms after the release: the control hides
    };
    static constexpr int pollMs = 200, holdMs = 300, firstRepeatMs = 400, touchMs = 500, hideMs = 1500;
    static constexpr double repeatShrink = 0.85, fastestRepeatMs = 100.0;
    static constexpr int confirmChooserTag = 1;

    //==============================================================================
    MVXBigTextLookAndFeel doneLookAndFeel{ 15.0f };
    MVXBigTextLookAndFeel stepLookAndFeel{ 28.0f };

    std::unique_ptr<juce::Label> titleLabel, baseCaption, baseTempoLabel, pendingLabel, percentLabel, percentCaption,
        adjustedCaption, adjustedTempoLabel, applyToLabel;
    std::unique_ptr<KavoTextButton> minusButton, plusButton, doneButton;
    std::unique_ptr<juce::TextButton> makePermanentButton, turnOffButton, presetScopeButton, rangeScopeButton,
        groupScopeButton;
    std::unique_ptr<TempoSliderView> tempoSliderView;
    std::unique_ptr<TempoWheelView> tempoWheel;

    juce::FlexBox mainBox, titleRow, scopeRow, readoutRow, baseColumn, percentColumn, percentRow, stepRow,
        adjustedColumn;

    juce::Value entryValue;
    double minPercent = -90.0, maxPercent = 400.0;
    double minTempo = 10.0, maxTempo = 1000.0;
    int repeatStep = 0;
    double repeatInterval = 0.0;
    bool holdArmed = false, buttonReleased = false;
    int preferredHeight = 274;
    juce::Point<float> touchPosition;
    double lastShownPercent = 0.0, lastShownTempo = 0.0;
    bool committedPending = false;
    juce::WeakReference<juce::Component> keypadBox;

private:
    /** Hands a percent to the controller, then the readouts and every metronome view. */
    void applyPercent (double percent);
    void setScale (double percent);
    void updateViews();
    void makePermanent();
    void scopeClicked (int scope);
    /** The wheel or the slider under the finger, for the hold mode. */
    void showTempoControl (int holdMode);
    bool tempoControlShown() const;
    juce::Point<float> pointerIn (const juce::MouseEvent&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterTempoAdjustController)
};
