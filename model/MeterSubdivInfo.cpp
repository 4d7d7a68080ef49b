/*
 * Keeps the meter and subdivision catalogue in constant tables and answers questions about codes
 * from them. The range a meter code falls in gives its note family, and the family number then
 * indexes the per-family tables and lists, so their order must follow NoteFamily. Lookups of
 * beats, texts and pictures by code read the constant tables and work on a new object, while the
 * lists, scale choices and common counts stay empty or zero until initMeterInfo has run. A picture
 * starts from a code or a length, is looked up as a rhythm string, and RhythmGlyph turns that into
 * shapes and then an image.
 */
#include "model/MeterSubdivInfo.h"

#include "model/RhythmGlyph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace
{
using NoteFamily = MeterSubdivInfo::NoteFamily;

/** The eighth-note meters of 1 to 16 beats, in order of their beat count. */
constexpr int eighthMeters[16] = { 418, 419, 300, 420, 396, 301, 398, 430, 302, 450, 460, 303, 462, 463, 464, 465 };

// An eighth-note meter whose beats fall into groups of two and three. Several codes share a beat
// count (402, 403 and 404 all have 7), so a beat count alone does not lead back to one of them.
struct GroupedMeter
{
    int code;
    int beats;
    const char* text;
};

constexpr GroupedMeter groupedMeters[] = {
    { 400, 5, "5/8 (3+2)" },       { 401, 5, "5/8 (2+3)" },     { 402, 7, "7/8 (3+2+2)" },
    { 403, 7, "7/8 (2+2+3)" },     { 404, 7, "7/8 (2+3+2)" },   { 405, 9, "9/8 (2+2+2+3)" },
    { 406, 9, "9/8 (2+2+3+2)" },   { 407, 9, "9/8 (2+3+2+2)" }, { 408, 9, "9/8 (3+2+2+2)" },
    { 451, 10, "10/8 (3+3+2+2)" }, // known to the catalogue, not offered in its lists
};
// Counts leading rows of groupedMeters, so 451 must stay behind the nine offered rows. A newly
// offered grouping goes in front of it and raises this number.
constexpr int offeredGroupedMeters = 9;

/** The meters shown highlighted at the head of the meter list, the most used first. */
constexpr int commonMeters[] = { 203, 202, 201, 301, 101, 204, 303, 302 };

/** A subdivision or rhythm-pattern code: its text and its picture (RhythmGlyph notation). */
struct Subdivision
{
    int code;
    const char* text;
    const char* rhythm;
};

// These codes are separate from the meter codes although the numbers overlap: 300 is a triplet
// here and the 3/8 meter in eighthMeters. The lookup takes the first row with a matching code, so
// each code may appear only once.
constexpr Subdivision subdivisions[] = {
    { 100, "Whole", "w" },
    { 102, "Half", "h" },
    { 104, "Quarter", "q" },
    { 105, "DotQuarter", "q." },
    { 106, "Quarters", "q q" },
    { 107, "Rest Quarter", "rq q" },
    { 110, "Quarter Triplet", "3:q q q" },
    { 112, "Triplet Q Q R", "3:q q rq" },
    { 113, "Triplet Q R Q", "3:q rq q" },
    { 114, "Triplet R Q Q", "3:rq q q" },
    { 115, "Triplet R R Q", "3:rq rq q" },
    { 158, "Eighth", "ee" },
    { 159, "R E", "re e" },
    { 160, "Eighths", "eeee" },
    { 161, "E R", "e re" },
    { 170, "DotE R", "e. rs" },
    { 216, "Sixteenth", "ssss" },
    { 217, "R S", "s rs rs s" },
    { 218, "R S R S", "rs s rs s" },
    { 219, "S S S R", "sss rs" },
    { 220, "S R S S", "s rs ss" },
    { 221, "S R R S", "s rs rs s" },
    { 222, "S S R R", "ss rs rs" },
    { 223, "S S R S", "ss rs s" },
    { 224, "R S R R", "rs s rs rs" },
    { 225, "R R S R", "rs rs s rs" },
    { 226, "R R R S", "rs rs rs s" },
    { 227, "S R R R", "s rs rs rs" },
    { 228, "R S S S", "rs sss" },
    { 300, "Triplet", "3:eee" },
    { 301, "T R T", "3:e re e" },
    { 302, "R T T", "3:re ee" },
    { 303, "T T R", "3:ee re" },
    { 304, "T R R", "3:e re re" },
    { 305, "R T R", "3:re e re" },
    { 306, "R R T", "3:re re e" },
    { 307, "TQ R", "3:q re" },
    { 310, "TTT TTT", "6:ssssss" },
    { 311, "TRT TRT", "6:s rs s s rs s" },
    { 312, "RTT RTT", "6:rs ss rs ss" },
    { 313, "TTR TTR", "6:ss rs ss rs" },
    { 314, "RRT RRT", "6:rs rs s rs rs s" },
    { 400, "Eighths", "eee" },
    { 401, "E R E", "e re e" },
    { 402, "E R E E R", "e re e e re" },
    { 450, "Triplet 8th", "3:sss" },
    { 451, "Te R Te", "3:s rs s" },
    { 452, "R Te Te", "3:rs ss" },
    { 453, "Te Te R", "3:ss rs" },
    { 454, "R R Te", "3:rs rs s" },
    { 460, "Triplet Q", "3:q q q" },
    { 465, "Triplet H", "3:h h h" },
    { 468, "Triplet W", "3:w w w" },
    { 500, "Six Sixteenth", "ssssss" },
    { 501, "S S R R S S", "s rs s rs s rs" }, // in eighth meters: the second sixteenth of each eighth rests
    { 502, "Sixteenths", "ss" },
    { 503, "R S", "rs s" },
    { 504, "Sixteenths", "ssss ssss" },
    { 505, "Sixteenth One", "s" },
    { 518, "Sixteenths R S R S", "rs s rs s rs s rs s" },
    { 519, "Sixteenths S S S R", "sss rs sss rs" },
    { 520, "Sixteenths S R S S", "s rs ss s rs ss" },
    { 521, "Sixteenths S R R S", "s rs rs s s rs rs s" },
    { 522, "Sixteenths S S R R", "ss rs rs ss rs rs" },
    { 523, "Sixteenths S S R S", "ss rs s ss rs s" },
    { 524, "Sixteenths R S R R", "rs s rs rs rs s rs rs" },
    { 525, "Sixteenths R R S R", "rs rs s rs rs rs s rs" },
    { 526, "Sixteenths R R R S", "rs rs rs s rs rs rs s" },
    { 527, "", "rs sss rs sss" },
    { 550, "E S S", "ess" },
    { 551, "S S E", "sse" },
    { 552, "S E S", "ses" },
    { 553, "DotE S", "e.s" },
    { 554, "S DotE", "se." },
    { 555, "TQ TE", "3:q e" },
    { 556, "TE TQ", "3:e q" },
    { 600, "ThirtySecond", "tttt tttt" },
    { 601, "Rest ThirtySecond", "re tttt" },
    { 602, "ThirtySecond Rest", "tttt re" },
    { 603, "ThirtySeconds", "tt" },
    { 604, "R ThirtySecond", "rt t" },
    { 620, "ThirtySecond Triplet", "3:ttt" },
    { 621, "ThirtySecond Triplet R T T", "3:rt tt" },
    { 622, "ThirtySecond Triplet T R T", "3:t rt t" },
    { 623, "ThirtySecond Triplet T T R", "3:tt rt" },
    { 624, "ThirtySecond Triplet R R T", "3:rt rt t" },
    { 650, "SixtyFourth", "xxxx" },
    { 700, "Quintuplet", "5:sssss" },
    { 701, "Quintuplet", "5:sssss" },
    { 710, "Septuplet", "7:sssssss" },
    { 711, "Septuplet", "7:sssssss" },
    { 720, "Nontuplet", "9:ttttttttt" },
    { 721, "Nontuplet", "9:ttttttttt" },
};

/** The subdivisions offered for each note family, the common ones first. Each
    code's picture shows what it plays with that family's beat. */
constexpr int halfSubdivs[] = { 102, 106, 110, 160, 107, 112, 113, 114, 115, 504, 518,
                                519, 520, 521, 522, 523, 524, 525, 526, 465, 468 };
constexpr int quarterSubdivs[] = { 104, 158, 300, 216, 159, 301, 302, 303, 306, 228, 218, 219, 220, 221, 222, 223,
                                   224, 225, 226, 310, 311, 312, 313, 314, 600, 601, 602, 700, 710, 720, 460, 465 };
constexpr int eighthSubdivs[] = { 400, 105, 401, 402, 500, 501, 503, 450, 451, 452, 453, 454 };
constexpr int sixteenthSubdivs[] = { 505, 603, 604, 620, 621, 622, 623, 624, 650 };
// How many entries at the head of each list above count as common. For the quarter family these
// are 104, 158, 300, 216 and 159, so reordering a list changes which subdivisions are common.
constexpr int commonSubdivs[4] = { 5, 5, 0, 0 }; // by NoteFamily

// Factors applied to the family's beat length, with 0 meaning the family default. In the half
// family 3.0 gives 3 x 2.0 = 6 quarters, a dotted whole note.
constexpr double halfQuarterScales[] = { 0.0, 0.5, 1.0, 2.0, 3.0 };
constexpr double eighthSixteenthScales[] = { 0.0, 1.0, 2.0, 3.0, 4.0 };

/** The beat unit of each family in quarter notes, and the scale its 0 stands for. */
constexpr double familyBeatQuarters[4] = { 2.0, 1.0, 0.5, 0.25 };
// For the eighth family the default is 3 x 0.5 = 1.5 quarters, a dotted quarter, and for the
// sixteenth family 2 x 0.25 = 0.5, an eighth. The other two families default to their own beat
// unit.
constexpr double familyDefaultScale[4] = { 1.0, 1.0, 3.0, 2.0 };

/** Lengths in quarter notes that one note (dotted or not) shows. */
struct NoteForLength
{
    double quarters;
    const char* rhythm;
};

// Holds a row for every length that the scale choices above produce in their families, from 1 x
// 0.25 (a sixteenth) to 3 x 2.0 (a dotted whole). A new scale choice needs its length here, or
// imageForBeat has no picture for it.
constexpr NoteForLength beatNotes[] = {
    { 0.25, "s" }, { 0.375, "s." }, { 0.5, "e" },  { 0.75, "e." }, { 1.0, "q" },
    { 1.5, "q." }, { 2.0, "h" },    { 3.0, "h." }, { 4.0, "w" },   { 6.0, "w." },
};

/** Note-length ids 0 to 6: 4, 2, 1, 1/2, 1/3, 1/4 and 1/6 beats. */
constexpr const char* plainNoteLengths[7] = { "w", "h", "q", "e", "3:e", "s", "6:s" };

const char* const shortIntervalNames[25] = { "-8ve", "-M7", "-m7", "-M6", "-m6", "-P5", "-T",  "-P4", "-M3",
                                             "-m3",  "-M2", "-m2", "U",   "+m2", "+M2", "+m3", "+M3", "+P4",
                                             "+T",   "+P5", "+m6", "+M6", "+m7", "+M7", "+8ve" };

// "\xc2\xbd" is the one-half sign in UTF-8.
const char* const stepNames[13] = { "U",         "\xc2\xbd", "1",         "1\xc2\xbd", "2",         "2\xc2\xbd", "3",
                                    "3\xc2\xbd", "4",        "4\xc2\xbd", "5",         "5\xc2\xbd", "8ve" };

const char* const longNames[13] = { "U",      "m2 (\xc2\xbd)",  "M2 (1)", "m3 (1\xc2\xbd)", "M3 (2)", "P4 (2\xc2\xbd)",
                                    "TT (3)", "P5 (3\xc2\xbd)", "m6 (4)", "M6 (4\xc2\xbd)", "m7 (5)", "M7 (5\xc2\xbd)",
                                    "8ve" };

// Returns the table row for a code, or nullptr when there is none. The row lives in a constant
// table, so the pointer stays valid for the whole run.
const Subdivision* findSubdivision (int code) noexcept
{
    for (auto& s : subdivisions)
        if (s.code == code)
            return &s;
    return nullptr;
}

// The array size is deduced from the table, so a name added there is picked up without a count to
// maintain. The names go through fromUTF8 because the one-half sign is not ASCII, which a plain
// char pointer constructor expects.
template <size_t size>
juce::StringArray stringsOf (const char* const (&table)[size])
{
    juce::StringArray strings;
    for (auto* s : table)
        strings.add (juce::String::fromUTF8 (s));
    return strings;
}

template <size_t size>
std::vector<int> codesOf (const int (&table)[size])
{
    return std::vector<int> (table, table + size);
}

juce::Image imageForRhythm (const char* rhythm, int height)
{
    return RhythmGlyph::createImage (RhythmGlyph::createShapes (rhythm), height);
}

// The result is 0 to 3 for any int, since familyForMeterCode falls back to quarter. That lets
// callers index the four-entry family arrays without a range check.
size_t familyIndex (int meterCode) noexcept
{
    return (size_t)MeterSubdivInfo::familyForMeterCode (meterCode);
}
} // namespace

