// Runs our pitch detector (pitch_track), aubio's YIN (aubiopitch -p yin, from
// Debian's aubio-tools) and Praat's autocorrelation tracker (To Pitch (ac), from
// Debian's praat: 10 ms steps, pitch floor 27.5 Hz, ceiling 2000 Hz) on the
// corpus of make_pitch_corpus in one run and prints, per set and side by side:
//   median, p95   error in cents of the settled readings (from 0.25 s after the
//                 onset to the note's end) against the pitch at that moment
//   gross%        share of the readings during a note more than 50 cents off
//   frame-acc     readings during a note within 50 cents, over all readings
//                 during a note (a frame without a pitch counts as a miss)
//   wrong%        share of the notes whose settled readings' median is more
//                 than 50 cents off
//   first         time from the onset to the first reading within 10 cents
//                 (median, 95th percentile and worst over the notes; "never"
//                 counts the notes that have none), notes above 100 Hz and at or below
//   delay         the delay of the readings behind the sound that fits best
//                 (sets whose pitch moves)
// The vibrato set's slow track is also set beside a track fed the exact pitch
// at the detector's steps, which shows what the note's length and the step rate
// alone leave of the vibrato in the track's mean.
// A reading's time is the end of the frame it comes from, when it is first
// known; Praat's is the end of its analysis window, though Praat chooses its
// path over the whole file, so its latency is marked offline. Then the targets,
// each with PASS or FAIL, and the cost of our detector.
//
//   pitch_compare [corpus folder] [--jobs N]   (default: pitch-corpus beside the
//                                              bin folder; 3 processes, at most 4)

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <juce_core/juce_core.h>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double settleSeconds = 0.25;
constexpr double grossCents = 50.0;
constexpr double closeCents = 10.0;
constexpr double aubioHopSeconds = 256.0 / 48000.0; // aubiopitch stamps a frame one hop before its end
// Praat's autocorrelation window spans three periods of the pitch floor around
// the time it stamps a frame with.
constexpr double praatFloor = 27.5, praatCeiling = 2000.0, praatStep = 0.01;
constexpr double praatHalfWindow = 1.5 / praatFloor;
constexpr double maxDelay = 0.15; // seconds searched for the best delay
// The slow track as the detector keeps it on this corpus: one step every hop of
// 2048 samples at 48 kHz (a frame of 8192 with overlap 4), forgetting 0.96 per
// step (the default voice damping).
constexpr double trackStepSeconds = 2048.0 / 48000.0;
constexpr double slowForgetting = 0.96;

struct Note
{
    std::string set, file;
    double onset, end, midi, depth, rate, phase;

    double pitchAt (double t) const
    {
        t = std::clamp (t, onset, end);
        return midi + depth / 100.0 * std::sin (2.0 * std::numbers::pi * rate * (t - onset) + phase);
    }
    bool moves() const { return depth > 0.0; }
};

struct Reading
{
    double time = 0, midi = 0, slow = 0; // midi 0: no pitch
};

enum Detector
{
    ours,
    yin,
    praat,
    numDetectors
};
constexpr const char* detectorNames[numDetectors] = { "ours", "YIN", "Praat" };

struct Run
{
    std::array<std::vector<Reading>, numDetectors> readings;
    double cpu = 0, audio = 0;
    bool ok = false;
};

// Prints one line per frame: the time Praat stamps it with, and the pitch as a
// MIDI note (0 where it finds none).
constexpr const char* praatScript = R"(form Pitch
    sentence File
    positive Step 0.01
    positive Floor 27.5
    positive Ceiling 2000
endform
Read from file: file$
To Pitch (ac): step, floor, 15, "no", 0.03, 0.45, 0.01, 0.35, 0.14, ceiling
frames = Get number of frames
for i to frames
    t = Get time from frame number: i
    f = Get value in frame: i, "Hertz"
    if f = undefined
        appendInfoLine: fixed$ (t, 5), " 0"
    else
        appendInfoLine: fixed$ (t, 5), " ", fixed$ (69 + 12 * log2 (f / 440), 5)
    endif
endfor
)";

