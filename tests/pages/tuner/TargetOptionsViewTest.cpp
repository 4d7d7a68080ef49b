/*
 * Checks the target options sheet in its tuner page and analysis page modes against real settings,
 * recorded page updates and counted broadcasts. The toggle, style and slider tests drive a
 * control, run the message loop where notices may still be queued, then read back the settings and
 * what was told to whom. The calibration tests replace the sheet's clock and detector and call its
 * timer callback by hand, so a run of several seconds takes no real time. The last tests draw the
 * sheet in both modes and in two other languages. Counters and settings last for a whole test, so
 * some tables of cases depend on the order of their rows.
 */
#include "pages/tuner/TargetOptionsView.h"

#include "TunerOptionTestSupport.h"
#include "TunerScreenTestSupport.h"
#include "pages/tuner/TargetOptionsViewNav.h"
#include "pages/tuner/TunerOptionView.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <set>
#include <string>

using namespace tunertest;

namespace
{
class TargetOptionsTest : public TunerControlTest
{
protected:
    /** The settings keys whose saved text differs from before. */
    std::set<std::string> changedKeys (const juce::XmlElement& before) const
    {
        std::set<std::string> keys;
        // Only the attributes present after the change are walked, so a key that vanished is not
        // reported. A key that is new compares against the empty string which getStringAttribute
        // gives for a missing name, and so counts as changed unless its value is empty.
        const auto after = config().getState();
        for (int i = 0; i < after->getNumAttributes(); ++i)
        {
            const auto& name = after->getAttributeName (i);
            if (before.getStringAttribute (name) != after->getAttributeValue (i))
                keys.insert (name.toStdString());
        }
        return keys;
    }
};

using Keys = std::set<std::string>;
} // namespace

//==============================================================================
TEST_F (TargetOptionsTest, EachToggleWritesOnlyItsOwnKeysAndRefreshesWhatReadsThem)
{
    // Who must hear of a toggle: nobody, the pages through one recorded update, or the pages and
    // also the tuner layout broadcaster.
    enum Tells
    {
        nothing,
        pages,
        layoutAndPages
    };
    // The same row can write different keys in the two modes, hence one expected set for each
    // page. Both sets hold the complete list of keys that may change.
    struct Case
    {
        int row;
        Keys tunerPage, analysisPage;
        Tells tells;
    };
    // Rows 7 to 11 name the same key for both modes, so the second pass of the outer loop flips
    // back what the first pass set.
    const Case cases[] = {
        { 1, { "show_target_volume" }, { "show_analysis_target_volume" }, pages },
        // The analysis page's option view reads the second name.
        { 2,
          { "show_target_volume_center" },
          { "show_analysis_target_volume_center", "show_analysis_volume_center" },
          layoutAndPages },
        { 3, { "show_target_timbre" }, { "show_analysis_target_timbre" }, pages },
        { 6, { "show_target_onsets" }, { "show_onsets" }, pages },
        { 7, { "show_delta_interval" }, { "show_delta_interval" }, pages },
        { 8, { "show_smile" }, { "show_smile" }, nothing },
        { 9, { "show_smile_surprise" }, { "show_smile_surprise" }, nothing },
        { 10, { "show_thinking" }, { "show_thinking" }, nothing },
        { 11, { "show_phantom_face" }, { "show_phantom_face" }, nothing },
    };
    ChangeCounter layout (bridge->tunerLayoutBroadcaster);
    // The settings are not reset between the modes. The second sheet is built on what the first
    // one left behind, which is why the cases never assume a starting state.
    for (auto mode : { targetOptionsTunerPage, targetOptionsAnalysisPage })
    {
        TargetOptionsView sheet (mode);
        for (const auto& c : cases)
        {
            SCOPED_TRACE ("mode " + juce::String (mode) + " row " + juce::String (c.row));
            auto* toggle = sheet.toggleOf (c.row);
            ASSERT_NE (toggle, nullptr);
            // The snapshot and the cleared records come right before the click, so that neither
            // building the sheet nor an earlier row is counted for this one.
            const auto before = config().getState();
            services->updates.clear();
            layout.count = 0;

            // Taking the opposite of the present state guarantees a real change. Setting a JUCE
            // button to the state it already has sends no notification.
            const bool on = !toggle->getToggleState();
            toggle->setToggleState (on, juce::sendNotificationSync);
            // Gives queued change messages time to arrive before the counts are read.
            kittest::runMessageLoop (10);

            const auto& expected = mode == targetOptionsTunerPage ? c.tunerPage : c.analysisPage;
            // Comparing whole sets catches a stray write as well as a missing one. For row 2 on
            // the analysis page both names must change together.
            EXPECT_EQ (changedKeys (*before), expected);
            for (const auto& key : expected)
                EXPECT_EQ (config().getState()->getBoolAttribute (juce::String (key)), on) << key;
            // The braces build a list with one element that is false, so exactly one update must
            // have been recorded, not merely at least one.
            EXPECT_EQ (services->updates, c.tells == nothing ? std::vector<bool>{} : std::vector<bool>{ false });
            EXPECT_EQ (layout.count, c.tells == layoutAndPages ? 1 : 0);
        }
    }
}

