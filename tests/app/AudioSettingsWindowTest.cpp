// The audio device settings window on stand-in devices (no real device is ever
// opened): one window at most, its layout, the system-defaults switch restarting
// the device, the device choice reaching ".audiosetup.xml", and the notice shown
// while no device is open.
#include "app/AudioSettingsWindowOpener.h"
#include "app/ControllerCommandActions.h"
#include "app/ShellTestSupport.h"
#include "controller/ConfigFileStore.h"
#include "state/DataFolders.h"
#include "support/FakeAudioDevices.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
using mvtest::FakeAudioDeviceManager;
using Spec = mvtest::FakeAudioDevice::Spec;

const Spec speakers{ "Speakers" };
const Spec usb{ "USB Interface" };
// Built by a lambda called on the spot, so that the finished device can be const. Its eight
// outputs lengthen the channel list, which the layout test uses to make the selector taller than a
// small window.
const Spec eightOuts = []
{
    Spec s{ "Studio Interface" };
    s.numOutputs = 8;
    return s;
}();
// Opening this one fails with the given text, so a test can see what the window does when a listed
// device is refused.
const Spec broken = []
{
    Spec s{ "Broken" };
    s.openError = "cannot open";
    return s;
}();

// Walks the tree depth first and tests the root itself too, so a parent comes before its children
// in the result.
template <typename T>
void collect (juce::Component& root, std::vector<T*>& found)
{
    if (auto* c = dynamic_cast<T*> (&root))
        found.push_back (c);
    for (auto* child : root.getChildren())
        collect (*child, found);
}

// The pointers are not owned and last only as long as the components do; fetch them again after
// anything that rebuilds the tree.
template <typename T>
std::vector<T*> all (juce::Component& root)
{
    std::vector<T*> found;
    collect (root, found);
    return found;
}

// Counts on the desktop rather than through the opener, so a second window the opener no longer
// points to would still be noticed.
int windowsOnDesktop()
{
    int n = 0;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (dynamic_cast<AudioSettingsWindow*> (juce::Desktop::getInstance().getComponent (i)) != nullptr)
            ++n;
    return n;
}

class AudioSettingsWindowTest : public shelltest::ShellTest
{
protected:
    AudioSettingsWindowTest() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~AudioSettingsWindowTest() override
    {
        bridge = nullptr; // closes the window first
        // The default is reset while lookAndFeel still exists, since the members are destroyed
        // only after this body has run.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** A started controller with the opener installed, its engine not yet started. */
    ActionBridge& makeStartedController()
    {
        makeController().initState();
        opener = AudioSettingsWindowOpener::install (*bridge);
        return *bridge;
    }

    /** The engine started on the fake type with these devices (the first the default). */
    void startEngine (std::vector<Spec> devices, juce::StringArray extraTypes = {})
    {
        // The factory has to be in place before initAudioEngine() asks for a manager. It copies
        // the device list, as it outlives this call, and notes the raw pointer before ownership
        // passes to the controller.
        bridge->createDeviceManager = [this, devices, extraTypes]
        {
            auto made = std::make_unique<FakeAudioDeviceManager> (devices, extraTypes);
            manager = made.get();
            return made;
        };
        bridge->initAudioEngine();
    }

    AudioSettingsWindow& openWindow()
    {
        bridge->showAudioSettingsDialog();
        // GoogleTest's ASSERT macros need a function returning void, so a missing window is
        // reported by an exception, which fails the test instead of dereferencing null.
        if (opener->audioSettingsWindow == nullptr)
            throw std::logic_error ("no window");
        return *opener->audioSettingsWindow;
    }

    // Finds a list of the selector by what it offers, as the selector gives no access to its combo
    // boxes. If several lists hold the item, the first in tree order is returned; if none does,
    // null.
    static juce::ComboBox* comboShowing (juce::Component& root, const juce::String& item)
    {
        for (auto* combo : all<juce::ComboBox> (root))
            for (int i = 0; i < combo->getNumItems(); ++i)
                if (combo->getItemText (i) == item)
                    return combo;
        return nullptr;
    }

    // Null when the file does not exist, which is how a test can tell that nothing has been saved
    // yet.
    static std::unique_ptr<juce::XmlElement> savedDeviceFile()
    {
        return juce::parseXML (DataFolders::getDataFolder().getChildFile (
            ConfigFileStore::getFileName (ConfigFileStore::FileId::audioSetup)));
    }

    MVXLookAndFeel lookAndFeel;
    std::shared_ptr<AudioSettingsWindowOpener> opener;
    // Null until startEngine() has run, and no longer usable once bridge has been reset.
    FakeAudioDeviceManager* manager = nullptr; // owned by the controller
};
} // namespace

