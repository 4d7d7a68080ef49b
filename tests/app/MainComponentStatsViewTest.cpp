// The main component's statistics view: built on first show, deleted on hide.
#include "ShellTestSupport.h"
#include "pages/stats/SessionPage.h"
#include "pages/stats/StatsPage.h"
#include "support/gui/KitTestHelpers.h"

namespace
{
class MainComponentStatsViewTest : public shelltest::ShellTest
{
protected:
    void SetUp() override
    {
        writeSettings ({ { "show_streaks_mode", "0" } });
        makeMainComponent();
        main->setSize (400, 800);
    }
};
} // namespace

TEST_F (MainComponentStatsViewTest, ShowingKeepsThePageAndHidingDeletesIt)
{
    EXPECT_FALSE (main->isStatsViewShowing());
    main->showStatsView (true, false);
    ASSERT_NE (main->statsPage, nullptr);
    auto* page = main->statsPage.get();
    EXPECT_TRUE (page->isVisible());
    EXPECT_EQ (page->getParentComponent(), main.get());
    EXPECT_EQ (page->getSelectedDateRange().first, page->getSelectedDateRange().last);

    const DateRange someDay (DateRange::Date (2024, 3, 5));
    page->getDataModel().fetchDataForDate (someDay, false);
    StatsOverviewPageDataModel::Data data;
    ASSERT_TRUE (
        kittest::runMessageLoopUntil ([&] { return page->getDataModel().tryFetchDataForDate (someDay, data); }));

    // Shown again: the same page, its mode and its cache.
    page->setMode (StatsPage::calendarMode);
    main->showStatsView (true, true);
    EXPECT_EQ (main->statsPage.get(), page);
    EXPECT_EQ (page->getMode(), StatsPage::calendarMode);
    EXPECT_TRUE (page->getDataModel().tryFetchDataForDate (someDay, data));
    EXPECT_EQ (main->getIndexOfChildComponent (page),
               main->getNumChildComponents() - 2); // under the touch overlay only

    // A fade-out while it shows leaves no page behind; the next show starts afresh.
    main->showStatsView (false, true);
    EXPECT_EQ (main->statsPage, nullptr);
    EXPECT_FALSE (main->isStatsViewShowing());
    main->showStatsView (true, false);
    ASSERT_NE (main->statsPage, nullptr);
    EXPECT_EQ (main->statsPage->getMode(), StatsPage::overviewMode);
    EXPECT_FALSE (main->statsPage->getDataModel().tryFetchDataForDate (someDay, data));
    main->showStatsView (false, false);
    EXPECT_EQ (main->statsPage, nullptr);
    main->showStatsView (false, true); // without a page: nothing
}

TEST_F (MainComponentStatsViewTest, TheStreaksCardFadesInAndGoesWhenHidden)
{
    main->showOnboardView (true, true, false);
    ASSERT_NE (main->streaksCard, nullptr);
    EXPECT_TRUE (main->isOnboardViewShowing());
    EXPECT_EQ (main->streaksCard->getLabel ("start").getText(), "Get Back To It");
    EXPECT_LT (main->streaksCard->getAlpha(), 1.0f); // fading in
    EXPECT_EQ (main->streaksCard->getBounds(), main->getLocalBounds());
    main->showOnboardView (true, false, true); // the same card, now for a first start
    EXPECT_EQ (main->streaksCard->getLabel ("start").getText(), "Let's Get Started");

    // Hidden with or without the fade: the card goes and the flag clears.
    for (bool animate : { true, false })
    {
        main->showOnboardView (true, false, false);
        main->showOnboardView (false, animate, false);
        EXPECT_EQ (main->streaksCard, nullptr);
        EXPECT_FALSE (main->isOnboardViewShowing());
    }
}

TEST_F (MainComponentStatsViewTest, TheSessionPageReplacesAShownStatisticsPageAndIsReused)
{
    main->timerCallback (MainComponent::restoreLastPageTimerId); // the start-up restore, done now
    // Over a visible statistics page: shown at once, and the statistics page hides.
    main->showStatsView (true, false);
    main->openSessionView ({ 1000.0, 2000.0 }, false, 0);
    auto* page = main->getSessionPage();
    ASSERT_NE (page, nullptr);
    EXPECT_TRUE (page->isVisible());
    EXPECT_EQ (page->getAlpha(), 1.0f);
    EXPECT_FALSE (main->isStatsViewShowing());
    EXPECT_EQ (page->getParentComponent(), main.get());

    // Opened again: the same page with the new range, flag and event.
    main->openSessionView ({ 3000.0, 4000.0 }, true, 0);
    EXPECT_EQ (main->getSessionPage(), page);
    EXPECT_TRUE (page->getBody().isLiveSession());
    EXPECT_EQ (page->getBody().getRange().start, 3000.0);

    // Back: the statistics page shows again and the session page goes.
    page->backButton.onPlainClick();
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return main->getSessionPage() == nullptr; }));
    EXPECT_TRUE (main->isStatsViewShowing());

    // Without a statistics page it fades in; closing deletes it.
    main->showStatsView (false, false);
    main->openSessionView ({}, false, 5);
    ASSERT_NE (main->getSessionPage(), nullptr);
    EXPECT_LT (main->getSessionPage()->getAlpha(), 1.0f);
    EXPECT_EQ (main->getSessionPage()->getEventId(), 5);
    main->closeSessionView (true);
    EXPECT_EQ (main->getSessionPage(), nullptr);
    main->closeSessionView (false); // without a page: nothing
}
