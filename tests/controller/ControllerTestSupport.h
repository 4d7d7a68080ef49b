#pragma once

#include "controller/ActionBridge.h"
#include "state/AppState.h"
#include "support/FakeMainComponentServices.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedUnwritable.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <map>

namespace mvtest
{
using FileId = ConfigFileStore::FileId;

/** A fresh data root per test, and a controller started on it the way the
    application starts it: AppState first, the main component's services (a
    double) registered, then initState. */
class ControllerTest : public ::testing::Test
{
protected:
    ~ControllerTest() override { stop(); }

    ActionBridge& start();
    /** Deletes the controller and then AppState, as the application does at quit. */
    void stop();
    /** saveAllConfig, then a new process's start on the same folder. */
    ActionBridge& saveAndRestart();

    AppState& state() const { return *AppState::getInstance(); }
    static juce::File dataFolder();
    static juce::File dataFile (FileId id);
    /** Writes a file into the data folder before start(). */
    static void writeDataFile (FileId id, const juce::String& content);

    /** The settings files now in the data folder, by name, as bytes. */
    static std::map<juce::String, juce::MemoryBlock> readAllFiles();

    /** Everything start-up reads into memory, as text: two starts that read the same
        give the same text. */
    std::string describeLoadedState() const;

    std::unique_ptr<FakeMainComponentServices> services;
    std::unique_ptr<ActionBridge> bridge;

private:
    ScopedDataRoot root;
};

} // namespace mvtest
