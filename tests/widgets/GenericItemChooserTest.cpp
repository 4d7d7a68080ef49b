/*
 * Checks GenericItemChooser's sizing, selection, scrolling, row painting and use inside a call-out
 * box. Clicks or direct returnKeyPressed calls go in; what comes out is gathered by
 * RecordingListener and onItemSelected, often as strings in one vector, so the order of the calls
 * can be compared as well. The painting test draws single rows into a transparent image and judges
 * pixels. The pop-up tests run the message loop after a pick, because the call-out closes
 * asynchronously.
 */
#include "widgets/GenericItemChooser.h"

#include "support/gui/KitTestHelpers.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

using kittest::clickRow;
using kittest::entries;

namespace
{
// Turns each callback into a string with its row. "selection" stands for a change in the list's
// selection, "picked" for an actual choice, which also carries the chooser's tag. Tests clear the
// events between phases.
struct RecordingListener : GenericItemChooser::Listener
{
    void genericItemChooserSelected (GenericItemChooser* c, int row) override
    {
        events.push_back ("picked " + juce::String (row) + " tag " + juce::String (c->tag));
    }
    void genericItemChooserSelectionChanged (GenericItemChooser*, int row) override
    {
        events.push_back ("selection " + juce::String (row));
    }
    std::vector<juce::String> events;
};

juce::Image swatch (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics (image).fillAll (juce::Colours::orange);
    return image;
}

// Pixels of a painted row that lean towards the selected-text blue.
int bluishPixels (const juce::Image& image)
{
    // A pixel counts if it is clearly visible and its blue exceeds its red by more than 60; each
    // match adds 1. A blue fill would count as well, so the tests use this on unselected rows.
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            auto p = image.getPixelAt (x, y);
            n += p.getAlpha() > 60 && p.getBlue() > p.getRed() + 60;
        }
    return n;
}

// Paints one row without going through the list box, so the row needs neither to be in view nor to
// exist. The image starts transparent, which lets a test tell untouched pixels from painted ones.
juce::Image paintRow (GenericItemChooser& chooser, int row, bool selected, int w = 200, int h = 40)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    chooser.paintListBoxItem (row, g, w, h, selected);
    return image;
}
} // namespace

TEST (GenericItemChooser, SizesFollowRowsHeightRuleAndLimit)
{
    // Without items the width is the minimum of 60 plus 20 for padding, and the height is just the
    // inset of 2 above and below.
    GenericItemChooser empty ({}, 0, false);
    EXPECT_EQ (empty.getBounds(), juce::Rectangle<int> (0, 0, 80, 4));

    GenericItemChooser three (entries (3), 0, false);
    EXPECT_EQ (three.getHeight(), 3 * 42 + 4); // the list, inset by 2, fits the rows exactly
    EXPECT_EQ (kittest::listOf (three).getRowHeight(), 42);

    GenericItemChooser ten (entries (10), 0, false);
    // The calls do not share one height formula, so work out each expected value separately. The
    // constructor gives rows × 42 + 4, setRowHeight (40) gives 420, which is 2 more per row than
    // the row height, and setItems gives exactly 10 × 40 = 400.
    ten.setRowHeight (40);
    EXPECT_EQ (ten.getHeight(), 420);
    ten.setMaxHeight (200);
    EXPECT_EQ (ten.getHeight(), 200);
    ten.setRowHeight (40);
    EXPECT_EQ (ten.getHeight(), 200);
    ten.setItems (entries (10)); // the limit is not applied here
    EXPECT_EQ (ten.getHeight(), 400);
    ten.setMaxHeight (1000); // a limit above the rows' height changes nothing
    EXPECT_EQ (ten.getHeight(), 420);
}

