/*
 * Drives a stack of settings pages through pushing, going back and closing. Pushing hands a page
 * over to the controller, which shows it in its viewport and sets the title and back button from
 * the stack; popping deletes the page and brings back the one below. The Controller subclass opens
 * up the parts the tests inspect and counts the dismissal hooks, while Page records taps and state
 * updates. The raw pointers kept by the tests are valid only while their page is on the stack.
 */
#include "widgets/ConfigNavigationController.h"

#include "support/gui/KitTestHelpers.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// A page of n selection rows (36 high: the page default).
struct Page : ConfigBaseView
{
    // Row ids run from 0 to n - 1, and with 36 for each row the content height is n * 36, so 20
    // rows give the 720 used in the scrolling test.
    Page (const juce::String& t, const juce::String& shortT, int n, bool fixed = false)
        : unscrolled (fixed)
    {
        title = t;
        shortTitle = shortT;
        for (int i = 0; i < n; ++i)
            addSelectionRow (i, "Row " + juce::String (i), 0, 0);
    }
    bool getUnscrolled() override { return unscrolled; }
    // Hands out a plain pointer while the page keeps ownership, so the component is destroyed
    // together with its page.
    juce::Component* getRightTitleComponent() override { return right.get(); }
    void configurationRowViewSelected (ConfigurationRowView* row) override { selectedRows.push_back (row->rowId); }
    void updateState() override { ++stateUpdates; }

    bool unscrolled;
    std::unique_ptr<juce::Component> right;
    std::vector<int> selectedRows;
    int stateUpdates = 0;
};

// Exposes the controller's parts and counts its hooks.
struct Controller : ConfigNavigationController
{
    using ConfigNavigationController::ConfigNavigationController;
    void wasDismissed() override { ++dismissed; }
    void wasDismissedLast() override { ++dismissedLast; }

    juce::String title() const { return titleLabel.getText(); }
    KavoTextButton& back() { return backButton; }
    juce::Label& titleView() { return titleLabel; }
    juce::Viewport& view() { return viewport; }
    const juce::FlexBox& layout() const { return mainBox; }
    // Calls the button handler directly, so the effect on the stack can be checked on the next
    // line without running the message loop.
    void press() { buttonClicked (&backButton); }

    int dismissed = 0, dismissedLast = 0;
};

// Notes the address before the move empties the unique_ptr. The returned pointer doesn't own the
// page and dangles once that page is popped.
Page* push (ConfigNavigationController& c, std::unique_ptr<Page> page)
{
    auto* p = page.get();
    c.pushBaseView (nullptr, std::move (page));
    return p;
}
} // namespace

TEST (ConfigNavigationController, TitleAndBackButtonFollowTheStack)
{
    Controller c ("Options");
    c.setSize (320, 400);
    c.setVisible (true);
    // With no page yet, the height is a fixed 120 and the title is the constructor's text. The
    // first push replaces both, giving 3 * 36 + 48 = 156.
    EXPECT_EQ (c.getPreferredHeight(), 120);
    EXPECT_EQ (c.title(), "Options");

    auto* root = push (c, std::make_unique<Page> ("Metronome options", "", 3));
    EXPECT_EQ (c.title(), "Metronome options");
    EXPECT_EQ (c.back().getButtonText(), "Done");
    EXPECT_TRUE (c.back().isVisible());
    EXPECT_EQ (c.getPreferredHeight(), 3 * 36 + 48);
    EXPECT_EQ (root->stateUpdates, 1);

    // pushed from the page itself; an empty short title leaves "< " alone
    auto* sub = new Page ("Count-in", "Count", 2);
    // A null result means that the controller took the page over, so sub must not be deleted here.
    EXPECT_EQ (root->pushBaseView (std::unique_ptr<ConfigBaseView> (sub)), nullptr);
    EXPECT_EQ (root->navigationController, &c);
    EXPECT_EQ (c.title(), "Count-in");
    EXPECT_EQ (c.back().getButtonText(), "< ");

    push (c, std::make_unique<Page> ("Sounds", "Snd", 1));
    // The back button names the page it leads to, so it uses the short title of "Count-in" below
    // and not "Snd" from the page on top.
    EXPECT_EQ (c.back().getButtonText(), "< Count");
    EXPECT_EQ (c.getNumPages(), 3);

    c.press();
    EXPECT_EQ (c.title(), "Count-in");
    EXPECT_EQ (c.back().getButtonText(), "< ");
    EXPECT_TRUE (c.backButtonPressed());
    EXPECT_EQ (c.title(), "Metronome options");
    EXPECT_EQ (c.back().getButtonText(), "Done");
    // Both pops reached wasDismissed(), while wasDismissedLast() stays at 0 because the root page
    // is still there.
    EXPECT_EQ (c.dismissed, 2); // after every pop
    EXPECT_EQ (c.dismissedLast, 0);
    EXPECT_TRUE (c.isVisible());

    // a page with no controller comes back to its caller
    Page loose ("Loose", "", 1);
    // Without a controller the page can't be shown, so ownership returns to the caller instead of
    // the page being lost.
    auto returned = loose.pushBaseView (std::make_unique<Page> ("Orphan", "", 1));
    ASSERT_NE (returned, nullptr);
    EXPECT_EQ (returned->getTitle(), "Orphan");
    EXPECT_EQ (loose.navigationController, nullptr);
}

