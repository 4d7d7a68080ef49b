// Measures the pitch detector on a corpus it makes itself: harmonic tones from
// E1 to C7 with random partial levels (a third with the fundamental 26 dB below
// the second harmonic), at random pitches between the notes, in white noise at
// 40, 20 and 10 dB signal-to-noise ratio, at 44.1 and 48 kHz, each tone after
// a stretch of noise alone. Prints, per pitch range and noise level, the error
// of the settled reading, the share of gross errors, the time from onset to
// the first valid reading, and the analysis time per second of audio.
//
//   tuner_accuracy [tones per sample rate and noise level]   (default 600)

#include "TunerEngineSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace
{
// Has to stay longer than one analysis frame: noise readings are only counted once the previous
// tone has left the frame, so a shorter lead would leave nothing to count.
constexpr double leadSeconds = 0.35; // noise alone before each tone
constexpr double toneSeconds = 1.2;
constexpr double rampSeconds = 0.01;   // raised-cosine attack and release
constexpr double settleSeconds = 0.35; // readings from here to the tone's end count as settled
constexpr double toneRms = 0.05;       // -26 dBFS
constexpr int blockSize = 256;         // device block delivered to the callback

// A tone belongs to a range when lowHz <= frequency < highHz, so adjoining rows share a bound to
// leave no gap.
struct Range
{
    const char* name;
    double lowHz, highHz;
};
constexpr Range ranges[] = { { "E1-E2 (41-82 Hz)", 41.0, 82.4 },
                             { "E2-100 Hz", 82.4, 100.0 },
                             { "100-262 Hz", 100.0, 261.6 },
                             { "C4-C7 (262-2093 Hz)", 261.6, 2100.0 } };
constexpr int numRanges = (int)std::size (ranges);

// Index k of both vectors describes harmonic k + 1, so the two must stay the same length.
struct Tone
{
    double frequency;
    std::vector<double> amplitudes, phases;
};

// Counts the calling thread only. That covers the analysis because the detector is built with
// AnalysisThread::caller and stepped from this thread.
double cpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1.0e-9 * (double)t.tv_nsec;
}

// Nearest-rank percentile with p from 0 to 1. The vector is taken by value so that sorting leaves
// the caller's order alone. For four values and p = 0.5 the index is floor(1.5 + 0.5) = 2, the
// third smallest. An empty list gives NaN, which the table prints as such.
double percentile (std::vector<double> v, double p)
{
    if (v.empty())
        return std::nan ("");
    std::sort (v.begin(), v.end());
    const auto i = (size_t)std::min ((double)v.size() - 1.0, std::floor (p * (double)(v.size() - 1) + 0.5));
    return v[i];
}

// Errors are absolute cents and latencies milliseconds. settled includes the steps counted in
// missing, so it is the divisor for both the gross and the missing share.
struct RangeFigures
{
    std::vector<double> shownErrors, frameErrors, latencies;
    long settled = 0, gross = 0, missing = 0, tones = 0, lateOrNever = 0, wrongFirst = 0;
};

Tone makeTone (std::mt19937& rng, double sampleRate)
{
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    Tone t;
    const double midi = 28.0 + 68.0 * unit (rng); // E1 .. C7, anywhere between the notes
    t.frequency = 440.0 * std::pow (2.0, (midi - 69.0) / 12.0);
    // Keeps the highest harmonic below 0.45 of the sample rate, so nothing aliases: at 44.1 kHz a
    // 2093 Hz tone gets (int)9.48 = 9 harmonics, while low tones stop at 16.
    const int count = std::max (1, std::min (16, (int)(0.45 * sampleRate / t.frequency)));
    for (int k = 1; k <= count; ++k)
    {
        const double db = -24.0 * unit (rng) - 6.0 * std::log2 ((double)k); // random, falling with the harmonic number
        t.amplitudes.push_back (std::pow (10.0, db / 20.0));
        t.phases.push_back (2.0 * std::numbers::pi * unit (rng));
    }
    if (count >= 2 && unit (rng) < 1.0 / 3.0)
        t.amplitudes[0] = t.amplitudes[1] * std::pow (10.0, -26.0 / 20.0);

    // A sine of amplitude a has mean power a * a / 2, and the harmonics' powers add. Scaling comes
    // after the fundamental is weakened, so every tone has the same RMS and the noise level alone
    // sets the signal-to-noise ratio.
    double power = 0.0;
    for (auto a : t.amplitudes)
        power += 0.5 * a * a;
    const double scale = toneRms / std::sqrt (power);
    for (auto& a : t.amplitudes)
        a *= scale;
    return t;
}

