#pragma once

#include "pages/tuner/TunerDisplayColours.h"
#include "pages/tuner/TunerRatioTable.h"

#include <array>

class MVConfig;

/** What both tuner displays show and draw against: per in-tune range level
    (SkillMode 0 Medium, 1 Fine, 2 Ultra-Fine, 3 Wide) a ratio table, the in-tune
    limit and the tighter smile limit in cents, the level in force; the offset
    shown with its ratio and colour, and the offset at the note's start with its
    ratio and timbre colour.

    Plain public fields: owners may set skillMode, the limits and timbreLimit
    directly; the shown values change through the displays' setters. */
class TunerDisplayState
{
public:
    static constexpr int numLevels = 4;
    using LevelValues = std::array<float, numLevels>;

    /** Used until the owner loads a family's tables: the wind family's factory figures. */
    static constexpr LevelValues placeholderInTuneCents{ 5.5f, 3.5f, 1.5f, 7.5f };
    static constexpr LevelValues placeholderSmileCents{ 3.05f, 2.05f, 1.05f, 5.05f };
    static constexpr LevelValues placeholderThinkingCents{ 20.0f, 20.0f, 16.0f, 30.0f };

    /** How a level's ratio table is built from its limits. */
    enum class TableShape
    {
        linear,       // 0 at the centre to 1 at the thinking limit
        inTuneQuarter // the in-tune limit at 0.25, the thinking limit at 1
    };

    TunerDisplayState (TableShape shape, float initialOnsetRatio);

    /** The level whose table and limits are used: skillMode, or 0 when that is not 1, 2 or 3. */
    int activeLevel() const noexcept;

    /** The active level's table ratio of an offset, uncapped; a result that is not a
        finite number (a degenerate table, an infinite offset) counts as 0. */
    float levelRatio (float cents) const;

    int skillMode = 0;
    std::array<TunerRatioTable, numLevels> ratioTables;
    LevelValues inTuneRangeCents = placeholderInTuneCents;
    LevelValues smileRangeCents = placeholderSmileCents;
    /** The timbre at the far end of the timbre colours; owners copy "timbre_limit" into it. */
    float timbreLimit = 4.0f;

    float offsetCents = 0.0f;
    float ratio = -1.0f; // -1: nothing shown yet
    TunerDisplayColours::Rgba indicatorRgba{ 1.0f, 1.0f, 1.0f, 1.0f };
    juce::Colour indicatorColour{ juce::Colours::white };

    float onsetCents = 0.0f;
    float onsetRatio;
    TunerDisplayColours::Rgba onsetRgba{ 0.1f, 0.75f, 0.95f, 1.0f };
    juce::Colour onsetColour = TunerDisplayColours::pack (onsetRgba);

protected:
    /** Loads one family's (0 wind, 1 strings, 2 voice) limits for every level from the
        settings' in-tune tables and makes the family's stored level current. */
    void loadRangeLevels (const MVConfig& config, int family);

    /** Takes an offset at display ratio r. When ratio and side are unchanged (and nothing
        else forces it) only the offset is stored and false comes back; otherwise ratio,
        offset and colour are updated and true comes back. */
    bool takeOffset (float r, float cents, bool otherChange = false);

    /** Takes a note-start offset at display ratio r with its timbre; true when its ratio
        or side changed and it was recoloured. The offset is stored in every case. */
    bool takeOnset (float r, float cents, float timbre);

private:
    void buildTables (const LevelValues& thinkingCents);

    TableShape shape;
};
