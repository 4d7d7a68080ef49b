// The command table: both registrations, the texts and shortcuts, the window
// commands' names by the attached flags, and where each command goes.
#include "app/AnalysisWindow.h"
#include "app/ContainerComponent.h"
#include "app/CustomLayoutView.h"
#include "app/CustomLayoutWindow.h"
#include "app/FakeCommandActions.h"
#include "app/LayoutManagerWindow.h"
#include "app/MetronomeWindow.h"
#include "app/PreferencesWindow.h"
#include "app/ShellTestSupport.h"
#include "app/TunerWindow.h"
#include "controller/RemoteControlManager.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/tonegen/InstrumentChooser.h"
#include "pages/tonegen/ToneGenPage.h"
#include "support/gui/KitTestHelpers.h"
#include "widgets/RemoteControlKeyListener.h"

namespace
{
/** How many instrument choosers stand in call-outs over the page. */
int instrumentChoosersOn (juce::Component& page)
{
    // Only direct children are searched: a chooser counts when it sits straight inside a call-out
    // box that is itself a direct child of the page. A null child content or another content type
    // adds 0, so two open boxes with one chooser each give 2.
    int count = 0;
    for (auto* c : page.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
            for (auto* content : box->getChildren())
                count += dynamic_cast<InstrumentChooser*> (content) != nullptr ? 1 : 0;
    return count;
}

using namespace shelltest;
using App = VavaderAvazoApplication;
using Main = MainComponent;

// Fixture for the command tests. They read a command through infoOf and run it through invoke, so
// both go by way of the application's command manager, and then check the state or the recorded
// calls.
class CommandTableTest : public ApplicationTest
{
protected:
    // The raw pointer must be taken before the move, because the application owns the fake
    // afterwards and the local pointer is empty. The application has to be started first, since
    // its commandActions member is what gets replaced.
    App& startWithFakeController()
    {
        auto& application = start();
        auto fake = std::make_unique<FakeCommandActions>();
        actions = fake.get();
        application.commandActions = std::move (fake);
        return application;
    }

    // getTargetForCommand lets the target fill in the info at the moment of the call. Names, flags
    // and keys that depend on the current state are therefore fresh, unlike the copy kept at
    // registration.
    juce::ApplicationCommandInfo infoOf (juce::CommandID id)
    {
        juce::ApplicationCommandInfo info (id);
        app->commandManager.getTargetForCommand (id, info);
        return info;
    }

    // The false argument makes the call synchronous, so a test can check the effect on its next
    // line. The manager does not perform a disabled command, which is why some tests below call
    // perform on the target themselves.
    bool invoke (juce::CommandID id) { return app->commandManager.invokeDirectly (id, false); }

    // Not owned. Null until startWithFakeController has run, so only tests that begin with that
    // call may use it.
    FakeCommandActions* actions = nullptr;
};

TEST_F (CommandTableTest, BothTablesAreRegisteredInTheirOrderWithTheirTextsCategoriesAndShortcuts)
{
    start();
    // The order is part of the expectation and does not follow the numbers: 4 comes after 6, and
    // 28 before 27. The ids 15 and 16 are not registered, and 0x1001 is JUCE's standard quit
    // command.
    const juce::CommandID order[] = { 0x1001, 1,  2,  3,  5,  6,  4,  7,  8,  9,  10, 11, 12, 13,
                                      14,     17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 27, 29 };
    // Stops the test on a wrong count, because the loop below dereferences the command at each
    // index and an index past the end gives a null pointer.
    ASSERT_EQ (app->commandManager.getNumCommands(), (int)std::size (order));
    for (int i = 0; i < (int)std::size (order); ++i)
        EXPECT_EQ (app->commandManager.getCommandForIndex (i)->commandID, order[i]) << "registration " << i;

    // A default-constructed key press is not valid. The loop below uses that to tell rows that
    // expect no shortcut from rows that expect exactly one.
    const juce::KeyPress noKey;
    const struct
    {
        juce::CommandID id;
        const char *name, *description, *category;
        juce::KeyPress key;
    } samples[] = {
        { 0x1001, "Quit", "Quits the application", "Application",
          juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0) },
        { 1, "About VavaderAvazo", "View information about this application", "Application", noKey },
        { 2, "Preferences...", "Inspect preferences", "Application",
          juce::KeyPress (',', juce::ModifierKeys::commandModifier, 0) },
        { 4, "Import Presets...", "Import metronome or exercise presets", "File", noKey },
        { 6, "Paste", "Paste", "Edit", juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0) },
        { 9, "Setup Audio Device Options...", "Setup the audio device options", "Sound", noKey },
        { 12, "Record internal sounds", "Start/Stop Record internal", "Sound", noKey },
        { 14, "Metronome Options...", "Inspect the metronome options", "Metronome", noKey },
        { 18, "Send Feedback...", "Send an email to developers", "Help", noKey },
        { 19, "Open New Custom Layout window", "Open new window for custom layouts", "Popup", noKey },
        { 27, "Open Harmonic Analysis in new window", "Open the Analysis page in a window in harmonic energy mode",
          "Popup", noKey },
        { 28, "Open Note Staff in new window", "Open the Analysis tab in a window in note staff mode", "Popup", noKey },
    };
    for (const auto& c : samples)
    {
        const auto info = infoOf (c.id);
        EXPECT_EQ (info.shortName, c.name) << c.id;
        EXPECT_EQ (info.description, c.description) << c.id;
        EXPECT_EQ (info.categoryName, c.category) << c.id;
        if (c.key.isValid())
        {
            ASSERT_EQ (info.defaultKeypresses.size(), 1) << c.id;
            EXPECT_EQ (info.defaultKeypresses[0], c.key) << c.id;
        }
        else
        {
            EXPECT_TRUE (info.defaultKeypresses.isEmpty()) << c.id;
        }
        // Copy and Paste are disabled here because, right after the start, no preset browser is
        // editing a group. Every other sampled command must be enabled.
        const bool editCommand = c.id == 5 || c.id == 6;
        EXPECT_EQ ((info.flags & juce::ApplicationCommandInfo::isDisabled) != 0, editCommand) << c.id;
    }
}

