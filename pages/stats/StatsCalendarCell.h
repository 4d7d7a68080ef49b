#pragma once

#include "pages/stats/SessionStatsCircle.h"

#include <functional>
#include <memory>
#include <vector>

/** One day of the statistics calendars: the day number over the day's activity
    face (none for a day after today), on the selection's shape when the day is
    selected. Adjacent selected
    days merge into one shape (across a week row in week mode, across the grid in
    month mode). A release within 3 px of the press is a tap.
    Message thread only. */
class StatsCalendarCell : public juce::Component
{
public:
    using Date = DateRange::Date;
    using Data = StatsOverviewPageDataModel::Data;

    enum Mode
    {
        weekMode = 0, // one row of days, as in the week strip
        monthMode = 1 // a month's grid
    };

    /** Recycles cells: the week strip lays its cells out afresh at every move. */
    class Cache
    {
    public:
        /** A free cell (or a new one) set to the date, selection and mode, now in use. */
        StatsCalendarCell& get (Date date, const DateRange& selection, Mode mode);
        /** Takes every cell in use out of its parent, drops its tap callback and frees it. */
        void reclaimAll();

        const std::vector<std::unique_ptr<StatsCalendarCell>>& getCellsInUse() const noexcept { return inUse; }
        int getNumCells() const noexcept { return (int)(free.size() + inUse.size()); }

    private:
        std::vector<std::unique_ptr<StatsCalendarCell>> free, inUse;
    };

    StatsCalendarCell();
    StatsCalendarCell (Date date, const DateRange& selection, Mode mode);
    ~StatsCalendarCell() override;

    std::function<void (Date)> onClick;

    /** A new date also clears the face until that day's answer is provided. */
    void setDate (Date);
    void setSelection (const DateRange&);
    void setMode (Mode);
    Date getDate() const noexcept { return date; }
    const DateRange& getSelection() const noexcept { return selection; }
    Mode getMode() const noexcept { return mode; }

    /** Shows an answer when it is exactly this cell's day; false otherwise. */
    bool provideData (const Data&);
    const SessionStatsCircle& getCircle() const noexcept { return circle; }

    /** The shape of the selection behind the day (empty when not selected). */
    juce::Path getSelectionShape() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;

    static constexpr int tapSlop = 3; // px between press and release

private:
    bool selects (Date) const;
    void showFaceForDate();

    Date date;
    DateRange selection;
    Mode mode = weekMode;
    SessionStatsCircle circle{ false, std::nullopt, true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsCalendarCell)
};
