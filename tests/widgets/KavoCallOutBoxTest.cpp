/*
 * Exercises a call-out box that lives inside a plain window component and blocks the rest of it
 * modally. The tests open a box over a window, ask JUCE which components are blocked, then close
 * it and run the message loop, because closing is finished by later messages and not inside the
 * call. Launched boxes delete themselves, so the tests watch them through safe pointers that turn
 * null, or through content that logs its own destruction. The fitting of screen areas is checked
 * without opening a box, on a hand-made display.
 */
#include "widgets/KavoCallOutBox.h"

#include "support/gui/KitTestHelpers.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Content that notes when it goes, and whether its box was already gone then.
struct WatchedContent : juce::Component
{
    // The log is kept by reference, so the vector must be declared ahead of the content and
    // outlive it.
    WatchedContent (std::vector<juce::String>& log)
        : events (log)
    {
        setSize (120, 80);
    }
    // The safe pointer reads null once the box is destroyed, which tells the two orders apart. It
    // is also null if it was not set, so a test must assign box before it dismisses anything.
    ~WatchedContent() override { events.push_back (box == nullptr ? "content after box" : "content before box"); }

    std::vector<juce::String>& events;
    juce::Component::SafePointer<juce::Component> box;
};

void runMessageLoop (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}
} // namespace

TEST (KavoCallOutBox, PassThroughPredicateAndCleanDismissal)
{
    juce::Component window;
    window.setBounds (0, 0, 600, 400);
    juce::Slider outside;
    window.addAndMakeVisible (outside);
    outside.setBounds (10, 350, 200, 30);
    juce::Label other;
    window.addAndMakeVisible (other);

    std::vector<juce::String> events;
    {
        auto content = std::make_unique<WatchedContent> (events);
        auto* watched = content.get();
        auto& box =
            KavoCallOutBox::launchAsynchronously (std::move (content), { 300, 100, 20, 20 }, &window,
                                                  [&outside] (const juce::Component* c) { return c == &outside; });
        watched->box = &box;
        box.onHide = [&events] { events.push_back ("hidden"); };

        EXPECT_TRUE (box.isCurrentlyModal());
        EXPECT_EQ (box.getParentComponent(), &window);
        // The predicate lets the slider take events although it lies outside the modal box; the
        // label fails the predicate and shows that the rest of the window stays blocked.
        EXPECT_FALSE (outside.isCurrentlyBlockedByAnotherModalComponent());
        EXPECT_TRUE (other.isCurrentlyBlockedByAnotherModalComponent());

        box.dismiss();
        runMessageLoop (100);
    }
    EXPECT_EQ (events, (std::vector<juce::String>{ "hidden", "content after box" }));
    EXPECT_EQ (window.getNumChildComponents(), 2);
}

