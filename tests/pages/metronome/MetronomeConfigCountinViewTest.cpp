// The count-in page: the grids' rows by the count-in's length, the pad cycle, the
// voice element chooser of a long-pressed voice pad, which group a change goes to
// and when the engine's count-in follows, and the rows' fields.
#include "pages/metronome/MetronomeConfigCountinView.h"

#include "model/BeatMask.h"
#include "pages/metronome/MetronomeConfigCountinViewVoiceData.h"
#include "pages/metronome/MetronomeConfigTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
using metconfigtest::choiceOf;
using metconfigtest::toggleOf;
using Page = MetronomeConfigCountinView;
using VoiceData = MetronomeConfigCountinViewVoiceData;

constexpr int contentHeight = 706;
const std::vector<int> untouched{ -4242 }; // no count-in the controller builds

class CountInPage : public metconfigtest::ConfigPageTest
{
protected:
    void SetUp() override
    {
        ConfigPageTest::SetUp();
        auto& c = config();
        c.metronomeGroups.assign (2, MetronomePresetGroup());
        c.current_met_group = 0;
        c.use_basic_met = false;
        c.currentBeatsPerBar = 4;
        window.setSize (500, 700);
    }

    void TearDown() override
    {
        closeCallOuts();
        page.reset();
        ConfigPageTest::TearDown();
    }

    /** The page in the window at its content size, as a group editor embeds it. */
    Page& showPage (int groupIndex = -1)
    {
        page = std::make_unique<Page>();
        page->groupIndex = groupIndex;
        page->updateState();
        window.addAndMakeVisible (*page);
        page->setBounds (0, 0, 280, page->getContentHeight());
        return *page;
    }

    MetronomeCountIn& countIn (int groupIndex = 0) { return config().metronomeGroups[(size_t)groupIndex].countIn; }

    /** Marks the engine's count-in so that a rebuild shows. */
    void markEngineCountIn() { metronome.setCountInDescriptorList (untouched); }

    /** The engine's count-in was rebuilt since the mark, from what the group in use
        now holds. */
    bool engineCountInRebuilt()
    {
        const auto got = metronome.getCountInDescriptorList();
        if (got == untouched)
            return false;
        bridge.configMetroCountInFromSettings();
        return got == metronome.getCountInDescriptorList();
    }

    static juce::MouseEvent eventAt (BeatToggleGrid& grid, int pad)
    {
        return widgettest::mouseEvent (grid, {}, grid.getItemRect (pad).getCentre().toFloat());
    }

    static void tapPad (BeatToggleGrid& grid, int pad)
    {
        grid.handleTouchDown (0, grid.getItemRect (pad).getCentre(), eventAt (grid, pad));
        grid.handleTouchUp (0, eventAt (grid, pad));
    }

    /** Down, held until the grid's long-press timer fires, then (unless asked not
        to) lifted. */
    static void longPressPad (BeatToggleGrid& grid, int pad, bool lift = true)
    {
        grid.handleTouchDown (0, grid.getItemRect (pad).getCentre(), eventAt (grid, pad));
        grid.timerCallback (BeatToggleGrid::longPressTimerId);
        if (lift)
            grid.handleTouchUp (0, eventAt (grid, pad));
    }

    GenericItemChooser* openChooser() { return kittest::findCallOutContent<GenericItemChooser> (window); }

    /** Long-presses voice pad `pad` and picks the chooser's entry `row`. */
    void chooseVoiceElement (int pad, int row)
    {
        longPressPad (page->voiceBeatGrid, pad);
        auto* chooser = openChooser();
        ASSERT_NE (chooser, nullptr);
        kittest::clickRow (*chooser, row);
        kittest::runMessageLoop (20); // the pick closes the box
    }

    void closeCallOuts()
    {
        while (auto* box = kittest::findCallOut (window))
        {
            box->dismiss();
            kittest::runMessageLoop (20);
            if (kittest::findCallOut (window) == box)
                break;
        }
    }

