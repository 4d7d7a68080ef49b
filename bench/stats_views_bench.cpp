// The statistics views over ten years of practice (bench/StatsTenYears.h): how
// soon the statistics page shows its answers and how long the message thread is
// ever busy at a stretch. The views' and the store's clocks stand at 21:00 on
// the last generated day, so today and this week hold data; the data model runs
// its jobs on its real thread pool.
//
// Figures, for the page at 400 x 800 and at 1024 x 768:
//  - from asking to the overview body showing the answer: today (the page's
//    construction), and a week, a month and a year chosen through the calendar;
//  - the calendar scrolled back a screen at a time to its limit: the longest wait
//    until every cell in view has its answer, and the jobs run;
//  - the longest message-thread step: construction, layout and paint of the page
//    are timed one by one; deliveries and timers are timed as 1 ms slices of the
//    message loop, each slice's length bounding the steps it ran.
// Targets: no step over 16 ms; today, a week and a month within 100 ms; the
// cells in view within 500 ms.
#include "StatsTenYears.h"
#include "ViewBenchmarks.h"
#include "controller/ActionBridge.h"
#include "pages/stats/StatsPage.h"
#include "state/AppState.h"
#include "widgets/MVXLookAndFeel.h"

#include <map>
#include <string>

namespace
{
using Date = DateRange::Date;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** The longest message-thread step seen, and what it was. */
struct StepMeter
{
    template <typename Step>
    void step (const char* what, Step&& body)
    {
        const double started = nowMs();
        body();
        note (what, nowMs() - started);
    }

    /** Runs the message loop until done() (or the time-out); the time taken, or -1. */
    double pumpUntil (const std::function<bool()>& done, double timeoutMs = 30000.0)
    {
        const double started = nowMs();
        while (!done())
        {
            if (nowMs() - started > timeoutMs)
                return -1.0;
            step ("message-loop slice", [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); });
        }
        return nowMs() - started;
    }

    void note (const char* what, double ms)
    {
        auto& kind = longestOfKind[what];
        kind = juce::jmax (kind, ms);
        if (ms > longest)
        {
            longest = ms;
            longestWhat = what;
        }
    }

    double longest = 0.0;
    juce::String longestWhat;
    std::map<std::string, double> longestOfKind;
};

struct AnswerCounter : StatsOverviewPageDataModel::Listener
{
    void onDataModelDataFetched (const StatsOverviewPageDataModel::Data&) override { ++answers; }
    int answers = 0;
};

bool bodyShows (StatsPage& page, const DateRange& range)
{
    return page.getOverview().getBody().getShownData().range == range;
}

bool calendarCellsAnswered (StatsPage& page)
{
    auto& calendar = page.getCalendar();
    for (auto& block : calendar.getMonthBlocks())
        for (auto& cell : block->getMonthComponent().getCells())
            if (cell->getBoundsInParent()
                    .translated (block->getX(), block->getY() + StatsCalendarPageGroupComponent::headerHeight)
                    .intersects (calendar.getLocalBounds()) &&
                cell->getCircle().getData().range != DateRange (cell->getDate()))
                return false;
    return true;
}

void paintOnce (StatsPage& page, StepMeter& meter, const char* what)
{
    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true, juce::SoftwareImageType());
    meter.step (what,
                [&]
                {
                    juce::Graphics g (image);
                    page.paintEntireComponent (g, false);
                });
}

