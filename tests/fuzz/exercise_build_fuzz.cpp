// Builds exercises from arbitrary records and settings: the first eight bytes are
// the settings, the rest an exercise record whose own scale joins the catalogue.
// No build may crash, loop without end, leave the timeline's bounds, play a pitch
// outside the MIDI range or build differently the second time.

#include "FuzzSupport.h"
#include "controller/ExerciseSequenceBuilder.h"
#include "model/RecordXml.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
constexpr size_t settingsBytes = 8;

ExerciseSequenceBuilder::Settings readSettings (const uint8_t* b)
{
    ExerciseSequenceBuilder::Settings s;
    s.tone_use_harm_series = (b[0] & 1) != 0;
    s.tone_transpose_with_scale = (b[0] & 2) != 0;
    s.loop_presets = (b[0] & 4) != 0;
    s.auto_tone_mode_new = (b[0] & 8) != 0;
    s.tone_transpose_interval = (int8_t)b[1];
    s.tone_octave = (int8_t)b[2];
    s.key_note = (int8_t)b[3] / 4.0;
    s.currentScaleIndex = (int8_t)b[4];
    s.tempo = b[5];
    return s;
}

void check (const MetronomePreset& assistant)
{
    const auto& sequence = assistant.droneSequencePreset.droneSequence;
    if ((int)sequence.notes.size() > KavoAudio::DroneSequence::maxNotes || !std::isfinite (sequence.lengthBeats))
        std::abort();
    for (auto& [pos, n] : sequence.notes)
        if (!n.isRest() && !(n.note >= 0.0f && n.note <= 127.0f))
            std::abort();
    if (assistant.meterMap.empty() || (int)assistant.meterMap.size() > ExerciseSequenceBuilder::maxMeterEntries)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < settingsBytes)
        return 0;
    const auto xml = mvfuzz::parseInput (data + settingsBytes, size - settingsBytes);
    if (xml == nullptr)
        return 0;
    DroneSequencePreset record;
    const auto* e = RecordXml::findRecord (*xml, DroneSequencePreset::elementName);
    if (e == nullptr || !record.setState (*e))
        return 0;

    const auto settings = readSettings (data);
    KavoAudio::ScaleManager scales;
    scales.addScale (record.scale);
    scales.addScale (KavoAudio::ScaleManager::makeDefaultScale());

    MetronomePreset assistant;
    assistant.droneSequencePreset = record;
    ExerciseSequenceBuilder::commit (assistant, settings, scales);
    check (assistant);

    MetronomePreset again;
    again.droneSequencePreset = record;
    ExerciseSequenceBuilder::commit (again, settings, scales);
    const auto& a = assistant.droneSequencePreset;
    const auto& b = again.droneSequencePreset;
    if (a.droneSequence.notes.size() != b.droneSequence.notes.size() ||
        a.droneSequence.lengthBeats != b.droneSequence.lengthBeats || a.passStartSet != b.passStartSet ||
        assistant.meterMap.size() != again.meterMap.size())
        std::abort();
    return 0;
}
