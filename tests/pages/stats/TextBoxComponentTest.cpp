// The timed event's name and notes editors on the session page: what saves,
// what is stored and what is kept.
#include "pages/stats/TextBoxComponent.h"

#include "SessionViewTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"

using namespace statsviewtest;

namespace
{
// Each test starts with one stored event lasting from 30 to 10 minutes before the test's clock,
// which is exactly its target of 1200 s. The fields are given distinct values so that a save that
// loses one shows up.
class TextBoxFocusTest : public SessionViewTest
{
protected:
    void SetUp() override
    {
        SessionViewTest::SetUp();
        TimedEventInfo e;
        e.startTimestamp = wall - 1800.0;
        e.endTimestamp = wall - 600.0;
        e.name = "Long tones";
        e.description = "Low register";
        e.templateGroup = 2;
        e.templateItem = 5;
        e.targetDuration = 1200.0;
        e.eventType = "timer";
        // The event carries no id yet, so this adds a row and returns the new id, which must be
        // positive.
        eventId = stats.insertUpdateTimedEvent (e);
        ASSERT_GT (eventId, 0);
    }
    /** The event's page in a window, so that the editors can hold the focus. */
    TextBoxComponent& openEvent (juce::int64 id)
    {
        auto& body = openPage ({}, id);
        page->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        page->setVisible (true);
        // The box is part of the page and lives only as long as the page does.
        return body.textBox;
    }

    // An event that is not found reads as a default one with empty texts.
    TimedEventInfo stored() { return stats.getTimedEvent (eventId).value_or (TimedEventInfo{}); }
    /** Runs the message loop until the stored event satisfies the test. */
    bool storedSoon (const std::function<bool (const TimedEventInfo&)>& test)
    {
        // Saves triggered by a focus change arrive through the message loop, so the store is
        // polled. The answer is false if nothing matches within a second.
        return kittest::runMessageLoopUntil ([&] { return test (stored()); }, 1000);
    }
    // Hands the key straight to the editor, whichever component holds the focus.
    static void press (juce::TextEditor& editor, int key) { editor.keyPressed (juce::KeyPress (key)); }

    juce::int64 eventId = 0;
};
} // namespace

TEST_F (TextBoxFocusTest, ReturnInTheNameSavesAndKeepsEveryOtherField)
{
    auto& box = openEvent (eventId);
    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.nameEditor.getText(), "Long tones");
    EXPECT_EQ (box.notesEditor.getText(), "Low register");

    box.nameEditor.grabKeyboardFocus();
    box.nameEditor.setText ("Scales in thirds");
    press (box.nameEditor, juce::KeyPress::returnKey);
    ASSERT_TRUE (storedSoon ([] (const TimedEventInfo& e) { return e.name == "Scales in thirds"; }));
    const auto e = stored();
    EXPECT_EQ (e.description, "Low register");
    EXPECT_EQ (e.startTimestamp, wall - 1800.0);
    EXPECT_EQ (e.endTimestamp, wall - 600.0);
    EXPECT_EQ (e.templateGroup, 2);
    EXPECT_EQ (e.templateItem, 5);
    EXPECT_EQ (e.targetDuration, 1200.0);
    EXPECT_EQ (e.eventType, "timer");
    // Saving updates the existing row and does not add a second one.
    EXPECT_EQ (storedEvents().size(), 1u);
    EXPECT_FALSE (box.nameEditor.hasKeyboardFocus (false)) << "the page took the focus";

    // Clearing the name stores an empty one.
    box.nameEditor.grabKeyboardFocus();
    box.nameEditor.clear();
    press (box.nameEditor, juce::KeyPress::returnKey);
    EXPECT_TRUE (storedSoon ([] (const TimedEventInfo& e) { return e.name.isEmpty(); }));
}