TEST (GenericItemChooser, AutoWidthCountsNamesImagesAndCheckmarksButNotSecondaryText)
{
    const juce::String longName = "A rather long entry name for the width";
    // Measured with a 16-point font and cut to a whole number. The cases compare exactly, so this
    // has to match how the chooser measures its names.
    const int longWidth = (int)juce::Font (16.0f).getStringWidthFloat (longName);
    ASSERT_GT (longWidth, 100);

    auto item = [] (juce::String name, bool image, bool twoLines, juce::String secondary)
    {
        GenericItemChooserItem i (name, image ? swatch (10, 10) : juce::Image());
        i.twoLines = twoLines;
        i.secondaryText = secondary;
        return i;
    };

    // Each expected width is the larger of 60 and the row's parts, plus 20. An image adds 42 - 8 =
    // 34 whatever its own size, here 10 by 10, a checkmark adds 21, and a two-line name counts as
    // 20 however long it is.
    struct Case
    {
        const char* what;
        GenericItemChooserItem item;
        bool checkmarks;
        int expected;
    } cases[] = {
        { "short name: the minimum", item ("ab", false, false, {}), false, 80 },
        { "long name", item (longName, false, false, {}), false, longWidth + 20 },
        { "image adds row height - 8", item (longName, true, false, {}), false, longWidth + 34 + 20 },
        { "checkmarks add 21", item (longName, false, false, {}), true, longWidth + 21 + 20 },
        { "two lines count 20", item (longName, false, true, {}), false, 80 },
        { "secondary text ignored", item ("ab", false, false, longName), false, 80 },
    };
    for (auto& c : cases)
    {
        // The short second entry must not affect the result: the widest row decides.
        GenericItemChooser chooser ({ c.item, GenericItemChooserItem ("x") }, 0, false);
        chooser.showCheckmarks = c.checkmarks;
        EXPECT_EQ (chooser.getAutoWidth(), c.expected) << c.what;
    }

    // 20 + 34 + 21 = 75: over the minimum of 60 once image and checkmark add up
    GenericItemChooser both ({ item (longName, true, true, {}) }, 0, false);
    both.showCheckmarks = true;
    EXPECT_EQ (both.getAutoWidth(), 75 + 20);
}

TEST (GenericItemChooser, PicksReachListenersThenCallbackAndSkipDisabledRows)
{
    auto items = entries (5);
    // getReference edits the item inside the array; indexing with [] would change a copy.
    items.getReference (1).disabled = true;
    items.getReference (2).disabled = true;
    GenericItemChooser chooser (items, 7, false);
    chooser.disabledRowsAsHeaders = true;
    // Tall enough for all five rows, so each one can be clicked without scrolling.
    chooser.setBounds (0, 0, 200, 5 * 42 + 4);
    chooser.setVisible (true);
    RecordingListener listener;
    chooser.addListener (&listener);
    chooser.onItemSelected = [&listener] (GenericItemChooser*, int row)
    { listener.events.push_back ("callback " + juce::String (row)); };

    clickRow (chooser, 1); // disabled
    clickRow (chooser, 2); // disabled, drawn as a header
    // Only picks are ruled out here. A "selection" event from clicking a disabled row would be
    // tolerated, so the list is not expected to be empty.
    for (auto& e : listener.events)
        EXPECT_FALSE (e.startsWith ("picked") || e.startsWith ("callback")) << e;

    // dismissOnSelect without a call-out box: the listeners hear it, nothing else happens
    listener.events.clear();
    clickRow (chooser, 3);
    // The order is part of the contract: the selection change, then the listeners' pick, then the
    // callback. With dismissOnSelect still on, currentIndex stays at -1.
    EXPECT_EQ (listener.events, (std::vector<juce::String>{ "selection 3", "picked 3 tag 7", "callback 3" }));
    EXPECT_EQ (chooser.currentIndex, -1);
    EXPECT_TRUE (chooser.isVisible());

    // staying open, the pick becomes the current row
    chooser.dismissOnSelect = false;
    clickRow (chooser, 4);
    EXPECT_EQ (chooser.currentIndex, 4);

    // the owner keeps the marks: a click restores them and leaves the current row
    chooser.keepSelectionOnClick = true;
    juce::SparseSet<int> marked;
    // A juce::Range excludes its end, so { 0, 1 } marks row 0 alone.
    marked.addRange ({ 0, 1 });
    chooser.setSelectionState (marked, false);
    clickRow (chooser, 3);
    juce::SparseSet<int> now;
    chooser.getSelectionState (now);
    EXPECT_EQ (now, marked);
    EXPECT_EQ (chooser.currentIndex, 4);

    // Return always moves the current row; on a disabled row it does nothing
    listener.events.clear();
    // Return goes straight to the pick, without a "selection" event. It moves the current row even
    // though keepSelectionOnClick is still on, which held it back for the click above. A row of
    // -1, meaning none, is ignored like a disabled one.
    chooser.returnKeyPressed (3);
    EXPECT_EQ (chooser.currentIndex, 3);
    chooser.returnKeyPressed (1);
    chooser.returnKeyPressed (-1);
    EXPECT_EQ (listener.events, (std::vector<juce::String>{ "picked 3 tag 7", "callback 3" }));

    EXPECT_EQ (chooser.getNameForRow (4), "Entry 4");
    EXPECT_NE (chooser.getNameForRow (9), "Entry 4"); // beyond the rows: the list's default
}