int runAtSize (int w, int h, StepMeter& meter)
{
    const auto lastDay = statsbench::TenYears::lastDay();
    const DateRange today (lastDay);
    std::unique_ptr<StatsPage> page;
    AnswerCounter counter;

    const double started = nowMs();
    meter.step ("construction", [&] { page = std::make_unique<StatsPage>(); });
    page->getDataModel().addListener (&counter);
    meter.step ("layout", [&] { page->setBounds (0, 0, w, h); });
    meter.step ("show", [&] { page->setVisible (true); });
    page->getOverview().setSelectedDateRange (today, juce::dontSendNotification); // evicted by the show
    const double todayWait = meter.pumpUntil ([&] { return bodyShows (*page, today); });
    const double todayMs = todayWait < 0.0 ? -1.0 : nowMs() - started;
    paintOnce (*page, meter, "paint overview");

    const struct
    {
        const char* name;
        DateRange range;
    } chosen[] = { { "week", { lastDay - boost::gregorian::days (6), lastDay } },
                   { "month", { Date (lastDay.year(), lastDay.month(), 1), lastDay } },
                   { "year", { Date (lastDay.year(), 1, 1), lastDay } } };
    std::printf ("%4d x %-4d  today %7.1f ms", w, h, todayMs);
    for (const auto& c : chosen)
    {
        page->setMode (StatsPage::calendarMode);
        const double asked = nowMs();
        meter.step ("range chosen",
                    [&] { page->getCalendar().setSelectedDateRange (c.range, juce::sendNotification); });
        const double wait = meter.pumpUntil ([&] { return bodyShows (*page, c.range); });
        std::printf ("  %s %7.1f ms", c.name, wait < 0.0 ? -1.0 : nowMs() - asked);
        paintOnce (*page, meter, "paint overview");
    }
    std::printf ("\n");

    meter.step ("calendar shown", [&] { page->setMode (StatsPage::calendarMode); });
    const int jobsBefore = counter.answers;
    double worstCells = 0.0;
    int screens = 0;
    const int screen = page->getCalendar().getHeight();
    for (double position = 0.0; position <= StatsCalendarPage::scrollLimit; position += screen, ++screens)
    {
        const double asked = nowMs();
        meter.step ("calendar scroll", [&] { page->getCalendar().setScrollPosition (position); });
        if (meter.pumpUntil ([&] { return calendarCellsAnswered (*page); }) < 0.0)
        {
            std::printf ("  calendar cells not answered at %.0f px\n", position);
            return 1;
        }
        worstCells = juce::jmax (worstCells, nowMs() - asked);
        paintOnce (*page, meter, "paint calendar");
    }
    std::printf ("             calendar: %d screens to %.0f px, cells in view within %.1f ms at worst, %d jobs\n",
                 screens, StatsCalendarPage::scrollLimit, worstCells, counter.answers - jobsBefore);

    page->getDataModel().removeListener (&counter);
    meter.step ("deletion", [&] { page = nullptr; });
    return todayWait < 0.0 ? 1 : 0;
}

int run()
{
    auto& data = statsbench::TenYears::get();
    StreakStatsResults streaks;
    data.store.updateStreaksTableNew (streaks);

    const double pinned = StatsCalendar::localMidnightOf (statsbench::TenYears::lastDay()) + 21.0 * 3600.0;
    data.store.setClock ([pinned] { return pinned; });
    ActionBridge bridge;
    bridge.wallClock = [pinned] { return pinned; };
    // As in the program: the streaks card of the page queries on the controller's pool.
    bridge.threadPool = std::make_unique<juce::ThreadPool> (2);
    auto& state = *AppState::getInstance();
    state.statsManager = &data.store;
    state.actionBridge = &bridge;
    MVXLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    // What the application has done before anyone opens the statistics: the
    // streaks card's fonts and look-and-feels loaded once (the start-up card).
    {
        const double started = nowMs();
        StreaksOnboardView warmUp ({});
        std::printf ("first streaks card built in %.1f ms (first use of its fonts)\n", nowMs() - started);
    }

    // The diagnostic line of each chosen range goes to standard error.
    int result = 0;
    for (auto [w, h] : { std::pair{ 400, 800 }, std::pair{ 1024, 768 } })
    {
        StepMeter meter;
        result |= runAtSize (w, h, meter);
        std::printf ("             longest message-thread step %.1f ms (%s); by kind:", meter.longest,
                     meter.longestWhat.toRawUTF8());
        for (const auto& [kind, ms] : meter.longestOfKind)
            std::printf (" %s %.1f,", kind.c_str(), ms);
        std::printf ("\n");
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    state.actionBridge = nullptr;
    state.statsManager = nullptr;
    return result;
}
} // namespace

int main()
{
    return runWithGui ([] { return run(); }, [] { AppState::deleteInstance(); });
}
