#pragma once

#include "widgets/DrawableComponent.h"
#include "widgets/KavoSmiley.h"

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The in-tune statistics as a round badge: a green disk for the in-tune
    share, ringed by an orange band (near) and a red band (far). Each band is
    split into an upper half for sharp and a lower half for flat playing; the
    half of the dominant direction is drawn full and the other scaled by its
    share. A mostly in-tune note shows a smiling face instead.

    Passive: owners call setInTuneRatio on their timers. Message thread only. */
class PitchStatsCircle : public juce::Component
{
public:
    PitchStatsCircle();
    ~PitchStatsCircle() override;

    /** inTune, near and far are shares of 0 to 1 (larger values are taken as 1);
        sharpOffset and flatOffset are only compared for a change; sharpAmount
        and flatAmount are the off-pitch time above and below the target in any
        one unit. Identical values change nothing. */
    void setInTuneRatio (float inTune, float near, float far, float sharpOffset, float flatOffset, int sharpAmount,
                         int flatAmount);

    /** Redraws from the stored values; nothing while suspendRefresh is set. */
    void refresh();

    /** Makes arc a half circle of the given radius about the centre: the upper
        half from the leftmost point over the top to the rightmost, or the
        lower half back under the bottom. Stroked with flat ends, not filled. */
    void drawArc (juce::DrawablePath& arc, float radius, juce::Colour colour, float thickness, bool upperHalf);

    void resized() override;
    void paint (juce::Graphics&) override {}

    /** The weights of the two halves for the given direction amounts: the
        dominant direction's half is 1, the other its share; on a tie, and
        when there is nothing off pitch, the upper half takes the sharp share
        and the lower half 1. */
    struct HalfWeights
    {
        float upper, lower;
    };
    static HalfWeights directionWeights (int sharpAmount, int flatAmount);

    /** Set while the owner shows the circle as empty (its statistics were
        cleared and it has hidden the drawn parts): nothing is drawn. A later
        refresh shows the parts again, and the first setInTuneRatio after a
        skipped refresh draws even when the values did not change. */
    bool suspendRefresh = false;

    float inTune = 0.0f, near = 0.0f, far = 0.0f;
    float sharpOffset = 0.0f, flatOffset = 0.0f;
    int sharpAmount = 0, flatAmount = 0;

    /** The smiley shown from an in-tune share of 0.8 (with the big smile
        above 0.9) in place of the rings. */
    static constexpr float smileyShare = 0.8f;
    static constexpr float bigSmileShare = 0.9f;
    /** Alpha of every share but the largest. */
    static constexpr float quietAlpha = 0.85f;

    // The drawn parts. The rings container holds the disk and the four arcs;
    // an owner showing an empty circle hides the smiley, the container and
    // the disk.
    KavoSmiley smiley;
    juce::Component rings;
    enum Part
    {
        disk,
        nearUpper,
        farUpper,
        nearLower,
        farLower
    };
    DrawableComponent& getPart (Part p) const noexcept { return *parts[(size_t)p]; }
    juce::DrawablePath& getPath (Part p) const noexcept { return *paths[(size_t)p]; }

private:
    std::array<std::unique_ptr<DrawableComponent>, 5> parts;
    std::array<juce::DrawablePath*, 5> paths{};
    bool refreshSkipped = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchStatsCircle)
};
