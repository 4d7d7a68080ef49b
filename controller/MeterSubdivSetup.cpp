#include "controller/MeterSubdivSetup.h"

#include "model/MeterSubdivInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace
{
/** A set of small indices as bits, so the tables below stay constexpr. */
constexpr std::uint64_t bits (std::initializer_list<int> indices)
{
    std::uint64_t mask = 0;
    for (int i : indices)
        mask |= std::uint64_t (1) << i;
    return mask;
}

void setFromBits (std::set<int>& target, std::uint64_t mask)
{
    target.clear();
    for (int i = 0; i < 64; ++i)
        if (((mask >> i) & 1u) != 0)
            target.insert (i);
}

/** Group starts of the eighth meters that group their eighths; the plain eighth
    meters of other lengths have none. */
struct MeterGroups
{
    int code; // meter
    std::uint64_t accents;
};

constexpr MeterGroups eighthGroupStarts[] = {
    { 301, bits ({ 3 }) },       { 302, bits ({ 3, 6 }) },    { 303, bits ({ 3, 6, 9 }) }, { 400, bits ({ 3 }) },
    { 401, bits ({ 2 }) },       { 402, bits ({ 3, 5 }) },    { 403, bits ({ 2, 4 }) },    { 404, bits ({ 2, 5 }) },
    { 405, bits ({ 2, 4, 6 }) }, { 406, bits ({ 2, 4, 7 }) }, { 407, bits ({ 2, 5, 7 }) }, { 408, bits ({ 3, 5, 7 }) },
    { 451, bits ({ 3, 6, 8 }) },
};

/** The eighth meters the meter part knows: the sixteen plain ones, the grouped ones. */
constexpr int knownEighthMeters[] = { 418, 419, 300, 420, 396, 301, 398, 430, 302, 450, 460, 303, 462,
                                      463, 464, 465, 400, 401, 402, 403, 404, 405, 406, 407, 408, 451 };

/** What a subdivision code does to a bar. */
struct SubdivRule
{
    int code;
    int subdivisions;             // 0: left as it is
    std::uint64_t silentSubBeats; // rests within every beat
    int beatRests = -1;           // on an eighth meter: the column of eighthBeatRests that rests, -1 none
};

constexpr int unchanged = 0;

// Half, quarter and beats-only meters: the beat is the meter's note value.
constexpr SubdivRule plainSubdivRules[] = {
    { 100, unchanged, 0 },
    { 102, unchanged, 0 }, // one sub-beat on a half meter only, see setup()
    { 104, 1, 0 },
    { 105, unchanged, 0 },
    { 106, 2, 0 },
    { 107, 2, bits ({ 0 }) },
    { 110, 3, 0 },
    { 112, 3, bits ({ 2 }) },
    { 113, 3, bits ({ 1 }) },
    { 114, 3, bits ({ 0 }) },
    { 115, 3, bits ({ 0, 1 }) },
    { 158, 2, 0 },
    { 159, 2, bits ({ 0 }) },
    { 160, 4, 0 },
    { 216, 4, 0 },
    { 217, 4, bits ({ 1, 2 }) },
    { 218, 4, bits ({ 0, 2 }) },
    { 219, 4, bits ({ 3 }) },
    { 220, 4, bits ({ 1 }) },
    { 221, 4, bits ({ 1, 2 }) },
    { 222, 4, bits ({ 2, 3 }) },
    { 223, 4, bits ({ 2 }) },
    { 224, 4, bits ({ 0, 2, 3 }) },
    { 225, 4, bits ({ 0, 1, 3 }) },
    { 226, 4, bits ({ 0, 1, 2 }) },
    { 228, 4, bits ({ 0 }) },
    { 300, 3, 0 },
    { 301, 3, bits ({ 1 }) },
    { 302, 3, bits ({ 0 }) },
    { 303, 3, bits ({ 2 }) },
    { 304, unchanged, 0 },
    { 305, unchanged, 0 },
    { 306, 3, bits ({ 0, 1 }) },
    { 310, 6, 0 },
    { 311, 6, bits ({ 1, 4 }) },
    { 312, 6, bits ({ 0, 3 }) },
    { 313, 6, bits ({ 2, 5 }) },
    { 314, 6, bits ({ 0, 1, 3, 4 }) },
    { 400, 2, 0 },
    { 401, 3, bits ({ 1 }) },
    { 402, 3, bits ({ 1 }) },
    { 450, 6, 0 },
    { 451, 6, bits ({ 1, 4 }) },
    { 452, 6, bits ({ 0, 3 }) },
    { 453, 6, bits ({ 2, 5 }) },
    { 454, 6, bits ({ 0, 1, 3, 4 }) },
    { 460, unchanged, 0 }, // the triplet grids are laid out by the sequence-item conversion
    { 465, unchanged, 0 },
    { 468, unchanged, 0 },
    { 500, 4, 0 },
    { 501, unchanged, 0 },
    { 502, unchanged, 0 },
    { 503, unchanged, 0 },
    { 504, 8, 0 },
    { 505, unchanged, 0 },
    { 518, 8, bits ({ 0, 2, 4, 6 }) },
    { 519, 8, bits ({ 3, 7 }) },
    { 520, 8, bits ({ 1, 5 }) },
    { 521, 8, bits ({ 1, 2, 5, 6 }) },
    { 522, 8, bits ({ 2, 3, 6, 7 }) },
    { 523, 8, bits ({ 2, 6 }) },
    { 524, 8, bits ({ 0, 2, 3, 4, 6, 7 }) },
    { 525, 8, bits ({ 0, 1, 3, 4, 5, 7 }) },
    { 526, 8, bits ({ 0, 1, 2, 4, 5, 6 }) },
    { 527, 8, bits ({ 0, 4 }) },
    { 600, 8, 0 },
    { 601, 8, bits ({ 0, 1, 2, 3 }) },
    { 602, 8, bits ({ 4, 5, 6, 7 }) },
    { 603, unchanged, 0 },
    { 604, unchanged, 0 },
    { 620, unchanged, 0 },
    { 621, unchanged, 0 },
    { 622, unchanged, 0 },
    { 623, unchanged, 0 },
    { 624, unchanged, 0 },
    { 650, 16, 0 },
    { 700, 5, 0 },
    { 701, 5, 0 },
    { 710, 7, 0 },
    { 711, 7, 0 },
    { 720, 9, 0 },
    { 721, 9, 0 },
};

// The columns of eighthBeatRests.
constexpr int dottedQuarterRests = 0, eighthRestEighthRests = 1, eighthRestEighthEighthRestRests = 2;

// Eighth meters: the beat already is an eighth, so a subdivision names fewer sub-beats;
// three codes rest on eighths within the meter's groups instead.
constexpr SubdivRule eighthSubdivRules[] = {
    { 105, 1, 0, dottedQuarterRests },
    { 158, 1, 0 },
    { 400, 1, 0 },
    { 216, 2, 0 },
    { 500, 2, 0 },
    { 502, 2, 0 },
    { 217, 2, bits ({ 0, 1, 2 }) },
    { 401, 1, bits ({ 1 }), eighthRestEighthRests },
    { 402, 1, bits ({ 1 }), eighthRestEighthEighthRestRests },
    { 450, 3, 0 },
    { 451, 3, bits ({ 1, 4 }) },
    { 452, 3, bits ({ 0, 3 }) },
    { 453, 3, bits ({ 2, 5 }) },
    { 454, 3, bits ({ 0, 1, 3, 4 }) },
    { 501, 2, bits ({ 1 }) },
    { 503, 2, bits ({ 0 }) },
    { 600, 4, 0 },
    { 650, 8, 0 },
};

// Sixteenth meters: the beat is a sixteenth.
constexpr SubdivRule sixteenthSubdivRules[] = {
    { 216, 1, 0 },
    { 505, 1, 0 },
    { 600, 2, 0 },
    { 603, 2, 0 },
    { 601, 2, bits ({ 0, 1, 2, 3 }) },
    { 604, 2, bits ({ 0 }) },
    { 620, 3, 0 },
    { 621, 3, bits ({ 0 }) },
    { 622, 3, bits ({ 1 }) },
    { 623, 3, bits ({ 2 }) },
    { 624, 3, bits ({ 0, 1 }) },
    { 650, 4, 0 },
};

/** The eighths that rest under "DotQuarter" (105), "E R E" (401) and "E R E E R" (402)
    on each eighth meter: every eighth but the group starts, or the patterns' own rests
    laid over the meter's groups. */
struct EighthBeatRests
{
    int code; // meter
    std::uint64_t rests[3];
};

constexpr EighthBeatRests eighthBeatRests[] = {
    { 300, { bits ({ 1, 2 }), bits ({ 1 }), bits ({ 1 }) } },
    { 301, { bits ({ 1, 2, 4, 5 }), bits ({ 1, 4 }), bits ({ 1, 4 }) } },
    { 302, { bits ({ 1, 2, 4, 5, 7, 8 }), bits ({ 1, 4, 7 }), bits ({ 1, 4, 7 }) } },
    { 303, { bits ({ 1, 2, 4, 5, 7, 8, 10, 11 }), bits ({ 1, 4, 7, 10 }), bits ({ 1, 4, 7, 10 }) } },
    { 396, { bits ({ 1, 3, 4 }), bits ({ 3 }), bits ({ 1, 3 }) } },
    { 401, { bits ({ 1, 3, 4 }), bits ({ 3 }), bits ({ 1, 3 }) } },
    { 398, { bits ({ 1, 2, 4, 6 }), bits ({ 1 }), bits ({ 1, 4, 6 }) } },
    { 402, { bits ({ 1, 2, 4, 6 }), bits ({ 1 }), bits ({ 1, 4, 6 }) } },
    { 400, { bits ({ 1, 2, 4 }), bits ({ 1 }), bits ({ 1, 4 }) } },
    { 403, { bits ({ 1, 3, 5, 6 }), bits ({ 5 }), bits ({ 1, 3, 5 }) } },
    { 404, { bits ({ 1, 3, 4, 6 }), bits ({ 3 }), bits ({ 1, 3, 6 }) } },
    { 405, { bits ({ 1, 3, 5, 7, 8 }), bits ({ 7 }), bits ({ 1, 3, 5, 7 }) } },
    { 406, { bits ({ 1, 3, 5, 6, 8 }), bits ({ 5 }), bits ({ 1, 3, 5, 8 }) } },
    { 407, { bits ({ 1, 3, 4, 6, 8 }), bits ({ 3 }), bits ({ 1, 3, 6, 8 }) } },
    { 408, { bits ({ 1, 2, 4, 6, 8 }), bits ({ 1 }), bits ({ 1, 4, 6, 8 }) } },
    { 420, { bits ({ 1, 3 }), bits ({ 3 }), bits ({ 1, 3 }) } },
    { 430, { bits ({ 1, 2, 4, 5, 7 }), bits ({ 1, 4, 7 }), bits ({ 1, 4, 7 }) } },
    { 450, { bits ({ 1, 2, 4, 5, 7, 9 }), bits ({ 1 }), bits ({ 1, 4, 7, 9 }) } },
    { 451, { bits ({ 1, 2, 4, 5, 7, 9 }), bits ({ 1 }), bits ({ 1, 4, 7, 9 }) } },
    { 460, { bits ({ 1, 2, 4, 5, 7, 8, 10, 11 }), bits ({ 1 }), bits ({ 1, 4, 7, 10 }) } },
    { 462, { bits ({ 1, 2, 4, 5, 7, 8, 10, 11, 13, 14 }), bits ({ 1 }), bits ({ 1, 4, 7, 10, 13 }) } },
    { 463, { bits ({ 1, 2, 4, 5, 7, 8, 10, 11, 13, 14 }), bits ({ 1 }), bits ({ 1, 4, 7, 10, 13 }) } },
    { 464, { bits ({ 1, 2, 4, 5, 7, 8, 10, 11, 13, 14 }), bits ({ 1 }), bits ({ 1, 4, 7, 10, 13 }) } },
    { 465, { bits ({ 1, 2, 4, 5, 7, 8, 10, 11, 13, 14, 16, 17 }), bits ({ 1 }), bits ({ 1, 4, 7, 10, 13, 16 }) } },
};

/** The row of a table whose `code` is `code`; null when there is none. */
template <typename Row, size_t n>
const Row* findRow (const Row (&rows)[n], int code)
{
    for (auto& row : rows)
        if (row.code == code)
            return &row;
    return nullptr;
}

void setupMeter (MeterSubdivSetup::Info& info, int meter)
{
    info.accentBeats.clear();
    const bool knownEighth =
        std::find (std::begin (knownEighthMeters), std::end (knownEighthMeters), meter) != std::end (knownEighthMeters);
    if ((meter >= 100 && meter <= 115) || (meter >= 200 && meter <= 215) || knownEighth ||
        MeterSubdivSetup::isSixteenthMeter (meter))
    {
        info.beatsPerBar = MeterSubdivInfo::getBeatsPerBarForMeterCode (meter);
        info.beatScale =
            (float)MeterSubdivSetup::defaultBeatScaleForNoteBase (MeterSubdivSetup::noteBaseForMeterCode (meter));
    }
    if (const auto* groups = findRow (eighthGroupStarts, meter))
        setFromBits (info.accentBeats, groups->accents);
}

/** The rule of a subdivision code for the family of a meter: the eighth and sixteenth
    meters have rules of their own for some codes and fall back on the plain ones. */
const SubdivRule* subdivRuleFor (int meter, int subdiv)
{
    if (MeterSubdivSetup::isEighthMeter (meter))
        if (const auto* rule = findRow (eighthSubdivRules, subdiv))
            return rule;
    if (MeterSubdivSetup::isSixteenthMeter (meter))
        if (const auto* rule = findRow (sixteenthSubdivRules, subdiv))
            return rule;
    return findRow (plainSubdivRules, subdiv);
}
} // namespace

