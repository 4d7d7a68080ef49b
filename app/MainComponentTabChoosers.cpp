// The tab buttons: their click rule, the three type choosers they open in call-outs
// and the window-command menus of a pop-up click.
#include "app/MainComponent.h"
#include "app/MetronomeWindow.h"
#include "app/PreferencesWindow.h"
#include "app/SoundWindow.h"
#include "app/TunerWindow.h"
#include "app/VavaderAvazoApplication.h"
#include "controller/ActionBridge.h"
#include "state/AppState.h"

namespace
{
using Commands = VavaderAvazoApplication::CommandIDs;

struct TabMenu
{
    int tab;
    // An initializer_list owns no elements. The lists in tabMenus last because that array is
    // static; a TabMenu returned from a function would point at a dead array.
    std::initializer_list<juce::CommandID> commands;
};
// A tab without a row, such as the preferences tab, gets an empty list from tabMenuCommands and so
// no menu from showTabMenu.
const TabMenu tabMenus[] = {
    { MainComponent::tunerTab, { Commands::targetTunerWindowCommand, Commands::stringTunerWindowCommand } },
    { MainComponent::soundTab,
      { Commands::pitchWheelWindowCommand, Commands::pitchGridWindowCommand, Commands::keyboardWindowCommand } },
    { MainComponent::analysisTab,
      { Commands::waveformAnalysisWindowCommand, Commands::spectralAnalysisWindowCommand,
        Commands::harmonicAnalysisWindowCommand, Commands::noteStaffWindowCommand } },
    { MainComponent::metroTab, { Commands::metronomeWindowCommand } },
};

/** Builds a type chooser that reports to the main component. */
template <typename Chooser>
std::function<std::unique_ptr<juce::Component>()> listenedChooser (typename Chooser::Listener* listener)
{
    // showTypeChooserForTab calls this only after its early returns, so a click that merely
    // switches tabs builds no chooser. The listener is a raw pointer and must still exist at that
    // call.
    return [listener]
    {
        auto chooser = std::make_unique<Chooser>();
        chooser->addListener (listener);
        return chooser;
    };
}
} // namespace

//==============================================================================
MainComponent::CustomTabbedComponent::CustomTabBarButton::CustomTabBarButton (MainComponent& mainComponent,
                                                                              const juce::String& name,
                                                                              juce::TabbedButtonBar& bar)
    : juce::TabBarButton (name, bar)
    , owner (mainComponent)
{
    setTitle (name);
    setWantsKeyboardFocus (true);
}

MainComponent::CustomTabbedComponent::CustomTabBarButton::~CustomTabBarButton() = default;

// The base class is not called, so a click changes the tab only where tabButtonClicked does so,
// directly or through defaultClick.
void MainComponent::CustomTabbedComponent::CustomTabBarButton::clicked (const juce::ModifierKeys& modifiers)
{
    owner.tabButtonClicked (*this, modifiers);
}

// Takes the clicks tabButtonClicked has no rule of its own for. It must not call clicked(), which
// would lead straight back there.
void MainComponent::CustomTabbedComponent::CustomTabBarButton::defaultClick (const juce::ModifierKeys& modifiers)
{
    // The framework's tab button sees only the right button as a pop-up click.
    if (isPopupClick (modifiers))
        getTabbedButtonBar().popupMenuClickOnTab (getIndex(), getButtonText());
    else
        getTabbedButtonBar().setCurrentTabIndex (getIndex());
}

//==============================================================================
bool MainComponent::isPopupClick (const juce::ModifierKeys& modifiers) noexcept
{
    // isPopupMenu() covers the right button, and on macOS a Ctrl-click too; the second test makes
    // Ctrl with the left button count on other platforms as well.
    return modifiers.isPopupMenu() || (modifiers.isCtrlDown() && modifiers.isLeftButtonDown());
}