    static juce::String padLabel (BeatToggleGrid& grid, int pad) { return grid.pads[pad]->label.getText(); }

    static int visiblePads (BeatToggleGrid& grid)
    {
        int n = 0;
        for (auto* pad : grid.pads)
            n += pad->isVisible() ? 1 : 0;
        return n;
    }

    juce::Component window;
    std::unique_ptr<Page> page;
};

// Chooser rows: "Reset All", "Default", the numbers 1 to 20, then the words.
constexpr int resetAllRow = 0, defaultRow = 1;
constexpr int numberRow (int n)
{
    return 1 + n;
}
constexpr int wordRow (int code)
{
    return 22 + code - 500;
}
} // namespace

TEST_F (CountInPage, BothGridsSplitThePadCountIntoRows)
{
    struct Case
    {
        int unit, count, beatsPerBar;
        std::vector<int> rows;
    };
    const Case cases[] = {
        { 0, 1, 7, { 4, 3 } }, // bars: the meter's beats
        { 1, 16, 4, { 4, 4, 4, 4 } },
        { 1, 5, 4, { 5 } },
        { 1, 1, 4, { 1 } },
        { 2, 6, 4, { 4, 2 } },
        { 2, 9, 4, { 5, 4 } },
        { 1, 10, 4, { 5, 5 } },
        { 1, 11, 4, { 4, 4, 3 } },
        { 1, 13, 4, { 4, 4, 5 } },
        { 2, 14, 4, { 4, 4, 4, 2 } },
        { 1, 17, 4, {} }, // longer than the pads: none
        { 0, 2, 17, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.unit) + " " + juce::String (c.count) + " " + juce::String (c.beatsPerBar));
        auto& ci = countIn();
        ci.unit = c.unit;
        ci.barcount = ci.beatcount = ci.eighthcount = c.count;
        config().currentBeatsPerBar = c.beatsPerBar;
        auto& p = showPage();
        int shown = 0;
        for (int r : c.rows)
            shown += r;
        for (auto* grid : { &p.voiceBeatGrid, &p.metronomeBeatGrid })
        {
            EXPECT_EQ (std::vector<int> (grid->segmentSizes.begin(), grid->segmentSizes.end()), c.rows);
            EXPECT_EQ (grid->pads.size(), Page::numPads);
            EXPECT_EQ (visiblePads (*grid), shown);
        }
        if (c.rows.size() == 2)
        {
            // Two rows, one above the other.
            auto& grid = p.metronomeBeatGrid;
            EXPECT_LT (grid.getItemRect (0).getBottom(), grid.getItemRect (c.rows[0]).getY() + 1);
        }
    }
}

TEST_F (CountInPage, APadCyclesOffOnAccentedAndEachTapRebuildsTheLiveCountIn)
{
    struct Case
    {
        bool selected, accented;
        bool nextSelected, nextAccented;
    };
    const Case cases[] = {
        { false, false, true, false },
        { true, false, true, true },
        { true, true, false, false },
        { false, true, true, false }, // an accent left without its beat
    };
    for (const bool voice : { true, false })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (voice ? "voice " : "click ") + juce::String ((int)c.selected) +
                          juce::String ((int)c.accented));
            auto& ci = countIn();
            auto& beats = voice ? ci.voicemask64 : ci.beatmask64;
            auto& accents = voice ? ci.voiceaccentmask : ci.accentmask;
            beats = BeatMask::withBeat (BeatMask::allBeats, 2, c.selected);
            accents = BeatMask::withBeat (1, 2, c.accented);
            auto& p = showPage();
            auto& grid = voice ? p.voiceBeatGrid : p.metronomeBeatGrid;

            markEngineCountIn();
            tapPad (grid, 2);
            EXPECT_EQ (BeatMask::isSet (beats, 2), c.nextSelected);
            EXPECT_EQ (BeatMask::isSet (accents, 2), c.nextAccented);
            EXPECT_EQ (grid.pads[2]->selected, c.nextSelected);
            EXPECT_EQ (grid.pads[2]->accented, c.nextAccented);
            EXPECT_TRUE (engineCountInRebuilt());
            // The other pads keep their beats and the downbeat its accent.
            EXPECT_EQ (beats | BeatMask::withBeat (0, 2, true), BeatMask::allBeats);
            EXPECT_TRUE (BeatMask::isSet (accents, 0));
        }

    // Three taps from off come back to off; a slide toggles the start pad, then each
    // pad reached.
    auto& p = showPage();
    auto& grid = p.voiceBeatGrid;
    countIn().voicemask64 = 0;
    countIn().voiceaccentmask = 0;
    p.updateState();
    for (int tap = 0; tap < 3; ++tap)
        tapPad (grid, 1);
    EXPECT_EQ (countIn().voicemask64, 0u);
    EXPECT_EQ (countIn().voiceaccentmask, 0u);
    grid.handleTouchDown (0, grid.getItemRect (0).getCentre(), eventAt (grid, 0));
    grid.handleTouchDrag (0, grid.getItemRect (1).getCentre(), eventAt (grid, 1));
    grid.handleTouchDrag (0, grid.getItemRect (2).getCentre(), eventAt (grid, 2));
    grid.handleTouchUp (0, eventAt (grid, 2));
    EXPECT_EQ (countIn().voicemask64, 0b111u);
}

