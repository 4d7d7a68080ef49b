#pragma once

#include "controller/RemoteControlManager.h"
#include "engine/AudioTuner.h"
#include "engine/Metronome.h"
#include "state/AppState.h"
#include "support/FakeMainComponentServices.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mvtest
{
/** The controller as the remote control sees it: every operation is written to one
    log (with the main component's calls, see RemoteControlTest), and the queries
    answer from plain fields that the operations keep up to date. */
struct FakeRemoteActions : RemoteControlActions
{
    explicit FakeRemoteActions (std::vector<std::string>& sharedLog)
        : log (sharedLog)
    {
    }

    bool isMetronomeEnabled() const override { return metronomeOn; }
    void setMetronomeEnabled (bool on, int forceSequence) override
    {
        call ("setMetronomeEnabled", on, forceSequence);
        metronomeOn = on;
    }
    void tapTempoAction() override { call ("tapTempoAction"); }
    void setMetronomeAutoAdvance (bool on) override { call ("setMetronomeAutoAdvance", on); }
    void setTempo (double bpm) override { call ("setTempo", bpm); }
    void updateMetronomeViews() override { call ("updateMetronomeViews"); }

    void setCurrentMetronomeGroup (int index) override { call ("setCurrentMetronomeGroup", index); }
    void loadMetronomePresetWithIndex (int index) override { call ("loadMetronomePresetWithIndex", index); }
    void setMetronomeSequenceIndex (int index) override { call ("setMetronomeSequenceIndex", index); }

    bool isRecording() const override { return recording; }
    void startRecording() override { call ("startRecording"); }
    void startRecordingTone() override { call ("startRecordingTone"); }
    void stopRecording() override { call ("stopRecording"); }
    bool isPlaybackPlaying() const override { return playing; }
    void startPlayback() override { call ("startPlayback"); }
    void pausePlayback() override { call ("pausePlayback"); }

    bool isSustained() const override { return sustained; }
    void setSustained (bool on) override
    {
        call ("setSustained", on);
        sustained = on;
    }
    void retriggerActiveNotes (float semitones) override { call ("retriggerActiveNotes", semitones); }

    bool hasManualExerciseNotes() const override { return manualNotes; }
    void manualAECSetActive (bool on) override
    {
        call ("manualAECSetActive", on);
        manualNotes = on;
    }
    void doManualAecTransposeWithDirection (int direction) override
    {
        call ("doManualAecTransposeWithDirection", direction);
    }
    void commitDroneSequencerSettings() override { call ("commitDroneSequencerSettings"); }
    void sendKeyToDetectors() override { call ("sendKeyToDetectors"); }
    void updatedReferenceFreq() override { call ("updatedReferenceFreq"); }
    void setUseCustomTemperament (bool on) override { call ("setUseCustomTemperament", on); }

    bool metronomeOn = false, recording = false, playing = false, sustained = false, manualNotes = false;
    std::vector<std::string>& log;

private:
    static std::string text (bool b) { return b ? "1" : "0"; }
    template <typename T>
    static std::string text (T value)
    {
        return juce::String (value).toStdString();
    }
    void call (const char* name) { log.push_back (name); }
    template <typename... T>
    void call (const char* name, T... arguments)
    {
        auto entry = std::string (name);
        ((entry += " " + text (arguments)), ...);
        log.push_back (entry);
    }
};

/** The main component's services, logging the calls the remote control makes into
    the same log as the controller's, so their order shows. */
struct LoggingServices : FakeMainComponentServices
{
    explicit LoggingServices (std::vector<std::string>& sharedLog)
        : log (sharedLog)
    {
    }
    void updateStuff (bool relayout) override { log.push_back (relayout ? "updateStuff 1" : "updateStuff 0"); }
    void showAutoExerciseView (bool show) override
    {
        log.push_back (show ? "showAutoExerciseView 1" : "showAutoExerciseView 0");
    }
    std::vector<std::string>& log;
};

/** A fresh data folder, AppState with the two engine parts whose presence lets
    commands run (the main pitch detector and the metronome), and a manager whose
    commands reach FakeRemoteActions and whose clock the test sets. */
class RemoteControlTest : public ::testing::Test
{
protected:
    RemoteControlTest()
    {
        RemoteControlManager::getFile().getParentDirectory().createDirectory();
        auto& state = *AppState::getInstance();
        state.audioTuner = new KavoAudio::AudioTuner (KavoAudio::AudioTuner::AnalysisThread::caller);
        state.metronome = new KavoAudio::Metronome();
    }

    ~RemoteControlTest() override
    {
        manager.reset();
        services.reset();
        auto& state = *AppState::getInstance();
        delete state.audioTuner;
        state.audioTuner = nullptr;
        delete state.metronome;
        state.metronome = nullptr;
        AppState::deleteInstance();
    }

    /** A new manager, reading the file as start-up does. */
    RemoteControlManager& makeManager()
    {
        auto fake = std::make_unique<FakeRemoteActions> (log);
        actions = fake.get();
        manager = std::make_unique<RemoteControlManager> (std::move (fake));
        manager->clockSeconds = [this] { return now; };
        return *manager;
    }

    AppState& state() const { return *AppState::getInstance(); }

    static void writeFile (const juce::String& text)
    {
        auto file = RemoteControlManager::getFile();
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));
    }

    /** Binds a trigger to a command the way the learn page does. */
    void learn (RemoteControlCommand command, const std::function<void()>& trigger)
    {
        manager->learnCommand = command;
        manager->learnMode = true;
        trigger();
    }

    int count (const std::string& entry) const { return (int)std::count (log.begin(), log.end(), entry); }

    ScopedDataRoot root;
    std::vector<std::string> log;
    std::unique_ptr<LoggingServices> services = std::make_unique<LoggingServices> (log);
    FakeRemoteActions* actions = nullptr; // owned by the manager
    std::unique_ptr<RemoteControlManager> manager;
    double now = 100.0; // seconds
};
} // namespace mvtest
