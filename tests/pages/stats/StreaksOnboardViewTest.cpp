// The streaks card: its texts, choosers, layout, start area and share picture.
#include "pages/stats/StreaksOnboardView.h"

#include "pages/stats/StatsViewTestSupport.h"
#include "support/LocalTime.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <clocale>

namespace
{
/** Central European time and the C locale; now is Wednesday 20 March 2024,
    15:00. The card's queries run at once (the controller has no pool) unless a
    test gives it one. */
class StreaksCardTest : public statsviewtest::StatsViewTest
{
protected:
    void SetUp() override
    {
        // The base fixture opens the store and installs clocks that read wall on every call, so
        // assigning wall below, or later in a test, moves them at once.
        StatsViewTest::SetUp();
        // A null locale only asks for the current one. The answer is copied into a string because
        // the next setlocale call may overwrite the buffer it points to.
        previousTimeLocale = std::setlocale (LC_TIME, nullptr);
        std::setlocale (LC_TIME, "C");
        wall = mvtest::localTime (2024, 3, 20, 15, 0, 0);
        // The base SetUp gives its clocks to the controller only; the store needs this one to
        // agree with the card about what today is.
        stats.setClock ([this] { return wall; });
        AppState::getInstance()->mainComponentServices = &services;
        config().currentLanguageCode = "en-us";
        // A static setting, so it outlives the card and has to be cleared in TearDown.
        StreaksOnboardView::shareFolder = folder.get();
    }

    void TearDown() override
    {
        // The card goes first, while the store, controller and services it uses are still there.
        // The message loop then delivers what was already posted before the rest is taken down.
        card = nullptr;
        kittest::runMessageLoop (10);
        StreaksOnboardView::shareFolder = juce::File();
        AppState::getInstance()->mainComponentServices = nullptr;
        std::setlocale (LC_TIME, previousTimeLocale.c_str());
        StatsViewTest::TearDown();
    }

    /** Practice on 15 to 17 March (three days' streak, 17 March the previous
        practice day with two sessions) and two sessions today. */
    void addStreak (bool today = true)
    {
        // 17 March adds up to 1500 + 600 = 2100 s and today to 900 + 700 = 1600 s. The 18th and
        // 19th stay empty, which breaks the streak.
        for (int d : { 15, 16, 17 })
            addPractice (mvtest::localTime (2024, 3, d, 18, 0, 0), 1500.0);
        addPractice (mvtest::localTime (2024, 3, 17, 20, 0, 0), 600.0);
        if (today)
        {
            addPractice (mvtest::localTime (2024, 3, 20, 8, 0, 0), 900.0);
            addPractice (mvtest::localTime (2024, 3, 20, 11, 0, 0), 700.0);
        }
        // Comes after the last insert, because the streaks are stored separately from the sessions
        // and would otherwise miss them.
        updateStreaks();
    }

    // Replaces the card of an earlier call, so references to that one are dead afterwards. The
    // size decides between the portrait and the landscape layout. The card is not made visible
    // here.
    StreaksOnboardView& makeCard (int w = 400, int h = 800)
    {
        card = std::make_unique<StreaksOnboardView> ([this] { ++closes; });
        card->setSize (w, h);
        finishBackgroundWork(); // the query and its posted update
        return *card;
    }

    juce::String text (const char* label) const { return card->getLabel (label).getText(); }

    std::string previousTimeLocale;
    std::unique_ptr<StreaksOnboardView> card;
    int closes = 0;
};
} // namespace

TEST_F (StreaksCardTest, GreetingsUnitsAndDateTexts)
{
    struct Case
    {
        int hour;
        const char* greeting;
    };
    // Both ends of each greeting's hours are tried: 2 to 11, 12 to 16 and 17 to 21. The night
    // owl's hours run across midnight, from 22 to 1.
    for (const auto& c : { Case{ 1, "Hello, Night Owl!" }, Case{ 2, "Good Morning!" }, Case{ 11, "Good Morning!" },
                           Case{ 12, "Good Afternoon!" }, Case{ 16, "Good Afternoon!" }, Case{ 17, "Good Evening!" },
                           Case{ 21, "Good Evening!" }, Case{ 22, "Hello, Night Owl!" } })
        EXPECT_EQ (StreaksOnboardView::greetingForHour (c.hour), c.greeting) << c.hour;
    EXPECT_EQ (StreaksOnboardView::dayCountText (0), "0 Days");
    EXPECT_EQ (StreaksOnboardView::dayCountText (1), "1 Day");
    EXPECT_EQ (StreaksOnboardView::dayCountText (2), "2 Days");

    // localTime gives seconds, while juce::Time counts milliseconds.
    const juce::Time morning ((juce::int64) (mvtest::localTime (2024, 3, 5, 9, 7, 0) * 1000.0));
    using Texts = std::pair<juce::String, juce::String>;
    // The English text puts the month first, pads the day and uses a 12-hour clock. The German one
    // puts an unpadded day first and pads the hour of a 24-hour clock.
    EXPECT_EQ (StreaksOnboardView::dateAndTimeTexts (morning, "en-gb"), Texts ("Mar 05, 2024", "9:07 AM"));
    EXPECT_EQ (StreaksOnboardView::dateAndTimeTexts (morning, "de"), Texts ("5 Mar 2024", "09:07"));

    // The card's own clock: 01:59 local is still the night owl's.
    wall = mvtest::localTime (2024, 3, 20, 1, 59, 0);
    makeCard();
    EXPECT_EQ (text ("greeting"), "Hello, Night Owl!");
    wall = mvtest::localTime (2024, 3, 20, 2, 0, 0);
    // The card reads the clock again here, so one minute more is enough to change the greeting
    // without building a new card.
    card->updateState();
    EXPECT_EQ (text ("greeting"), "Good Morning!");
}

