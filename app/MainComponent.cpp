// Construction, destruction, layout and timers of the main component.
#include "app/MainComponent.h"

#include "app/AnalysisWindow.h"
#include "app/ContainerComponent.h"
#include "app/CountInOverlayAdapter.h"
#include "app/CustomLayoutView.h"
#include "app/CustomLayoutWindow.h"
#include "app/LayoutManagerWindow.h"
#include "app/Localisation.h"
#include "app/MetronomeWindow.h"
#include "app/PlayFilesWindow.h"
#include "app/PreferencesView.h"
#include "app/PreferencesWindow.h"
#include "app/SoundWindow.h"
#include "app/StreaksCardSchedule.h"
#include "app/TunerWindow.h"
#include "app/VisualTouchInterface.h"
#include "controller/ActionBridge.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/stats/SessionPage.h"
#include "pages/stats/StatsPage.h"
#include "pages/stats/StreaksOnboardView.h"
#include "pages/tonegen/SwipeOutMixerView.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/TunerPage.h"
#include "state/AppState.h"
#include "widgets/CountInView.h"
#include "widgets/DrawableComponent.h"
#include "widgets/ImageSpinner.h"
#include "widgets/InterfaceFonts.h"
#include "widgets/InterfaceLanguage.h"
#include "widgets/ResourceDrawings.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xff000000;
constexpr juce::uint32 frontTabTextColour = 0xff66ccff;
constexpr juce::uint32 dropHighlightColour = 0x33808080; // grey at 20 %
constexpr float minimumTabScale = 0.1f;
constexpr float spinnerAlpha = 0.7f;
constexpr int spinnerImageSize = 160;

/** The tab names, in tab order; translated where they are shown. */
constexpr const char* tabNames[MainComponent::numTabs] = { NEEDS_TRANS ("Tuner"),    NEEDS_TRANS ("Sound"),
                                                           NEEDS_TRANS ("Analysis"), NEEDS_TRANS ("Metro"),
                                                           NEEDS_TRANS ("Custom"),   NEEDS_TRANS ("Prefs") };
} // namespace

