#pragma once

#include "controller/ActionBridge.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace tonegentest
{
/** What the tone generator's choosers need around them: factory settings, a
    controller with no engine, the application's look-and-feel, a window for
    their call-outs and a count of the tuning broadcaster's messages. The
    application state is deleted after every test. */
class ChooserTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    AppState& state() { return *AppState::getInstance(); }
    MVConfig& config() { return state().config; }

    /** The tuning broadcaster's messages since the last call, pending ones
        delivered first. */
    int takeAnnouncements();

    /** Shows the chooser in a call-out box in the window, as the pages do;
        what showing it announced is dropped. */
    template <typename T>
    T& showInCallOut (std::unique_ptr<T> chooser)
    {
        auto& shown = *chooser;
        KavoCallOutBox::launchAsynchronously (std::move (chooser), { 380, 20, 5, 5 }, &window);
        takeAnnouncements();
        return shown;
    }

    /** The component shown in the window's first call-out box, or null. */
    template <typename T>
    T* contentOfCallOut()
    {
        return dynamic_cast<T*> (findCallOutContent());
    }
    juce::Component* findCallOutContent();

    MVXLookAndFeel lookAndFeel;
    std::unique_ptr<ActionBridge> bridge;
    /** The parent of the call-outs, as a page is. */
    juce::Component window;

private:
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;
};
} // namespace tonegentest