double percentile (std::vector<double> v, double p)
{
    if (v.empty())
        return std::nan ("");
    std::sort (v.begin(), v.end());
    return v[(size_t)std::min ((double)v.size() - 1.0, std::floor (p * (double)(v.size() - 1) + 0.5))];
}

std::vector<Reading> parse (const juce::String& text, double timeOffset, Run* run)
{
    std::vector<Reading> readings;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        if (line.startsWith ("cost "))
        {
            const auto parts = juce::StringArray::fromTokens (line, " ", "");
            if (run != nullptr && parts.size() >= 3)
            {
                run->cpu = parts[1].getDoubleValue();
                run->audio = parts[2].getDoubleValue();
            }
            continue;
        }
        const auto parts = juce::StringArray::fromTokens (line.trim(), " \t", "");
        if (parts.size() < 2 || !(juce::CharacterFunctions::isDigit (parts[0][0])))
            continue;
        Reading r;
        r.time = parts[0].getDoubleValue() + timeOffset;
        r.midi = parts[1].getDoubleValue();
        if (!std::isfinite (r.midi) || r.midi <= 0.0 || r.midi > 140.0)
            r.midi = 0.0;
        if (parts.size() > 2)
            r.slow = parts[2].getDoubleValue();
        readings.push_back (r);
    }
    return readings;
}

juce::String runProcess (const juce::StringArray& command, bool& ok)
{
    // Processes start and end one at a time: juce's ChildProcess closes its pipe
    // twice when it ends, which can close the pipe another start has just made
    // and send that child's output to our own.
    static std::mutex starting;
    auto process = std::make_unique<juce::ChildProcess>();
    {
        std::lock_guard<std::mutex> guard (starting);
        ok = process->start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    }
    juce::String output;
    if (ok)
    {
        output = process->readAllProcessOutput();
        ok = process->waitForProcessToFinish (60000) && process->getExitCode() == 0;
    }
    std::lock_guard<std::mutex> guard (starting);
    process.reset();
    return output;
}

/** The figures of one detector on one set. */
struct Figures
{
    double median = NAN, p95 = NAN, gross = NAN, accuracy = NAN, delay = 0;
    double firstHigh = NAN, firstHigh95 = NAN, firstHighWorst = NAN, firstLow = NAN, firstLow95 = NAN,
           firstLowWorst = NAN;
    double wrongNotes = NAN; // per cent of the notes with settled readings
    int neverHigh = 0, neverLow = 0, notesHigh = 0, notesLow = 0;
    double firstOfFile = NAN, laterInFile = NAN;   // median time to the first close reading
    double slowCentre = NAN, slowCentre95 = NAN;   // |slow track mean - centre|, cents, median and p95 over notes
    double exactCentre = NAN, exactCentre95 = NAN; // the same of a track fed the exact pitch at each step
    long falseReadings = 0;
    double silentSeconds = 0;
};

struct NoteReadings
{
    const Note* note;
    std::vector<const Reading*> readings; // during the note
    bool firstOfFile;
};

double settledMedian (const std::vector<NoteReadings>& notes, double delay)
{
    std::vector<double> errors;
    for (const auto& n : notes)
        for (const auto* r : n.readings)
            if (r->midi > 0.0 && r->time >= n.note->onset + settleSeconds)
                errors.push_back (std::abs (r->midi - n.note->pitchAt (r->time - delay)) * 100.0);
    return percentile (errors, 0.5);
}

/** How far from the centre the slow track's mean would lie, in cents, were every
    step's reading the exact pitch (at the best delay): what the finite note and
    the step rate alone leave of a vibrato in an exponentially forgetting mean. */
double exactSlowOffset (const NoteReadings& n, double delay)
{
    const auto started = std::find_if (n.readings.begin(), n.readings.end(), [] (auto* r) { return r->slow > 0.0; });
    double weight = 0.0, mean = 0.0, sum = 0.0;
    int count = 0;
    for (double t = std::ceil ((*started)->time / trackStepSeconds - 1.0e-6) * trackStepSeconds; t < n.note->end;
         t += trackStepSeconds)
    {
        const double pitch = n.note->pitchAt (t - delay);
        weight = slowForgetting * weight + 1.0;
        mean += (pitch - mean) / weight;
        if (t >= n.note->onset + 0.5)
        {
            sum += mean;
            ++count;
        }
    }
    return count > 0 ? std::abs (sum / count - n.note->midi) * 100.0 : NAN;
}