MainComponent::MainComponent()
{
    // The spinner exists before the controller starts, which shows it.
    activitySpinner = std::make_unique<ImageSpinner>();
    activitySpinner->setName ("activitySpinner");
    activitySpinner->turnsPerMinute = spinnerTurnsPerMinute;
    addAndMakeVisible (*activitySpinner);

    // Registered before the controller loads the settings, so that it finds its
    // services; then the translation; only then the pages, which read both as they
    // are built.
    auto& state = *AppState::getInstance();
    state.registerMainComponent (this);
    if (state.actionBridge != nullptr)
        state.actionBridge->initState();
    auto& config = state.config;

    // A language override without a translation falls back to the system's language.
    if (config.language_override.isEmpty())
        setupLocalisation ({});
    else if (!setupLocalisation (config.language_override))
        setupLocalisation ({});

    tabbedComponent = std::make_unique<CustomTabbedComponent> (*this);
    addAndMakeVisible (*tabbedComponent);
    tabbedComponent->setTabBarDepth (tabBarDepth);

    tunerPage = std::make_unique<TunerPage> (true);
    metronomePage = std::make_unique<MetronomePage>();
    soundPage = ToneGenPage::create (ToneGenPage::Creator::soundTab, (TonePlayType)config.tone_play_type);
    stringTunerPage = ToneGenPage::create (ToneGenPage::Creator::stringTunerInTab);
    analysisPage = std::make_unique<AnalysisPage> (true, true);
    preferencesView = std::make_unique<PreferencesView>();
    customLayoutView = std::make_unique<CustomLayoutView>();

    // The Custom tab's panes come back on the first pass of the message loop, from
    // the settings as they are now.
    juce::MessageManager::callAsync (
        [self = juce::Component::SafePointer<MainComponent> (this),
         paneTree = config.currentWindowLayout.customLayoutDetailState]
        {
            if (self != nullptr && self->customLayoutView != nullptr)
                self->customLayoutView->restoreState (paneTree);
        });

    // The sound windows and the layout manager window that the stored layout keeps open.
    auto& layout = config.currentWindowLayout;
    for (const auto type :
         { TonePlayType::pitchWheel, TonePlayType::pitchGrid, TonePlayType::stringTuner, TonePlayType::keyboard })
        if (const auto& window = SoundWindow::stateFor (layout, type); !window.attached)
            soundWindowFor (type) = std::make_unique<SoundWindow> (type, window.getBounds());
    if (!layout.layoutManagerWindowState.attached)
        layoutManagerWindow =
            std::make_unique<LayoutManagerWindow> (layout.layoutManagerWindowState.getBounds(), customLayoutView.get());

    swipeOutMixer = std::make_unique<SwipeOutMixerView>();
    swipeOutMixer->closeFunction = [this] { closeSwipeOutMixer(); };
    addChildComponent (*swipeOutMixer);

    // Six tabs, whatever is detached. A page stored as detached (target tuner,
    // metronome, preferences) gets its window instead and leaves its tab empty.
    juce::Component* tabPages[numTabs] = { tunerPage.get(),     soundPage.get(),        analysisPage.get(),
                                           metronomePage.get(), customLayoutView.get(), preferencesView.get() };
    for (int i = 0; i < numTabs; ++i)
    {
        auto* container = new ContainerComponent();
        tabbedComponent->addTab (juce::translate (tabNames[i]), juce::Colour (backgroundColour), container, true);
        if (i == tunerTab && !layout.tunerWindowState.attached)
            tunerWindow = std::make_unique<TunerWindow> (layout.tunerWindowState.getBounds());
        else if (i == metroTab && !layout.metronomeWindowState.attached)
            metronomeWindow =
                std::make_unique<MetronomeWindow> (*metronomePage, layout.metronomeWindowState.getBounds());
        else if (i == prefsTab && !layout.preferencesWindowState.attached)
            preferencesWindow =
                std::make_unique<PreferencesWindow> (*preferencesView, layout.preferencesWindowState.getBounds());
        else
            container->addAndMakeVisible (tabPages[i]);
        if (i == customTab)
            customLayoutView->clearAll();
    }

    buildTabIcons();
    updateTabImages();
    // Tabs none of whose pages came back into the main window look as they did.
    for (const int tab : { tunerTab, soundTab, metroTab })
        updateTabButtonOpacity (tab);

    // The analysis and custom layout windows of the stored layout, in their order.
    for (const auto& window : layout.analysisWindowStates)
        openAnalysisWindow (window);
    for (const auto& window : layout.customLayoutWindowStates)
        openCustomLayoutWindow (window);

    tabbedComponent->setCurrentTabIndex (tunerTab, false);
    tabbedComponent->getTabbedButtonBar().setColour (juce::TabbedButtonBar::frontTextColourId,
                                                     juce::Colour (frontTabTextColour));

    pullDownMetronomePage = std::make_unique<MetronomePage>();
    addChildComponent (*pullDownMetronomePage);
    pullDownMetronomePage->isQuickMetronome = true;
    pullDownMetronomePage->quickPortrait = true;
    pullDownMetronomePage->setupLayout (true);

    countInView = std::make_unique<CountInView>();
    addChildComponent (*countInView);
    countInOverlay = std::make_unique<CountInOverlayAdapter> (*countInView);

    recordPlaySidebar = std::make_unique<RecordPlaySidebar> (false);
    // Below the pull-down page, which spans narrow windows from their left edge: a
    // pulled-down page is read and tapped whole, not behind the sidebar.
    addAndMakeVisible (*recordPlaySidebar, getIndexOfChildComponent (pullDownMetronomePage.get()));
    recordPlaySidebar->addListener (this);
    recordPlaySidebar->recordInstrumentsButton.setVisible (true);
    recordPlaySidebar->updateLayout();
    recordPlaySidebar->updateState();

    dropHighlightRect = std::make_unique<juce::DrawableRectangle>();
    dropHighlightRect->setFill (juce::Colour (dropHighlightColour));
    dropHighlight = std::make_unique<DrawableComponent> (*dropHighlightRect);
    addChildComponent (*dropHighlight);

    // The touch indicator lies over everything and sees the mouse events of this
    // component and all its children.
    touchOverlay = std::make_unique<VisualTouchInterface>();
    addAndMakeVisible (*touchOverlay);
    addMouseListener (touchOverlay.get(), true);

    // Clicks go to the children; the spinner stays on top and lets them through.
    setInterceptsMouseClicks (false, true);
    activitySpinner->toFront (false);
    activitySpinner->setImage (ResourceDrawings::getImage ("activity_spinner.svg", spinnerImageSize, spinnerImageSize));
    activitySpinner->setInterceptsMouseClicks (false, false);
    activitySpinner->setAlpha (spinnerAlpha);

    // The main window takes its size from here before it is placed.
    setOpaque (true);
    setSize (initialWidth, initialHeight);

    // The gestures start in the pull-down page and in the first four tabs.
    pullDownMetronomePage->addMouseListener (this, true);
    for (int i = tunerTab; i <= metroTab; ++i)
        getTabContainer (i)->addMouseListener (this, true);

    tabbedComponent->getTabbedButtonBar().setMinimumTabScaleFactor (minimumTabScale);
    tabbedComponent->setOutline (0);

    // The last used tab comes back once the window is up; until then tab changes are
    // not recorded.
    startTimer (restoreLastPageTimerId, restoreLastPageDelayMs);

    decideStreaksCard();

    recordPlaySidebar->setVisible (config.recordingSidebarAlwaysOn);
    updateSidebarShownState();
}

