// Detachable pages and their windows, and window layouts.
#include "app/AnalysisWindow.h"
#include "app/ContainerComponent.h"
#include "app/CustomLayoutView.h"
#include "app/CustomLayoutWindow.h"
#include "app/LayoutManagerWindow.h"
#include "app/MainComponent.h"
#include "app/MetronomeWindow.h"
#include "app/PlayFilesWindow.h"
#include "app/PreferencesView.h"
#include "app/PreferencesWindow.h"
#include "app/SoundWindow.h"
#include "app/TunerWindow.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/TunerPage.h"
#include "state/AppState.h"

namespace
{
constexpr float availableTabAlpha = 1.0f;
constexpr float unavailableTabAlpha = 0.5f; // a tab none of whose pages is in the main window

/** Where a new analysis window opens. */
constexpr MVAnalysisWindowState newAnalysisWindow{ 0, false, 100, 100, 500, 650 };
} // namespace

// Deletes the window, so the caller must not touch it afterwards. A window is held by one of the
// two lists, and the call on the other list finds nothing.
void MainComponent::closeWindow (juce::ResizableWindow* window)
{
    analysisWindows.removeObject (window, true);
    customLayoutWindows.removeObject (window, true);
}

// This is the live layout in the settings, not a copy: a reference held across loadWindowLayout
// sees the new layout's values.
MVWindowLayout& MainComponent::currentLayout()
{
    return AppState::getInstance()->config.currentWindowLayout;
}

// Returns the owning pointer itself, so the caller can open a window by assigning it or close one
// by setting it to null. An unknown type falls back to the wheel's window.
std::unique_ptr<SoundWindow>& MainComponent::soundWindowFor (TonePlayType type)
{
    switch (type)
    {
    case TonePlayType::stringTuner:
        return soundStringWindow;
    case TonePlayType::keyboard:
        return soundKeysWindow;
    case TonePlayType::pitchGrid:
        return soundGridWindow;
    case TonePlayType::pitchWheel:
    default:
        return soundWheelWindow;
    }
}

//==============================================================================
// Attaching and detaching.

void MainComponent::setTunerAttached (bool attached)
{
    auto& state = currentLayout().tunerWindowState;
    // The flag is written first because leaveTabIfCurrent and updateTabButtonOpacity both read it
    // through isTabAvailable.
    state.attached = attached;
    if (attached)
    {
        tunerWindow = nullptr;
        // A tuner that was detached at start-up left its tab empty: the tab gets the
        // tuner it is set to show.
        if (auto* container = getTabContainer (tunerTab);
            container != nullptr && container->getNumChildComponents() == 0)
            showInTunerTab (AppState::getInstance()->config.tuning_page_type == 1);
    }
    else
    {
        // A window that is already open is kept as it is, so detaching twice does not open a
        // second one or move the first.
        if (tunerWindow == nullptr)
            tunerWindow = std::make_unique<TunerWindow> (state.getBounds());
        // The search for another tab skips the one being left, so the main window moves on even if
        // the string tuner is still attached here.
        leaveTabIfCurrent (tunerTab);
    }
    // The button keeps full opacity as long as one of the two tuner pages is attached.
    updateTabButtonOpacity (tunerTab);
}

// Serves all four play types. The string tuner belongs to the Tuner tab, so for it the Sound tab's
// play type is left alone in both directions.
void MainComponent::setSoundWindowAttached (TonePlayType type, bool attached)
{
    auto& state = SoundWindow::stateFor (currentLayout(), type);
    auto& window = soundWindowFor (type);
    const bool inSoundTab = type != TonePlayType::stringTuner;
    const int tab = inSoundTab ? soundTab : tunerTab;
    state.attached = attached;
    if (attached)
    {
        window = nullptr;
        // The page that comes back becomes the one the Sound tab shows.
        if (inSoundTab)
            setToneGenMode (type);
    }
    else
    {
        if (window == nullptr)
            window = std::make_unique<SoundWindow> (type, state.getBounds());
        leaveTabIfCurrent (tab);
        // The flag is already false, so the search passes over the page just detached. If the tab
        // was showing another attached type, that type stays: detaching the keyboard while the
        // wheel shows keeps the wheel.
        if (inSoundTab)
            setNextToneGenModeAvailable();
    }
    updateTabButtonOpacity (tab);
}

