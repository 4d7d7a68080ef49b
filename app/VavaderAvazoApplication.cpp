#include "app/VavaderAvazoApplication.h"

#include "app/MainComponent.h"

void VavaderAvazoApplication::initialise (const juce::String&)
{
    mainWindow = std::make_unique<MainWindow>();
}

void VavaderAvazoApplication::shutdown()
{
    mainWindow = nullptr;
}

void VavaderAvazoApplication::systemRequestedQuit()
{
    quit();
}

VavaderAvazoApplication::MainWindow::MainWindow()
    : DocumentWindow (
          mainWindowTitle,
          juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
          DocumentWindow::allButtons)
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    setBackgroundColour (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId));
    setUsingNativeTitleBar (true);
    setContentOwned (new MainComponent(), true);
    setResizable (true, true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

VavaderAvazoApplication::MainWindow::~MainWindow()
{
    clearContentComponent();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void VavaderAvazoApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
