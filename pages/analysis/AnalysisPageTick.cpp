// The analysis page's readout: the 50 ms tick that turns what the main pitch
// detector publishes into note, cents, cET, frequency and level, the bar or
// target display with its face and burst, the in-tune statistics bar and the
// pitch wheel's turn; the count-in, exercise key, recording and practice-time
// refreshes; and the steps every tick ends with.
//
// A tick loads each detector field once into `reading` and never locks or waits.
// Colours, alphas and visibility change only on transitions, so a quiet tick only
// rewrites the texts.
#include "controller/ActionBridge.h"
#include "model/TuningManager.h"
#include "pages/analysis/AnalysisPage.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
using TunerReadout::roundToInt;

// Opacities, wheel geometry and burst sizes for the tick. At 30 degrees per semitone the twelve
// notes fill one full turn of the wheel.
struct Look
{
    static constexpr float wheelInTuneAlpha = 0.95f, wheelAlpha = 0.7f;
    static constexpr double degreesPerSemitone = 30.0;
    static constexpr double radiansPerDegree = 0.017453292;
    // With a hold time of 1 s the burst starts once the in-tune time reaches 1.1 s, a little after
    // the hold display is full.
    static constexpr float burstHoldRatio = 1.1f; // of the hold time
    // The burst's size is half the face's width less 5 pixels: a face 120 wide gives 55.
    static constexpr float burstSizeOfFace = 0.5f, burstSizeInset = 5.0f;
    // The statistics bar: a stable stretch counts once it is longer than this.
    static constexpr double statsSeconds = 0.8;
    static constexpr float statsAlphaIdle = 0.5f, statsAlphaShort = 0.6f, statsAlphaShown = 0.9f;
    static constexpr float tapStatsAlphaShown = 0.8f;
};

// Callers test the result for null before using it.
ActionBridge* controller()
{
    return AppState::getInstance()->actionBridge;
}
} // namespace

//==============================================================================
void AnalysisPage::setShownIfChanged (juce::Component& c, bool shown)
{
    // lookChanges goes up only when the helper reports a real change, so a tick that asks for the
    // look already on show leaves the count alone.
    if (TunerReadout::setShown (c, shown))
        ++lookChanges;
}

void AnalysisPage::setAlphaIfChanged (juce::Component& c, float alpha)
{
    if (TunerReadout::setAlpha (c, alpha))
        ++lookChanges;
}

void AnalysisPage::setTextColourIfChanged (juce::Label& label, juce::Colour colour)
{
    if (TunerReadout::setTextColour (label, colour))
        ++lookChanges;
}

// Goes through a 64-bit integer before narrowing, so a large clock value wraps modulo 2^32 like a
// millisecond counter instead of overflowing the cast. Compare two results by their signed
// difference.
juce::uint32 AnalysisPage::millisecondCounter() const
{
    // The host clock is that counter in seconds: back to whole milliseconds.
    return (juce::uint32) (juce::int64)std::llround (hostClock() * 1000.0);
}

//==============================================================================
void AnalysisPage::timerCallback()
{
    // tunerStyle still holds what the last tick's end copied from the config, so a new style takes
    // effect one tick later. The end steps run even with no detector or with a style that has
    // neither bar nor target.
    auto& state = *AppState::getInstance();
    reading = TunerReading::of (state.audioTuner);
    if (reading.present && (tunerStyle == tunerStyleBar || tunerStyle == tunerStyleTarget))
    {
        // Retried until registration succeeds; the end of the tick tries as well, which covers the
        // styles that skip this branch.
        if (!listenersRegistered)
            listenersRegistered = registerListeners();
        const auto fr = TunerPitchFrame::make (reading, state.config, state.tuningManager, reading.valid);
        if (tunerStyle == tunerStyleBar)
            updateBarDisplay (fr);
        else
            updateTargetDisplay (fr);
    }
    endOfTick();
}

void AnalysisPage::endOfTick()
{
    tunerStyle = AppState::getInstance()->config.analysis_page_tuner_style;
    // The preferences change the input channel and the mode sheet the family while
    // the plot shows, and neither tells the page: the audio block would keep the
    // channel and tracker of the activation until the tab was left.
    for (auto* scroller : { &waveformScroller, &staffScroller })
        if (scroller->isActive())
            scroller->updateAudioSettings();
    if (!listenersRegistered)
        listenersRegistered = registerListeners();
    // Zero means that no layout is pending. The signed difference survives the counter's wrap: due
    // at 0xFFFFFFF0 and read at 0x10 gives 32, so the layout runs.
    if (relayoutAt != 0 && (juce::int32) (millisecondCounter() - relayoutAt) >= 0)
    {
        // Cleared before the layout, so a new due time set during resized() would not be wiped
        // out.
        relayoutAt = 0;
        resized();
    }
}

