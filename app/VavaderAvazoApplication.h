#pragma once

#include "app/SingleInstanceChannel.h"
#include "widgets/MVXLookAndFeel.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ActionBridge;
class CommandActions;
class FixedShortcutKeys;
class MVWindowLayout;
class NoticeAlerts;
class QuitSignalWatcher;
class RemoteControlKeyListener;

/** The process's application object. It creates the controller and then the main
    window with its content in a fixed order, places the window where it was last
    left, registers the command table and shows the menus in a menu bar at the top
    of the main window, imports the documents it is given, asks before quitting
    while pages are detached, saves every settings file on quit and tears
    everything down in a fixed order. One instance runs per data folder: a later
    launch hands its documents to the running one and quits. Message thread only.

    Its implementation is split by concern:
    - VavaderAvazoApplication.cpp: start-up, quit, tear-down and the main window;
    - VavaderAvazoApplicationCommands.cpp: the command target of ids 1 to 18 and quit;
    - VavaderAvazoApplicationMenus.cpp: the menu bar model and the View menu's actions;
    - VavaderAvazoApplicationDocuments.cpp: documents, URLs and the instance channel. */
class VavaderAvazoApplication : public juce::JUCEApplication, public juce::MenuBarModel
{
public:
    /** The command ids; 15 and 16 are not assigned. Ids 1 to 18 are the
        application's, 19 to 29 the main component's window commands. */
    enum CommandIDs
    {
        aboutCommand = 1,
        preferencesCommand = 2,
        importAudioFileCommand = 3,
        importPresetsCommand = 4,
        copyCommand = 5,
        pasteCommand = 6,
        saveLayoutCommand = 7,
        layoutManagerCommand = 8,
        audioDeviceOptionsCommand = 9,
        chooseInstrumentCommand = 10,
        recordMicCommand = 11,
        recordInternalCommand = 12,
        metronomeStartStopCommand = 13,
        metronomeOptionsCommand = 14,
        usersGuideCommand = 17,
        sendFeedbackCommand = 18,
        newCustomLayoutWindowCommand = 19,
        targetTunerWindowCommand = 20,
        pitchWheelWindowCommand = 21,
        pitchGridWindowCommand = 22,
        stringTunerWindowCommand = 23,
        keyboardWindowCommand = 24,
        waveformAnalysisWindowCommand = 25,
        spectralAnalysisWindowCommand = 26,
        harmonicAnalysisWindowCommand = 27,
        noteStaffWindowCommand = 28,
        metronomeWindowCommand = 29
    };

    /** The command manager: every command goes first to the main component, whose
        next target is the application. */
    class VavaderAvazoCommandManager : public juce::ApplicationCommandManager
    {
    public:
        /** The main component registered in AppState, or null when there is none. */
        juce::ApplicationCommandTarget* getFirstCommandTarget (juce::CommandID) override;
    };

    VavaderAvazoApplication();
    ~VavaderAvazoApplication() override;

    const juce::String getApplicationName() override { return "VavaderAvazo"; }
    const juce::String getApplicationVersion() override { return "2.0.7"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    /** The start-up sequence. First the data folder is claimed: when another
        instance holds it, or no lock can be made for it, this launch sends the
        running instance its arguments and quits before any window or controller
        exists; when none answers, it says so in an alert and quits once that is
        closed, having written nothing. At the end, the arguments that name existing
        local files are imported. The command line string is not used; the
        arguments come as an array (commandLineArguments). */
    void initialise (const juce::String& commandLine) override;
    /** The tear-down sequence; it saves nothing. */
    void shutdown() override;
    /** A document handed over by the system: the whole command line names one,
        imported when it is an existing local file; then the main window comes to
        the front. Nothing before the main window exists. */
    void anotherInstanceStarted (const juce::String& commandLine) override;
    /** The argument list of a later launch: each argument naming an existing local
        file is imported, in order; then the main window comes to the front with the
        keyboard focus. Nothing before the main window exists. */
    void anotherInstanceStarted (const juce::StringArray& arguments);
    /** A URL handed over by the system: imported when it names an existing local
        file; then the main window comes to the front. */
    void urlOpened (const juce::URL& url);
    /** Saves every settings file, then stops the event loop. Once the loop is asked
        to stop, further requests do nothing. */
    void systemRequestedQuit() override;
    /** Going to the background: saves, and keeps the audio engine only for a running
        metronome, a recording, or sustained tones with `allow_background_drone`.
        The desktop never delivers it; nothing undoes it. */
    void suspended() override;
    void resumed() override {}
    /** The back key of platforms that have one (the desktop never delivers it): the
        page of the current tab may use it. */
    bool backButtonPressed() override;

    /** The main window's close box: quits at once while every page is attached and no
        analysis window is open, else asks first. */
    void closeRequested();

    /** True when quitting must be confirmed: one of the seven detachable pages
        (target tuner, pitch wheel, pitch grid, string tuner, keyboard, metronome,
        preferences) is detached in the layout, or an analysis window is open. The
        layout manager, custom layout and media files windows do not count. */
    static bool quitNeedsConfirmation (const MVWindowLayout& layout, int openAnalysisWindows);

    /** The title of the main window. */
    static constexpr const char* mainWindowTitle = "MV Tuner";

    class MainWindow : public juce::DocumentWindow
    {
    public:
        MainWindow();
        ~MainWindow() override;

        void resized() override { juce::DocumentWindow::resized(); }
        void closeButtonPressed() override;

        static constexpr juce::uint32 backgroundColour = 0xffd3d3d3;
        static constexpr int minimumSize = 320;
        static constexpr int maximumSize = 10000;

    private:
        // The desktop's default look-and-feel while the window exists; made before the
        // main component, whose children take it up as they are built.
        MVXLookAndFeel lookAndFeel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

    /** Gives the window its first bounds: the stored ones fitted to the main
        display, or its first-start size in the middle of the display when no
        settings file was read. */
    static void placeMainWindow (juce::Component& window);

    /** The two steps of a quit. The program saves through the controller and stops
        JUCE's event loop; tests count them instead. */
    std::function<void()> saveAllSettings;
    std::function<void()> stopEventLoop;

    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }

    //==============================================================================
    // Commands (VavaderAvazoApplicationCommands.cpp)

    /** Registers the application's commands, then the main component's (start-up does
        this once both exist). */
    void registerCommands();

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>&) override;
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override;
    /** True when the command was handled; false for ids of others and for Copy and
        Paste that no browser took. */
    bool perform (const InvocationInfo&) override;

