#pragma once

#include "pages/stats/StatsCalendarCell.h"

/** The week strip over the statistics overview: a row of days swiped through by
    weeks, or pulled down into a month grid swiped through by months. Dragging
    right shows earlier days; the strip never goes past the week that held
    today when it was built. Moves of more than 8 px anywhere on the strip, also
    on a cell, are drags; a release within 3 px of the press taps the cell.

    Cells are recycled through a cell cache at every layout (sixteen collapsed,
    at most two months expanded) and take their data from the owner's provider,
    which asks quietly for a missing day. Message thread only. */
class StatsCalendarRowView
    : public juce::Component,
      private juce::AnimatedPosition<juce::AnimatedPositionBehaviours::SnapToPageBoundaries>::Listener
{
public:
    using Date = DateRange::Date;
    using Data = StatsOverviewPageDataModel::Data;
    using Position = juce::AnimatedPosition<juce::AnimatedPositionBehaviours::SnapToPageBoundaries>;

    StatsCalendarRowView();
    ~StatsCalendarRowView() override;

    /** The user chose another day (a tap, or a month swipe that moved it). */
    std::function<void()> onSelectionChanged;
    /** Fills the Data for a single day when it is at hand; false otherwise. */
    std::function<bool (const DateRange&, Data&)> dataProvider;
    /** The strip's opening, 0 a single week to 1 a whole month. */
    std::function<void (float)> onExpansionChanged;

    /** Shows the range's last day: its week in the row and its month in the grid.
        With notification also calls onSelectionChanged; the same range does nothing. */
    void setSelectedDateRange (const DateRange&, juce::NotificationType);
    const DateRange& getSelectedDateRange() const noexcept { return selection; }

    /** Offers an answer to every cell shown; each keeps only its own day's. */
    void provideData (const Data&);

    Date getAnchorWeek() const noexcept { return anchorWeek; }
    double getWeekPosition() const { return weekPosition.getPosition(); }
    double getMonthPosition() const { return monthPosition.getPosition(); }
    double getExpansion() const { return expansion.getPosition(); }
    /** Moves at once (no animation). */
    void setExpansion (double);
    const StatsCalendarCell::Cache& getCellCache() const noexcept { return cells; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    static constexpr int dragThreshold = 8;       // px before a move becomes a drag
    static constexpr int cellsTop = 44;           // px under the titles and weekday names
    static constexpr int rowHeight = 46;          // px
    static constexpr int collapsedCells = 16;     // a week and its neighbours' days
    static constexpr double positionLimit = 1000; // weeks or months back

private:
    struct Gestures : public juce::MouseListener
    {
        explicit Gestures (StatsCalendarRowView& v)
            : view (v)
        {
        }
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        StatsCalendarRowView& view;
        Position* dragged = nullptr;
        bool horizontal = false;
    };

    void positionChanged (Position&, double) override;
    void relayout();
    /** True when a month swipe moved the selection. */
    bool layOutCells();
    void layOutMonth (int x, int y, Date month, int cellWidth);
    void placeCell (Date day, StatsCalendarCell::Mode, juce::Rectangle<int>, float alpha);
    Date monthInView (double p) const;
    bool isExpanded() const { return expansion.getPosition() > 0.0; }
    int weeksBackTo (Date day) const;

    Date anchorWeek;  // the Sunday of today's week when the strip was built
    Date anchorMonth; // today's month then
    DateRange selection;
    Position weekPosition, monthPosition, expansion;
    StatsCalendarCell::Cache cells;
    Gestures gestures{ *this };
    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsCalendarRowView)
};