/** Runs one sample rate and noise level; adds its figures per range. */
double runCondition (double sampleRate, double snrDb, int tones, unsigned seed, RangeFigures (&figures)[numRanges],
                     double& audioSeconds, long& falseReadings)
{
    KavoAudio::AudioTuner tuner (KavoAudio::AudioTuner::AnalysisThread::caller);
    configureLikeTheEngine (tuner, sampleRate);
    std::mt19937 rng (seed);
    // The deviation is the noise RMS over the whole band: at 20 dB it is 0.05 * 0.1 = 0.005.
    std::normal_distribution<double> gauss (0.0, toneRms * std::pow (10.0, -snrDb / 20.0));

    tuner.analysePending(); // sets the analysis up (plans the FFTs) before the clock runs
    double analysisCpu = 0.0;
    // Both count samples since the start of the condition and are not reset between tones, because
    // the detector also runs on without a reset.
    std::uint64_t position = 0, previousEnd = 0;
    std::vector<float> block ((size_t)blockSize);
    const int frame = tuner.requestedFrame;

    for (int n = 0; n < tones; ++n)
    {
        const auto tone = makeTone (rng, sampleRate);
        const auto lead = (std::uint64_t) (leadSeconds * sampleRate);
        const auto length = (std::uint64_t) (toneSeconds * sampleRate);
        const auto ramp = (std::uint64_t) (rampSeconds * sampleRate);
        const std::uint64_t onset = position + lead, end = onset + length;
        // The true pitch as a fractional MIDI note, the unit the detector's readings are compared
        // in: 440 Hz is 69.0.
        const double truth = 69.0 + 12.0 * std::log2 (tone.frequency / 440.0);
        const Range* r = nullptr;
        int ri = 0;
        for (; ri < numRanges; ++ri)
            if (tone.frequency >= ranges[ri].lowHz && tone.frequency < ranges[ri].highHz)
            {
                r = &ranges[ri];
                break;
            }
        // A frequency outside the table would be counted in the last range instead of indexing
        // past the array.
        auto& fig = figures[ri < numRanges ? ri : numRanges - 1];
        ++fig.tones;
        double latency = -1.0;
        bool anyReading = false;

        std::vector<double> phases = tone.phases;
        std::vector<double> steps (phases.size());
        for (size_t k = 0; k < phases.size(); ++k)
            steps[k] = 2.0 * std::numbers::pi * tone.frequency * (double)(k + 1) / sampleRate;

        // Runs at least one block past the tone, so the last samples of the tone are delivered
        // before the next one is drawn. Onset and end may fall inside a block, hence the test on
        // each sample.
        while (position < end + (std::uint64_t)blockSize)
        {
            for (int i = 0; i < blockSize; ++i, ++position)
            {
                double x = gauss (rng);
                if (position >= onset && position < end)
                {
                    // The gain rises from 0 at the onset through 0.5 halfway along the ramp, and
                    // falls the same way towards the end. An abrupt edge would add a broadband
                    // click.
                    const auto t = position - onset, toEnd = end - position;
                    double gain = 1.0;
                    if (t < ramp)
                        gain = 0.5 - 0.5 * std::cos (std::numbers::pi * (double)t / (double)ramp);
                    else if (toEnd < ramp)
                        gain = 0.5 - 0.5 * std::cos (std::numbers::pi * (double)toEnd / (double)ramp);
                    double s = 0.0;
                    for (size_t k = 0; k < phases.size(); ++k)
                    {
                        s += tone.amplitudes[k] * std::sin (phases[k]);
                        phases[k] += steps[k];
                    }
                    x += gain * s;
                }
                block[(size_t)i] = (float)x;
            }
            // Wrapping once per block keeps the phases small, so the sine keeps its precision over
            // a long tone.
            for (auto& p : phases)
                p = std::fmod (p, 2.0 * std::numbers::pi);

            const float* in[] = { block.data() };
            // The step count tells whether this block completed an analysis step. Without a new
            // one the published reading is still the old one and would be counted twice.
            const auto before = tuner.getAnalysisStepCount();
            const double c0 = cpuSeconds();
            tuner.audioDeviceIOCallbackWithContext (in, 1, nullptr, 0, blockSize, {});
            tuner.analysePending();
            analysisCpu += cpuSeconds() - c0;
            if (tuner.getAnalysisStepCount() == before)
                continue;

            // A step was taken: its frame ends at the newest complete block.
            const auto stepEnd = position - position % 512;
            const bool valid = tuner.valid;
            const double frameNote = tuner.latestNote, shown = tuner.normalTrack.mean;
            if (stepEnd < onset)
            {
                // Only frames that hold nothing of the previous tone count.
                if (valid && stepEnd >= previousEnd + (std::uint64_t)frame + 1)
                    ++falseReadings;
                continue;
            }
            // Looks at the first valid reading only, right or wrong; half a semitone or more off
            // makes it a wrong first reading.
            if (valid && !anyReading)
            {
                anyReading = true;
                if (std::abs (frameNote - truth) >= 0.5)
                    ++fig.wrongFirst;
            }
            // Latency waits for a reading within half a semitone, so a wrong first reading does
            // not end it. It runs to the end of the frame: a step ending 3840 samples after the
            // onset at 48 kHz gives 80 ms.
            if (latency < 0.0 && valid && std::abs (frameNote - truth) < 0.5)
                latency = (double)(stepEnd - onset) / sampleRate;
            // The frame must lie wholly inside the tone as well as end after the settling time, so
            // neither the lead noise nor the release affects the settled errors.
            const bool settledStep = stepEnd >= onset + (std::uint64_t) (settleSeconds * sampleRate) &&
                                     stepEnd >= onset + (std::uint64_t)frame && stepEnd <= end;
            if (!settledStep)
                continue;
            ++fig.settled;
            if (!valid)
            {
                ++fig.missing;
                continue;
            }
            const double shownCents = (shown - truth) * 100.0, frameCents = (frameNote - truth) * 100.0;
            // Either reading being off makes the step gross, counted once. Its errors still enter
            // the lists below, so gross steps also raise the percentiles.
            if (std::abs (shownCents) > 50.0 || std::abs (frameCents) > 50.0)
                ++fig.gross;
            fig.shownErrors.push_back (std::abs (shownCents));
            fig.frameErrors.push_back (std::abs (frameCents));
        }
        if (tone.frequency > 100.0)
        {
            if (latency < 0.0)
                ++fig.lateOrNever;
            else
                fig.latencies.push_back (latency * 1000.0);
        }
        (void)r;
        previousEnd = end;
    }
    audioSeconds = (double)position / sampleRate;
    return analysisCpu;
}
} // namespace