// Each row is driven through a full round trip: the open name, a first invoke that detaches the
// page, the close name, and a second invoke that attaches it again. Every row therefore leaves its
// page attached for the next one.
TEST_F (CommandTableTest, WindowCommandsAreNamedByTheAttachedFlagAndToggleIt)
{
    start();
    auto& main = mainComponent();
    const struct
    {
        juce::CommandID id;
        const char *open, *close;
        // A pointer to member selects which window state of the layout the row watches, so one
        // loop can serve all six commands.
        const MVWindowState MVWindowLayout::*state;
    } toggles[] = {
        { 20, "Open Target Tuner in new window", "Close Target Tuner window", &MVWindowLayout::tunerWindowState },
        { 21, "Open Pitch Wheel in new window", "Close Pitch Wheel window", &MVWindowLayout::soundWheelWindowState },
        { 22, "Open Pitch Grid in new window", "Close Pitch Grid window", &MVWindowLayout::soundGridWindowState },
        { 23, "Open String Tuner in new window", "Close String Tuner window", &MVWindowLayout::soundStringWindowState },
        { 24, "Open Keyboard in new window", "Close Keyboard window", &MVWindowLayout::soundKeysWindowState },
        { 29, "Open Metronome in new window", "Close Metronome window", &MVWindowLayout::metronomeWindowState },
    };
    for (const auto& t : toggles)
    {
        // Held by reference, so the same name shows the flag as it is after each invoke, not a
        // copy from before the first one.
        const auto& state = config().currentWindowLayout.*t.state;
        EXPECT_EQ (infoOf (t.id).shortName, t.open) << t.id;
        EXPECT_TRUE (invoke (t.id)) << t.id;
        EXPECT_FALSE (state.attached) << t.id;
        EXPECT_EQ (infoOf (t.id).shortName, t.close) << t.id;
        EXPECT_TRUE (invoke (t.id)) << t.id;
        EXPECT_TRUE (state.attached) << t.id;
        EXPECT_EQ (infoOf (t.id).shortName, t.open) << t.id;
    }

    // A page detached by other means is put back by its command, as the menu says.
    main.setTunerAttached (false);
    // The page was detached without the command, yet the name has changed: it comes from the flag
    // and not from a count of earlier invokes.
    EXPECT_EQ (infoOf (20).shortName, "Close Target Tuner window");
    EXPECT_TRUE (invoke (20));
    EXPECT_EQ (main.tunerWindow, nullptr);

    // The window openers: any number of windows.
    EXPECT_TRUE (invoke (19));
    ASSERT_EQ (main.customLayoutWindows.size(), 1);
    EXPECT_EQ (main.customLayoutWindows[0]->getBounds(), juce::Rectangle<int> (100, 100, 800, 800));
    EXPECT_TRUE (static_cast<CustomLayoutWindow*> (main.customLayoutWindows[0])->getView().computeState().isLeaf());
    // Pairs each command id with the plot its window must open on: 25 gives plot 0, 26 plot 1, 27
    // plot 2 and 28 plot 3.
    for (const auto& [id, plot] : { std::pair{ 25, 0 }, std::pair{ 26, 1 }, std::pair{ 27, 2 }, std::pair{ 28, 3 } })
    {
        EXPECT_TRUE (invoke (id));
        // getLast is the window the invoke just added, so the check does not depend on the windows
        // opened by earlier rounds.
        EXPECT_EQ ((int)static_cast<AnalysisWindow*> (main.analysisWindows.getLast())->getPage().activePlot, plot)
            << id;
    }
    // Four invokes leave four windows. Unlike the commands in the table above, these do not close
    // a window when they are run again.
    EXPECT_EQ (main.analysisWindows.size(), 4);
    kittest::runMessageLoop (20); // the custom window's pane restore
}

