// The tap tempo options: the rows, the tap settings they store, the assistant
// preset's silencing and what reaches the engine, and the sheet around the page.
#include "pages/metronome/TapTempoOptionsView.h"

#include "pages/metronome/MetronomeConfigTestSupport.h"
#include "pages/metronome/TapTempoOptionsViewNav.h"
#include "support/ChangeCounter.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using metconfigtest::toggleOf;
using Page = TapTempoOptionsView;

// A sentinel list: markEngine() plants it and reconfigured() compares against it, so it must never
// match a real count-in.
const std::vector<int> untouched{ -4242 }; // no count-in the controller builds

// The sheet is a member, so it is constructed before SetUp() prepares the settings. Tests
// therefore call open() after changing the configuration, which makes the page read the stored
// values again.
class TapOptions : public metconfigtest::ConfigPageTest
{
protected:
    void SetUp() override
    {
        ConfigPageTest::SetUp();
        auto& c = config();
        // One group with two equal presets, in normal mode with auto-advance off, is the baseline.
        // Tests that need simple mode or auto-advance switch them on themselves.
        c.metronomeGroups.assign (1, MetronomePresetGroup());
        c.metronomeGroups.front().presets.assign (2, MetronomePreset (203, 104));
        c.current_met_group = 0;
        c.use_basic_met = false;
        c.metroAutoAdvance = false;
        c.automateMetroPreset = MetronomePreset (203, 104);
        c.basicAutomateMetroPreset = MetronomePreset (203, 104);
        kittest::runMessageLoop (10); // nothing left over from earlier tests
        // The counter is attached only after the message loop has run, so messages pending from
        // the setup above are not counted against the test.
        messages = std::make_unique<mvtest::ChangeCounter> (AppState::getInstance()->metronomeBroadcaster);
    }

    void TearDown() override
    {
        // The counter is attached to a broadcaster owned by AppState, so it is released before the
        // base class tears its own state down.
        messages.reset();
        ConfigPageTest::TearDown();
    }

    // The cast is to a reference, so a top page of another type throws std::bad_cast and fails the
    // test instead of yielding a null pointer.
    Page& page() { return dynamic_cast<Page&> (*nav.getTopPage()); }

    /** Shows the sheet as its opener does. */
    void open()
    {
        // This area is large enough for the sheet's full 250 pixel width and its preferred height,
        // so layout checks are not affected by clipping.
        nav.sizeToFit (800, 900);
        nav.updateState();
    }

    /** The metronome refresh messages posted since the last call. */
    int deliveredMessages() { return messages->take(); }

    /** Marks the engine so that a reprogramming or a rebuild of the items shows. */
    void markEngine()
    {
        // An empty sequence makes the lookup of item 0 in itemsRebuilt() fail until something
        // builds the items again. The count-in list is the separate mark for reconfigured(), and
        // reading the message count discards what was posted so far.
        metronome.setSequenceLength (0);
        metronome.setCountInDescriptorList (untouched);
        deliveredMessages();
    }

    // Meaningful only after markEngine(): item 0 can be fetched again only once the sequence has
    // been given items since then.
    bool itemsRebuilt()
    {
        KavoAudio::MetroState item;
        return metronome.getSequenceItem (0, item);
    }

    // Also relies on markEngine(). A changed list means that the controller programmed the engine
    // from the settings, since that replaces the planted count-in.
    bool reconfigured() { return metronome.getCountInDescriptorList() != untouched; }

    std::unique_ptr<mvtest::ChangeCounter> messages;
    TapTempoOptionsViewNav nav;
};
} // namespace

