#include "engine/AudioTunerNotes.h"

#include "engine/AudioTuner.h"
#include "engine/AudioTunerHistory.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using KavoAudio::AudioTuner;
using KavoAudio::AudioTunerFrame;

namespace
{
constexpr double silence = 0.0;

struct Sequence
{
    const char* name;
    std::vector<double> notes; // one analysis frame each; 0 = no pitch
    int noteStarts;            // notes begun
    bool activeAtEnd;
    double trackAtEnd;     // normal track mean at the end (0: not checked)
    double spacing = 2048; // samples between the frames (the hop is 2048)
};

void PrintTo (const Sequence& c, std::ostream* os)
{
    *os << c.name;
}

class NoteSequences : public ::testing::TestWithParam<Sequence>
{
};

AudioTunerFrame frameOf (double note, int index, double spacing = 2048.0)
{
    AudioTunerFrame f;
    f.pitched = note > 0.0;
    f.note = note;
    f.uncertainty = 0.001;
    f.timbre = 1.0;
    f.numPartials = f.pitched ? 3 : 0;
    f.samples = 2048;
    f.position = spacing * (index + 1);
    return f;
}
/** Two early looks that agree, 512 samples apart, start a note. */
void startOnLooks (KavoAudio::AudioTunerNotes& notes, double note)
{
    for (int i = 0; i < 2; ++i)
    {
        auto look = frameOf (note, i, 512.0);
        look.samples = 0;
        notes.processLook (look);
    }
}
} // namespace

// A note starts when two frames agree, a jump needs the next frame to confirm
// it, and two frames without a pitch end a note.
TEST_P (NoteSequences, StartNotesOnlyOnAgreeingFrames)
{
    const auto& sequence = GetParam();
    AudioTuner tuner (AudioTuner::AnalysisThread::caller);
    KavoAudio::AudioTunerHistory history;
    KavoAudio::AudioTunerNotes notes (tuner, history);
    notes.setTiming (2048, 48000.0);
    int starts = 0;
    double lastStart = -1.0;
    for (size_t i = 0; i < sequence.notes.size(); ++i)
    {
        notes.process (frameOf (sequence.notes[i], (int)i, sequence.spacing));
        if (notes.isNoteActive() && notes.getNoteStart() != lastStart)
        {
            lastStart = notes.getNoteStart();
            ++starts;
        }
    }
    EXPECT_EQ (starts, sequence.noteStarts);
    EXPECT_EQ (notes.isNoteActive(), sequence.activeAtEnd);
    EXPECT_EQ ((bool)tuner.noteActive, sequence.activeAtEnd);
    if (sequence.trackAtEnd > 0.0)
    {
        EXPECT_NEAR (tuner.normalTrack.mean, sequence.trackAtEnd, 1.0e-9);
    }
}

INSTANTIATE_TEST_SUITE_P (
    AudioTunerNotes, NoteSequences,
    ::testing::Values (Sequence{ "one frame is not a note", { silence, 69.0, silence, silence }, 0, false, 0.0 },
                       Sequence{ "two agreeing frames start it", { 69.0, 69.1, 69.0 }, 1, true, 0.0 },
                       Sequence{ "disagreeing frames never", { 69.0, 75.0, 62.0, 57.0 }, 0, false, 0.0 },
                       Sequence{ "a stray frame is ignored", { 69.0, 69.0, 76.0, 69.0, 69.0 }, 1, true, 69.0 },
                       Sequence{ "a confirmed jump is a new note", { 69.0, 69.0, 76.0, 76.0 }, 2, true, 76.0 },
                       Sequence{ "one gap keeps the note", { 69.0, 69.0, silence, 69.0 }, 1, true, 69.0 },
                       Sequence{ "two gaps end it", { 69.0, 69.0, silence, silence }, 1, false, 0.0 },
                       // The jump that ends the fading note is confirmed by the next frame.
                       Sequence{ "a jump as the note fades", { 69.0, 69.0, silence, 76.0, 76.0 }, 2, true, 76.0 },
                       Sequence{ "a slow glide stays one note", { 60.0, 60.3, 60.6, 60.9, 61.2, 61.5 }, 1, true, 0.0 },
                       // An early look between two long frames does not keep them from agreeing.
                       Sequence{ "a look in between", { 69.0, 81.0, 69.0 }, 1, true, 69.0, 1024.0 },
                       Sequence{ "too far apart to agree", { 69.0, silence, silence, 69.0 }, 0, false, 0.0 }),
    [] (const auto& info)
    {
        std::string name = info.param.name;
        std::replace (name.begin(), name.end(), ' ', '_');
        return name;
    });

