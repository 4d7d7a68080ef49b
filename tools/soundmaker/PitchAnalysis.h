#pragma once

#include <vector>

/** Pitch measurement and loop making for the rendered instrument zones. */
namespace PitchAnalysis
{
/** The period of a steady tone in samples, measured to a small fraction of a
    sample: first near nominalPeriod (the tone must lie within about half a
    semitone of it), then over ever longer lags of whole periods, so the error
    shrinks with the number of periods spanned. 0 when the audio holds no tone. */
double measurePeriod (const std::vector<float>& audio, int start, int window, double nominalPeriod);

/** Cents of frequency above reference. */
double centsAbove (double frequency, double reference);

/** The MIDI note's frequency with A4 = 440 Hz. */
double noteFrequency (int note);

/** A loop of whole periods in the steady part of a tone. */
struct Loop
{
    int start = 0;
    int end = 0;          // exclusive
    int periods = 0;      // whole periods inside the loop
    double frequency = 0; // what the loop sounds when repeated, Hz
};

/** Picks a loop of roughly loopSeconds starting at loopStart whose length is the
    closest to a whole number of periods of an exactly periodic tone. */
Loop chooseLoop (double period, int loopStart, double sampleRate, double loopSeconds);

/** For a rendered tone, whose pitch may waver (vibrato): follows the phase of its
    fundamental from loopStart on and ends the loop where a whole number of cycles
    has passed, closest to loopSeconds. The loop's frequency is then exactly the
    tone's mean frequency over the loop, which is what a held note sounds. */
Loop chooseLoopByPhase (const std::vector<float>& audio, double period, int loopStart, double sampleRate,
                        double loopSeconds);

/** The cycles of the fundamental one pass through the loop holds, followed across
    the loop's seam as a voice plays it (run it after makeSeamless: the blend near
    the seam can gain or lose part of a cycle against a wavering tone). */
double cyclesPerLoop (const std::vector<float>& audio, const Loop& loop, double period);

/** The same count taken in the frequency domain: the loop played over and over is
    periodic, so its spectrum is lines at multiples of one pass; the lines within 4 %
    of expectedCycles make the fundamental's analytic signal, whose phase turns a
    whole number of times per pass. Where the two counts disagree the fundamental
    is not steady enough there to loop. */
int spectralCyclesPerLoop (const std::vector<float>& audio, const Loop& loop, double expectedCycles);

/** Blends the end of the loop into the audio before its start, so playing on from
    the last frame of the loop to its first is seamless, then cuts the audio at
    the loop end. */
void makeSeamless (std::vector<float>& audio, const Loop& loop, int crossfadeFrames);
} // namespace PitchAnalysis
