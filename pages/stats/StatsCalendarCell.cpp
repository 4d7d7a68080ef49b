/*
 * Draws one calendar day and reports taps on it. The date decides what a cell accepts and shows:
 * setDate() empties the face when the day changes, provideData() fills it when an answer covers
 * that very day, and paint() adds the number and the selection shape. Each cell draws only its own
 * piece of the selection and works out from neighbouring dates where the pieces must join. Cache
 * moves cells between its two lists instead of destroying them, so cells become reusable only
 * through reclaimAll().
 */
#include "pages/stats/StatsCalendarCell.h"

#include "pages/stats/StatsLiveTotal.h"

namespace
{
struct CellColours
{
    juce::uint32 selection, today, future, past;
};
constexpr CellColours cellColours{ 0xff333333, 0xffff822e, 0xff4f4f4f, 0xffd8d8d8 };
constexpr float cornerSize = 4.0f;
constexpr float openInset = 1.0f; // px at a side whose neighbour is not selected
constexpr int numberInset = 2;
constexpr float numberHeight = 13.0f;

using Date = DateRange::Date;

bool sameMonth (Date a, Date b)
{
    return a.year() == b.year() && a.month() == b.month();
}
} // namespace

//==============================================================================
StatsCalendarCell& StatsCalendarCell::Cache::get (Date day, const DateRange& selection, Mode mode)
{
    // The lists hold pointers, so a returned reference survives later growth of inUse. A reused
    // cell that gets its former date again keeps its face, because setDate() returns early.
    std::unique_ptr<StatsCalendarCell> cell;
    if (free.empty())
        cell = std::make_unique<StatsCalendarCell> (day, selection, mode);
    else
    {
        cell = std::move (free.back());
        free.pop_back();
        cell->setDate (day);
        cell->setSelection (selection);
        cell->setMode (mode);
    }
    inUse.push_back (std::move (cell));
    return *inUse.back();
}

void StatsCalendarCell::Cache::reclaimAll()
{
    // Cells are only moved, not destroyed, so a tap handler that leads here can still return into
    // the cell's mouseUp().
    for (auto& cell : inUse)
    {
        if (auto* parent = cell->getParentComponent())
            parent->removeChildComponent (cell.get());
        cell->onClick = nullptr;
        free.push_back (std::move (cell));
    }
    inUse.clear();
}

//==============================================================================
StatsCalendarCell::StatsCalendarCell()
{
    // The cell takes the face's clicks itself, so taps and the owners' drags see the cell.
    circle.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (circle);
}

StatsCalendarCell::StatsCalendarCell (Date day, const DateRange& range, Mode cellMode)
    : StatsCalendarCell()
{
    date = day;
    selection = range;
    mode = cellMode;
    showFaceForDate();
}

void StatsCalendarCell::showFaceForDate()
{
    // A day still to come has no activity: only its (dimmed) number shows.
    const bool shown = !date.is_not_a_date() && date <= statsToday();
    if (circle.isVisible() != shown)
        circle.setVisible (shown);
}

StatsCalendarCell::~StatsCalendarCell() = default;

void StatsCalendarCell::setDate (Date day)
{
    if (day == date && !day.is_not_a_date())
        return;
    date = day;
    // A recycled cell must not show its former day's face.
    circle.setData (Data{});
    showFaceForDate();
    repaint();
}

void StatsCalendarCell::setSelection (const DateRange& range)
{
    if (range == selection)
        return;
    selection = range;
    repaint();
}

void StatsCalendarCell::setMode (Mode newMode)
{
    if (newMode == mode)
        return;
    mode = newMode;
    repaint();
}

bool StatsCalendarCell::provideData (const Data& data)
{
    // A recycled cell may have a new day by the time an answer arrives, so an answer for a
    // different day or a longer range is refused and the face stays as it is.
    if (date.is_not_a_date() || data.range != DateRange (date))
        return false;
    circle.setData (data);
    showFaceForDate(); // the day may have come meanwhile
    repaint();
    return true;
}

bool StatsCalendarCell::selects (Date day) const
{
    return selection.isComplete() && !day.is_not_a_date() && selection.first <= day && day <= selection.last;
}

juce::Path StatsCalendarCell::getSelectionShape() const
{
    juce::Path shape;
    if (!selects (date))
        return shape;

    const auto w = (float)getWidth(), h = (float)getHeight();
    const boost::gregorian::days oneDay (1), oneWeek (7);
    if (mode == monthMode)
    {
        const auto inMonth = [this] (Date d) { return sameMonth (d, date) && selects (d); };
        const int weekday = date.day_of_week().as_number();
        const bool openTop = !inMonth (date - oneWeek);
        const bool openBottom = !inMonth (date + oneWeek);
        // The left column is Sunday, number 0, whose previous day ends the row above; Saturday,
        // number 6, mirrors it on the right.
        const bool openLeft = weekday == 0 || !inMonth (date - oneDay);
        const bool openRight = weekday == 6 || !inMonth (date + oneDay);
        const float x0 = openLeft ? openInset : 0.0f, x1 = openRight ? w - openInset : w;
        const float y0 = openTop ? openInset : 0.0f, y1 = openBottom ? h - openInset : h;
        // A corner is rounded only where both of its sides are open. For a selection from
        // Wednesday the 10th to Saturday the 20th, the 10th has the 3rd and 9th unselected but the
        // 11th and 17th selected, so only its top left corner is rounded.
        shape.addRoundedRectangle (x0, y0, x1 - x0, y1 - y0, cornerSize, cornerSize, openTop && openLeft,
                                   openTop && openRight, openBottom && openLeft, openBottom && openRight);
    }
    else
    {
        // The row's ends are not special here: a selection that goes on past the strip runs flat
        // to the edge. From the 5th to the 7th, the 5th rounds its left corners, the 6th none and
        // the 7th its right ones.
        const bool openLeft = !selects (date - oneDay);
        const bool openRight = !selects (date + oneDay);
        const float x0 = openLeft ? openInset : 0.0f, x1 = openRight ? w - openInset : w;
        shape.addRoundedRectangle (x0, 1.0f, x1 - x0, h - 2.0f, cornerSize, cornerSize, openLeft, openRight, openLeft,
                                   openRight);
    }
    return shape;
}

void StatsCalendarCell::paint (juce::Graphics& g)
{
    if (date.is_not_a_date())
        return;
    const auto shape = getSelectionShape();
    if (!shape.isEmpty())
    {
        g.setColour (juce::Colour (cellColours.selection));
        g.fillPath (shape);
    }

    const auto today = statsToday();
    g.setColour (juce::Colour (date == today  ? cellColours.today
                               : date > today ? cellColours.future
                                              : cellColours.past));
    g.setFont (numberHeight);
    g.drawText (juce::String ((int)date.day()), getLocalBounds().reduced (numberInset), juce::Justification::topLeft,
                true);
}

void StatsCalendarCell::resized()
{
    circle.setBounds (getLocalBounds());
}

void StatsCalendarCell::mouseUp (const juce::MouseEvent& e)
{
    // The distance is rounded first, so 3.4 px still counts as a tap and 3.6 px does not.
    if (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) > tapSlop || !onClick)
        return;
    // A copy: the tap may lay the owner out again, which hands this cell a new callback.
    auto callback = onClick;
    callback (date);
}