TEST_F (TapOptions, RowsStandInTheirOrderWithTheirControls)
{
    open();
    auto& p = page();
    EXPECT_EQ (nav.getNumPages(), 1);
    EXPECT_EQ (p.getTitle(), "Tap Tempo Options");

    // Top to bottom by id, the footer between the first three and "Average".
    const std::pair<int, const char*> order[] = {
        { Page::beatlockRow, "Beatlock Mode" },        { Page::showCircleRow, "Show Consistency Circle" },
        { Page::showTockwellRow, "Show Tockwell" },    { Page::averageRow, "Average" },
        { Page::updateEveryRow, "Update Every Beat" }, { Page::randomSilenceRow, "Random Beat Silencing" },
        { Page::silenceChanceRow, "Silence Chance" },  { Page::alwaysDownbeatsRow, "Always Play Downbeats" },
    };
    // Starting below zero lets the first row stand at y = 0 and still pass the strict comparison.
    int y = -1;
    for (const auto& [id, title] : order)
    {
        auto* row = p.getRowById (id);
        // Fatal, because the row is dereferenced right after this check.
        ASSERT_NE (row, nullptr) << id;
        EXPECT_GT (row->getY(), y) << id;
        y = row->getY();
        // Switch rows carry their text on the toggle button, the others on the title label, so the
        // expected text is read from whichever applies.
        auto* toggle = dynamic_cast<juce::ToggleButton*> (row->control.get());
        EXPECT_EQ (toggle != nullptr ? toggle->getButtonText() : row->titleLabel.getText(), title);
    }
    ConfigurationRowView* footer = nullptr;
    // The footer is found by its row type instead of an id. With several footers the last child
    // would win.
    for (auto* c : p.getChildren())
        if (auto* row = dynamic_cast<ConfigurationRowView*> (c); row != nullptr && row->rowType == row->RowTypeFooter)
            footer = row;
    ASSERT_NE (footer, nullptr);
    EXPECT_GT (footer->getY(), p.getRowById (Page::showTockwellRow)->getY());
    EXPECT_LT (footer->getY(), p.getRowById (Page::averageRow)->getY());

    ASSERT_EQ (p.averageChoice->getNumItems(), 16);
    EXPECT_EQ (Page::averageItemText (1), "1 beat");
    EXPECT_EQ (Page::averageItemText (2), "2 beats");

    // "Silence Chance": a percent bar beside its smaller title, the bar the narrower.
    auto& row = *p.getRowById (Page::silenceChanceRow);
    auto& slider = *p.silenceChanceSlider;
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 100.0);
    EXPECT_EQ (slider.getInterval(), 1.0);
    EXPECT_FALSE (slider.isTextBoxEditable());
    EXPECT_EQ (slider.getTextFromValue (50.0), "50%");
    EXPECT_FLOAT_EQ (row.titleLabel.getFont().getHeight(), 14.0f);
    // The title may touch the bar but not run under it.
    EXPECT_LE (row.titleLabel.getRight(), slider.getX());
    EXPECT_LT (slider.getWidth(), row.titleLabel.getWidth());
}

TEST_F (TapOptions, AverageShowsTheStoredCountAndStoresTheChoice)
{
    EXPECT_EQ (config().tap_tempo_average, 4);
    open();
    EXPECT_EQ (page().averageChoice->getItemText(), "4 beats");

    // The index counts from 0 while the stored value counts beats from 1, so picking item 15
    // stores 16.
    kittest::pick (*page().averageChoice, 15);
    EXPECT_EQ (config().tap_tempo_average, 16);
    // The average only concerns tapping, so storing it must not ask for a metronome refresh.
    EXPECT_EQ (deliveredMessages(), 0);

    // A second sheet shares nothing with the first but the configuration, so its text shows that
    // the choice was really stored and is read back.
    TapTempoOptionsViewNav again;
    again.updateState();
    auto& shown = *dynamic_cast<Page&> (*again.getTopPage()).averageChoice;
    EXPECT_EQ (shown.getItemText(), "16 beats");

    // A count outside 1 to 16 leaves the choice as it was.
    config().tap_tempo_average = 0;
    again.updateState();
    EXPECT_EQ (shown.getItemText(), "16 beats");
}

