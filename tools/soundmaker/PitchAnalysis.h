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
    closest to a whole number of periods. */
Loop chooseLoop (double period, int loopStart, double sampleRate, double loopSeconds);

/** Blends the end of the loop into the audio before its start, so playing on from
    the last frame of the loop to its first is seamless, then cuts the audio at
    the loop end. */
void makeSeamless (std::vector<float>& audio, const Loop& loop, int crossfadeFrames);
} // namespace PitchAnalysis
