// The preferences' sub-pages: notation, audio options, analysis options with the
// statistics tools, language and credits, pushed from the Prefs page as the user
// reaches them, and their renders.
#include "app/PreferencesAnalysisOptionsView.h"
#include "app/PreferencesAudioOptionsView.h"
#include "app/PreferencesCreditsView.h"
#include "app/PreferencesLanguageView.h"
#include "app/PreferencesMainView.h"
#include "app/PreferencesNotationView.h"
#include "app/PreferencesView.h"
#include "app/RecordingPreferencesActions.h"
#include "app/ShellTestSupport.h"
#include "controller/ActionBridgeUtilityCallback.h"
#include "controller/ConfigFileStore.h"
#include "engine/AudioTuner.h"
#include "engine/SynthEngine.h"
#include "model/NotationType.h"
#include "state/DataFolders.h"
#include "state/StatsManager.h"
#include "support/FakeMainComponentServices.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{
using Main = PreferencesMainView;
using Audio = PreferencesAudioOptionsView;
using Analysis = PreferencesAnalysisOptionsView;

// Fixture that reaches each sub-page the way a user does, by tapping its row on the Prefs page.
// open() builds the view on first use, taps the row and returns the page that came to the top;
// slider() and tap() then work on that page's rows by id, and the tests read the outcome back
// through config(). It makes no controller, so a test that needs one must call makeController() or
// startController() before open().
class SubPagesTest : public shelltest::ShellTest
{
protected:
    // Runs once the members exist, so the default points at a finished object before open() builds
    // a component.
    SubPagesTest() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~SubPagesTest() override
    {
        // The view goes first, while its look and feel is still the default; the default is then
        // cleared because JUCE would otherwise keep pointing at a member about to be destroyed.
        view = nullptr;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** Taps the Prefs page's row and returns the page it pushed. */
    template <typename PageType>
    PageType& open (int mainRow)
    {
        // Built once per test and then reused, so a test can pop a page and open the next one on
        // the same stack.
        if (view == nullptr)
        {
            view = std::make_unique<PreferencesView>();
            window.setBounds (0, 0, 400, 600);
            window.addAndMakeVisible (*view);
            view->setBounds (window.getLocalBounds());
            view->updateState();
        }
        auto& main = view->getMainView();
        main.configurationRowViewSelected (main.getRowById (mainRow));
        // The cast checks that the tap led to the expected type of page. Asked for ConfigBaseView,
        // as in Renders, it accepts whichever sub-page is on top.
        auto* page = dynamic_cast<PageType*> (view->getTopPage());
        // ASSERT macros need a void function, and a reference cannot be null, so a missing or
        // wrong page is thrown; GoogleTest reports the exception as a failure of the test.
        if (page == nullptr)
            throw std::logic_error ("no page pushed");
        return *page;
    }

    // Both the row and the cast are dereferenced unchecked: the id must be on the page and its
    // control must be a slider.
    static juce::Slider& slider (ConfigBaseView& page, int id)
    {
        return *dynamic_cast<juce::Slider*> (page.getRowById (id)->control.get());
    }
    // Calls the selection handler directly, so no mouse event, layout or hit test is involved.
    static void tap (ConfigBaseView& page, int id) { page.configurationRowViewSelected (page.getRowById (id)); }

    // Members are destroyed in reverse order, so the look and feel outlives the window and the
    // view declared after it.
    MVXLookAndFeel lookAndFeel;
    mvtest::FakeMainComponentServices services;
    juce::Component window;
    std::unique_ptr<PreferencesView> view;
};

//==============================================================================
TEST_F (SubPagesTest, AudioPageShowsTheFactoryValuesAndStoresWithoutAnEngine)
{
    makeController();
    auto& page = open<Audio> (Main::audioOptionsRow);
    EXPECT_EQ (page.getTitle(), "Audio Options");
    EXPECT_EQ (page.getShortTitle(), "Audio");

    // Values in the units the rows show: channels counted from 1, levels in dB, and percentages
    // where the settings hold fractions, such as 27 for a stored depth of 0.27.
    const std::pair<int, double> shown[] = {
        { Audio::inputChannelRow, 1.0 }, { Audio::instrumentLevelRow, 0.0 }, { Audio::roomSizeRow, 40.0 },
        { Audio::reverbLevelRow, 15.0 }, { Audio::vibratoDelayRow, 0.0 },    { Audio::vibratoDepthRow, 27.0 },
        { Audio::vibratoRateRow, 30.0 }, { Audio::silenceLevelRow, -70.0 },
    };
    for (const auto& [id, value] : shown)
        EXPECT_EQ (slider (page, id).getValue(), value) << id;
    EXPECT_EQ (slider (page, Audio::silenceLevelRow).getTextFromValue (-70.0), "-70 dB");
    EXPECT_EQ (slider (page, Audio::roomSizeRow).getTextFromValue (40.0), "40%");

    // No synthesiser, detector or keep-awake source yet: only the settings change.
    slider (page, Audio::inputChannelRow).setValue (2.0, juce::sendNotificationSync);
    // The row counts channels from 1 and the setting from 0, so 2 on the slider is stored as 1.
    EXPECT_EQ (config().input_channel, 1);
    slider (page, Audio::instrumentLevelRow).setValue (-12.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (config().instrument_level, -12.0f);
    slider (page, Audio::roomSizeRow).setValue (70.0, juce::sendNotificationSync);
    slider (page, Audio::reverbLevelRow).setValue (30.0, juce::sendNotificationSync);
    // Percentages are stored as fractions: 70 becomes 0.7 and 30 becomes 0.3.
    EXPECT_FLOAT_EQ (config().reverbParams.room_size, 0.7f);
    EXPECT_FLOAT_EQ (config().reverb_send, 0.3f);
    // Reverb is on at first, so a single click turns it off.
    kittest::clickToggle (*page.getToggleButtonById (Audio::reverbEnabledRow));
    EXPECT_FALSE (config().reverbParams.active);
    slider (page, Audio::vibratoDepthRow).setValue (40.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (config().autovib_depth, 0.4f);
    // The depth was just moved to 0.4, so 0.27 can only come from the reset; it is the 27 that the
    // fresh page showed.
    tap (page, Audio::vibratoResetRow);
    EXPECT_FLOAT_EQ (config().autovib_depth, 0.27f);
    // The bottom of the range means silence: -90 dB would be a gain of about 0.00003, yet exactly
    // 0 is stored, hence the exact comparison.
    slider (page, Audio::silenceLevelRow).setValue (-90.0, juce::sendNotificationSync);
    EXPECT_EQ (config().bt_silence_mitigation, 0.0f);
}

TEST_F (SubPagesTest, AudioPageReachesTheDetectorSynthesiserAndKeepAwakeNoise)
{
    auto& bridge = makeController();
    // The tuner and the synthesiser are locals that AppState only points at, so the end of the
    // test has to take them out again.
    KavoAudio::AudioTuner tuner (KavoAudio::AudioTuner::AnalysisThread::caller);
    KavoAudio::SynthEngine synth;
    AppState::getInstance()->audioTuner = &tuner;
    AppState::getInstance()->synthEngine = &synth;
    bridge.utilityCallback = std::make_unique<ActionBridgeUtilityCallback> (bridge, nullptr, nullptr);
    auto& page = open<Audio> (Main::audioOptionsRow);

    auto& channel = slider (page, Audio::inputChannelRow);
    // The move to 2 comes first because the slider already stands at 1, and a JUCE slider sends no
    // notification for an unchanged value.
    channel.setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (config().input_channel, 1);
    EXPECT_EQ (tuner.inputChannel.get(), 1);
    channel.setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (config().input_channel, 0);
    EXPECT_EQ (tuner.inputChannel.get(), 0);

    // Keep-awake switch and level.
    kittest::clickToggle (*page.getToggleButtonById (Audio::silenceMitigationRow));
    // One click must reach both sides: the stored setting and the flag that the running callback
    // reads.
    EXPECT_TRUE (config().allow_bt_silence_mitigation);
    EXPECT_TRUE (bridge.utilityCallback->keepAlive.load());
    auto& silence = slider (page, Audio::silenceLevelRow);
    silence.setValue (-60.0, juce::sendNotificationSync);
    // Decibels are stored as linear gain: 10^(-60/20) is 0.001, and the callback gets the same
    // number.
    EXPECT_FLOAT_EQ (config().bt_silence_mitigation, 0.001f);
    EXPECT_FLOAT_EQ (bridge.utilityCallback->noiseGain.load(), 0.001f);
    silence.setValue (-90.0, juce::sendNotificationSync);
    EXPECT_EQ (config().bt_silence_mitigation, 0.0f);
    EXPECT_EQ (bridge.utilityCallback->noiseGain.load(), 0.0f);
    page.updateState(); // a level of 0 shows at the bottom of the range
    EXPECT_EQ (silence.getValue(), -90.0);

    // The vibrato rows and their reset, which leaves the automatic rate alone.
    slider (page, Audio::vibratoDelayRow).setValue (1.5, juce::sendNotificationSync);
    // Only the depth is scaled on its way to the voices, 45 becoming 0.45; the delay of 1.5 and
    // the rate of 12 pass through unchanged.
    slider (page, Audio::vibratoDepthRow).setValue (45.0, juce::sendNotificationSync);
    slider (page, Audio::vibratoRateRow).setValue (12.0, juce::sendNotificationSync);
    kittest::clickToggle (*page.getToggleButtonById (Audio::vibratoRateAutoRow));
    const auto& voices = synth.getVoiceEngine();
    EXPECT_FLOAT_EQ (voices.getAutoVibratoOnsetDelay(), 1.5f);
    EXPECT_FLOAT_EQ (voices.getAutoVibratoDepth(), 0.45f);
    EXPECT_FLOAT_EQ (voices.getAutoVibratoRate(), 12.0f);
    // The automatic rate starts switched on, so the one click above turned it off.
    EXPECT_FALSE (config().autovib_rate_auto);

    // The delay, depth and rate were all moved off their defaults above, so each value checked
    // below shows the reset reaching the settings and the voices alike.
    tap (page, Audio::vibratoResetRow);
    EXPECT_FLOAT_EQ (config().autovib_onset_delay, 0.0f);
    EXPECT_FLOAT_EQ (config().autovib_depth, 0.27f);
    EXPECT_FLOAT_EQ (config().autovib_rate, 30.0f);
    EXPECT_FLOAT_EQ (voices.getAutoVibratoOnsetDelay(), 0.0f);
    EXPECT_FLOAT_EQ (voices.getAutoVibratoDepth(), 0.27f);
    EXPECT_FLOAT_EQ (voices.getAutoVibratoRate(), 30.0f);
    EXPECT_FALSE (config().autovib_rate_auto);
    EXPECT_FALSE (page.getToggleButtonById (Audio::vibratoRateAutoRow)->getToggleState());
    // The test does not call updateState() here, so the reset itself has to bring the slider back
    // from 45 to 27.
    EXPECT_EQ (slider (page, Audio::vibratoDepthRow).getValue(), 27.0);

    // The device row opens the audio device window.
    auto recording = std::make_unique<shelltest::RecordingActions>();
    // The raw pointer is taken before the move hands ownership to the page; it is good only as
    // long as the page keeps these actions.
    auto* actions = recording.get();
    page.actions = std::move (recording);
    tap (page, Audio::audioDeviceRow);
    EXPECT_EQ (actions->audioSettingsDialogs, 1);

    // The view must go before the tuner and synthesiser leave scope. Left to the fixture's
    // destructor, it would outlive them, and AppState would still hold their addresses.
    view = nullptr;
    AppState::getInstance()->audioTuner = nullptr;
    AppState::getInstance()->synthEngine = nullptr;
}

//==============================================================================
TEST_F (SubPagesTest, NotationRowsStoreTheirNotationAndOnlyTheChosenOneIsMarked)
{
    // With the seven ids checked for absence below, these seventeen cover 0 to 23 once each, so
    // every id in that range is either offered or known to be missing.
    const int offered[] = { 0, 2, 1, 5, 4, 11, 10, 6, 7, 8, 14, 13, 15, 16, 20, 22, 21 };
    // A pointer and not a reference, because each round of the loop ends with a newly opened page.
    auto* page = &open<PreferencesNotationView> (Main::notationRow);
    EXPECT_TRUE (page->getRowById (0)->selected);
    for (int id : { 3, 9, 12, 17, 18, 19, 23 })
        EXPECT_EQ (page->getRowById (id), nullptr) << id;

    for (int id : offered)
    {
        tap (*page, id);
        EXPECT_EQ (config().notation_type, id);
        EXPECT_EQ (config().notation_type_name, page->getRowById (id)->titleLabel.getText());
        // Row ids double as notation type values, so the id tapped is compared directly with the
        // setting and with the global.
        EXPECT_EQ ((int)gNotationType, id);
        if (id == kNotationJapanese2Flat)
        {
            // The sign lies outside ASCII, so its bytes have to go through fromUTF8; the plain
            // char constructor of juce::String expects ASCII.
            EXPECT_EQ (config().notation_type_name, juce::String::fromUTF8 ("Japanese (\xe2\x99\xad)"));
        }
        // The page is popped and opened again so that the marks are read from a page pushed after
        // the choice was stored.
        view->popBaseView();
        auto& reopened = open<PreferencesNotationView> (Main::notationRow);
        // Every offered row is checked, not just the tapped one, so an old mark left beside the
        // new one fails too.
        for (int other : offered)
            EXPECT_EQ (reopened.getRowById (other)->selected, other == id) << id << " " << other;
        view->popBaseView();
        page = &open<PreferencesNotationView> (Main::notationRow);
    }
    // The global outlives the fixture, and the loop leaves it at 21, so it is put back for the
    // tests that follow.
    gNotationType = kNotationEnglish;
}

//==============================================================================
TEST_F (SubPagesTest, LanguageChoiceAsksThenStoresInstallsAndQuits)
{
    std::vector<AlertBoxes::Request> boxes;
    std::function<void (int)> pendingAnswer;
    // The stub keeps the answer instead of calling it, so the test decides when the user replies,
    // even after the page has gone.
    AlertBoxes::answerer = [&] (const AlertBoxes::Request& box, std::function<void (int)> answer)
    {
        boxes.push_back (box);
        pendingAnswer = std::move (answer);
    };
    auto& page = open<PreferencesLanguageView> (Main::languageRow);
    juce::StringArray installed;
    int quits = 0;
    bool translationExists = true;
    // Both hooks are replaced before any row is tapped, so a confirmed choice is only recorded and
    // the test process keeps running. They capture by reference, so changing translationExists
    // later alters what the same stub returns.
    page.setupLocalisation = [&] (const juce::String& code)
    {
        installed.add (code);
        return translationExists;
    };
    page.quitApplication = [&] { ++quits; };

    EXPECT_EQ (page.getRowById (4)->titleLabel.getText(), "Deutsch - German");
    EXPECT_EQ (page.getRowById (0)->titleLabel.getText(), "English");
    EXPECT_EQ (page.getRowById (9)->titleLabel.getText(), "System Default Language");
    // With no override stored, the system default row, 9, is the only one marked.
    for (int id = 0; id <= 9; ++id)
        EXPECT_EQ (page.getRowById (id)->selected, id == 9) << id;

    // The marked row still asks; Cancel changes nothing.
    tap (page, 9);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].title, "App restart required");
    EXPECT_EQ (boxes[0].message, "In order to change the language, the App must be closed and reopened by you.");
    EXPECT_EQ (boxes[0].buttons, juce::StringArray ({ "Change and Close", "Cancel" }));
    // Answer 0 stands for Cancel and 1 for the first button, "Change and Close".
    pendingAnswer (0);
    EXPECT_TRUE (installed.isEmpty());
    EXPECT_EQ (quits, 0);

    tap (page, 4);
    pendingAnswer (1);
    EXPECT_EQ (config().language_override, "de");
    EXPECT_EQ (installed, juce::StringArray ({ "de" }));
    EXPECT_EQ (quits, 1);

    // A code without a translation leaves no choice stored.
    translationExists = false;
    tap (page, 6);
    pendingAnswer (1);
    // "de" was stored by the step before, so the empty override shows that the failed choice
    // cleared it. The application still quits, which takes the count to 2.
    EXPECT_EQ (config().language_override, "");
    EXPECT_EQ (quits, 2);

    // An answer that comes after the page went does nothing.
    tap (page, 2);
    view->popBaseView();
    // Since translationExists is still false, a completed change would leave the override empty
    // again; the quit count staying at 2 is what shows that nothing ran.
    pendingAnswer (1);
    EXPECT_EQ (config().language_override, "");
    EXPECT_EQ (quits, 2);
}

// Runs the page inside the started application, with its real hooks in place of the stubs used
// above.
class LanguageQuitTest : public shelltest::ApplicationTest
{
};

TEST_F (LanguageQuitTest, ChangeAndCloseSavesOnceAndQuitsThroughTheApplication)
{
    start();
    // Set before the tap, so the restart question is answered at once with "Change and Close".
    answerAlerts (1);
    auto& prefs = *mainComponent().preferencesView;
    auto& main = prefs.getMainView();
    main.configurationRowViewSelected (main.getRowById (Main::languageRow));
    auto* page = dynamic_cast<PreferencesLanguageView*> (prefs.getTopPage());
    ASSERT_NE (page, nullptr);
    page->configurationRowViewSelected (page->getRowById (4));
    EXPECT_EQ (config().language_override, "de");
    // The whole list is compared, which fixes the order as well as the number: the settings are
    // saved before the stop, and a second save would add an entry.
    EXPECT_EQ (steps, juce::StringArray ({ "save", "stop" }));
    EXPECT_EQ (config().currentLanguageCode, "de");
}

//==============================================================================
/** Runs SQL on a database file of its own connection; false on any error. */
bool runSql (const juce::File& file, const char* sql)
{
    sqlite3* db = nullptr;
    // SQLite creates the file if it does not exist, which is how a test gets a new database.
    const bool opened = sqlite3_open (file.getFullPathName().toRawUTF8(), &db) == SQLITE_OK;
    const bool ran = opened && sqlite3_exec (db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed even when opening failed, because SQLite usually hands out a handle then too; closing
    // a null one does nothing.
    sqlite3_close (db);
    return ran;
}

// Counts through a connection of its own and returns -1 if the file cannot be opened or the query
// fails. A missing table therefore never passes for an empty one, which gives 0. The table name is
// pasted into the SQL, since names cannot be bound as parameters, so pass literals only.
int countRows (const juce::File& file, const char* table)
{
    sqlite3* db = nullptr;
    int count = -1;
    // Read-only and without the create flag, so a missing file is an error and is not brought into
    // being by the check.
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_exec (
            db, (juce::String ("SELECT count(*) FROM ") + table).toRawUTF8(),
            [] (void* out, int, char** values, char**)
            {
                *static_cast<int*> (out) = juce::String (values[0]).getIntValue();
                // Any other value would make sqlite3_exec stop and report an abort.
                return 0;
            },
            &count, nullptr);
    }
    sqlite3_close (db);
    return count;
}

/** A controller with its settings files and an open statistics store on the data
    folder, without a worker (so every write is done when its call returns). */
class StatisticsToolsTest : public SubPagesTest
{
protected:
    StatisticsToolsTest()
    {
        auto& controller = makeController();
        // SQLite creates files but not folders, so the data folder has to exist before
        // initDatabase() runs.
        EXPECT_TRUE (DataFolders::getDataFolder().createDirectory());
        controller.configFiles = std::make_unique<ConfigFileStore> (DataFolders::getDataFolder());
        // The store reads the time from the member, so "today" stays fixed and sessions can be
        // dated relative to it.
        stats.setClock ([this] { return now; });
        stats.initDatabase (database().getFullPathName());
        AppState::getInstance()->statsManager = &stats;
    }
    ~StatisticsToolsTest() override
    {
        // The store is a member of this class and the view belongs to the base, so without this
        // line the view would be destroyed after the store that its page works on.
        view = nullptr;
        AppState::getInstance()->statsManager = nullptr;
    }

