// The string-tuning chooser: the tree of groups and tunings, the preselection
// of the stored tuning, taps on groups and tunings, and how it closes.
#include "pages/tuner/StringTuningChooser.h"

#include "pages/tuner/TunerScreenTestSupport.h"
#include "pages/tuner/TunerSheetTestSupport.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/KavoCallOutBox.h"

using tunersheettest::TunerSheetTest;

namespace
{
// Fills the tuning manager with a small catalogue that the tests address by index: 0 Guitar, 1
// Violin Family, 2 Ukulele, 3 Bass Guitar, 4 Mandolin Family, 5 Empty. Adding or moving a group
// shifts the numbers used throughout the tests.
class StringTuningChooserTest : public TunerSheetTest
{
protected:
    void SetUp() override
    {
        addGroup ("Guitar", { "Standard", "Drop D", "Open G", "DADGAD" });
        addGroup ("Violin Family", { "Violin", "Viola", "Cello", "Double Bass (Orchestral)" });
        addGroup ("Ukulele", { "Soprano", "Baritone" });
        // Twelve entries make a group too long for the 200 px chooser used below, whose tree is
        // 200 - 8 - 24 - 4 = 164 px high. Its last row has to be scrolled to.
        std::vector<const char*> many;
        for (auto* name : { "Bass 4", "Bass 5", "Bass 6", "Bass Drop D", "Bass Tenor", "Bass Piccolo", "Bass BEAD",
                            "Bass Fifths", "Bass Half Down", "Bass Whole Down", "Bass Drop C", "Bass Open" })
            many.push_back (name);
        addGroup ("Bass Guitar", many);
        addGroup ("Mandolin Family", { "Mandolin", "Mandola" });
        // Leaves six names but five tuning lists, so index 5 is valid for a name and out of range
        // for a list. It has to come last: a group added after it would have its list one place
        // too early.
        tuning->stringTuningGroups.add ("Empty"); // a group name without a tuning list
    }

    // Names and tuning lists are matched by position only, so each call appends one entry to both.
    void addGroup (const char* name, const std::vector<const char*>& tunings)
    {
        tuning->stringTuningGroups.add (name);
        auto& list = tuning->stringTunings.emplace_back();
        for (auto* t : tunings)
        {
            auto entry = std::make_unique<KavoAudio::StringTuning>();
            entry->name = t;
            list.push_back (std::move (entry));
        }
    }

    /** A chooser at the size the sound page gives it on a roomy page. */
    static std::unique_ptr<StringTuningChooser> makeChooser (int w = 320, int h = 440)
    {
        auto chooser = std::make_unique<StringTuningChooser>();
        chooser->setSize (w, h);
        return chooser;
    }

    // Walks the groups until getGroupItem returns null, which marks the end of the list, and so
    // needs no count.
    static std::vector<int> openGroups (const StringTuningChooser& chooser)
    {
        std::vector<int> open;
        for (int g = 0; chooser.getGroupItem (g) != nullptr; ++g)
            if (chooser.getGroupItem (g)->isOpen())
                open.push_back (g);
        return open;
    }

    // Gives null when nothing is selected, since a dynamic_cast of null is null.
    static StringTuningTreeItem* selected (const StringTuningChooser& chooser)
    {
        return dynamic_cast<StringTuningTreeItem*> (chooser.tree.getSelectedItem (0));
    }

    /** Whether the row lies wholly inside the tree's visible area. */
    static bool isInView (const StringTuningChooser& chooser, const juce::TreeViewItem& item)
    {
        // The position of an open item covers its sub-items as well. Cutting it to the item's own
        // height leaves just its row; otherwise an open group could fail although its row is
        // visible.
        const auto row = item.getItemPosition (true).withHeight (item.getItemHeight());
        return chooser.tree.getViewport()->getLocalBounds().contains (row);
    }

