// The sound page's buttons that are not note input and the pop-ups they open:
// mode and range, transposition, instrument, string tuning, the keyboard
// display options and the exercise panel, with the metronome, scroll-lock and
// live statistics buttons.
#include "controller/ActionBridge.h"
#include "pages/tonegen/InstrumentChooser.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/PageTouch.h"
#include "pages/tuner/StringTuningChooser.h"
#include "state/AppState.h"

namespace
{
// Page sizes are capped first and the margin comes off afterwards, so the largest tuning chooser
// is 336 - 16 = 320 wide and 466 - 26 = 440 high.
struct PopupSizes
{
    // The low-page limit is the full height plus the margin (450 + 80 = 530), so the height does
    // not jump there: a page of 529 gives 449, one of 530 gives 450.
    static constexpr int instrumentWidth = 280, instrumentHeight = 450, instrumentLowPage = 530,
                         instrumentPageMargin = 80;
    static constexpr int tuningMaxWidth = 336, tuningWidthMargin = 16, tuningMaxHeight = 466, tuningHeightMargin = 26;
    static constexpr int keyOptionsMaxWidth = 260, keyOptionsWidthMargin = 10, keyOptionsHeightMargin = 24;
};
} // namespace

// Sends a click to its handler by comparing addresses. The two buttons held by pointer are tested
// for null before they are compared.
void ToneGenPage::buttonClicked (juce::Button* button)
{
    // Note input gets the click first; a true result means it was used up and nothing below may
    // act on it.
    if (noteButtonClicked (button))
        return;

    auto& state = *AppState::getInstance();
    auto& config = state.config;
    if (button == &modeButton)
        showModeRangeView();
    else if (button == &targetTunerButton)
    {
        if (auto* services = state.mainComponentServices)
            services->showTargetTuner();
    }
    else if (keyOptionsButton != nullptr && button == keyOptionsButton.get())
        toggleKeyboardOptions();
    else if (button == &exerciseButton)
        showAutoExerciseView (!isExercisePanelShown());
    else if (button == &instrumentButton)
        showInstrumentChooser();
    else if (button == &transposeButton)
        showTransposeChooser();
    else if (metronomeToggleButton != nullptr && button == metronomeToggleButton.get())
        metronomeButtonClicked();
    else if (button == &altButton)
    {
        // The page does not switch its own play type here: it asks the main component's services
        // for the string tuner mode, and without services the click has no effect.
        if (auto* services = state.mainComponentServices)
            services->setToneGenMode ((int)TonePlayType::stringTuner);
    }
    else if (button == &stringTuningButton)
        showStringTuningChooser();
    else if (button == &scrollLockButton)
    {
        // One button serves two stored settings: the pitch grid has its own lock, and any other
        // play type uses the piano's.
        if (playType == TonePlayType::pitchGrid)
        {
            config.grid_scroll_lock = scrollLockButton.getToggleState();
            updateMisc();
        }
        else
        {
            // The piano's lock goes straight to the keyboard, whereas the grid's is applied
            // through updateMisc().
            config.piano_scroll_lock = scrollLockButton.getToggleState();
            pianoKeyboard.setScrollLock (config.piano_scroll_lock);
        }
    }
    else if (button == &liveStatsButton)
        liveStatsButtonClicked();
    // The play/record button and the vibrato button (its own callbacks) do nothing here.
}

//==============================================================================
void ToneGenPage::showModeRangeView()
{
    // The target must be in page coordinates, because the page is the call-out's parent.
    // getBounds() gives that only while the button is a direct child of the page.
    launchOneShotCallout (PageTouch::makeModeRangeSheet (getHeight()), modeButton.getBounds());
}

void ToneGenPage::showTransposeChooser()
{
    launchOneShotCallout (PageTouch::makeTransposeSheet (getHeight()), transposeButton.getBounds());
}

void ToneGenPage::showStringTuningChooser()
{
    const auto& config = AppState::getInstance()->config;
    auto chooser = std::make_unique<StringTuningChooser>();
    // A page 300 wide gives 300 - 16 = 284; from 336 on the width stays at 320.
    chooser->setSize (juce::jmin (getWidth(), PopupSizes::tuningMaxWidth) - PopupSizes::tuningWidthMargin,
                      juce::jmin (getHeight(), PopupSizes::tuningMaxHeight) - PopupSizes::tuningHeightMargin);
    chooser->setSelectedGroupItem (config.selected_tuning_group, config.selected_tuning_group_item);
    // Only a tuning picked may pick its temperament once: a chooser closed without
    // a choice leaves a temperament chosen by hand alone.
    chooser->onTuningChosen = [safe = juce::Component::SafePointer<ToneGenPage> (this)]
    {
        // The chooser sits in a call-out with a life of its own, so the page is reached through a
        // safe pointer and the choice is dropped if the page has gone.
        if (auto* page = safe.getComponent())
            page->stringTuningAutoTemperamentDone = false;
    };
    launchOneShotCallout (std::move (chooser), stringTuningButton.getBounds());
}

