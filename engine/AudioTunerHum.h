#pragma once

#include "engine/AudioTunerSpectrum.h"

#include <array>

namespace KavoAudio
{
/** Mains hum as the pitch detector hears it: a series of partials on 50 or
    60 Hz that sounds the same while nothing is played. Hum is a harmonic series
    too, so left alone it passes for a low note, or pulls a note's partials
    towards its own fundamental.

    Learnt from the long frames in which no note sounds: once two of them in a
    row hold a series on 50 or 60 Hz (within one per cent, its partials exact
    multiples of one fundamental, one of the two lowest among them), the
    partials of any frame that lie on that series and are no louder than the
    hum was may be the hum. It is forgotten after a few such frames without it.
    Hum that sounds when the detector starts may have been taken for a note on
    50 or 60 Hz before it was known: the analysis lets the frames of that note
    teach it too, when they hold the series' fundamental itself.

    Used on the analysis thread only; allocates nothing. */
class AudioTunerHum
{
public:
    static constexpr int maxHarmonic = 16;

    void reset() noexcept;

    /** A long frame; soundingHz: the note sounding (0 for none); louder: the
        frame holds more than the background (a frame without the series then
        does not count against the hum, which a rising note may cover, and
        one with it does not retune a hum already present). */
    void learn (const AudioTunerSpectrum& spectrum, double soundingHz, bool louder = false) noexcept;

    bool isPresent() const noexcept { return confirmations >= framesToConfirm; }
    /** A series has been heard, not yet often enough to be the hum. */
    bool isBeingConfirmed() const noexcept { return confirmations > 0 && !isPresent(); }
    double getFundamental() const noexcept { return fundamental; } // Hz, 0 while none is known

    /** Mean square (linear full scale) of the hum learnt; 0 while none is present. */
    double getPower() const noexcept;

    /** Whether a partial of a frame may be the hum (only while it is present). */
    bool mayBeHum (const AudioTunerSpectrum::Peak& peak, const AudioTunerSpectrum& spectrum) const noexcept;

    /** Whether a partial that may be the hum is louder than the hum learnt
        there (in a short frame, than what its window gathers of the hum's
        partials around it), so that a partial of a note may lie under it. */
    bool mayHideMore (const AudioTunerSpectrum::Peak& peak, const AudioTunerSpectrum& spectrum) const noexcept;

    /** Whether a fundamental lies on the mains frequencies or their octaves,
        within the grids' own deviation or the share tolerance of them. */
    static bool isOnMains (double frequency, double tolerance = 0.0) noexcept;

    /** Amplitude (linear, full scale) of a sine whose partial has this power in a frame. */
    static double amplitudeOf (double power, int frameSize) noexcept;

private:
    static constexpr int framesToConfirm = 2;
    static constexpr int framesToForget = 4;

    double fundamental = 0.0;
    std::array<double, maxHarmonic + 1> amplitudes{}; // by harmonic number, 0 where none was heard
    int confirmations = 0, misses = 0;
};
} // namespace KavoAudio
