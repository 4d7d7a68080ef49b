/*
 * Exercises a button that opens a list of its entries in a call-out and shows the pick in its
 * label. A click builds a chooser inside a box in the button's window; a click on a row goes from
 * the chooser back to the button, which updates the label, tells its listeners and lets the box
 * close once the message loop runs. Choices set from code take a shorter path that changes the
 * label without telling the listeners. The helpers open the chooser by calling the click handler
 * directly, so the box can be looked up at once.
 */
#include "widgets/KavoChoiceButton.h"

#include "support/gui/KitTestHelpers.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Both callbacks write to one list, so a test can check their order as well as their arguments.
struct RecordingListener : KavoChoiceButton::Listener
{
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override
    {
        events.push_back ("selected " + juce::String (index) + " id " + juce::String (id));
    }
    void choiceButtonSelectionChanged (KavoChoiceButton*, int row) override
    {
        events.push_back ("changed " + juce::String (row));
    }
    std::vector<juce::String> events;
};

// Identifiers start at 100 so that a row and its identifier cannot be mistaken for each other: row
// 3 has identifier 103.
std::unique_ptr<KavoChoiceButton> buttonWithEntries (int n, bool multiple = false)
{
    auto b = std::make_unique<KavoChoiceButton> ("Choose");
    for (int i = 0; i < n; ++i)
        b->addItem ("Entry " + juce::String (i), 100 + i);
    b->multipleSelection = multiple;
    return b;
}

// A window holding the button, and the chooser the button's click opened in it.
struct OpenedChooser
{
    explicit OpenedChooser (KavoChoiceButton& b, int windowW = 500, int windowH = 400)
        : button (b)
    {
        window.setBounds (0, 0, windowW, windowH);
        window.addAndMakeVisible (button);
        button.setBounds (20, 20, 160, 36);
        button.buttonClicked (&button);
        box = kittest::findCallOut (window);
        if (box != nullptr)
            chooser = dynamic_cast<GenericItemChooser*> (box->getChildComponent (0));
    }

    // Looks the box up again instead of using the stored pointer, because a pick may already have
    // closed and deleted it. The loop then runs while the window still exists, so that the closing
    // finishes inside it.
    ~OpenedChooser()
    {
        if (auto* open = kittest::findCallOut (window))
            open->dismiss();
        kittest::runMessageLoop (20);
    }

    // Belongs to the test, which must declare it before this helper so that it is still there when
    // the window goes.
    KavoChoiceButton& button;
    juce::Component window;
    // Neither this pointer nor the chooser is cleared when the box closes, so both are unusable
    // once a pick has been followed by a run of the message loop.
    juce::CallOutBox* box = nullptr;
    GenericItemChooser* chooser = nullptr;
};
} // namespace

TEST (KavoChoiceButton, LabelShowsTheChoiceAndIdsSelectQuietly)
{
    auto button = buttonWithEntries (4);
    RecordingListener listener;
    button->addListener (&listener);
    EXPECT_EQ (button->getLabel().getText(), "Choose");
    EXPECT_EQ (button->getButtonText(), "");
    // Index 0 does not mean that something was chosen: a fresh button reports the first entry
    // while its label still shows the prompt.
    EXPECT_EQ (button->getSelectedItemIndex(), 0);
    EXPECT_EQ (button->getItemText(), "Entry 0");

    button->setSelectedId (999, juce::sendNotification); // unknown: nothing changes
    EXPECT_EQ (button->getLabel().getText(), "Choose");
    EXPECT_EQ (button->getSelectedItemIndex(), 0);

    button->setSelectedId (102, juce::sendNotification);
    EXPECT_EQ (button->getLabel().getText(), "Entry 2");
    EXPECT_EQ (button->getSelectedItemIndex(), 2);
    EXPECT_TRUE (button->getSelection().contains (2));
    // Stays empty although the identifier was set with sendNotification; a choice made from code
    // does not reach the listeners.
    EXPECT_TRUE (listener.events.empty());

    button->setSelectedItemIndex (9); // outside: the label stays
    EXPECT_EQ (button->getLabel().getText(), "Entry 2");
    EXPECT_EQ (button->getItemText(), "");
    button->setSelectedItemIndex (-1);
    EXPECT_TRUE (button->getSelection().isEmpty());

    // With nothing chosen the owner may name a value the entries lack.
    button->setLabelText ("Other");
    EXPECT_EQ (button->getLabel().getText(), "Other");
    button->setSelectedId (101);
    EXPECT_EQ (button->getLabel().getText(), "Entry 1");
}

TEST (KavoChoiceButton, MultipleSelectionLabelNamesTheFirstAndCountsTheRest)
{
    // The label names the lowest chosen row, not the one listed first: { 5, 6, 7, 0 } gives "Entry
    // 0", and the other three rows give "+ 3". With no rows chosen the label is empty and does not
    // go back to the prompt.
    struct Case
    {
        std::initializer_list<int> chosen;
        const char* label;
    } cases[] = {
        { { 2, 5, 7 }, "Entry 2 + 2" },
        { { 5, 6, 7, 0 }, "Entry 0 + 3" },
        { { 4 }, "Entry 4" },
        { {}, "" },
    };
    for (auto& c : cases)
    {
        auto button = buttonWithEntries (8, true);
        button->dismissOnSelect = false;
        GenericItemChooser chooser (kittest::entries (8), 0, true);
        chooser.setSelectionState (kittest::rows (c.chosen), false);
        // The row passed here is 0 in each case, even where row 0 is not chosen, so the label has
        // to come from the chooser's selection state.
        button->genericItemChooserSelectionChanged (&chooser, 0);
        EXPECT_EQ (button->getLabel().getText(), c.label);
    }
}

