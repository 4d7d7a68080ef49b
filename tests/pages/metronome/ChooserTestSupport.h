#pragma once

#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "model/MeterSubdivInfo.h"
#include "state/AppState.h"
#include "support/gui/RunningProgramState.h"

#include <gtest/gtest.h>
#include <optional>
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
    leaves them.

    A fixture whose onTheProgramsState() answers true (see OnTheProgramsState) runs
    on the running program's state instead: the real controller started on the
    factory data with the settings a first start leaves, so that renders show what
    a user sees. `bridge` and `metronome` are then not the ones in AppState; such a
    test reaches the program's through program->controller() and
    program->metronome(), and derived fixtures leave the settings alone. */
class ControllerTest : public CatalogueTest
{
protected:
    virtual bool onTheProgramsState() const { return false; }

    void SetUp() override
    {
        if (onTheProgramsState())
        {
            program.emplace();
            return;
        }
        CatalogueTest::SetUp();
        auto& state = *AppState::getInstance();
        state.actionBridge = &bridge;
        state.metronome = &metronome;
    }

    void TearDown() override
    {
        if (program)
        {
            program.reset();
            return;
        }
        auto& state = *AppState::getInstance();
        state.metronome = nullptr;
        state.actionBridge = nullptr;
        CatalogueTest::TearDown();
    }

    /** The controller in AppState: the program's on its state, else `bridge`. */
    ActionBridge& controller() { return program ? program->controller() : bridge; }

    ActionBridge bridge;
    KavoAudio::Metronome metronome;
    std::optional<mvtest::RunningProgramState> program;
};

/** A fixture of these folders on the running program's state, for its renders. */
template <typename Fixture>
class OnTheProgramsState : public Fixture
{
protected:
    bool onTheProgramsState() const override { return true; }
};
} // namespace choosertest
