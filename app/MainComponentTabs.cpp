// The tab bar, the pages' visibility and the sound page's play type.
#include "app/ContainerComponent.h"
#include "app/MainComponent.h"
#include "app/PreferencesView.h"
#include "controller/ActionBridge.h"
#include "engine/PatchConfig.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/TunerPage.h"
#include "state/AppState.h"

MainComponent::CustomTabbedComponent::CustomTabbedComponent (MainComponent& mainComponent)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtBottom)
    , owner (mainComponent)
{
}

MainComponent::CustomTabbedComponent::~CustomTabbedComponent() = default;

// JUCE calls this for each tab added, and the tab bar takes ownership of the button.
juce::TabBarButton* MainComponent::CustomTabbedComponent::createTabButton (const juce::String& tabName, int)
{
    return new CustomTabBarButton (owner, tabName, getTabbedButtonBar());
}

void MainComponent::CustomTabbedComponent::currentTabChanged (int newCurrentTabIndex, const juce::String&)
{
    owner.tabChanged (newCurrentTabIndex);
}

void MainComponent::CustomTabbedComponent::popupMenuClickOnTab (int tabIndex, const juce::String&)
{
    owner.showTabMenu (tabIndex);
}

void MainComponent::tabChanged (int newIndex)
{
    // All three flags are rewritten on every change, so at most one is set, and choosing another
    // tab clears the old one.
    soundTabJustSelected = newIndex == soundTab;
    tunerTabJustSelected = newIndex == tunerTab;
    metroTabJustSelected = newIndex == metroTab;

    // The Prefs tab is not a practice page; and the tab restored at start-up is not
    // a change the user made (the restore closes the page time itself).
    auto& state = *AppState::getInstance();
    if (newIndex < prefsTab && !restoreLastPagePending)
    {
        // The page times are brought up to date while last_used_page still names the page being
        // left, so the assignment must stay below this call.
        if (state.actionBridge != nullptr)
            state.actionBridge->updatePageSessionDurations();
        state.config.last_used_page = newIndex;
    }

    if (pullDownShown)
    {
        pullDownShown = false;
        if (pullDownMetronomePage != nullptr)
        {
            // The animation is stopped where it is, without jumping to its end. If it kept
            // running, it would move the page away from the hidden bounds set next.
            juce::Desktop::getInstance().getAnimator().cancelAnimation (pullDownMetronomePage.get(), false);
            pullDownMetronomePage->setBounds (pullDownHiddenBounds);
            pullDownMetronomePage->setVisible (false);
        }
    }
    // The blue icon follows the current tab, so both the old and the new tab need another image.
    updateTabImages();
}

// Gives null for an index out of range, before the tabs exist, or when the tab's content is not a
// ContainerComponent.
ContainerComponent* MainComponent::getTabContainer (int index) const
{
    if (tabbedComponent == nullptr || index < 0 || index >= tabbedComponent->getNumTabs())
        return nullptr;
    return dynamic_cast<ContainerComponent*> (tabbedComponent->getTabContentComponent (index));
}

void MainComponent::visibilityChangedForTab (int index)
{
    auto* container = getTabContainer (index);
    if (container == nullptr)
        return;
    // The container is told first, then the pages that belong to the tab. Both tuner pages are
    // told, since either may be the one showing. The Custom tab has nothing beyond its container.
    container->visibilityChanged();
    switch (index)
    {
    case tunerTab:
        tunerPage->visibilityChanged();
        stringTunerPage->visibilityChanged();
        break;
    case soundTab:
        soundPage->visibilityChanged();
        break;
    case analysisTab:
        analysisPage->visibilityChanged();
        break;
    case metroTab:
        metronomePage->visibilityChanged();
        break;
    case prefsTab:
        preferencesView->visibilityChanged();
        break;
    default:
        break;
    }
}

bool MainComponent::currentPageBackButtonPressed()
{
    if (tabbedComponent == nullptr)
        return false;
    const int tab = tabbedComponent->getCurrentTabIndex();
    // Only the Sound and Tuner tabs have a page that handles the back button.
    auto* page = tab == soundTab ? soundPage.get() : tab == tunerTab ? stringTunerPage.get() : nullptr;
    // The parent test comes before the call, so a page that is not in the tab at the moment, such
    // as the string tuner while the target tuner shows, does not get the press. False means the
    // press was not used here.
    return page != nullptr && page->getParentComponent() == getTabContainer (tab) && page->backButtonPressed();
}

void MainComponent::setToneGenMode (TonePlayType type)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    // The string tuner has a patch name of its own, so switching to it and back restores the
    // instrument of each.
    const auto& wanted = type == TonePlayType::stringTuner ? config.string_patchname : config.patchname;
    // An instrument already loaded under the wanted name is not loaded again, as happens when
    // switching between wheel, grid and keyboard.
    const bool loaded = state.currentPatch != nullptr && juce::String (state.currentPatch->name) == wanted;
    if (!loaded && state.actionBridge != nullptr)
        state.actionBridge->loadInstrument (wanted);

    // The setting has to change before updateTabImages below, which picks the Sound icon from it.
    config.tone_play_type = (int)type;
    soundPage->playType = type;
    soundPage->updateMisc();
    soundPage->updateButtons();
    soundPage->resized();
    updateTabImages();
}

// The search starts at the current type itself, so that type stays if it is still attached. With
// the keyboard current and only the wheel attached, it tries 2, then 0, and gives the wheel.
TonePlayType MainComponent::nextAttachedPlayType (int current, bool wheelAttached, bool gridAttached,
                                                  bool keyboardAttached)
{
    // The search of (current + i) mod 3, in which the pitch grid takes the place of
    // the string tuner (1), the one value that never shows in the Sound tab.
    constexpr TonePlayType byResidue[] = { TonePlayType::pitchWheel, TonePlayType::pitchGrid, TonePlayType::keyboard };
    const bool attachedByResidue[] = { wheelAttached, gridAttached, keyboardAttached };
    // The grid's value 3 would give 0, the wheel, so it is set to 1 by hand. Adding 3 keeps a
    // negative stored value in range: -1 becomes 2.
    const int start = current == (int)TonePlayType::pitchGrid ? 1 : ((current % 3) + 3) % 3;
    for (int i = 0; i < 3; ++i)
    {
        const int r = (start + i) % 3;
        if (attachedByResidue[r])
            return byResidue[r];
    }
    // With nothing attached the wheel is the fallback, so the setting still holds a valid type.
    return TonePlayType::pitchWheel;
}

void MainComponent::setNextToneGenModeAvailable()
{
    // The attached flags must be up to date before this call; setSoundWindowAttached writes its
    // flag first for that reason.
    const auto& layout = AppState::getInstance()->config.currentWindowLayout;
    setToneGenMode (nextAttachedPlayType (AppState::getInstance()->config.tone_play_type,
                                          layout.soundWheelWindowState.attached, layout.soundGridWindowState.attached,
                                          layout.soundKeysWindowState.attached));
}
