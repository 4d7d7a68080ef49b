#pragma once

#include "widgets/MVXLookAndFeel.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ActionBridge;
class MVWindowLayout;
class QuitSignalWatcher;
class RemoteControlKeyListener;

/** The process's application object. It creates the controller and then the main
    window with its content in a fixed order, places the window where it was last
    left, asks before quitting while pages are detached, saves every settings file
    on quit and tears everything down in a fixed order. Message thread only. */
class VavaderAvazoApplication : public juce::JUCEApplication
{
public:
    VavaderAvazoApplication();
    ~VavaderAvazoApplication() override;

    const juce::String getApplicationName() override { return "VavaderAvazo"; }
    const juce::String getApplicationVersion() override { return "2.0.7"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    /** The start-up sequence; the command line is not used. */
    void initialise (const juce::String& commandLine) override;
    /** The tear-down sequence; it saves nothing. */
    void shutdown() override;
    /** A document handed over by a second start: imported when it is a local file. */
    void anotherInstanceStarted (const juce::String& commandLine) override;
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

private:
    std::unique_ptr<ActionBridge> actionBridge;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<RemoteControlKeyListener> remoteControlKeys;
    std::unique_ptr<QuitSignalWatcher> quitSignals;
    bool quitting = false;       // the event loop has been asked to stop
    bool confirmingQuit = false; // the quit question is on screen

    JUCE_DECLARE_WEAK_REFERENCEABLE (VavaderAvazoApplication)
    JUCE_DECLARE_NON_COPYABLE (VavaderAvazoApplication)
};
