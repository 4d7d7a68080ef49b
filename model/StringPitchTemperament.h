#pragma once

#include "model/PitchTemperament.h"

namespace KavoAudio
{
/** A temperament for bowed strings tuned in pure fifths (fourths on the double
    bass) from A4: only the open-string notes move, every other note stays equal
    tempered, and the key plays no part. Its twelve pitch-class offsets are 0. */
class StringPitchTemperament : public PitchTemperament
{
public:
    using PitchTemperament::PitchTemperament;

    std::unique_ptr<PitchTemperament> clone() const override;

    /** audio thread: no locks, no allocation */
    float apply (float note, float key) const noexcept override;

    /** The fixed offset, in semitones, of a whole MIDI note; 0 for notes that are
        no open string. */
    static float openStringOffset (int note) noexcept;
};
} // namespace KavoAudio