    static juce::File dataFile (ConfigFileStore::FileId id)
    {
        return DataFolders::getDataFolder().getChildFile (ConfigFileStore::getFileName (id));
    }
    static juce::File database() { return dataFile (ConfigFileStore::FileId::statsDatabase); }
    static juce::File exportCopy() { return database().getSiblingFile ("stats.db"); }

    // The start is in seconds, on the same scale as now and day. A failed ASSERT leaves only this
    // helper; the test is marked as failed but carries on.
    void pushSession (double start)
    {
        SessionStatsInfo session;
        session.start = start;
        session.duration = 600.0;
        ASSERT_TRUE (stats.pushSessionStats (session));
    }

    /** The bookkeeping as ".stats_prefs.xml" now holds it. */
    static StatsStreakBookkeeping savedBookkeeping()
    {
        // A fresh manager sees only what is in the file, so a value found here was really saved.
        // If the file is missing or cannot be parsed, the default bookkeeping comes back.
        StatsManager reader;
        if (auto xml = juce::parseXML (dataFile (ConfigFileStore::FileId::statsPrefs)))
            reader.setState (*xml);
        return reader.getStreakBookkeeping();
    }

    static constexpr double day = 86400.0;
    double now = 1.7e9;
    StatsManager stats;
};

TEST_F (StatisticsToolsTest, RecalculationRebuildsTheStreaksAndSavesTheBookkeeping)
{
    // Sessions two days ago, yesterday and now: three days in a row, which is the streak of 3
    // expected below.
    for (int d = 2; d >= 0; --d)
        pushSession (now - d * day);
    // Bookkeeping that claims the streaks were checked far into the future would
    // stop an update from looking at the sessions: only a rebuild finds them.
    StatsStreakBookkeeping stale;
    stale.last_checked_streakstart = now + 100 * day;
    stale.longest_streak_days = 99;
    stats.setStreakBookkeeping (stale);

    auto& page = open<Analysis> (Main::analysisOptionsRow);
    tap (page, Analysis::recalculateStreaksRow);
    StreakStatsResults longest;
    ASSERT_TRUE (stats.getLongestStreak (StatsManager::dailyStreakType, longest));
    EXPECT_EQ (longest.dayCount, 3);
    EXPECT_EQ (savedBookkeeping().longest_streak_days, stats.getStreakBookkeeping().longest_streak_days);
    // The line above would also hold if the file and the memory both still said 99; this one rules
    // that out.
    EXPECT_NE (savedBookkeeping().longest_streak_days, 99);

    // Closed: only the bookkeeping is saved.
    stats.closeDatabase();
    // There are no sessions to rebuild from now, so the 7 must reach the file unchanged.
    stale.longest_streak_days = 7;
    stats.setStreakBookkeeping (stale);
    tap (page, Analysis::recalculateStreaksRow);
    EXPECT_EQ (savedBookkeeping().longest_streak_days, 7);
}

TEST_F (StatisticsToolsTest, ResetAsksInACallOutAndDropsEverythingOnlyWhenConfirmed)
{
    pushSession (now - day);
    StatsStreakBookkeeping values;
    values.longest_streak_days = 4;
    values.bestweek_duration = 1200.0;
    stats.setStreakBookkeeping (values);
    auto& page = open<Analysis> (Main::analysisOptionsRow);

    tap (page, Analysis::resetStatisticsRow);
    auto* chooser = kittest::findCallOutContent<GenericItemChooser> (page);
    ASSERT_NE (chooser, nullptr);
    ASSERT_EQ (chooser->getItems().size(), 1);
    EXPECT_EQ (chooser->getItems()[0].name, "Confirm Statistics Reset");
    kittest::findCallOut (page)->dismiss();
    // The dismissal is finished by the message loop, so the call-out is looked for only after it
    // has run.
    kittest::runMessageLoop (50);
    EXPECT_EQ (kittest::findCallOut (page), nullptr);
    stats.checkpointDatabase();
    EXPECT_EQ (countRows (database(), "sessions"), 1);
    EXPECT_EQ (stats.getStreakBookkeeping().longest_streak_days, 4);

    tap (page, Analysis::resetStatisticsRow);
    // Looked up again, because the earlier pointer belonged to the call-out that was dismissed.
    chooser = kittest::findCallOutContent<GenericItemChooser> (page);
    ASSERT_NE (chooser, nullptr);
    kittest::clickRow (*chooser, 0);
    kittest::runMessageLoop (50);
    EXPECT_TRUE (stats.isDatabaseOpen());
    stats.checkpointDatabase();
    // Zero and not -1: the reset empties the tables but leaves them in place, in a database that
    // is still open.
    for (const char* table : { "sessions", "met_history", "streaks", "timed_events", "note_history" })
        EXPECT_EQ (countRows (database(), table), 0) << table;
    EXPECT_EQ (savedBookkeeping().longest_streak_days, 0);
    EXPECT_EQ (savedBookkeeping().bestweek_duration, 0.0);

    // With the database closed the bookkeeping is still zeroed and saved.
    stats.closeDatabase();
    // The values are put back first, so the zero read from the file can only come from the call
    // that follows.
    stats.setStreakBookkeeping (values);
    Analysis::resetStatistics();
    EXPECT_EQ (savedBookkeeping().longest_streak_days, 0);
}

TEST_F (StatisticsToolsTest, ExportCopiesWhatTheLogHoldsAndACancelledSaveKeepsTheCopy)
{
    auto& page = open<Analysis> (Main::analysisOptionsRow);
    pushSession (now - day); // still in the write-ahead log
    tap (page, Analysis::exportDatabaseRow);
    ASSERT_EQ (services.fileDialogs.size(), 1u);
    EXPECT_TRUE (services.fileDialogs[0].dialog.saving);
    // Counted before the dialog is answered: the copy is made first and already holds the session
    // from the log.
    EXPECT_EQ (countRows (exportCopy(), "sessions"), 1);

    // Cancelled: the copy stays where it was made, and the next export replaces it.
    services.fileDialogs[0].chosen (juce::URL());
    EXPECT_TRUE (exportCopy().existsAsFile());
    pushSession (now);
    tap (page, Analysis::exportDatabaseRow);
    // Two rows show a new copy; the one left by the cancelled export held a single session.
    EXPECT_EQ (countRows (exportCopy(), "sessions"), 2);

    // Saved elsewhere: the copy moves there.
    mvtest::TempFolder target;
    ASSERT_EQ (services.fileDialogs.size(), 2u);
    services.fileDialogs[1].chosen (juce::URL (target / "mine.db"));
    // The copy is moved and not duplicated, so nothing stays beside the database.
    EXPECT_FALSE (exportCopy().existsAsFile());
    EXPECT_EQ (countRows (target / "mine.db", "sessions"), 2);
}

TEST_F (StatisticsToolsTest, ImportArmsOnlyForTheChosenFile)
{
    pushSession (now - day);
    mvtest::TempFolder source;
    const auto replacement = source / "restore.db";
    // A database with one empty table of its own and no sessions table, so that it can be told
    // apart from the statistics by which tables exist.
    ASSERT_TRUE (runSql (replacement, "CREATE TABLE marker (x);"));
    auto& page = open<Analysis> (Main::analysisOptionsRow);

    // Chosen, then cancelled: a ".db" dropped later leaves the statistics alone.
    tap (page, Analysis::importDatabaseRow);
    ASSERT_EQ (services.fileDialogs.size(), 1u);
    EXPECT_EQ (services.fileDialogs[0].dialog.wildcard, "*.db");
    services.fileDialogs[0].chosen (juce::URL());
    // The same file arrives without a pending choice: no pop-up tip appears and the one session is
    // still there.
    bridge->handleImportedURL (juce::URL (replacement));
    kittest::runMessageLoop (50);
    EXPECT_TRUE (services.popTips.empty());
    stats.checkpointDatabase();
    EXPECT_EQ (countRows (database(), "sessions"), 1);

    tap (page, Analysis::importDatabaseRow);
    ASSERT_EQ (services.fileDialogs.size(), 2u);
    services.fileDialogs[1].chosen (juce::URL (replacement));
    // The import is not finished when the dialog callback returns, so the test waits for the tip
    // that announces it.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return !services.popTips.empty(); }));
    EXPECT_EQ (services.popTips[0].text, "Imported statistic database!");
    EXPECT_EQ (services.popTips[0].durationMs, 2000);
    EXPECT_TRUE (stats.isDatabaseOpen());
    stats.closeDatabase();
    EXPECT_EQ (countRows (database(), "marker"), 0); // the table is there, empty
    // The replacement had no sessions table, so 0 instead of -1 shows that reopening added the
    // store's own tables to it.
    EXPECT_EQ (countRows (database(), "sessions"), 0);
}

TEST_F (SubPagesTest, AnalysisTogglesStoreTheirSettings)
{
    auto& page = open<Analysis> (Main::analysisOptionsRow);
    // Each row id is paired with a pointer to its MVConfig member, so one loop can check the
    // switch and the setting it is meant to change. All three start switched on.
    const std::pair<int, bool MVConfig::*> toggles[] = {
        { Analysis::analyzePlaybackRow, &MVConfig::analyze_playback },
        { Analysis::filledSpectralPlotRow, &MVConfig::filled_spectral_plot },
        { Analysis::tenthCentRow, &MVConfig::show_tenth_cent },
    };
    for (const auto& [id, setting] : toggles)
    {
        EXPECT_TRUE (page.getToggleButtonById (id)->getToggleState()) << id;
        kittest::clickToggle (*page.getToggleButtonById (id));
        EXPECT_FALSE (config().*setting) << id;
    }
    // Without a store or controller the tools do nothing and fail nothing.
    Analysis::recalculateStreaks();
    Analysis::resetStatistics();
    // With no store registered there is nothing to copy, and an empty File says so.
    EXPECT_EQ (Analysis::exportDatabase(), juce::File());
}

//==============================================================================
TEST_F (SubPagesTest, Renders)
{
    ASSERT_TRUE (startController());
    const std::pair<int, const char*> pages[] = {
        { Main::notationRow, "preferences-notation" },        { Main::audioOptionsRow, "preferences-audio" },
        { Main::analysisOptionsRow, "preferences-analysis" }, { Main::languageRow, "preferences-language" },
        { Main::creditsRow, "preferences-credits" },
    };
    for (const auto& [row, name] : pages)
    {
        open<ConfigBaseView> (row);
        // The switches are settled before the picture is written, so that it does not catch one
        // halfway.
        kittest::settleSwitches (*view);
        widgettest::writeScreen (*view, 400, 600, name);
        // All the pictures come from the same view, so each page is taken off before the next row
        // is tapped.
        view->popBaseView();
    }
}
} // namespace
