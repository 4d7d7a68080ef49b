#pragma once

#include "widgets/ConfigNavigationController.h"
#include "widgets/DrawableComponent.h"
#include "widgets/KavoChoiceButton.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"
#include "widgets/SwitchButton.h"

#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>

class MetronomePreset;
class MetronomeTempoMapInfo;

/** The metronome assistant: a scrolling panel that edits the automation of the
    active assistant preset (automatic tempo change, bar silencing, random beat
    silencing, the run's time limit) above a toolbar with one switch per section
    and "ALL OFF". It keeps no copy of the preset: every control reads from and
    writes to MVConfig::getActiveAutomatePreset(), chosen afresh each time, and
    every change goes to the controller at once so that the running metronome
    follows.

    The opener builds it once, calls updateState() and updateLayout() before each
    showing and sizes its call-out from getPreferredHeight() + toolbarHeight.
    Message thread only. */
class MetroAssistantView : public ConfigNavigationController,
                           public juce::Slider::Listener,
                           public juce::TextEditor::Listener,
                           public juce::Value::Listener,
                           public juce::ChangeListener,
                           public juce::Timer,
                           public KavoChoiceButton::Listener
{
public:
    MetroAssistantView();
    ~MetroAssistantView() override;

    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    /** Rebuilds every row box from the preset and computes preferredHeight and toolbarHeight. */
    void updateLayout() override;
    /** Every control from the active assistant preset, then the layout. */
    void updateState() override;
    void buttonClicked (juce::Button*) override;
    /** The height of the scrolling content; the toolbar comes on top of it. */
    int getPreferredHeight() override { return preferredHeight; }
    void valueChanged (juce::Value&) override;
    void sliderValueChanged (juce::Slider*) override {}
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override {}
    void choiceButtonSelected (KavoChoiceButton*, int, int) override {}

    /** The toolbar's height: what the preset strip's call-out adds to the content. */
    int getRowHeight() const noexcept { return toolbarHeight; }

    /** Hands the edited preset to the controller, refreshing the controls first
        when asked, then tells every metronome view. */
    void updateAfterChange (bool refreshControls);

    /** The tempo-change mode as the first tempo entry holds it: style 2 with no
        transition is the stepped change, style 1 with none is no mode chosen yet
        (a new preset), and everything else shows as the ramp. */
    enum class TempoMode
    {
        none,
        ramp,
        stepped
    };
    static TempoMode tempoModeOf (const MetronomeTempoMapInfo&);

    /** One segment button of the panel, owned by the view. */
    std::unique_ptr<juce::TextButton> makeTextButton (const juce::String& text, int radioGroupId, int connectedEdges,
                                                      juce::uint32 colour);

    /** Set by the opener: re-fits its call-out after the content changed height. */
    std::function<void()> onLayoutChange;

    MVXBigTextLookAndFeel tempoLookAndFeel{ 20.0f };
    MVXBigTextLookAndFeel segmentLookAndFeel{ 14.0f };

    // The sections' labels, each beside its control.
    juce::Label tempoChangeLabel;
    SwitchButton tempoChangeSwitch{ "SwitchButton" };
    std::unique_ptr<juce::TextButton> changeEveryButton, tempoRangeButton;
    juce::Label endTempoLabel;
    juce::Slider endTempoSlider;
    juce::Label startTempoLabel;
    juce::Slider startTempoSlider;
    juce::Label changeByLabel;
    juce::Slider changeBySlider;
    juce::Label overEveryLabel;
    juce::Slider everyBarsSlider, overBarsSlider;
    std::unique_ptr<juce::TextButton> rampBarsButton, rampTimeButton;
    juce::Slider rampMinutesSlider, rampSecondsSlider;
    juce::Label minTempoLabel, maxTempoLabel;
    juce::TextEditor minTempoEditor{ "Min Tempo" }, maxTempoEditor{ "Max Tempo" };
    juce::Label stopAtLimitLabel;
    SwitchButton stopAtLimitSwitch{ "SwitchButton" };

    juce::Label barSilenceLabel;
    SwitchButton barSilenceSwitch{ "SwitchButton" };
    std::unique_ptr<juce::TextButton> consistentButton, randomButton;
    juce::Label maxAudibleLabel, maxSilentLabel, minAudibleLabel, minSilentLabel;
    juce::Slider maxAudibleSlider, maxSilentSlider, minAudibleSlider, minSilentSlider;

    juce::Label beatSilenceLabel;
    SwitchButton beatSilenceSwitch{ "SwitchButton" };
    juce::Label silenceChanceLabel;
    juce::Slider silenceChanceSlider;
    juce::Label downbeatLabel;
    SwitchButton downbeatSwitch{ "SwitchButton" };

    juce::Label timeLimitLabel;
    SwitchButton timeLimitSwitch{ "SwitchButton" };
    std::unique_ptr<juce::TextButton> limitBarsButton, limitTimeButton;
    juce::Label durationLabel;
    juce::Slider limitHoursSlider, limitMinutesSlider, limitSecondsSlider;
    juce::Label limitBarsLabel;
    juce::Slider limitBarsSlider;
    juce::Label disableAfterUseLabel;
    SwitchButton disableAfterUseSwitch{ "SwitchButton" }; // a choice of this view only, never stored

    // The bands between the sections, drawn below the rows.
    std::array<std::unique_ptr<DrawableComponent>, 3> separators;
    /** Index in contentBox of the gap before bar silencing, beat silencing and the
        time limit; -1 before the first layout. */
    std::array<int, 3> separatorRows{ -1, -1, -1 };

    juce::Component toolbar;
    std::unique_ptr<DrawableComponent> toolbarBackground;
    bool toolbarVisible = true;
    KavoDrawableButton tempoChangeToolButton{ "Automatic Tempo Change", juce::DrawableButton::ImageFitted };
    KavoDrawableButton barSilenceToolButton{ "Use Bar Silencing", juce::DrawableButton::ImageFitted };
    KavoDrawableButton beatSilenceToolButton{ "Random Beat Silencing", juce::DrawableButton::ImageFitted };
    KavoDrawableButton timeLimitToolButton{ "Time Limit", juce::DrawableButton::ImageFitted };
    KavoTextButton allOffButton{ "ALL OFF" };

    juce::Viewport contentViewport;
    juce::Component* content = nullptr; // owned by the viewport

    /** True while the controls are set from the preset: value notifications are ignored. */
    bool updatingControls = true;
    int preferredHeight = 0;
    int toolbarHeight = 46;
    static constexpr int sectionGap = 8;
    static constexpr int tallFrom = 701, tallToolbarHeight = 68, toolbarHeightLow = 46;

private:
    MetronomePreset& preset() const;
    void buildControls();
    void refreshToolbar();
    /** Sets a slider's value with the view's value listener detached. */
    void setQuietly (juce::Slider&, double value);
    /** Pushes, refreshes, lays out again and asks the opener to re-fit. */
    void refit();
    /** The edit a slider's new value makes; false when it changes nothing. */
    bool applySlider (juce::Slider&);
    void applySectionSwitch (juce::Button&);
    void layoutSeparators();

    juce::FlexBox outerBox, contentBox, toolbarBox;
    juce::FlexBox tempoHeaderBox, endTempoBox, changeByBox, startTempoBox, minBoundBox, maxBoundBox, boundsBox,
        stopAtLimitBox, barHeaderBox, maxAudibleBox, maxSilentBox, minAudibleBox, minSilentBox, maxCountsBox,
        minCountsBox, barModeBox, beatHeaderBox, chanceBox, downbeatBox, timeHeaderBox, tempoModeBox, rampUnitBox,
        overEveryLabelBox, overEveryBox, limitBox, disableAfterUseBox;

    juce::ChangeBroadcaster* runFinished = nullptr; // the controller's, while registered
    /** What the last refresh put into each slider. JUCE tells a value's listeners
        asynchronously, so that news arrives after the refresh: it is not an edit. */
    std::map<const juce::Slider*, double> quietValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetroAssistantView)
};