void MainComponent::setMetronomeAttached (bool attached)
{
    auto& state = currentLayout().metronomeWindowState;
    state.attached = attached;
    if (attached)
    {
        // Deleting the window does not delete the page, which belongs to this component. The page
        // can then go back into its tab.
        metronomeWindow = nullptr;
        returnLentPage (*metronomePage, metroTab);
    }
    else
    {
        // The window gets a reference to the one metronome page rather than a page of its own, so
        // the tab is empty while the window is open.
        if (metronomeWindow == nullptr)
            metronomeWindow = std::make_unique<MetronomeWindow> (*metronomePage, state.getBounds());
        leaveTabIfCurrent (metroTab);
    }
    updateTabButtonOpacity (metroTab);
}

void MainComponent::setPreferencesAttached (bool attached)
{
    // The Prefs tab is never chosen by the tab rule, so its button is left as it is.
    auto& state = currentLayout().preferencesWindowState;
    state.attached = attached;
    if (attached)
    {
        preferencesWindow = nullptr;
        returnLentPage (*preferencesView, prefsTab);
    }
    else
    {
        if (preferencesWindow == nullptr)
            preferencesWindow = std::make_unique<PreferencesWindow> (*preferencesView, state.getBounds());
        leaveTabIfCurrent (prefsTab);
    }
}

// Puts a page that was shown in a window back into the container of its tab. Without that
// container it does nothing.
void MainComponent::returnLentPage (juce::Component& page, int tab)
{
    auto* container = getTabContainer (tab);
    if (container == nullptr)
        return;
    // Adding a child takes it from any parent it still has, but does not lay out the container, so
    // resized is called by hand.
    container->addAndMakeVisible (page);
    container->resized();
    // Its timers follow its new place: running only while its tab shows.
    page.visibilityChanged();
}

// This window has no tab to return to, so attached simply means closed. Asking for it while it is
// open brings it to the front.
void MainComponent::setLayoutManagerWindowAttached (bool attached)
{
    auto& state = currentLayout().layoutManagerWindowState;
    state.attached = attached;
    if (attached)
    {
        layoutManagerWindow = nullptr;
        return;
    }
    if (layoutManagerWindow == nullptr)
        layoutManagerWindow = std::make_unique<LayoutManagerWindow> (state.getBounds(), customLayoutView.get());
    layoutManagerWindow->toFront (true);
}

void MainComponent::detachAnalysisPage (int plotType)
{
    // A copy of the default place, with only the plot type changed. Each call opens one more
    // window, and all of them start at the same position.
    auto state = newAnalysisWindow;
    state.plotType = plotType;
    openAnalysisWindow (state);
}

void MainComponent::openAnalysisWindow (const MVAnalysisWindowState& state)
{
    // The list owns the window until closeWindow or attachAllPages removes it.
    analysisWindows.add (new AnalysisWindow (state.plotType, *this, state.getBounds(), state.plotMaximised));
}

void MainComponent::openCustomLayoutWindow (const MVCustomLayoutWindowState& state)
{
    customLayoutWindows.add (new CustomLayoutWindow (*this, state.getBounds(), state.paneTree));
}

void MainComponent::attachAllPages()
{
    // A reference to the live settings, so each test sees the flags as the calls above it left
    // them. Pages already attached are skipped because attaching has side effects: it can change
    // the play type and load an instrument.
    const auto& layout = currentLayout();
    if (!layout.tunerWindowState.attached)
        setTunerAttached (true);
    if (!layout.metronomeWindowState.attached)
        setMetronomeAttached (true);
    if (!layout.preferencesWindowState.attached)
        setPreferencesAttached (true);
    // Each Sound tab page that returns becomes the shown one, so the last detached one in this
    // order wins: with wheel and keyboard both detached, the tab ends on the keyboard.
    for (const auto type :
         { TonePlayType::pitchWheel, TonePlayType::pitchGrid, TonePlayType::stringTuner, TonePlayType::keyboard })
        if (!SoundWindow::stateFor (currentLayout(), type).attached)
            setSoundWindowAttached (type, true);

    // These windows have no attached flag and no tab to go back to, so they are deleted outright.
    analysisWindows.clear();
    customLayoutWindows.clear();
    playFilesWindow = nullptr;
}

//==============================================================================
// The current tab and the tab buttons.