TEST_F (TargetOptionsTest, UpdateStateShowsTheModesSettings)
{
    // The two pages get opposite values, so a sheet that read the other page's setting would fail.
    config().show_target_onsets = true;
    config().show_onsets = false;
    config().tuner_page_tuner_style = tunerStyleBar;
    config().analysis_page_tuner_style = tunerStyleNone;
    config().timbre_limit = 7.3f;

    // The sheets are built after the settings are written and updateState is not called here, so
    // construction alone must load the values.
    TargetOptionsView tuner (targetOptionsTunerPage), analysis (targetOptionsAnalysisPage);
    EXPECT_TRUE (tuner.toggleOf (TargetOptionsView::onsetsRow)->getToggleState());
    EXPECT_FALSE (analysis.toggleOf (TargetOptionsView::onsetsRow)->getToggleState());
    EXPECT_EQ (tuner.styleChoice->getSelectedItemIndex(), tunerStyleBar);
    EXPECT_EQ (tuner.styleChoice->getLabel().getText(), "Bar");
    EXPECT_EQ (analysis.styleChoice->getLabel().getText(), "None");
    // The setting is a float, and 7.3f is about 7.3000002 as a double, hence the tolerance.
    EXPECT_NEAR (tuner.sensitivitySlider->getValue(), 7.3, 1e-6);
    EXPECT_EQ (tuner.getTitle(), "Tuner Options");
    EXPECT_EQ (tuner.getShortTitle(), "Tuner Options");

    // A stored style outside the list leaves the choice as it was.
    config().tuner_page_tuner_style = 7;
    // The setting was written directly, so the sheet is asked to read it again. The bar style must
    // survive the unknown value 7.
    tuner.updateState();
    EXPECT_EQ (tuner.styleChoice->getSelectedItemIndex(), tunerStyleBar);
}