// The tracks start at weight 1 and weigh each later frame by the forgetting
// factor of their family; note starts go to the history after the onset window.
TEST (AudioTunerNotes, KeepsTracksAndRecordsNoteStarts)
{
    AudioTuner tuner (AudioTuner::AnalysisThread::caller);
    KavoAudio::AudioTunerHistory history;
    KavoAudio::AudioTunerNotes notes (tuner, history);
    notes.setTiming (2048, 48000.0); // onset window: 2 frames
    tuner.windDamping = 0.5f;
    tuner.stringsDamping = 0.25f;
    tuner.voiceDamping = 1.0f;
    const double pitches[] = { 60.0, 60.2, 60.4, 60.2 };
    for (int i = 0; i < 4; ++i)
        notes.process (frameOf (pitches[i], i));

    // Frames 60.0 and 60.2 agree and start the note; then 60.4 and 60.2 follow.
    EXPECT_DOUBLE_EQ (tuner.normalTrack.weight, 1.0 + 0.5 * (1.0 + 0.5 * (1.0 + 0.5)));
    EXPECT_DOUBLE_EQ (tuner.fastTrack.weight, 1.0 + 0.25 * (1.0 + 0.25 * (1.0 + 0.25)));
    EXPECT_DOUBLE_EQ (tuner.slowTrack.weight, 4.0);
    EXPECT_NEAR (tuner.slowTrack.mean, 60.2, 1.0e-9);
    EXPECT_NEAR (tuner.slowTrack.variance, 0.02, 1.0e-9);
    EXPECT_NEAR (tuner.onsetPitch, 60.1, 1.0e-9);

    std::vector<KavoAudio::AudioTunerHistoryInfo> starts;
    ASSERT_EQ (history.read (starts), 1);
    EXPECT_NEAR (starts[0].note, 60.1, 1.0e-9);
    EXPECT_DOUBLE_EQ (starts[0].time, 2048.0);
    EXPECT_EQ (tuner.noteSamples, 4 * 2048);

    // Not recording: the next note leaves no record; a cleared note start lets
    // the same pitch begin a new note.
    tuner.historyRecording = false;
    notes.endNote();
    for (int i = 4; i < 8; ++i)
        notes.process (frameOf (62.0, i));
    starts.clear();
    EXPECT_EQ (history.read (starts), 1);
    EXPECT_TRUE (notes.isNoteActive());
    EXPECT_EQ (tuner.noteSamples, 4 * 2048);
}

// A look stands for a moment, a step for a hop: the slow track, which
// averages the note over about a second, gives the looks that started it (a
// vibrato's crest, say) next to no weight once a step has come, while the
// faster tracks follow the looks as they came. A step that ends where those
// looks ended holds nothing they did not, and weighs as little as they do.
TEST (AudioTunerNotes, WeighsTheStartingLooksLightlyInTheSlowTrack)
{
    AudioTuner tuner (AudioTuner::AnalysisThread::caller);
    KavoAudio::AudioTunerHistory history;
    KavoAudio::AudioTunerNotes notes (tuner, history);
    notes.setTiming (2048, 48000.0);
    startOnLooks (notes, 60.4);
    ASSERT_TRUE (notes.isNoteActive());
    EXPECT_NEAR (tuner.slowTrack.mean, 60.4, 1.0e-9);
    notes.process (frameOf (60.0, 1));
    EXPECT_NEAR (tuner.slowTrack.mean, 60.0, 0.001);
    EXPECT_GT (tuner.normalTrack.mean, 60.1);
    EXPECT_NEAR (tuner.slowTrack.weight, 1.0 + 0.96 * (1.0 + 0.96), 1.0e-6); // the frames still count alike

    notes.endNote();
    startOnLooks (notes, 60.4);
    auto step = frameOf (60.4, 1, 512.0); // ends with the second look
    notes.process (step);
    for (int i = 0; i < 2; ++i)
    {
        step.note = 60.0;
        step.position += 2048.0;
        notes.process (step);
    }
    EXPECT_NEAR (tuner.slowTrack.mean, 60.0, 0.001);
    EXPECT_GT (tuner.normalTrack.mean, 60.1);
}

// A wide vibrato swings a note begun at one turn further from its fast track
// than a jump at the other turn: a frame there that the next frame does not
// confirm, with the next one back on the note, was the note's own and counts in
// its tracks; a stray frame further off still does not.
TEST (AudioTunerNotes, CountsAVibratosTurnInTheNote)
{
    AudioTuner tuner (AudioTuner::AnalysisThread::caller);
    KavoAudio::AudioTunerHistory history;
    KavoAudio::AudioTunerNotes notes (tuner, history);
    notes.setTiming (2048, 48000.0);
    const double pitches[] = { 69.0, 69.0, 69.9, 69.0, 69.0, 71.0, 69.0 };
    for (int i = 0; i < 7; ++i)
        notes.process (frameOf (pitches[i], i));
    ASSERT_TRUE (notes.isNoteActive());
    EXPECT_EQ (notes.getNoteStart(), 2048.0); // one note throughout
    EXPECT_EQ (tuner.noteSamples, 6 * 2048);  // the turn counted, the stray frame not
    EXPECT_GT (tuner.slowTrack.mean, 69.1);
}