TEST (ConfigNavigationController, RootButtonFlags)
{
    {
        Controller c ("Sheet");
        // Set before the first push, so the root page is laid out without a title bar from the
        // start.
        c.showTitle = false;
        c.setSize (300, 300);
        c.setVisible (true);
        push (c, std::make_unique<Page> ("Root", "", 2));
        EXPECT_FALSE (c.back().isVisible());
        EXPECT_FALSE (c.titleView().isVisible());
        EXPECT_EQ (c.layout().items.size(), 1); // the viewport only
        EXPECT_EQ (c.view().getBounds(), c.getLocalBounds());
        // With the root's button hidden, going back is refused: the result is false, the sheet
        // stays visible and no hook runs.
        EXPECT_FALSE (c.backButtonPressed());
        EXPECT_TRUE (c.isVisible());
        EXPECT_EQ (c.dismissed, 0);

        // one level down the title bar comes back
        push (c, std::make_unique<Page> ("Sub", "", 1));
        c.updateLayout();
        EXPECT_EQ (c.layout().items.size(), 2);
        EXPECT_TRUE (c.back().isVisible());
    }
    {
        Controller c ("Sheet");
        // Only the button goes this time. The title stays, and going back from the root is refused
        // just the same.
        c.showDoneButton = false;
        c.setSize (300, 300);
        push (c, std::make_unique<Page> ("Root", "", 2));
        EXPECT_FALSE (c.back().isVisible());
        EXPECT_TRUE (c.titleView().isVisible());
        EXPECT_FALSE (c.backButtonPressed());
    }
}

TEST (ConfigNavigationController, DoneClosesTheEnclosingSheet)
{
    // no dialog or call-out: the sheet hides itself
    {
        Controller c ("Sheet");
        // Components start out invisible, so without this the check that the sheet hid itself
        // would pass for nothing.
        c.setVisible (true);
        push (c, std::make_unique<Page> ("Root", "", 1));
        c.press();
        EXPECT_FALSE (c.isVisible());
        EXPECT_EQ (c.dismissed, 1);
        EXPECT_EQ (c.dismissedLast, 1);
    }
    // in a call-out box: the box is dismissed
    {
        // The order of declaration matters: locals are destroyed in reverse, so the box goes
        // before the controller and the window it refers to.
        juce::Component window;
        window.setBounds (0, 0, 600, 500);
        Controller c ("Sheet");
        c.setSize (300, 200);
        push (c, std::make_unique<Page> ("Root", "", 1));
        juce::CallOutBox box (c, { 10, 10, 20, 20 }, &window);
        EXPECT_TRUE (c.backButtonPressed());
        // The box is dismissed through a posted message, so it becomes invisible only once the
        // loop has run. The controller inside it stays visible.
        kittest::runMessageLoop (30);
        EXPECT_FALSE (box.isVisible());
        EXPECT_TRUE (c.isVisible());
        EXPECT_EQ (c.dismissedLast, 1);
    }
    // in a modal dialog window: its modal state ends with 1
    {
        Controller c ("Sheet");
        c.setSize (300, 200);
        push (c, std::make_unique<Page> ("Root", "", 1));
        juce::DialogWindow dialog ("Options", juce::Colours::black, true, false);
        // The dialog only borrows the controller, which is a local object and must not be deleted
        // by it.
        dialog.setContentNonOwned (&c, true);
        // Starts at -1 so that the expected 1 can only come from the modal callback, which arrives
        // through the message loop.
        int result = -1;
        dialog.enterModalState (false, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }));
        c.press();
        kittest::runMessageLoop (30);
        EXPECT_EQ (result, 1);
        dialog.clearContentComponent();
    }
}

