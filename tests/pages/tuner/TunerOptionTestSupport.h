#pragma once

#include "controller/ActionBridge.h"
#include "engine/AudioTuner.h"
#include "model/MeterSubdivInfo.h"
#include "model/TuningManager.h"
#include "pages/tonegen/ToneGenTestSupport.h"
#include "pages/tuner/TunerOptionViewManager.h"
#include "state/AppState.h"
#include "support/ChangeCounter.h"
#include "support/FakeMainComponentServices.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tunertest
{
/** A page that owns a tuner control block: it shares its state through the manager
    base, keeps the host clock the test moves, and notes the presses it is handed. */
struct OwnerPage : juce::Component, TunerOptionViewManager
{
    OwnerPage()
    {
        hostClock = [this] { return now; };
    }

    void mouseDown (const juce::MouseEvent& e) override { presses.push_back (e.position); }

    double now = 100.0; // host seconds
    std::vector<juce::Point<float>> presses;
};

using mvtest::ChangeCounter;

/** The tone generator's test state (a fresh application state, a controller that
    was never started) with a stand-in main component and a pitch detector whose
    published values the test writes. */
class TunerControlTest : public tonegentest::ToneGenTest
{
protected:
    TunerControlTest() { services = std::make_unique<mvtest::FakeMainComponentServices>(); }

    ~TunerControlTest() override
    {
        state().audioTuner = nullptr;
        services.reset();
    }

    void useDetector() { state().audioTuner = &detector; }

    /** The factory temperaments and the meter catalogue (its interval names), handed
        to the state, whose controller deletes them. */
    KavoAudio::TuningManager& useTuningAndMeterInfo()
    {
        auto* tuning = new KavoAudio::TuningManager();
        tuning->populateDefaults();
        state().tuningManager = tuning;
        state().meterSubdivInfo = new MeterSubdivInfo();
        state().meterSubdivInfo->initMeterInfo();
        return *tuning;
    }

    /** What the detector publishes for one analysis step: a note on the track the
        response mode selects, or nothing. */
    void hear (double note, float timbre, double weight = 5.0, double variance = 0.5, std::int64_t partials = 6)
    {
        auto& track = detector.responseMode == 0 ? detector.slowTrack : detector.normalTrack;
        track.set (weight, note, variance);
        detector.latestNote = note;
        detector.timbre = timbre;
        detector.partialCount = partials;
    }
    void hearNothing() { hear (0.0, -1.0f, 0.0, 0.0, 0); }

    std::unique_ptr<mvtest::FakeMainComponentServices> services;
    KavoAudio::AudioTuner detector{ KavoAudio::AudioTuner::AnalysisThread::caller };
};
} // namespace tunertest