    /** Where to click the row, in the window's coordinates. */
    juce::Point<float> rowPoint (const StringTuningChooser& chooser, const juce::TreeViewItem& item) const
    {
        const auto row = item.getItemPosition (true);
        // The row position is relative to the tree's top left corner after scrolling, so it is
        // converted from tree to window coordinates. It is correct only once the tree has been
        // laid out, and goes stale when a group opens or the tree scrolls.
        return window.getLocalPoint (&chooser.tree, juce::Point<int> (row.getX() + 30, row.getY() + 19)).toFloat();
    }
};
} // namespace

TEST_F (StringTuningChooserTest, TreeHoldsTheGroupsAndTheirTuningsUnderAHiddenRoot)
{
    auto chooser = makeChooser();
    auto* root = chooser->tree.getRootItem();
    ASSERT_NE (root, nullptr);
    EXPECT_FALSE (chooser->tree.isRootItemVisible());
    EXPECT_EQ (chooser->titleLabel.getText(), "String Tunings");
    ASSERT_EQ (root->getNumSubItems(), 6);
    EXPECT_EQ (chooser->getGroupItem (3)->name, "Bass Guitar");
    EXPECT_EQ (chooser->getGroupItem (3)->getNumSubItems(), 12);
    EXPECT_EQ (chooser->getGroupItem (5)->getNumSubItems(), 0);
    const auto* cello = dynamic_cast<StringTuningTreeItem*> (chooser->getGroupItem (1)->getSubItem (2));
    ASSERT_NE (cello, nullptr);
    EXPECT_EQ (cello->name, "Cello");
    EXPECT_EQ (cello->groupIndex, 1);
    EXPECT_EQ (cello->tuningIndex, 2);
    EXPECT_TRUE (cello->canBeSelected());
    // Groups cannot be selected, which is why a tap on one can leave the selected tuning as it is.
    EXPECT_FALSE (chooser->getGroupItem (1)->canBeSelected());
    EXPECT_TRUE (openGroups (*chooser).empty());

    // Title above, the tree below it, 4 pixels inside the edges.
    EXPECT_EQ (chooser->titleLabel.getBounds(), juce::Rectangle<int> (4, 4, 312, 24));
    EXPECT_EQ (chooser->tree.getBounds(), juce::Rectangle<int> (4, 28, 312, 440 - 8 - 24 - 4));
}

TEST_F (StringTuningChooserTest, StoredTuningIsShownOpenSelectedAndInView)
{
    struct Case
    {
        const char* what;
        int group, tuning;
        std::vector<int> open;
        int selectedGroup, selectedTuning; // -1: nothing selected
    };
    // A bad group index opens nothing. A good group with a bad tuning index still opens but
    // selects nothing: Ukulele has tunings 0 and 1, so 2 is just past its end. The empty group
    // counts as open too.
    const Case cases[] = {
        { "the factory settings", 1, 0, { 1 }, 1, 0 },        { "far down a long group", 3, 11, { 3 }, 3, 11 },
        { "a group beyond the list", 6, 0, {}, -1, -1 },      { "a negative group", -1, 0, {}, -1, -1 },
        { "a tuning beyond its group", 2, 2, { 2 }, -1, -1 }, { "a group without tunings", 5, 0, { 5 }, -1, -1 },
    };
    for (const auto& c : cases)
    {
        auto chooser = makeChooser (320, 200);
        chooser->setSelectedGroupItem (c.group, c.tuning);
        kittest::runMessageLoop (10);
        // The request is kept as given, even when it matches no row.
        EXPECT_EQ (chooser->requestedGroup, c.group);
        EXPECT_EQ (chooser->requestedTuning, c.tuning);
        EXPECT_EQ (openGroups (*chooser), c.open) << c.what;
        auto* item = selected (*chooser);
        if (c.selectedGroup < 0)
        {
            EXPECT_EQ (item, nullptr) << c.what;
            continue;
        }
        ASSERT_NE (item, nullptr) << c.what;
        EXPECT_EQ (item->groupIndex, c.selectedGroup) << c.what;
        EXPECT_EQ (item->tuningIndex, c.selectedTuning) << c.what;
        EXPECT_TRUE (isInView (*chooser, *item)) << c.what;
    }

    // A tuning outside a group far down the list: the group is brought into view.
    auto chooser = makeChooser (320, 120);
    // The tree is only 120 - 8 - 24 - 4 = 84 px high here, too low for the fifth group row to show
    // without scrolling.
    chooser->setSelectedGroupItem (4, 99);
    kittest::runMessageLoop (10);
    EXPECT_TRUE (isInView (*chooser, *chooser->getGroupItem (4)));
    // Preselecting again deselects the earlier row, which does nothing: the
    // settings stay and the chooser stays up.
    auto again = makeChooser();
    window.addAndMakeVisible (*again);
    again->setSelectedGroupItem (1, 0);
    again->setSelectedGroupItem (2, 1);
    EXPECT_EQ (selected (*again)->name, "Baritone");
    EXPECT_TRUE (again->isVisible());
    // Changing the selection from code must not look like a tap: nothing is announced, and the
    // stored pair is still 1 and 0 although Ukulele's second tuning is now selected.
    EXPECT_EQ (tunings.take(), 0);
    EXPECT_EQ (config().selected_tuning_group, 1);
    EXPECT_EQ (config().selected_tuning_group_item, 0);
}

