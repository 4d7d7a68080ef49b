// The tuner page's readout: the 50 ms tick that turns what the main pitch
// detector publishes into note, cents, frequency, level, colours, the target or
// bar display, the live statistics and the burst; the tips, the practice timer and
// recording labels; and the page's start, stop and broadcaster registration.
//
// The detector's fields are relaxed atomics written by its analysis thread. A tick
// loads each once into `reading` and never locks or waits: values of two
// neighbouring analysis steps may meet in one reading, which the readout accepts.
#include "controller/ActionBridge.h"
#include "engine/AudioRecorder.h"
#include "engine/AudioTuner.h"
#include "engine/MvxTransportSource.h"
#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "pages/tuner/TunerPage.h"
#include "pages/tuner/TunerReading.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
using TunerReadout::centsText;
using TunerReadout::roundToInt;
using TunerReadout::transpositionOffset;
using PitchFrame = TunerPitchFrame;

// Target and bar take their figures from the same frame, so a rule about pitch or presence belongs
// in TunerPitchFrame::make and not in either display. The last argument tells make whether the
// reading holds any partials.
PitchFrame makeFrame (const TunerReading& r, const MVConfig& config, const KavoAudio::TuningManager* tuning)
{
    return TunerPitchFrame::make (r, config, tuning, r.partialCount != 0);
}

/** How the readout shows what it reads. */
struct Look
{
    static constexpr float wheelInTuneAlpha = 0.95f, wheelAlpha = 0.7f;
    // Twelve semitones of 30 degrees make one full turn, so an octave brings the wheel back to the
    // same place. Changing this value alone would put the pitch names out of step with the octave.
    static constexpr double degreesPerSemitone = 30.0;
    static constexpr double radiansPerDegree = 0.017453292;
    // A ratio, not seconds: with a hold time of 2 s the burst starts once the note has been held
    // in tune for 2.2 s.
    static constexpr float burstHoldRatio = 1.1f; // of the hold time spent in tune
    // The burst is sized from the face: a face 200 pixels wide gives 200 * 0.5 - 5 = 95.
    static constexpr float burstSizeOfFace = 0.5f, burstSizeInset = 5.0f;
    // The live statistics: a passage counts once it is longer than this.
    static constexpr float passageSeconds = 0.8f;
    static constexpr float statsAlphaIdle = 0.5f, statsAlphaShort = 0.6f, statsAlphaShown = 0.9f;
    static constexpr float tapStatsAlphaShown = 0.8f;
};

// May return null, so callers test the result before using it.
ActionBridge* controller()
{
    return AppState::getInstance()->actionBridge;
}
} // namespace

//==============================================================================
void TunerPage::setShownIfChanged (juce::Component& c, bool shown)
{
    // lookChanges moves on only when the helper reports a real change, here and in the two setters
    // below. Going through these setters lets the tick state the wanted look every 50 ms without
    // counting steps that change nothing.
    if (TunerReadout::setShown (c, shown))
        ++lookChanges;
}

void TunerPage::setAlphaIfChanged (juce::Component& c, float alpha)
{
    if (TunerReadout::setAlpha (c, alpha))
        ++lookChanges;
}

void TunerPage::setTextColourIfChanged (juce::Label& label, juce::Colour colour)
{
    if (TunerReadout::setTextColour (label, colour))
        ++lookChanges;
}

// 12.3456 s becomes 12346. The value passes through 64 bits so that narrowing keeps the low 32
// bits and the counter wraps after about 49.7 days. Deadlines must therefore be compared by signed
// difference and not with a plain less-than.
juce::uint32 TunerPage::millisecondCounter() const
{
    // The host clock is that counter in seconds: back to whole milliseconds.
    return (juce::uint32) (juce::int64)std::llround (hostClock() * 1000.0);
}