TEST_F (StreaksCardTest, StreaksThePreviousDayAndTodayFromTheStore)
{
    addStreak();
    // 30 minutes are 1800 s, which lies between today's 1600 s and the previous day's 2100 s, so
    // one card shows both a missed and a met goal.
    config().daily_goal_minutes_new = 30;
    makeCard();
    // Today stands alone after two days without practice, so the current streak is 1 while the
    // best remains the three days from the 15th to the 17th.
    EXPECT_EQ (text ("currentValue"), "1 Day");
    EXPECT_EQ (text ("bestValue"), "3 Days");
    EXPECT_EQ (text ("previousTime"), ActionBridge::durationToString (2100.0, false, true));
    EXPECT_EQ (text ("previousDay"), "3 Days Ago"); // ended 17 March, three local days before today
    EXPECT_EQ (card->getLabel ("previousTime").findColour (juce::Label::textColourId), juce::Colour (0xff00ff33));
    EXPECT_TRUE (text ("praise").isNotEmpty()); // the previous day met 30 minutes
    EXPECT_EQ (card->getGoalButton().getButtonText(), "30 min");
    // Today's two sessions make 1600 s, short of the goal: plain.
    EXPECT_EQ (card->getLabel ("todayTime").findColour (juce::Label::textColourId), juce::Colour (0xffd1d1d1));
    EXPECT_EQ (text ("todayTime"), ActionBridge::durationToString (1600.0, false, true));

    // The running session counts once: stored until the last push, then the time since.
    bridge.sessionStartTime = mvtest::localTime (2024, 3, 20, 11, 0, 0);
    bridge.lastSessionPushTime = bridge.sessionStartTime + 700.0;
    wall = bridge.lastSessionPushTime + 100.0;
    card->updateTimeCounterLabel();
    EXPECT_EQ (text ("todayTime"), ActionBridge::durationToString (1700.0, false, true));

    // Yesterday, across the local midnight.
    wall = mvtest::localTime (2024, 3, 18, 0, 30, 0);
    card->updateModel (false);
    kittest::runMessageLoop (10);
    EXPECT_EQ (text ("previousDay"), "Yesterday");
}

TEST_F (StreaksCardTest, ChoosersStoreTheGoalAndTheShowMode)
{
    makeCard();
    // The card tells the two choosers apart by their id, so the callback can be called directly
    // without opening a list.
    GenericItemChooser goals (kittest::entries (31), StreaksOnboardView::goalChooserId, false);
    GenericItemChooser modes (kittest::entries (4), StreaksOnboardView::showModeChooserId, false);
    // Goals go in steps of five minutes: row 3 is 15, and row 30, the last of the 31, is 150. Row
    // 0 means no goal.
    for (auto [row, minutes] : { std::pair{ 0, 0 }, std::pair{ 3, 15 }, std::pair{ 30, 150 } })
    {
        card->genericItemChooserSelected (&goals, row);
        EXPECT_EQ (config().daily_goal_minutes_new, minutes);
    }
    EXPECT_EQ (card->getGoalButton().getButtonText(), "150 min");
    // The stored mode is one more than the row, except that the last row wraps round to 0.
    for (auto [row, mode] : { std::pair{ 0, 1 }, std::pair{ 1, 2 }, std::pair{ 2, 3 }, std::pair{ 3, 0 } })
    {
        card->genericItemChooserSelected (&modes, row);
        EXPECT_EQ (config().show_streaks_mode, mode);
        EXPECT_EQ (card->getShowModeButton().getButtonText(), ActionBridge::getOnboardModeToString (mode));
    }

    // No goal: a previous day and two sessions today count as met.
    addStreak();
    card->genericItemChooserSelected (&goals, 0);
    // The sessions were added after the card was made, so it has to query again. The result
    // arrives through the message loop.
    card->updateModel (false);
    kittest::runMessageLoop (10);
    EXPECT_EQ (card->getGoalButton().getButtonText(), "None");
    EXPECT_EQ (card->getLabel ("todayTime").findColour (juce::Label::textColourId), juce::Colour (0xff00ff33));
    EXPECT_EQ (card->getLabel ("previousTime").findColour (juce::Label::textColourId), juce::Colour (0xff00ff33));
    EXPECT_TRUE (text ("praise").isNotEmpty());
}