int main (int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to one tone.
    const int tones = argc > 1 ? std::max (1, std::atoi (argv[1])) : 600;
    const double rates[] = { 44100.0, 48000.0 };
    const double noise[] = { 40.0, 20.0, 10.0 };

    std::printf ("Pitch detector accuracy: %d tones per sample rate and noise level, frame 8192, overlap 4.\n", tones);
    std::printf ("Errors in cents of the settled reading (track shown by the tuner / single frame),\n"
                 "gross = more than 50 cents off; latency = onset to first valid reading, tones above 100 Hz.\n\n");
    // Each condition takes the next seed, so its tones and noise differ from the others' but
    // repeat on the next run.
    unsigned seed = 1;
    for (double rate : rates)
        for (double snr : noise)
        {
            RangeFigures figures[numRanges];
            double audioSeconds = 0.0;
            long falseReadings = 0;
            const double cpu = runCondition (rate, snr, tones, seed++, figures, audioSeconds, falseReadings);
            std::printf ("%.1f kHz, SNR %2.0f dB: detector %.3f %% of one core (%.2f ms CPU per s of audio), "
                         "%ld readings during noise alone\n",
                         rate / 1000.0, snr, 100.0 * cpu / audioSeconds, 1000.0 * cpu / audioSeconds, falseReadings);
            std::printf ("  %-22s %6s %8s %8s %8s %8s %8s %8s %9s %9s %9s %8s\n", "range", "tones", "median", "p95",
                         "frame-md", "frame-95", "gross%", "missing%", "lat-md ms", "lat-95 ms", "lat-max",
                         "wrong1st%");
            for (int i = 0; i < numRanges; ++i)
            {
                const auto& f = figures[i];
                // At least 1, so a range without settled steps prints 0 % instead of dividing by
                // zero.
                const double settled = (double)std::max (1L, f.settled);
                std::printf (
                    "  %-22s %6ld %8.4f %8.4f %8.4f %8.4f %8.3f %8.3f %9.1f %9.1f %9.1f %8.2f", ranges[i].name, f.tones,
                    percentile (f.shownErrors, 0.5), percentile (f.shownErrors, 0.95), percentile (f.frameErrors, 0.5),
                    percentile (f.frameErrors, 0.95), 100.0 * (double)f.gross / settled,
                    100.0 * (double)f.missing / settled, percentile (f.latencies, 0.5), percentile (f.latencies, 0.95),
                    percentile (f.latencies, 1.0), 100.0 * (double)f.wrongFirst / (double)std::max (1L, f.tones));
                if (f.lateOrNever > 0)
                    std::printf ("  (%ld never valid)", f.lateOrNever);
                std::printf ("\n");
            }
        }
    return 0;
}
