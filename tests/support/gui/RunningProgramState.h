#pragma once

#include "model/NotationType.h"
#include "support/TestEnvironment.h"
#include "support/gui/WidgetTestHelpers.h"

#include <memory>

class ActionBridge;
class AppState;
class MVConfig;
class MetronomePresetGroup;
namespace KavoAudio
{
class Metronome;
}

namespace mvtest
{
/** For its life, the process holds the state the running program has once its
    first start is over, so that a view built on it shows what a user sees: a
    private data root with the factory sound archives unpacked into its data folder
    (as the program's start-up unpacks them), the settings at their defaults (no
    settings file), the C locale (English texts), and the real controller made as
    the application makes it and started (resources scanned, engine running,
    instrument and metronome sounds loaded), with no audio or MIDI device.

    Held as a member of a test fixture. The AppState that existed before is set
    aside while the object lives and put back afterwards, so that fixtures that keep
    their own state in it find it again. Message thread only.

    With Start::later no controller is made yet: a test writes its settings files
    first, then start() makes and starts one, or the fixture makes its own with
    makeController() and a main component built next starts it, as in the program
    (then waitUntilStarted()). */
class RunningProgramState
{
public:
    enum class Start
    {
        now,
        later
    };

    explicit RunningProgramState (Start when = Start::now);
    ~RunningProgramState();

    /** Makes and starts the controller when AppState has none, starts the one it
        has when nothing did, then waits until start-up is over. False when it did
        not end within the time. */
    bool start (int timeoutMs = defaultTimeoutMs);
    /** Runs the message loop until the start-up begun by start() or by a main
        component is over: the resources unpacked and scanned, the engine started
        and the first instrument load answered. */
    bool waitUntilStarted (int timeoutMs = defaultTimeoutMs);

    /** A new controller made as the application makes it (stored in AppState, not
        started) that finds no audio or MIDI device, for fixtures that own their
        controller. */
    std::unique_ptr<ActionBridge> makeController();
    /** Makes a controller's engine start find no audio device and its MIDI manager
        no MIDI system of the machine; before its start. */
    static void keepDevicesAway (ActionBridge&);
    /** The controller this object made and AppState go, as at quit: a test may
        write files and start again, and the new start reads them. */
    void stop();

    ActionBridge& controller() const;
    AppState& state() const;
    MVConfig& settings() const;
    /** The current metronome preset group, as the metronome page shows it. */
    MetronomePresetGroup& metronomeGroup() const;
    /** The engine's metronome; null until the engine has started. */
    KavoAudio::Metronome* metronome() const;
    /** The data folder of the private root (settings, sounds, statistics). */
    juce::File dataFolder() const;

    static constexpr int defaultTimeoutMs = 20000;

    /** The factory data, unpacked by the program's own unpacking once per test
        process; every object links it into its private data folder. Invalid when
        the build made no archives. */
    static juce::File sharedFactoryData();

private:
    widgettest::ScopedLocale locale{ {}, "C.UTF-8", {}, {} };
    juce::File savedAssetsFolder;
    ScopedDataRoot root;
    AppState* setAside = nullptr;
    NotationType savedNotation;
    std::unique_ptr<ActionBridge> ownController;

    JUCE_DECLARE_NON_COPYABLE (RunningProgramState)
};
} // namespace mvtest
