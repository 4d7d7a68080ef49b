#pragma once

#include "engine/PatchConfig.h"
#include "engine/SampleSetInfo.h"

#include <optional>
#include <string>
#include <vector>

/** One made sample: mono audio and the zone it answers. */
struct MadeSample
{
    std::string fileName; // without extension: the set decides WAV or ESF
    std::vector<float> audio;
    double sampleRate = 0;
    KavoAudio::SampleZoneInfo zone;
};

/** A whole factory set, ready to be written and packed. */
struct FactorySet
{
    std::string name;
    std::string category;
    std::string stem;      // archive name without "_v001"
    bool encipher = false; // ESF sample files instead of WAV
    std::vector<MadeSample> samples;
    std::optional<KavoAudio::PatchConfig> patch;
    std::string credits; // text of a "Credits.txt" in the archive, when not empty
};
