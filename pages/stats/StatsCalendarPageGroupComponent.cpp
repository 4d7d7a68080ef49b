/*
 * Pairs a painted header with the day grid of the same month. The constructor reduces the given
 * day to the 1st and hands that date to both parts, and resized gives the header its fixed height
 * and the grid the rest. The header only paints; taps are handled by the grid.
 */
#include "pages/stats/StatsCalendarPageGroupComponent.h"

namespace
{
constexpr juce::uint32 headerTextColour = 0xff65aacc;
constexpr juce::uint32 separatorColour = 0xff4f4f4f;
constexpr float titleHeight = 18.0f;
constexpr float weekdayHeight = 13.0f;
// In the 80 px header the title's box ends at 38, the weekday names span 56 to 70 and the
// separator lies at 70.
constexpr int titleSideInset = 5, titleBottomGap = 42; // the title sits above the weekday names
constexpr int weekdayTopFromBottom = 24, weekdayBoxHeight = 14;
constexpr int separatorFromBottom = 10;
} // namespace

juce::String StatsCalendarPageGroupComponent::monthTitle (Date month)
{
    return juce::String (month.month().as_long_string()) + " " + juce::String ((int)month.year());
}

StatsCalendarPageGroupComponent::MonthHeader::MonthHeader (Date month)
    : title (monthTitle (month))
{
    // A press on the header falls through to the block, so a mouse listener on a parent that
    // covers nested children still sees it.
    setInterceptsMouseClicks (false, false);
}

void StatsCalendarPageGroupComponent::MonthHeader::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int columnWidth = w / 7;
    g.setColour (juce::Colour (headerTextColour));
    g.setFont (titleHeight);
    g.drawText (title,
                juce::Rectangle<int> (titleSideInset, 0, juce::jmax (w - 2 * titleSideInset, 0),
                                      juce::jmax (h - titleBottomGap, 0)),
                juce::Justification::centredBottom, true);

    g.setFont (weekdayHeight);
    // Boost counts weekdays from 0 for Sunday, which matches the grid's first column.
    for (int column = 0; column < 7; ++column)
        g.drawText (
            boost::gregorian::greg_weekday ((unsigned short)column).as_short_string(),
            juce::Rectangle<int> (column * columnWidth, h - weekdayTopFromBottom, columnWidth, weekdayBoxHeight),
            juce::Justification::centredBottom, true);

    g.setColour (juce::Colour (separatorColour));
    g.fillRect (0, h - separatorFromBottom, w, 1);
}

// Members are initialised in the order of their declaration, so month has to stay declared before
// the two parts built from it.
StatsCalendarPageGroupComponent::StatsCalendarPageGroupComponent (Date anyDay, const DateRange& selection)
    : month (anyDay.year(), anyDay.month(), 1)
    , header (month)
    , monthComponent (month, selection)
{
    addAndMakeVisible (header);
    addAndMakeVisible (monthComponent);
}

StatsCalendarPageGroupComponent::~StatsCalendarPageGroupComponent() = default;

void StatsCalendarPageGroupComponent::resized()
{
    header.setBounds (0, 0, getWidth(), headerHeight);
    monthComponent.setBounds (0, headerHeight, getWidth(), juce::jmax (getHeight() - headerHeight, 0));
}