TEST_F (TapOptions, TapSwitchesAreOnlyStored)
{
    // The member pointer ties each row to its setting, so one loop can check that every switch
    // writes its own field.
    struct Case
    {
        int row;
        bool MVConfig::*setting;
    };
    const Case cases[] = {
        { Page::beatlockRow, &MVConfig::tap_tempo_measure_only },
        { Page::showCircleRow, &MVConfig::tap_tempo_show_circle },
        { Page::showTockwellRow, &MVConfig::tap_tempo_show_tockwell },
        { Page::updateEveryRow, &MVConfig::tap_tempo_update_every },
    };
    open();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        // The expectation is the opposite of whatever is stored, so the test does not depend on
        // the default of any switch.
        const bool before = config().*c.setting;
        page().updateState();
        EXPECT_EQ (toggleOf (page(), c.row).getToggleState(), before);
        // Marked after the page update, so that only effects of the click itself are measured.
        markEngine();
        kittest::clickToggle (toggleOf (page(), c.row));
        EXPECT_EQ (config().*c.setting, !before);
        EXPECT_FALSE (itemsRebuilt());
        EXPECT_FALSE (reconfigured());
        EXPECT_EQ (deliveredMessages(), 0);
    }
}

TEST_F (TapOptions, SilenceChanceIsStoredInTheModesPresetWhenTheDragEnds)
{
    // Normal and simple mode each have their own assistant preset, and the slider must read and
    // write the one belonging to the current mode.
    for (const bool simple : { false, true })
    {
        SCOPED_TRACE (simple);
        config().use_basic_met = simple;
        auto& used = simple ? config().basicAutomateMetroPreset : config().automateMetroPreset;
        auto& other = simple ? config().automateMetroPreset : config().basicAutomateMetroPreset;
        // The two presets start with different ratios, so a slider showing 0 proves that it read
        // the right one, and the 0.5 reveals a write to the wrong one.
        used.random_beat_silence_ratio = 0.0f;
        other.random_beat_silence_ratio = 0.5f;
        open();
        auto& slider = *page().silenceChanceSlider;
        EXPECT_EQ (slider.getValue(), 0.0);

        markEngine();
        kittest::DesktopMouse mouse (nav);
        const auto bar = nav.getLocalArea (&slider, slider.getLocalBounds()).toFloat();
        const auto from = bar.getCentre().withX (bar.getX() + 2.0f);
        // A real press, two moves and a release are needed, because the value is stored at the end
        // of the drag and setting the slider directly would bypass that.
        mouse.press (from);
        mouse.moveTo (from.translated (bar.getWidth() * 0.125f, 0.0f));
        // A quarter of the bar's width is a quarter of the 0 to 100 range, so the slider shows 25,
        // which is stored as the ratio 0.25.
        mouse.moveTo (from.translated (bar.getWidth() * 0.25f, 0.0f));
        EXPECT_EQ (slider.getValue(), 25.0);
        EXPECT_FLOAT_EQ (used.random_beat_silence_ratio, 0.0f); // not while dragging
        mouse.release (from.translated (bar.getWidth() * 0.25f, 0.0f));
        kittest::runMessageLoop (20); // the slider reports a release asynchronously
        EXPECT_FLOAT_EQ (used.random_beat_silence_ratio, 0.25f);
        EXPECT_FLOAT_EQ (other.random_beat_silence_ratio, 0.5f);
        // Unlike the two silencing switches, the chance is only stored: the engine keeps both
        // marks and no message is posted.
        EXPECT_FALSE (itemsRebuilt());
        EXPECT_FALSE (reconfigured());
        EXPECT_EQ (deliveredMessages(), 0);
    }

    // Shown rounded to the nearest percent, ties to even.
    config().use_basic_met = false;
    // 0.125 is exact in binary, so it is a true tie at 12.5 percent. Rounding half up would show
    // 13, ties to even gives 12.
    config().automateMetroPreset.random_beat_silence_ratio = 0.125f;
    nav.updateState();
    EXPECT_EQ (page().silenceChanceSlider->getValue(), 12.0);
}