TEST (KavoChoiceButton, LabelLeavesRoomForArrowAndImage)
{
    // The limit itself is excluded: 94 - 34 is exactly 60 and gives no label, while 100 - 34 is 66
    // and does. Leaving out the arrow widens the label from 70 to 92.
    struct Case
    {
        int width;
        bool arrow;
        juce::Rectangle<int> label;
    } cases[] = {
        { 80, true, { 0, 0, 0, 0 } }, // 80 - 34 is not above 60
        { 100, true, { 4, 2, 70, 32 } },  { 94, true, { 0, 0, 0, 0 } },
        { 100, false, { 4, 2, 92, 32 } }, { 64, false, { 0, 0, 0, 0 } },
    };
    for (auto& c : cases)
    {
        auto button = buttonWithEntries (2);
        button->showArrow = c.arrow;
        button->setBounds (0, 0, c.width, 36);
        EXPECT_EQ (button->getLabel().getBounds(), c.label) << c.width << (c.arrow ? " with arrow" : "");
    }

    // an entry with an image: the label starts after it and keeps the button's height
    KavoChoiceButton withImage ("x");
    juce::Image icon (juce::Image::ARGB, 16, 16, true);
    withImage.addItem ("Pictured", 1, icon);
    withImage.setBounds (0, 0, 200, 40);
    // Chosen after the bounds were set, so the choice itself has to lay the label out anew. The
    // label ends at 36 + 138 = 174, leaving 26 on the right, as 4 + 70 does on the button 100
    // wide.
    withImage.setSelectedItemIndex (0);
    EXPECT_EQ (withImage.getLabel().getBounds(), juce::Rectangle<int> (36, 2, 138, 36));
}

TEST (KavoChoiceButton, ClickOpensAChooserOfTheEntriesAndAPickReportsAndCloses)
{
    auto button = buttonWithEntries (5);
    RecordingListener listener;
    button->addListener (&listener);
    button->setSelectedItemIndex (3);
    OpenedChooser opened (*button);
    ASSERT_NE (opened.chooser, nullptr);
    EXPECT_TRUE (opened.box->isCurrentlyModal());
    EXPECT_EQ (opened.chooser->getRowHeight(), 40);
    EXPECT_EQ (opened.chooser->currentIndex, 3);
    juce::SparseSet<int> shown;
    opened.chooser->getSelectionState (shown);
    EXPECT_EQ (shown, kittest::rows ({ 3 }));

    kittest::clickRow (*opened.chooser, 1);
    EXPECT_EQ (listener.events.back(), "selected 1 id 101");
    EXPECT_EQ (button->getLabel().getText(), "Entry 1");
    kittest::runMessageLoop (50);
    EXPECT_EQ (kittest::findCallOut (opened.window), nullptr);

    // a pick beyond the identifiers reports 0
    GenericItemChooser other (kittest::entries (9), 0, false);
    button->genericItemChooserSelected (&other, 8);
    EXPECT_EQ (listener.events.back(), "selected 8 id 0");
}

TEST (KavoChoiceButton, ChooserIsLimitedToTheWindow)
{
    auto fresh = buttonWithEntries (40);
    OpenedChooser opened (*fresh, 300, 260);
    ASSERT_NE (opened.chooser, nullptr);
    // Forty rows of 40 would need 1600; the window's height of 260 less 20 is what remains.
    EXPECT_EQ (opened.chooser->getHeight(), 240);
    EXPECT_EQ (opened.chooser->currentIndex, 0); // a fresh button marks the first entry as current
    kittest::runMessageLoop (10);
}

TEST (KavoChoiceButton, MultipleSelectionClosesAfterEachChange)
{
    auto button = buttonWithEntries (6, true);
    RecordingListener listener;
    button->addListener (&listener);
    OpenedChooser opened (*button);
    ASSERT_NE (opened.chooser, nullptr);
    EXPECT_TRUE (opened.chooser->multipleSelection);

    kittest::clickRow (*opened.chooser, 4);
    EXPECT_EQ (listener.events, (std::vector<juce::String>{ "changed 4", "selected 4 id 104" }));
    EXPECT_EQ (button->getLabel().getText(), "Entry 4");
    kittest::runMessageLoop (50);
    EXPECT_EQ (kittest::findCallOut (opened.window), nullptr);

    // opened again, the chooser shows the choice and adds to it
    OpenedChooser again (*button);
    ASSERT_NE (again.chooser, nullptr);
    kittest::clickRow (*again.chooser, 1);
    EXPECT_EQ (button->getLabel().getText(), "Entry 1 + 1");
    kittest::runMessageLoop (50);
}

TEST (KavoChoiceButton, ButtonGoingFirstStopsListeningToItsChooser)
{
    juce::Component window;
    window.setBounds (0, 0, 400, 300);
    auto button = buttonWithEntries (3);
    window.addAndMakeVisible (*button);
    button->setBounds (10, 10, 150, 36);
    button->buttonClicked (button.get());
    auto* box = kittest::findCallOut (window);
    ASSERT_NE (box, nullptr);
    auto* chooser = dynamic_cast<GenericItemChooser*> (box->getChildComponent (0));
    ASSERT_NE (chooser, nullptr);

    // The box is a child of the window and survives the button, so the button has to detach itself
    // from the chooser as it goes. The pick must still close the box.
    button.reset();
    kittest::clickRow (*chooser, 2); // would reach the deleted button
    kittest::runMessageLoop (50);
    EXPECT_EQ (kittest::findCallOut (window), nullptr);
}