// Every list is cleared or assigned anew, so a second call rebuilds the same contents instead of
// doubling them.
void MeterSubdivInfo::initMeterInfo()
{
    quarterMeterCodes.clear();
    halfMeterCodes.clear();
    sixteenthMeterCodes.clear();
    // Three families number their meters in a row, so the code is an offset plus the beats: 4
    // beats give 203 (4/4), 103 (4/2) and 504 (4/16). The eighth meters follow no such pattern and
    // come from their table.
    for (int beats = 1; beats <= 16; ++beats)
    {
        quarterMeterCodes.push_back (199 + beats);
        halfMeterCodes.push_back (99 + beats);
        sixteenthMeterCodes.push_back (500 + beats);
    }
    eighthMeterCodes = codesOf (eighthMeters);
    groupedEighthMeterCodes.clear();
    for (int i = 0; i < offeredGroupedMeters; ++i)
        groupedEighthMeterCodes.push_back (groupedMeters[i].code);

    meterCodes = codesOf (commonMeters);
    // Must be taken before the loop below appends the remaining meters, while the list holds just
    // the eight common ones.
    highlightedMeterCount = (int)meterCodes.size();
    // Appends the rest family by family, skipping codes already present so that a common meter
    // such as 203 is not listed twice. The five lists hold 73 codes together, which is also the
    // final length, as the common ones all come from them.
    for (auto* family :
         { &quarterMeterCodes, &halfMeterCodes, &eighthMeterCodes, &groupedEighthMeterCodes, &sixteenthMeterCodes })
        for (auto code : *family)
            if (std::find (meterCodes.begin(), meterCodes.end(), code) == meterCodes.end())
                meterCodes.push_back (code);

    subdivCodes = { codesOf (halfSubdivs), codesOf (quarterSubdivs), codesOf (eighthSubdivs),
                    codesOf (sixteenthSubdivs) };
    std::copy (std::begin (commonSubdivs), std::end (commonSubdivs), commonSubdivCounts.begin());
    const std::vector<double> halfQuarter (std::begin (halfQuarterScales), std::end (halfQuarterScales));
    const std::vector<double> eighthSixteenth (std::begin (eighthSixteenthScales), std::end (eighthSixteenthScales));
    beatScales = { halfQuarter, halfQuarter, eighthSixteenth, eighthSixteenth };

    intervalNames = stringsOf (shortIntervalNames);
    intervalStepNames = stringsOf (stepNames);
    longIntervalNames = stringsOf (longNames);
}