TEST_F (TargetOptionsTest, TheStyleChoicePostsItsPagesBroadcaster)
{
    // Both counters live through all the cases and are not reset, so the expected posts below are
    // running totals.
    ChangeCounter tunerStyle (bridge->tunerPageStyleBroadcaster), analysisStyle (bridge->analysisPageStyleBroadcaster);
    struct Case
    {
        TargetOptionsViewMode mode;
        TunerStyle chosen;
        int tunerPageStyle, analysisPageStyle, tunerPosts, analysisPosts;
    };
    // The order matters. The second case still expects the bar style and one post for the tuner
    // page, both left by the first case, while its own choice adds only the analysis post.
    const Case cases[] = {
        { targetOptionsTunerPage, tunerStyleBar, tunerStyleBar, tunerStyleTarget, 1, 0 },
        { targetOptionsAnalysisPage, tunerStyleNone, tunerStyleBar, tunerStyleNone, 1, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        TargetOptionsView sheet (c.mode);
        sheet.choiceButtonSelected (sheet.styleChoice, c.chosen, c.chosen);
        kittest::runMessageLoop (10);
        EXPECT_EQ (config().tuner_page_tuner_style, c.tunerPageStyle);
        EXPECT_EQ (config().analysis_page_tuner_style, c.analysisPageStyle);
        EXPECT_EQ (tunerStyle.count, c.tunerPosts);
        EXPECT_EQ (analysisStyle.count, c.analysisPosts);
    }
    // A style travels through the style broadcasters alone and records no page update.
    EXPECT_TRUE (services->updates.empty());
}

TEST_F (TargetOptionsTest, AStyleChosenOnTheSheetReachesTheControlBlock)
{
    // The view and the sheet are given no reference to each other. The choice can reach the view,
    // and through it the page, only by way of what the two share outside this test, so the message
    // loop has to run before the result is read.
    OwnerPage page;
    TunerOptionView view (page, targetOptionsAnalysisPage);
    TargetOptionsView sheet (targetOptionsAnalysisPage);
    sheet.choiceButtonSelected (sheet.styleChoice, tunerStyleBar, tunerStyleBar);
    kittest::runMessageLoop (30);
    EXPECT_EQ (page.currentTunerStyle, tunerStyleBar);
    EXPECT_TRUE (view.tunerBar.isVisible());
}

TEST_F (TargetOptionsTest, TheSensitivitySliderSetsTheTimbreLimitOfBothPages)
{
    // The sheet is opened for the analysis page, yet it writes the single timbre_limit that the
    // tuner mode reads too.
    TargetOptionsView sheet (targetOptionsAnalysisPage);
    EXPECT_DOUBLE_EQ (sheet.sensitivitySlider->getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (sheet.sensitivitySlider->getMaximum(), 16.0);
    EXPECT_DOUBLE_EQ (sheet.sensitivitySlider->getInterval(), 0.1);
    sheet.sensitivitySlider->setValue (5.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (config().timbre_limit, 5.5f);
    EXPECT_EQ (services->updates, std::vector<bool>{ false });
}

//==============================================================================
namespace
{
// Runs the calibration on a clock and a detector that the test controls. Each test sets what is
// heard, then calls tickAt to let the sheet react to it.
class Calibration : public TargetOptionsTest
{
protected:
    Calibration()
    {
        useDetector();
        // The lambda reads the member below, so the time the sheet sees stands still until tickAt
        // moves it.
        sheet.hostClock = [this] { return now; };
        hearNothing();
    }
    // Several tests end with the timer still running, so it is stopped before the members are
    // destroyed.
    ~Calibration() override { sheet.stopTimer(); }

    /** One tick at the given host time. */
    void tickAt (double t)
    {
        // The time is set first because the callback reads it through hostClock. These tests run
        // no message loop, so only such direct calls advance the calibration.
        now = t;
        sheet.timerCallback();
    }

    juce::String calibrateTitle() { return sheet.getRowById (TargetOptionsView::calibrateRow)->titleLabel.getText(); }

    double now = 50.0;
    TargetOptionsView sheet{ targetOptionsTunerPage };
};
} // namespace

TEST_F (Calibration, TheHighestRoundedUpTimbreOfTheRunBecomesTheLimit)
{
    // Starts above all the values heard below, so the first note shows that a run may also lower
    // the limit.
    config().timbre_limit = 9.0f;
    // Starts through the row, as a tap would, while the other calibration tests call
    // startCalibration directly.
    sheet.configurationRowViewSelected (sheet.getRowById (TargetOptionsView::calibrateRow));
    EXPECT_TRUE (sheet.isTimerRunning());
    EXPECT_EQ (calibrateTitle(), "Perform your lowest note loudly...");
    // The value -1 means that no valid note has been heard yet.
    EXPECT_DOUBLE_EQ (sheet.calibrationStart, -1.0);

    tickAt (50.0);
    EXPECT_FLOAT_EQ (config().timbre_limit, 9.0f) << "nothing before the first note";

    hear (45.2, 3.2f);
    tickAt (50.1);
    // calibrationStart takes the first argument of hear, 45.2, and not the tick's 50.1.
    EXPECT_DOUBLE_EQ (sheet.calibrationStart, 45.2);
    EXPECT_FLOAT_EQ (config().timbre_limit, 4.0f) << "lower than before, still replaced";
    EXPECT_NEAR (sheet.sensitivitySlider->getValue(), 4.0, 1e-9);

    // 5.01 rounds up to 6 and replaces 4. The 2.5 that follows would round up to 3 and is ignored.
    hear (45.3, 5.01f);
    tickAt (50.5);
    EXPECT_FLOAT_EQ (config().timbre_limit, 6.0f);
    hear (45.3, 2.5f);
    tickAt (50.6);
    EXPECT_FLOAT_EQ (config().timbre_limit, 6.0f) << "within a run the value only rises";

    // No note 1.9 s after the first: the run goes on; after 2 s it ends.
    hearNothing();
    // The first note came at the tick of 50.1, so 52.0 is 1.9 s into the run.
    tickAt (52.0);
    EXPECT_TRUE (sheet.isTimerRunning());
    hear (45.3, 3.0f);
    tickAt (52.5);
    EXPECT_TRUE (sheet.isTimerRunning()) << "a note after 2 s does not end it";
    hearNothing();
    tickAt (52.6);
    // Ending takes both conditions: more than 2 s since the first note, here 2.5 s, and a tick
    // without a note. At 52.5 the time was already up but a note still sounded.
    EXPECT_FALSE (sheet.isTimerRunning());
    EXPECT_EQ (calibrateTitle(), "Calibrate");
    EXPECT_FLOAT_EQ (config().timbre_limit, 6.0f);
    EXPECT_NEAR (sheet.sensitivitySlider->getValue(), 6.0, 1e-9);
    EXPECT_TRUE (services->updates.empty()) << "shown without notifying";
}

TEST_F (Calibration, OnlyAValidNoteStartsTheRun)
{
    struct Case
    {
        const char* what;
        int responseMode;
        double weight, variance;
        std::int64_t partials;
        double note;
    };
    // The first four cases each spoil one value of an otherwise good note: weight 5, variance 0.5,
    // six partials, note 45. The last one has a good note on the track that this response mode
    // must not read.
    const Case invalid[] = {
        { "weight 1", 1, 1.0, 0.5, 6, 45.0 },
        { "variance 3.5", 1, 5.0, 3.5, 6, 45.0 },
        { "no partials", 1, 5.0, 0.5, 0, 45.0 },
        { "note 0", 1, 5.0, 0.5, 6, 0.0 },
        { "slow mode, a note on the normal track only", 0, 0.0, 0.0, 6, 45.0 },
    };
    config().timbre_limit = 9.0f;
    sheet.startCalibration();
    for (const auto& c : invalid)
    {
        SCOPED_TRACE (c.what);
        detector.responseMode = c.responseMode;
        hear (c.note, 3.0f, c.weight, c.variance, c.partials);
        // hear was given weight 0, so the normal track is the only place where a usable note can
        // be found.
        if (c.responseMode == 0)
            detector.normalTrack.set (5.0, 45.0, 0.5);
        // Each case moves the clock on by 3 s, more than the 2 s of a run, which shows that
        // waiting for the first note has no time limit.
        tickAt (now + 3.0);
        EXPECT_DOUBLE_EQ (sheet.calibrationStart, -1.0);
        EXPECT_TRUE (sheet.isTimerRunning()) << "it keeps waiting";
    }
    EXPECT_FLOAT_EQ (config().timbre_limit, 9.0f);

    // A valid note in the same mode now starts the run at once, and its timbre of 2.2 gives a
    // limit of 3.
    detector.responseMode = 0;
    hear (40.0, 2.2f); // on the slow track
    tickAt (now + 0.1);
    EXPECT_DOUBLE_EQ (sheet.calibrationStart, 40.0);
    EXPECT_FLOAT_EQ (config().timbre_limit, 3.0f);
}

TEST_F (Calibration, WithoutADetectorItKeepsWaiting)
{
    // The sheet already exists at this point, so it has to look for the detector at each tick and
    // cope with finding none.
    state().audioTuner = nullptr;
    config().timbre_limit = 9.0f;
    sheet.startCalibration();
    for (double t : { 51.0, 60.0, 90.0 })
        tickAt (t);
    EXPECT_TRUE (sheet.isTimerRunning());
    EXPECT_DOUBLE_EQ (sheet.calibrationStart, -1.0);
    EXPECT_FLOAT_EQ (config().timbre_limit, 9.0f);
}

TEST_F (Calibration, TheTimerRunsAtItsShortestPeriod)
{
    sheet.startCalibration();
    // JUCE raises a timer period below 1 ms to 1.
    EXPECT_EQ (sheet.getTimerInterval(), 1);
}

//==============================================================================
using TargetOptionsScreens = tunerscreentest::TunerScreenTest;

TEST_F (TargetOptionsScreens, Screens)
{
    for (auto [mode, name] : { std::pair{ targetOptionsTunerPage, "target-options-sheet" },
                               std::pair{ targetOptionsAnalysisPage, "target-options-sheet-analysis" } })
    {
        TargetOptionsViewNav nav (TRANS ("Target Options"), mode);
        nav.pushBaseView (nullptr, std::make_unique<TargetOptionsView> (mode));
        // The height is asked for only after the view is pushed, so that its content can count.
        // The lower bound of 400 catches a sheet that came out nearly empty.
        const int height = nav.getPreferredHeight();
        EXPECT_GT (height, 400);
        widgettest::writeScreen (nav, 250, height, name, juce::Colour (0xff202020));
    }
}

TEST_F (TargetOptionsTest, TheBarStyleKeepsItsOwnWordWhereTheMeasureHasAnother)
{
    // German and Japanese word the tuner's bar and the measure differently.
    config().tuner_page_tuner_style = tunerStyleBar;
    // The second text of each language is the word for the bar style. It shows only because that
    // style is the chosen one, hence the setting above.
    const struct
    {
        const char* folder;
        std::initializer_list<const char*> texts;
    } languages[] = {
        { "de", { "Anzeigeart", "Balken", "Weitere Optionen in den Einstellungen", "Klanganzeige einblenden" } },
        { "ja", { "チューナーの表示", "バー", "その他のオプションは環境設定にあります", "音色メーターを表示" } },
    };
    for (const auto& language : languages)
    {
        SCOPED_TRACE (language.folder);
        // Must come before the nav and the view are built, because TRANS looks its text up when it
        // is called. Its scope is one pass of the loop, so the languages do not mix.
        widgettest::ScopedTranslation translation (language.folder);
        TargetOptionsViewNav nav (TRANS ("Target Options"), targetOptionsTunerPage);
        nav.pushBaseView (nullptr, std::make_unique<TargetOptionsView> (targetOptionsTunerPage));
        widgettest::writeScreen (nav, 250, nav.getPreferredHeight(),
                                 juce::String ("target-options-sheet-") + language.folder, juce::Colour (0xff202020));
        EXPECT_TRUE (widgettest::showsTexts (nav, language.texts));
    }
}