TEST_F (CountInPage, TheVoiceChooserListsDefaultNumbersAndWords)
{
    const auto items = Page::voiceElementItems (510);
    ASSERT_EQ (items.size(), 35);
    std::vector<int> separators;
    for (int row = 0; row < items.size(); ++row)
    {
        const auto& item = items.getReference (row);
        if (item.separator)
            separators.push_back (row);
        EXPECT_TRUE (item.secondaryText.isEmpty());
        EXPECT_FALSE (item.image.isValid());
        const auto* data = dynamic_cast<const VoiceData*> (item.userdata.get());
        ASSERT_NE (data, nullptr) << row;
        EXPECT_EQ (data->isCurrent, row == wordRow (510)) << row;
    }
    EXPECT_EQ (separators, (std::vector<int>{ defaultRow, numberRow (1), wordRow (500) }));

    struct Case
    {
        int row;
        const char* text;
        int value;
    };
    const Case cases[] = {
        { resetAllRow, "Reset All", -1 }, { defaultRow, "Default", 0 },      { numberRow (1), "1", 1 },
        { numberRow (20), "20", 20 },     { wordRow (500), "BREATHE", 500 }, { wordRow (510), "GO", 510 },
        { wordRow (512), "STOP", 512 },
    };
    for (const auto& c : cases)
    {
        const auto& item = items.getReference (c.row);
        EXPECT_EQ (item.name, c.text);
        EXPECT_EQ (dynamic_cast<const VoiceData*> (item.userdata.get())->value, c.value);
    }

    // "Reset All" is never what a pad says; a default pad marks "Default".
    const auto defaults = Page::voiceElementItems (0);
    EXPECT_FALSE (dynamic_cast<const VoiceData*> (defaults[resetAllRow].userdata.get())->isCurrent);
    EXPECT_TRUE (dynamic_cast<const VoiceData*> (defaults[defaultRow].userdata.get())->isCurrent);
    EXPECT_FALSE (dynamic_cast<const VoiceData*> (Page::voiceElementItems (-1)[resetAllRow].userdata.get())->isCurrent);
}