TEST (KavoCallOutBox, WithoutPredicateEverythingOutsideIsBlocked)
{
    juce::Component window;
    window.setBounds (0, 0, 600, 400);
    juce::Slider outside;
    window.addAndMakeVisible (outside);
    juce::Component content;
    content.setSize (100, 50);

    // This box sits on the stack and takes the content by reference, so the content is declared
    // first and destroyed after it.
    KavoCallOutBox box (content, { 300, 100, 20, 20 }, &window);
    box.enterModalState (false);
    EXPECT_TRUE (outside.isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_FALSE (box.canModalEventBeSentToComponent (&outside));
    box.exitModalState (0);
    runMessageLoop (20);
}

TEST (KavoCallOutBox, SafeFitAreaStopsAtInsetsAndTheKeyboard)
{
    juce::Displays::Display display;
    display.totalArea = { 0, 0, 1000, 800 };
    // The usable rows run from 40 to 500: the user area starts at 30 and the top inset adds 10,
    // while the keyboard takes 300 from the bottom at 800.
    display.userArea = { 0, 30, 1000, 770 };
    display.safeAreaInsets = juce::BorderSize<int> (10, 0, 0, 0);
    display.keyboardInsets = juce::BorderSize<int> (0, 0, 300, 0);
    const juce::Array<juce::Displays::Display> displays{ display };

    // partly covered by the keyboard, which starts at y = 500
    EXPECT_EQ (KavoCallOutBox::getSafeFitAreaOnScreen ({ 100, 400, 200, 300 }, displays),
               juce::Rectangle<int> (100, 400, 200, 100));
    // under the top inset
    EXPECT_EQ (KavoCallOutBox::getSafeFitAreaOnScreen ({ 0, 0, 100, 100 }, displays),
               juce::Rectangle<int> (0, 40, 100, 60));
    EXPECT_EQ (KavoCallOutBox::getSafeFitAreaOnScreen ({ 5000, 5000, 10, 10 }, displays), std::nullopt);

    // a component on no display gets its own bounds
    juce::Component lost;
    lost.setBounds (100000, 100000, 50, 40);
    EXPECT_EQ (KavoCallOutBox::getSafeCalloutFitArea (&lost), juce::Rectangle<int> (0, 0, 50, 40));
}

TEST (KavoCallOutBox, ClosesInTheBackgroundOnlyWhenAskedTo)
{
    juce::Component window;
    window.setBounds (0, 0, 600, 400);
    // The scoped answer has to follow this variable, since the test flips it later while both
    // boxes are open.
    bool inFront = true;
    const widgettest::ScopedForegroundAnswer foreground (inFront);

    auto launch = [&window] (bool dismissedInBackground)
    {
        auto content = std::make_unique<juce::Component>();
        content->setSize (100, 50);
        auto& box = KavoCallOutBox::launchAsynchronously (std::move (content), { 300, 100, 20, 20 }, &window);
        box.setDismissedInBackground (dismissedInBackground);
        return juce::Component::SafePointer<KavoCallOutBox> (&box);
    };
    const auto staying = launch (false);
    const auto leaving = launch (true);
    EXPECT_FALSE (staying->isDismissedInBackground());
    EXPECT_TRUE (leaving->isDismissedInBackground());

    // In front, both stay.
    runMessageLoop (3 * KavoCallOutBox::backgroundCheckMs);
    EXPECT_NE (staying.getComponent(), nullptr);
    EXPECT_NE (leaving.getComponent(), nullptr);

    // In the background, the one that asked closes at its next check (a loaded
    // machine may deliver the check late, never early).
    inFront = false;
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&leaving] { return leaving == nullptr; },
                                               5 * KavoCallOutBox::backgroundCheckMs));
    EXPECT_NE (staying.getComponent(), nullptr);

    // Turned off again, the check stops.
    staying->setDismissedInBackground (true);
    // Switching on and straight off again must leave no check behind: the application is still in
    // the background, so a leftover check would close the box within the two periods below.
    staying->setDismissedInBackground (false);
    runMessageLoop (2 * KavoCallOutBox::backgroundCheckMs);
    ASSERT_NE (staying.getComponent(), nullptr);
    staying->dismiss();
    runMessageLoop (50);
    EXPECT_EQ (staying.getComponent(), nullptr);
}

TEST (KavoCallOutBox, LaunchedFromAControlPointsAtItInsideItsTopLevelComponent)
{
    juce::Component window, panel, anchor;
    window.setBounds (0, 0, 800, 600);
    window.addAndMakeVisible (panel);
    panel.setBounds (550, 500, 250, 100);
    panel.addAndMakeVisible (anchor);
    anchor.setBounds (200, 40, 40, 30); // (750, 540) in the window, near its lower right corner

    auto content = std::make_unique<juce::Component>();
    // Too large to fit below the anchor or centred on it: 570 + 150 is 720 in a window 600 high,
    // and 770 + 100 is 870 in one 800 wide. The box therefore has to move to stay inside.
    content->setSize (200, 150);
    auto* shown = content.get();
    juce::Component::SafePointer<KavoCallOutBox> box (&KavoCallOutBox::launchPointingAt (std::move (content), anchor));

    EXPECT_EQ (box->getParentComponent(), &window) << "the anchor's top-level component, not its parent";
    EXPECT_EQ (shown->getParentComponent(), box.getComponent());
    EXPECT_TRUE (box->isCurrentlyModal());
    EXPECT_FALSE (box->isDismissedInBackground()) << "it stays open without the focus";
    // Near the corner the box stays inside the window, beside the anchor.
    const juce::Rectangle<int> anchorArea (750, 540, 40, 30);
    EXPECT_TRUE (window.getLocalBounds().contains (box->getBounds())) << box->getBounds().toString();
    const auto contentArea = window.getLocalArea (shown, shown->getLocalBounds());
    EXPECT_FALSE (contentArea.intersects (anchorArea)) << contentArea.toString();

    box->dismiss();
    runMessageLoop (50);
    EXPECT_EQ (box, nullptr);
}