// Tries the three numbered ranges first, then the eighth table, where position i means i + 1 beats
// (301 sits at index 5, so 6 beats), and last the grouped meters.
int MeterSubdivInfo::getBeatsPerBarForMeterCode (int code) noexcept
{
    if (code >= 100 && code <= 115)
        return code - 99;
    if (code >= 200 && code <= 215)
        return code - 199;
    if (code >= 501 && code <= 516)
        return code - 500;
    for (int i = 0; i < 16; ++i)
        if (eighthMeters[i] == code)
            return i + 1;
    for (auto& g : groupedMeters)
        if (g.code == code)
            return g.beats;
    return 4;
}

// Only the family of familyCode matters, not its own beat count, and the range tests must match
// familyForMeterCode. Grouped meters are not returned: 7 beats with familyCode 402 give 398, the
// plain 7/8.
int MeterSubdivInfo::getMeterCodeForBeatsPerBar (int beats, int familyCode) noexcept
{
    if (beats < 1 || beats > 16)
        return 0;
    if (familyCode >= 300 && familyCode <= 500)
        return eighthMeters[beats - 1];
    if (familyCode >= 100 && familyCode <= 199)
        return beats + 99;
    if (familyCode > 500)
        return beats + 500;
    return beats + 199;
}

// Sorts by range without checking that the code exists: 150 counts as half although no meter has
// that number. Code 0, the custom meter, lands in the quarter family.
MeterSubdivInfo::NoteFamily MeterSubdivInfo::familyForMeterCode (int code) noexcept
{
    if (code >= 100 && code <= 199)
        return NoteFamily::half;
    if (code >= 300 && code <= 500)
        return NoteFamily::eighth;
    if (code > 500)
        return NoteFamily::sixteenth;
    return NoteFamily::quarter;
}