void MeterSubdivSetup::setup (Info& info, int meterCode, int subdivCode)
{
    setupMeter (info, meterCode);

    const auto* rule = subdivRuleFor (meterCode, subdivCode);
    if (rule == nullptr)
        return;
    if (rule->subdivisions != unchanged)
        info.subdivisions = rule->subdivisions;
    else if (subdivCode == 102 && isHalfMeter (meterCode))
        info.subdivisions = 1; // a half note on a half-note beat
    setFromBits (info.silentSubBeats, rule->silentSubBeats);

    if (rule->beatRests >= 0)
    {
        info.silentBeats.clear();
        if (const auto* rests = findRow (eighthBeatRests, meterCode))
            setFromBits (info.silentBeats, rests->rests[rule->beatRests]);
    }
}

int MeterSubdivSetup::noteBaseForMeterCode (int code) noexcept
{
    if (isEighthMeter (code))
        return 8;
    if (isHalfMeter (code))
        return 2;
    if (code > 500)
        return 16;
    return 4;
}

double MeterSubdivSetup::defaultBeatScaleForNoteBase (int noteBase) noexcept
{
    return noteBase == 16 ? 2.0 : noteBase == 8 ? 3.0 : 1.0;
}

double MeterSubdivSetup::tempoKeepingEighth (double tempo, int oldNoteBase, double oldScale, int newNoteBase,
                                             double newScale) noexcept
{
    if (!(oldScale > 0.0) || !(newScale > 0.0) || !std::isfinite (oldScale) || !std::isfinite (newScale))
        return tempo;
    const double noteRatio = oldNoteBase != 0 ? (double)newNoteBase / (double)oldNoteBase : 1.0;
    return tempo * noteRatio * oldScale / newScale;
}
