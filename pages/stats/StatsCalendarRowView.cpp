/*
 * Shows days either as one sliding week or as a month grid, driven by three animated positions:
 * weeks back, months back and how far the strip is open. Gestures drags one of them,
 * positionChanged hears of the move, and relayout places recycled cells anew for the state in
 * force. The week and month positions count back from anchors fixed at construction. A new
 * selection sets both, so that opening or closing the strip lands on the selected day. Titles and
 * weekday names are painted over the cells from the same positions.
 */
#include "pages/stats/StatsCalendarRowView.h"

#include "pages/stats/StatsCalendarPageGroupComponent.h"
#include "pages/stats/StatsLiveTotal.h"

#include <cmath>

namespace
{
using Date = DateRange::Date;

constexpr juce::uint32 textColour = 0xff65aacc;
constexpr int titleBandHeight = 36; // px kept black over the cells
constexpr int weekdayTop = 22, textBoxHeight = 14;
constexpr float textHeight = 13.0f;
constexpr float titleFadePerWidth = 0.75f; // a collapsed title's fade over one strip width
constexpr float leastTitleOpacity = 0.25f; // of an expanded strip's titles

Date firstOfMonth (Date day)
{
    return Date (day.year(), day.month(), 1);
}

// Numbers months without a gap at the year's end, so a difference counts months: March 2024 less
// November 2023 gives 4.
int monthIndex (Date day)
{
    return (int)day.year() * 12 + (int)day.month() - 1;
}
} // namespace

StatsCalendarRowView::StatsCalendarRowView()
{
    const auto today = statsToday();
    anchorWeek = StatsCalendar::weekStartOf (today);
    // Today's month, not the anchor Sunday's: in a month's first days the week
    // began in the month before, which would leave this month out of reach.
    anchorMonth = firstOfMonth (today);
    selection = DateRange (today);

    // Position 0 is the anchor week or month, so the lower limit keeps the strip from moving into
    // later ones.
    weekPosition.setLimits ({ 0.0, positionLimit });
    monthPosition.setLimits ({ 0.0, positionLimit });
    expansion.setLimits ({ 0.0, 1.0 });
    for (auto* position : { &weekPosition, &monthPosition, &expansion })
        position->addListener (this);
    addMouseListener (&gestures, true);
}

StatsCalendarRowView::~StatsCalendarRowView()
{
    removeMouseListener (&gestures);
    for (auto* position : { &weekPosition, &monthPosition, &expansion })
        position->removeListener (this);
    cells.reclaimAll();
}

// Counting from the Saturday makes the division change at week borders. With an anchor Sunday of
// 10 March, the 10th gives 6 / 7 = 0, the 9th gives 7 / 7 = 1 and the 3rd gives 13 / 7 = 1.
int StatsCalendarRowView::weeksBackTo (Date day) const
{
    const auto closingSaturday = anchorWeek + boost::gregorian::days (6);
    return (int)((closingSaturday - day).days() / 7);
}

// Between two months this is the earlier one: with a March anchor, 1.3 rounds up to 2 and gives
// January, while February is the other month in view. The anchor is a 1st, so the result is a 1st
// too.
StatsCalendarRowView::Date StatsCalendarRowView::monthInView (double p) const
{
    return anchorMonth - boost::gregorian::months ((int)std::ceil (p));
}

void StatsCalendarRowView::setSelectedDateRange (const DateRange& range, juce::NotificationType notification)
{
    if (range == selection)
        return;
    selection = range;
    if (!range.last.is_not_a_date())
    {
        monthPosition.setPosition (monthIndex (anchorMonth) - monthIndex (range.last));
        weekPosition.setPosition (weeksBackTo (range.last));
    }
    // Needed even after the positions were set: a day in the week or month already shown changes
    // only the highlight.
    relayout();
    if (notification != juce::dontSendNotification && onSelectionChanged)
        onSelectionChanged();
}

void StatsCalendarRowView::provideData (const Data& data)
{
    for (auto& cell : cells.getCellsInUse())
        if (cell->provideData (data))
            return;
}

void StatsCalendarRowView::setExpansion (double value)
{
    expansion.setPosition (value);
}

void StatsCalendarRowView::positionChanged (Position& position, double value)
{
    if (&position == &expansion && onExpansionChanged)
        onExpansionChanged ((float)value);
    // The position not shown in the current state moves unseen.
    if ((&position == &weekPosition && isExpanded()) || (&position == &monthPosition && !isExpanded()))
        return;
    relayout();
}

void StatsCalendarRowView::resized()
{
    relayout();
}

