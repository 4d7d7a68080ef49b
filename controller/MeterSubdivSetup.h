#pragma once

#include <set>

/** The rules that turn a meter code and a subdivision code into the click pattern of
    one metronome bar, and the note-value arithmetic around them. Pure functions of
    their arguments; any thread.

    Meter codes by family: 100-199 half-note meters ("1/2" .. "16/2" are 100-115),
    200-299 quarter-note meters (200-215), 300-500 eighth-note meters (the plain ones
    and the grouped 400-408 and 451), 501-516 sixteenth-note meters; 0 is a count of
    beats with a note base of its own. */
class MeterSubdivSetup
{
public:
    /** The click pattern of one meter and subdivision pair. setup() overwrites only
        what the two codes decide, so callers start from these initial values. */
    struct Info
    {
        int subdivisions = 1;         // sub-beats per beat
        int beatsPerBar = 4;          // beats per bar
        float beatScale = 1.0f;       // metronome beats per tempo beat (the tempo counts groups of this many)
        std::set<int> accentBeats;    // beats (0 = downbeat) that start a beat group and take an accent
        std::set<int> silentBeats;    // beats that do not sound
        std::set<int> silentSubBeats; // sub-beats, within every beat, that do not sound
    };

    /** Fills `info` from the two codes: the meter decides the beats, the beat scale
        and the group starts, the subdivision the sub-beats, the rests within a beat
        and, on an eighth meter, which eighths of a dotted beat rest. Codes it does not
        know leave the fields as they are. */
    static void setup (Info& info, int meterCode, int subdivCode);

    static constexpr bool isHalfMeter (int code) noexcept { return code >= 100 && code <= 199; }
    static constexpr bool isQuarterMeter (int code) noexcept { return code >= 200 && code <= 299; }
    static constexpr bool isEighthMeter (int code) noexcept { return code >= 300 && code <= 500; }
    static constexpr bool isSixteenthMeter (int code) noexcept { return code >= 501 && code <= 516; }

    /** The note value of a meter code's beat: 2, 8, 16 (every code above 500) or 4
        (0 and the codes of no family included). */
    static int noteBaseForMeterCode (int code) noexcept;

    /** Metronome beats per tempo beat when nothing else is chosen: a dotted quarter of
        three eighths, an eighth of two sixteenths, else the beat itself. */
    static double defaultBeatScaleForNoteBase (int noteBase) noexcept;

    /** The tempo that keeps the eighth note's speed when the beat changes from
        `oldNoteBase` notes grouped by `oldScale` to `newNoteBase` notes grouped by
        `newScale`. An old note base of 0 counts as the new one; a scale that is not a
        positive number leaves the tempo as it is. */
    static double tempoKeepingEighth (double tempo, int oldNoteBase, double oldScale, int newNoteBase,
                                      double newScale) noexcept;

    /** The three triplet subdivisions lay a grid of triplet eighths over the beats. */
    static constexpr bool isTripletGridCode (int subdivCode) noexcept
    {
        return subdivCode == 460 || subdivCode == 465 || subdivCode == 468;
    }

    /** Metronome beats the engine's bar holds for each beat of the meter: 3 where a
        triplet subdivision lays its grid ("Triplet Q" or "Triplet H" on a quarter
        meter, "Triplet H" or "Triplet W" on a half meter), else 1. Other pairings, a
        bare count of beats (code 0) among them, keep the meter's own beats. */
    static constexpr int engineBeatsPerMeterBeat (int meterCode, int subdivCode) noexcept
    {
        const bool quarter = isQuarterMeter (meterCode), half = isHalfMeter (meterCode);
        const bool grid =
            (quarter && (subdivCode == 460 || subdivCode == 465)) || (half && (subdivCode == 465 || subdivCode == 468));
        return grid ? 3 : 1;
    }
};