Figures measure (const std::vector<const Note*>& notes, const std::map<std::string, Run>& runs, Detector which)
{
    Figures f;
    // The readings of each note, and those of no note (well after the last).
    std::vector<NoteReadings> byNote;
    std::map<std::string, std::vector<const Note*>> byFile;
    for (const auto* n : notes)
        byFile[n->file].push_back (n);
    for (auto& [file, fileNotes] : byFile)
    {
        const auto& run = runs.at (file);
        if (!run.ok)
            continue;
        const auto& readings = run.readings[(size_t)which];
        std::sort (fileNotes.begin(), fileNotes.end(), [] (auto* a, auto* b) { return a->onset < b->onset; });
        for (size_t i = 0; i < fileNotes.size(); ++i)
        {
            NoteReadings nr{ fileNotes[i], {}, i == 0 };
            for (const auto& r : readings)
                if (r.time >= fileNotes[i]->onset && r.time < fileNotes[i]->end)
                    nr.readings.push_back (&r);
            byNote.push_back (std::move (nr));
        }
        double lastEnd = -1.0e9;
        size_t next = 0;
        for (const auto& r : readings)
        {
            while (next < fileNotes.size() && fileNotes[next]->onset <= r.time)
                lastEnd = fileNotes[next++]->end;
            const bool quiet =
                r.time > lastEnd + settleSeconds && (next >= fileNotes.size() || r.time < fileNotes[next]->onset);
            if (quiet && r.midi > 0.0)
                ++f.falseReadings;
        }
    }

    // The delay that fits best, where the pitch moves.
    const bool moving = std::any_of (notes.begin(), notes.end(), [] (auto* n) { return n->moves(); });
    if (moving)
    {
        double best = 1.0e9;
        for (double d = 0.0; d <= maxDelay + 1.0e-9; d += 0.001)
            if (const double m = settledMedian (byNote, d); m < best)
            {
                best = m;
                f.delay = d;
            }
    }

    std::vector<double> settled, firstHigh, firstLow, firstOfFile, later, slowOffsets, exactOffsets;
    long during = 0, valid = 0, gross = 0, close = 0, settledNotes = 0, wrongNotes = 0;
    std::vector<double> noteSettled;
    for (const auto& n : byNote)
    {
        double first = -1.0, slowSum = 0.0;
        int slowCount = 0;
        noteSettled.clear();
        for (const auto* r : n.readings)
        {
            ++during;
            if (r->midi <= 0.0)
                continue;
            const double cents = std::abs (r->midi - n.note->pitchAt (r->time - f.delay)) * 100.0;
            ++valid;
            gross += cents > grossCents ? 1 : 0;
            close += cents <= grossCents ? 1 : 0;
            if (r->time >= n.note->onset + settleSeconds)
            {
                settled.push_back (cents);
                noteSettled.push_back (cents);
            }
            if (first < 0.0 && cents <= closeCents)
                first = r->time - n.note->onset;
            if (r->slow > 0.0 && r->time >= n.note->onset + 0.5)
            {
                slowSum += r->slow;
                ++slowCount;
            }
        }
        if (!noteSettled.empty())
        {
            ++settledNotes;
            wrongNotes += percentile (noteSettled, 0.5) > grossCents ? 1 : 0;
        }
        if (slowCount > 0)
            slowOffsets.push_back (std::abs (slowSum / slowCount - n.note->midi) * 100.0);
        if (slowCount > 0 && n.note->moves())
            exactOffsets.push_back (exactSlowOffset (n, f.delay));
        const bool high = 440.0 * std::exp2 ((n.note->midi - 69.0) / 12.0) > 100.0;
        (high ? f.notesHigh : f.notesLow)++;
        if (first < 0.0)
            (high ? f.neverHigh : f.neverLow)++;
        else
        {
            // To the microsecond: the difference of two printed times is not exact in
            // binary, and a reading exactly 50 ms in must count as within 50 ms.
            const double ms = std::round (first * 1.0e6) / 1000.0;
            (high ? firstHigh : firstLow).push_back (ms);
            (n.firstOfFile ? firstOfFile : later).push_back (ms);
        }
    }
    f.median = percentile (settled, 0.5);
    f.p95 = percentile (settled, 0.95);
    f.gross = valid > 0 ? 100.0 * (double)gross / (double)valid : 0.0;
    f.accuracy = during > 0 ? (double)close / (double)during : NAN;
    f.wrongNotes = settledNotes > 0 ? 100.0 * (double)wrongNotes / (double)settledNotes : NAN;
    f.firstHigh = percentile (firstHigh, 0.5);
    f.firstHigh95 = percentile (firstHigh, 0.95);
    f.firstHighWorst = percentile (firstHigh, 1.0);
    f.firstLow = percentile (firstLow, 0.5);
    f.firstLow95 = percentile (firstLow, 0.95);
    f.firstLowWorst = percentile (firstLow, 1.0);
    f.firstOfFile = percentile (firstOfFile, 0.5);
    f.laterInFile = percentile (later, 0.5);
    f.slowCentre = percentile (slowOffsets, 0.5);
    f.slowCentre95 = percentile (slowOffsets, 0.95);
    f.exactCentre = percentile (exactOffsets, 0.5);
    f.exactCentre95 = percentile (exactOffsets, 0.95);
    return f;
}