TEST_F (CountInPage, AChosenVoiceElementIsStoredAtThePadAndLabelsIt)
{
    countIn().unit = 1;
    countIn().beatcount = 6;
    auto& p = showPage();
    auto& grid = p.voiceBeatGrid;

    // The chooser over the top-level component, pointing at the pad, the present
    // element selected.
    countIn().VoiceElements = { 0, 0, 510 };
    p.updateState();
    longPressPad (grid, 2);
    auto* chooser = openChooser();
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->getRowHeight(), Page::chooserRowHeight);
    EXPECT_EQ (chooser->getMaxHeight(), 700 - 40);
    EXPECT_LE (chooser->getHeight(), 700 - 40);
    juce::SparseSet<int> selected;
    chooser->getSelectionState (selected);
    EXPECT_TRUE (selected.contains (wordRow (510)));
    EXPECT_EQ (countIn().VoiceElements.size(), 6u); // one per pad, before anything is chosen
    closeCallOuts();

    struct Case
    {
        int row;
        int stored;
        const char* label;
    };
    const Case cases[] = {
        { wordRow (510), 510, "GO" }, { numberRow (3), 3, "3" }, // its own number: as by default
        { numberRow (5), 5, "5" },    { defaultRow, 0, "3" },    { wordRow (512), 512, "STOP" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        chooseVoiceElement (2, c.row);
        ASSERT_EQ (countIn().VoiceElements.size(), 6u);
        EXPECT_EQ (countIn().VoiceElements[2], c.stored);
        EXPECT_EQ (padLabel (grid, 2), c.label);
        EXPECT_EQ (kittest::findCallOut (window), nullptr);
    }

    // "Reset All": n zeros, every pad labelled with its position.
    countIn().VoiceElements = { 7, 501, 3, 0, 600, 9, 9, 9, 9 };
    p.updateState();
    EXPECT_EQ (padLabel (grid, 0), "7");
    EXPECT_EQ (padLabel (grid, 1), "UP");
    EXPECT_EQ (padLabel (grid, 4), ""); // above the words
    chooseVoiceElement (4, resetAllRow);
    EXPECT_EQ (countIn().VoiceElements, std::vector<int> (6, 0));
    for (int pad = 0; pad < Page::numPads; ++pad)
        EXPECT_EQ (padLabel (grid, pad), juce::String (pad + 1));
}

TEST_F (CountInPage, ADismissedChooserLeavesTheExtendedListAndALongPressIsNoTap)
{
    config().currentBeatsPerBar = 7; // bars: seven pads
    auto& p = showPage();
    const auto voiceBeats = countIn().voicemask64;
    const auto clicks = countIn().beatmask64;

    // The voice pad opens the chooser and is not toggled.
    longPressPad (p.voiceBeatGrid, 3);
    ASSERT_NE (openChooser(), nullptr);
    EXPECT_EQ (countIn().voicemask64, voiceBeats);
    closeCallOuts();
    EXPECT_EQ (countIn().VoiceElements, std::vector<int> (7, 0));

    // The click pad opens nothing and toggles when lifted, as after a tap.
    longPressPad (p.metronomeBeatGrid, 3, false);
    EXPECT_EQ (kittest::findCallOut (window), nullptr);
    EXPECT_EQ (countIn().beatmask64, clicks);
    p.metronomeBeatGrid.handleTouchUp (0, eventAt (p.metronomeBeatGrid, 3));
    EXPECT_EQ (countIn().beatmask64, clicks); // on already: now accented
    EXPECT_TRUE (BeatMask::isSet (countIn().accentmask, 3));
}

TEST_F (CountInPage, OnlyTheGroupInUseReachesTheEngine)
{
    struct Case
    {
        int groupIndex;
        bool rebuilt;
    };
    const Case cases[] = {
        { -1, true }, // the navigation's page: the group in use
        { 0, true },  // the group editor on the group in use
        { 1, false }, // ... on another group
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.groupIndex);
        config().metronomeGroups.assign (2, MetronomePresetGroup());
        auto& p = showPage (c.groupIndex);
        auto& edited = countIn (c.groupIndex < 0 ? 0 : c.groupIndex);
        auto& other = countIn (c.groupIndex == 1 ? 0 : 1);
        const auto otherBefore = other.accentmask;

        markEngineCountIn();
        tapPad (p.metronomeBeatGrid, 1); // on: now accented
        EXPECT_TRUE (BeatMask::isSet (edited.accentmask, 1));
        EXPECT_EQ (other.accentmask, otherBefore);
        EXPECT_EQ (engineCountInRebuilt(), c.rebuilt);

        markEngineCountIn();
        kittest::clickToggle (toggleOf (p, Page::voiceAccentsRow));
        EXPECT_FALSE (edited.allow_accent);
        EXPECT_TRUE (other.allow_accent);
        EXPECT_EQ (engineCountInRebuilt(), c.rebuilt);

        // A chosen voice element as well: heard at once on the navigation's page.
        markEngineCountIn();
        chooseVoiceElement (0, wordRow (508));
        EXPECT_EQ (edited.VoiceElements.front(), 508);
        EXPECT_TRUE (other.VoiceElements.empty());
        EXPECT_EQ (engineCountInRebuilt(), c.rebuilt);
        page.reset();
    }

    // The simple metronome plays its own group: a voice element chosen on any page
    // rebuilds its count-in.
    config().use_basic_met = true;
    showPage (1);
    markEngineCountIn();
    chooseVoiceElement (0, numberRow (9));
    EXPECT_EQ (countIn (1).VoiceElements.front(), 9);
    EXPECT_TRUE (engineCountInRebuilt());
}

