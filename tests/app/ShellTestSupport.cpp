/*
 * Sets up and tears down the application shell for tests around the settings file in the current
 * data folder. Settings written first are what a controller or application object made afterwards
 * starts from. ShellTest builds the controller and main component by hand, while ApplicationTest
 * lets the application's own initialise make them and then cuts the controller off from devices
 * and the update check before the message loop runs.
 */
#include "app/ShellTestSupport.h"

#include "controller/ConfigFileStore.h"
#include "state/DataFolders.h"
#include "widgets/AlertBoxes.h"

namespace shelltest
{
ShellTest::ShellTest() = default;

ShellTest::~ShellTest()
{
    // Taken down from the outside in: the component leaves the desktop and is destroyed before the
    // controller, and AppState goes after both. The program member outlives this body, so the data
    // root is still there throughout.
    if (main != nullptr && main->isOnDesktop())
        main->removeFromDesktop();
    main = nullptr;
    bridge = nullptr;
    AppState::deleteInstance();
    // The answerer is static and may hold a lambda that captured this fixture, so it must not
    // survive into the next test.
    AlertBoxes::answerer = nullptr;
}

namespace
{
juce::File settingsFile()
{
    return DataFolders::getDataFolder().getChildFile (
        ConfigFileStore::getFileName (ConfigFileStore::FileId::mainConfig));
}
} // namespace

void ShellTest::writeSettings (std::initializer_list<std::pair<const char*, juce::String>> options)
{
    juce::XmlElement root ("MVConfig");
    for (const auto& [key, value] : options)
        root.setAttribute (key, value);
    ASSERT_TRUE (DataFolders::getDataFolder().createDirectory());
    ASSERT_TRUE (root.writeTo (settingsFile()));
}

void ShellTest::writeSettings (const MVConfig& settings)
{
    ASSERT_TRUE (DataFolders::getDataFolder().createDirectory());
    ASSERT_TRUE (settings.getState()->writeTo (settingsFile()));
}

MVConfig ShellTest::readSettings()
{
    MVConfig settings;
    // A missing or unparsable file gives a null pointer, and the caller then gets default
    // settings.
    if (auto xml = juce::parseXML (settingsFile()))
        settings.setState (*xml);
    return settings;
}

void ShellTest::withoutDevices (ActionBridge& controller)
{
    mvtest::RunningProgramState::keepDevicesAway (controller);
}

ActionBridge& ShellTest::makeController()
{
    bridge = program.makeController();
    return *bridge;
}

void ShellTest::showMainComponent()
{
    main->setVisible (true);
    main->addToDesktop (0);
}

bool ShellTest::startController()
{
    // A controller the test has already made, and perhaps altered, is kept.
    if (bridge == nullptr)
        makeController();
    return program.start();
}

MainComponent& ShellTest::makeMainComponent()
{
    if (bridge == nullptr)
        makeController();
    main = std::make_unique<MainComponent>();
    return *main;
}

//==============================================================================
ApplicationTest::~ApplicationTest()
{
    // This body runs before ~ShellTest, so the application shuts down while AppState still exists.
    if (app != nullptr && app->getMainWindow() != nullptr)
        app->shutdown();
}

VavaderAvazoApplication& ApplicationTest::start (const juce::StringArray& arguments,
                                                 const std::function<void (VavaderAvazoApplication&)>& prepare)
{
    app = nullptr; // one application object at a time
    app = std::make_unique<VavaderAvazoApplication>();
    app->saveAllSettings = [this] { steps.add ("save"); };
    app->stopEventLoop = [this] { steps.add ("stop"); };
    app->commandLineArguments = [arguments] { return arguments; };
    // Runs after the hooks above are set, so a test can replace any of them, and before initialise
    // uses them.
    if (prepare)
        prepare (*app);
    app->initialise ({});
    if (auto* controller = AppState::getInstance()->actionBridge)
    {
        withoutDevices (*controller); // before the message loop reaches the engine start
        // A loop that runs past the start-up timer must not ask the real release feed.
        EXPECT_NE (controller->updateCheckStarter, nullptr);
        controller->updateCheckStarter = nullptr;
    }
    return *app;
}

void ApplicationTest::answerAlerts (int result)
{
    AlertBoxes::answerer = [this, result] (const AlertBoxes::Request& box, std::function<void (int)> answer)
    {
        // Recorded before answering, so if the answer raises another alert, boxes keeps them in
        // the order they appeared.
        boxes.push_back (box);
        if (result >= 0)
            answer (result);
    };
}
} // namespace shelltest
