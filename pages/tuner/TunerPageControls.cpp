// What the tuner page's controls do: its buttons, the temperament button's
// three gestures, the interval buttons with their list, the quick
// transpositions, the sheets they open, the sidebar's requests and the mixer hint.
#include "controller/ActionBridge.h"
#include "pages/tonegen/IntervalChooser.h"
#include "pages/tuner/KeyTemperamentNavView.h"
#include "pages/tuner/PageTouch.h"
#include "pages/tuner/TunerPage.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/PopupClosing.h"

namespace
{
// Sizes in pixels. The two margins are what a key sheet leaves free of the page's width and
// height.
struct Sheets
{
    static constexpr int keySheetWidth = 300, pageMargin = 20, pageTopMargin = 26;
    static constexpr int intervalWidth = 70, intervalHeight = 250;
};

/** Shows the content in a call-out pointing at area inside the page; a click outside
    only closes it. */
juce::CallOutBox& launchSheet (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area,
                               juce::Component& page)
{
    // The content's ownership passes to the box. Giving the page as parent makes area count in
    // page coordinates, so callers can hand over a control's getBounds() as it is.
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (content), area, &page);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    return box;
}
} // namespace

// Wires the controls that tell gestures apart or need an index; the plain buttons arrive in
// buttonClicked(). The quick-transposition buttons must exist before this runs, because the last
// loop reaches just those already in the list.
void TunerPage::connectControls()
{
    if (temperamentButton != nullptr)
    {
        // Each of the three callbacks below keeps its own copy of this lambda, so it may go out of
        // scope here. The flag tells a plain click from the two gestures that ask for the sheet.
        auto gesture = [this] (bool plain)
        {
            // The sheet still open takes the gestures' place: no second one, no switch under it.
            if (activeCallOut != nullptr)
                return;
            PageTouch::temperamentGesture (
                plain, *temperamentButton, Timing::controlTipMs, Timing::tipWidth, [this] { toggleTemperament(); },
                [this] { showKeyTemperamentChooser(); });
        };
        temperamentButton->onPlainClick = [gesture] { gesture (true); };
        temperamentButton->onPopupClick = [gesture] { gesture (false); };
        temperamentButton->onLongPress = [gesture] { gesture (false); };
    }

    // The position in this array is the slot number in listenInterval and listenIntervalEnabled.
    // updateButtons() and showIntervalChooser() use the same order, so the three must change
    // together.
    KavoTextButton* intervals[] = { &interval1, &interval2, &interval3 };
    for (int i = 0; i < (int)std::size (intervals); ++i)
    {
        auto& button = *intervals[i];
        // The button is a member of the page, so the captured reference outlives this loop,
        // whereas the array of pointers doesn't and isn't captured.
        button.onPlainClick = [this, i, &button]
        {
            const bool on = !button.getToggleState();
            if (auto* bridge = AppState::getInstance()->actionBridge)
                bridge->setListenIntervalEnabled (i, on);
            button.setToggleState (on, juce::dontSendNotification);
        };
        button.onPopupClick = [this, i] { showIntervalChooser (i); };
        button.onLongPress = [this, i] { showIntervalChooser (i); };
    }

    for (int i = 0; i < quickTransposeButtons.size(); ++i)
        quickTransposeButtons[i]->onClick = [this, i] { applyQuickTranspose (i); };
}

//==============================================================================
void TunerPage::buttonClicked (juce::Button* button)
{
    // Buttons are told apart by address, and one that matches no branch is ignored.
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* bridge = state.actionBridge;

    if (button == &showPlayRecButton)
    {
        setRecPlaySidebarShown (!sidebarShown);
    }
    else if (metronomeButton != nullptr && button == metronomeButton.get())
    {
        // The first press shows the tip and returns without switching the metronome. The flag is
        // set beforehand, so the next press goes through to the switch.
        if (!config.shown_met_tip)
        {
            config.shown_met_tip = true;
            showControlTip (juce::translate ("To access a full metronome control panel for easy changes, swipe down "
                                             "from the metronome button or near the top of any page. Swipe back up "
                                             "to dismiss it quickly."),
                            *metronomeButton);
            return;
        }
        if (bridge == nullptr || state.metronome == nullptr)
            return;
        // The new state is the opposite of the bridge's, not of the button's. updateButtons() then
        // brings the button into line with what the bridge reports.
        bridge->setMetronomeEnabled (!bridge->isMetronomeEnabled(), 0);
        tempoFlasher.updateFlashing();
        updateButtons();
    }
    else if (button == &modeButton)
    {
        showModeSheet();
    }
    else if (button == &pitchref)
    {
        if (bridge != nullptr)
            bridge->setMicTrackingEnabled (!bridge->micTrackingEnabled);
        // Runs without a bridge too, and then sets the button back to off.
        updateButtons();
    }
    else if (button == &holdFirstButton)
    {
        // The button's own toggle state is taken over as it stands, and no refresh follows.
        if (bridge != nullptr)
            bridge->listenHold = holdFirstButton.getToggleState();
    }
    else if (button == &tunermode)
    {
        if (auto* services = state.mainComponentServices)
            services->showStringTuner();
        updateButtons();
    }
    else if (button == &keyFollowButton)
    {
        config.listen_key_follow = keyFollowButton.getToggleState();
    }
}

