#pragma once

#include "widgets/BeatToggleGrid.h"
#include "widgets/BeatToggleGridDelegate.h"
#include "widgets/ConfigBaseView.h"
#include "widgets/GenericItemChooserItem.h"

#include <vector>

class MetronomeCountIn;
class MetronomePresetGroup;

/** "Count-In": when a preset group counts in, for how long (bars, beats or
    eighths), with which counting voice and how loud, which count-in beats the
    voice speaks and which click (each plain or accented), and what each spoken
    beat says: its own number, another number or a word (a long press on a voice
    pad).

    The page edits the group at groupIndex, -1 being the group in use. The group
    is live when it is the one in use; only then do changes reach the engine
    (through the controller's count-in and settings rebuilds), so a group editor
    can edit any group without disturbing what plays. Every control stores its
    change at once. Message thread only. */
class MetronomeConfigCountinView : public ConfigBaseView, public BeatToggleGridDelegate
{
public:
    /** Row ids, found again with getRowById. */
    enum RowId
    {
        countInRow = 0, // when to count in, with the title toggle for on/off
        durationUnitRow = 1,
        durationRow = 2,
        beatQuarterRow = 3,
        countingVoiceRow = 4,
        voiceVolumeRow = 5,
        subdivSoundsRow = 6,
        voiceAccentsRow = 7,
        barCountsRow = 8
    };

    /** Builds rows, labels and grids, fills them from the group and lays them out. */
    MetronomeConfigCountinView();
    ~MetronomeConfigCountinView() override;

    void paint (juce::Graphics&) override;
    /** Every control and both grids from the group, without notifying; nothing
        before the engine exists. */
    void updateState() override;
    /** The page's own column of rows, labels and grids; content height 706. */
    void updateLayout() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;

    // A tap reaches the page as a press when the finger lifts or starts to slide,
    // so that a long press on a voice pad can stand alone.
    bool beatToggleGridPressed (BeatToggleGrid*, int index, const juce::MouseEvent&) override;
    bool beatToggleGridMoved (BeatToggleGrid*, int fromIndex, int toIndex, const juce::MouseEvent&) override;
    bool beatToggleGridReleased (BeatToggleGrid*, int index, const juce::MouseEvent&, bool moved) override;
    bool beatToggleGridSegmentChanged (BeatToggleGrid*, int segment) override;
    /** On a voice pad: showVoiceElementChooser. */
    bool beatToggleGridLongPressed (BeatToggleGrid*, int index) override;

    /** Off, on, accented, off again (an accent without its beat turns on); stores
        both masks of the grid and rebuilds the count-in when live. */
    void toggleBeat (int index, bool voiceGrid);
    /** The grid's rows, pad states and (voice grid) labels from the group. */
    void configureBeatGrid (bool voiceGrid);
    /** The list of what the voice pad says, in a call-out over the top-level
        component, pointing at the pad. Gives the group a voice element for every
        pad first. */
    void showVoiceElementChooser (int index);

    /** The pads a grid shows: the beat or eighth count, or for a count-in in bars
        the beats per bar of the metronome's meter. */
    int getPadCount();
    /** The group the page edits. */
    MetronomePresetGroup& getGroup();
    /** The group is the one in use. */
    bool isLive();

    /** Pads per row for a pad count: up to 5 in one row, then rows of 4 (5 for 9
        and 10 pads) with the rest in the last; none above numPads. */
    static juce::Array<int> segmentSizesFor (int padCount);
    /** The "Duration" suffix, untranslated: " beat", " bars", " eighths" ... */
    static juce::String durationSuffix (int unit, int count);
    /** What voice pad index shows for the group's voice elements. */
    static juce::String voicePadLabel (const std::vector<int>& voiceElements, int index);
    /** The voice element chooser's entries, the present element marked current. */
    static juce::Array<GenericItemChooserItem> voiceElementItems (int presentElement);

    /** Pads of each grid; a count-in longer than this shows none. */
    static constexpr int numPads = 16;
    static constexpr int chooserRowHeight = 32;
    static constexpr int chooserTopMargin = 40; // the chooser's height leaves this much of the top-level

    juce::Label voiceCountLabel, longPressHintLabel, metronomeBeatsLabel;
    /** Which count-in beats the voice speaks, and with an accent. */
    BeatToggleGrid voiceBeatGrid;
    /** Which count-in beats click, and with an accent. */
    BeatToggleGrid metronomeBeatGrid;
    /** The group edited; -1 the one in use. A group editor sets it, then calls
        updateState. */
    int groupIndex = -1;

    KavoChoiceButton* countInChoice = nullptr;
    KavoChoiceButton* durationUnitChoice = nullptr;
    KavoChoiceButton* countingVoiceChoice = nullptr;
    juce::Slider* durationSlider = nullptr;
    juce::Slider* voiceVolumeSlider = nullptr;

private:
    juce::ToggleButton& countInToggle();
    /** The controller's count-in rebuild, when live. */
    void applyCountIn();
    /** The controller's settings rebuild, when live. */
    void applySettings();
    /** The chosen entry for pad padIndex (the chooser's answer). */
    void voiceElementChosen (int padIndex, const GenericItemChooserItem&);
    /** The voice elements for every pad there is. */
    int voiceElementCount();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeConfigCountinView)
};
