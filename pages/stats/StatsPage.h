#pragma once

#include "pages/stats/StatsCalendarPage.h"
#include "pages/stats/StatsOverviewPage.h"
#include "pages/stats/StreaksOnboardView.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/TouchOverlayHook.h"

/** The statistics view that the main window lays over its whole content: a
    black page with a 44 px top bar and one of three subviews below it, the
    overview, the streaks card or the calendar. It owns the data model that the
    overview and the calendar share, so closing the view drops every cached
    answer. Message thread only. */
class StatsPage : public juce::Component
{
public:
    enum Mode
    {
        overviewMode = 0,
        streaksMode = 1,
        calendarMode = 2
    };

    /** sources: where the data model reads the store and the clock; by default
        AppState's store and the controller's wall clock. */
    explicit StatsPage (StatsOverviewPageDataModel::Sources sources = {});
    ~StatsPage() override;

    /** Shows the mode's subview, buttons and title, then lays out. */
    void refreshVisibleSubview();
    void setMode (Mode);
    Mode getMode() const noexcept { return mode; }
    const DateRange& getSelectedDateRange() const noexcept { return selectedRange; }

    void paint (juce::Graphics&) override;
    void resized() override;
    /** Every change forgets today's cached answer, whose figures keep growing. */
    void visibilityChanged() override;

    StatsOverviewPageDataModel& getDataModel() noexcept { return dataModel; }
    StatsOverviewPage& getOverview() noexcept { return overview; }
    StreaksOnboardView& getStreaksCard() noexcept { return streaksCard; }
    StatsCalendarPage& getCalendar() noexcept { return calendar; }
    KavoDrawableButton& getCalendarButton() noexcept { return calendarButton; }
    KavoDrawableButton& getCloseButton() noexcept { return closeButton; }
    KavoTextButton& getBackButton() noexcept { return backButton; }
    KavoTextButton& getCalendarActionButton() noexcept { return calendarActionButton; }
    const juce::Label& getTitle() const noexcept { return title; }

    static constexpr int topBarHeight = 44;

private:
    void rangeChosenInCalendar (const DateRange&);

    StatsOverviewPageDataModel dataModel;
    Mode mode = overviewMode;
    DateRange selectedRange;
    KavoDrawableButton calendarButton{ "calendarButton", juce::DrawableButton::ImageFitted };
    KavoTextButton backButton;
    juce::Label title;
    KavoDrawableButton closeButton{ "closeButton", juce::DrawableButton::ImageFitted };
    KavoTextButton calendarActionButton;
    StatsOverviewPage overview;
    StreaksOnboardView streaksCard;
    StatsCalendarPage calendar;
    TouchOverlayHook touchOverlay{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsPage)
};
