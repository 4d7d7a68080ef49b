// The menu bar model and the View menu's own actions: the layout name prompt, the
// recording sidebar switch and the phone-like layouts.
#include "app/CommandTable.h"
#include "app/LayoutManagerWindow.h"
#include "app/LayoutPresetManagerComponent.h"
#include "app/MainComponent.h"
#include "app/VavaderAvazoApplication.h"
#include "state/AppState.h"
#include "widgets/AlertBoxes.h"

namespace
{
/** The menus of the bar, in order; translated where they are shown. */
constexpr const char* menuNames[] = { NEEDS_TRANS ("File"),  NEEDS_TRANS ("Edit"),      NEEDS_TRANS ("View"),
                                      NEEDS_TRANS ("Sound"), NEEDS_TRANS ("Metronome"), NEEDS_TRANS ("Help") };

// The values are positions in menuNames: JUCE hands getMenuForIndex() the index of a name from
// getMenuBarNames(), so 0 is File and 5 is Help. A new menu has to go in at the same place in both
// lists.
enum MenuIndex
{
    fileMenu = 0,
    editMenu,
    viewMenu,
    soundMenu,
    metronomeMenu,
    helpMenu
};

using Id = VavaderAvazoApplication::CommandIDs;

// The order here is the order at the end of the View menu.
constexpr juce::CommandID viewWindowCommands[] = {
    Id::newCustomLayoutWindowCommand,  Id::targetTunerWindowCommand,      Id::pitchWheelWindowCommand,
    Id::pitchGridWindowCommand,        Id::stringTunerWindowCommand,      Id::keyboardWindowCommand,
    Id::waveformAnalysisWindowCommand, Id::spectralAnalysisWindowCommand, Id::harmonicAnalysisWindowCommand,
    Id::noteStaffWindowCommand,        Id::metronomeWindowCommand,
};

// The key under which the prompt's text field is added and later read back; both uses have to
// match.
const juce::String layoutNameEditor = "name";
} // namespace

// The names are translated on each call, so a changed language shows as soon as the bar asks
// again.
juce::StringArray VavaderAvazoApplication::getMenuBarNames()
{
    juce::StringArray names;
    for (const auto* name : menuNames)
        names.add (juce::translate (name));
    return names;
}

void VavaderAvazoApplication::addCommandTo (juce::PopupMenu& menu, juce::CommandID command)
{
    // A learnt key may have changed since the command was registered: the menus show
    // the key learnt now. The key mappings serve only as the menus' display.
    if (const auto* entry = CommandTable::find (command);
        entry != nullptr && entry->shortcut == CommandTable::Shortcut::learnt)
    {
        auto* state = AppState::getInstanceWithoutCreating();
        auto& mappings = *commandManager.getKeyMappings();
        // The old key goes first, so that a command whose key was changed doesn't show two, and
        // one that has no valid key now shows none.
        mappings.clearAllKeyPresses (command);
        if (const auto key =
                CommandTable::shortcutKey (*entry, state != nullptr ? state->remoteControlManager : nullptr);
            key.isValid())
            mappings.addKeyPress (command, key);
    }
    // JUCE adds no item for a command that isn't registered, so registerCommands() has to run
    // before the menus are built.
    menu.addCommandItem (&commandManager, command);
}

// Builds the menu from scratch at each call, so ticks, layout names and learnt keys are those of
// the moment. An index outside the six menus gives an empty one.
juce::PopupMenu VavaderAvazoApplication::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    auto add = [this, &menu] (std::initializer_list<juce::CommandID> commands)
    {
        for (const auto command : commands)
            addCommandTo (menu, command);
    };

    switch (topLevelMenuIndex)
    {
    case fileMenu:
        add ({ importAudioFileCommand, importPresetsCommand });
        // Without an application menu, its items close the File menu.
        menu.addSeparator();
        add ({ preferencesCommand, juce::StandardApplicationCommandIDs::quit });
        break;
    case editMenu:
        add ({ copyCommand, pasteCommand });
        break;
    case viewMenu:
    {
        add ({ saveLayoutCommand });
        juce::PopupMenu layouts;
        const auto& presets = AppState::getInstance()->config.windowLayoutPresets;
        const auto names = presets.names();
        // The position in the list of names is the index that is loaded: the third name calls
        // loadWindowLayout (2). The main component is looked up when the item is chosen, not when
        // the menu is built, since it may be gone by then.
        for (size_t i = 0; i < names.size(); ++i)
            layouts.addItem (juce::String (names[i]),
                             [index = (int)i]
                             {
                                 if (auto* main = AppState::getInstance()->mainComponent)
                                     main->loadWindowLayout (index);
                             });
        // With no saved layouts the submenu stays visible but disabled.
        menu.addSubMenu (juce::translate ("Load Layout"), layouts, !names.empty());
        add ({ layoutManagerCommand });
        menu.addSeparator();
        menu.addItem (juce::translate ("Always Show Recording Sidebar"), true,
                      AppState::getInstance()->config.recordingSidebarAlwaysOn, [this] { toggleRecordingSidebar(); });
        menu.addSeparator();
        menu.addItem (juce::translate ("Set to Phone-like Layout (Portrait)"), [this] { setPhoneLikeLayout (true); });
        menu.addItem (juce::translate ("Set to Phone-like Layout (Landscape)"), [this] { setPhoneLikeLayout (false); });
        menu.addSeparator();
        for (const auto command : viewWindowCommands)
            addCommandTo (menu, command);
        break;
    }
    case soundMenu:
        add ({ audioDeviceOptionsCommand, chooseInstrumentCommand });
        menu.addSeparator();
        add ({ recordMicCommand, recordInternalCommand });
        break;
    case metronomeMenu:
        add ({ metronomeStartStopCommand, metronomeOptionsCommand });
        break;
    case helpMenu:
        add ({ usersGuideCommand, sendFeedbackCommand });
        break;
    default:
        break;
    }
    return menu;
}