    /** The application of this process, when it is this class; else null. */
    static VavaderAvazoApplication* getApp();

    /** Invokes a command through the command manager on a later pass of the message
        loop, when the application exists. */
    static void invokeLater (juce::CommandID command);

    //==============================================================================
    // Menus (VavaderAvazoApplicationMenus.cpp)

    /** "File", "Edit", "View", "Sound", "Metronome", "Help", translated. */
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    /** Only the extra items of an application menu (top-level index -1) act here:
        ids 1 and 2 are invoked later through the command manager. Every other item
        acts through its command or its own action. */
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    /** Appends the command as a command item (its current name, shortcut and
        enabled state) to a pop-up menu. */
    void addCommandTo (juce::PopupMenu& menu, juce::CommandID command);

    /** The "Save Layout" prompt (command 7): a name, stored as a window layout
        preset made unique; Cancel stores nothing. */
    void showLayoutNamePrompt();
    /** The View menu's "Always Show Recording Sidebar". */
    void toggleRecordingSidebar();
    /** The View menu's phone-like layouts: 460 x 860 or 860 x 460, limited to the
        user area of the display that holds most of the main window. */
    void setPhoneLikeLayout (bool portrait);

    static constexpr int phoneShortSide = 460;
    static constexpr int phoneLongSide = 860;
    static constexpr int phoneHeightMargin = 40; // kept free below the window

    /** The user area of the display holding the largest part of an area. Tests
        give a display of their own. */
    std::function<juce::Rectangle<int> (juce::Rectangle<int> windowBounds)> userAreaFor;

    //==============================================================================
    // Documents and the instance channel (VavaderAvazoApplicationDocuments.cpp)

    /** The process's arguments (argv without the program). Tests give their own. */
    std::function<juce::StringArray()> commandLineArguments;

    /** Takes the data folder's lock through the channel (claimDataFolder). The
        lock is per process, so tests stand in for another instance here. */
    std::function<SingleInstanceChannel::Claim (SingleInstanceChannel&)> claimDataFolder;
    /** How long a later launch tries to reach the running instance. */
    int handOverTimeoutMs = SingleInstanceChannel::defaultSendTimeoutMs;

    VavaderAvazoCommandManager commandManager;
    /** The "Save Layout" prompt while it is open. */
    std::unique_ptr<juce::AlertWindow> layoutNameDialog;
    /** What the commands ask of the controller; made with the controller. Tests put
        a double here. */
    std::unique_ptr<CommandActions> commandActions;

private:
    /** Claims the data folder. True when this launch must not run on it: the
        arguments went to the running instance, or could not, and this launch is
        quitting. */
    bool handOverToRunningInstance (const juce::StringArray& arguments);
    /** Tells the user why this launch cannot run (an alert, and stderr for a launch
        from a terminal), then quits once the alert is closed. */
    void refuseToRun (SingleInstanceChannel::Claim claim, const juce::File& privateFolder);
    /** Imports every argument naming an existing local file, in order. */
    void importDocuments (const juce::StringArray& arguments);
    void bringMainWindowToFront();

    std::unique_ptr<SingleInstanceChannel> instanceChannel;
    std::unique_ptr<ActionBridge> actionBridge;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<RemoteControlKeyListener> remoteControlKeys;
    std::unique_ptr<FixedShortcutKeys> shortcutKeys;
    std::unique_ptr<QuitSignalWatcher> quitSignals;
    std::unique_ptr<NoticeAlerts> noticeAlerts; // while the main window is up
    bool quitting = false;                      // the event loop has been asked to stop
    bool confirmingQuit = false;                // the quit question is on screen

    JUCE_DECLARE_WEAK_REFERENCEABLE (VavaderAvazoApplication)
    JUCE_DECLARE_NON_COPYABLE (VavaderAvazoApplication)
};