TEST_F (AudioSettingsWindowTest, OneWindowAfterTheEngineStartThatClosesAndGoesWithTheController)
{
    makeStartedController();
    bridge->showAudioSettingsDialog();
    EXPECT_EQ (opener->audioSettingsWindow, nullptr) << "no device manager before the engine start";
    EXPECT_EQ (windowsOnDesktop(), 0);

    startEngine ({ speakers, usb });
    auto& window = openWindow();
    bridge->showAudioSettingsDialog();
    EXPECT_EQ (opener->audioSettingsWindow, &window) << "a second request brings the same window forward";
    EXPECT_EQ (windowsOnDesktop(), 1);

    EXPECT_EQ (window.getName(), "Audio Device Settings");
    EXPECT_EQ (window.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff0a0a0a));
    // The mask leaves out all other style bits, so the check asks only that these three are set
    // together.
    EXPECT_EQ (window.getDesktopWindowStyleFlags() & (8 | 16 | 128), 8 | 16 | 128);
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (window.getContentComponent(), &window.container);
    EXPECT_EQ (window.viewport.getViewedComponent(), window.selector.get());
    ASSERT_NE (window.getConstrainer(), nullptr);
    EXPECT_EQ (window.getConstrainer()->getMinimumWidth(), 300);
    EXPECT_EQ (window.getConstrainer()->getMinimumHeight(), 300);
    EXPECT_EQ (window.getConstrainer()->getMaximumWidth(), 600);
    EXPECT_EQ (window.getConstrainer()->getMaximumHeight(), 800);
    EXPECT_EQ (window.useDefaultsToggle.getButtonText(), "Use System Default Devices Only");

    // Calls what JUCE calls for the close button. The window is deleted by it, so the reference
    // above must not be used from here on.
    window.userTriedToCloseWindow();
    EXPECT_EQ (opener->audioSettingsWindow, nullptr);
    EXPECT_EQ (windowsOnDesktop(), 0);
    ControllerCommandActions (*bridge).showAudioSettingsDialog(); // the command table's way in
    ASSERT_NE (opener->audioSettingsWindow, nullptr);
    auto& again = *opener->audioSettingsWindow;
    EXPECT_EQ (windowsOnDesktop(), 1);
    // A SafePointer turns null when its component is deleted, so it can still be asked after the
    // controller has gone, unlike the plain reference.
    juce::Component::SafePointer<AudioSettingsWindow> open (&again);

    bridge = nullptr; // the device manager goes: the window first
    EXPECT_EQ (open, nullptr);
    EXPECT_EQ (windowsOnDesktop(), 0);
}

TEST_F (AudioSettingsWindowTest, LayoutKeepsTheSelectorAtLeast300WideInsideTheViewport)
{
    makeStartedController();
    startEngine ({ eightOuts, speakers }, { "JACK" });
    auto& window = openWindow();
    const struct
    {
        int width, height;
        const char* screen;
    } sizes[] = { { 440, 400, "audio-settings" }, { 300, 300, "audio-settings-300" }, { 600, 800, nullptr } };
    for (const auto& size : sizes)
    {
        window.setSize (size.width, size.height);
        // At 440 by 400 this gives w = 432, h = 392 and t = 36: the switch lies at (4, 4, 432, 36)
        // and the viewport below it at (4, 40, 432, 356), inside a border of 4 pixels on each
        // side.
        const int w = size.width - 8, h = size.height - 8, t = std::min (h, 36);
        EXPECT_EQ (window.container.getBounds(), juce::Rectangle<int> (4, 4, w, h)) << size.width;
        EXPECT_EQ (window.useDefaultsToggle.getBounds(), juce::Rectangle<int> (4, 4, w, t)) << size.width;
        EXPECT_EQ (window.viewport.getBounds(), juce::Rectangle<int> (4, t + 4, w, h - t)) << size.width;
        // The selector's height is its own: it fits itself to its rows.
        EXPECT_EQ (window.selector->getX(), 0);
        EXPECT_EQ (window.selector->getY(), 0) << size.width;
        // The smallest window leaves 292 pixels, yet the selector stays 300 wide and so reaches
        // beyond the viewport. At 440 it follows the window with 432.
        EXPECT_EQ (window.selector->getWidth(), std::max (w, 300)) << size.width;
        if (size.screen != nullptr)
            widgettest::writeScreen (window, size.width, size.height, size.screen);
    }
    // The loop ended at the largest size, so the small one has to be set again before scrolling is
    // checked.
    window.setSize (300, 300);
    EXPECT_TRUE (window.viewport.canScrollVertically()) << "a small window scrolls the selector";
    window.setSize (600, 800);
    EXPECT_FALSE (window.viewport.canScrollVertically());

    // Two device types: the type list shows; MIDI is on the MIDI page, not here.
    auto* types = comboShowing (*window.selector, "JACK");
    // The list holds the fake type itself and the extra "JACK" type passed to startEngine(), hence
    // two items.
    ASSERT_NE (types, nullptr);
    EXPECT_EQ (types->getNumItems(), 2);
    EXPECT_TRUE (all<juce::ListBox> (*window.selector).size() <= 2u) << "only the two channel lists";
    EXPECT_FALSE (window.noDeviceNotice.isVisible());
}

