// The session note list: its headers and pop-ups, its rows and playing a note
// from a row.
#include "pages/stats/SessionListView.h"

#include "SessionViewTestSupport.h"
#include "support/NoteStatsFixtures.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <limits>

using namespace statsviewtest;

namespace
{
using Note = KavoAudio::NoteStatsInfo;

using mvtest::noteStats;

// The arrows are UTF-8 bytes and go through fromUTF8, because juce::String's plain char pointer
// constructor expects ASCII.
const juce::String down = juce::String::fromUTF8 ("\xe2\x86\x93");
const juce::String up = juce::String::fromUTF8 ("\xe2\x86\x91");

// Fixture for a page in list mode. Tests either put notes straight into the shown record with
// show(), which is enough for sorting and drawing, or write them to the database with store(),
// which is needed once a real query has to find them.
class SessionListTest : public SessionViewTest
{
protected:
    void SetUp() override
    {
        SessionViewTest::SetUp();
        // Fixed starting settings: sorted by note from low to high, no grouping, no filter. The
        // two other columns start out descending, which is the direction their first tap is
        // expected to give.
        config().tunelisttype = 0;
        config().tune_note_desc = false;
        config().tune_tuning_desc = true;
        config().tune_note_groupoct = false;
        config().tune_dur_desc = true;
        config().tune_hideshort = false;
    }

    /** A page over the last hour in list mode. */
    SessionScrollableView& openList (int w = 400, int h = 700)
    {
        auto& body = openPage ({ wall - 3600.0, wall }, 0, w, h);
        body.listButton.setToggleState (true, juce::sendNotification);
        // The handler is called directly, so list mode is in place on return without running the
        // message loop.
        body.buttonClicked (&body.listButton);
        return body;
    }

    /** Puts notes into the shown record, as a query would have found them. */
    void show (SessionScrollableView& body, std::vector<Note> notes)
    {
        body.getQuery().editShown (
            [&notes] (DetailStatsResults& r)
            {
                r.noteStats.inNoteOrder = notes;
                // Must follow the assignment, because the summary is worked out from the notes
                // just put in.
                r.summariseNotes (0);
            });
        // With false the edited record is what gets listed. A fresh query would replace it with
        // the database's content, where these notes were never stored.
        body.requestUpdateStats (false);
    }

    void store (const std::vector<Note>& notes) { storeNotes (notes); }

    // Note numbers from the top row down, so front() and back() tell how the list is sorted. Rows
    // kept for reuse but not in use are left out.
    std::vector<int> listed (SessionScrollableView& body)
    {
        std::vector<int> numbers;
        for (auto* row : body.listView.rows.rowsInUse)
            numbers.push_back (row->getNote());
        return numbers;
    }

    // The index counts rows in use and is not checked, so the list must hold more than i notes.
    SessionListCell& row (SessionScrollableView& body, int i) { return *body.listView.rows.rowsInUse[i]; }
    void press (SessionListCell& cell) { cell.mouseDown (widgettest::mouseEvent (cell.noteButton, leftButton)); }
    void release (SessionListCell& cell) { cell.mouseUp (widgettest::mouseEvent (cell.noteButton, leftButton)); }
    // Counts over all of the controller's slots instead of asking the list for its voice. A note
    // left sounding after the list has let go of it would show up here.
    int soundingSlots() const
    {
        int n = 0;
        for (const auto& slot : bridge.voiceSlots)
            n += slot.active ? 1 : 0;
        return n;
    }
};

// A dozen notes over three octaves with different durations and shares.
const std::vector<Note> dozen = {
    noteStats (48, 12.0f, 0.9f, 0.1f, 0.0f),   noteStats (50, 0.6f, 0.4f, 0.4f, 0.2f),
    noteStats (52, 4.5f, 0.7f, 0.2f, 0.1f),    noteStats (55, 30.0f, 0.6f, 0.3f, 0.1f),
    noteStats (57, 2.5f, 0.2f, 0.5f, 0.3f),    noteStats (59, 8.0f, 0.5f, 0.4f, 0.1f),
    noteStats (60, 22.0f, 0.85f, 0.1f, 0.05f), noteStats (62, 1.5f, 0.3f, 0.3f, 0.4f),
    noteStats (64, 16.0f, 0.75f, 0.2f, 0.05f), noteStats (67, 9.0f, 0.55f, 0.35f, 0.1f),
    noteStats (69, 5.0f, 0.65f, 0.25f, 0.1f),  noteStats (72, 3.0f, 0.45f, 0.4f, 0.15f),
};
} // namespace