//==============================================================================
void TunerPage::timerCallback()
{
    // This must come before the switch: the display methods below work from this copy and do not
    // ask the detector again.
    reading = TunerReading::of (AppState::getInstance()->audioTuner);

    switch (currentTunerStyle)
    {
    case tunerStyleTarget:
        updateNoteDisplay();
        break;
    // With this style updateNoteDisplay treats the cents and note name as not shown and leaves
    // their texts alone, so the two calls after it write them.
    case tunerStyleNone:
        updateNoteDisplay();
        updateCents();
        updateNoteName();
        break;
    case tunerStyleBar:
        updateBarDisplay();
        break;
    default:
        break;
    }

    // A style chosen since the last tick takes effect from the next one.
    followTunerStyle (false);
    auto& state = *AppState::getInstance();
    auto& config = state.config;

    // The one-time tips, due a while after the page showed; each is shown at most
    // once, and a deadline that passes while the page is away is dropped.
    const auto now = millisecondCounter();
    // The signed difference survives the counter's wrap: with due at 0xFFFFFFF0 and now at 0x10
    // the result is 32, which counts as due. It holds for deadlines less than 2^31 ms away, about
    // 24 days. Zero means that no tip is waiting.
    auto tipDue = [now] (juce::uint32 due) { return due != 0 && (juce::int32) (now - due) >= 0; };
    auto* services = state.mainComponentServices;
    if (tipDue (modeTipDue))
    {
        if (isShowing() && !config.shown_mode_tip)
        {
            if (services != nullptr)
                services->showPopTip (
                    juce::translate ("This button allows for selection of the instrument mode, in-tune range, and "
                                     "damping. Choose the setting that best represents the instrument you are "
                                     "tuning. You can select the transposition by tapping the text area nearby."),
                    Timing::modeTipMs, &modeButton, Timing::tipWidth);
            config.shown_mode_tip = true;
        }
        modeTipDue = 0;
    }
    if (tipDue (tunerTypeTipDue))
    {
        if (isShowing() && !config.shown_tunertype_tooltip)
        {
            if (services != nullptr)
                services->showPopTip (
                    juce::translate ("Switch between the string tuner and target tuner with this button."),
                    Timing::tunerTypeTipMs, &tunermode, Timing::tipWidth);
            config.shown_tunertype_tooltip = true;
        }
        tunerTypeTipDue = 0;
    }
}

