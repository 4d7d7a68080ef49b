/*
 * Drives a meter chooser of five lists and checks that its picks, fields, callbacks and layout
 * agree. Three lists offer whole meters and two offer a top count and a note base; a pick in
 * either kind writes the same fields, meterCode, topCount and noteBase, before the listeners are
 * told. The fields are public, and the lists follow them when updateSelection runs. Button clicks
 * arrive through the message loop, which has to run before their effect is checked.
 */
#include "pages/metronome/MeterChooser.h"

#include "pages/metronome/ChooserTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using Mode = MeterChooser::MeterListModel::MeterMode;

// Turns each callback into a line of text built from the chooser's fields at the time of the call,
// such as "changed 398 7/8". Comparing the lines therefore checks the order of the calls and also
// that the fields were written before the listeners heard of it.
struct RecordingListener : MeterChooser::Listener
{
    void meterChooserChanged (MeterChooser* c) override
    {
        events.push_back ("changed " + juce::String (c->meterCode) + " " + juce::String (c->topCount) + "/" +
                          juce::String (c->noteBase));
    }
    void meterChooserHideChanged (MeterChooser* c) override
    {
        events.push_back ("hide " + juce::String ((int)c->autoHide));
    }
    void meterChooserModeChanged (MeterChooser* c) override
    {
        events.push_back ("mode " + juce::String ((int)c->selectTopBot));
    }
    std::vector<juce::String> events;
};

int selectedRow (MeterChooser& chooser, int list)
{
    // -1 stands for no selection and also for more than one selected row, so a match with a row
    // number means that row alone is selected.
    return chooser.getList (list).getNumSelectedRows() == 1 ? chooser.getList (list).getSelectedRow() : -1;
}

bool shows (MeterChooser& chooser, std::initializer_list<int> visibleLists)
{
    // Works both ways: a named list that is hidden fails, and so does a visible list that was not
    // named.
    for (int i = 0; i < MeterChooser::numLists; ++i)
        if (chooser.getList (i).isVisible() !=
            (std::find (visibleLists.begin(), visibleLists.end(), i) != visibleLists.end()))
            return false;
    return true;
}

class MeterChooserTest : public choosertest::CatalogueTest
{
protected:
    void SetUp() override
    {
        // The catalogue has to be in place before the chooser is built, because the rows come from
        // it.
        CatalogueTest::SetUp();
        chooser = std::make_unique<MeterChooser>();
        chooser->setSize (400, 440);
        chooser->autoHide = false;
        chooser->updateSelection();
        // Added last, so nothing from the preparation above ends up among the recorded events.
        chooser->listeners.add (&listener);
    }

    // Gives -1 when no row has the text.
    int rowOf (int list, const juce::String& text) { return chooser->getModel (list).rowTexts.indexOf (text); }

    /** A user's click on the row, scrolled on screen first. */
    void pick (int list, int row)
    {
        // A ListBox keeps components only for the rows around its visible part, so a row further
        // down has nothing to click until it is scrolled in.
        chooser->getList (list).scrollToEnsureRowIsOnscreen (row);
        kittest::clickRow (chooser->getList (list), row);
    }

    /** The list model told of a row no list shows. */
    void pickBeyond (int list)
    {
        auto& model = chooser->getModel (list);
        // The row count is the first index past the end. The model is called directly, as there is
        // no row component to click.
        model.listBoxItemClicked (model.getNumRows(), widgettest::mouseEvent (*chooser, {}));
    }

    // Held by pointer so that a test can have a listener delete the chooser during a callback.
    std::unique_ptr<MeterChooser> chooser;
    RecordingListener listener;
};

TEST_F (MeterChooserTest, RowsAreTheCatalogueFamiliesAndTheDefaultSelectsFourFour)
{
    // In list order: the three meter families, then the top counts and the note bases.
    const std::array<int, MeterChooser::numLists> rows{ 32, 16, 25, 32, 4 };
    for (int i = 0; i < MeterChooser::numLists; ++i)
        EXPECT_EQ (chooser->getModel (i).getNumRows(), rows[(size_t)i]) << "list " << i;
    EXPECT_EQ (chooser->getModel (Mode::quarterAndHalf).rowTexts[16], "1/2");
    EXPECT_EQ (chooser->getModel (Mode::eighths).rowValues[6], 398);
    EXPECT_EQ (chooser->getModel (Mode::groupedAndSixteenths).rowTexts[9], "1/16");
    EXPECT_EQ (chooser->getModel (Mode::noteBases).rowTexts.joinIntoString (","), "2,4,8,16");

    EXPECT_TRUE (shows (*chooser, { 0, 1, 2 }));
    EXPECT_TRUE (chooser->getMetersButton().getToggleState());
    EXPECT_FALSE (chooser->getTopBottomButton().getToggleState());
    EXPECT_EQ (selectedRow (*chooser, 0), rowOf (0, "4/4"));
    EXPECT_EQ (selectedRow (*chooser, 1), -1);
    EXPECT_EQ (selectedRow (*chooser, 2), -1);
    // Top counts start at 1 in row 0, so a count of 4 is row 3; in "2,4,8,16" the base 4 is row 1.
    EXPECT_EQ (selectedRow (*chooser, 3), 3);
    EXPECT_EQ (selectedRow (*chooser, 4), 1);
}

