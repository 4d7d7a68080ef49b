/*
 * Resolves the sample set names of a preset group against the catalogue and returns the findings
 * by value. Slots are added in ascending order, and a slot is listed only when its set was found.
 */
#include "controller/MetronomeSoundSelection.h"

#include "engine/SampleSetManager.h"
#include "model/MetronomePresetGroup.h"

MetronomeSoundSelection MetronomeSoundSelection::forGroup (const MetronomePresetGroup& group,
                                                           const KavoAudio::SampleSetManager& catalogue)
{
    // Only an empty name takes the fallback; a name that is set but unknown yields no set instead
    // of the default.
    auto find = [&] (const juce::String& name, const char* fallback)
    { return catalogue.findSampleSet ((name.isEmpty() ? juce::String (fallback) : name).toStdString()); };

    MetronomeSoundSelection selection;
    auto addSlot = [&] (int slot, const std::optional<KavoAudio::SampleSetInfo>& info)
    {
        if (info)
            selection.slotSets.push_back ({ slot, *info });
    };

    addSlot (0, find (group.samplesetName, defaultMainSet));
    addSlot (1, find (group.polySamplesetName, defaultSecondSet));
    // Slots above the metronome's last one (47) are ignored by the metronome.
    for (int i = 0; i < group.randomSamplesets.size(); ++i)
        addSlot (firstRandomSlot + i, catalogue.findSampleSet (group.randomSamplesets[i].toStdString()));
    selection.randomSetCount = group.randomSamplesets.size();
    selection.countSet = find (group.countIn.sampleset_name, defaultCountSet);
    // No fallback is applied here: an empty name is looked up as it stands.
    selection.wordSet = catalogue.findSampleSet (group.countIn.word_sampleset_name.toStdString());
    return selection;
}