//==============================================================================
void TunerPage::updateNoteDisplay()
{
    // Without a present reading the whole look stays as the last tick left it. That differs from a
    // present reading without a note, which goes on to the dimmed look further down.
    if (!startWork())
        return;

    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    const auto fr = makeFrame (reading, config, state.tuningManager);

    const bool target = currentTunerStyle == tunerStyleTarget;
    const bool wheelShown = target && config.show_tuner_wheel_new;
    const bool centsShown = target && config.show_cents_display;
    const bool nameShown = target && config.show_notename_display;
    // Both times are zero when no touch or reveal is under way. The in-tune and no-note steps
    // below change the wheel's alpha only then, so that they do not fight with a wheel the user
    // has brought up.
    const bool wheelUntouched = wheelTouchTime == 0.0 && wheelRevealTime == 0.0;
    auto& targetView = optionView.targetView;
    auto& smallCents = optionView.centsOffsetLabel;
    auto& wheel = optionView.toneWheel;

    // centsOffsetLabel stands for all three cents labels: its visibility decides whether the group
    // is shown. The other branch hides just the small label inside the option view.
    if (centsShown && !centsOffsetLabel.isVisible())
        for (auto* l : { &centsOffsetLabel, &equalCentsOffsetLabel, &centsStaticLabel })
            setShownIfChanged (*l, true);
    else if (!centsShown && centsOffsetLabel.isVisible())
        setShownIfChanged (smallCents, false);
    if (nameShown && !noteNameLabel.isVisible())
        for (auto* l : { &noteNameLabel, &octaveNumLabel, &sharpFlatLabel })
            setShownIfChanged (*l, true);

    if (nameShown && fr.present)
        updateNoteName();

    if (!fr.present)
    {
        if (inTuneColoured)
        {
            colourNoteLabels (normalTextColour);
            inTuneColoured = false;
        }
        // Without a note the held share is zero, but the level below still follows the sound, so
        // the target keeps reacting to noise or a fading tone.
        targetView.setTimbre (reading.timbre, 0.0f);
        setTargetMagnitude (reading.peakLevel);
    }
    else
    {
        // Pitches are in semitones, so the factor 100 gives cents: 69.12 against a reference of
        // 69.00 is 12 cents sharp, and a flat note comes out negative.
        const float c = (fr.familyPitch - fr.familyReference) * 100.0f;
        hertzLabel.setText (juce::String::formatted ("%5.1f Hz", (double)(float)fr.hz), juce::dontSendNotification);

        if (centsShown)
        {
            const auto text = centsText (c, config.show_tenth_cent);
            centsOffsetLabel.setText (text, juce::dontSendNotification);
            smallCents.setText (text, juce::dontSendNotification);
            if (config.use_custom_temperament)
            {
                // The second figure ignores the temperament and measures from the nearest
                // equal-tempered semitone. With v at 61.07 it shows 7 cents, while c for a
                // tempered reference of 61.10 would be -3.
                const float v = fr.familyPitch - (float)fr.t;
                const float e = (v - std::round (v)) * 100.0f;
                equalCentsOffsetLabel.setText (centsText (e, config.show_tenth_cent, " cET"),
                                               juce::dontSendNotification);
            }
        }

        const auto thresholds = config.getTunerThresholds (fr.family, fr.level);
        const float magnitude = std::abs (c);
        // The comparison is strict: with a range of 5 cents, 4.9 is in tune and 5.0 is not.
        // Colours change only when the limit is crossed, so inTuneColoured must be kept in step
        // wherever the labels are recoloured.
        if (thresholds.inTuneCents > magnitude)
        {
            if (!inTuneColoured)
            {
                colourNoteLabels (juce::Colour (inTuneColour));
                if (wheelShown && wheelUntouched)
                    setAlphaIfChanged (wheel, Look::wheelInTuneAlpha);
                inTuneColoured = true;
            }
            // The small label goes once the pitch is inside the smile range. Between the smile
            // range and the in-tune range it keeps the state it had, which avoids flicker at the
            // inner limit.
            if (smallCents.isVisible() && thresholds.smileCents > magnitude)
                setShownIfChanged (smallCents, false);
        }
        else
        {
            if (inTuneColoured)
            {
                colourNoteLabels (normalTextColour);
                if (wheelShown && wheelUntouched)
                    setAlphaIfChanged (wheel, Look::wheelAlpha);
                inTuneColoured = false;
            }
            // Out of tune, the small label gives way in two cases: when the thinking look is on
            // and the error has reached its limit, or when the centre of the target is used for
            // the volume.
            if (centsShown)
                setShownIfChanged (smallCents, config.show_thinking && magnitude >= thresholds.thinkingCents
                                                   ? false
                                                   : !config.show_target_volume_center);
        }

        if (fr.stable && target)
        {
            const float onsetCents = (float)(((double)fr.o - (double)fr.P) * 100.0);
            // Before its first configuration the detector may know no sample rate:
            // then nothing has been held yet.
            const bool rateKnown = reading.sampleRate > 0.0;
            const float hold = thresholds.holdSeconds;
            // Samples over sample rate give seconds, and seconds over the hold time give the share
            // held: 22050 samples at 44100 Hz are 0.5 s, or 0.25 of a 2 s hold.
            const float toneRatio =
                rateKnown ? (float)(((double)reading.steadyToneSamples / reading.sampleRate) / hold) : 0.0f;
            // This ratio stays unclamped because the burst waits for a value above 1. The views
            // get it limited to 1 further down; clamping it here would mean that the burst could
            // not start.
            const float noteRatio =
                rateKnown ? (float)(((double)reading.inTuneNoteSamples / reading.sampleRate) / hold) : 0.0f;
            targetView.setTimbre (reading.timbre, juce::jmin (toneRatio, 1.0f));
            targetView.holdAmount = juce::jmin (noteRatio, 1.0f);
            // The face can be unlinked even in the target style: a style picked up by the tick
            // changes currentTunerStyle at once, but the face is linked by updateMisc.
            if (targetView.smiley != nullptr)
                targetView.smiley->holdAmount = targetView.holdAmount;
            targetView.setOffsetCentsWithMagnitude (c, reading.peakLevel);
            targetView.setOnsetOffsetCents (onsetCents, (float)reading.onsetTimbre);

            // The celebration goes on for as long as the note stays held in tune.
            if (noteRatio >= Look::burstHoldRatio && config.show_smile_surprise)
                burst.generateParticles (
                    burst.getLocalPoint (&targetView, targetView.getLocalBounds().getCentre().toFloat()),
                    (float)face.getWidth() * Look::burstSizeOfFace - Look::burstSizeInset);
        }
        // The statistics run in every style that reaches this method. A note that is present but
        // not stable leaves them alone and, on the target, drops the hold to zero while the level
        // keeps moving.
        if (fr.stable)
            updateStatisticsBar();
        else if (target)
        {
            targetView.setTimbre (reading.timbre, 0.0f);
            setTargetMagnitude (reading.peakLevel);
        }

        lastRelativePitch = fr.p - (float)fr.t;

        if (wheelShown)
        {
            double v = (double)fr.familyPitch - fr.t;
            if (config.use_custom_temperament && state.tuningManager != nullptr)
            {
                // The wheel's marks are equally spaced, so the tempered note's distance from its
                // equal place is added back. If applyTemperament turns 4 into 3.86, a pitch of
                // 3.86 gains 0.14 and lands on 4, exactly at its mark.
                const float r = std::round ((float)v);
                v += (double)r - (double)state.tuningManager->applyTemperament (r, wheelKey - (float)fr.t);
            }
            // Whole octaves are dropped first: v of 15 leaves 3, which is 90 degrees or about
            // 1.571 radians. A negative v keeps its sign and turns the other way to an equivalent
            // place.
            const double radians = std::fmod (v, 12.0) * Look::degreesPerSemitone * Look::radiansPerDegree;
            // getBounds leaves the component's own transform out, so the pivot stays put from tick
            // to tick, and each new rotation replaces the last instead of adding to it.
            const auto centre = optionView.spotlightMask.getBounds().toFloat().getCentre();
            optionView.spotlightMask.setTransform (
                juce::AffineTransform::rotation ((float)radians, centre.getX(), centre.getY()));
        }

        // Runs once when a note ends the no-note look. It comes after the in-tune test so that a
        // note which starts in tune keeps the colour it was just given.
        if (targetView.plainStyle)
        {
            if (!inTuneColoured)
                colourNoteLabels (normalTextColour);
            setTextColourIfChanged (hertzLabel, normalTextColour);
            setTextColourIfChanged (equalCentsOffsetLabel, normalTextColour);
            if (wheelShown && wheelUntouched)
                setAlphaIfChanged (wheel, Look::wheelAlpha);
            targetView.plainStyle = false;
            targetView.repaint();
            ++lookChanges;
        }
    }

    if (!fr.present)
    {
        // The display may start in its no-note look while the labels still show
        // their built placeholders in white: the first tick without a note dims them.
        if (!targetView.plainStyle || !labelsIdle())
        {
            colourNoteLabels (juce::Colour (idleColour));
            setTextColourIfChanged (hertzLabel, juce::Colour (idleColour));
            setTextColourIfChanged (equalCentsOffsetLabel, juce::Colour (idleColour));
            targetView.plainStyle = true;
            targetView.repaint();
            ++lookChanges;
            inTuneColoured = false;
            dimStatistics();
        }
        if (smallCents.isVisible())
            setShownIfChanged (smallCents, false);
        // Without a note the wheel fades out, unless a touch or reveal still holds it.
        if (wheelUntouched)
            setAlphaIfChanged (wheel, 0.0f);
        inTuneColoured = false;
    }

    optionView.endWheelRevealWhenDue();
    updateFurniture();
    if (config.show_target_volume)
        updateLevelLabel();
    // This comes last and does not ask about touches: a wheel that is switched off, or belongs to
    // another style, stays invisible even during a reveal.
    if (!wheelShown)
        setAlphaIfChanged (wheel, 0.0f);
}