// Follows the same order of tests as getBeatsPerBarForMeterCode, so a new code range has to be
// added to both. For example 203 gives 203 - 199 = 4 beats, written "4/4".
juce::String MeterSubdivInfo::meterStringForCode (int code) const
{
    const auto fraction = [] (int beats, int base) { return juce::String (beats) + "/" + juce::String (base); };
    if (code >= 100 && code <= 115)
        return fraction (code - 99, 2);
    if (code >= 200 && code <= 215)
        return fraction (code - 199, 4);
    if (code >= 501 && code <= 516)
        return fraction (code - 500, 16);
    for (int i = 0; i < 16; ++i)
        if (eighthMeters[i] == code)
            return fraction (i + 1, 8);
    for (auto& g : groupedMeters)
        if (g.code == code)
            return g.text;
    return {};
}

juce::String MeterSubdivInfo::meterStringForIndex (int index) const
{
    if (index < 0 || index >= (int)meterCodes.size())
        return {};
    return meterStringForCode (meterCodes[(size_t)index]);
}

juce::String MeterSubdivInfo::getMeterStringForCustomMeter (const MetronomeMeterMapInfo& entry) const
{
    auto text = entry.beatsonly || entry.meter == 0 ? juce::String() : meterStringForCode (entry.meter);
    // An unknown code also yields no text, so it falls back to the entry's own counts just like a
    // custom meter.
    if (text.isEmpty())
        text = juce::String (entry.topcount) + "/" + juce::String (entry.notebase);
    return text;
}