TEST_F (CountInPage, RowsShowAndStoreTheCountIn)
{
    install ({ "Female", "Male" }, KavoAudio::SampleSetCategories::metronomeCount);
    auto& g = config().metronomeGroups[0];
    g.countin_type = 0;
    g.do_countin = true;
    g.metro_countin_level = -6.0f;
    auto& ci = g.countIn;
    ci.unit = 1;
    ci.beatcount = 1;
    ci.sampleset_name = "";
    ci.use_barcount = true;
    auto& p = showPage();

    EXPECT_EQ (p.countInChoice->getItemText(), "Start"); // "none chosen" shows as "Start"
    EXPECT_TRUE (p.getRowById (Page::countInRow)->titleButton.getToggleState());
    EXPECT_EQ (p.durationUnitChoice->getItemText(), "Beats");
    EXPECT_EQ (p.countingVoiceChoice->getItemText(), "Female"); // an empty name is the default voice
    EXPECT_EQ (p.voiceVolumeSlider->getValue(), -6.0);
    EXPECT_TRUE (toggleOf (p, Page::barCountsRow).getToggleState());
    EXPECT_FALSE (toggleOf (p, Page::subdivSoundsRow).getToggleState());

    // The duration's unit, untranslated, with its count.
    struct SuffixCase
    {
        int unit, count;
        const char* text;
    };
    const SuffixCase suffixes[] = {
        { 1, 1, "1 beat" }, { 1, 2, "2 beats" },  { 0, 1, "1 bar" },
        { 0, 3, "3 bars" }, { 2, 1, "1 eighth" }, { 2, 16, "16 eighths" },
    };
    for (const auto& s : suffixes)
    {
        ci.unit = s.unit;
        ci.barcount = ci.beatcount = ci.eighthcount = s.count;
        p.updateState();
        EXPECT_EQ (p.durationSlider->getTextFromValue (p.durationSlider->getValue()), s.text);
    }

    // Each row stores its field; all but the volume rebuild the count-in.
    ci.unit = 1;
    ci.beatcount = 4;
    p.updateState();
    markEngineCountIn();
    p.durationSlider->setValue (6.0, juce::sendNotificationSync);
    EXPECT_EQ (ci.beatcount, 6);
    EXPECT_TRUE (engineCountInRebuilt());
    EXPECT_EQ (visiblePads (p.voiceBeatGrid), 6);
    EXPECT_EQ (p.durationSlider->getTextFromValue (6.0), "6 beats");

    markEngineCountIn();
    kittest::pick (*p.durationUnitChoice, 2); // "Eighths"
    EXPECT_EQ (ci.unit, 2);
    EXPECT_TRUE (engineCountInRebuilt());
    EXPECT_EQ (visiblePads (p.voiceBeatGrid), ci.eighthcount);

    markEngineCountIn();
    kittest::pick (*p.countInChoice, 4); // "Count-In Only", id 5
    EXPECT_EQ (g.countin_type, 5);
    EXPECT_TRUE (metronome.countInOnly.load());

    kittest::clickToggle (p.getRowById (Page::countInRow)->titleButton);
    EXPECT_FALSE (g.do_countin);
    EXPECT_FALSE (metronome.countInEnabled.load());

    for (const int row : { (int)Page::subdivSoundsRow, (int)Page::beatQuarterRow })
    {
        markEngineCountIn();
        kittest::clickToggle (toggleOf (p, row));
        EXPECT_TRUE (engineCountInRebuilt()) << row;
    }
    EXPECT_TRUE (ci.use_subdiv);
    EXPECT_TRUE (ci.force_beat_quarter);

    markEngineCountIn();
    p.voiceVolumeSlider->setValue (-20.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (g.metro_countin_level, -20.0f);
    EXPECT_EQ (metronome.getCountInDescriptorList(), untouched);

    // The counting voice: stored by name and loaded.
    kittest::pick (*p.countingVoiceChoice, 1);
    EXPECT_EQ (ci.sampleset_name, "Male");
    EXPECT_EQ (metronome.getCountSampleSetName(), "Male");
    EXPECT_EQ (p.countingVoiceChoice->getItemText(), "Male");
    kittest::pick (*p.countingVoiceChoice, 7); // past the list: nothing
    EXPECT_EQ (ci.sampleset_name, "Male");
}

TEST_F (CountInPage, LaysOutItsColumnAndWritesItsScreens)
{
    // Bars at seven beats per bar, two words set.
    install ({ "Female", "Male" }, KavoAudio::SampleSetCategories::metronomeCount);
    auto& ci = countIn();
    ci.unit = 0;
    ci.barcount = 1;
    ci.VoiceElements = { 0, 0, 0, 0, 0, 510, 511 };
    ci.voiceaccentmask = 1;
    ci.beatmask64 = BeatMask::withBeat (BeatMask::allBeats, 6, false);
    ci.accentmask = 0b10001;
    config().currentBeatsPerBar = 7;
    config().metronomeGroups[0].do_countin = true;
    auto& p = showPage();
    EXPECT_EQ (p.getContentHeight(), contentHeight);

    // Rows 44 high in their order, the grids at the bottom 100 high.
    int y = -1;
    for (int id = Page::countInRow; id <= Page::barCountsRow; ++id)
    {
        auto* row = p.getRowById (id);
        EXPECT_EQ (row->getHeight(), 44) << id;
        EXPECT_GT (row->getY(), y) << id;
        y = row->getY();
    }
    EXPECT_EQ (p.getRowById (Page::countInRow)->getY(), 4);
    EXPECT_EQ (p.metronomeBeatGrid.getBounds(), juce::Rectangle<int> (2, contentHeight - 102, 276, 100));
    EXPECT_EQ (p.voiceBeatGrid.getHeight(), 100);
    EXPECT_EQ (p.voiceCountLabel.getText(), "VOICE COUNT BEATS");
    EXPECT_EQ (p.metronomeBeatsLabel.getText(), "METRONOME BEATS");
    EXPECT_EQ (padLabel (p.voiceBeatGrid, 5), "GO");

    // The duration's stepper lies beside its title.
    auto& durationRow = *p.getRowById (Page::durationRow);
    EXPECT_EQ (p.durationSlider->getSliderStyle(), juce::Slider::IncDecButtons);
    EXPECT_LE (durationRow.titleLabel.getRight(), p.durationSlider->getX());

    widgettest::writeScreen (p, 280, contentHeight, "countin-page");

    // The chooser open over a 500 x 700 parent.
    longPressPad (p.voiceBeatGrid, 5);
    ASSERT_NE (openChooser(), nullptr);
    widgettest::writeScreen (window, 500, 700, "countin-voice-chooser", juce::Colours::black);
    closeCallOuts();

    MetronomeConfigView view (metConfigCountIn, false);
    view.updateState();
    EXPECT_EQ (view.getPreferredHeight(), contentHeight + 48);
    widgettest::writeScreen (view, 280, view.getPreferredHeight(), "metronome-options-countin");
}