TEST_F (AudioSettingsWindowTest, TheSwitchStoresTheOptionAndRestartsOnTheDefaultsOrOnTheChoice)
{
    makeStartedController();
    // Set before the engine starts, so that both the first device and the switch in the window
    // come from the stored option.
    config().always_use_sysdefault_device = true;
    startEngine ({ speakers, usb });
    auto& window = openWindow();
    EXPECT_TRUE (window.useDefaultsToggle.getToggleState()) << "shown from the setting";

    // The user picks the interface at 512 samples through the selector's lists.
    kittest::clickToggle (window.useDefaultsToggle);
    auto* outputs = comboShowing (*window.selector, "USB Interface");
    ASSERT_NE (outputs, nullptr);
    // The synchronous notification runs the selector's handler before setText returns, so the new
    // device can be read on the next line.
    outputs->setText ("USB Interface", juce::sendNotificationSync);
    auto setup = manager->getAudioDeviceSetup();
    ASSERT_EQ (setup.outputDeviceName, "USB Interface");
    setup.bufferSize = 512;
    // The second argument marks the setup as the user's own choice, which makes JUCE keep it in
    // the state it saves. The returned text is the error, empty on success.
    ASSERT_TRUE (manager->setAudioDeviceSetup (setup, true).isEmpty());

    const auto& type = manager->getFakeType();
    // Compares against counts taken just before the click, because the start and the choices above
    // have already opened and stopped devices. One click must add exactly one stop and one open.
    const auto clickAndExpect = [&] (bool on, const char* device)
    {
        const int stops = type.stops;
        const auto opens = type.opens.size();
        kittest::clickToggle (window.useDefaultsToggle);
        EXPECT_EQ (config().always_use_sysdefault_device, on);
        EXPECT_EQ (type.stops, stops + 1) << device;
        ASSERT_EQ (type.opens.size(), opens + 1) << "stopped, then started again: " << device;
        EXPECT_EQ (type.opens.back().name, device);
        EXPECT_EQ (type.opens.back().bufferSize, 512) << "the saved buffer size" << device;
        ASSERT_NE (manager->getCurrentAudioDevice(), nullptr);
    };
    // The order matters: the switch is off at this point, so the first click turns it on and leads
    // to "Speakers", the first device in the list. The second turns it off and must bring back the
    // interface picked earlier.
    clickAndExpect (true, "Speakers");       // the system's default
    clickAndExpect (false, "USB Interface"); // the saved choice
}

TEST_F (AudioSettingsWindowTest, ADeviceChosenInTheSelectorIsSavedAtTheNextSaveNotOnClosing)
{
    makeStartedController();
    startEngine ({ speakers, usb });
    auto& window = openWindow();
    auto* outputs = comboShowing (*window.selector, "USB Interface");
    ASSERT_NE (outputs, nullptr);
    outputs->setText ("USB Interface", juce::sendNotificationSync);
    ASSERT_EQ (manager->getCurrentAudioDevice()->getName(), "USB Interface");

    window.userTriedToCloseWindow();
    // The new device is already in use here, so the missing file shows that choosing and closing
    // do not write; only the save that follows does.
    EXPECT_EQ (savedDeviceFile(), nullptr) << "closing saves nothing";
    bridge->saveAllConfig();
    auto saved = savedDeviceFile();
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("audioOutputDeviceName"), "USB Interface");
}

TEST_F (AudioSettingsWindowTest, WithoutAnOpenDeviceTheWindowOpensWithTheNotice)
{
    const struct
    {
        const char* name;
        std::vector<Spec> devices;
    } cases[] = {
        { "no device", {} },
        { "a device that refuses to open", { broken } },
    };
    // Each round builds its own controller and engine. The two resets at the end remove them
    // again, so the second case does not start on the state of the first.
    for (const auto& c : cases)
    {
        makeStartedController();
        startEngine (c.devices);
        EXPECT_EQ (manager->getCurrentAudioDevice(), nullptr) << c.name;
        auto& window = openWindow();
        EXPECT_TRUE (window.noDeviceNotice.isVisible()) << c.name;
        if (c.devices.empty())
            widgettest::writeScreen (window, 440, 400, "audio-settings-no-device");

        // A device that opens later takes the notice away.
        manager->getFakeType().devices.push_back (speakers);
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        // The device was added to the fake type only after the window had opened. Setting it up
        // through the manager, not the window, checks that the notice follows the manager's
        // changes.
        setup.outputDeviceName = setup.inputDeviceName = "Speakers";
        ASSERT_TRUE (manager->setAudioDeviceSetup (setup, true).isEmpty()) << c.name;
        kittest::runMessageLoop (30); // the manager's change notice
        EXPECT_FALSE (window.noDeviceNotice.isVisible()) << c.name;
        bridge = nullptr;
        AppState::deleteInstance();
    }
}