TEST_F (StringTuningChooserTest, GroupTapsToggleAndATuningTapStoresAnnouncesAndCloses)
{
    auto owned = makeChooser();
    // The pointer is moved into the call-out box below, so the test works through this reference.
    // It must not be used after the box has closed.
    auto& chooser = *owned;
    chooser.setSelectedGroupItem (1, 0);
    KavoCallOutBox::launchAsynchronously (std::move (owned), { 380, 20, 5, 5 }, &window);
    kittest::DesktopMouse mouse (window);
    kittest::runMessageLoop (20);
    // Drops whatever was announced during the set-up, so that the counts below belong to the taps.
    tunings.take();

    // A tap on a group opens or closes it and leaves the chooser open.
    auto* guitar = chooser.getGroupItem (0);
    mouse.click (rowPoint (chooser, *guitar));
    EXPECT_TRUE (guitar->isOpen());
    kittest::runMessageLoop (10);
    // Away from the first click, so it is not a double-click.
    mouse.click (rowPoint (chooser, *guitar) + juce::Point<float> (40.0f, 0.0f));
    EXPECT_FALSE (guitar->isOpen());
    kittest::runMessageLoop (20);
    EXPECT_NE (kittest::findCallOut (window), nullptr);
    EXPECT_EQ (tunings.take(), 0);
    ASSERT_NE (selected (chooser), nullptr);
    EXPECT_EQ (selected (chooser)->tuningIndex, 0) << "a group tap keeps the tuning selected";

    // A tap on another tuning: the row it deselects does nothing.
    mouse.click (rowPoint (chooser, *chooser.getGroupItem (1)->getSubItem (2)));
    // Storing and announcing are finished when the click returns, while the call-out is looked for
    // only after the message loop has run. The count of 1 also shows that the row losing its
    // selection announced nothing.
    EXPECT_EQ (config().selected_tuning_group, 1);
    EXPECT_EQ (config().selected_tuning_group_item, 2);
    EXPECT_EQ (tunings.take(), 1);
    kittest::runMessageLoop (20);
    EXPECT_EQ (kittest::findCallOut (window), nullptr);
}