void TunerPage::updateBarDisplay()
{
    if (!startWork())
        return;

    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    const bool barNotesShown = config.show_keyboard_tuner;
    const bool centsShown = config.show_cents_display && config.show_keyboard_cents;
    auto& bar = optionView.tunerBar;
    bar.showLabels = config.show_notename_display;
    const auto fr = makeFrame (reading, config, state.tuningManager);

    if (centsShown && !centsOffsetLabel.isVisible())
        setShownIfChanged (centsOffsetLabel, true);

    if (fr.present)
    {
        // The bar judges every family by the wind table at the wind level.
        const float range = config.inTuneRangeCents[MVConfig::wind][(size_t)config.getSkillLevel (MVConfig::wind)];
        if (config.show_notename_display)
            updateNoteName();
        // Both operands come from the same response, slow or normal. Mixing the two would show the
        // lag between them as a tuning error.
        const float c = config.use_slow_response ? (fr.s - fr.S) * 100.0f : (fr.p - fr.P) * 100.0f;
        hertzLabel.setText (juce::String::formatted ("%5.1f Hz", (double)(float)fr.hz), juce::dontSendNotification);
        if (centsShown)
            updateCents();

        if (range > std::abs (c))
        {
            if (!inTuneColoured)
            {
                colourNoteLabels (juce::Colour (inTuneColour));
                inTuneColoured = true;
            }
        }
        else if (inTuneColoured)
        {
            colourNoteLabels (normalTextColour);
            inTuneColoured = false;
        }

        // While the pitch is not stable the bar is sent no new note or offsets, so it does not
        // jump about during an attack. The labels and their colours above still follow.
        if (fr.stable)
        {
            if (barNotesShown)
            {
                const float onsetCents = (float)(((double)fr.o - (double)fr.P) * 100.0);
                bar.setNote (roundToInt ((double)fr.p - fr.t));
                bar.setOffsetCents (c);
                bar.setOnsetOffsetCents (onsetCents, (float)reading.onsetTimbre);
            }
            updateStatisticsBar();
        }

        // Runs once when a note ends the idle look. The three labels in the loop are outside
        // colourNoteLabels and need their own recolouring here and on the way back to idle.
        if (bar.idle)
        {
            if (!inTuneColoured)
                colourNoteLabels (normalTextColour);
            for (auto* l : { &centsStaticLabel, &hertzLabel, &equalCentsOffsetLabel })
                setTextColourIfChanged (*l, normalTextColour);
            bar.setIdle (false);
            ++lookChanges;
        }
    }
    else
    {
        if (inTuneColoured)
        {
            colourNoteLabels (normalTextColour);
            inTuneColoured = false;
        }
        // The label test also catches the first tick, when the bar may already be idle but the
        // labels still have their starting colour. Once both agree, the block is skipped and
        // nothing is repainted.
        if (!bar.idle || !labelsIdle())
        {
            colourNoteLabels (juce::Colour (idleColour));
            for (auto* l : { &centsStaticLabel, &hertzLabel, &equalCentsOffsetLabel })
                setTextColourIfChanged (*l, juce::Colour (idleColour));
            bar.idle = true;
            bar.updateState();
            ++lookChanges;
            inTuneColoured = false;
            dimStatistics();
        }
    }

    if (config.show_target_volume)
        updateLevelLabel();
    updateFurniture();
}