void StatsCalendarRowView::placeCell (Date day, StatsCalendarCell::Mode mode, juce::Rectangle<int> bounds, float alpha)
{
    auto& cell = cells.get (day, selection, mode);
    cell.onClick = [this] (Date tapped) { setSelectedDateRange (DateRange (tapped), juce::sendNotification); };
    addAndMakeVisible (cell);
    cell.setBounds (bounds);
    // A recycled cell may still carry the opacity of its last place, so week cells pass 1.0 too.
    if (cell.getAlpha() != alpha)
        cell.setAlpha (alpha);
    Data data;
    if (dataProvider && dataProvider (DateRange (day), data))
        cell.provideData (data);
}

// Column and row come from the days since the grid's first Sunday. For 15 March 2024 that Sunday
// is 25 February, so the offset is 19: column 5, row 2. Rows other than the selected week fade
// with the cube of the expansion, to 0.125 when half open; without a valid last date no row is
// exempt.
void StatsCalendarRowView::layOutMonth (int x, int y, Date month, int cellWidth)
{
    const auto gridStart = StatsCalendar::weekStartOf (month);
    const auto selectedRow = selection.last.is_not_a_date() ? Date() : StatsCalendar::weekStartOf (selection.last);
    const float dimmed = juce::jlimit (0.0f, 1.0f, (float)std::pow (getExpansion(), 3.0));
    for (Date day = month; day <= month.end_of_month(); day += boost::gregorian::days (1))
    {
        const auto offset = (int)(day - gridStart).days();
        const bool inSelectedRow = StatsCalendar::weekStartOf (day) == selectedRow;
        placeCell (day, StatsCalendarCell::monthMode,
                   { (offset % 7) * cellWidth + x, (offset / 7) * rowHeight + y + cellsTop, cellWidth, rowHeight },
                   inSelectedRow ? 1.0f : dimmed);
    }
}

void StatsCalendarRowView::relayout()
{
    if (layingOut)
        return;
    // The guard is released when layOutCells returns, so a handler that sets another selection
    // gets its own layout instead of being turned away.
    if (layOutCells())
        if (onSelectionChanged)
            onSelectionChanged();
}

bool StatsCalendarRowView::layOutCells()
{
    const juce::ScopedValueSetter<bool> guard (layingOut, true);

    cells.reclaimAll();
    const int w = getWidth();
    const int cellWidth = juce::roundToInt (w / 7.0);
    bool selectionMoved = false;

    if (!isExpanded())
    {
        const double daysBack = getWeekPosition() * 7.0;
        const int wholeDays = (int)daysBack;
        const double fraction = daysBack - wholeDays;
        // Five days are placed left of the week in view. Half a week back, daysBack is 3.5: first
        // is 8 days before the anchor Sunday and x0 is -4.5 cells, which puts that Sunday 3.5
        // cells from the left edge.
        const auto first = anchorWeek - boost::gregorian::days (wholeDays + 5);
        const int x0 = juce::roundToInt (-(5.0 - fraction) * cellWidth);
        for (int i = 0; i < collapsedCells; ++i)
            placeCell (first + boost::gregorian::days (i), StatsCalendarCell::weekMode,
                       { i * cellWidth + x0, cellsTop, cellWidth, rowHeight }, 1.0f);
    }
    else
    {
        const double p = getMonthPosition();
        const double fraction = p - std::floor (p);
        if (fraction == 0.0)
        {
            const auto month = monthInView (p);
            int yOffset = 0;
            if (!selection.last.is_not_a_date())
            {
                // With the selection in row 2 and the expansion at 0.25, the grid moves up by 46 *
                // 2 * 0.75 = 69 px. Near 0 the selected row reaches the place where the collapsed
                // strip draws it.
                const auto rows =
                    (StatsCalendar::weekStartOf (selection.last) - StatsCalendar::weekStartOf (month)).days() / 7;
                // The selected week slides to the top as the strip closes.
                yOffset = juce::roundToInt (-rowHeight * (double)rows * (1.0 - getExpansion()));
            }
            layOutMonth (0, yOffset, month, cellWidth);
        }
        else
        {
            const auto earlier = monthInView (p);
            const auto following = earlier + boost::gregorian::months (1);
            const auto nearer = fraction >= 0.5 ? earlier : following;
            // Only a single selected day follows the swipe, and only once the other month is the
            // nearer one; a longer range stays. From 31 March 2024 it goes to 29 February, and on
            // into January it remains the 29th.
            if (selection.first == selection.last && !selection.first.is_not_a_date() &&
                firstOfMonth (selection.first) != nearer)
            {
                // The same day number in the month coming into view, within that month and not after today.
                const int dayNumber = std::min ((int)selection.first.day(), (int)nearer.end_of_month().day());
                const auto day =
                    std::min (Date (nearer.year(), nearer.month(), (unsigned short)dayNumber), statsToday());
                selection = DateRange (day);
                // Keeps the hidden week row on the new day for when the strip closes. The month
                // position is left alone, since setting it would break into the swipe under way.
                weekPosition.setPosition (weeksBackTo (day));
                selectionMoved = true;
            }
            layOutMonth (juce::roundToInt (fraction * w - w), 0, earlier, cellWidth);
            layOutMonth (juce::roundToInt (fraction * w), 0, following, cellWidth);
        }
    }
    // The titles depend on the positions and are painted by the strip itself, so moving the cells
    // is not enough to refresh them.
    repaint();
    return selectionMoved;
}

