// Feeds arbitrary text to the exercise readers, then runs what the exercise builder
// and the drone sequencer run on an exercise. Nothing may crash, loop without end
// or leave the timeline unbounded, and an exercise read once must write and read
// back the same.

#include "FuzzSupport.h"
#include "model/DroneSequencePresetGroup.h"
#include "model/RecordXml.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
void exercise (DroneSequencePreset& p)
{
    auto& s = p.droneSequence;
    for (int beatsPerBar : { 0, 1, 4, 7 })
    {
        int bars = -1;
        const double beats = s.getTotalBeatCount (beatsPerBar, bars);
        if (!std::isfinite (beats) || beats < 0 || bars < 0)
            std::abort();

        KavoAudio::KeyChange key;
        KavoAudio::DynamicsChange dynamics;
        float value = 0;
        for (auto& [pos, note] : s.notes)
        {
            s.getKeyStateAt (pos, beatsPerBar, key);
            s.getDynamicsDerivedStateAt (pos, beatsPerBar, dynamics, value);
        }
    }
    for (int cycle = -1; cycle < 30; ++cycle)
        if (!std::isfinite (s.computeTransposeForCycleIndex (cycle)))
            std::abort();

    std::vector<KavoAudio::DroneNote> step;
    for (int id : { p.note_length_id, p.first_note_length_id, p.last_note_length_id })
        DroneSequencePreset::getNoteListForAutoScaleNoteLength (id, 0.5, 60.0f, step);

    int bars = 0;
    const double end = s.getTotalBeatCount (1, bars);
    KavoAudio::DroneNotePos position{ (int)std::min (end, 1.0e6), 0.25 };
    p.padWithRestsIfNecessary (position, 0.5);

    KavoAudio::DroneNote held;
    held.note = 48;
    held.fermata = true;
    s.insertNote ({ 1, 0.0 }, held, 4);
    if ((int)s.notes.size() > KavoAudio::DroneSequence::maxNotes)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto xml = mvfuzz::parseInput (data, size);
    if (xml == nullptr)
        return 0;

    DroneSequencePresetGroup group;
    if (group.setState (*xml))
    {
        mvfuzz::expectStable (group);
        for (auto& p : group.presets)
            exercise (p);
        group.insertPreset (0, group.getPreset (group.getNumPresets() - 1));
        group.removePreset (1);
    }

    DroneSequencePreset preset;
    if (auto* e = RecordXml::findRecord (*xml, DroneSequencePreset::elementName); e != nullptr && preset.setState (*e))
    {
        mvfuzz::expectStable (preset);
        exercise (preset);
    }
    return 0;
}
