/*
 * Runs a stack of settings pages in one shared viewport, with a title bar whose button goes back
 * or closes the sheet. A push or pop swaps the viewed page, then calls updateLayout, updateState
 * and resized in that order: the first rebuilds the flex items and the page's content height, the
 * second sets the titles and the button, the third turns both into bounds. The pages array owns
 * the pages and the viewport only borrows them. The depth of the stack decides what the button
 * says and does.
 */
#include "widgets/ConfigNavigationController.h"

#include "widgets/ColourSetting.h"
#include "widgets/PopupClosing.h"

namespace
{
constexpr ColourSetting backButtonColours[] = {
    { juce::TextButton::buttonColourId, 0xff000000 },  { juce::TextButton::buttonOnColourId, 0xff66ccff },
    { juce::TextButton::textColourOffId, 0xff66ccff }, { juce::TextButton::textColourOnId, 0xff020202 },
    { KavoTextButton::outlineColourId, 0x00000000 },
};

constexpr int titleBarHeight = 48; // the bar's 40 pixels with its margins, as getPreferredHeight reserves
constexpr int emptyPreferredHeight = 120;
constexpr int scrollBarGap = 4; // between a scrolling page and the scroll bar

// A null component gives an empty item that still takes its minimum width. The title bar uses this
// at the right, where 80 pixels balance the back button's 80 and keep the title centred.
juce::FlexItem titleBarItem (juce::Component* c, float minWidth, float grow)
{
    auto item = c != nullptr ? juce::FlexItem (*c) : juce::FlexItem();
    return item.withMinWidth (minWidth)
        .withMinHeight (40.0f)
        .withFlex (grow, 1.0f)
        .withMargin (juce::FlexItem::Margin (1.0f));
}
} // namespace

ConfigNavigationController::ConfigNavigationController (const juce::String& title)
    : backButton (juce::String())
{
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    // This text lasts until the first page arrives; updateState then replaces it with that page's
    // own title.
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    backButton.setButtonText (TRANS ("Done"));
    applyColours (backButton, backButtonColours);
    backButton.addListener (this);

    addAndMakeVisible (viewport);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (backButton);
    touchOverlay.layOut(); // back on top of the children added after it
    mainBox.flexDirection = juce::FlexBox::Direction::column;
    titleBox.flexDirection = juce::FlexBox::Direction::row;
}

ConfigNavigationController::~ConfigNavigationController()
{
    // The viewport does not own the page, so it lets go of it here, before the pages are deleted.
    viewport.setViewedComponent (nullptr, false);
    backButton.removeListener (this);
}

// The viewport is shared, so its settings must follow each change of page. An unscrolled page also
// turns off drag scrolling, which leaves drags to the page's own controls.
void ConfigNavigationController::applyScrolling (ConfigBaseView& page)
{
    const bool scrolls = !page.getUnscrolled();
    viewport.setScrollBarsShown (scrolls, false, false, false);
    viewport.setScrollOnDragMode (scrolls ? juce::Viewport::ScrollOnDragMode::all
                                          : juce::Viewport::ScrollOnDragMode::never);
}

void ConfigNavigationController::pushBaseView (ConfigBaseView*, std::unique_ptr<ConfigBaseView> page)
{
    if (page == nullptr)
        return;
    // The position must be read before the new page is added and viewed, since getTopPage would
    // then return the new page and the viewport would start at its top. The first page has nothing
    // below it and saves nothing.
    if (auto* below = getTopPage())
        below->savedScrollY = viewport.getViewPositionY();

    auto& top = *pages.add (page.release());
    viewport.setViewedComponent (&top, false);
    applyScrolling (top);
    TouchOverlayHook::resetAll();

    updateLayout();
    updateState();
    resized();
}

void ConfigNavigationController::popBaseView()
{
    if (pages.size() < 2)
        return;

    // The viewport moves to the previous page first, while the leaving page still exists. That
    // page remains the top one until removeLast, so getTopPage below still reaches its title
    // component.
    auto& previous = *pages[pages.size() - 2];
    viewport.setViewedComponent (&previous, false);
    if (auto* right = getTopPage()->getRightTitleComponent(); right != nullptr && right->getParentComponent() == this)
        removeChildComponent (right);
    titleBox.items.clear(); // it still points at the leaving page's component
    pages.removeLast();
    titleLabel.setText (previous.getTitle(), juce::dontSendNotification);
    applyScrolling (previous);

    wasDismissed();
    updateLayout();
    updateState();
    resized();
    // This comes last because the viewport limits the position to the page's size, which is right
    // only after resized. A saved 300 could otherwise be cut short.
    viewport.setViewPosition (viewport.getViewPositionX(), previous.savedScrollY);
}