juce::String MeterSubdivInfo::getPolyMeterStringForCustomMeter (const MetronomeMeterMapInfo& meter,
                                                                const MetronomeMeterMapInfo& polyMeter, bool) const
{
    return getMeterStringForCustomMeter (meter) + " : " + getMeterStringForCustomMeter (polyMeter);
}

juce::String MeterSubdivInfo::textForSubdiv (int code) const
{
    auto* s = findSubdivision (code);
    return s != nullptr ? juce::String (s->text) : juce::String();
}

const std::vector<int>& MeterSubdivInfo::subdivListForMeterCode (int meterCode) const noexcept
{
    return subdivCodes[familyIndex (meterCode)];
}

int MeterSubdivInfo::commonSubdivCountForMeterCode (int meterCode) const noexcept
{
    // Codes below 200 count as the half family, 200 to 299 as the quarter
    // family, and every code from 300 on shows no common subdivisions.
    if (meterCode < 200)
        return commonSubdivCounts[(size_t)NoteFamily::half];
    if (meterCode < 300)
        return commonSubdivCounts[(size_t)NoteFamily::quarter];
    // Serves the sixteenth family as well, which works because both entries are 0. Separate counts
    // for the two would need a further case here.
    return commonSubdivCounts[(size_t)NoteFamily::eighth];
}

