// The interval trainer reading the detector's history of note starts: new
// records become cells, and the newest cell follows the note still sounding.
#include "engine/AudioTuner.h"
#include "pages/analysis/AnalysisPlotStyle.h"
#include "pages/analysis/IntervalTrainerView.h"
#include "state/AppState.h"

#include <cmath>

void IntervalTrainerView::updateStuff()
{
    auto* source = getHistorySource();
    if (source == nullptr)
        return;
    records.clear();
    source->readHistory (records);
    if (records.empty())
        return;
    recordCount = (int)records.size();

    const auto& newest = records.back();
    if (std::abs (newest.time - lastRecordTime) <= sameRecordTime)
    {
        followSoundingNote (newest);
        return;
    }

    // The new records are the run after the newest one shown. Scanning back from
    // the end also keeps a restarted detector, whose times begin again, from
    // showing its older records twice.
    size_t first = records.size();
    while (first > 0 && records[first - 1].time > lastRecordTime + sameRecordTime)
        --first;
    addCells (first);
    lastRecordTime = newest.time;
}

void IntervalTrainerView::addCells (size_t first)
{
    // Of a long run only the latest strip-full can stay: the older ones would be
    // made only to be deleted.
    const size_t keep = (size_t)IntervalTrainerComponent::maxCells;
    if (records.size() - first > keep)
        first = records.size() - keep;
    if (first >= records.size())
        return;

    const auto tuning = IntervalTrainerCell::Tuning::current();
    bool added = false;
    for (size_t i = first; i < records.size(); ++i)
    {
        const auto& record = records[i];
        if (!std::isfinite (record.note))
            continue;
        const double* previous = i > 0 && std::isfinite (records[i - 1].note) ? &records[i - 1].note : nullptr;
        setUpCell (strip.addCell(), record, previous, tuning);
        added = true;
    }
    if (added)
        layOutStrip();
}

void IntervalTrainerView::setUpCell (IntervalTrainerCell& cell, const KavoAudio::AudioTunerHistoryInfo& record,
                                     const double* previous, const IntervalTrainerCell::Tuning& tuning) const
{
    auto& config = AppState::getInstance()->config;
    const int family = config.damp_mode;
    const float inTuneLimit = config.getTunerThresholds (family, config.getSkillLevel (family)).inTuneCents;

    const auto content = IntervalTrainerCell::describe (
        record.note, previous != nullptr ? std::optional<double> (*previous) : std::nullopt, tuning);
    cell.show (content, inTuneLimit);

    auto& target = cell.target;
    target.setupCentThresholds (config, family);
    target.showTimbre = config.show_analysis_target_timbre;
    target.showVolume = config.show_analysis_target_volume;
    target.timbreLimit = config.timbre_limit;
    target.plainStyle = false;
    target.showOnset = true; // where the note began, once the newest cell follows it
    target.displayedNote = content.note;
    target.setTimbre ((float)record.timbre, 0.0f);
    target.setOffsetCentsWithMagnitude (content.cents, record.level);
    target.setOnsetOffsetCents (content.cents, (float)record.timbre);
}

void IntervalTrainerView::followSoundingNote (const KavoAudio::AudioTunerHistoryInfo& newest)
{
    // While the history is paused the microphone may hear the trainer's own tone,
    // or the player has frozen what is shown.
    auto* cell = strip.getCell (strip.getNumCells() - 1);
    const auto* detector = AppState::getInstance()->audioTuner;
    if (cell == nullptr || detector == nullptr || frozen || strip.isPausingHistory() ||
        !detector->noteActive)
        return;
    const double mean = detector->normalTrack.mean;
    if (!std::isfinite (mean))
        return;

    const auto& config = AppState::getInstance()->config;
    const auto tuning = IntervalTrainerCell::Tuning::current();
    const double t = tuning.temper (std::round (mean));
    const double rate = detector->getSampleRate();
    const float hold =
        config.getTunerThresholds (config.damp_mode, config.getSkillLevel (config.damp_mode)).holdSeconds;
    const float progress =
        rate > 0.0 && hold > 0.0f
            ? juce::jmin (1.0f, (float)((double)detector->inTuneNoteSamples.get() / rate / (double)hold))
            : 0.0f;

    auto& target = cell->target;
    if (std::abs (progress - target.holdAmount) > 0.001f)
    {
        target.holdAmount = progress;
        target.repaint();
    }
    target.displayedNote = (int)std::lround (mean - tuning.nameOffset);
    target.setOffsetCentsWithMagnitude ((float)((mean - t) * 100.0), -1.0f);
    lastRecordNote = newest.note;
}