MainComponent::~MainComponent()
{
    // Nothing may reach the services of a component that is going away.
    if (auto* state = AppState::getInstanceWithoutCreating(); state != nullptr && state->mainComponent == this)
        state->registerMainComponent<MainComponent> (nullptr);

    // Pages before the windows and containers that show them.
    tunerPage = nullptr;
    stringTunerPage = nullptr;
    soundPage = nullptr;
    analysisPage = nullptr;
    metronomePage = nullptr;
    preferencesView = nullptr;
    analysisWindows.clear();
    soundWheelWindow = nullptr;
    soundGridWindow = nullptr;
    soundStringWindow = nullptr;
    soundKeysWindow = nullptr;
    layoutManagerWindow = nullptr;
    tabbedComponent = nullptr;
    activitySpinner = nullptr;
    swipeOutMixer = nullptr;
    removeMouseListener (touchOverlay.get());
    touchOverlay = nullptr;

    // The rest in the reverse order of their declaration.
}

//==============================================================================
void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

bool MainComponent::keyPressed (const juce::KeyPress&)
{
    return false;
}

void MainComponent::resized()
{
    MainComponentLayout::State s;
    s.width = getWidth();
    s.height = getHeight();
    s.sidebarVisible = recordPlaySidebar != nullptr && recordPlaySidebar->isVisible();
    s.basicMetronome = AppState::getInstance()->config.use_basic_met;
    s.mixerShown = mixerShown;
    s.pullDownVisible = pullDownMetronomePage != nullptr && pullDownMetronomePage->isVisible();
    const auto layout = MainComponentLayout::compute (s);

    if (recordPlaySidebar != nullptr)
        recordPlaySidebar->setBounds (layout.sidebar);
    if (tabbedComponent != nullptr)
        tabbedComponent->setBounds (layout.tabs);
    if (activitySpinner != nullptr)
        activitySpinner->setBounds (layout.spinner);
    if (touchOverlay != nullptr)
        touchOverlay->setBounds (getLocalBounds());

    if (layout.portrait != portraitLayout)
    {
        portraitLayout = layout.portrait;
        if (pullDownMetronomePage != nullptr &&
            !(pullDownMetronomePage->layoutDone && pullDownMetronomePage->portraitActive == portraitLayout))
        {
            pullDownMetronomePage->quickPortrait = portraitLayout;
            pullDownMetronomePage->setupLayout (portraitLayout);
        }
    }
    pullDownShownBounds = layout.pullDownShown;
    pullDownHiddenBounds = layout.pullDownHidden;
    if (pullDownMetronomePage != nullptr)
        pullDownMetronomePage->setBounds (layout.pullDown);

    if (countInView != nullptr)
        countInView->setBounds (layout.countIn);
    if (streaksCard != nullptr)
        streaksCard->setBounds (layout.popUps);
    if (statsPage != nullptr && statsPage->isVisible())
        statsPage->setBounds (layout.popUps);
    if (sessionPage != nullptr)
        sessionPage->setBounds (layout.popUps);
    if (swipeOutMixer != nullptr)
        swipeOutMixer->setBounds (layout.mixer);
    if (dropHighlight != nullptr)
    {
        dropHighlight->setBounds (layout.dropHighlight);
        dropHighlightRect->setRectangle (juce::Parallelogram<float> (layout.dropHighlight.toFloat()));
    }
}

