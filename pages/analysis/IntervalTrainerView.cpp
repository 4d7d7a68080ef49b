// The interval trainer's construction, enabling, buttons and layout; the
// reading of the history is in IntervalTrainerViewHistory.cpp.
#include "pages/analysis/IntervalTrainerView.h"

#include "controller/ActionBridge.h"
#include "engine/AudioTuner.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
// The name stays fixed while the text is translated and, on the freeze button, changes with the
// state.
void setUpButton (KavoTextButton& button, const char* name, const juce::String& text)
{
    button.setName (name);
    button.setButtonText (text);
}
} // namespace

IntervalTrainerView::IntervalTrainerView()
{
    // Reserved once, so that the frequent updates need no allocation for up to this many records.
    records.reserve (KavoAudio::AudioTunerHistory::capacity);

    viewport.setName ("intervalTrainerViewport");
    // False leaves ownership with this view, whose member the strip is.
    viewport.setViewedComponent (&strip, false);
    viewport.onVisibleAreaChanged = [this] { viewportAreaChanged(); };
    addAndMakeVisible (viewport);

    setUpButton (sustainButton, "sustainButton", TRANS ("Sustain"));
    // JUCE flips the toggle state before it tells the listeners, so buttonClicked() reads the new
    // state.
    sustainButton.setClickingTogglesState (true);
    sustainButton.setColour (juce::TextButton::textColourOnId, juce::Colour (Colours::sustainTextOn));
    sustainButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Colours::sustainOn));

    setUpButton (clearButton, "clearButton", TRANS ("Clear"));
    clearButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Colours::clearOn));

    setUpButton (freezeButton, "freezeButton", TRANS ("Freeze"));
    freezeButton.setClickingTogglesState (true);
    freezeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Colours::freezeOn));

    for (auto* b : { &sustainButton, &clearButton, &freezeButton })
    {
        b->addListener (this);
        addAndMakeVisible (b);
    }
}

IntervalTrainerView::~IntervalTrainerView()
{
    stopTimer();
    // The detector outlives the view: a pause this view made must not outlive it.
    if (frozen || strip.isPausingHistory())
        if (auto* source = getHistorySource())
            source->setHistoryRecording (true);
    // The strip is declared after the viewport and so is destroyed first; it is detached while
    // both still exist.
    viewport.setViewedComponent (nullptr, false);
}

KavoAudio::AudioTunerHistorySource* IntervalTrainerView::getHistorySource() const
{
    // Looked up at each call, so a source set later takes effect at once. The result can be null,
    // and callers test for it.
    return history != nullptr ? history : AppState::getInstance()->audioTuner;
}

//==============================================================================
void IntervalTrainerView::setEnabled (bool shouldUpdate)
{
    // Starting a running timer again would restart its interval, so repeated calls with the same
    // value stop here.
    if (shouldUpdate == enabled)
        return;
    enabled = shouldUpdate;
    if (enabled)
        startTimer (updateIntervalMs);
    else
        stopTimer();
}

void IntervalTrainerView::timerCallback()
{
    updateStuff();
}

void IntervalTrainerView::visibilityChanged()
{
    // JUCE reports only changes of this component's own visible flag, not those of a parent, which
    // is why deactivate() can also be called directly.
    if (isVisible())
        setEnabled (true);
    else
        deactivate();
}

void IntervalTrainerView::deactivate()
{
    // Stops only the reading. A tap's delayed resumption does not depend on this timer and still
    // comes, and a frozen view stays frozen.
    setEnabled (false);
    // Only notes the trainer played: hiding a plot that played nothing leaves the
    // other pages' notes and drones alone.
    if (std::exchange (tapsSounded, false))
        if (auto* bridge = AppState::getInstance()->actionBridge)
            bridge->stopAllNotes();
}

//==============================================================================
void IntervalTrainerView::pauseHistoryForTap()
{
    // Set even without a history source, since the strip plays the note either way and
    // deactivate() has to silence it.
    tapsSounded = true;
    if (auto* source = getHistorySource())
    {
        source->setHistoryRecording (false);
        source->clearNoteStart();
    }
}

void IntervalTrainerView::resumeHistoryAfterTap()
{
    // Does not look at the frozen state itself: the strip calls it only after ruling that out, and
    // a call while frozen would start recording behind the freeze button's back.
    if (auto* source = getHistorySource())
    {
        source->setHistoryRecording (true);
        source->clearNoteStart();
    }
}

void IntervalTrainerView::buttonClicked (juce::Button* b)
{
    if (b == &sustainButton)
    {
        const bool on = sustainButton.getToggleState();
        if (auto* bridge = AppState::getInstance()->actionBridge)
            bridge->setSustained (on);
        // With sustain on, mouseUp() leaves the pressed cell highlighted, so switching sustain off
        // has to remove the highlight.
        if (!on)
            strip.unhighlightPressed();
    }
    else if (b == &clearButton)
    {
        clearAll();
    }
    else if (b == &freezeButton)
    {
        setFrozen (freezeButton.getToggleState());
    }
}

void IntervalTrainerView::setFrozen (bool shouldBeFrozen)
{
    // Set before the early return, so the text follows the requested state even when nothing else
    // changes.
    freezeButton.setButtonText (shouldBeFrozen ? TRANS ("Unfreeze") : TRANS ("Freeze"));
    if (shouldBeFrozen == frozen)
        return;
    frozen = shouldBeFrozen;
    if (auto* source = getHistorySource())
    {
        // Unfreezing turns recording on even if a tap had paused it.
        source->setHistoryRecording (!frozen);
        source->clearNoteStart();
    }
    // Without this the strip would go on reporting a tap's pause that unfreezing has just ended.
    // Freezing leaves its flag alone, as the history is still paused.
    if (!frozen)
        strip.historyResumed();
    freezeButton.shouldFlash (frozen);
}