TEST_F (MeterChooserTest, TheChosenRowIsScrolledIntoView)
{
    const auto rowOnScreen = [this] (int list)
    {
        auto& box = chooser->getList (list);
        // With true the position is relative to the list box and includes the scrolling, so a row
        // lies wholly in view when its top is at least 0 and its bottom is within the box's
        // height.
        const auto row = box.getRowPosition (selectedRow (*chooser, list), true);
        return row.getY() >= 0 && row.getBottom() <= box.getHeight();
    };

    chooser->meterCode = 516; // "16/16", the last row of the third list
    chooser->updateSelection();
    EXPECT_EQ (selectedRow (*chooser, 2), 24);
    EXPECT_TRUE (rowOnScreen (2));

    // Shown again after the user scrolled away from the row still chosen.
    chooser->meterCode = 203;
    chooser->updateSelection();
    // 1.0 scrolls to the very end, which puts 4/4 near the top out of view. The selection does not
    // change, so the refresh has to scroll even when the same row is selected again.
    chooser->getList (0).setVerticalPosition (1.0);
    EXPECT_FALSE (rowOnScreen (0));
    chooser->updateSelection();
    EXPECT_TRUE (rowOnScreen (0));
}

TEST_F (MeterChooserTest, PicksSetTheMeterFields)
{
    // One click and the fields expected after it. The row is given by its text, so the table does
    // not depend on where a row stands in its list.
    struct Pick
    {
        bool topBottom;
        int list;
        juce::String row; // the row's text; empty: a row beyond the rows
        int meterCode, topCount, noteBase;
    };
    // Run in order: each pick starts from the fields the one before left.
    const Pick picks[] = {
        { false, Mode::groupedAndSixteenths, "7/8 (2+2+3)", 403, 7, 8 },
        { false, Mode::quarterAndHalf, "3/2", 102, 3, 2 },
        { false, Mode::groupedAndSixteenths, "12/16", 512, 12, 16 },
        { false, Mode::eighths, "6/8", 301, 6, 8 },
        { true, Mode::topCounts, "7", 398, 7, 8 },
        { true, Mode::topCounts, "20", 0, 20, 8 },
        { true, Mode::noteBases, "4", 0, 20, 4 },
        { true, Mode::topCounts, "16", 215, 16, 4 },
        { false, Mode::quarterAndHalf, "", 0, 16, 4 },
        { true, Mode::noteBases, "", 0, 16, 0 },
        { true, Mode::topCounts, "5", 0, 5, 0 },
    };
    // A meter row sets all three fields, while a top count or note base sets its own number and
    // looks the code up from the pair. After 6/8, top count 7 gives 7/8, code 398; 20/8 and 20/4
    // have no code and give 0, and 16 over 4 gives 215. A row beyond a meter list clears only the
    // code, and one beyond the note bases sets the base to 0. The grouped 7/8 (2+2+3) has its own
    // code, 403, with the same counts as plain 7/8.
    for (const auto& p : picks)
    {
        if (chooser->selectTopBot != p.topBottom)
            (p.topBottom ? chooser->getTopBottomButton() : chooser->getMetersButton()).triggerClick();
        // triggerClick only posts the click. The loop delivers it, and clearing afterwards drops
        // the mode event, so the count below covers the pick alone.
        kittest::runMessageLoop (10);
        listener.events.clear();

        if (p.row.isEmpty())
            pickBeyond (p.list);
        else
            pick (p.list, rowOf (p.list, p.row));

        const auto where = "list " + juce::String (p.list) + " row \"" + p.row + "\"";
        EXPECT_EQ (chooser->meterCode, p.meterCode) << where;
        EXPECT_EQ (chooser->topCount, p.topCount) << where;
        EXPECT_EQ (chooser->noteBase, p.noteBase) << where;
        // Even a pick beyond the rows is told exactly once. This is an ASSERT because the next
        // check reads the first event.
        ASSERT_EQ (listener.events.size(), 1u) << where;
        EXPECT_TRUE (listener.events[0].startsWith ("changed " + juce::String (p.meterCode))) << where;
    }
}