TEST_F (StreaksCardTest, TheFaceShowsTodaysSessionsWithThePreviousDaysFeatures)
{
    // Leaves today empty, so that the single session added next is the only one the face can count
    // for today.
    addStreak (false);
    addPractice (mvtest::localTime (2024, 3, 20, 9, 0, 0), 300.0);
    makeCard();
    const auto& face = card->getFaceCircle().getData();
    EXPECT_EQ (face.sessionStats.count, 1);
    EXPECT_DOUBLE_EQ (face.sessionStats.duration, 300.0);
    EXPECT_DOUBLE_EQ (face.startTime, mvtest::localTime (2024, 3, 17, 18, 0, 0));
    // The run is half of the 1500 s session. Including the 300 s run of the 20:00 session would
    // give 1050.
    EXPECT_DOUBLE_EQ (face.metStats.duration, 750.0); // 17 March's first run only starts in the range
}

TEST_F (StreaksCardTest, PortraitStacksLandscapeSidesAndTheStartAreaClosesOnAReleaseInside)
{
    auto& portrait = makeCard (400, 800);
    EXPECT_TRUE (portrait.isPortraitLayout());
    EXPECT_GT (portrait.getFaceCircle().getY(), portrait.getShareButton().getBottom());
    // The portrait card is destroyed here, and its reference must not be used below.
    card = nullptr;
    auto& landscape = makeCard (800, 400);
    EXPECT_FALSE (landscape.isPortraitLayout());
    EXPECT_GT (landscape.getFaceCircle().getX(), landscape.getShareButton().getRight());
    // The face begins above the bottom of the share button, so the two stand side by side and not
    // one below the other.
    EXPECT_LT (landscape.getFaceCircle().getY(), landscape.getShareButton().getBottom());

    const auto area = landscape.getStartArea().getBounds().toFloat();
    ASSERT_FALSE (area.isEmpty());
    kittest::DesktopMouse mouse (landscape);
    mouse.press (area.getCentre());
    EXPECT_EQ (landscape.getStartFill(), juce::Colour (0xff262626));
    // Dragging out before the release cancels the press: the fill returns to its resting colour
    // and the close callback is not called.
    mouse.moveTo ({ area.getRight() + 40.0f, area.getCentreY() });
    mouse.release ({ area.getRight() + 40.0f, area.getCentreY() });
    EXPECT_EQ (landscape.getStartFill(), juce::Colour (0xff141414));
    EXPECT_EQ (closes, 0);
    mouse.pause (1000);
    mouse.click ({ area.getCentreX(), area.getBottom() - 4.0f }); // over the start label
    // Exactly one call: the label on top must neither swallow the click nor make it count twice.
    EXPECT_EQ (closes, 1);
}

TEST_F (StreaksCardTest, AClosedStoreLeavesEveryFigureAtItsDefault)
{
    // Closed before the card is made, so even its first query finds no open store. The greeting
    // below still appears because it needs only the clock.
    stats.closeDatabase();
    makeCard();
    EXPECT_EQ (text ("currentValue"), "0 Days");
    EXPECT_EQ (text ("bestValue"), "0 Days");
    EXPECT_EQ (text ("previousDay"), "");
    EXPECT_EQ (card->getLabel ("previousTime").getAlpha(), 1.0f); // keeps its state
    EXPECT_EQ (text ("praise"), "");
    EXPECT_EQ (text ("greeting"), "Good Afternoon!");
}

TEST_F (StreaksCardTest, ACardDestroyedWhileItsQueryWaitsIsNeverTouched)
{
    addStreak();
    // With a pool the query runs on another thread instead of inside the constructor, so the card
    // can go while it is pending.
    bridge.threadPool = std::make_unique<juce::ThreadPool> (1);
    {
        // Holding the store's lock keeps the job from finishing, so makeCard returns with the
        // query still open and the card is then destroyed under it. Leaving the scope lets the job
        // go on without a card.
        const juce::ScopedLock latch (stats.getLock()); // the job waits in its first statement
        makeCard();
        card = nullptr;
    }
    // false lets a running job finish instead of asking it to stop, and true comes back only if
    // the pool emptied within the 5 seconds. The message loop then delivers any update the job
    // posted for the destroyed card.
    EXPECT_TRUE (bridge.threadPool->removeAllJobs (false, 5000));
    kittest::runMessageLoop (20);
    bridge.threadPool = nullptr;
}