//==============================================================================
bool TunerPage::startWork()
{
    if (!reading.present)
        return false;
    // Joining is put off until the detector has delivered a reading, and is tried again on each
    // such tick until it succeeds. The flag then prevents a second registration.
    if (!listenersRegistered)
        listenersRegistered = registerListeners();
    return true;
}

void TunerPage::colourNoteLabels (juce::Colour colour)
{
    for (auto* l : { &centsOffsetLabel, &noteNameLabel, &sharpFlatLabel, &octaveNumLabel })
        setTextColourIfChanged (*l, colour);
}

bool TunerPage::labelsIdle() const
{
    // One label answers for all four that colourNoteLabels sets. Recolouring noteNameLabel on its
    // own would make this test wrong and leave the others undimmed or dim them again.
    return noteNameLabel.findColour (juce::Label::textColourId) == juce::Colour (idleColour);
}

void TunerPage::setTargetMagnitude (float level)
{
    auto& targetView = optionView.targetView;
    // An exact comparison is enough here, since it only filters out a level that has not moved.
    if (targetView.magnitude == level)
        return;
    targetView.magnitude = level;
    // The level shows only as the target's band; the hidden target needs no repaint.
    if (targetView.isVisible() && targetView.showVolume)
        targetView.repaint();
}

// The duration label's alpha doubles as the state: 0 means that no figures are on show, and then
// the invitation must be left as it is.
void TunerPage::dimStatistics()
{
    // The last passage's figures stay, dimmed, until the next one starts.
    if (totalDurationLabel.getAlpha() > 0.0f)
    {
        setAlphaIfChanged (totalDurationLabel, Look::statsAlphaIdle);
        setAlphaIfChanged (statsBar, Look::statsAlphaIdle);
        setAlphaIfChanged (tapStatsLabel, 0.0f);
    }
}