std::string latency (double median, double p95, double worst, int never)
{
    if (std::isnan (median) && never == 0)
        return "-";
    char text[80];
    std::snprintf (text, sizeof (text), "%.0f/%.0f/%.0f%s", median, p95, worst,
                   never > 0 ? (" (" + std::to_string (never) + " never)").c_str() : "");
    return text;
}

struct Target
{
    std::string what;
    bool met;
};
} // namespace

int main (int argc, char** argv)
{
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    auto folder = exe.getParentDirectory().getSiblingFile ("pitch-corpus");
    int jobs = 3;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--jobs") == 0 && i + 1 < argc)
            jobs = std::clamp (std::atoi (argv[++i]), 1, 4);
        else
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]);
    }

    std::vector<Note> notes;
    for (const auto& line : juce::StringArray::fromLines (folder.getChildFile ("truth.txt").loadFileAsString()))
    {
        const auto p = juce::StringArray::fromTokens (line, " ", "");
        if (p.size() == 8)
            notes.push_back ({ p[0].toStdString(), p[1].toStdString(), p[2].getDoubleValue(), p[3].getDoubleValue(),
                               p[4].getDoubleValue(), p[5].getDoubleValue(), p[6].getDoubleValue(),
                               p[7].getDoubleValue() });
    }
    if (notes.empty())
    {
        std::fprintf (stderr, "no corpus in %s: run make_pitch_corpus first\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    const auto tracker = exe.getSiblingFile ("pitch_track").getFullPathName();
    juce::TemporaryFile script (".praat");
    if (!script.getFile().replaceWithText (praatScript))
    {
        std::fprintf (stderr, "cannot write Praat's script\n");
        return 1;
    }
    const auto scriptPath = script.getFile().getFullPathName();

    // The three detectors on every file, a few processes at a time.
    std::map<std::string, Run> runs;
    std::vector<std::string> files;
    for (const auto& n : notes)
        if (runs.emplace (n.file, Run{}).second)
            files.push_back (n.file);
    std::atomic<size_t> next{ 0 };
    std::mutex lock;
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back (
            [&]
            {
                for (size_t i; (i = next++) < files.size();)
                {
                    const auto path = folder.getChildFile (files[i]).getFullPathName();
                    const std::array<juce::StringArray, numDetectors> commands{
                        juce::StringArray{ tracker, "--slow", "--cost", path },
                        juce::StringArray{ "aubiopitch", "-p", "yin", "-u", "midi", "-i", path },
                        juce::StringArray{ "praat", "--run", scriptPath, path, juce::String (praatStep),
                                           juce::String (praatFloor), juce::String (praatCeiling) }
                    };
                    constexpr double offsets[numDetectors] = { 0.0, aubioHopSeconds, praatHalfWindow };
                    Run run;
                    run.ok = true;
                    juce::String failed;
                    for (int d = 0; d < numDetectors; ++d)
                    {
                        bool ok = false;
                        const auto output = runProcess (commands[(size_t)d], ok);
                        run.readings[(size_t)d] = parse (output, offsets[d], d == ours ? &run : nullptr);
                        // A run that printed nothing failed, whatever its exit code says.
                        if (!ok || run.readings[(size_t)d].empty())
                        {
                            run.ok = false;
                            failed << " " << commands[(size_t)d][0];
                        }
                    }
                    std::lock_guard<std::mutex> guard (lock);
                    if (!run.ok)
                        std::fprintf (stderr, "%s: failed:%s\n", files[i].c_str(), failed.toRawUTF8());
                    runs[files[i]] = std::move (run);
                }
            });
    for (auto& w : workers)
        w.join();

    std::vector<std::string> sets;
    for (const auto& n : notes)
        if (std::find (sets.begin(), sets.end(), n.set) == sets.end())
            sets.push_back (n.set);

    std::printf ("Pitch detectors on %d notes in %d files (ours: pitch_track; YIN: aubiopitch -p yin, 2048/256; "
                 "Praat: To Pitch (ac), %.0f ms steps, %.1f-%.0f Hz)\n",
                 (int)notes.size(), (int)files.size(), praatStep * 1000.0, praatFloor, praatCeiling);
    std::printf ("errors in cents; first = onset to the first reading within 10 cents, ms, median/p95/worst "
                 "(Praat's offline: it chooses its path over the whole file)\n\n");
    std::printf ("%-15s %5s %-6s | %8s %8s | %6s %6s %6s | %-24s %-24s | %5s\n", "set", "notes", "", "median", "p95",
                 "gross%", "f-acc", "wrong%", "first >100 Hz", "first <=100 Hz", "delay");

    std::map<std::string, std::array<Figures, numDetectors>> figures;
    for (const auto& set : sets)
    {
        std::vector<const Note*> setNotes;
        for (const auto& n : notes)
            if (n.set == set)
                setNotes.push_back (&n);
        auto& f = figures[set];
        const bool moving = setNotes.front()->moves();
        for (int d = 0; d < numDetectors; ++d)
        {
            f[(size_t)d] = measure (setNotes, runs, (Detector)d);
            const auto& m = f[(size_t)d];
            std::printf ("%-15s %5s %-6s | %8.4f %8.3f | %6.2f %6.3f %6.1f | %-24s %-24s | %5s\n",
                         d == 0 ? set.c_str() : "", d == 0 ? std::to_string (setNotes.size()).c_str() : "",
                         detectorNames[d], m.median, m.p95, m.gross, m.accuracy, m.wrongNotes,
                         latency (m.firstHigh, m.firstHigh95, m.firstHighWorst, m.neverHigh).c_str(),
                         latency (m.firstLow, m.firstLow95, m.firstLowWorst, m.neverLow).c_str(),
                         moving ? std::to_string ((int)std::lround (m.delay * 1000.0)).c_str() : "-");
        }
    }

    double cpu = 0.0, audio = 0.0;
    for (const auto& [file, run] : runs)
    {
        cpu += run.cpu;
        audio += run.audio;
    }
    const double cost = audio > 0.0 ? 100.0 * cpu / audio : NAN;
    const auto& vib = figures["vibrato"][ours];
    const auto& after = figures["after-silence"];
    std::array<long, numDetectors> falseReadings{};
    for (const auto& [set, f] : figures)
        for (int d = 0; d < numDetectors; ++d)
            falseReadings[(size_t)d] += f[(size_t)d].falseReadings;
    std::printf ("\nvibrato: slow track's mean over each note against the centre: median %.2f, p95 %.2f cents "
                 "(a track fed the exact pitch at each step: median %.2f, p95 %.2f)\n",
                 vib.slowCentre, vib.slowCentre95, vib.exactCentre, vib.exactCentre95);
    std::printf ("after-silence: first reading within 10 cents, median ms: first note of a file ours %.1f (YIN %.1f), "
                 "later notes ours %.1f (YIN %.1f)\n",
                 after[ours].firstOfFile, after[yin].firstOfFile, after[ours].laterInFile, after[yin].laterInFile);
    std::printf ("readings while no note sounds (from 0.25 s after a note's end): ours %ld, YIN %ld, Praat %ld\n",
                 falseReadings[ours], falseReadings[yin], falseReadings[praat]);
    std::printf ("cost of our detector: %.3f %% of one core (%.1f s of audio)\n\n", cost, audio);

    const auto better = [] (double a, double b) { return std::isnan (a) ? b : std::isnan (b) ? a : std::min (a, b); };
    std::vector<Target> targets;
    for (const auto& [set, f] : figures)
    {
        const bool noGross = set == "steady" || set.rfind ("hum-", 0) == 0 || set == "stretched";
        const double fewerGross = std::min (f[yin].gross, f[praat].gross);
        targets.push_back ({ set + ": gross errors " + (noGross ? "none" : "no more than the fewer of the peers'"),
                             noGross ? f[ours].gross == 0.0 : f[ours].gross <= fewerGross });
        targets.push_back ({ set + ": frame accuracy at least the better of the peers'",
                             f[ours].accuracy >= std::max (f[yin].accuracy, f[praat].accuracy) });
    }
    targets.push_back ({ "vibrato: median error at most 2 cents", vib.median <= 2.0 });
    targets.push_back (
        { "vibrato: slow track's mean within 1 cent of the centre (p95 over notes)", vib.slowCentre95 <= 1.0 });
    targets.push_back ({ "hum-10: median within 0.05 cent", figures["hum-10"][ours].median <= 0.05 });
    targets.push_back ({ "stretched: median at most 1 cent, p95 at most 3 cents",
                         figures["stretched"][ours].median <= 1.0 && figures["stretched"][ours].p95 <= 3.0 });
    targets.push_back ({ "sf-bend: median error no more than Praat's",
                         figures["sf-bend"][ours].median <= figures["sf-bend"][praat].median });
    for (const char* set : { "steady", "after-silence", "legato", "lowest", "instrument" })
    {
        const auto& f = figures[set][ours];
        if (f.notesHigh > 0)
            targets.push_back (
                { std::string (set) + ": first reading above 100 Hz at most 50 ms (median)", f.firstHigh <= 50.0 });
        if (f.notesLow > 0)
            targets.push_back (
                { std::string (set) + ": first reading B0-100 Hz at most 100 ms (median)", f.firstLow <= 100.0 });
    }
    // Notes that start out of silence or noise: the low ones never late, and
    // ahead of the better peer at the 95th percentile, low and high.
    for (const char* set : { "lowest", "low-from-noise" })
    {
        const auto& o = figures[set][ours];
        targets.push_back ({ std::string (set) + ": first reading B0-100 Hz never later than 100 ms",
                             o.neverLow == 0 && o.firstLowWorst <= 100.0 });
    }
    {
        const auto& f = figures["low-from-noise"];
        targets.push_back ({ "low-from-noise: first reading B0-100 Hz, p95 no later than the better peer's",
                             f[ours].firstLow95 <= better (f[yin].firstLow95, f[praat].firstLow95) });
        const auto& a = figures["after-silence"];
        targets.push_back ({ "after-silence: first reading above 100 Hz, p95 no later than the better peer's",
                             a[ours].firstHigh95 <= better (a[yin].firstHigh95, a[praat].firstHigh95) });
    }
    // Readings come every 256 samples at an onset: medians that close are alike.
    targets.push_back ({ "after-silence: the first note after start no slower than later notes",
                         after[ours].firstOfFile <= after[ours].laterInFile + 1000.0 * aubioHopSeconds / 2.0 });
    targets.push_back ({ "steady: median at most 0.05 cent, p95 at most 0.5 cent",
                         figures["steady"][ours].median <= 0.05 && figures["steady"][ours].p95 <= 0.5 });
    targets.push_back ({ "cost at most 1 % of one core", cost <= 1.0 });

    int met = 0;
    for (const auto& t : targets)
    {
        std::printf ("%s  %s\n", t.met ? "PASS" : "FAIL", t.what.c_str());
        met += t.met ? 1 : 0;
    }
    std::printf ("\n%d of %d targets met\n", met, (int)targets.size());
    return met == (int)targets.size() ? 0 : 3;
}