TEST_F (CommandTableTest, TheMetronomeCommandShowsTheKeyLearntForTheRemoteMetronomeSwitch)
{
    start();
    EXPECT_TRUE (infoOf (13).defaultKeypresses.isEmpty());
    // The menu is built before the mappings are read, just as in the second half of the test, so
    // the two readings differ only by the key learnt between them.
    juce::PopupMenu menu = app->getMenuForIndex (4, "Metronome");
    EXPECT_TRUE (app->commandManager.getKeyMappings()->getKeyPressesAssignedToCommand (13).isEmpty());

    auto& remote = *AppState::getInstance()->remoteControlManager;
    const juce::KeyPress key ('m', juce::ModifierKeys::altModifier, 0);
    // The listener stores the next key for whichever command is set here, so both the command and
    // learn mode must be in place before the key arrives.
    remote.learnCommand = metronomeOnOffCommand;
    remote.learnMode = true;
    // A true result means the key was taken for learning. If it were not, the checks below would
    // have nothing to show, so the test stops here.
    ASSERT_TRUE (RemoteControlKeyListener (remote).keyPressed (key));

    const auto info = infoOf (13);
    ASSERT_EQ (info.defaultKeypresses.size(), 1);
    EXPECT_EQ (info.defaultKeypresses[0], key);
    EXPECT_TRUE (infoOf (11).defaultKeypresses.isEmpty()) << "learnt for another remote command only";
    // The menus show the key learnt now (the mappings are their display only).
    menu = app->getMenuForIndex (4, "Metronome");
    EXPECT_EQ (app->commandManager.getKeyMappings()->getKeyPressesAssignedToCommand (13),
               juce::Array<juce::KeyPress> (key));
}

