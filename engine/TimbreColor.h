#pragma once

namespace KavoAudio
{
/** The colour in which the plots draw a tone of the given timbre (the detector's
    weighted mean harmonic number minus 1). The ratio timbre / limit, capped at 1,
    runs from a cool blue for a dark tone (few, low partials) to a warm orange
    for a bright one; a negative ratio (no note) gives a neutral grey.

    Writes red, green and blue, each 0 to 1, into rgb[0..2]; rgb[3] is left as
    the caller put it. A limit of 0 or less counts every timbre of 0 or more as
    fully bright. */
void getColorForTimbre (float timbre, float limit, float* rgb) noexcept;
} // namespace KavoAudio