void ToneGenPage::showInstrumentChooser()
{
    // 280 wide; on a low page it leaves 80 px of the page free, else it is 450 high.
    const int height = getHeight() < PopupSizes::instrumentLowPage
                           ? juce::jmax (0, getHeight() - PopupSizes::instrumentPageMargin)
                           : PopupSizes::instrumentHeight;
    auto chooser = std::make_unique<InstrumentChooser>();
    // Size the chooser before launching it: the call-out takes its own size from its content.
    chooser->setSize (PopupSizes::instrumentWidth, height);
    chooser->refreshData();
    const auto target = instrumentButton.getBounds();
    auto& box = launchOneShotCallout (std::move (chooser), target);
    // Places the box a second time at the same target, now kept within the safe area of the page.
    box.updatePosition (target, KavoCallOutBox::getSafeCalloutFitArea (this));
}

// Opens the options or, when they are showing, closes them. Unlike the one-shot call-outs, the
// view and its box are members that are built on first use and reused, so state, size and position
// are set again at each opening.
void ToneGenPage::toggleKeyboardOptions()
{
    if (!fullPage || keyOptionsButton == nullptr)
        return;
    // The box outlives its dismissal, so its visibility, not its existence, tells whether it is
    // open.
    if (keyboardOptionsCallout != nullptr && keyboardOptionsCallout->isVisible())
    {
        // Posted: the press that reached the button must not open it again.
        keyboardOptionsCallout->dismiss();
        return;
    }

    if (keyboardOptionsView == nullptr)
        keyboardOptionsView = std::make_unique<KeyboardOptionsViewNav>();
    keyboardOptionsView->getOptionsView().updateState();
    // On a page 400 by 300 the view is 260 - 10 = 250 wide and at most 300 - 24 = 276 high. The
    // lower bound of 0 keeps a very low page from giving a negative height.
    keyboardOptionsView->setSize (juce::jmin (getWidth(), PopupSizes::keyOptionsMaxWidth) -
                                      PopupSizes::keyOptionsWidthMargin,
                                  juce::jmax (0, juce::jmin (getHeight() - PopupSizes::keyOptionsHeightMargin,
                                                             keyboardOptionsView->getPreferredHeight())));
    keyboardOptionsView->setVisible (true);

    const auto area = keyOptionsButton->getBounds();
    // The box refers to the view without owning it, so the view must outlive the box. A box that
    // has left the page is put back before it is shown.
    if (keyboardOptionsCallout == nullptr)
        keyboardOptionsCallout = std::make_unique<KavoCallOutBox> (*keyboardOptionsView, area, this);
    else if (keyboardOptionsCallout->getParentComponent() != this)
        addChildComponent (*keyboardOptionsCallout);
    keyboardOptionsCallout->setDismissalMouseClicksAreAlwaysConsumed (true);
    // The button or the page size may have changed since the last opening, so a reused box needs a
    // fresh position.
    keyboardOptionsCallout->updatePosition (area, KavoCallOutBox::getSafeCalloutFitArea (this));
    keyboardOptionsCallout->setVisible (true);
    keyboardOptionsCallout->toFront (false);
    // Being modal is what brings clicks outside the box to it, so that they can dismiss it.
    keyboardOptionsCallout->enterModalState (true);
    activeCallout = keyboardOptionsCallout.get();
}

void ToneGenPage::metronomeButtonClicked()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    // The first click only shows the tip and leaves the metronome as it was. The flag is set even
    // without services, so the second click switches in either case.
    if (!config.shown_met_tip)
    {
        if (auto* services = state.mainComponentServices)
            services->showPopTip (
                juce::translate ("To access a full metronome control panel for easy changes, swipe down from the "
                                 "metronome button or near the top of any page. Swipe back up to dismiss it quickly."),
                metronomeTipMs, metronomeToggleButton.get(), tipWidth);
        config.shown_met_tip = true;
        return;
    }
    if (auto* bridge = state.actionBridge; bridge != nullptr && state.metronome != nullptr)
        bridge->setMetronomeEnabled (!bridge->isMetronomeEnabled());
    // The flasher and the buttons read the new state, so they are refreshed after the switch.
    tempoFlasher.updateFlashing();
    updateButtons();
}

// Relies on buttonStateChanged() having stored the length of the press in liveStatsHeldMs before
// the click arrives.
void ToneGenPage::liveStatsButtonClicked()
{
    auto& config = AppState::getInstance()->config;
    // A long hold while the statistics show empties them; any other click switches them.
    if (config.grid_stats_mode && liveStatsHeldMs >= statsResetHoldMs)
        toneGridView.resetAllStats();
    else
    {
        config.grid_stats_mode = !liveStatsButton.getToggleState();
        toneGridView.setStatsMode (config.grid_stats_mode);
    }
    // Brings the button in line with the setting after both branches; a reset leaves the
    // statistics mode on. Sending no notification keeps this from counting as another click.
    liveStatsButton.setToggleState (config.grid_stats_mode, juce::dontSendNotification);
}