TEST (GenericItemChooser, MultipleSelectionTogglesRowsAndReportsEachChange)
{
    GenericItemChooser chooser (entries (4), 0, true);
    chooser.dismissOnSelect = false;
    chooser.setBounds (0, 0, 200, 4 * 42 + 4);
    RecordingListener listener;
    chooser.addListener (&listener);

    clickRow (chooser, 1);
    clickRow (chooser, 3);
    // The second click on row 1 takes it out again. The selection event then names row 3, the one
    // left, while the pick still names the clicked row 1.
    clickRow (chooser, 1);
    juce::SparseSet<int> selected;
    chooser.getSelectionState (selected);
    EXPECT_EQ (selected.size(), 1);
    EXPECT_TRUE (selected.contains (3));
    // deselecting names the list's last selected row that remains
    EXPECT_EQ (listener.events, (std::vector<juce::String>{ "selection 1", "picked 1 tag 0", "selection 3",
                                                            "picked 3 tag 0", "selection 3", "picked 1 tag 0" }));
}

TEST (GenericItemChooser, SelectionStateSetsQuietlyAndScrollsOnlyWhenGiven)
{
    GenericItemChooser chooser (entries (30), 0, true);
    chooser.setMaxHeight (200);
    chooser.setRowHeight (40);
    chooser.setBounds (chooser.getBounds()); // lays the list out at the limited size
    RecordingListener listener;
    chooser.addListener (&listener);
    auto& viewport = *kittest::listOf (chooser).getViewport();

    juce::SparseSet<int> far;
    // The end is excluded, so these are rows 25 and 26.
    far.addRange ({ 25, 27 });
    chooser.setSelectionState (far, false);
    EXPECT_EQ (viewport.getViewPositionY(), 0);
    chooser.setSelectionState (far, true);
    const int scrolled = viewport.getViewPositionY();
    // Row 25 spans 1000 to 1040. To show it in a view at most 200 high, the offset has to be at
    // least 840, which is over the 800 tested here.
    EXPECT_GT (scrolled, 20 * 40);

    // An empty selection gives no row to scroll to, so the offset stays put even though scrolling
    // is asked for.
    chooser.setSelectionState ({}, true);
    EXPECT_EQ (viewport.getViewPositionY(), scrolled);
    EXPECT_TRUE (listener.events.empty());
}