// Three looks follow from the duration label's alpha: 0 shows the invitation, 0.5 the dimmed
// figures of the last passage and 1 the running ones. Changing one of these alphas means checking
// the tests here and in dimStatistics.
void TunerPage::updateStatisticsBar()
{
    const auto& config = AppState::getInstance()->config;
    if (!config.show_percent_intune || !(reading.sampleRate > 0.0))
        return;

    const float seconds = (float)((double)reading.passageSamples / reading.sampleRate);
    if (seconds > Look::passageSeconds)
    {
        statsBar.inTuneRatio = reading.passageInTuneRatio;
        statsBar.nearRatio = reading.passageNearRatio;
        statsBar.farRatio = reading.passageFarRatio;
        statsBar.updateState();
        totalDurationLabel.setText (juce::String::formatted ("%2d ", roundToInt (seconds)) + juce::translate ("sec"),
                                    juce::dontSendNotification);
        // True both for hidden and for dimmed figures, so the full look is restored once per
        // passage, while the ratios and seconds above are refreshed on every call.
        if (totalDurationLabel.getAlpha() < 1.0f)
        {
            statsBar.showPercent = true;
            statsBar.updateState();
            setAlphaIfChanged (statsBar, Look::statsAlphaShown);
            setAlphaIfChanged (totalDurationLabel, 1.0f);
            setAlphaIfChanged (tapStatsLabel, 0.0f);
        }
    }
    else if (totalDurationLabel.getAlpha() > 0.0f)
    {
        // A new passage: the invitation returns until it is long enough to judge.
        statsBar.showPercent = false;
        statsBar.updateState();
        setAlphaIfChanged (statsBar, Look::statsAlphaShort);
        setAlphaIfChanged (totalDurationLabel, 0.0f);
        setAlphaIfChanged (tapStatsLabel, Look::tapStatsAlphaShown);
    }
}

void TunerPage::updateLevelLabel()
{
    optionView.levelLabel.setText (
        TunerReadout::levelText (reading.peakLevel, AppState::getInstance()->config.allow_autogain_newer),
        juce::dontSendNotification);
}

// Shared end of both displays, reached with or without a note. The controller may be missing, so
// each use of it is guarded separately and the practice timer makes its own test.
void TunerPage::updateFurniture()
{
    auto& config = AppState::getInstance()->config;
    auto* bridge = controller();
    if (bridge != nullptr)
        bridge->updateCountInView();
    if (bridge != nullptr && bridge->isRecording())
        updateRecordingLabel();
    if (config.show_time_streaks)
        updateTimeCounterLabel();
    if (bridge != nullptr)
        bridge->updateKeyFromDroneSequencer();
}

