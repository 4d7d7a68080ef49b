#pragma once

#include "widgets/ConfigBaseView.h"

#include <string>
#include <vector>

class MetronomePresetGroup;

/** "Sound": the click sound of the main voice or of the polyrhythm voice, chosen
    from the installed metronome sample sets, or random sound over a chosen subset
    of them; for the main voice also the counting voice (on, alone or with the
    clicks, how /8 meters are counted, its volume and its sample set).

    The page edits the current preset group and loads the chosen sets into the
    metronome engine at once. Sample-set row i stands for set i of the catalogue's
    sorted "Metronome" list; stored names are only ever looked up in the catalogue,
    and a name it does not know is skipped. Message thread only. */
class MetronomeConfigSoundView : public ConfigBaseView
{
public:
    /** Row ids besides the sample-set rows 0 .. n-1. */
    enum RowId
    {
        lastSampleSetRowId = 249, // sample-set rows lie below
        randomRow = 300,
        selectAllRow = 301,
        selectNoneRow = 302,
        changeEveryRow = 303, // "Beat", "Bar"
        changeStyleRow = 304, // "Random", "In Order"
        voiceCountingRow = 500,
        meterStyleRow = 501,
        voiceVolumeRow = 502,
        voiceSoundRow = 503
    };

    /** polyVoice: the page edits the polyrhythm voice and shows only the set list
        and "Randomize Sounds". Builds, fills and lays out the rows. */
    explicit MetronomeConfigSoundView (bool polyVoice);
    ~MetronomeConfigSoundView() override;

    void paint (juce::Graphics&) override;
    /** Checks and numbers of the set rows and the other rows from the current group
        and the engine, without notifying; nothing before the engine exists. */
    void updateState() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void configurationRowViewSelected (ConfigurationRowView*) override;
    /** By the chosen item's index. */
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;

    /** Loads the group's random list into the engine's random slots, from slot 2 on
        (as many as there are), and gives the engine the list's full length. */
    void reloadAllRandomSounds();

    /** Set at construction; the polyrhythm view reuses an open page only for the
        same voice. */
    const bool polyVoice;

    juce::ToggleButton* randomToggle = nullptr;
    KavoChoiceButton* changeEveryChoice = nullptr;
    KavoChoiceButton* changeStyleChoice = nullptr;
    KavoChoiceButton* voiceCountingChoice = nullptr;
    KavoChoiceButton* meterStyleChoice = nullptr;
    KavoChoiceButton* voiceSoundChoice = nullptr;
    juce::Slider* voiceVolumeSlider = nullptr;

private:
    int voiceSlot() const;
    bool voiceRandom (const MetronomePresetGroup&) const;
    void copyRandomFlagsToEngine (const MetronomePresetGroup&);
    /** The catalogue's names of a category, sorted; empty without a catalogue. */
    static std::vector<std::string> namesOf (const char* category);

    int numSampleSetRows = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeConfigSoundView)
};