void IntervalTrainerView::clearAll()
{
    if (auto* source = getHistorySource())
    {
        source->clearNoteStart();
        source->clearHistory();
    }
    // lastRecordTime is not reset, so the time of the newest record shown stays the mark for what
    // counts as new.
    strip.clear();
    recordCount = 0;
    // Lays out the emptied strip, which shrinks back to the viewport's width and scrolls to 0.
    resized();
}

//==============================================================================
std::pair<int, int> IntervalTrainerView::visibleRange (int numCells, int viewportWidth, int viewX)
{
    // A last below first makes showRange() hide everything.
    if (numCells <= 0)
        return { 0, -1 };
    // The products below are taken in 64 bits, so a count times a coordinate cannot overflow an
    // int.
    const auto n = (juce::int64)numCells;
    const auto stripWidth =
        juce::jmax ((juce::int64)viewportWidth, n * IntervalTrainerComponent::cellWidth, (juce::int64)1);
    // Ten cells in a viewport 300 wide, scrolled to 250: the strip is 1000 wide, so first is 10 *
    // 250 / 1000 = 2 and last is 10 * 550 / 1000 = 5.
    const auto first = (int)(n * (juce::int64)viewX / stripWidth);
    const auto last = (int)(n * (juce::int64) (viewportWidth + viewX) / stripWidth);
    // Scrolled to the end, at 700, last comes out as 10 and is cut to 9, the last valid index.
    return { juce::jlimit (0, numCells - 1, first), juce::jlimit (0, numCells - 1, last) };
}

void IntervalTrainerView::viewportAreaChanged()
{
    const auto [first, last] = visibleRange (strip.getNumCells(), viewport.getViewWidth(), viewport.getViewPositionX());
    strip.showRange (first, last);
}

void IntervalTrainerView::resized()
{
    using L = Layout;
    const auto* parent = getParentComponent();
    // The parent's shape decides, not the view's own; a square parent, or none, counts as
    // landscape.
    const bool portrait = parent != nullptr && parent->getHeight() > parent->getWidth();

    // The box keeps its items between calls, so they are cleared or each layout would add the
    // buttons again.
    buttonBox.items.clearQuick();
    buttonBox.flexDirection = portrait ? juce::FlexBox::Direction::row : juce::FlexBox::Direction::column;
    for (auto* b : { &sustainButton, &clearButton, &freezeButton })
    {
        // A stretching spacer stands before every button but the first, which spreads the buttons
        // from end to end. In a row 452 wide the buttons with margins take 3 * 84 = 252, leaving
        // 100 for each spacer.
        if (b != &sustainButton)
            buttonBox.items.add (
                portrait
                    ? juce::FlexItem().withFlex (1.0f).withMinWidth (L::spacerMin).withMinHeight (L::rowSpacerMinHeight)
                    : juce::FlexItem().withFlex (1.0f).withMinHeight (L::spacerMin));
        // In a row the height is 44 - 2 * 5 = 34, so that button and margins just fill it.
        buttonBox.items.add (
            juce::FlexItem (*b)
                .withMinWidth (L::buttonMinWidth)
                .withWidth (L::buttonMinWidth)
                .withMinHeight (portrait ? L::rowButtonMinHeight : L::columnButtonMinHeight)
                .withHeight (portrait ? L::rowHeight - 2.0f * L::buttonMargin : L::columnButtonMinHeight)
                .withMargin (L::buttonMargin));
    }

    mainBox.items.clearQuick();
    // The buttons are added first and so come above the strip in portrait and to its left in
    // landscape.
    mainBox.flexDirection = portrait ? juce::FlexBox::Direction::column : juce::FlexBox::Direction::row;
    if (portrait)
        mainBox.items.add (juce::FlexItem (buttonBox)
                               .withHeight (L::rowHeight)
                               .withMinWidth (L::rowMinWidth)
                               .withMinHeight (L::rowHeight));
    else
        mainBox.items.add (juce::FlexItem (buttonBox).withWidth (L::columnWidth));
    mainBox.items.add (
        juce::FlexItem (viewport).withFlex (1.0f).withMinWidth (L::viewportMin).withMinHeight (L::viewportMin));
    // The height is kept from going negative in a view lower than the inset.
    mainBox.performLayout (
        juce::Rectangle<int> (0, L::topInset, getWidth(), juce::jmax (0, getHeight() - L::topInset)));

    // Comes last because it reads the viewport's size, which the layout above has just set.
    layOutStrip();
}

void IntervalTrainerView::layOutStrip()
{
    const int n = strip.getNumCells();
    // In portrait, a view 400 high leaves the viewport 400 - 3 - 44 = 353, so the share of 300
    // decides; in a low view the viewport's height does.
    const int height =
        juce::jmin ((int)(Layout::stripHeightShare * (float)getHeight()), viewport.getMaximumVisibleHeight());
    // The strip fills the viewport at least, so that it never scrolls over blank space.
    strip.setSize (juce::jmax (viewport.getMaximumVisibleWidth(), n * IntervalTrainerComponent::cellWidth),
                   juce::jmax (0, height));
    // Scrolls to the newest cell at each layout, also when the user had scrolled back: ten cells
    // in a viewport 300 wide give 1000 - 300 = 700.
    viewport.setViewPosition (juce::jmax (0, strip.getWidth() - viewport.getViewWidth()), 0);
    // Called directly because the viewport's area may not have changed: a second cell in a
    // viewport 350 wide leaves strip width and position as they were, yet the cell is hidden until
    // showRange() reaches it.
    viewportAreaChanged();
}
