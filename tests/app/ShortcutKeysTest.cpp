// The main window's keys: the fixed shortcuts invoke their commands once, a learnt
// remote-control key fires once (not again through the menus' key mappings), and a
// text editor keeps its own Ctrl+C.
#include "app/FakeCommandActions.h"
#include "app/PreferencesWindow.h"
#include "app/ShellTestSupport.h"
#include "controller/RemoteControlManager.h"
#include "engine/AudioTuner.h"
#include "engine/Metronome.h"
#include "pages/metronome/MetronomePage.h"
#include "support/gui/KitTestHelpers.h"
#include "widgets/RemoteControlKeyListener.h"

namespace
{
using namespace shelltest;

const auto ctrl = juce::ModifierKeys::commandModifier;

class ShortcutKeysTest : public ApplicationTest
{
protected:
    void SetUp() override
    {
        start();
        auto fake = std::make_unique<FakeCommandActions>();
        actions = fake.get();
        app->commandActions = std::move (fake);
    }

    /** The key as the desktop delivers it to the main window. */
    bool press (const juce::KeyPress& key) { return app->getMainWindow()->getPeer()->handleKeyPress (key); }

    /** The metronome page's own browser, showing its group editor. */
    MetroPresetGroupView& openEditingBrowser()
    {
        auto& main = mainComponent();
        main.tabbedComponent->setCurrentTabIndex (MainComponent::metroTab);
        auto& page = *main.metronomePage;
        // As on the simple metronome, which shows no preset strip: Copy and Paste
        // then go to the page's own browser.
        page.presetsView->setVisible (false);
        page.presetGroupView = std::make_unique<MetroPresetGroupView>();
        page.addAndMakeVisible (*page.presetGroupView);
        page.presetGroupView->setBounds (page.getLocalBounds());
        page.presetGroupView->groupEditor.setBounds (0, 0, 50, 50);
        page.presetGroupView->groupEditor.setVisible (true);
        return *page.presetGroupView;
    }

    FakeCommandActions* actions = nullptr;
};

TEST_F (ShortcutKeysTest, EachFixedShortcutInvokesItsCommandOnce)
{
    auto& browser = openEditingBrowser();
    auto& config = AppState::getInstance()->config;
    auto& group = *config.getMetronomeGroup (browser.groupEditor.groupIndex);
    group.presets.assign (1, MetronomePreset (203, 104));
    group.presets[0].name = "Kept";
    group.currentPresetIndex = 0;
    group.rangeStart = group.rangeEnd = -1;
    config.metronomePresetClipboard.clear();
    EXPECT_TRUE (press (juce::KeyPress ('c', ctrl, 0)));
    ASSERT_EQ (config.metronomePresetClipboard.size(), 1u);
    EXPECT_EQ (config.metronomePresetClipboard[0].name, "Kept");
    EXPECT_TRUE (press (juce::KeyPress ('v', ctrl, 0)));
    EXPECT_EQ (group.presets.size(), 2u);

    // Copy with no group editor on screen is disabled: the key stays unused.
    browser.groupEditor.setVisible (false);
    config.metronomePresetClipboard.clear();
    EXPECT_FALSE (press (juce::KeyPress ('c', ctrl, 0)));
    EXPECT_TRUE (config.metronomePresetClipboard.empty());
    EXPECT_FALSE (press (juce::KeyPress ('c', juce::ModifierKeys::shiftModifier | ctrl, 0)))
        << "modifiers match exactly";

    EXPECT_TRUE (steps.isEmpty());
    EXPECT_TRUE (press (juce::KeyPress ('q', ctrl, 0)));
    EXPECT_EQ (steps, juce::StringArray ({ "save", "stop" }));

    // Last: the preferences window takes the keyboard focus.
    EXPECT_TRUE (press (juce::KeyPress (',', ctrl, 0)));
    EXPECT_NE (mainComponent().preferencesWindow, nullptr);
    EXPECT_TRUE (actions->calls.isEmpty());
}

TEST_F (ShortcutKeysTest, ALearntMetronomeKeyTogglesTheMetronomeOnce)
{
    // The remote control carries out commands once the engine parts exist (deleted
    // by the controller with its engine).
    auto& state = *AppState::getInstance();
    state.audioTuner = new KavoAudio::AudioTuner (KavoAudio::AudioTuner::AnalysisThread::caller);
    state.metronome = new KavoAudio::Metronome();
    auto& remote = *state.remoteControlManager;
    const juce::KeyPress key ('m', ctrl, 0);
    remote.learnCommand = metronomeOnOffCommand;
    remote.learnMode = true;
    ASSERT_TRUE (RemoteControlKeyListener (remote).keyPressed (key));
    app->getMenuForIndex (4, "Metronome"); // the menu shows the key as the command's shortcut

    EXPECT_TRUE (press (key));
    EXPECT_TRUE (state.actionBridge->isMetronomeEnabled()) << "switched on once, not on and off again";
    EXPECT_TRUE (actions->calls.isEmpty()) << "the command did not fire as well";
    EXPECT_TRUE (press (key));
    EXPECT_FALSE (state.actionBridge->isMetronomeEnabled());
}

TEST_F (ShortcutKeysTest, ATextEditorKeepsItsOwnCtrlC)
{
    openEditingBrowser();
    auto& config = AppState::getInstance()->config;
    config.metronomePresetClipboard.clear();
    juce::TextEditor editor;
    mainComponent().addAndMakeVisible (editor);
    editor.setBounds (10, 10, 200, 30);
    editor.setText ("A4 = 442 Hz");
    editor.selectAll();
    editor.grabKeyboardFocus();
    ASSERT_TRUE (editor.hasKeyboardFocus (false));
    juce::SystemClipboard::copyTextToClipboard ({});

    EXPECT_TRUE (press (juce::KeyPress ('c', ctrl, 0)));
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "A4 = 442 Hz");
    EXPECT_TRUE (config.metronomePresetClipboard.empty()) << "the preset browser was not asked";
    mainComponent().removeChildComponent (&editor);
}
} // namespace
