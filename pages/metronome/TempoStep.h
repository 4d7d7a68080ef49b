#pragma once

/** One step of a tempo or of a master tempo percent within the limits of the
    control that makes it (the metronome page's "-" and "+", their repeat, the
    master tempo pop-up).

    A step never moves against its sign. It stops at a limit it would cross; a
    value that already lies beyond a limit (a preset file may hold one, the wheel
    reaches further than the buttons) stays where it is on an outward step and
    moves one step inward otherwise, rather than jumping to the limit. */
namespace TempoStep
{
/** Where a step from value that would reach target ends within lo..hi. */
double limit (double value, double target, double lo, double hi);

/** value + step, rounded to a whole number, then limited. */
double step (double value, double step, double lo, double hi);

/** The held button's repeat: value + step snapped to the nearest multiple of
    |step|, rounded, then limited (a zero step changes nothing). */
double repeat (double value, double step, double lo, double hi);
} // namespace TempoStep