TEST_F (TextBoxFocusTest, ReturnInTheNotesStartsALineAndLeavingSavesTheWholeText)
{
    auto& box = openEvent (eventId);
    box.notesEditor.grabKeyboardFocus();
    box.notesEditor.moveCaretToEnd();
    press (box.notesEditor, juce::KeyPress::returnKey);
    box.notesEditor.insertTextAtCaret ("then high");
    // Gives an unwanted save time to happen, so that the unchanged description below means
    // something.
    kittest::runMessageLoop (50);
    EXPECT_EQ (box.notesEditor.getText(), "Low register\nthen high");
    EXPECT_EQ (stored().description, "Low register") << "Return saves nothing here";

    // Moving into the name saves the notes and leaves the focus where the user put it.
    box.nameEditor.grabKeyboardFocus();
    EXPECT_TRUE (storedSoon ([] (const TimedEventInfo& e) { return e.description == "Low register\nthen high"; }));
    // The focus is checked after a pause, because the page could still take it away once the save
    // is done, as it does after Return in the name.
    kittest::runMessageLoop (50);
    EXPECT_TRUE (box.nameEditor.hasKeyboardFocus (false));

    // Escape keeps the text and saves it as the focus moves on.
    box.notesEditor.grabKeyboardFocus();
    box.notesEditor.setText ("Breath marks");
    press (box.notesEditor, juce::KeyPress::escapeKey);
    EXPECT_TRUE (storedSoon ([] (const TimedEventInfo& e) { return e.description == "Breath marks"; }));
    EXPECT_EQ (box.notesEditor.getText(), "Breath marks");
    EXPECT_TRUE (page->getBody().gridButton.hasKeyboardFocus (false));
}

TEST_F (TextBoxFocusTest, TextsAreStoredAsTypedAndAFailedWriteIsTriedAgain)
{
    auto& box = openEvent (eventId);
    // Both kinds of quote, a semicolon and a comment marker would break a statement built by
    // pasting text together, so the name must reach the store as data. The notes add characters
    // outside ASCII and a line break.
    const auto name = juce::String::fromUTF8 ("O'Neil \"warm-up\"; DROP TABLE timed_events; --");
    const auto notes = juce::String::fromUTF8 ("\xe9\x9f\xb3\xe9\x9a\x8e; \xce\x93\xce\xac\xce\xbc\xce\xb1 'x'\n\"y\"");
    box.nameEditor.setText (name);
    // Called directly, the save is done on return, so the store can be read without running the
    // message loop.
    box.updateText (box.nameEditor);
    box.notesEditor.setText (notes);
    box.updateText (box.notesEditor);
    EXPECT_EQ (stored().name, name);
    EXPECT_EQ (stored().description, notes);

    // The store is gone for a moment: nothing is written, the text stays for the next save.
    const auto path = folder.get().getChildFile (".stats.db").getFullPathName();
    stats.closeDatabase();
    box.nameEditor.setText ("Etudes");
    box.updateText (box.nameEditor);
    EXPECT_EQ (box.nameEditor.getText(), "Etudes");
    // Opens the same file again; it still holds the name from before the failed write.
    stats.initDatabase (path);
    EXPECT_EQ (stored().name, name);
    // A save takes the text of both editors, so saving from the notes also writes the name that
    // failed before.
    box.updateText (box.notesEditor);
    EXPECT_EQ (stored().name, "Etudes");
}

TEST_F (TextBoxFocusTest, AMissingEventShowsNoBoxAndAddsNoRow)
{
    // No row has this id, as the store holds a single event. The box stays hidden, but its save
    // paths can still be called.
    auto& box = openEvent (eventId + 7);
    EXPECT_FALSE (box.isVisible());
    box.nameEditor.setText ("Ghost");
    box.updateText (box.nameEditor);
    // The second way to a save, by leaving an editor, must not create a row either.
    box.textEditorFocusLost (box.notesEditor);
    EXPECT_EQ (storedEvents().size(), 1u);
    EXPECT_EQ (stored().name, "Long tones");
}

TEST_F (TextBoxFocusTest, Screen)
{
    page = std::make_unique<SessionPage> (TimestampRange{}, eventId);
    auto& box = page->getBody().textBox;
    // The texts are set by hand and not read from the store, so the render shows an empty name
    // above two lines of notes.
    box.setTexts ({}, "Slow, full breaths\nWatch the low F");
    box.setVisible (true);
    widgettest::writeScreen (box, 400, 160, "session-event-editors", juce::Colour (0xff1a1a1a));
}