juce::Array<juce::CommandID> MainComponent::tabMenuCommands (int tab)
{
    for (const auto& menu : tabMenus)
        if (menu.tab == tab)
            return juce::Array<juce::CommandID> (menu.commands.begin(), (int)menu.commands.size());
    return {};
}

// A pop-up click on the tuner, sound or metronome tab fails the !popup tests and ends in the last
// branch, as does a click on the analysis tab. The preferences branch has no such test, so it acts
// on a right click too.
void MainComponent::tabButtonClicked (juce::TabBarButton& button, const juce::ModifierKeys& modifiers)
{
    auto& bar = tabbedComponent->getTabbedButtonBar();
    int index = -1;
    for (int i = bar.getNumTabs(); --i >= 0;)
        if (bar.getTabButton (i) == &button)
        {
            index = i;
            break;
        }
    const bool popup = isPopupClick (modifiers);
    auto& layout = currentLayout();

    if (index == tunerTab && !popup)
    {
        // With both tuners in windows the tab stands for the target tuner's window.
        if (!isTabAvailable (tunerTab))
        {
            if (tunerWindow != nullptr)
                tunerWindow->toFront (true);
            return;
        }
        // The switch comes first: showTypeChooserForTab reads tunerTabJustSelected, which has to
        // reflect this click's change of tab.
        tabbedComponent->setCurrentTabIndex (tunerTab);
        showTypeChooserForTab (tunerTab, listenedChooser<TunerTypeChooser> (this), firstTunerChooserClick,
                               tunerTabJustSelected, tunerChooserBox, tunerChooserTimerId);
    }
    else if (index == soundTab && !popup)
    {
        // The chooser shows even with every sound page in a window: it raises them.
        if (isAnySoundTabAttached())
            tabbedComponent->setCurrentTabIndex (soundTab);
        showToneGenChooser();
    }
    else if (index == metroTab && !popup)
    {
        if (!layout.metronomeWindowState.attached)
        {
            if (metronomeWindow != nullptr)
                metronomeWindow->toFront (true);
            return;
        }
        tabbedComponent->setCurrentTabIndex (metroTab);
        showTypeChooserForTab (metroTab, listenedChooser<MetTypeChooser> (this), firstMetroChooserClick,
                               metroTabJustSelected, metroChooserBox, metroChooserTimerId);
    }
    else if (index == prefsTab)
    {
        // The preferences open in their own window; the tab never becomes current.
        if (layout.preferencesWindowState.attached)
            setPreferencesAttached (false);
        else if (preferencesWindow != nullptr)
            preferencesWindow->toFront (true);
    }
    else if (auto* custom = dynamic_cast<CustomTabbedComponent::CustomTabBarButton*> (&button))
    {
        custom->defaultClick (modifiers);
    }
}

void MainComponent::showToneGenChooser()
{
    // The flags and the box go in by reference and belong to this tab alone, so a first click here
    // leaves the other tabs' first clicks unspent.
    showTypeChooserForTab (soundTab, listenedChooser<TonePlayTypeChooser> (this), firstSoundChooserClick,
                           soundTabJustSelected, soundChooserBox, soundChooserTimerId);
}

// For example, firstClick true opens the chooser even with justSelected true, and both end up
// false. Coming back later from another tab finds justSelected true: that click clears it and
// returns. The next finds both false and opens the chooser.
void MainComponent::showTypeChooserForTab (int tab,
                                           const std::function<std::unique_ptr<juce::Component>()>& makeChooser,
                                           bool& firstClick, bool& justSelected,
                                           juce::WeakReference<juce::Component>& box, int timerId)
{
    // The first click after start always shows the chooser; a click that has just
    // made the tab current only switches; a further click on the current tab shows it.
    if (!firstClick && justSelected)
    {
        justSelected = false;
        return;
    }
    // A missing button leaves both flags as they were, so a first click is not used up.
    auto* button = tabbedComponent->getTabbedButtonBar().getTabButton (tab);
    if (button == nullptr)
        return;

    const auto area = getLocalArea (button, button->getLocalBounds());
    auto& callOut = KavoCallOutBox::launchAsynchronously (makeChooser(), area, this);
    callOut.setDismissalMouseClicksAreAlwaysConsumed (true);
    callOut.updatePosition (area, KavoCallOutBox::getSafeCalloutFitArea (this));
    // A WeakReference turns null once the call-out is deleted, so later readers find null and not
    // a dangling pointer.
    box = &callOut;
    firstClick = false;
    startTimer (timerId, chooserTimeoutMs);
    // Needed after a first click, which can get here with the flag still set; left set, it would
    // make the next click return without a chooser.
    justSelected = false;
}