// The first part runs each command against the fake controller and compares the recorded calls.
// The second part follows the commands that act on the main component's own pages and windows, and
// the last checks quitting and an id that no command uses.
TEST_F (CommandTableTest, PerformHandsEachCommandToTheControllerOrThePage)
{
    startWithFakeController();
    auto& main = mainComponent();
    auto& calls = actions->calls;
    auto& state = *AppState::getInstance();
    // The home folder differs between machines. It is replaced by "~" in the recorded calls, so
    // the expected text can be a constant.
    const juce::String home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();

    // The same id may appear more than once with a different setup. For instance 13 asks for 1
    // while the metronome is off and for 0 once the setup has marked it as on.
    const struct
    {
        juce::CommandID id;
        std::function<void()> before;
        const char* expected; // the recorded calls, joined by "|"
    } cases[] = {
        { 3, {}, "browse *.wav;*.aif;*.aiff;*.mp3;*.caf;*.m4a;*.zip;*.flac" },
        { 4, {}, "browse *.mvxmetgroup;*.mvxexgroup;*.mvxex;*.zip;*.mvxemp;*.csv" },
        { 9, {}, "audioSettings" },
        { 11, {}, "startRecording" },
        { 12, {}, "startRecordingTone" },
        { 11, [this] { actions->recording = true; }, "stopRecording" },
        { 12, [this] { actions->recording = true; }, "stopRecording" },
        { 13, {}, "setMetronomeEnabled 1 0" },
        { 13, [this] { actions->metronomeOn = true; }, "setMetronomeEnabled 0 0" },
        { 17, [&state] { state.usersGuidePath = {}; }, "" },
        { 17, [&state, home] { state.usersGuidePath = home + "/guide/UsersGuideAndroid.html"; },
          "launch ~/guide/UsersGuideAndroid.html User Guide" },
        { 18, [] { config().support_address = "help@marovin.example"; }, "openLink mailto:help@marovin.example" },
        { 1, {}, "" },
    };
    for (const auto& c : cases)
    {
        calls.clear();
        // Reset before the row's own setup runs, not after it, since the setup may switch these
        // flags on. Without the reset, a recording flag from one row would turn the next start
        // into a stop.
        actions->recording = actions->metronomeOn = false;
        if (c.before)
            c.before();
        // The command counts as handled even in rows that expect no controller call, such as the
        // user's guide with an empty path.
        EXPECT_TRUE (invoke (c.id)) << c.id;
        // Joining the calls also catches extra ones: two calls would give "a|b", which matches no
        // row, and an empty expectation means that nothing was called.
        EXPECT_EQ (calls.joinIntoString ("|").replace (home, "~"), c.expected) << c.id;
    }

    // The instrument chooser and the metronome options open on their pages, in the
    // main window while the page is there.
    auto& tabs = *main.tabbedComponent;
    // Starts from a tab that neither command leads to, so that the switch to the page's tab can be
    // seen.
    tabs.setCurrentTabIndex (Main::tunerTab);
    EXPECT_TRUE (invoke (10));
    EXPECT_EQ (tabs.getCurrentTabIndex(), Main::soundTab);
    EXPECT_EQ (instrumentChoosersOn (*main.soundPage), 1);
    EXPECT_TRUE (invoke (14));
    EXPECT_EQ (tabs.getCurrentTabIndex(), Main::metroTab);
    auto& metronomePage = *main.metronomePage;
    // The options' call-out shows over the window that holds the page.
    const auto optionsShownOver = [&metronomePage] (juce::Component* top)
    {
        auto* box = metronomePage.metroConfigCallOut.get();
        // The order of the tests matters: the box pointer is checked for null before the box is
        // used, and the parent comparison tells the main window from the metronome's own window.
        const bool shown = box != nullptr && box->isVisible() && box->getParentComponent() == top &&
                           metronomePage.metroConfig->mode == metConfigOptions;
        if (box != nullptr)
        {
            // Closes the box after reading its state. The next call can then succeed only if the
            // command has shown the options again, not because the earlier box is still up.
            box->exitModalState (0);
            box->setVisible (false);
        }
        return shown;
    };
    EXPECT_TRUE (optionsShownOver (metronomePage.getTopLevelComponent()));

    main.setMetronomeAttached (false);
    // Returns to the tuner tab so that an unwanted switch to the Metronome tab would show in the
    // next check.
    tabs.setCurrentTabIndex (Main::tunerTab);
    EXPECT_TRUE (invoke (14));
    EXPECT_EQ (tabs.getCurrentTabIndex(), Main::tunerTab) << "the page is in its window";
    EXPECT_TRUE (optionsShownOver (main.metronomeWindow.get()));
    main.setSoundPitchWheelAttached (false);
    main.setSoundGridAttached (false);
    main.setSoundKeyboardAttached (false);
    EXPECT_TRUE (invoke (10));
    EXPECT_EQ (tabs.getCurrentTabIndex(), Main::tunerTab) << "no play type left in the Sound tab";
    // The chooser opened earlier is still on the page, so the second one brings the count to 2. It
    // opens on the sound page although the tab does not change.
    EXPECT_EQ (instrumentChoosersOn (*main.soundPage), 2);

    // "Preferences..." moves the preferences into their window, then only raises it.
    EXPECT_TRUE (invoke (2));
    ASSERT_NE (main.preferencesWindow, nullptr);
    // Kept to compare identity: the second invoke must leave the same window object in place, not
    // replace it with a new one.
    auto* preferences = main.preferencesWindow.get();
    EXPECT_TRUE (invoke (2));
    EXPECT_EQ (main.preferencesWindow.get(), preferences);
    EXPECT_FALSE (config().currentWindowLayout.preferencesWindowState.attached);

    EXPECT_TRUE (invoke (8));
    EXPECT_NE (main.layoutManagerWindow, nullptr);

    // Nothing so far may have saved or stopped, so the two steps found after the quit command come
    // from that command alone. Saving has to come before stopping.
    EXPECT_TRUE (steps.isEmpty());
    EXPECT_TRUE (invoke (juce::StandardApplicationCommandIDs::quit));
    EXPECT_EQ (steps, juce::StringArray ({ "save", "stop" }));

    // Calls perform directly because the manager has no registration for 15 and would not pass it
    // on. False is the target's answer for a command it does not handle.
    juce::ApplicationCommandTarget& target = *app;
    EXPECT_FALSE (target.perform (juce::ApplicationCommandTarget::InvocationInfo (15))) << "an unassigned id";
}

