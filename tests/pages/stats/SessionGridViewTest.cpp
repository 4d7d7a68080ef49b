// The session note grid: its octaves, its rings and playing its pads.
#include "pages/stats/SessionGridView.h"

#include "SessionViewTestSupport.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

using namespace statsviewtest;

namespace
{
class SessionGridTest : public SessionViewTest
{
protected:
    /** A page over the last hour, in grid mode as it starts. */
    SessionScrollableView& openGrid() { return openPage ({ wall - 3600.0, wall }, 0); }

    /** One passage holding the notes, each with its own in-tune share. */
    /** Notes with their in-tune shares; the rest is off pitch, mostly sharp. */
    void store (std::vector<std::pair<int, float>> notes)
    {
        std::vector<KavoAudio::NoteStatsInfo> infos;
        for (const auto& [number, inTune] : notes)
        {
            KavoAudio::NoteStatsInfo n;
            n.note = number;
            n.duration = 3.0f;
            n.count = 1;
            n.inTuneRatio = inTune;
            n.outTuneRatio = (1.0f - inTune) * 0.7f;
            n.farOutTuneRatio = (1.0f - inTune) * 0.3f;
            n.sharpCount = 20;
            n.flatCount = 10;
            infos.push_back (n);
        }
        storeNotes (infos);
    }

    SessionGridView& grid() { return page->getBody().gridView; }
    int pad (int note) { return grid().padOfNote (note); }
    juce::MouseEvent event() { return widgettest::mouseEvent (grid().grid, leftButton); }
    void press (int note) { grid().beatToggleGridPressed (&grid().grid, pad (note), event()); }
    void release (int note) { grid().beatToggleGridReleased (&grid().grid, pad (note), event(), false); }
    void drag (int from, int to) { grid().beatToggleGridMoved (&grid().grid, pad (from), pad (to), event()); }
    bool selected (int note) { return grid().grid.pads[pad (note)]->selected; }

    /** The notes the tap slots sound, as asked for. */
    std::vector<int> sounding() const
    {
        std::vector<int> notes;
        for (int s = 0; s < ActionBridge::numTapSlots; ++s)
            if (const auto& slot = bridge.voiceSlots[(size_t)s]; slot.active)
                notes.push_back (slot.requestedNote);
        return notes;
    }
};
} // namespace

TEST_F (SessionGridTest, TheOctavesOfTheNotesPlayedOneRowEach)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> notes;
        int low, high, rows;
    };
    const Case cases[] = {
        { "no notes: C3 to B3", {}, 48, 59, 1 },
        { "A3 to E4: C3 to B4", { { 57, 0.5f }, { 60, 0.5f }, { 64, 0.5f } }, 48, 71, 2 },
        { "one note", { { 72, 0.5f } }, 72, 83, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        stats.closeDatabase();
        folder.get().getChildFile (".stats.db").deleteFile();
        stats.initDatabase (folder.get().getChildFile (".stats.db").getFullPathName());
        store (c.notes);
        openGrid();
        EXPECT_EQ (grid().grid.lowNote, c.low);
        EXPECT_EQ (grid().grid.highNote, c.high);
        EXPECT_EQ (grid().getPadRowCount(), c.rows);
        EXPECT_EQ (grid().grid.pads[0]->value, c.high - 11) << "highest octave on top";
        EXPECT_GE (grid().getHeight(), c.rows * 50);
        EXPECT_LE (grid().getHeight(), c.rows * 64);
        for (int n = c.low; n <= c.high; ++n)
        {
            const bool played = std::any_of (c.notes.begin(), c.notes.end(), [n] (auto& p) { return p.first == n; });
            EXPECT_EQ (!grid().ringOfPad (pad (n))->suspendRefresh, played) << n;
        }
    }

    // Clamped to the notes there are; the same range again changes nothing.
    grid().setNoteRange (-5, 140);
    EXPECT_EQ (grid().grid.lowNote, 0);
    EXPECT_EQ (grid().grid.highNote, 127);
    auto* firstPad = grid().grid.pads[0];
    grid().setNoteRange (0, 127);
    EXPECT_EQ (grid().grid.pads[0], firstPad);
}