TEST_F (StreaksCardTest, TheSharePictureIsASquareJpegOfferedForSavingAndNeverLeftBehind)
{
    addStreak();
    auto& shown = makeCard (400, 800);
    EXPECT_EQ (StreaksOnboardView ({}, true).getLabel ("platforms").getText(), "Linux");
    shown.getShareButton().triggerClick();
    // triggerClick only posts the click, so neither the picture nor the dialog exists until the
    // message loop has run.
    kittest::runMessageLoop (20);
    ASSERT_EQ (services.fileDialogs.size(), 1u);
    const auto& dialog = services.fileDialogs[0].dialog;
    EXPECT_EQ (dialog.title, "Please location to save export");
    EXPECT_TRUE (dialog.saving);
    const auto written = folder.get().findChildFiles (juce::File::findFiles, false, "*.jpg");
    ASSERT_EQ (written.size(), 1);
    EXPECT_EQ (dialog.initialFile.getFileName(), written[0].getFileName());
    const auto picture = juce::ImageFileFormat::loadFrom (written[0]);
    // The size does not follow the card on screen, which is 400 by 800 here.
    EXPECT_EQ (picture.getWidth(), 1200);
    EXPECT_EQ (picture.getHeight(), 1200);
    // Cancelled: the picture goes.
    services.fileDialogs[0].chosen (juce::URL());
    EXPECT_FALSE (written[0].exists());

    // Saved: it is moved where the user chose.
    const auto saved = folder.get().getChildFile ("saved").getChildFile ("streak.jpg");
    ASSERT_TRUE (saved.getParentDirectory().createDirectory());
    shown.getShareButton().triggerClick();
    kittest::runMessageLoop (20);
    ASSERT_EQ (services.fileDialogs.size(), 2u);
    services.fileDialogs[1].chosen (juce::URL (saved));
    // This search includes subfolders, so finding only the saved file proves that the picture was
    // moved and not copied.
    EXPECT_EQ (folder.get().findChildFiles (juce::File::findFiles, true, "*.jpg"), juce::Array<juce::File> ({ saved }));
    // Removed, and the recorded dialogs cleared, so that the checks for nothing offered and
    // nothing left below see only the third click.
    ASSERT_TRUE (saved.deleteFile());
    services.fileDialogs.clear();

    // A folder that cannot take the file: nothing offered, nothing left.
    const auto blocker = folder.get().getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    StreaksOnboardView::shareFolder = blocker;
    shown.getShareButton().triggerClick();
    kittest::runMessageLoop (20);
    EXPECT_TRUE (services.fileDialogs.empty());
    EXPECT_TRUE (folder.get().findChildFiles (juce::File::findFiles, true, "*.jpg").isEmpty());
}

TEST_F (StreaksCardTest, RendersThePortraitAndLandscapeScreensAndTheSharePicture)
{
    addStreak();
    sessionRunsFor (600.0);
    auto& shown = makeCard (400, 800);
    widgettest::writeScreen (shown, 400, 800, "streaks-card-portrait");
    shown.getShareButton().triggerClick();
    kittest::runMessageLoop (20);
    ASSERT_EQ (services.fileDialogs.size(), 1u);
    const auto written = folder.get().findChildFiles (juce::File::findFiles, false, "*.jpg");
    ASSERT_EQ (written.size(), 1);
    const auto picture = juce::ImageFileFormat::loadFrom (written[0]);
    ASSERT_TRUE (picture.isValid());
    {
        juce::PNGImageFormat png;
        const auto out = widgettest::screensFolder().getChildFile ("streaks-share.png");
        // JUCE's file stream writes on at the end of an existing file, so an earlier render has to
        // go first. The scope closes the stream when the picture is written.
        out.deleteFile();
        juce::FileOutputStream stream (out);
        ASSERT_TRUE (png.writeImageToStream (picture, stream));
    }
    // Answered while the card that asked is still alive; the next makeCard replaces it.
    services.fileDialogs[0].chosen (juce::URL());

    makeCard (800, 400);
    widgettest::writeScreen (*card, 800, 400, "streaks-card-landscape");
}

TEST_F (StreaksCardTest, TheCounterRunsOnlyWhileTheCardShows)
{
    auto& hidden = makeCard();
    // A new component starts invisible, so the counter waits for setVisible, while the pulse timer
    // already runs.
    EXPECT_FALSE (hidden.isTimerRunning (StreaksOnboardView::counterTimer));
    EXPECT_TRUE (hidden.isTimerRunning (StreaksOnboardView::pulseTimer));
    hidden.setVisible (true);
    EXPECT_TRUE (hidden.isTimerRunning (StreaksOnboardView::counterTimer));
    hidden.setVisible (false);
    EXPECT_FALSE (hidden.isTimerRunning (StreaksOnboardView::counterTimer));
}
