#pragma once

#include "model/MetronomeMeterMapInfo.h"

#include <array>
#include <juce_graphics/juce_graphics.h>
#include <vector>

/** The meter and subdivision catalogue: meter codes and their texts, the
    subdivision codes offered for each note family with their texts and pictures,
    beat-unit scales, note-length pictures and interval names.

    Meter codes: 100-115 the half-note meters of 1 to 16 beats, 200-215 the
    quarter-note meters, the eighth-note meters 418, 419, 300, 420, 396, 301, 398,
    430, 302, 450, 460, 303, 462, 463, 464, 465 ("1/8" to "16/8"), the grouped eighth
    meters 400-408 (and 451, ten eighths 3+3+2+2, known but not offered), and the
    sixteenth-note meters 501-516. Code 0 is a custom meter.

    Code lookups work at once; the lists are filled by initMeterInfo(). Pictures are
    drawn from vector paths at the height asked for, white on transparent. */
class MeterSubdivInfo
{
public:
    enum class NoteFamily
    {
        half = 0,
        quarter,
        eighth,
        sixteenth
    };

    static constexpr int defaultImageHeight = 96;

    MeterSubdivInfo() = default;

    /** Fills the lists of a default-constructed catalogue. */
    void initMeterInfo();

    /** Beats per bar of a meter code; 4 for a code it does not know (0 included). */
    static int getBeatsPerBarForMeterCode (int code) noexcept;

    /** The meter code with `beats` beats in the note family of `familyCode`; 0 when
        `beats` lies outside 1 to 16. */
    static int getMeterCodeForBeatsPerBar (int beats, int familyCode) noexcept;

    /** The note family of a meter code: 100-199 half, 300-500 eighth, above 500
        sixteenth, anything else quarter. */
    static NoteFamily familyForMeterCode (int code) noexcept;

    /** The display text of a meter code; empty for 0 and unknown codes. */
    juce::String meterStringForCode (int code) const;

    /** The display text of the meter at `index` of `meterCodes`; empty outside it. */
    juce::String meterStringForIndex (int index) const;

    /** The text of a meter entry: its code's text, or top count "/" note base for a
        beats-only entry or a custom meter. */
    juce::String getMeterStringForCustomMeter (const MetronomeMeterMapInfo& entry) const;

    /** The texts of a meter and of its polyrhythm meter, joined by " : ". */
    juce::String getPolyMeterStringForCustomMeter (const MetronomeMeterMapInfo& meter,
                                                   const MetronomeMeterMapInfo& polyMeter, bool) const;

    /** The display text of a subdivision or rhythm-pattern code; empty for unknown codes. */
    juce::String textForSubdiv (int code) const;

    /** The subdivisions offered for the note family of a meter code (empty before
        initMeterInfo), with the count of common ones at its head. */
    const std::vector<int>& subdivListForMeterCode (int meterCode) const noexcept;
    int commonSubdivCountForMeterCode (int meterCode) const noexcept;

    /** The row of a subdivision code in its meter's family list; 0 when it is not
        there, never negative. */
    int subdivIndexForCode (int meterCode, int code) const noexcept;

    /** The beat-scale choices of a meter code's family; 0 stands for the family's
        default beat unit. */
    const std::vector<double>& beatScalesForMeterCode (int meterCode) const noexcept;

    /** The long name of |n| semitones, "U" to "8ve"; beyond an octave n itself. */
    juce::String getLongAbsoluteIntervalNameForInterval (int n) const;

    /** The picture of a subdivision or rhythm-pattern code; invalid for unknown codes. */
    juce::Image imageForSubdiv (int code, int height = defaultImageHeight) const;

    /** The picture of the beat unit of a meter code's family at a beat scale
        (0: the family's default); invalid when no single note shows that length. */
    juce::Image imageForBeat (int meterCode, double beatScale, int height = defaultImageHeight) const;

    /** The picture of a note-length id: 0 to 6 the plain note values (whole, half,
        quarter, eighth, eighth triplet, sixteenth, sixteenth sextuplet), 100 and
        above the subdivision picture of that code, anything else invalid. */
    juce::Image imageForNoteLength (int id, int height = defaultImageHeight) const;

    // Filled by initMeterInfo().
    std::vector<int> meterCodes;                   // the meter list offered by the meter chooser
    int highlightedMeterCount = 0;                 // leading entries of meterCodes shown highlighted
    std::vector<int> halfMeterCodes;               // "1/2" .. "16/2"
    std::vector<int> quarterMeterCodes;            // "1/4" .. "16/4"
    std::vector<int> eighthMeterCodes;             // "1/8" .. "16/8"
    std::vector<int> groupedEighthMeterCodes;      // "5/8 (3+2)" .. "9/8 (3+2+2+2)"
    std::vector<int> sixteenthMeterCodes;          // "1/16" .. "16/16"
    std::array<std::vector<int>, 4> subdivCodes;   // by NoteFamily
    std::array<int, 4> commonSubdivCounts{};       // by NoteFamily
    std::array<std::vector<double>, 4> beatScales; // by NoteFamily
    juce::StringArray intervalNames;               // 25 short names; index i names i - 12 semitones
    juce::StringArray intervalStepNames;           // 13 whole-step names for 0 to 12 semitones
    juce::StringArray longIntervalNames;           // 13 long names for 0 to 12 semitones
};