TEST_F (AudioSettingsWindowTest, ADeviceThatFailsToOpenBringsJucesAlertAndTheNotice)
{
    makeStartedController();
    startEngine ({ speakers, broken });
    auto& window = openWindow();
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (100, 100, 440, 400));
    auto* devices = comboShowing (*window.selector, "Broken");
    ASSERT_NE (devices, nullptr);
    // The attempt to open the device runs inside this call, so JUCE's alert is expected on the
    // desktop as soon as it returns.
    devices->setText ("Broken", juce::sendNotificationSync);

    juce::AlertWindow* alert = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* a = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
            alert = a;
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Error when trying to open audio device!");
    // The deletion happens later in the message loop, which is why it runs next; the alert pointer
    // must not be used again.
    alert->exitModalState (0); // deletes itself
    kittest::runMessageLoop (30);
    // The failed choice does not fall back to the speakers that were open before: no device
    // remains, and so the notice appears.
    EXPECT_EQ (manager->getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE (window.noDeviceNotice.isVisible());

    devices->setText ("Speakers", juce::sendNotificationSync);
    kittest::runMessageLoop (30);
    EXPECT_NE (manager->getCurrentAudioDevice(), nullptr);
    EXPECT_FALSE (window.noDeviceNotice.isVisible());
}

TEST_F (AudioSettingsWindowTest, TheSystemsAlsaAndJackTypesAreOfferedAndJackWithoutServerListsNothing)
{
    // The device types of the running program; no device of them is ever opened
    // here (the machine may have none).
    makeStartedController();
    // A real manager that is never initialised: it can list the system's types but has no device
    // open. It is declared before its opener and therefore outlives it.
    juce::AudioDeviceManager system;
    AudioSettingsWindowOpener systemOpener (*bridge);
    systemOpener.open (system);
    auto& window = *systemOpener.audioSettingsWindow;
    EXPECT_TRUE (window.noDeviceNotice.isVisible());

    auto* types = comboShowing (*window.selector, "ALSA");
    ASSERT_NE (types, nullptr);
    ASSERT_EQ (types->getNumItems(), 2);
    EXPECT_EQ (types->getItemText (1), "JACK");

    types->setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (system.getCurrentAudioDeviceType(), "JACK");
    // With a JACK server running, a device may be current after the switch, so the checks for an
    // empty list apply only when there is none.
    if (system.getCurrentAudioDevice() == nullptr) // no JACK server: nothing to choose
    {
        EXPECT_NE (comboShowing (*window.selector, "<< none >>"), nullptr);
        EXPECT_TRUE (window.noDeviceNotice.isVisible());
    }
    systemOpener.close();
    EXPECT_EQ (systemOpener.audioSettingsWindow, nullptr);
}

using AudioSettingsProgramTest = shelltest::ApplicationTest;

TEST_F (AudioSettingsProgramTest, WithoutSoundCardTheCommandOpensTheWindowWithTheNoticeAndQuittingClosesIt)
{
    auto& application = start();
    auto* controller = AppState::getInstance()->actionBridge;
    ASSERT_NE (controller, nullptr);
    controller->initAudioEngine(); // what the start-up reaches once the resources are unpacked
    ASSERT_EQ (windowsOnDesktop(), 0);

    // The false asks for a direct call instead of a posted message, so the window is already on
    // the desktop when this returns; true means that a target handled the command.
    EXPECT_TRUE (application.commandManager.invokeDirectly (VavaderAvazoApplication::audioDeviceOptionsCommand, false));
    ASSERT_EQ (windowsOnDesktop(), 1);
    AudioSettingsWindow* window = nullptr;
    // The opener belongs to the running program here, so the window is looked up on the desktop
    // instead.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* w = dynamic_cast<AudioSettingsWindow*> (juce::Desktop::getInstance().getComponent (i)))
            window = w;
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->noDeviceNotice.isVisible());

    application.shutdown();
    // The window pointer is dangling after the shutdown, so only the count on the desktop is
    // checked.
    EXPECT_EQ (windowsOnDesktop(), 0);
}
