#pragma once

/** The presentations of the animated beat display. The codes are stored per
    metronome level in "met_display_mode" and "met_display_mode_adv" and are the
    page numbers of the display's page dots, so they never change. */
enum MetronomeAnimatedDisplayMode : int
{
    metDisplayNone = 0,         // beat pads (advanced level) or the smiley alone (simple level)
    metDisplayCharacter = 1,    // the animated metronome character
    metDisplayBox = 2,          // a flashing box behind the smiley
    metDisplayWiper = 3,        // a bar sweeping across
    metDisplaySmileWiper = 4,   // the smiley sliding between two paddles
    metDisplaySmileBouncer = 5, // the smiley zig-zagging inside a frame
    metDisplayPendulum = 6,     // an inverted rod swinging about its foot
    metDisplayWhip = 7,         // a three-segment line flipping across
    metDisplayShoeTap = 8,      // one or two tapping sneakers
    metDisplayHandClap = 9,     // two clapping hands
    metDisplayTimer = 10,       // the practice timer panel and its border line
    metDisplayTuner = 11,       // the tuner bar
    numMetDisplayModes = 12
};