TEST (GenericItemChooser, RowAreaFollowsTheScrollOffset)
{
    GenericItemChooser chooser (entries (30), 0, false);
    chooser.setMaxHeight (200);
    chooser.setRowHeight (40);
    chooser.setBounds (chooser.getBounds());
    const auto& list = kittest::listOf (chooser);
    // The width is taken from the scrolled content, not from the list, because a scroll bar makes
    // the two differ.
    const int contentWidth = list.getViewport()->getViewedComponent()->getWidth();

    EXPECT_EQ (chooser.getRowArea (3), juce::Rectangle<int> (list.getX(), list.getY() + 120, contentWidth, 40));
    kittest::listOf (chooser).getViewport()->setViewPosition (0, 300);
    // Row 10 now starts 100 px below the list's top; row 2 lies above the chooser.
    EXPECT_EQ (chooser.getRowArea (10).getY(), list.getY() + 100);
    EXPECT_LT (chooser.getRowArea (2).getBottom(), 0);

    // The offset as the owner reads and sets it; beyond the content it stops at the end.
    EXPECT_EQ (chooser.getScrollY(), 300);
    chooser.setScrollY (40);
    // Row 3 starts at 3 × 40 = 120 in the content, less the offset of 40.
    EXPECT_EQ (chooser.getRowArea (3).getY(), list.getY() + 80);
    chooser.setScrollY (100000);
    EXPECT_EQ (chooser.getScrollY(), 30 * 40 - list.getViewport()->getViewHeight());
}

TEST (GenericItemChooser, RowPaintingByState)
{
    auto items = entries (3);
    // Wide letters leave plenty of text pixels for the colour count below.
    items.getReference (0).name = "WWWWWW";
    items.getReference (1).name = "WWWWWW";
    items.getReference (2).disabled = true;
    GenericItemChooser chooser (items, 0, false);
    chooser.currentIndex = 0;
    const auto selectedFill = chooser.findColour (GenericItemChooser::selectedBackgroundColourId);

    // plain: the selected row is filled, the current row's text is blue
    auto selected = paintRow (chooser, 1, true);
    // The probe sits near the top right corner, clear of the name, so it sees the row's fill. The
    // checkmark case reads the same spot and expects nothing there.
    EXPECT_TRUE (widgettest::near (selected.getPixelAt (190, 2), selectedFill));
    EXPECT_GT (bluishPixels (paintRow (chooser, 0, false)), 20);

    // checkmarks: a mark at the right on the normal background; the current row keeps the text colour
    chooser.showCheckmarks = true;
    auto marked = paintRow (chooser, 1, true);
    EXPECT_TRUE (marked.getPixelAt (190, 2).isTransparent());
    int markPixels = 0;
    // An 18 by 18 square at the right edge, centred on the 40-pixel height of the row, is where
    // the mark is looked for.
    for (int y = 11; y < 29; ++y)
        for (int x = 178; x < 196; ++x)
            markPixels += marked.getPixelAt (x, y).getAlpha() > 100;
    EXPECT_GT (markPixels, 20);
    EXPECT_EQ (bluishPixels (paintRow (chooser, 0, false)), 0);

    // a disabled row is never marked; as a header it sits on a panel with rounded top corners
    chooser.showCheckmarks = false;
    chooser.disabledRowsAsHeaders = true;
    // Painted as selected on purpose: the row is disabled, so it must come out as a header all the
    // same.
    auto header = paintRow (chooser, 2, true);
    EXPECT_TRUE (header.getPixelAt (0, 0).isTransparent());
    const auto headerFill = chooser.findColour (GenericItemChooser::headerBackgroundColourId);
    EXPECT_TRUE (widgettest::near (header.getPixelAt (100, 30), headerFill));
    EXPECT_TRUE (widgettest::near (header.getPixelAt (0, 39), headerFill)); // square bottom corners

    // rows beyond the items draw nothing
    auto beyond = paintRow (chooser, 5, true);
    EXPECT_TRUE (beyond.getPixelAt (100, 20).isTransparent());
}