//==============================================================================
void TunerPage::updateCents()
{
    if (!reading.present)
        return;
    const auto& config = AppState::getInstance()->config;
    const float p = (float)reading.normal.mean;
    // A mean that is not finite has no nearest note, so the label keeps its last text.
    if (!std::isfinite (p))
        return;
    // Measured from the nearest whole semitone, so the result lies between -50 and 50: 68.7 rounds
    // to 69 and shows -30.
    const float c = (p - std::round (p)) * 100.0f;
    centsOffsetLabel.setText (centsText (c, config.show_tenth_cent), juce::dontSendNotification);
    if (config.use_custom_temperament)
    {
        float e = c;
        if (config.use_slow_response)
        {
            // With the slow response on, just the second label uses the slower mean. If that one
            // is not finite, the first label has already been updated and the second keeps its
            // text.
            const float s = (float)reading.slow.mean;
            if (!std::isfinite (s))
                return;
            e = (s - std::round (s)) * 100.0f;
        }
        equalCentsOffsetLabel.setText (centsText (e, config.show_tenth_cent, " cET"), juce::dontSendNotification);
    }
}

void TunerPage::updateNoteName()
{
    if (!reading.present)
        return;
    const auto& config = AppState::getInstance()->config;
    const double p = (double)(float)reading.normal.mean;
    if (!std::isfinite (p))
        return;
    // The transposition is taken off before rounding: with an offset of 2, a mean of 60.3 becomes
    // 58.3 and names note 58.
    const auto texts = TunerReadout::noteTexts (roundToInt (p - transpositionOffset (config)));
    noteNameLabel.setText (texts.name, juce::dontSendNotification);
    sharpFlatLabel.setText (texts.accidental, juce::dontSendNotification);
    octaveNumLabel.setText (texts.octave, juce::dontSendNotification);
}

void TunerPage::updateTimeCounterLabel()
{
    const double now = (double)millisecondCounter() / 1000.0;
    // Limits how often the text is rebuilt. The time of the last update moves on only after a text
    // was written, so while no session runs the check is repeated and the label appears promptly
    // once one starts.
    if (now <= lastTimeCounterUpdate + Timing::timeCounterSeconds)
        return;
    auto* bridge = controller();
    if (bridge == nullptr || !(bridge->sessionStartTime > 0.0))
        return;

    TunerReadout::showPracticeTime (*bridge, hostClock(), false, isShowing(), timeCounterLabel, streakdayslabel);
    lastTimeCounterUpdate = now;
}

void TunerPage::updateRecordingLabel()
{
    // An empty text means there is nothing to report: the label is hidden and its old text is left
    // in place.
    const auto text = TunerReadout::recordingStatusText (juce::translate ("Playing"));
    if (text.isNotEmpty())
        recordingInfoLabel.setText (text, juce::dontSendNotification);
    setShownIfChanged (recordingInfoLabel, text.isNotEmpty());
}

void TunerPage::updateMisc()
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    playRecView.updateState();
    sidebar.updateState();
    optionView.updateMisc();

    const auto* bridge = state.actionBridge;
    setAlphaIfChanged (timedEventFrame, bridge != nullptr && bridge->timedEventStartTime > 0.0 ? 1.0f : 0.0f);

    // damp_mode comes from the settings and is used as an array index below, so it is first forced
    // into the range of known families.
    const int family = juce::jlimit (0, MVConfig::numFamilies - 1, config.damp_mode);
    face.skillMode = config.getSkillLevel (family);
    for (size_t i = 0; i < face.smileRangeCents.size(); ++i)
        face.smileRangeCents[i] = config.smileRangeCents[(size_t)family][i];

    followTunerStyle (true);
}

