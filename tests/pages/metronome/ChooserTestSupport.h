#pragma once

#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "model/MeterSubdivInfo.h"
#include "state/AppState.h"

#include <gtest/gtest.h>
#include <utility>

namespace choosertest
{
/** No meter catalogue in AppState for the life of the object, as before the
    controller has built it. */
struct ScopedNoCatalogue
{
    ScopedNoCatalogue()
        : saved (std::exchange (AppState::getInstance()->meterSubdivInfo, nullptr))
    {
    }
    ~ScopedNoCatalogue() { AppState::getInstance()->meterSubdivInfo = saved; }
    MeterSubdivInfo* saved;
};

/** The meter catalogue in AppState for the life of a test, and the settings put
    back as they were afterwards. */
class CatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& state = *AppState::getInstance();
        savedConfig = state.config;
        catalogue.initMeterInfo();
        state.meterSubdivInfo = &catalogue;
    }

    void TearDown() override
    {
        auto& state = *AppState::getInstance();
        state.meterSubdivInfo = nullptr;
        state.config = savedConfig;
    }

    MVConfig& config() { return AppState::getInstance()->config; }

    MeterSubdivInfo catalogue;

private:
    MVConfig savedConfig;
};

/** Adds a controller and a metronome without an audio device, as the engine start
    leaves them. */
class ControllerTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        auto& state = *AppState::getInstance();
        state.actionBridge = &bridge;
        state.metronome = &metronome;
    }

    void TearDown() override
    {
        auto& state = *AppState::getInstance();
        state.metronome = nullptr;
        state.actionBridge = nullptr;
        CatalogueTest::TearDown();
    }

    ActionBridge bridge;
    KavoAudio::Metronome metronome;
};
} // namespace choosertest