// A tap on a header that isn't current makes it current and sorts by it. A tap on the current one
// opens its pop-up in the time column, but flips the direction in the tuning column, which has
// none.
TEST_F (SessionListTest, HeaderTapsSortFlipAndOpenThePopUps)
{
    auto& body = openList();
    show (body, dozen);
    auto& headers = body.listView.headers;
    EXPECT_EQ (headers.noteHeader.getButtonText(), "Note " + up);
    EXPECT_EQ (headers.getCurrentHeader(), &headers.noteHeader);

    // Performance Time, not current: long to short.
    headers.buttonClicked (&headers.timeHeader);
    EXPECT_EQ (headers.timeHeader.getButtonText(), "Performance Time " + down);
    EXPECT_EQ (headers.noteHeader.getButtonText(), "Note");
    EXPECT_TRUE (headers.timeHeader.getToggleState());
    EXPECT_FALSE (headers.noteHeader.getToggleState());
    EXPECT_EQ (config().tunelisttype, 2);
    EXPECT_TRUE (config().tune_dur_desc);
    // -1 stands for descending and 1 for ascending in the results' order fields.
    EXPECT_EQ (body.getShownResults().timeOrder, -1);
    // Note 55 lasts longest with 30 s, and note 50 is shortest with 0.6 s.
    EXPECT_EQ (listed (body).front(), 55);
    EXPECT_EQ (listed (body).back(), 50);
    EXPECT_EQ (headers.getOpenPopup(), nullptr);

    // Again: its pop-up, marking the direction (and the filter when on).
    headers.buttonClicked (&headers.timeHeader);
    ASSERT_NE (headers.getOpenPopup(), nullptr);
    auto* chooser = kittest::findCallOutContent<GenericItemChooser> (*page);
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->getRowHeight(), SessionListLabels::popupRowHeight);
    juce::SparseSet<int> marks;
    chooser->getSelectionState (marks);
    // Row 1 is the long-to-short direction now in force. Row 2, the filter, stays unmarked because
    // tune_hideshort is off.
    EXPECT_EQ (marks, kittest::rows ({ 1 }));

    // Tuning, not current: closes the pop-up and sorts best first; again flips it.
    headers.buttonClicked (&headers.tuningHeader);
    // Lets the dismissed pop-up be deleted before its pointer is checked.
    kittest::runMessageLoop (20);
    EXPECT_EQ (headers.getOpenPopup(), nullptr);
    EXPECT_EQ (headers.tuningHeader.getButtonText(), "Tuning " + down);
    EXPECT_EQ (headers.timeHeader.getButtonText(), "Performance Time");
    // Note 48 has the best in-tune share, 0.9. Flipped, the list starts with note 57 and its 0.2.
    EXPECT_EQ (listed (body).front(), 48);
    // Two more taps: the first turns the order to worst first, the second brings it back. The
    // setting, the arrow and the sort order have to change together.
    for (const auto& [arrow, descending, first] : { std::tuple{ up, false, 57 }, std::tuple{ down, true, 48 } })
    {
        headers.buttonClicked (&headers.tuningHeader);
        EXPECT_EQ (headers.tuningHeader.getButtonText(), "Tuning " + arrow);
        EXPECT_EQ (config().tune_tuning_desc, descending);
        EXPECT_EQ (body.getShownResults().tuningOrder, descending ? -1 : 1);
        EXPECT_EQ (listed (body).front(), first);
    }
    EXPECT_EQ (headers.getOpenPopup(), nullptr) << "the tuning column has no pop-up";
}