//==============================================================================
void MainComponent::timerCallback (int timerId)
{
    stopTimer (timerId);
    switch (timerId)
    {
    case restoreLastPageTimerId:
        restoreLastUsedPage();
        break;
    case soundChooserTimerId:
        dismissCallOut (soundChooserBox);
        break;
    case tunerChooserTimerId:
        dismissCallOut (tunerChooserBox);
        break;
    case metroChooserTimerId:
        dismissCallOut (metroChooserBox);
        break;
    case pullDownHideTimerId:
        if (pullDownMetronomePage != nullptr && pullDownMetronomePage->isVisible() && !pullDownShown)
            pullDownMetronomePage->setVisible (false);
        break;
    case windowToFrontTimerId:
        if (auto* window = windowToFront.get())
            window->toFront (true);
        windowToFront = nullptr;
        break;
    default:
        break;
    }

    // The tooltip window needs the main window, which exists only once this component
    // is its content.
    if (tooltipWindow == nullptr && getParentComponent() != nullptr)
    {
        juce::Component* parent = findParentComponentOfClass<juce::DocumentWindow>();
        if (parent == nullptr)
            parent = getParentComponent();
        tooltipWindow = std::make_unique<CustomTooltipWindow> (*this, parent);
    }
}

void MainComponent::restoreLastUsedPage()
{
    if (!restoreLastPagePending)
        return;
    auto& state = *AppState::getInstance();
    const int page = state.config.last_used_page;
    if (state.config.tuning_page_type == 1)
        showStringTuner();
    if (state.actionBridge != nullptr)
        state.actionBridge->updatePageSessionDurations();
    tabbedComponent->setCurrentTabIndex (page);
    visibilityChangedForTab (page);
    restoreLastPagePending = false;
}

void MainComponent::dismissCallOut (juce::WeakReference<juce::Component>& box)
{
    // A box already closed is gone from the weak reference.
    if (auto* callOut = dynamic_cast<juce::CallOutBox*> (box.get()))
        callOut->dismiss();
    box = nullptr;
}

//==============================================================================
void MainComponent::decideStreaksCard()
{
    auto& config = AppState::getInstance()->config;
    const double now = (double)juce::Time::currentTimeMillis() / 1000.0;
    const auto decision = StreaksCardSchedule::decide (now, config.show_streaks_mode, config.last_streaks_shown_time,
                                                       config.first_launch_time);
    config.first_launch_time = decision.firstLaunchTime;
    if (decision.show)
    {
        showOnboardView (true, false, true);
        config.last_streaks_shown_time = now;
    }
}

bool MainComponent::setupLocalisation (const juce::String& languageOverride)
{
    auto& config = AppState::getInstance()->config;
    const bool installed =
        Localisation::install (languageOverride, Localisation::getSystemDisplayLanguage(), config.currentLanguageCode);

    // The look-and-feel picks its fonts by the language in force.
    InterfaceLanguage::setCurrentLanguageCodeSource (
        []
        {
            auto* state = AppState::getInstanceWithoutCreating();
            return state != nullptr ? state->config.currentLanguageCode : juce::String();
        });
    // Typefaces found for the default font under the previous language would
    // otherwise keep being served, and texts laid out in them keep their spacing.
    juce::Typeface::clearTypefaceCache();
    InterfaceFonts::forgetEarlierTextLayouts();
    return installed;
}
