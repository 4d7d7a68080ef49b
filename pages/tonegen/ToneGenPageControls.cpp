// The sound page's shaped controls, which tell a plain click from a pop-up click
// and a long press through callbacks of their own (temperament, interval voices,
// vibrato), the quick transpositions, the sheets they open and the back key.
#include "controller/ActionBridge.h"
#include "engine/SynthEngine.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tonegen/VibratoOptionsViewNav.h"
#include "pages/tuner/KeyTemperamentNavView.h"
#include "pages/tuner/PageTouch.h"
#include "state/AppState.h"

namespace
{
struct SheetSize
{
    static constexpr int maxWidth = 320, widthMargin = 20, heightMargin = 26;
};

/** Sizes a sheet for a page: 300 wide on any page at least 320 wide, and its
    preferred height within the page. */
void sizeSheet (ConfigNavigationController& sheet, const juce::Component& page)
{
    sheet.setSize (juce::jmax (0, juce::jmin (page.getWidth(), SheetSize::maxWidth) - SheetSize::widthMargin),
                   juce::jmax (0, juce::jmin (page.getHeight() - SheetSize::heightMargin, sheet.getPreferredHeight())));
}
} // namespace

void ToneGenPage::installControlCallbacks()
{
    if (temperamentButton != nullptr)
    {
        const auto gesture = [this] (bool plain)
        {
            // The sheet still open takes the gestures' place.
            if (isCalloutOnScreen())
                return;
            PageTouch::temperamentGesture (
                plain, *temperamentButton, temperamentTipMs, tipWidth, [this] { toggleTemperament(); },
                [this] { showKeyTemperamentChooser(); });
        };
        temperamentButton->onPlainClick = [gesture] { gesture (true); };
        temperamentButton->onLongPress = [gesture] { gesture (false); };
        temperamentButton->onPopupClick = [gesture] { gesture (false); };
    }

    KavoTextButton* intervals[] = { &interval1Button, &interval2Button, &interval3Button };
    for (int i = 0; i < (int)std::size (intervals); ++i)
    {
        auto& button = *intervals[i];
        button.onPlainClick = [i, &button]
        {
            const bool on = !button.getToggleState();
            if (auto* bridge = AppState::getInstance()->actionBridge)
                bridge->setListenIntervalEnabled (i, on);
            button.setToggleState (on, juce::dontSendNotification);
        };
        // The chooser opens from the next readout tick, once the press has ended.
        button.onLongPress = [this, i] { armIntervalPopup (i, 0); };
        button.onPopupClick = [this, i] { armIntervalPopup (i, 0); };
    }

    vibratoButton.onPlainClick = [this]
    {
        auto& state = *AppState::getInstance();
        const bool on = !vibratoButton.getToggleState();
        vibratoButton.setToggleState (on, juce::dontSendNotification);
        state.config.autovib_enabled = on;
        if (auto* synth = state.synthEngine)
            synth->setAutoVibratoEnabled (on);
    };
    vibratoButton.onLongPress = [this] { showVibratoOptionsView(); };
    vibratoButton.onPopupClick = [this] { showVibratoOptionsView(); };

    for (size_t k = 0; k < quickTransposeButtons.size(); ++k)
        quickTransposeButtons[k]->onClick = [this, k]
        {
            auto& state = *AppState::getInstance();
            state.config.transpose_note = state.config.quick_transpose[k];
            updateButtons();
            state.tuningBroadcaster.sendChangeMessage();
        };
}

//==============================================================================
void ToneGenPage::toggleTemperament()
{
    if (temperamentButton == nullptr)
        return;
    PageTouch::toggleTemperamentButton (*temperamentButton);
    toneWheel.repaint();
}

void ToneGenPage::showKeyTemperamentChooser()
{
    if (temperamentButton == nullptr)
        return;
    auto sheet = std::make_unique<KeyTemperamentNavView>();
    sizeSheet (*sheet, *this);
    launchOneShotCallout (std::move (sheet), temperamentButton->getBounds(), true);
}

void ToneGenPage::showVibratoOptionsView()
{
    auto sheet = std::make_unique<VibratoOptionsViewNav>();
    sizeSheet (*sheet, *this);
    // It stays open when the program goes to the background.
    launchOneShotCallout (std::move (sheet), vibratoButton.getBounds(), false);
}

bool ToneGenPage::isCalloutOnScreen() const
{
    // The keyboard options' call-out is kept hidden between openings.
    return activeCallout != nullptr && activeCallout->isShowing();
}

bool ToneGenPage::backButtonPressed()
{
    if (isCalloutOnScreen())
    {
        if (auto* box = dynamic_cast<juce::CallOutBox*> (activeCallout.getComponent()))
            box->dismiss();
        activeCallout = nullptr;
        return true;
    }
    if (recPlaySidebarShown)
    {
        auto& state = *AppState::getInstance();
        if (auto* bridge = state.actionBridge; bridge != nullptr && bridge->isRecording())
            bridge->stopRecording();
        state.config.recPlaySidebarRequested = 0;
        updateSidebarShownState();
        return true;
    }
    return false;
}