TEST (ConfigNavigationController, PagesSizeToTheViewportAndGoingBackRestoresTheScroll)
{
    Controller c ("Sheet");
    c.setSize (320, 300);
    auto* root = push (c, std::make_unique<Page> ("Root", "", 20)); // 720 high
    auto& viewport = c.view();
    EXPECT_LT (viewport.getHeight(), 720);
    // A page taller than the viewport is narrowed to leave room for the scroll bar plus 4 pixels.
    EXPECT_EQ (root->getBounds(), juce::Rectangle<int> (0, 0, 320 - viewport.getScrollBarThickness() - 4, 720));
    EXPECT_TRUE (viewport.isVerticalScrollBarShown());
    EXPECT_EQ (viewport.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);

    // The viewport is at most 300 high, so a page of 720 can scroll to at least 420 and the offset
    // of 250 isn't clamped.
    viewport.setViewPosition (0, 250);
    auto* fixed = push (c, std::make_unique<Page> ("Fixed", "", 2, true));
    EXPECT_EQ (root->savedScrollY, 250);
    // Its two rows need only 72, yet an unscrolled page takes the viewport's full size and turns
    // off both the scroll bar and drag scrolling.
    EXPECT_EQ (fixed->getBounds(), juce::Rectangle<int> (0, 0, viewport.getWidth(), viewport.getHeight()));
    EXPECT_FALSE (viewport.isVerticalScrollBarShown());
    EXPECT_EQ (viewport.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::never);

    // a short page is as wide as the sheet
    auto* shortPage = push (c, std::make_unique<Page> ("Short", "", 2));
    EXPECT_EQ (shortPage->getBounds(), juce::Rectangle<int> (0, 0, 320, 72));

    c.popBaseView();
    c.popBaseView();
    EXPECT_EQ (c.getTopPage(), root);
    EXPECT_EQ (viewport.getViewPositionY(), 250);
    EXPECT_EQ (viewport.getViewedComponent(), root);
    // popBaseView() never removes the last page. Closing from the root goes through the back
    // button instead.
    c.popBaseView(); // the root stays
    EXPECT_EQ (c.getNumPages(), 1);
}

TEST (ConfigNavigationController, RightTitleComponentLeavesWithItsPage)
{
    Controller c ("Sheet");
    c.setSize (320, 300);
    push (c, std::make_unique<Page> ("Root", "", 2));
    auto sub = std::make_unique<Page> ("Sub", "", 2);
    sub->right = std::make_unique<juce::TextButton> ("Edit");
    // A SafePointer turns null when its component is deleted, so the test can look at it after the
    // page is gone. It is taken before sub is moved away.
    juce::Component::SafePointer<juce::Component> right (sub->right.get());
    push (c, std::move (sub));
    EXPECT_EQ (right->getParentComponent(), &c);
    EXPECT_TRUE (right->isVisible());
    EXPECT_EQ (right->getRight(), 320 - 3); // at the right end of the bar, inside its margins
    EXPECT_EQ (right->getWidth(), 80);

    c.popBaseView(); // deletes the page and with it its component
    EXPECT_EQ (right.getComponent(), nullptr);
    c.updateLayout();
    // Laying out again would touch freed memory if the title bar still referred to the deleted
    // component.
    c.resized(); // the bar no longer lays out the deleted component
}

TEST (ConfigNavigationController, ReleaseAfterDragScrollingSelectsNoRow)
{
    Controller c ("Sheet");
    c.setSize (320, 300);
    auto* root = push (c, std::make_unique<Page> ("Root", "", 20));
    kittest::DesktopMouse mouse (c);
    // Converts a row's centre to controller coordinates at the current scroll position, so a point
    // has to be worked out again after scrolling.
    const auto inRow = [&c, root] (int id)
    {
        auto* row = root->getRowById (id);
        return c.getLocalPoint (row, row->getLocalBounds().getCentre()).toFloat();
    };

    mouse.click (inRow (2));
    EXPECT_EQ (root->selectedRows, std::vector<int>{ 2 });

    const auto from = inRow (4);
    mouse.drag (from, from.translated (0.0f, -80.0f));
    EXPECT_EQ (root->selectedRows, std::vector<int>{ 2 });
    // Shows that the drag really scrolled the page; otherwise the unchanged selection would prove
    // little.
    EXPECT_GT (c.view().getViewPositionY(), 40);
}

TEST (ConfigNavigationController, TouchOverlayCoversSheetsAndChoosersWhenInstalled)
{
    int resets = 0;
    // The hooks are shared by everything that makes overlays. The inner block destroys the sheet
    // and the chooser while they are installed, and both are cleared afterwards so that later
    // tests run without them.
    TouchOverlayHook::makeOverlay = [] { return std::make_unique<juce::Component> ("overlay"); };
    TouchOverlayHook::resetOverlays = [&resets] { ++resets; };
    {
        Controller c ("Sheet");
        c.setSize (320, 300);
        push (c, std::make_unique<Page> ("Root", "", 2));
        EXPECT_EQ (resets, 1);
        // The last child is drawn on top, so this finds the overlay only if it really covers the
        // other parts.
        auto* overlay = c.getChildComponent (c.getNumChildComponents() - 1);
        EXPECT_EQ (overlay->getName(), "overlay");
        EXPECT_EQ (overlay->getBounds(), c.getLocalBounds());
        // Starts as true, so a false result must come from the call: the overlay itself doesn't
        // catch the clicks meant for the sheet below.
        bool self = true, children = true;
        overlay->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);

        GenericItemChooser chooser (kittest::entries (3), 0, false);
        auto* top = chooser.getChildComponent (chooser.getNumChildComponents() - 1);
        EXPECT_EQ (top->getName(), "overlay");
        EXPECT_EQ (top->getBounds(), chooser.getLocalBounds());
    }
    TouchOverlayHook::makeOverlay = nullptr;
    TouchOverlayHook::resetOverlays = nullptr;
}