TEST_F (SessionGridTest, ATranspositionShowsTheStoredNoteOnThePadItNames)
{
    config().transpose_note = 2;
    store ({ { 62, 0.9f }, { 66, 0.2f } });
    openGrid();
    EXPECT_EQ (grid().grid.lowNote, 48 + 12) << "D4 shown as C4";
    auto* c4 = grid().ringOfPad (pad (60));
    ASSERT_NE (c4, nullptr);
    EXPECT_FALSE (c4->suspendRefresh);
    EXPECT_FLOAT_EQ (c4->inTune, 0.9f) << "the statistics stored for D4";
    EXPECT_FLOAT_EQ (grid().ringOfPad (pad (64))->inTune, 0.2f);
    EXPECT_TRUE (grid().ringOfPad (pad (62))->suspendRefresh) << "nothing stored for E4";
    EXPECT_FALSE (grid().ringOfPad (pad (62))->rings.isVisible());

    grid().resetAllStats();
    EXPECT_TRUE (c4->suspendRefresh);
    EXPECT_FALSE (c4->smiley.isVisible());
}

TEST_F (SessionGridTest, PressingDraggingAndLatchingPads)
{
    store ({ { 60, 0.5f }, { 64, 0.5f } });
    openGrid();
    juce::uint32 ms = 5000;
    grid().millisecondCounter = [&ms] { return ms; };

    // A quick press sounds only while held.
    press (60);
    EXPECT_EQ (sounding(), std::vector<int>{ 60 });
    EXPECT_TRUE (selected (60));
    ms += 750;
    release (60);
    EXPECT_TRUE (sounding().empty());
    EXPECT_FALSE (selected (60));
    EXPECT_EQ (grid().getVoice(), -1);

    // A long press latches; a press on the sounding pad silences it.
    press (62);
    ms += 751;
    release (62);
    EXPECT_EQ (sounding(), std::vector<int>{ 62 });
    EXPECT_TRUE (selected (62));
    press (62);
    EXPECT_TRUE (sounding().empty());
    EXPECT_FALSE (selected (62));
    release (62);

    // A latched pad stops when another is pressed.
    press (64);
    ms += 1000;
    release (64);
    press (65);
    EXPECT_EQ (sounding(), std::vector<int>{ 65 });
    EXPECT_FALSE (selected (64));
    release (65);

    // A drag sounds each pad in turn and stops the one left.
    press (68);
    for (auto [from, to] : { std::pair{ 68, 69 }, std::pair{ 69, 70 }, std::pair{ 70, 71 } })
    {
        drag (from, to);
        EXPECT_EQ (sounding(), std::vector<int>{ to });
        EXPECT_TRUE (selected (to));
        EXPECT_FALSE (selected (from));
    }
    release (71);
    EXPECT_TRUE (sounding().empty());

    // A latched note ends with the page.
    press (67);
    ms += 2000;
    release (67);
    EXPECT_EQ (sounding().size(), 1u);
    page = nullptr;
    EXPECT_TRUE (sounding().empty());
}

TEST_F (SessionGridTest, PadsOutsideTheRangeNeitherSoundNorSelect)
{
    openGrid();
    grid().setNoteRange (50, 65); // rows C3..B4, of which 48, 49 and 66..71 lie outside
    ASSERT_GE (pad (49), 0);
    for (int note : { 48, 49, 66, 71 })
    {
        press (note);
        EXPECT_TRUE (sounding().empty()) << note;
        EXPECT_FALSE (selected (note)) << note;
    }
    press (50);
    drag (50, 49);
    EXPECT_TRUE (sounding().empty()) << "dragged off the range: the pad left stops, nothing starts";
    EXPECT_FALSE (selected (49));
}

TEST_F (SessionGridTest, Screen)
{
    config().transpose_note = 0;
    std::vector<std::pair<int, float>> notes;
    const float shares[] = { 0.95f, 0.6f, 0.8f, 0.3f, 0.7f, 0.5f, 0.85f, 0.4f, 0.9f, 0.65f, 0.55f, 0.75f };
    int i = 0;
    for (int n : { 48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67 })
        notes.emplace_back (n, shares[i++]);
    store (notes);
    openGrid();
    press (64);

    // The grid as the page lays it out: two rows at most 64 px each.
    struct Holder : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1a1a1a)); }
        void resized() override
        {
            if (auto* c = getChildComponent (0))
                c->setBounds (0, 20, getWidth(), 2 * 64);
        }
    } holder;
    holder.addAndMakeVisible (grid());
    widgettest::writeScreen (holder, 400, 300, "session-grid");
    holder.removeChildComponent (&grid());
}
