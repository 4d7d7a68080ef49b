#pragma once

#include "pages/stats/StatsCalendarPageGroupComponent.h"
#include "widgets/KavoTextButton.h"

/** The statistics calendar: a vertically scrolling list of months, this month
    at the bottom and older months above it. A tap on a day chooses that day; the
    action button ("Select Range") starts a pick of a first and a second date
    instead, and pressed again during the pick cancels it.

    Only the month blocks in view exist; a scroll keeps the blocks that stay in
    view and builds the new ones, whose cells show the data model's cached days
    at once and ask quietly (no spinner) for the others.
    Message thread only. */
class StatsCalendarPage
    : public juce::Component,
      public StatsOverviewPageDataModel::Listener,
      private juce::AnimatedPosition<juce::AnimatedPositionBehaviours::ContinuousWithMomentum>::Listener
{
public:
    using Date = DateRange::Date;
    using Data = StatsOverviewPageDataModel::Data;
    using Group = StatsCalendarPageGroupComponent;

    enum State
    {
        noState = -1,
        idleState = 0,
        firstDateState = 1,
        secondDateState = 2
    };

    /** The action button and the title belong to the statistics page; the
        calendar writes its texts into them. */
    StatsCalendarPage (StatsOverviewPageDataModel&, KavoTextButton& actionButton, juce::Label& title,
                       std::function<void (const DateRange&)> onRangeChosen);
    ~StatsCalendarPage() override;

    /** A day or a range the user chose. */
    std::function<void (const DateRange&)> onRangeChosen;

    void setState (State);
    State getState() const noexcept { return state; }

    /** Shows the range in every month; with notification also calls onRangeChosen. */
    void setSelectedDateRange (const DateRange&, juce::NotificationType);
    const DateRange& getSelectedDateRange() const noexcept { return selection; }

    /** Scrolled back from this month, in px (0 to scrollLimit); moves at once. */
    void setScrollPosition (double);
    double getScrollPosition() const { return scroll.getPosition(); }
    const std::vector<std::unique_ptr<Group>>& getMonthBlocks() const noexcept { return blocks; }

    void onDataModelDataFetched (const Data&) override;
    void visibilityChanged() override;
    void resized() override;
    /** The wheel is taken by the scroll gestures, also over the cells. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    static constexpr double scrollLimit = 10000.0; // px
    static constexpr int dragThreshold = 8;        // px before a move becomes a scroll
    static constexpr float smoothWheelStep = 80.0f, steppedWheelStep = 10.0f;

private:
    /** Sees the mouse over the page and every nested child once, so a drag that
        starts on a cell scrolls. */
    struct ScrollGestures : public juce::MouseListener
    {
        explicit ScrollGestures (StatsCalendarPage& p)
            : page (p)
        {
        }
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        StatsCalendarPage& page;
    };

    void positionChanged (juce::AnimatedPosition<juce::AnimatedPositionBehaviours::ContinuousWithMomentum>&,
                          double) override;
    void layOutBlocks();
    void fillCells (Group&);
    void dayTapped (const DateRange&);
    void actionButtonClicked();
    void showSelectionInMonths();

    StatsOverviewPageDataModel& model;
    KavoTextButton& actionButton;
    juce::Label& title;
    State state = noState;
    DateRange selection;
    DateRange savedSelection;
    std::vector<std::unique_ptr<Group>> blocks;
    juce::AnimatedPosition<juce::AnimatedPositionBehaviours::ContinuousWithMomentum> scroll;
    bool dragging = false;
    ScrollGestures gestures{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsCalendarPage)
};