// Items in the bar's menus act through the command manager or their own callbacks and need nothing
// here. Only an item from outside those menus, which comes with the index -1, is passed on, and
// just for the two commands named.
void VavaderAvazoApplication::menuItemSelected (int menuItemID, int topLevelMenuIndex)
{
    if (topLevelMenuIndex == -1 && (menuItemID == aboutCommand || menuItemID == preferencesCommand))
        invokeLater (menuItemID);
}

//==============================================================================
void VavaderAvazoApplication::showLayoutNamePrompt()
{
    // A prompt still open is replaced; its answer, when it comes, finds it gone.
    layoutNameDialog = std::make_unique<juce::AlertWindow> (
        juce::translate ("Save Layout"), juce::translate ("Save new layout named:"), juce::MessageBoxIconType::NoIcon);
    auto& prompt = *layoutNameDialog;
    prompt.addTextEditor (layoutNameEditor, juce::translate ("My layout"), {});
    // The numbers are the results the callback gets: 0 for Cancel and 1 for Ok, so only a result
    // above 0 saves.
    prompt.addButton (juce::translate ("Cancel"), 0);
    prompt.addButton (juce::translate ("Ok"), 1);

    AlertBoxes::Request box;
    box.title = prompt.getName();
    box.message = juce::translate ("Save new layout named:");
    box.buttons = { juce::translate ("Cancel"), juce::translate ("Ok") };
    AlertBoxes::runModal (prompt, box,
                          [safe = juce::WeakReference<VavaderAvazoApplication> (this),
                           asked = juce::Component::SafePointer<juce::AlertWindow> (&prompt)] (int result)
                          {
                              // The answer can come after the application or the prompt has gone,
                              // or after a newer prompt took its place. In each case it is
                              // ignored, so an old answer can't close the new prompt or save under
                              // a stale name.
                              if (safe == nullptr || asked == nullptr || safe->layoutNameDialog.get() != asked)
                                  return;
                              // The text has to be copied out before the next line deletes the
                              // window that holds it.
                              const auto name = asked->getTextEditorContents (layoutNameEditor);
                              safe->layoutNameDialog = nullptr;
                              if (result > 0)
                              {
                                  auto& state = *AppState::getInstance();
                                  state.config.saveCurrentWindowLayout (name.toStdString(), true);
                                  // An open layout manager keeps its own list, which is refreshed
                                  // so that the new layout appears there.
                                  if (auto* main = state.mainComponent; main != nullptr && main->layoutManagerWindow)
                                      main->layoutManagerWindow->getManager().windowLayoutsTab->refreshPresets();
                                  // Has the bar rebuilt, so that Load Layout offers the new name.
                                  safe->menuItemsChanged();
                              }
                          });
}

void VavaderAvazoApplication::toggleRecordingSidebar()
{
    auto& state = *AppState::getInstance();
    // A reference into the configuration: flipping it changes the setting itself, which the menu's
    // tick reads.
    auto& on = state.config.recordingSidebarAlwaysOn;
    on = !on;
    if (auto* main = state.mainComponent)
    {
        if (main->recordPlaySidebar != nullptr)
            main->recordPlaySidebar->setVisible (on);
        main->updateSidebarShownState();
    }
    menuItemsChanged();
}

// Resizes the main window and switches the sidebar off. Without a window it returns before
// touching the setting.
void VavaderAvazoApplication::setPhoneLikeLayout (bool portrait)
{
    if (mainWindow == nullptr)
        return;
    const auto area = userAreaFor (mainWindow->getBounds());
    // Portrait takes the short side as width and the long side as height; landscape swaps them.
    // Each is capped by the usable area, the height by the area less phoneHeightMargin: if that
    // leaves 700 and the wanted side is longer, the height is 700.
    const int width = juce::jmin (portrait ? phoneShortSide : phoneLongSide, area.getWidth());
    const int height = juce::jmin (portrait ? phoneLongSide : phoneShortSide, area.getHeight() - phoneHeightMargin);
    // The top-left corner stays where it was; only the size changes.
    mainWindow->setBounds (mainWindow->getX(), mainWindow->getY(), width, height);

    auto& state = *AppState::getInstance();
    // The setting is cleared before updateSidebarShownState() is called, as in
    // toggleRecordingSidebar(), so that the sidebar and the menu's tick agree with it.
    state.config.recordingSidebarAlwaysOn = false;
    if (auto* main = state.mainComponent)
    {
        if (main->recordPlaySidebar != nullptr)
            main->recordPlaySidebar->setVisible (false);
        main->updateSidebarShownState();
    }
    menuItemsChanged();
}
