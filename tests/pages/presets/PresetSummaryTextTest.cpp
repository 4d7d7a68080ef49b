// The preset summaries of the strip: the tempo map in two steps and the first drone note.
#include "pages/presets/PresetSummaryText.h"

#include "model/TuningManager.h"

#include <gtest/gtest.h>

namespace
{
// Runs PresetSummaryText's two functions over small hand-made values and compares the returned
// strings. The tempo test sends table rows built by entry() through tempoSummary, then calls it
// with either of its two switches off. The drone test builds a sequence for each check and takes
// the expected names from TuningManager, so it pins which pitch and which spelling are chosen, not
// how a name is written.
MetronomeTempoMapInfo entry (int style, int transition, double tempo, double start = 0.0, double adj = 0.0)
{
    MetronomeTempoMapInfo e;
    e.tempo_style = style;
    e.transition = transition;
    e.tempo = tempo;
    e.starting_tempo = start;
    e.tempo_adj = adj;
    return e;
}
} // namespace

TEST (PresetSummaryText, TheTempoMapInAtMostTwoSteps)
{
    // A > stands between one counted entry and the next. A ramp from 80 to 120 is a single entry
    // giving 80>120, so the +10 after it is the second and still fits. Of a third counted entry
    // only a closing > tells: 90, 100, 110 give 90>100>. Style 3 uses up a step but has no text,
    // hence the leading > in >70>.
    const struct
    {
        const char* what;
        std::vector<MetronomeTempoMapInfo> map;
        const char* expected;
    } cases[] = {
        { "one fixed entry", { entry (1, 0, 120.0) }, "120" },
        { "a ramp then a step", { entry (1, 1, 120.0, 80.0), entry (2, 0, 0.0, 0.0, 10.0) }, "80>120>+10" },
        { "a relative entry", { entry (2, 0, 0.0, 0.0, -5.0) }, "-5" },
        { "a ramp without a start", { entry (1, 1, 100.0) }, ">100" },
        { "only two of three", { entry (1, 0, 90.0), entry (1, 0, 100.0), entry (1, 0, 110.0) }, "90>100>" },
        { "halves to even", { entry (1, 0, 120.5), entry (2, 0, 0.0, 0.0, 2.5) }, "120>+2" },
        { "halves to even, odd below", { entry (1, 0, 121.5) }, "122" },
        { "a fixed entry of no tempo counts nothing", { entry (1, 0, 0.0), entry (1, 0, 70.0) }, "70" },
        { "another style counts without text", { entry (3, 0, 99.0), entry (1, 0, 70.0), entry (1, 0, 80.0) }, ">70>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MetronomePreset p;
        p.usetempo = true;
        p.tempoMap = c.map;
        EXPECT_EQ (PresetSummaryText::tempoSummary (p, true), c.expected);
    }

    MetronomePreset p;
    p.usetempo = true;
    EXPECT_EQ (PresetSummaryText::tempoSummary (p, false), "") << "restore_preset_tempo off";
    p.usetempo = false;
    EXPECT_EQ (PresetSummaryText::tempoSummary (p, true), "") << "the preset's tempo off";
}

TEST (PresetSummaryText, TheFirstDroneNoteSpeltForTheWrittenPitchAndTheKey)
{
    using TM = KavoAudio::TuningManager;
    auto sequence = [] (std::vector<float> notes, int keySharp = -1)
    {
        KavoAudio::DroneSequence s;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            KavoAudio::DroneNote n;
            n.note = notes[i];
            n.lenBeat = 1.0;
            // Insertion and position order are made to differ: for { 55, 60 } the 55 goes to beat
            // 1 and the 60 to beat 0, so the name expected is that of 60.
            s.insertNote ({ 0, (double)(notes.size() - 1 - i) }, n, 4); // the first note placed last
        }
        // -1 leaves the sequence without a key change; 0 and 1 add one at the start with sharp
        // false or true.
        if (keySharp >= 0)
        {
            KavoAudio::KeyChange k;
            k.key = 1;
            k.sharp = keySharp == 1;
            s.insertKeyChange ({ 0, 0.0 }, 4, k);
        }
        return s;
    };
    const auto flat = TM::getNoteNameOnly (61, true, kNotationEnglish, kAccidentalsFlats);
    const auto sharp = TM::getNoteNameOnly (61, true, kNotationEnglish, kAccidentalsSharps);
    // With equal names the checks below could not tell one spelling from the other.
    ASSERT_NE (flat, sharp);

    EXPECT_EQ (PresetSummaryText::droneText (sequence ({ 61.0f }), 0, kNotationEnglish, true), flat)
        << "a black key without a key change: flat";
    EXPECT_EQ (PresetSummaryText::droneText (sequence ({ 61.0f }, 1), 0, kNotationEnglish, true), sharp);
    EXPECT_EQ (PresetSummaryText::droneText (sequence ({ 61.0f }, 0), 0, kNotationEnglish, true), flat);
    EXPECT_EQ (PresetSummaryText::droneText (sequence ({ 61.0f }), 0, kNotationEnglish, false),
               TM::getNoteNameOnly (61, true, kNotationEnglish, kAccidentalsOwn));
    // The 2 is taken off the note before it is named: 62 - 2 = 60.
    EXPECT_EQ (PresetSummaryText::droneText (sequence ({ 62.0f }), 2, kNotationEnglish, true),
               TM::getNoteNameOnly (60, true, kNotationEnglish, kAccidentalsOwn))
        << "written pitch, white key: the notation's own";
    EXPECT_EQ (PresetSummaryText::droneText (sequence ({ 55.0f, 60.0f }), 0, kNotationEnglish, true),
               TM::getNoteNameOnly (60, true, kNotationEnglish, kAccidentalsOwn) + "+")
        << "the first in position order, then + for more";
    EXPECT_EQ (PresetSummaryText::droneText ({}, 0, kNotationEnglish, true), "");
}