TEST_F (SessionListTest, PopUpRowsMarksAndChoices)
{
    // Columns are 0 for note, 1 for tuning and 2 for time. Row 0 is marked when ascending, row 1
    // when descending, and row 2 in addition when the column's option is on.
    struct MarkCase
    {
        int column;
        bool descending, option;
        std::initializer_list<int> marked;
    };
    const MarkCase markCases[] = { { 0, false, false, { 0 } },
                                   { 0, true, true, { 1, 2 } },
                                   { 2, true, false, { 1 } },
                                   { 2, false, true, { 0, 2 } },
                                   { 1, true, true, {} } };
    for (const auto& c : markCases)
    {
        // Both columns get the same values, so the column passed in is what selects the settings.
        // For column 1 the marks stay empty even with everything on.
        config().tune_note_desc = config().tune_dur_desc = c.descending;
        config().tune_note_groupoct = config().tune_hideshort = c.option;
        EXPECT_EQ (SessionListLabels::popupMarks (c.column), kittest::rows (c.marked)) << c.column;
    }
    const auto noteRows = SessionListLabels::popupRows (0);
    ASSERT_EQ (noteRows.size(), 3);
    EXPECT_EQ (noteRows[2].name, "Grouped by Octaves");
    EXPECT_TRUE (noteRows[2].separator);
    EXPECT_EQ (SessionListLabels::popupRows (2)[1].name, "Sort Long to Short");
    EXPECT_TRUE (SessionListLabels::popupRows (1).isEmpty());

    // A short note (0.6 s) and two long ones; the filter starts off.
    config().tune_note_desc = false;
    // The mark cases above left these settings switched on, so they are put back before the page
    // reads them.
    config().tune_note_groupoct = false;
    config().tune_dur_desc = true;
    config().tune_hideshort = false;
    // Stored for real rather than shown directly, because the filter further down works through a
    // new query.
    store ({ noteStats (50, 0.6f), noteStats (60, 2.0f), noteStats (64, 2.0f) });
    auto& body = openList();
    ASSERT_EQ (listed (body), (std::vector<int>{ 50, 60, 64 }));
    int queries = 0;
    // Hooked in after the page has opened, so that its first query isn't counted.
    body.getQuery().beforeQuery = [&queries] { ++queries; };
    auto& headers = body.listView.headers;

    // The note column's choices re-sort only.
    headers.popupRowChosen (1);
    EXPECT_TRUE (config().tune_note_desc);
    // popupRowChosen() acts on the current header's column and needs no open pop-up.
    EXPECT_EQ (listed (body), (std::vector<int>{ 64, 60, 50 }));
    headers.popupRowChosen (2);
    EXPECT_TRUE (config().tune_note_groupoct);
    EXPECT_TRUE (body.getShownResults().groupByOctave);
    // Sorted by the note number modulo 12: 64 gives 4, 50 gives 2 and 60 gives 0. The octave
    // therefore no longer decides, and 50 comes before 60.
    EXPECT_EQ (listed (body), (std::vector<int>{ 64, 50, 60 })) << "E, D, C: pitch classes high to low";
    EXPECT_EQ (queries, 0);

    // The time column: directions re-sort, the filter queries with a 1 s minimum.
    headers.buttonClicked (&headers.timeHeader);
    headers.popupRowChosen (0);
    EXPECT_FALSE (config().tune_dur_desc);
    EXPECT_EQ (listed (body).front(), 50);
    EXPECT_EQ (queries, 0);
    headers.popupRowChosen (2);
    EXPECT_TRUE (config().tune_hideshort);
    EXPECT_EQ (queries, 1);
    // The query has run, but its results reach the page in this callback, called here by hand in
    // place of the message loop.
    body.handleAsyncUpdate();
    EXPECT_TRUE (body.getShownResults().hideShortNotes);
    // The 0.6 s note is gone. The two left last 2 s each and stand in note order.
    EXPECT_EQ (listed (body), (std::vector<int>{ 60, 64 }));

    // Through the pop-up itself: a pick writes the setting and closes it.
    headers.buttonClicked (&headers.timeHeader);
    auto* chooser = kittest::findCallOutContent<GenericItemChooser> (*page);
    ASSERT_NE (chooser, nullptr);
    // Row 1 turns the direction back to descending, which was switched off above, so the setting
    // visibly changes.
    kittest::clickRow (*chooser, 1);
    EXPECT_TRUE (config().tune_dur_desc);
    // The box closes through the message loop, hence the wait instead of a direct check.
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return headers.getOpenPopup() == nullptr; }));
}