//==============================================================================
void AnalysisPage::colourReadouts (juce::Colour colour, bool all)
{
    // The four note and cents labels carry the in-tune colour. Frequency and cET join in only when
    // `all` is set, which both displays use for the idle colour.
    for (auto* l : { &centsOffsetLabel, &noteNameLabel, &sharpFlatLabel, &octaveNumLabel })
        setTextColourIfChanged (*l, colour);
    if (all)
        for (auto* l : { &hertzLabel, &equalCentsOffsetLabel })
            setTextColourIfChanged (*l, colour);
}

// Takes the note label's colour as the state of all readouts. This works because colourReadouts()
// always colours that label together with the others.
bool AnalysisPage::readoutsIdle() const
{
    return noteNameLabel.findColour (juce::Label::textColourId) == juce::Colour (idleColour);
}

// Acts only on the transition out of tune, so it can be called on every tick. It repaints in the
// normal colour, so any idle colouring must come after it.
void AnalysisPage::leaveInTuneColour()
{
    if (!inTuneColoured)
        return;
    colourReadouts (normalTextColour, false);
    inTuneColoured = false;
}

void AnalysisPage::showNoteTexts (int note, bool withTitles)
{
    const auto texts = TunerReadout::noteTexts (note);
    noteNameLabel.setText (texts.name, juce::dontSendNotification);
    sharpFlatLabel.setText (texts.accidental, juce::dontSendNotification);
    octaveNumLabel.setText (texts.octave, juce::dontSendNotification);
    if (withTitles)
    {
        // Each of the three labels gets the full note name as its accessible title, since a
        // letter, accidental or octave read out alone would not tell the note.
        const auto title = texts.name + texts.accidental + texts.octave;
        for (auto* l : { &noteNameLabel, &sharpFlatLabel, &octaveNumLabel })
            if (l->getTitle() != title)
                l->setTitle (title);
    }
}

// `cents` is the distance already worked out by the caller, while `equalPitch` is a pitch in
// semitones from which the cET figure is derived here. Without a custom temperament the cET label
// keeps its old text.
void AnalysisPage::showCentsTexts (float cents, float equalPitch)
{
    const auto& config = AppState::getInstance()->config;
    centsOffsetLabel.setText (TunerReadout::centsText (cents, config.show_tenth_cent), juce::dontSendNotification);
    if (config.use_custom_temperament)
    {
        // The distance from the nearest equal-tempered note, whatever the temperament.
        const float e = (equalPitch - std::round (equalPitch)) * 100.0f;
        equalCentsOffsetLabel.setText (TunerReadout::centsText (e, config.show_tenth_cent, " cET"),
                                       juce::dontSendNotification);
    }
}

// The duration label's alpha doubles as the bar's state: above 0 a long stretch is on show and
// fades to 0.5, at 0 the short look is left as it is.
void AnalysisPage::dimStatistics()
{
    if (totalDurationLabel.getAlpha() > 0.0f)
    {
        setAlphaIfChanged (totalDurationLabel, Look::statsAlphaIdle);
        setAlphaIfChanged (pitchStatsBar, Look::statsAlphaIdle);
        setAlphaIfChanged (tapstats, 0.0f);
    }
}

