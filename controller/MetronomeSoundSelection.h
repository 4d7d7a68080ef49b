#pragma once

#include "engine/SampleSetInfo.h"

#include <optional>
#include <vector>

class MetronomePresetGroup;
namespace KavoAudio
{
class SampleSetManager;
}

/** The sample sets a metronome preset group sounds with, looked up in the catalogue
    and assigned to the metronome's slots: slot 0 the main click (default "Default
    Click"), slot 1 the second click (default "Digital"), slot i + 2 the group's
    random set i, then the counting voice and the spoken words. A name the catalogue
    does not know leaves its slot as it is, and the random sets keep their places,
    so the random-set count is always the length of the group's list. */
struct MetronomeSoundSelection
{
    struct SlotSet
    {
        int slot = 0;
        KavoAudio::SampleSetInfo info;
    };

    static MetronomeSoundSelection forGroup (const MetronomePresetGroup& group,
                                             const KavoAudio::SampleSetManager& catalogue);

    std::vector<SlotSet> slotSets; // in loading order
    int randomSetCount = 0;
    std::optional<KavoAudio::SampleSetInfo> countSet;
    std::optional<KavoAudio::SampleSetInfo> wordSet;

    static constexpr const char* defaultMainSet = "Default Click";
    static constexpr const char* defaultSecondSet = "Digital";
    static constexpr const char* defaultCountSet = "Female";
    static constexpr int firstRandomSlot = 2;
};