TEST_F (MeterChooserTest, AutoHideDismissesAfterAMeterOrATopCountButNotANoteBase)
{
    int dismissed = 0;
    chooser->onDismiss = [&dismissed] { ++dismissed; };
    chooser->autoHide = true;
    chooser->updateSelection();

    // One pick in each list that should dismiss; the top counts list is driven although the meter
    // lists are the ones shown.
    pick (Mode::quarterAndHalf, 5);
    pick (Mode::eighths, 2);
    pick (Mode::groupedAndSixteenths, 0);
    pick (Mode::topCounts, 8);
    EXPECT_EQ (dismissed, 4);

    // Row 8 of the top counts was already 9; setting it again spells out the pair that note base
    // row 2, an 8, completes to 9/8.
    chooser->topCount = 9;
    pick (Mode::noteBases, 2); // 9/8: the panel stays and shows the new meter
    EXPECT_EQ (dismissed, 4);
    EXPECT_EQ (chooser->meterCode, 302);
    EXPECT_EQ (selectedRow (*chooser, 1), rowOf (1, "9/8"));
    EXPECT_EQ (selectedRow (*chooser, 3), 8);
}

TEST_F (MeterChooserTest, WithoutADismissAnAutoHidePickLeavesThePanelAsItIs)
{
    // Told of a pick without a row click, so only the chooser itself could
    // change what the lists select.
    const auto pickSevenEight = [this]
    { chooser->getModel (Mode::eighths).listBoxItemClicked (rowOf (1, "7/8"), widgettest::mouseEvent (*chooser, {})); };

    // With auto-hide on and no onDismiss set, the pick still stores the meter and tells the
    // listener, but the selection is not refreshed, so the lists keep showing 4/4.
    chooser->autoHide = true;
    chooser->updateSelection();
    pickSevenEight();
    EXPECT_EQ (chooser->meterCode, 398);
    EXPECT_EQ (listener.events, std::vector<juce::String>{ "changed 398 7/8" });
    EXPECT_EQ (selectedRow (*chooser, 0), rowOf (0, "4/4"));
    EXPECT_EQ (selectedRow (*chooser, 1), -1);

    // The same pick with auto-hide off does refresh the lists: the selection moves from 4/4 in the
    // first list to 7/8 in the second.
    chooser->autoHide = false;
    chooser->meterCode = 203;
    chooser->updateSelection();
    pickSevenEight();
    EXPECT_EQ (selectedRow (*chooser, 0), -1);
    EXPECT_EQ (selectedRow (*chooser, 1), rowOf (1, "7/8"));
}

TEST_F (MeterChooserTest, SegmentsSwapTheListsAndLeaveTheMeterAlone)
{
    chooser->meterCode = 398;
    chooser->topCount = 7;
    chooser->noteBase = 8;
    chooser->updateSelection();
    // Kept to check that the list returns to exactly the same place after the switch there and
    // back.
    const auto metersBounds = chooser->getList (0).getBounds();

    chooser->getTopBottomButton().triggerClick();
    kittest::runMessageLoop (10);
    EXPECT_EQ (listener.events, std::vector<juce::String>{ "mode 1" });
    EXPECT_TRUE (chooser->selectTopBot);
    EXPECT_TRUE (shows (*chooser, { 3, 4 }));
    EXPECT_TRUE (chooser->getTopBottomButton().getToggleState());
    EXPECT_FALSE (chooser->getMetersButton().getToggleState());
    EXPECT_EQ (chooser->getList (3).getX(), metersBounds.getX());
    EXPECT_GT (chooser->getList (3).getWidth(), metersBounds.getWidth()); // two lists share the width now
    // The hidden lists were kept up to date as well: count 7 is row 6 and base 8 is row 2.
    EXPECT_EQ (selectedRow (*chooser, 3), 6);
    EXPECT_EQ (selectedRow (*chooser, 4), 2);

    chooser->getMetersButton().triggerClick();
    kittest::runMessageLoop (10);
    EXPECT_EQ (listener.events.back(), "mode 0");
    EXPECT_TRUE (shows (*chooser, { 0, 1, 2 }));
    EXPECT_EQ (chooser->getList (0).getBounds(), metersBounds);
    EXPECT_EQ (chooser->meterCode, 398);
    EXPECT_EQ (chooser->topCount, 7);
    EXPECT_EQ (chooser->noteBase, 8);
}