// Row 0 can mean either the first entry or a code that is not in the list, so a caller who must
// tell them apart has to compare the code itself.
int MeterSubdivInfo::subdivIndexForCode (int meterCode, int code) const noexcept
{
    const auto& list = subdivListForMeterCode (meterCode);
    const auto it = std::find (list.begin(), list.end(), code);
    return it == list.end() ? 0 : (int)(it - list.begin());
}

const std::vector<double>& MeterSubdivInfo::beatScalesForMeterCode (int meterCode) const noexcept
{
    return beatScales[familyIndex (meterCode)];
}

// Reads the constant table rather than longIntervalNames, so it works before initMeterInfo. The
// sign is dropped only within an octave: -7 gives the name of a fifth, while -14 gives "-14".
juce::String MeterSubdivInfo::getLongAbsoluteIntervalNameForInterval (int n) const
{
    // Widened first because the magnitude of the smallest int does not fit in an int.
    const auto magnitude = std::abs ((long long)n);
    if (magnitude <= 12)
        return juce::String::fromUTF8 (longNames[magnitude]);
    return juce::String::formatted ("%d", n);
}

juce::Image MeterSubdivInfo::imageForSubdiv (int code, int height) const
{
    auto* s = findSubdivision (code);
    return s != nullptr ? imageForRhythm (s->rhythm, height) : juce::Image();
}

// Turns the scale into a length in quarter notes and looks for a single note of that length. Meter
// 301 at scale 2 gives 2 x 0.5 = 1.0, a quarter note; meter 203 at scale 5 gives 5.0, which has no
// row, so the image is invalid.
juce::Image MeterSubdivInfo::imageForBeat (int meterCode, double beatScale, int height) const
{
    const auto family = familyIndex (meterCode);
    // Negative scales take the default too, not just 0.
    const double scale = beatScale < 0.00001 ? familyDefaultScale[family] : beatScale;
    const double quarters = familyBeatQuarters[family] * scale;
    // Compares with a small tolerance because the length is a floating-point product, and a scale
    // that is not exact would miss an equality test.
    for (auto& n : beatNotes)
        if (std::abs (n.quarters - quarters) < 0.00001)
            return imageForRhythm (n.rhythm, height);
    return {};
}

juce::Image MeterSubdivInfo::imageForNoteLength (int id, int height) const
{
    if (id >= 0 && id < 7)
        return imageForRhythm (plainNoteLengths[id], height);
    // Subdivision codes start at 100, so they cannot collide with the ids 0 to 6. Ids between 7
    // and 99 and negative ones fall through to the invalid image.
    if (id >= 100)
        return imageForSubdiv (id, height);
    return {};
}
