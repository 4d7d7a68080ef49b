#pragma once

#include "pages/stats/StopwatchIconLabel.h"
#include "pages/tuner/PitchStatsBar.h"
#include "state/StatsRecords.h"
#include "state/TimestampRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MainComponentServices;

/** What the performance bar and the timed-event bar share: a dark rounded panel
    with a title, an active time beside a stopwatch, the in-tune bar, a detail
    line, a "Tap for details" line and a chevron, laid out by a grid. A tap
    released inside the panel opens what the subclass decides. Message thread
    only. */
class StatsProgressPanel : public juce::Component
{
public:
    ~StatsProgressPanel() override;

    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    const StopwatchIconLabel& getActiveTimeLabel() const noexcept { return activeTimeLabel; }
    const PitchStatsBar& getInTuneBar() const noexcept { return inTuneBar; }
    const juce::Label& getDetailLabel() const noexcept { return detailLabel; }
    const juce::Label& getTapLabel() const noexcept { return tapLabel; }
    const juce::Component& getChevron() const noexcept { return chevron; }
    TimestampRange getTimeRange() const noexcept { return timeRange; }
    bool isPressed() const noexcept { return pressed; }
    /** The fill of the panel: the pressed colour only while pressed and the
        chevron shows. */
    juce::Colour getFillColour() const;
    /** Shows or hides the "Tap for details" line and the chevron (hidden where a
        tap leads nowhere). */
    void setTapHintVisible (bool shown);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    static constexpr juce::uint32 fillColour = 0xff1a1a1a;
    static constexpr juce::uint32 pressedColour = 0xff2a2a4a;
    static constexpr juce::uint32 outlineColour = 0xff333333;
    static constexpr juce::uint32 greyText = 0xffbdbdbd;
    static constexpr int chevronGap = 2; // px between the in-tune bar and the chevron

protected:
    StatsProgressPanel();

    /** A release inside the panel. */
    virtual void tapped (MainComponentServices&) = 0;
    /** The in-tune bar shows the aggregate's three ratios. */
    void showRatios (const PitchStatsAggrResults&);
    /** The panel's grid: title and active time over the in-tune bar over the
        detail line (beside the tap line, or across both columns when
        detailAcross), inset by (side, 2); the chevron, chevronSize square, its
        left edge chevronRight from the right edge and centred vertically, the
        in-tune bar ending chevronGap before it while it shows. */
    void layOut (int titleRowHeight, bool detailAcross, int side, int chevronSize, int chevronRight);

    juce::Label titleLabel;
    StopwatchIconLabel activeTimeLabel{ {}, {} };
    PitchStatsBar inTuneBar;
    juce::Label detailLabel;
    juce::Label tapLabel;
    juce::ImageComponent chevron;
    TimestampRange timeRange;
    bool pressed = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsProgressPanel)
};