TEST_F (StringTuningChooserTest, ATapOnTheTuningItOpensOnChoosesItOnce)
{
    // The tree reports no selection for the row already selected: the tap must
    // still store, announce and close, and only once.
    for (const bool inCallOut : { true, false })
    {
        auto owned = makeChooser();
        auto& chooser = *owned;
        chooser.setSelectedGroupItem (2, 1);
        // Stores a pair other than the preselected 2 and 1, so finding 2 and 1 afterwards proves
        // that the tap wrote them.
        config().selected_tuning_group = 0;
        config().selected_tuning_group_item = 0;
        if (inCallOut)
            KavoCallOutBox::launchAsynchronously (std::move (owned), { 380, 20, 5, 5 }, &window);
        else
            window.addAndMakeVisible (chooser);
        kittest::DesktopMouse mouse (window);
        kittest::runMessageLoop (20);
        tunings.take();

        mouse.click (rowPoint (chooser, *chooser.getGroupItem (2)->getSubItem (1)));
        EXPECT_EQ (config().selected_tuning_group, 2) << inCallOut;
        EXPECT_EQ (config().selected_tuning_group_item, 1) << inCallOut;
        EXPECT_EQ (tunings.take(), 1) << inCallOut;
        // Checked only for the plain child, which hides itself at once. In a call-out it is the
        // box that has to go, as checked after the message loop.
        if (!inCallOut)
            EXPECT_FALSE (chooser.isVisible());
        kittest::runMessageLoop (20);
        EXPECT_EQ (kittest::findCallOut (window), nullptr) << inCallOut;
    }
}

TEST_F (StringTuningChooserTest, OutsideACallOutATuningTapHidesTheChooser)
{
    auto chooser = makeChooser();
    window.addAndMakeVisible (*chooser);
    chooser->setSelectedGroupItem (2, 0);
    kittest::DesktopMouse mouse (window);
    kittest::runMessageLoop (10);

    mouse.click (rowPoint (*chooser, *chooser->getGroupItem (2)->getSubItem (1)));
    // Read straight after the click, without running the message loop: outside a call-out the
    // hiding is immediate.
    EXPECT_FALSE (chooser->isVisible());
    EXPECT_EQ (config().selected_tuning_group, 2);
    EXPECT_EQ (config().selected_tuning_group_item, 1);
    EXPECT_EQ (tunings.take(), 1);
}

TEST_F (StringTuningChooserTest, WithoutATuningManagerTheTreeComesOnFirstUse)
{
    auto* manager = state().tuningManager;
    // With no manager there is no catalogue to build from, so the root stays null and a
    // preselection is harmless. Once the manager is back, the next setSelectedGroupItem builds the
    // tree and then selects in it. The pointer is put back before the first ASSERT, which could
    // leave the test early.
    state().tuningManager = nullptr;
    auto chooser = makeChooser();
    EXPECT_EQ (chooser->tree.getRootItem(), nullptr);
    chooser->setSelectedGroupItem (1, 0);
    EXPECT_EQ (chooser->tree.getRootItem(), nullptr);

    state().tuningManager = manager;
    chooser->setSelectedGroupItem (1, 0);
    ASSERT_NE (selected (*chooser), nullptr);
    EXPECT_EQ (selected (*chooser)->name, "Violin");
}

using StringTuningChooserScreen = tunerscreentest::TunerScreenTest;

TEST_F (StringTuningChooserScreen, Screen)
{
    // The factory catalogue, opened on the stored tuning at the size the sound page gives it.
    StringTuningChooser chooser;
    chooser.setSize (320, 440);
    chooser.setSelectedGroupItem (config().selected_tuning_group, config().selected_tuning_group_item);
    kittest::runMessageLoop (10);
    const auto image = widgettest::writeScreen (chooser, 320, 440, "string-tuning-chooser", juce::Colour (0xff1a1a1a));
    auto* item = dynamic_cast<StringTuningTreeItem*> (chooser.tree.getSelectedItem (0));
    ASSERT_NE (item, nullptr);
    // The selected row shows its own background.
    const auto row = item->getItemPosition (true);
    // The row is relative to the tree and the image to the chooser, so the tree's position is
    // added. The probe sits 10 px inside the row's right end.
    const auto at = chooser.tree.getPosition() + juce::Point<int> (row.getRight() - 10, row.getY() + 19);
    EXPECT_FALSE (widgettest::near (image.getPixelAt (at.x, at.y), juce::Colours::black, 20));
}