TEST_F (MeterChooserTest, TheToggleSwitchesAutoHideAndCanBeHidden)
{
    chooser->getAutoHideButton().triggerClick();
    kittest::runMessageLoop (10);
    EXPECT_TRUE (chooser->autoHide);
    chooser->getAutoHideButton().triggerClick();
    kittest::runMessageLoop (10);
    EXPECT_FALSE (chooser->autoHide);
    // One event for each click, carrying the value after the change.
    EXPECT_EQ (listener.events, (std::vector<juce::String>{ "hide 1", "hide 0" }));

    EXPECT_NE (chooser->getAutoHideButton().getNormalImage(), nullptr);
    EXPECT_TRUE (chooser->getAutoHideButton().isVisible());
    // Setting the flag alone hides nothing; the button follows at the next updateSelection.
    chooser->showAutoHideButton = false;
    chooser->updateSelection();
    EXPECT_FALSE (chooser->getAutoHideButton().isVisible());
}

TEST_F (MeterChooserTest, RowNamesChangeNothing)
{
    chooser->noteBase = 8;
    chooser->topCount = 5;
    chooser->meterCode = 396;
    chooser->updateSelection();
    // Runs from one before the first row to one past the last, so out-of-range rows must leave the
    // fields alone too.
    for (int i = 0; i < MeterChooser::numLists; ++i)
        for (int row = -1; row <= chooser->getModel (i).getNumRows(); ++row)
            chooser->getModel (i).getNameForRow (row);
    EXPECT_EQ (chooser->meterCode, 396);
    EXPECT_EQ (chooser->topCount, 5);
    EXPECT_EQ (chooser->noteBase, 8);
    EXPECT_TRUE (listener.events.empty());

    EXPECT_EQ (chooser->getModel (Mode::groupedAndSixteenths).getNameForRow (3), "7/8 (2+2+3)");
    // Row 6 is a count of 7, named with the note base 8 set above. The name is looked up without
    // storing 7 as the top count, which stays 5.
    EXPECT_EQ (chooser->getModel (Mode::topCounts).getNameForRow (6), "7/8"); // over the chosen note base
    EXPECT_EQ (chooser->getModel (Mode::topCounts).getNameForRow (19), "");   // 20 beats: no catalogue meter
    EXPECT_EQ (chooser->getModel (Mode::noteBases).getNameForRow (1), "");
}

TEST_F (MeterChooserTest, ListenersMayLeaveOrDeleteTheChooserDuringTheCall)
{
    struct Leaving : RecordingListener
    {
        void meterChooserChanged (MeterChooser* c) override
        {
            RecordingListener::meterChooserChanged (c);
            // Leaves while the chooser is still going through its listeners. It hears the first
            // pick only, and the fixture's listener must not be skipped because of it.
            c->listeners.remove (this);
        }
    } leaving;
    chooser->listeners.add (&leaving);
    pick (Mode::quarterAndHalf, 1);
    pick (Mode::quarterAndHalf, 2);
    EXPECT_EQ (leaving.events.size(), 1u);
    EXPECT_EQ (listener.events.size(), 2u);

    struct Deleting : MeterChooser::Listener
    {
        // The owner is a reference to the fixture's pointer, so this destroys the chooser while
        // its own click handling is still running. Nothing after the callback may touch the
        // chooser's members.
        void meterChooserChanged (MeterChooser*) override { owner.reset(); }
        void meterChooserHideChanged (MeterChooser*) override {}
        void meterChooserModeChanged (MeterChooser*) override {}
        std::unique_ptr<MeterChooser>& owner;
        explicit Deleting (std::unique_ptr<MeterChooser>& o)
            : owner (o)
        {
        }
    } deleting (chooser);
    chooser->listeners.add (&deleting);
    // With auto-hide on, dismissing would be the next step after the listeners, which makes it the
    // step that has to notice the deletion.
    chooser->autoHide = true;
    chooser->onDismiss = [] { FAIL() << "dismissed after the chooser was deleted"; };
    pickBeyond (Mode::eighths);
    EXPECT_EQ (chooser, nullptr);
}