// Three browsers are put in place by hand and each row sets which are visible and which are
// editing. Copy and then Paste are run, and the clipboard and the group sizes show which browser
// did the work.
TEST_F (CommandTableTest, CopyAndPasteGoToTheFirstShowingBrowserThatEditsAGroup)
{
    start();
    auto& main = mainComponent();
    main.tabbedComponent->setCurrentTabIndex (Main::metroTab);
    auto& page = *main.metronomePage;
    page.setBounds (main.getTabContainer (Main::metroTab)->getLocalBounds());

    auto& strip = *page.presetsView;
    strip.setVisible (true);
    strip.setBounds (page.getLocalBounds());
    strip.groupBrowser = std::make_unique<MetroPresetGroupView>();
    strip.editBrowser = std::make_unique<MetroPresetGroupView>();
    page.presetGroupView = std::make_unique<MetroPresetGroupView>();
    // The array order is the index used everywhere below: as group number, in the preset name and
    // as the digit in the expected text.
    MetroPresetGroupView* browsers[] = { strip.groupBrowser.get(), strip.editBrowser.get(),
                                         page.presetGroupView.get() };
    // Browser i edits group i, whose one preset is "G<i>": what the clipboard
    // holds after Copy names the browser that copied.
    auto& config = AppState::getInstance()->config;
    config.metronomeGroups.assign (3, MetronomePresetGroup());
    // The strip hands its browsers to its owner, the page, as full-size children.
    for (int i = 0; i < 3; ++i)
    {
        auto* browser = browsers[i];
        // addChildComponent does not make the child visible, so no browser shows until a row says
        // so.
        page.addChildComponent (*browser);
        browser->setBounds (page.getLocalBounds());
        browser->groupEditor.setBounds (browser->getLocalBounds());
        browser->groupEditor.groupIndex = i;
    }

    // Each browser: shown, and its group editor shown.
    struct Browser
    {
        bool shown = false, editing = false;
    };
    const struct
    {
        const char* name;
        bool stripShown;
        Browser group, edit, own;
        // Enabled and handled are separate expectations because they can differ: with the strip
        // hidden, an editing strip browser still enables the commands, but perform returns false.
        bool enabled;
        const char*
            asked; // the browsers asked, by index: 0 group, 1 edit, 2 the page's own; the last copies when handled
        bool handled;
    } cases[] = {
        { "nothing open", true, {}, {}, {}, false, "", false },
        { "the group list", true, { true, false }, {}, {}, false, "0", false },
        { "the group editor", true, { true, true }, {}, {}, true, "0", true },
        { "the preset editor over the group list", true, { true, false }, { true, true }, {}, true, "01", true },
        { "both editing: the group browser first", true, { true, true }, { true, true }, {}, true, "0", true },
        { "the page's own browser while the strip shows", true, {}, {}, { true, true }, true, "", false },
        { "the page's own browser", false, {}, {}, { true, true }, true, "2", true },
        { "the page's own browser on its list", false, {}, {}, { true, false }, false, "2", false },
        { "a strip browser while the strip is hidden", false, { true, true }, {}, {}, true, "", false },
    };
    for (const auto& c : cases)
    {
        strip.setVisible (c.stripShown);
        const Browser states[] = { c.group, c.edit, c.own };
        // Emptied for each row, so that an empty clipboard afterwards means that no browser
        // copied.
        config.metronomePresetClipboard.clear();
        for (int i = 0; i < 3; ++i)
        {
            auto& group = config.metronomeGroups[(size_t)i];
            // Back to one preset per group, which undoes the paste of the row before. A size of 2
            // below then means exactly one paste in this row.
            group.presets.assign (1, MetronomePreset (203, 104));
            group.presets[0].name = "G" + juce::String (i);
            group.currentPresetIndex = 0;
            group.rangeStart = group.rangeEnd = -1;
            browsers[i]->setVisible (states[i].shown);
            browsers[i]->groupEditor.setVisible (states[i].editing);
        }
        // Copy (5) has to run before Paste (6): the clipboard was just cleared, so Paste has
        // nothing to insert until Copy has filled it.
        for (const auto command : { 5, 6 })
        {
            const auto info = infoOf (command);
            EXPECT_EQ ((info.flags & juce::ApplicationCommandInfo::isDisabled) == 0, c.enabled) << c.name;
            juce::ApplicationCommandTarget& target = *app;
            // Performed on the target itself, because the manager would hold back a disabled
            // command and the rows that expect one could not see the target's own answer.
            EXPECT_EQ (target.perform (juce::ApplicationCommandTarget::InvocationInfo (command)), c.handled) << c.name;
        }
        juce::String copier, pastedInto;
        if (!config.metronomePresetClipboard.empty())
            copier = config.metronomePresetClipboard[0].name.getLastCharacters (1);
        // Appends every group that grew, so a paste into two groups would give two digits and fail
        // the comparison.
        for (int i = 0; i < 3; ++i)
            if (config.metronomeGroups[(size_t)i].presets.size() == 2)
                pastedInto << i;
        // The last digit names the browser that did the work. In the row with "01", browser 0 is
        // on its list and passes, browser 1 takes the command, and both results must be "1". In an
        // unhandled row both must be empty.
        const auto expected = c.handled ? juce::String (c.asked).getLastCharacters (1) : juce::String();
        EXPECT_EQ (copier, expected) << c.name;
        EXPECT_EQ (pastedInto, expected) << c.name;
    }

    // Without a metronome page: disabled and not handled.
    strip.groupBrowser = nullptr;
    strip.editBrowser = nullptr;
    page.presetGroupView = nullptr;
    // Moving the page out makes the main component's pointer null while the page itself stays
    // alive. It is put back at the end, so that teardown finds the main component as it was.
    auto keptPage = std::move (main.metronomePage);
    EXPECT_NE (infoOf (5).flags & juce::ApplicationCommandInfo::isDisabled, 0);
    juce::ApplicationCommandTarget& target = *app;
    EXPECT_FALSE (target.perform (juce::ApplicationCommandTarget::InvocationInfo (5)));
    main.metronomePage = std::move (keptPage);
}
} // namespace