TEST_F (SessionListTest, RowsNamesBarsAndTheEmptyList)
{
    auto& body = openList();
    EXPECT_EQ (body.listView.getNumRowsInUse(), 0);
    EXPECT_TRUE (body.listView.headers.isVisible());
    // 40 px of headers plus room for four rows makes 200 px, so an empty list keeps some height.
    EXPECT_EQ (body.listView.getHeight(), 40 + 4 * 40) << "headers and four empty rows";

    show (body, { noteStats (60, 2.0f) });
    EXPECT_EQ (row (body, 0).noteButton.getButtonText(), "C4");
    // With one note the shortest and longest durations are equal, leaving no span to scale by. The
    // bar then falls back to its minimum of 0.01.
    EXPECT_FLOAT_EQ (row (body, 0).bar.getRatio(), 0.01f) << "one note";
    show (body, { noteStats (60, 3.0f), noteStats (62, 3.0f), noteStats (64, 3.0f) });
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (row (body, i).bar.getRatio(), 0.01f) << "equal durations";

    show (body, dozen);
    EXPECT_EQ (body.listView.getNumRowsInUse(), 12);
    EXPECT_EQ (body.listView.getHeight(), 40 + 12 * 40);
    // Row positions count from the rows' own parent, so the last one starts at 440 without the 40
    // px of headers that the list's height includes.
    EXPECT_EQ (row (body, 11).getBounds(), juce::Rectangle<int> (0, 11 * 40, body.listView.getWidth(), 40));
    show (body, { noteStats (69, 1.0f), noteStats (71, 5.0f) });
    EXPECT_EQ (row (body, 0).noteButton.getButtonText(), "A4");
    // Two notes use two rows, while the other ten stay allocated and hidden. Code that walks the
    // rows should therefore use rowsInUse.
    EXPECT_EQ (body.listView.rows.allRows.size(), 12) << "rows are kept";
    EXPECT_FALSE (body.listView.rows.allRows[2]->isVisible());
    EXPECT_FLOAT_EQ (row (body, 1).bar.getRatio(), 1.0f);

    struct RatioCase
    {
        float d, shortest, longest, ratio;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The ratio is (d - shortest) / (longest - shortest), held between 0.01 and 1. 2 s between 1
    // and 3 gives 0.5, 1 s gives 0 and is raised to 0.01, and 9 s gives 4 and is cut to 1. An
    // empty span or a NaN duration gives the minimum.
    for (const auto& c : { RatioCase{ 2.0f, 1.0f, 3.0f, 0.5f }, RatioCase{ 1.0f, 1.0f, 3.0f, 0.01f },
                           RatioCase{ 9.0f, 1.0f, 3.0f, 1.0f }, RatioCase{ 2.0f, 2.0f, 2.0f, 0.01f },
                           RatioCase{ nan, 1.0f, 3.0f, 0.01f } })
        EXPECT_FLOAT_EQ (PerfomanceTimeBar::ratioFor (c.d, c.shortest, c.longest), c.ratio) << c.d;
    // Anything under one second, even 0.999, reads "<1 s" and is not rounded up. From there halves
    // go to the even number, so 1.5 and 2.5 both read "2 s" while 3.5 reads "4 s". NaN is treated
    // as short.
    for (const auto& [d, text] :
         { std::pair{ 0.6f, "<1 s" }, std::pair{ 0.999f, "<1 s" }, std::pair{ 1.0f, "1 s" }, std::pair{ 1.5f, "2 s" },
           std::pair{ 2.5f, "2 s" }, std::pair{ 3.5f, "4 s" }, std::pair{ nan, "<1 s" } })
        EXPECT_EQ (PerfomanceTimeBar::textFor (d), text) << d;
}

TEST_F (SessionListTest, AQuickTapSoundsWhileHeldAndALongPressLatches)
{
    auto& body = openList();
    show (body, { noteStats (60, 2.0f), noteStats (64, 2.0f) });
    auto& list = body.listView;
    juce::uint32 ms = 10000;
    // A clock moved by hand makes the press lengths exact. The lambda refers to the local ms, and
    // the page that holds it is dropped before the test ends.
    list.millisecondCounter = [&ms] { return ms; };

    press (row (body, 0));
    // The voice is used as an index below, so -1 has to stop the test here.
    ASSERT_GE (list.getVoice(), 0);
    EXPECT_EQ (bridge.voiceSlots[(size_t)list.getVoice()].requestedNote, 60);
    EXPECT_TRUE (row (body, 0).noteButton.getToggleState());
    EXPECT_FALSE (row (body, 1).noteButton.getToggleState());
    // The limit itself still counts as a tap: 750 ms ends the note, 751 ms latches it.
    ms += 750;
    release (row (body, 0));
    EXPECT_EQ (soundingSlots(), 0) << "released within 750 ms";
    EXPECT_EQ (list.getVoice(), -1);
    EXPECT_FALSE (row (body, 0).noteButton.getToggleState());

    press (row (body, 0));
    ms += 751;
    release (row (body, 0));
    EXPECT_EQ (soundingSlots(), 1) << "held: latched";
    EXPECT_TRUE (row (body, 0).noteButton.getToggleState());

    // Another row's tap stops the latched note and sounds its own while held.
    press (row (body, 1));
    // Still one slot, so the latched 60 was stopped before 64 took over and the two don't sound
    // together.
    EXPECT_EQ (soundingSlots(), 1);
    EXPECT_EQ (bridge.voiceSlots[(size_t)list.getVoice()].requestedNote, 64);
    EXPECT_FALSE (row (body, 0).noteButton.getToggleState());
    ms += 2000;
    release (row (body, 1));
    // 2000 ms is past the limit as well, so this row is now the latched one and gives the page's
    // end something to silence.
    EXPECT_EQ (soundingSlots(), 1);

    // The list's end ends the latched note.
    page = nullptr;
    EXPECT_EQ (soundingSlots(), 0);
}

// Writes pictures of the list sorted by note, grouped, sorted by time and with its pop-up open.
// Apart from opening the lists it checks nothing by value.
TEST_F (SessionListTest, Screens)
{
    store (dozen);
    storeTheirSession();
    {
        auto& body = openList();
        page->resized();
        widgettest::writeScreen (*page, 400, 700, "session-list-by-note");
        body.listView.headers.popupRowChosen (2);
        page->resized();
        widgettest::writeScreen (*page, 400, 700, "session-list-grouped");
    }
    // The grouping was written to the configuration and would carry over to the next page.
    config().tune_note_groupoct = false;
    {
        auto& body = openList();
        body.listView.headers.buttonClicked (&body.listView.headers.timeHeader);
        page->resized();
        widgettest::writeScreen (*page, 400, 700, "session-list-by-time");
        // The time column is current after the first tap, so this second one opens its pop-up for
        // the last picture.
        body.listView.headers.buttonClicked (&body.listView.headers.timeHeader);
        widgettest::writeScreen (*page, 400, 700, "session-list-popup");
    }
}