bool MainComponent::isTabAvailable (int tab) const
{
    const auto& layout = currentLayout();
    switch (tab)
    {
    case tunerTab:
        // The Tuner tab is shared by two pages, and one of them is enough to keep it in use.
        return layout.tunerWindowState.attached || layout.soundStringWindowState.attached;
    case soundTab:
        return isAnySoundTabAttached();
    case analysisTab:
        // Analysis windows are opened in addition to the page in the tab, so the tab does not
        // empty.
        return true;
    case metroTab:
        return layout.metronomeWindowState.attached;
    default:
        return false; // the Custom and Prefs tabs are never chosen
    }
}

void MainComponent::setCurrentTabIndexNextAvailableAfter (int index)
{
    // Starting at 1 and stopping short of numTabs tries every other tab once, but not index
    // itself. If none is available, the current tab stays.
    for (int i = 1; i < numTabs; ++i)
    {
        // Adding numTabs keeps the result in range for a negative sum, which % alone would leave
        // negative.
        const int tab = ((index + i) % numTabs + numTabs) % numTabs;
        if (isTabAvailable (tab))
        {
            // The change comes back through currentTabChanged to tabChanged, which also updates
            // the icons.
            tabbedComponent->setCurrentTabIndex (tab);
            return;
        }
    }
}

// The null test here covers setCurrentTabIndexNextAvailableAfter too, which uses the tab component
// without one.
void MainComponent::leaveTabIfCurrent (int tab)
{
    if (tabbedComponent != nullptr && tabbedComponent->getCurrentTabIndex() == tab)
        setCurrentTabIndexNextAvailableAfter (tab);
}

void MainComponent::updateTabButtonOpacity (int tab)
{
    // JUCE gives null for a tab that does not exist, so pages can be detached before the tabs are
    // added.
    auto* button = tabbedComponent != nullptr ? tabbedComponent->getTabbedButtonBar().getTabButton (tab) : nullptr;
    if (button == nullptr)
        return;
    const float alpha = isTabAvailable (tab) ? availableTabAlpha : unavailableTabAlpha;
    // Repainted only when it changes. Components keep their opacity in steps of 1/255.
    if (std::abs (button->getAlpha() - alpha) > 0.5f / 255.0f)
        button->setAlpha (alpha);
}

//==============================================================================
// Window layouts.

void MainComponent::saveWindowsState (MVWindowLayout& layout)
{
    // An open window keeps its flag and gives its bounds; a closed one is attached
    // and keeps the bounds it had.
    const std::pair<juce::ResizableWindow*, MVWindowState*> windows[] = {
        { tunerWindow.get(), &layout.tunerWindowState },
        { soundWheelWindow.get(), &layout.soundWheelWindowState },
        { soundGridWindow.get(), &layout.soundGridWindowState },
        { soundStringWindow.get(), &layout.soundStringWindowState },
        { soundKeysWindow.get(), &layout.soundKeysWindowState },
        { layoutManagerWindow.get(), &layout.layoutManagerWindowState },
        { metronomeWindow.get(), &layout.metronomeWindowState },
        { preferencesWindow.get(), &layout.preferencesWindowState },
    };
    // The flag of an open window is not written, so the layout passed in must already have it as
    // false, as the current layout does.
    for (const auto& [window, state] : windows)
    {
        if (window != nullptr)
            state->setBounds (window->getBounds());
        else
            state->attached = true;
    }

    if (customLayoutView != nullptr)
        layout.customLayoutDetailState = customLayoutView->computeState();
    if (tabbedComponent != nullptr)
        layout.mainWindowTab = tabbedComponent->getCurrentTabIndex();

    // Cleared first, since the loop appends: a second save into the same layout would otherwise
    // list each window twice.
    layout.analysisWindowStates.clear();
    // The list holds plain window pointers, so the cast is needed to reach the page with its plot.
    for (auto* window : analysisWindows)
        if (auto* analysis = dynamic_cast<AnalysisWindow*> (window))
        {
            MVAnalysisWindowState state;
            state.plotType = (int)analysis->getPage().activePlot;
            state.plotMaximised = analysis->getPage().plotMaximised;
            state.left = window->getX();
            state.top = window->getY();
            state.width = window->getWidth();
            state.height = window->getHeight();
            layout.analysisWindowStates.push_back (state);
        }

    layout.customLayoutWindowStates.clear();
    for (auto* window : customLayoutWindows)
        if (auto* custom = dynamic_cast<CustomLayoutWindow*> (window))
        {
            MVCustomLayoutWindowState state;
            // The same form of pane tree that openCustomLayoutWindow gives to a new window.
            state.paneTree = custom->getView().computeState();
            state.left = window->getX();
            state.top = window->getY();
            state.width = window->getWidth();
            state.height = window->getHeight();
            layout.customLayoutWindowStates.push_back (state);
        }
}