// With no main component services the tip is dropped without notice.
void TunerPage::showControlTip (const juce::String& text, juce::Component& control)
{
    if (auto* services = AppState::getInstance()->mainComponentServices)
        services->showPopTip (text, Timing::controlTipMs, &control, Timing::tipWidth);
}

//==============================================================================
void TunerPage::toggleTemperament()
{
    if (temperamentButton == nullptr)
        return;
    // The controller posts the tuning news, and the page's refresh follows from it.
    PageTouch::toggleTemperamentButton (*temperamentButton);
}

void TunerPage::showKeyTemperamentChooser()
{
    if (temperamentButton == nullptr)
        return;
    auto sheet = std::make_unique<KeyTemperamentNavView>();
    // The sheet is sized before launching because the call-out wraps itself around its content. A
    // page 280 wide gives 260, one 400 wide gives the full 300; the height likewise stops at the
    // preferred one.
    sheet->setSize (juce::jmin (getWidth() - Sheets::pageMargin, Sheets::keySheetWidth),
                    juce::jmin (getHeight() - Sheets::pageTopMargin, sheet->getPreferredHeight()));
    // After the move the local pointer is empty, so whatever the sheet needs must be set above
    // this line.
    activeCallOut = &launchSheet (std::move (sheet), temperamentButton->getBounds(), *this);
}

void TunerPage::showModeSheet()
{
    activeCallOut = &launchSheet (PageTouch::makeModeRangeSheet (getHeight()), modeButton.getBounds(), *this);
}

// The index must be 0 to 2: it picks the setting and the button the call-out points at, both
// unchecked.
void TunerPage::showIntervalChooser (int index)
{
    const auto& config = AppState::getInstance()->config;
    KavoTextButton* intervals[] = { &interval1, &interval2, &interval3 };
    auto chooser = std::make_unique<IntervalChooser>();
    // The page listens so that a choice comes back to it through intervalChooserChanged().
    chooser->addListener (this);
    chooser->refreshData();
    chooser->slot = index;
    // The fraction is cut off here, while updateButtons() rounds. The two agree for whole numbers,
    // which is what intervalChooserChanged() stores.
    chooser->interval = (int)juce::jlimit (-100.0f, 100.0f, config.listenInterval[(size_t)index]);
    // This call takes no arguments, so the slot and interval have to be in place first.
    chooser->updateSelectedState();
    chooser->setSize (Sheets::intervalWidth, Sheets::intervalHeight);
    activeCallOut = &launchSheet (std::move (chooser), intervals[index]->getBounds(), *this);
}

void TunerPage::intervalChooserChanged (IntervalChooser* chooser, int index, int interval)
{
    auto& state = *AppState::getInstance();
    // An index outside the three slots is drawn to the nearest one: 5 becomes 2.
    const auto i = (size_t)juce::jlimit (0, 2, index);
    state.config.listenInterval[i] = (float)interval;
    // Forgetting the tracked note makes the next detected one sound the intervals
    // again, the changed one with them.
    if (state.config.listenIntervalEnabled[i] && state.actionBridge != nullptr)
    {
        state.actionBridge->trackedNote = 0.0f;
        state.actionBridge->lastTrackedNote = 0.0;
    }
    // The chooser sits inside the call-out, so closing it goes through the box around it.
    if (chooser != nullptr)
        PopupClosing::dismissEnclosingCallOutBox (*chooser);
    updateButtons();
}

// The refresh comes before the broadcast because it may fold the transposition. With a quick value
// of 7 in a notation other than the two Indian ones, the setting is already -5 when the message is
// sent.
void TunerPage::applyQuickTranspose (int index)
{
    auto& state = *AppState::getInstance();
    state.config.transpose_note = state.config.quick_transpose[(size_t)index];
    updateButtons();
    state.tuningBroadcaster.sendChangeMessage();
}

//==============================================================================
void TunerPage::recordPlaySidebarRequestsHidden (RecordPlaySidebar*)
{
    // While a recording runs the request is refused and the sidebar stays as it is.
    auto& state = *AppState::getInstance();
    if (state.actionBridge != nullptr && state.actionBridge->isRecording())
        return;
    // Zero is what resized() tests for: the layout then gives the sidebar's strip back to the
    // page.
    state.config.recPlaySidebarRequested = 0;
    updateSidebarShownState();
}

void TunerPage::recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar* from)
{
    if (auto* services = AppState::getInstance()->mainComponentServices)
        services->recordPlaySidebarRequestFileBrowseToggle (from);
}

// Slides the hint in from its hidden place and back out after a delay. Both places come from
// placeExplicitly(), so the page must have been laid out before.
void TunerPage::showMixerHint()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // The argument keeps the hint from taking the keyboard focus as it comes forward.
    mixerHint.toFront (false);
    animator.animateComponent (&mixerHint, mixerHintShownBounds, 1.0f, Timing::hintSlideMs, false, 1.0, 1.0);
    // The page may be deleted before the delay is over. The safe pointer then turns null, where a
    // captured this would dangle.
    juce::Timer::callAfterDelay (Timing::mixerHintShownMs,
                                 [page = juce::Component::SafePointer<TunerPage> (this)]
                                 {
                                     // The hidden bounds are read when the delay ends, so a layout
                                     // pass in between is taken into account.
                                     if (page != nullptr)
                                         juce::Desktop::getInstance().getAnimator().animateComponent (
                                             &page->mixerHint, page->mixerHintHiddenBounds, 1.0f, Timing::hintSlideMs,
                                             false, 1.0, 1.0);
                                 });
}