// Switches between a long look with duration and percentages and a short look with the tap
// statistics. The ratios and the duration are refreshed on every call in a long stretch, the
// alphas only when the look changes.
void AnalysisPage::updateStatisticsBar (const juce::String& suffix)
{
    if (!AppState::getInstance()->config.show_percent_intune)
        return;
    const double seconds = reading.seconds (reading.stableSamples);
    if (seconds > Look::statsSeconds)
    {
        pitchStatsBar.inTuneRatio = reading.noteInTuneRatio;
        pitchStatsBar.nearRatio = reading.noteNearRatio;
        pitchStatsBar.farRatio = reading.noteFarRatio;
        pitchStatsBar.updateState();
        // A stretch of 3.4 s reads as 3, padded to two places, followed by the suffix.
        totalDurationLabel.setText (juce::String::formatted ("%2d ", roundToInt (seconds)) + suffix,
                                    juce::dontSendNotification);
        // Below 1 covers both ways in: from the short look at 0 and from the dimmed look at 0.5.
        if (totalDurationLabel.getAlpha() < 1.0f)
        {
            setAlphaIfChanged (pitchStatsBar, Look::statsAlphaShown);
            setAlphaIfChanged (totalDurationLabel, 1.0f);
            setAlphaIfChanged (tapstats, 0.0f);
            pitchStatsBar.showPercent = true;
            // A second update is needed because showPercent changed after the first one.
            pitchStatsBar.updateState();
        }
    }
    else if (totalDurationLabel.getAlpha() > 0.0f)
    {
        pitchStatsBar.showPercent = false;
        pitchStatsBar.updateState();
        setAlphaIfChanged (pitchStatsBar, Look::statsAlphaShort);
        setAlphaIfChanged (totalDurationLabel, 0.0f);
        setAlphaIfChanged (tapstats, Look::tapStatsAlphaShown);
    }
}

void AnalysisPage::updateLevelLabel()
{
    const auto& config = AppState::getInstance()->config;
    if (!config.show_analysis_target_volume)
        return;
    tunerOptions.levelLabel.setText (TunerReadout::levelText (reading.peakLevel, config.allow_autogain_newer),
                                     juce::dontSendNotification);
}

//==============================================================================
void AnalysisPage::updateBarDisplay (const TunerPitchFrame& fr)
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    const bool onsetsShown = config.show_keyboard_tuner;
    const bool centsShown = config.show_cents_display && config.show_keyboard_cents;
    const bool namesShown = config.show_notename_display;
    auto& bar = tunerOptions.tunerBar;

    if (centsShown && !centsOffsetLabel.isVisible())
        setShownIfChanged (centsOffsetLabel, true);
    if (!centsShown && centsOffsetLabel.isVisible())
        for (auto* l : { &centsOffsetLabel, &equalCentsOffsetLabel })
            setShownIfChanged (*l, false);
    if (!namesShown && noteNameLabel.isVisible())
        for (auto* l : { &noteNameLabel, &octaveNumLabel, &sharpFlatLabel })
            setShownIfChanged (*l, false);
    bar.showLabels = namesShown;

    if (fr.present)
    {
        const float d = fr.p - (float)fr.t;
        // The bar judges every family by the wind table at the wind level.
        const float threshold =
            config.inTuneRangeCents[MVConfig::wind][(size_t)juce::jlimit (0, 3, config.getSkillLevel (MVConfig::wind))];
        if (namesShown)
            showNoteTexts (roundToInt (d), false);
        // Slow response swaps both the pitch and its reference. The cET text below makes the same
        // choice, so the two cents figures describe the same pitch.
        const float offset = config.use_slow_response ? fr.s - fr.S : fr.p - fr.P;
        hertzLabel.setText (juce::String::formatted ("%5.1f Hz", (double)(float)fr.hz), juce::dontSendNotification);
        const float cents = offset * 100.0f;
        if (centsShown)
            showCentsTexts (cents, config.use_slow_response ? fr.s - (float)fr.t : d);

        // The limit itself is out of tune: with a threshold of 10, an offset of 0.08 semitones is
        // 8 cents and in tune, while exactly 10 cents is not.
        if (threshold > std::abs (cents))
        {
            if (!inTuneColoured)
            {
                colourReadouts (juce::Colour (inTuneColour), false);
                inTuneColoured = true;
            }
        }
        else
        {
            leaveInTuneColour();
        }

        // Note, hold, offsets and statistics move only while the pitch is stable; between stable
        // stretches the bar keeps its last values.
        if (fr.stable)
        {
            if (onsetsShown)
            {
                const auto hold = config.getTunerThresholds (fr.family, fr.level).holdSeconds;
                bar.setNote (roundToInt (d));
                // In tune for 0.6 s with a hold of 1.5 s gives 0.4, and the value stops at 1. A
                // hold time of zero gives 0 instead of a division by zero.
                bar.holdProgress =
                    hold > 0.0f ? juce::jmin ((float)(reading.seconds (reading.inTuneNoteSamples) / hold), 1.0f) : 0.0f;
                bar.setOffsetCents (cents);
                bar.setOnsetOffsetCents ((fr.o - fr.P) * 100.0f, (float)reading.onsetTimbre);
            }
            updateStatisticsBar (juce::translate ("sec"));
        }

        if (bar.idle)
        {
            // The in-tune colour may have been set a few lines above in this same tick and must
            // not be painted over. Frequency and cET never take that colour, so they go back to
            // normal either way.
            if (!inTuneColoured)
                colourReadouts (normalTextColour, false);
            for (auto* l : { &hertzLabel, &equalCentsOffsetLabel })
                setTextColourIfChanged (*l, normalTextColour);
            bar.setIdle (false);
            ++lookChanges;
        }
    }
    else
    {
        // Must come before the idle colouring, which would otherwise be overwritten with the
        // normal colour.
        leaveInTuneColour();
        if (!bar.idle)
        {
            colourReadouts (juce::Colour (idleColour), true);
            bar.setIdle (true);
            ++lookChanges;
            inTuneColoured = false;
            dimStatistics();
        }
    }

    updateLevelLabel();
    if (config.show_time_streaks)
        updateTimeCounterLabel();
    if (auto* bridge = controller())
    {
        bridge->updateCountInView();
        bridge->updateKeyFromDroneSequencer();
        if (bridge->isRecording())
            updateRecordingLabel();
    }
}