TEST_F (TapOptions, SilencingSwitchesReprogramTheMetronomeAndPostOneMessage)
{
    struct Case
    {
        int row;
        bool MetronomePreset::*field;
        bool autoAdvance, simple;
    };
    // Each switch runs with auto-advance off and on, the first in normal mode and the second in
    // simple mode, so both presets and both ways of updating the engine are covered.
    const Case cases[] = {
        { Page::randomSilenceRow, &MetronomePreset::random_beat_silence, false, false },
        { Page::randomSilenceRow, &MetronomePreset::random_beat_silence, true, false },
        { Page::alwaysDownbeatsRow, &MetronomePreset::never_silence_downbeat, false, true },
        { Page::alwaysDownbeatsRow, &MetronomePreset::never_silence_downbeat, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.row) + (c.autoAdvance ? " auto-advance" : "") + (c.simple ? " simple" : ""));
        config().use_basic_met = c.simple;
        config().metroAutoAdvance = c.autoAdvance;
        auto& used = c.simple ? config().basicAutomateMetroPreset : config().automateMetroPreset;
        auto& other = c.simple ? config().automateMetroPreset : config().basicAutomateMetroPreset;
        // Clearing the field in both presets means that one click must leave exactly one of them
        // true.
        used.*c.field = other.*c.field = false;
        open();

        markEngine();
        kittest::clickToggle (toggleOf (page(), c.row));
        EXPECT_TRUE (used.*c.field);
        EXPECT_FALSE (other.*c.field);
        // Auto-advancing presets play their items; otherwise the settings play.
        EXPECT_EQ (itemsRebuilt(), c.autoAdvance);
        // The two updates exclude each other: with auto-advance the planted count-in must survive,
        // without it the sequence must stay empty.
        EXPECT_EQ (reconfigured(), !c.autoAdvance);
        EXPECT_EQ (deliveredMessages(), 1);
        EXPECT_TRUE (toggleOf (page(), c.row).getToggleState());
    }
}

TEST_F (TapOptions, TheSheetFitsItsTopLevelAndClosingRefreshesNothing)
{
    struct Case
    {
        int topWidth, topHeight;
        int width, height; // -1: the preferred height
    };
    // The width is 250 or the top level's width less 10, whichever is smaller, so 260 still gives
    // 250 and 259 gives 249. In the last case the height is limited to 300 - 24 = 276.
    const Case cases[] = {
        { 800, 900, 250, -1 },
        { 260, 900, 250, -1 },
        { 259, 900, 249, -1 },
        { 240, 300, 230, 276 },
    };
    for (const auto& c : cases)
    {
        nav.sizeToFit (c.topWidth, c.topHeight);
        EXPECT_EQ (nav.getWidth(), c.width) << c.topWidth;
        EXPECT_EQ (nav.getHeight(), c.height < 0 ? nav.getPreferredHeight() : c.height) << c.topHeight;
    }
    // Keeps the 900 pixel cases above meaningful: there the preferred height fits with room to
    // spare.
    EXPECT_LT (nav.getPreferredHeight(), 600);

    juce::Component window;
    window.setBounds (0, 0, 400, 800);
    open();
    // The box is declared after its parent window, so it is destroyed first. It shows the
    // fixture's sheet as its content without owning it.
    juce::CallOutBox box (nav, { 10, 10, 20, 20 }, &window);
    // Drops whatever opening the sheet and the box posted, so the final count covers closing
    // alone.
    deliveredMessages();
    EXPECT_TRUE (nav.backButtonPressed()); // "Done"
    kittest::runMessageLoop (20);          // the box closes asynchronously
    EXPECT_FALSE (box.isVisible());
    EXPECT_EQ (deliveredMessages(), 0);
}

TEST_F (TapOptions, WritesItsScreen)
{
    // Silencing is on with a ratio of 0.3, so the picture shows a lit switch and a partly filled
    // bar.
    config().automateMetroPreset.random_beat_silence = true;
    config().automateMetroPreset.random_beat_silence_ratio = 0.3f;
    open();
    const auto image = widgettest::writeScreen (nav, 250, nav.getPreferredHeight(), "tap-tempo-options");
    // Rounded black: the corners stay clear.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    // Sampled in the middle of the 250 pixel width, just above the bottom edge, away from the
    // rounded corners. The comparison includes alpha, so the black must be opaque.
    EXPECT_EQ (image.getPixelAt (125, image.getHeight() - 2), juce::Colours::black);
}