// The tick passes false and just follows the style; updateMisc passes true and also links or
// unlinks the face. The style is handed to the option view only when it differs, so repeated calls
// do not rebuild the display.
void TunerPage::followTunerStyle (bool linkFace)
{
    // The control block follows, so that the display shown matches the work done.
    const int style = AppState::getInstance()->config.tuner_page_tuner_style;
    if (style != currentTunerStyle)
        optionView.setTunerStyle ((TunerStyle)style, false);
    currentTunerStyle = style;
    if (!linkFace)
        return;
    if (currentTunerStyle == tunerStyleTarget)
    {
        optionView.targetView.smiley = &face;
    }
    else
    {
        // Unlinking comes with hiding, so the target no longer passes its hold amount to a face
        // that is not on show.
        optionView.targetView.smiley = nullptr;
        setShownIfChanged (face, false);
    }
}

//==============================================================================
void TunerPage::activateStuff()
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    // Style, face and skill settings are brought up to date before the timer starts, so the first
    // tick works for the style that is shown. The method may run again while the page is active;
    // startTimer then just restarts the interval.
    updateMisc();
    if (state.metronome != nullptr)
        tempoFlasher.updateFlashing();

    const int family = juce::jlimit (0, MVConfig::numFamilies - 1, config.damp_mode);
    const int level = config.getSkillLevel (family);
    if (auto* bridge = state.actionBridge)
        bridge->updateSettingsForDamp (family, config.getDampingChoice (family), level);
    optionView.activateStuff ((SkillMode)level);
    updateButtons();
    startTimer (Timing::tickMs);
}

void TunerPage::deactivateStuff()
{
    stopTimer();
    tempoFlasher.setActive (false);
    // Mic tracking ends with the page. Switched off here rather than through the
    // button's handler, which turns tracking to the opposite of what the controller
    // has: a button that was out of step would switch tracking on.
    if (auto* bridge = AppState::getInstance()->actionBridge; bridge != nullptr && bridge->micTrackingEnabled)
        bridge->setMicTrackingEnabled (false);
    // The button is set without a notification because its handler would toggle tracking again.
    pitchref.setToggleState (false, juce::dontSendNotification);
}

void TunerPage::visibilityChanged()
{
    // isShowing also requires the parents to be visible, so a page made visible inside a hidden
    // parent is treated as hidden.
    if (!isShowing())
    {
        deactivateStuff();
        shownSinceHidden = false;
        return;
    }

    activateStuff();
    updateSidebarShownState();
    if (!shownSinceHidden)
    {
        shownSinceHidden = true;
        // The flag above limits this to one hint per showing, even if the method is called again.
        // The page may be deleted before the delay is over, hence the safe pointer, which turns
        // null in that case.
        juce::Timer::callAfterDelay (Timing::mixerHintDelayMs,
                                     [page = juce::Component::SafePointer<TunerPage> (this)]
                                     {
                                         if (page != nullptr)
                                             page->showMixerHint();
                                     });
    }

    const auto& config = AppState::getInstance()->config;
    // 0 means "none": a deadline that lands on it moves a millisecond on.
    const auto due = juce::jmax<juce::uint32> (1, millisecondCounter() + Timing::tipDelayMs);
    // One tip is armed per showing at most: the mode tip goes first, and the tuner type tip waits
    // until the mode tip has been marked as shown.
    if (!config.shown_mode_tip)
        modeTipDue = due;
    else if (!config.shown_tunertype_tooltip)
        tunerTypeTipDue = due;
}

void TunerPage::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& state = *AppState::getInstance();
    if (source == &state.suspendedBroadcaster)
    {
        // Coming back from suspension restarts the page only if it is on screen; otherwise the
        // timer stays off until visibilityChanged starts it.
        if (!state.suspended && isShowing())
            activateStuff();
        else
            deactivateStuff();
        return;
    }
    // Any other broadcaster means that settings or state changed: the view is refreshed, but the
    // timer is neither started nor stopped.
    updateButtons();
    updateMisc();
}

bool TunerPage::registerListeners()
{
    return TunerReadout::joinPageBroadcasters (*this, &ActionBridge::tunerPageStyleBroadcaster);
}