void ConfigNavigationController::dismissSheet()
{
    PopupClosing::closeEnclosingSheet (*this);
}

void ConfigNavigationController::buttonClicked (juce::Button* b)
{
    if (b != &backButton)
        return;
    // With no pages this branch is taken too, and popBaseView then does nothing. With three pages
    // one is popped; with exactly one the sheet closes.
    if (pages.size() != 1)
    {
        popBaseView();
        return;
    }
    dismissSheet();
    wasDismissed();
    wasDismissedLast();
}

bool ConfigNavigationController::backButtonPressed()
{
    if (pages.size() >= 2)
    {
        popBaseView();
        return true;
    }
    // updateState hides the button at the root unless showDoneButton and showTitle are both set,
    // so a sheet without a Done button cannot be closed from here either.
    if (pages.size() == 1 && backButton.isVisible())
    {
        dismissSheet();
        wasDismissed();
        wasDismissedLast();
        return true;
    }
    return false;
}

void ConfigNavigationController::wasDismissed() {}

void ConfigNavigationController::wasDismissedLast() {}

int ConfigNavigationController::getPreferredHeight()
{
    // The content height dates from the page's last updateLayout; 400 pixels of rows give 448.
    if (auto* top = getTopPage())
        return top->getContentHeight() + titleBarHeight;
    return emptyPreferredHeight;
}

void ConfigNavigationController::updateLayout()
{
    mainBox.items.clear();
    mainBox.flexDirection = juce::FlexBox::Direction::column;
    auto* top = getTopPage();

    // A sub-page gets the bar even when showTitle is off, because it needs the back button.
    if (pages.size() >= 2 || showTitle)
    {
        titleBox.items.clear();
        titleBox.flexDirection = juce::FlexBox::Direction::row;
        titleBox.items.add (titleBarItem (&backButton, 80.0f, 0.0f));
        titleBox.items.add (titleBarItem (&titleLabel, 60.0f, 1.0f));

        auto* right = top != nullptr ? top->getRightTitleComponent() : nullptr;
        // The component belongs to the page but is shown in this bar, so it becomes a child once
        // and later calls skip the step.
        if (right != nullptr && right->getParentComponent() != this)
            addAndMakeVisible (right);
        titleBox.items.add (titleBarItem (right, 80.0f, 0.0f));

        // The item only refers to titleBox, which is why that box is a member and not a local.
        mainBox.items.add (juce::FlexItem (titleBox)
                               .withMinWidth (100.0f)
                               .withMinHeight (40.0f)
                               .withFlex (0.0f, 1.0f)
                               .withMargin (juce::FlexItem::Margin (2.0f)));
    }

    mainBox.items.add (juce::FlexItem (viewport).withMinWidth (100.0f).withMinHeight (40.0f).withFlex (1.0f));

    if (top != nullptr)
        top->updateLayout();
}

void ConfigNavigationController::resized()
{
    // This sizes the viewport, whose height the code below compares with the page's.
    mainBox.performLayout (getLocalBounds());

    if (auto* top = getTopPage())
    {
        if (!top->getUnscrolled())
        {
            // The scroll bar shows only when the page is taller than the view;
            // the page then leaves it room.
            int width = getWidth();
            // With a width of 400, a view 300 high, content of 500 and a bar 8 thick, the page
            // gets 400 - 8 - 4 = 388.
            if (viewport.getHeight() < top->getContentHeight())
                width -= viewport.getScrollBarThickness() + scrollBarGap;
            top->setBounds (0, 0, width, top->getContentHeight());
        }
        else
        {
            top->setBounds (0, 0, viewport.getWidth(), viewport.getHeight());
        }
        // setBounds calls resized only when the size changes. After updateLayout has rebuilt the
        // items at an unchanged size, this call is what places the rows.
        top->resized();
    }

    touchOverlay.layOut();
}

void ConfigNavigationController::updateState()
{
    auto* top = getTopPage();
    if (top == nullptr)
        return;

    top->updateState();
    titleLabel.setText (top->getTitle(), juce::dontSendNotification);

    if (pages.size() == 1)
    {
        const bool done = showDoneButton && showTitle;
        // The text is set again because a sub-page may have left its back label on the button.
        if (done)
            backButton.setButtonText (TRANS ("Done"));
        backButton.setVisible (done);
        titleLabel.setVisible (showTitle);
    }
    else
    {
        // The label names the page below, the one a click returns to: a short title of "Sound"
        // gives "< Sound".
        backButton.setButtonText ("< " + pages[pages.size() - 2]->getShortTitle());
        backButton.setVisible (true);
        titleLabel.setVisible (true);
    }
}