TEST (GenericItemChooser, LaunchedPopupShowsOptionsAndClosesAfterAPick)
{
    juce::Component window;
    window.setBounds (0, 0, 600, 500);
    RecordingListener listener;

    // The last three arguments end up as tag, current row and height limit, as the checks below
    // show. Eight rows would need 8 × 42 + 4 = 340, so the limit of 150 takes effect. With window
    // as the parent, the call-out becomes its child and findCallOut can reach it.
    GenericItemChooser::launchPopupChooser (entries (8), { 280, 10, 40, 20 }, &window, &listener, 12, 2, 150);
    auto* box = kittest::findCallOut (window);
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isCurrentlyModal());
    auto* chooser = dynamic_cast<GenericItemChooser*> (box->getChildComponent (0));
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->tag, 12);
    EXPECT_EQ (chooser->currentIndex, 2);
    EXPECT_EQ (chooser->getHeight(), 150);
    EXPECT_FALSE (chooser->multipleSelection);

    clickRow (*chooser, 1);
    EXPECT_EQ (listener.events.back(), "picked 1 tag 12");
    // The dismissal arrives as a message, so the box is still there until the loop has run.
    // Afterwards box and chooser point to deleted objects and must not be used until they are set
    // again.
    kittest::runMessageLoop (50);
    EXPECT_EQ (kittest::findCallOut (window), nullptr); // dismissed, and the chooser with it

    int picked = -1;
    // This overload takes a function instead of a listener and leaves the tag at 0. The lambda
    // refers to the local variable picked, so the pop-up has to be gone before the test ends.
    GenericItemChooser::launchPopupChooser (
        entries (3), { 280, 10, 40, 20 }, &window, [&picked] (GenericItemChooser*, int row) { picked = row; }, -1);
    box = kittest::findCallOut (window);
    ASSERT_NE (box, nullptr);
    chooser = dynamic_cast<GenericItemChooser*> (box->getChildComponent (0));
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->currentIndex, -1);
    EXPECT_EQ (chooser->tag, 0);
    clickRow (*chooser, 2);
    EXPECT_EQ (picked, 2);
    kittest::runMessageLoop (50);
    EXPECT_EQ (kittest::findCallOut (window), nullptr);
}

TEST (GenericItemChooser, DisabledRowLeavesTheCallOutOpen)
{
    juce::Component window;
    window.setBounds (0, 0, 600, 500);
    auto items = entries (3);
    items.getReference (1).disabled = true;
    // Chooser and box live on the stack here, so the pick hides the box and does not delete it.
    // Declaring the box last has it destroyed before the chooser and the window it refers to.
    GenericItemChooser chooser (items, 0, false);
    juce::CallOutBox box (chooser, { 280, 10, 40, 20 }, &window);

    clickRow (chooser, 1);
    // The loop runs after the disabled click too. Otherwise a dismissal still waiting in the queue
    // would go unnoticed.
    kittest::runMessageLoop (30);
    EXPECT_TRUE (box.isVisible());
    clickRow (chooser, 0);
    kittest::runMessageLoop (30);
    EXPECT_FALSE (box.isVisible());
}

TEST (GenericItemChooser, ListenerMayDeleteTheChooserDuringAPick)
{
    auto chooser = std::make_unique<GenericItemChooser> (entries (3), 0, false);
    chooser->dismissOnSelect = false;
    chooser->setBounds (0, 0, 200, 130);
    // Its callback resets the test's own unique_ptr, so the chooser is deleted while its
    // returnKeyPressed is still running.
    struct Deleter : GenericItemChooser::Listener
    {
        std::unique_ptr<GenericItemChooser>* owner;
        void genericItemChooserSelected (GenericItemChooser*, int) override { owner->reset(); }
    } deleter;
    deleter.owner = &chooser;
    chooser->addListener (&deleter);
    // Kept outside the chooser so that it can be read after the deletion. Listeners are called
    // before onItemSelected, so it stays false only if the chooser notices that it is gone and
    // stops there.
    bool called = false;
    chooser->onItemSelected = [&called] (GenericItemChooser*, int) { called = true; };

    chooser->returnKeyPressed (1);
    EXPECT_EQ (chooser, nullptr);
    EXPECT_FALSE (called);
}