TEST_F (MeterChooserTest, TheHeaderHoldsTheSegmentsInOneOutlineAboveTheLists)
{
    const auto meters = chooser->getMetersButton().getBounds();
    const auto topBottom = chooser->getTopBottomButton().getBounds();
    const auto toggle = chooser->getAutoHideButton().getBounds();
    EXPECT_EQ (meters.getY(), 4); // the panel's 1-pixel inset and the header's margin of 3
    EXPECT_EQ (meters.getHeight(), 40);
    EXPECT_EQ (meters.getRight(), topBottom.getX());
    EXPECT_EQ (meters.getWidth(), topBottom.getWidth());
    EXPECT_EQ (toggle.getRight(), 400 - 4);
    // The free space left of the segments equals the toggle plus the gap beside it on the right,
    // so the segments stand in the middle of the panel.
    EXPECT_EQ (meters.getX() - 4, toggle.getWidth() + (toggle.getX() - topBottom.getRight()));

    const auto outline = chooser->getOutline().getPath().getBounds();
    EXPECT_EQ (outline, meters.getUnion (topBottom).toFloat());

    const auto lists = std::array{ chooser->getList (0).getBounds(), chooser->getList (1).getBounds(),
                                   chooser->getList (2).getBounds() };
    // The segments end at 4 + 40 = 44, so the lists begin at 52; with the bottom edge at 438 they
    // are 386 high.
    EXPECT_EQ (lists[0].getY(), meters.getBottom() + 3 + 4 + 1);
    EXPECT_EQ (lists[0].getBottom(), 440 - 2);
    EXPECT_EQ (lists[1].getX() - lists[0].getRight(), 8);
    EXPECT_EQ (lists[2].getRight(), 400 - 2);
    EXPECT_EQ (lists[0].getWidth(), lists[1].getWidth());
    EXPECT_GT (lists[2].getWidth(), lists[0].getWidth() + 10); // room for "9/8 (2+2+2+3)"
}

TEST (MeterChooserWithoutCatalogue, ListsAreEmptyAndNothingIsPicked)
{
    // Declared before the chooser, so the catalogue is away while the chooser is built and until
    // it is destroyed. A plain TEST is used because the fixture would bring a catalogue along.
    const choosertest::ScopedNoCatalogue noCatalogue;
    MeterChooser chooser;
    chooser.setSize (400, 440);
    chooser.updateSelection();
    for (int i = 0; i < MeterChooser::numLists; ++i)
    {
        EXPECT_EQ (chooser.getModel (i).getNumRows(), 0);
        EXPECT_EQ (chooser.getList (i).getNumSelectedRows(), 0);
    }
    // The image is not looked at; painting with empty lists just has to get through.
    widgettest::paintToImage (chooser);
}

TEST_F (MeterChooserTest, ScreensOfBothModes)
{
    // A dark backdrop, as the call-out the chooser opens in.
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1e1e1e)); }
    };
    Backdrop backdrop;
    // Only adds the chooser as a child; the fixture's pointer still owns it.
    backdrop.addAndMakeVisible (*chooser);
    backdrop.setSize (400, 440);
    chooser->setBounds (backdrop.getLocalBounds());

    chooser->autoHide = true;
    chooser->updateSelection();
    const auto meters = widgettest::writeScreen (backdrop, 400, 440, "meter-chooser-meters");
    // Row 3 is 4/4. Its position is relative to the list, so the list's origin is added; the
    // chooser fills the backdrop from 0,0, which makes the result a position in the screen image.
    const auto fourFour = chooser->getList (0).getRowPosition (3, true).translated (chooser->getList (0).getX(),
                                                                                    chooser->getList (0).getY());
    // The selection colour is 80 % opaque over the list's near black: red 51 * 0.8 + 13 * 0.2 is
    // about 43, and the whole colour comes to about 43, 84, 125.
    const auto selectedOnList = juce::Colour (0xff0d0d0d).overlaidWith (juce::Colour (0xcc336699));
    EXPECT_TRUE (widgettest::near (meters.getPixelAt (fourFour.getX() + 2, fourFour.getY() + 2), selectedOnList, 3));

    // The fields are set directly here, so it takes updateSelection to swap the lists and move the
    // selected rows.
    chooser->selectTopBot = true;
    chooser->meterCode = 398;
    chooser->topCount = 7;
    chooser->noteBase = 8;
    chooser->updateSelection();
    widgettest::writeScreen (backdrop, 400, 440, "meter-chooser-top-bottom");
    EXPECT_EQ (selectedRow (*chooser, 3), 6);
    EXPECT_EQ (selectedRow (*chooser, 4), 2);
}
} // namespace