void MainComponent::loadWindowLayout (int index)
{
    auto& config = AppState::getInstance()->config;
    // An index outside the presets returns before anything is closed or moved.
    const auto& presets = config.windowLayoutPresets.entries;
    if (index < 0 || index >= (int)presets.size())
        return;

    // This has to come before the layout is replaced, as it reads the old flags to find what is
    // detached. It also closes the old windows; one left open would be kept by the calls below and
    // miss its new bounds.
    attachAllPages();
    // A copy: the preset list may change while the windows open.
    const auto layout = presets[(size_t)index].layout;
    // From here the flags can say detached while no window is open yet. The calls below open the
    // windows, with bounds read from this layout.
    config.currentWindowLayout = layout;

    // Not fitted to the display; a layout without a size leaves the window as it is.
    const auto mainBounds = layout.mainWindowBounds.toRectangle();
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>(); window != nullptr && !mainBounds.isEmpty())
        window->setBounds (mainBounds);

    // All flags of the new layout are in place before the first window opens. A search for the
    // next play type therefore also skips pages that are detached further down: with wheel and
    // grid both detached, it goes straight to the keyboard.
    if (!layout.soundWheelWindowState.attached)
        setSoundPitchWheelAttached (false);
    if (!layout.soundGridWindowState.attached)
        setSoundGridAttached (false);
    if (!layout.soundStringWindowState.attached)
        setStringTuningAttached (false);
    if (!layout.soundKeysWindowState.attached)
        setSoundKeyboardAttached (false);
    if (!layout.tunerWindowState.attached)
        setTunerAttached (false);
    if (!layout.metronomeWindowState.attached)
        setMetronomeAttached (false);
    if (!layout.preferencesWindowState.attached)
        setPreferencesAttached (false);

    customLayoutView->restoreState (layout.customLayoutDetailState);

    // The tab is set after the pages are detached, because detaching the current tab's page moves
    // to another tab. An index out of range leaves the tab that move ended on.
    if (layout.mainWindowTab >= 0 && layout.mainWindowTab < tabbedComponent->getNumTabs())
    {
        tabbedComponent->setCurrentTabIndex (layout.mainWindowTab);
        // JUCE reports no change when the tab is already current, so the pages are told directly.
        visibilityChangedForTab (layout.mainWindowTab);
    }

    // attachAllPages emptied both window lists, so these are the only extra windows open
    // afterwards.
    for (const auto& state : layout.analysisWindowStates)
        openAnalysisWindow (state);
    for (const auto& state : layout.customLayoutWindowStates)
        openCustomLayoutWindow (state);
}

bool MainComponent::isAnySoundTabAttached() const
{
    const auto& layout = AppState::getInstance()->config.currentWindowLayout;
    // The string tuner is left out because its place is the Tuner tab, where isTabAvailable counts
    // it.
    return layout.soundWheelWindowState.attached || layout.soundKeysWindowState.attached ||
           layout.soundGridWindowState.attached;
}

void MainComponent::showTargetTuner (bool)
{
    showInTunerTab (false);
}

void MainComponent::showStringTuner (bool)
{
    showInTunerTab (true);
}

void MainComponent::showInTunerTab (bool stringTuner)
{
    // The tab must exist, as the container is used without a test; setTunerAttached checks for it
    // before calling.
    auto& container = *getTabContainer (tunerTab);
    juce::Component& wanted = stringTuner ? (juce::Component&)*stringTunerPage : *tunerPage;
    juce::Component& other = stringTuner ? (juce::Component&)*tunerPage : *stringTunerPage;
    // The other page is taken out rather than just hidden, so the tab holds one tuner at a time
    // and a child count of zero means it is empty.
    container.removeChildComponent (&other);
    other.setVisible (false);
    wanted.setVisible (true);
    // addChildComponent leaves visibility as it is, which is why it is set above.
    container.addChildComponent (wanted);
    container.resized();
    container.repaint();

    // Both pages are told, since one has left the tab and the other has entered it.
    tunerPage->visibilityChanged();
    stringTunerPage->visibilityChanged();
    // Written before updateTabImages, which reads it to choose the Tuner icon.
    AppState::getInstance()->config.tuning_page_type = stringTuner ? 1 : 0;
    updateTabImages();
}
