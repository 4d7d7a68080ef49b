#pragma once

#include "widgets/MVXLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The process's application object: creates the main window and tears it down. */
class VavaderAvazoApplication : public juce::JUCEApplication
{
public:
    VavaderAvazoApplication() = default;

    const juce::String getApplicationName() override { return "VavaderAvazo"; }
    const juce::String getApplicationVersion() override { return "2.0.7"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    /** The title of the main window. */
    static constexpr const char* mainWindowTitle = "MV Tuner";

    class MainWindow : public juce::DocumentWindow
    {
    public:
        MainWindow();
        ~MainWindow() override;
        void closeButtonPressed() override;

    private:
        // Installed as the default look-and-feel while the window exists.
        MVXLookAndFeel lookAndFeel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

private:
    std::unique_ptr<MainWindow> mainWindow;
};