//==============================================================================
void AnalysisPage::updateTargetDisplay (const TunerPitchFrame& fr)
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    const bool targetShown = tunerStyle == tunerStyleTarget;
    const bool wheelShown = config.show_tuner_wheel_new;
    const bool centsShown = config.show_cents_display;
    const bool namesShown = config.show_notename_display;
    auto& target = tunerOptions.targetView;
    auto& highlight = tunerOptions.toneWheel; // lights up the note under the mask
    auto& mask = tunerOptions.spotlightMask;  // turns with the pitch
    // While a touch or a reveal is under way the in-tune and idle transitions leave the
    // highlight's alpha alone. The value is taken once, so a change made during this tick counts
    // from the next.
    const bool wheelUntouched = wheelTouchTime == 0.0 && wheelRevealTime == 0.0;
    const float level = reading.peakLevel;
    const auto thresholds = config.getTunerThresholds (fr.family, fr.level);

    if (centsOffsetLabel.isVisible() != centsShown)
        for (auto* l : { &centsOffsetLabel, &equalCentsOffsetLabel })
            setShownIfChanged (*l, centsShown);
    if (noteNameLabel.isVisible() != namesShown)
        for (auto* l : { &noteNameLabel, &octaveNumLabel, &sharpFlatLabel })
            setShownIfChanged (*l, namesShown);

    // Stores the level even when it is not drawn, but repaints only if the target is visible and
    // shows its volume.
    auto setTargetLevel = [&target] (float newLevel)
    {
        if (target.magnitude == newLevel)
            return;
        target.magnitude = newLevel;
        if (target.isVisible() && target.showVolume)
            target.repaint();
    };

    if (fr.present)
    {
        const float d = fr.p - (float)fr.t;
        if (namesShown)
            showNoteTexts (roundToInt (d), true);
        const float offset = fr.familyPitch - fr.familyReference;
        hertzLabel.setText (juce::String::formatted ("%5.1f Hz", (double)(float)fr.hz), juce::dontSendNotification);
        const float cents = offset * 100.0f;
        if (centsShown)
            showCentsTexts (cents, fr.familyPitch - (float)fr.t);

        if (thresholds.inTuneCents > std::abs (cents))
        {
            if (!inTuneColoured)
            {
                colourReadouts (juce::Colour (inTuneColour), false);
                if (wheelUntouched && wheelShown)
                    setAlphaIfChanged (highlight, Look::wheelInTuneAlpha);
                inTuneColoured = true;
            }
        }
        else if (inTuneColoured)
        {
            leaveInTuneColour();
            if (wheelUntouched && wheelShown)
                setAlphaIfChanged (highlight, Look::wheelAlpha);
        }

        if (fr.stable && targetShown)
        {
            const float hold = thresholds.holdSeconds;
            const float start = hold > 0.0f ? (float)(reading.seconds (reading.noteSamples) / hold) : 0.0f;
            // Left uncapped because the burst compares it with 1.1; the hold amount below is
            // capped at 1. With a hold of 1 s and 1.2 s in tune, the hold shows 1 and the burst
            // fires. A zero hold time gives 0 and so no burst.
            const float progress = hold > 0.0f ? (float)(reading.seconds (reading.inTuneNoteSamples) / hold) : 0.0f;
            target.setTimbre (reading.timbre, juce::jmin (start, 1.0f));
            target.displayedNote = roundToInt (d);
            target.holdAmount = juce::jmin (progress, 1.0f);
            if (target.smiley != nullptr)
                target.smiley->holdAmount = target.holdAmount;
            target.setOffsetCentsWithMagnitude (cents, level);
            target.setOnsetOffsetCents ((fr.o - fr.P) * 100.0f, (float)reading.onsetTimbre);
            if (progress >= Look::burstHoldRatio && config.show_smile_surprise)
                particles.generateParticles (
                    particles.getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat()),
                    (float)targetSmiley.getWidth() * Look::burstSizeOfFace - Look::burstSizeInset);
        }
        else if (targetShown)
        {
            target.setTimbre (reading.timbre, 0.0f);
            setTargetLevel (level);
        }
        // Called for unstable pitches as well, so the bar can drop to its short look as soon as
        // the stable stretch ends.
        updateStatisticsBar ("s");

        lastDetectedPitch = d;
        if (wheelShown)
        {
            double q = (double)fr.familyPitch - fr.t;
            // Octaves fall together: 69 leaves 9 semitones, which is 270 degrees. A negative
            // remainder is the same angle counted the other way, -3 being -90 degrees.
            double turn = std::fmod (q, 12.0);
            if (config.use_custom_temperament && state.tuningManager != nullptr)
            {
                const float r = std::round ((float)q);
                // Takes out the temperament's shift of the nearest note. If 64 is tempered to
                // 63.86, a pitch of 63.86 leaves 3.86, gains 0.14 and lands on 4, the note's own
                // 120-degree mark. The key is lowered by fr.t because r is too.
                turn += (double)r - (double)state.tuningManager->applyTemperament (r, config.key_note - (float)fr.t);
            }
            // A component's transform works in its parent's coordinates, and getBounds() ignores
            // the transform, so this pivot stays put. Each rotation replaces the last one rather
            // than adding to it.
            const auto centre = mask.getBounds().toFloat().getCentre();
            mask.setTransform (juce::AffineTransform::rotation (
                (float)(turn * Look::degreesPerSemitone * Look::radiansPerDegree), centre.getX(), centre.getY()));
        }
    }
    else
    {
        leaveInTuneColour();
        target.setTimbre (reading.timbre, 0.0f);
        setTargetLevel (level);
    }

    // The display's idle look follows the detector's valid flag.
    if (reading.valid && target.plainStyle)
    {
        if (!inTuneColoured)
            colourReadouts (normalTextColour, false);
        for (auto* l : { &hertzLabel, &equalCentsOffsetLabel })
            setTextColourIfChanged (*l, normalTextColour);
        if (wheelUntouched && wheelShown)
            setAlphaIfChanged (highlight, Look::wheelAlpha);
        target.plainStyle = false;
        target.repaint();
        ++lookChanges;
    }
    else if (!reading.valid && (!target.plainStyle || !readoutsIdle()))
    {
        // The display starts in its idle look while the labels still show their
        // built placeholders in white: the first tick without a note dims them.
        colourReadouts (juce::Colour (idleColour), true);
        target.plainStyle = true;
        target.repaint();
        ++lookChanges;
        inTuneColoured = false;
        dimStatistics();
        // Needs no test of wheelShown, since a hidden wheel has alpha 0 as well.
        if (wheelUntouched)
            setAlphaIfChanged (highlight, 0.0f);
    }

    tunerOptions.endWheelRevealWhenDue();

    auto* bridge = controller();
    if (bridge != nullptr)
    {
        bridge->updateCountInView();
        if (bridge->isRecording())
            updateRecordingLabel();
    }
    if (config.show_time_streaks)
        updateTimeCounterLabel();
    if (bridge != nullptr)
        bridge->updateKeyFromDroneSequencer();
    updateLevelLabel();
    // Comes last so that with the wheel switched off the highlight is hidden whatever the steps
    // above did, even during a touch or reveal.
    if (!wheelShown)
        setAlphaIfChanged (highlight, 0.0f);
}
