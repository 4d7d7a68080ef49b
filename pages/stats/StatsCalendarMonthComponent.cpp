/*
 * Lays out one month as a grid of day cells that all carry the same selection. A tap on a cell
 * goes through setSelectedDateRange(), which passes the range to each cell before telling the
 * owner.
 */
#include "pages/stats/StatsCalendarMonthComponent.h"

#include "state/StatsCalendar.h"

namespace
{
using Date = DateRange::Date;

Date firstOfMonth (Date day)
{
    return Date (day.year(), day.month(), 1);
}
} // namespace

StatsCalendarMonthComponent::StatsCalendarMonthComponent (Date anyDay, const DateRange& range)
    : month (firstOfMonth (anyDay))
    , firstGridDay (StatsCalendar::weekStartOf (month))
    , selection (range)
{
    for (Date day = month; day <= month.end_of_month(); day += boost::gregorian::days (1))
    {
        auto cell = std::make_unique<StatsCalendarCell> (day, selection, StatsCalendarCell::monthMode);
        cell->onClick = [this] (Date tapped) { setSelectedDateRange (DateRange (tapped), juce::sendNotification); };
        addAndMakeVisible (*cell);
        cells.push_back (std::move (cell));
    }
}

StatsCalendarMonthComponent::~StatsCalendarMonthComponent() = default;

void StatsCalendarMonthComponent::setSelectedDateRange (const DateRange& range, juce::NotificationType notification)
{
    for (auto& cell : cells)
        cell->setSelection (range);
    selection = range;
    if (notification != juce::dontSendNotification && onSelection)
        onSelection (range);
}

int StatsCalendarMonthComponent::getHeightForMonth (Date anyDay)
{
    const auto first = firstOfMonth (anyDay);
    // Rows are counted between the weeks of the first and last day. With weeks from Sunday, a
    // 30-day month starting on a Saturday has 35 days between those week starts, giving 35 / 7 + 1
    // = 6 rows.
    const auto rows =
        (StatsCalendar::weekStartOf (first.end_of_month()) - StatsCalendar::weekStartOf (first)).days() / 7 + 1;
    return rowHeight * (int)rows;
}

void StatsCalendarMonthComponent::resized()
{
    // Columns are whole pixels: a width of 325 gives columns of 46 and leaves 3 px unused at the
    // right.
    const int columnWidth = getWidth() / 7;
    for (auto& cell : cells)
    {
        const auto offset = (cell->getDate() - firstGridDay).days();
        cell->setBounds ((int)(offset % 7) * columnWidth, (int)(offset / 7) * rowHeight, columnWidth, rowHeight);
    }
}