void StatsCalendarRowView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void StatsCalendarRowView::paintOverChildren (juce::Graphics& g)
{
    const float w = (float)getWidth();
    const float columnWidth = w / 7.0f;
    g.setColour (juce::Colours::black);
    // Covers the rows that slide up behind the titles while the grid closes.
    g.fillRect (0, 0, getWidth(), titleBandHeight);

    g.setFont (textHeight);
    const juce::Colour text (textColour);
    g.setColour (text);
    for (int column = 0; column < 7; ++column)
        g.drawText ((anchorWeek + boost::gregorian::days (column)).day_of_week().as_short_string(),
                    juce::Rectangle<float> (column * columnWidth, (float)weekdayTop, columnWidth, (float)textBoxHeight),
                    juce::Justification::centred, true);

    const auto drawTitle = [&] (Date month, float x, float opacity)
    {
        g.setColour (text.withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, opacity)));
        g.drawText (StatsCalendarPageGroupComponent::monthTitle (month),
                    juce::Rectangle<float> (x, 0.0f, w, (float)textBoxHeight), juce::Justification::centred, true);
    };

    if (!isExpanded())
    {
        // Each week's title moves at half the speed of its days and fades as the week leaves.
        const double daysBack = getWeekPosition() * 7.0;
        const int wholeDays = (int)daysBack;
        const auto first = anchorWeek - boost::gregorian::days (wholeDays + 5);
        const float x0 = -(5.0f - (float)(daysBack - wholeDays)) * columnWidth;
        for (int i = 0; i < collapsedCells; ++i)
        {
            const auto day = first + boost::gregorian::days (i);
            const int weekday = day.day_of_week().as_number();
            // One title for each week in the row. The first cell stands for a week whose Sunday
            // may lie further left; the others are drawn at their Sunday, whose month names the
            // week.
            if (i > 0 && weekday != 0)
                continue;
            const float x = (float)(i - weekday) * columnWidth + x0 + 1.0f;
            drawTitle (day - boost::gregorian::days (weekday), x / 2.0f - 0.5f,
                       1.0f - titleFadePerWidth * std::abs (x) / w);
        }
        return;
    }

    const double p = getMonthPosition();
    const double fraction = p - std::floor (p);
    auto month = monthInView (p);
    if (fraction > 0.0)
        month += boost::gregorian::months (1);
    const float shift = (float)fraction * w / 2.0f;
    // Titles stand half a width apart and move half as fast as the grids. Halfway through a swipe
    // on a 390 px strip, shift is 97.5: the later month is at 97.5 and the earlier at -97.5, both
    // at opacity 0.5.
    const float boxes[] = { shift - w, shift - w / 2.0f, shift, shift + w / 2.0f };
    for (int k = 0; k < 4; ++k)
        drawTitle (month + boost::gregorian::months (k - 2), boxes[k],
                   juce::jmax (leastTitleOpacity, 1.0f - std::abs (boxes[k]) / (w / 2.0f)));
}

//==============================================================================
void StatsCalendarRowView::Gestures::mouseDown (const juce::MouseEvent&)
{
    dragged = nullptr;
}

void StatsCalendarRowView::Gestures::mouseDrag (const juce::MouseEvent& e)
{
    const int dx = e.getDistanceFromDragStartX(), dy = e.getDistanceFromDragStartY();
    if (dragged == nullptr)
    {
        // The first axis past the threshold holds until release, and the horizontal one wins when
        // both pass in the same move. The chosen position is kept as well, even if the strip opens
        // or closes meanwhile.
        if (std::abs (dx) > dragThreshold)
        {
            horizontal = true;
            dragged = view.isExpanded() ? &view.monthPosition : &view.weekPosition;
        }
        else if (std::abs (dy) > dragThreshold)
        {
            horizontal = false;
            dragged = &view.expansion;
        }
        else
            return;
        dragged->beginDrag();
    }
    // A drag over the full width is one week or month, and one over the full height opens or
    // closes the strip. The lower bound of 1 avoids dividing by zero.
    if (horizontal)
        dragged->drag (dx / (double)juce::jmax (1, view.getWidth()));
    else
        dragged->drag (dy / (double)juce::jmax (1, view.getHeight()));
}

void StatsCalendarRowView::Gestures::mouseUp (const juce::MouseEvent&)
{
    if (dragged == nullptr)
        return;
    dragged->endDrag();
    dragged = nullptr;
}