//==============================================================================
void MainComponent::dismissCallOutOf (juce::Component* content)
{
    if (content == nullptr)
        return;
    // JUCE posts the dismissal as a message, so the box and the chooser in it outlast the row
    // callback that is calling this.
    if (auto* box = content->findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void MainComponent::bringToFrontLater (juce::Component* window)
{
    // One window is pending at a time: a second call replaces the first and restarts the timer.
    // Null clears it and starts no timer, so callers may pass a window that does not exist.
    windowToFront = window;
    if (window != nullptr)
        startTimer (windowToFrontTimerId, windowToFrontDelayMs);
}

void MainComponent::tonePlayChooserChanged (TonePlayTypeChooser* chooser, int row)
{
    const auto type = (TonePlayType)TonePlayTypeChooser::playTypeForRow (row);
    if (SoundWindow::stateFor (currentLayout(), type).attached)
        setToneGenMode (type);
    else
        bringToFrontLater (soundWindowFor (type).get());
    dismissCallOutOf (chooser);
}

void MainComponent::tunerTypeChooserChanged (TunerTypeChooser* chooser, int row)
{
    const auto& layout = currentLayout();
    if (row == 0)
    {
        // The window itself is checked besides the attached flag, so a detached state without a
        // window falls back to showTargetTuner().
        if (tunerWindow != nullptr && !layout.tunerWindowState.attached)
            bringToFrontLater (tunerWindow.get());
        else
            showTargetTuner();
    }
    else if (row == 1)
    {
        if (layout.soundStringWindowState.attached)
            showStringTuner();
        else
            bringToFrontLater (soundStringWindow.get());
    }
    dismissCallOutOf (chooser);
}

void MainComponent::metTypeChooserChanged (MetTypeChooser* chooser, int row)
{
    if (auto* bridge = AppState::getInstance()->actionBridge; bridge != nullptr)
    {
        // Any row but these two, or a missing bridge, only closes the call-out.
        if (row == 1)
            bridge->switchToMetronomeModeNormal();
        else if (row == 0)
            bridge->switchToMetronomeModeBasic();
    }
    dismissCallOutOf (chooser);
}

//==============================================================================
void MainComponent::showTabMenu (int tab)
{
    const auto commands = tabMenuCommands (tab);
    auto* app = VavaderAvazoApplication::getApp();
    auto* button = tabbedComponent->getTabbedButtonBar().getTabButton (tab);
    if (commands.isEmpty() || app == nullptr || button == nullptr)
        return;

    juce::PopupMenu menu;
    for (const auto command : commands)
        app->addCommandTo (menu, command);
    // A set tabMenuShower replaces the framework's display. The menu is local to this call, so a
    // shower that needs it later has to keep a copy.
    if (tabMenuShower)
    {
        tabMenuShower (menu, *button);
        return;
    }
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    // The order matters: withTargetComponent() also sets the target area to the button's bounds,
    // and withTargetScreenArea() then replaces that with the mouse position. Swapped, the menu
    // would open at the button.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button).withTargetScreenArea (
        juce::Rectangle<int> (mouse.x, mouse.y, 0, 0)));
}
