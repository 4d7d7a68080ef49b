#pragma once

/** The tuning highlight of a string pad: which band lights up and in which colour
    while the live tuner hears that string. */
enum KeyStringGridActiveStyle : int
{
    StyleNone = 0,
    StyleSharp = 1,     // top band, near colour
    StyleVerySharp = 2, // top band, far colour
    StyleFlat = 3,      // bottom band, near colour
    StyleVeryFlat = 4,  // bottom band, far colour
    StyleInTune = 5     // whole body, in-tune colour
};
