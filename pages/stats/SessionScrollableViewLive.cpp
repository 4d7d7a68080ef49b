// The live tuner row: the main pitch detector's current note on the tuner bar,
// its offset in cents and, once the note has lasted, its in-tune shares.
#include "engine/AudioTuner.h"
#include "pages/stats/SessionScrollableView.h"
#include "pages/tuner/TunerReading.h"
#include "state/AppState.h"

namespace
{
constexpr double judgedNoteSeconds = 0.8; // a note shorter than this shows no shares
}

void SessionScrollableView::updateLiveRow()
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    const auto reading = TunerReading::of (state.audioTuner);
    // A note counts while the detector holds one, as on the tuner's bar display.
    const bool noteActive = state.audioTuner != nullptr && (bool)state.audioTuner->noteActive;
    const auto fr = TunerPitchFrame::make (reading, config, state.tuningManager, noteActive);

    if (!fr.present)
    {
        if (!tunerBar.idle)
            tunerBar.setIdle (true);
        return;
    }

    const float offset = config.use_slow_response ? fr.s - fr.S : fr.p - fr.P;
    if (fr.stable)
    {
        const auto hold = config.getTunerThresholds (fr.family, fr.level).holdSeconds;
        tunerBar.setNote (TunerReadout::roundToInt (fr.p - (float)fr.t));
        tunerBar.holdProgress =
            hold > 0.0f ? juce::jmin ((float)(reading.seconds (reading.inTuneNoteSamples) / hold), 1.0f) : 0.0f;
        tunerBar.setOffsetCents (offset * 100.0f);
        tunerBar.setOnsetOffsetCents ((fr.o - fr.P) * 100.0f, (float)reading.onsetTimbre);
        tunerBar.updateState();
        TunerReadout::setText (centsLabel, juce::String (TunerReadout::roundToInt (offset * 100.0f)) +
                                               juce::String (juce::CharPointer_UTF8 (" \xc2\xa2")));

        const double noteSeconds = reading.seconds (reading.noteSamples);
        if (config.show_percent_intune && noteSeconds > judgedNoteSeconds)
        {
            if (pitchStatsBar.inTuneRatio != reading.noteInTuneRatio ||
                pitchStatsBar.nearRatio != reading.noteNearRatio || pitchStatsBar.farRatio != reading.noteFarRatio ||
                !pitchStatsBar.showPercent)
            {
                pitchStatsBar.inTuneRatio = reading.noteInTuneRatio;
                pitchStatsBar.nearRatio = reading.noteNearRatio;
                pitchStatsBar.farRatio = reading.noteFarRatio;
                pitchStatsBar.showPercent = true;
                pitchStatsBar.updateState();
            }
            TunerReadout::setText (secondsLabel,
                                   juce::String (TunerReadout::roundToInt (noteSeconds)) + " " + TRANS ("sec"));
        }
    }
    if (tunerBar.idle)
        tunerBar.setIdle (false);
}
