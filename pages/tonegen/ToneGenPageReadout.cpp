// The sound page's activation and timers: the live tuner readout, the practice
// time, the one-shot deadlines and the re-strike of latched string pads.
//
// The detector's fields are relaxed atomics written by its analysis thread. A tick
// loads each once into a snapshot and never locks or waits: values of two
// neighbouring analysis steps may meet in one snapshot, which the readout accepts.
// Every write goes through the change helpers, so a tick on a steady input asks
// for no repaint.
#include "controller/ActionBridge.h"
#include "engine/AudioRecorder.h"
#include "engine/AudioTuner.h"
#include "engine/MvxTransportSource.h"
#include "engine/PatchConfig.h"
#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/TargetSmiley.h"
#include "pages/tuner/TunerReading.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

#include <cmath>
#include <numeric>

namespace
{
/** The detector's tests on a snapshot. */
struct Thresholds
{
    // A note is usable while the validity track has gathered more than one frame
    // and its spread stays below this (semitones squared).
    static constexpr double validWeight = 1.0, validSpread = 20.0;
    // A note is stable once its track has gathered two frames and its spread is
    // below 0.44 semitones squared (the single-precision value the detector holds).
    static constexpr double stableWeight = 2.0, stableSpread = (double)0.44f;
};

/** What one tick reads of the detector. */
struct Snapshot
{
    double p = 0, s = 0, o = 0; // current, slow and onset pitch (fractional MIDI notes)
    double validity = 0, spread = 0;
    bool noteActive = false, stable = false;
    // Sample counts; divided by sampleRate they give seconds for the hold progress, the statistics
    // passage and the grid's live note respectively.
    std::int64_t noteSamples = 0, stableSamples = 0, gridSamples = 0;
    // Stays 0 when there is no rate yet, so each division by it is guarded.
    double sampleRate = 0;
    // Shares in the order in tune, near, far, as the statistics bar takes them.
    std::array<float, 3> ratios{};
    float onsetSpread = 0, timbre = 0;
};

// Copies the detector's values one by one, so the rest of the tick works on fixed numbers even
// while the analysis thread goes on writing.
Snapshot readDetector (const KavoAudio::AudioTuner& d)
{
    Snapshot r;
    r.p = d.currentPitch.get();
    r.s = d.slowPitch.get();
    r.o = d.onsetPitch.get();
    r.validity = d.pitchValidity.get();
    r.spread = d.pitchSpread.get();
    r.noteActive = d.noteActive.get();
    // Response mode 0 judges stability on the slow track, any other mode on the normal one.
    const bool slowMode = d.responseMode.get() == 0;
    const auto& track = slowMode ? d.slowTrack : d.normalTrack;
    // Both tests are strict: a weight of exactly 2 is not stable yet.
    r.stable = track.weight.get() > Thresholds::stableWeight && track.variance.get() < Thresholds::stableSpread;
    r.noteSamples = d.noteSamples.get();
    r.stableSamples = d.stableSamples.get();
    r.gridSamples = d.gridSamples.get();
    r.sampleRate = d.sampleRate.get();
    for (size_t i = 0; i < r.ratios.size(); ++i)
        r.ratios[i] = d.statsRatios[i].get();
    r.onsetSpread = (float)d.onsetSpread.get();
    r.timbre = d.timbre.get();
    return r;
}

/** Integers the texts are made of, held inside the int range. */
int nearest (double value)
{
    // The limit lies below the largest int (about 2.147e9), so the cast cannot overflow. A NaN
    // would pass through the clamp, so callers check for finite values first. Halves round away
    // from zero: 60.5 gives 61.
    constexpr double limit = 1.0e9;
    return (int)juce::jlimit (-limit, limit, std::round (value));
}

// The sign is always written and the width padded, so the text keeps its place as the value moves:
// 3.4 gives " +3.4" with tenths and "  +3" without.
juce::String centsText (double cents, bool tenths, const char* suffix = "")
{
    return (tenths ? juce::String::formatted ("%+5.1f", cents) : juce::String::formatted ("%+4d", nearest (cents))) +
           suffix;
}

juce::Colour colourOf (const juce::Label& l)
{
    return l.findColour (juce::Label::textColourId);
}

// The signed difference keeps the test right when the 32-bit clock wraps. With due = 5 and now =
// 0xFFFFFFFE the difference is -7, not due yet; at now = 6 it is 1, due. This holds for deadlines
// less than 2^31 ms (about 24 days) away.
bool deadlineDue (juce::uint32 due, juce::uint32 now)
{
    return due != 0 && (juce::int32) (now - due) >= 0;
}

/** 0 means "none": a deadline that lands on it moves a millisecond on. */
juce::uint32 deadlineAfter (juce::uint32 now, juce::uint32 delayMs)
{
    // The sum may wrap: 0xFFFFFF00 + 256 gives 0, which would read as no deadline, so 1 is
    // returned.
    const auto due = now + delayMs;
    return due == 0 ? 1 : due;
}

AppState& appState()
{
    return *AppState::getInstance();
}

// May be null; each caller here tests the result before using it.
ActionBridge* controller()
{
    return appState().actionBridge;
}
} // namespace

//==============================================================================
void ToneGenPage::setTextIf (juce::Label& l, const juce::String& t)
{
    // readoutChanges counts the writes that really changed something, here and in the three
    // helpers below. A tick that leaves it alone has asked for no repaint.
    readoutChanges += TunerReadout::setText (l, t) ? 1 : 0;
}

void ToneGenPage::setShownIf (juce::Component& c, bool shown)
{
    readoutChanges += TunerReadout::setShown (c, shown) ? 1 : 0;
}

void ToneGenPage::setAlphaIf (juce::Component& c, float alpha)
{
    readoutChanges += TunerReadout::setAlpha (c, alpha) ? 1 : 0;
}

void ToneGenPage::setColourIf (juce::Label& l, juce::Colour colour)
{
    readoutChanges += TunerReadout::setTextColour (l, colour) ? 1 : 0;
}

// Colours the four labels that turn with the tuning verdict. The hertz, static cents and
// equal-temperament labels are coloured separately, as they do not follow it.
void ToneGenPage::colourReadoutLabels (juce::Colour colour)
{
    for (auto* l : { &centsOffsetLabel, &noteNameLabel, &sharpFlatLabel, &octaveNumLabel })
        setColourIf (*l, colour);
}

//==============================================================================
void ToneGenPage::refreshDisplayOffset()
{
    const auto* bridge = controller();
    // Whole semitones taken off the sounding pitch to get the written one: with an offset of 2, a
    // sounding 62 reads as 60. The string tuner uses 0, so its pads are compared at sounding
    // pitch.
    displayOffset = playType == TonePlayType::stringTuner || bridge == nullptr
                        ? 0
                        : (int)std::lround (bridge->getTransposeOffset());
}

// Brings the page in line with the settings, then starts the readout timer. The timer comes last
// so that the first tick finds the limits, the octave and the display offset in place.
void ToneGenPage::activateStuff()
{
    auto& state = appState();
    auto& config = state.config;
    updateMisc();

    // A stored value outside the families is pulled into range before it selects a table;
    // updateReadout() clamps in the same way, so both judge by the same family.
    const int family = juce::jlimit (0, MVConfig::numFamilies - 1, config.damp_mode);
    const int level = config.getSkillLevel (family);
    if (auto* bridge = state.actionBridge)
        bridge->updateSettingsForDamp (family, config.getDampingChoice (family), level);
    // The displays load the family's limits and make its level current.
    pitchTargetView.setupCentThresholds (config, family);
    pitchTunerBar.setupCentThresholds (config, family);
    pitchTunerBar.updateLegendView();
    // The wheel takes only the in-tune limit, so it is set here apart from the two displays that
    // load the whole table.
    toneWheel.liveInTuneCents = config.getTunerThresholds (family, level).inTuneCents;

    // Only the first activation takes the octave from the patch; later ones leave the wheel where
    // it was. The flag is cleared even when no patch is loaded.
    if (initialOctavePending)
    {
        if (const auto* patch = state.currentPatch)
            setWheelOctave ((int)patch->default_octave);
        initialOctavePending = false;
    }

    // The readout uses this cached value and does not ask the bridge again on each tick.
    refreshDisplayOffset();
    updateButtons();
    if (state.metronome != nullptr)
    {
        tempoFlasher.setActive (true);
        tempoFlasher.updateFlashing();
    }
    startTimer (readoutTimerId, readoutTickMs);
}

// Counterpart of activateStuff(). The one-shot deadlines are polled by the readout timer, so none
// of them fires while it is stopped.
void ToneGenPage::deactivateStuff()
{
    stopTimer (readoutTimerId);
    stopTimer (padRepressTimerId);
    tempoFlasher.setActive (false);
    tempoFlasher.repaint();
    // Listening ends with the page: the button's own handler switches it off.
    micButton.setToggleState (false, juce::sendNotification);
}

// Called on each readout tick. Joining can fail while the transport does not exist; the flag then
// stays false and the next tick tries again.
void ToneGenPage::registerBroadcasters()
{
    // The sound page has no style broadcaster of its own.
    if (!broadcastersRegistered)
        broadcastersRegistered = TunerReadout::joinPageBroadcasters (*this, nullptr);
}

void ToneGenPage::unregisterBroadcasters()
{
    if (!broadcastersRegistered)
        return;
    // The null style broadcaster must match the one passed when joining.
    TunerReadout::leavePageBroadcasters (*this, nullptr);
    broadcastersRegistered = false;
}

//==============================================================================
void ToneGenPage::timerCallback (int timerId)
{
    // The pad timer runs on its own interval and does only the re-strike; the readout must not run
    // on its ticks.
    if (timerId == padRepressTimerId)
    {
        repressLatchedPads();
        return;
    }
    if (timerId != readoutTimerId)
        return;

    // The broadcasters are joined once the engine's transport exists, with or
    // without a detector, so that change notices reach the page from then on.
    registerBroadcasters();
    // Without a detector the readout, the practice time and the recording label are skipped, but
    // the deadlines below still run.
    if (appState().audioTuner != nullptr)
    {
        updateReadout();
        updatePracticeTime();
        if (auto* bridge = controller())
        {
            bridge->updateCountInView();
            bridge->updateKeyFromDroneSequencer();
            if (bridge->isRecording())
                updateRecordingLabel();
        }
    }
    // Deadlines are polled, so one may fire up to about a tick late.
    runDeadlines();
}

//==============================================================================
void ToneGenPage::updateReadout()
{
    auto& state = appState();
    const auto& config = state.config;
    // One snapshot serves the whole tick, so the texts, colours and displays below agree with each
    // other.
    const auto r = readDetector (*state.audioTuner);

    const bool keys = playType == TonePlayType::keyboard;
    const bool wheel = playType == TonePlayType::pitchWheel;
    // The keyboard needs both the general switch and its own; the other play types need only the
    // general one.
    const bool showTuner = config.showVisualTuner && (!keys || config.show_keyboard_tuner);
    const bool showCents = config.show_cents_display && (!keys || config.show_keyboard_cents);
    const bool showName = config.show_notename_display;

    // Visibility.
    if (wheel)
    {
        setShownIf (pitchTargetView, showTuner);
        setShownIf (hiddenInfoLabel, false);
    }
    else
    {
        // Only a panel lying in the page itself takes the bar's room. One popped out into a
        // call-out has another parent and does not count.
        const bool crowded = autoExerciseView != nullptr && autoExerciseView->isVisible() &&
                             autoExerciseView->getParentComponent() == this && getWidth() <= 500;
        const bool bar = showTuner && !crowded;
        setShownIf (pitchTunerBar, bar);
        setShownIf (hiddenInfoLabel, !bar);
    }
    setShownIf (centsOffsetLabel, showCents);
    // With cents switched off both extra labels go. With cents on, only the wheel's static label
    // is shown from here.
    if (!showCents)
    {
        setShownIf (equalCentsOffsetLabel, false);
        setShownIf (centsStaticLabel, false);
    }
    else if (wheel)
        setShownIf (centsStaticLabel, true);
    // Off the pitch wheel this loop only hides: when names are switched on, it leaves the labels
    // as they are.
    for (auto* l : { &noteNameLabel, &octaveNumLabel, &sharpFlatLabel })
        if (!showName || wheel)
            setShownIf (*l, showName);
    if (pitchTunerBar.showLabels != showName)
    {
        pitchTunerBar.showLabels = showName;
        pitchTunerBar.updateState();
        ++readoutChanges;
    }

    // A value that is not a finite number gives no note: the texts round these
    // values to integers.
    const bool finite = std::isfinite (r.p) && std::isfinite (r.s) && std::isfinite (r.o);
    // Note 69 is the reference and 12 notes double the frequency: with a reference of 440, 69
    // gives 440 Hz and 81 gives 880 Hz. The display offset is left out, as this is the sounding
    // frequency.
    const double hz = config.reference_freq * std::pow (2.0, (r.p - 69.0) / 12.0);
    const int d = displayOffset;
    // The pitch the player should hit: the nearest note, moved by the temperament if one is in
    // use. A pitch of 69.3 is 30 cents sharp of an untempered 69; were the temperament to put 69
    // at 68.9, it would be 40.
    auto target = [&] (double pitch)
    {
        const double n = std::round (pitch);
        return config.use_custom_temperament && state.tuningManager != nullptr
                   ? (double)state.tuningManager->applyTemperament ((float)n, config.key_note)
                   : n;
    };
    // Each pitch gets its own target, since after a change of note the slow pitch may still be
    // nearest to the old one.
    const double tp = target (r.p), ts = target (r.s);
    // Validity decides whether there is a note to name; stability, below, is the further condition
    // for moving the tuner displays.
    const bool valid =
        finite && r.validity > Thresholds::validWeight && r.spread < Thresholds::validSpread && r.noteActive;
    const bool stable = finite && r.stable && r.noteActive;

    const int family = juce::jlimit (0, MVConfig::numFamilies - 1, config.damp_mode);
    const auto familyLimits = config.getTunerThresholds (family, config.getSkillLevel (family));
    auto& keyboard = pianoKeyboard.keyboard;

    if (valid)
    {
        // The offset is removed before rounding, so the name, accidental and octave all come from
        // the same written note.
        const int n = nearest (r.p - d);
        if (showName)
        {
            setTextIf (noteNameLabel,
                       KavoAudio::TuningManager::getNoteNameOnly (n, false, gNotationType, kAccidentalsOwn, false));
            setTextIf (sharpFlatLabel, KavoAudio::TuningManager::getAccidental (n));
            // Note 60 gives 60 / 12 - 1 = 4 and note 59 gives 3, so the octave number changes at
            // C.
            setTextIf (octaveNumLabel, juce::String::formatted ("%d", n / 12 - 1));
        }
        // The response setting chooses which pitch the cents follow; the note name and the hertz
        // text stay with the current pitch.
        const double c = config.use_slow_response ? 100.0 * (r.s - ts) : 100.0 * (r.p - tp);
        setTextIf (hertzLabel, juce::String::formatted ("%5.1f Hz", hz));
        if (showCents)
        {
            setTextIf (centsOffsetLabel, centsText (c, config.show_tenth_cent));
            if (config.use_custom_temperament)
            {
                // Distance from the nearest equal-tempered note, shown beside the tempered one:
                // 60.3 gives +30. The offset is a whole number and does not change this fraction.
                const double e = (config.use_slow_response ? r.s : r.p) - d;
                setTextIf (equalCentsOffsetLabel,
                           centsText (100.0 * (e - std::round (e)), config.show_tenth_cent, " cET"));
            }
        }

        // The readout's colour judges by the wind table whatever the family.
        const bool inTune =
            config.getTunerThresholds (MVConfig::wind, config.getSkillLevel (MVConfig::wind)).inTuneCents >
            std::abs (c);
        // The four labels are recoloured only when the verdict flips, not on each tick: colour 0
        // is in tune, colour 1 is not.
        if (inTune != readoutInTune)
        {
            lastDetectedNote = (float)r.p;
            colourReadoutLabels (readoutColours[inTune ? 0 : 1]);
            readoutInTune = inTune;
        }

        // While the pitch still wanders, the tuner displays keep their last reading, though the
        // texts above already follow it.
        if (stable && showTuner)
        {
            // Share of the required hold time, capped at 1: 22050 samples at 44100 Hz are 0.5 s,
            // which is 0.25 of a 2 s hold. Without a rate or a hold time it is 0.
            const float progress =
                r.sampleRate > 0.0 && familyLimits.holdSeconds > 0.0f
                    ? (float)juce::jmin (1.0, ((double)r.noteSamples / r.sampleRate) / familyLimits.holdSeconds)
                    : 0.0f;
            // The onset is measured against the target of the current pitch, not its own nearest
            // note: an onset at 68.4 before an untempered 69 is -60 cents, not +40.
            const float onsetCents = (float)(100.0 * (r.o - tp));
            if (wheel)
            {
                pitchTargetView.displayedNote = n;
                pitchTargetView.holdAmount = progress;
                if (pitchTargetView.smiley != nullptr)
                    pitchTargetView.smiley->holdAmount = progress;
                pitchTargetView.setOffsetCentsWithMagnitude ((float)c, r.timbre);
                pitchTargetView.setOnsetOffsetCents (onsetCents, r.onsetSpread);
                // The wheel is repainted only when its marker would differ. liveShown is part of
                // the test because the idle state hides the marker without clearing its note.
                if (toneWheel.liveNote != n || toneWheel.liveCents != (float)c || !toneWheel.liveShown)
                {
                    toneWheel.liveNote = n;
                    toneWheel.liveCents = (float)c;
                    toneWheel.liveShown = true;
                    toneWheel.repaint();
                    ++readoutChanges;
                }
            }
            else
            {
                pitchTunerBar.holdProgress = progress;
                pitchTunerBar.showTuner = showTuner;
                pitchTunerBar.setNote (n);
                pitchTunerBar.setOffsetCents ((float)c);
                pitchTunerBar.setOnsetOffsetCents (onsetCents, r.onsetSpread);
            }
        }

        if (config.show_percent_intune)
        {
            // Seconds of stable sound gathered so far; the percentages are shown only once this
            // exceeds the passage length.
            const double w = r.sampleRate > 0.0 ? (double)r.stableSamples / r.sampleRate : 0.0;
            const bool longEnough = w > statsPassageSeconds;
            if (longEnough)
            {
                setTextIf (totalDurationLabel, juce::String::formatted ("%2d ", nearest (w)) + juce::translate ("sec"));
                // The label's alpha doubles as the state: below 1 it is hidden or dimmed by the
                // idle state, and either way the duration is brought to the front and the tap hint
                // hidden.
                if (totalDurationLabel.getAlpha() < 1.0f)
                {
                    setAlphaIf (pitchStatsBar, 0.9f);
                    setAlphaIf (totalDurationLabel, 1.0f);
                    setAlphaIf (tapStatsLabel, 0.0f);
                }
            }
            else if (totalDurationLabel.getAlpha() > 0.0f)
            {
                // The passage is too short again: the duration fades out and the tap hint comes
                // back. At alpha 0 this has been done already.
                setAlphaIf (pitchStatsBar, 0.6f);
                setAlphaIf (totalDurationLabel, 0.0f);
                setAlphaIf (tapStatsLabel, 0.8f);
            }
            // Until the passage is long enough the bar's own ratios stand in, so the comparison
            // below can then only react to a change of showPercent.
            const auto ratios = longEnough ? r.ratios
                                           : std::array<float, 3>{ pitchStatsBar.inTuneRatio, pitchStatsBar.nearRatio,
                                                                   pitchStatsBar.farRatio };
            if (pitchStatsBar.showPercent != longEnough || pitchStatsBar.inTuneRatio != ratios[0] ||
                pitchStatsBar.nearRatio != ratios[1] || pitchStatsBar.farRatio != ratios[2])
            {
                pitchStatsBar.inTuneRatio = ratios[0];
                pitchStatsBar.nearRatio = ratios[1];
                pitchStatsBar.farRatio = ratios[2];
                pitchStatsBar.showPercent = longEnough;
                pitchStatsBar.updateState();
                ++readoutChanges;
            }
        }

        // The live note of the play type, in written pitch.
        const double x = r.p - d;
        if (playType == TonePlayType::pitchGrid)
        {
            // A note reaches the grid's statistics only after it has been held for the minimum
            // time, so brief passing pitches are not counted.
            const double held = r.sampleRate > 0.0 ? (double)r.gridSamples / r.sampleRate : 0.0;
            if (toneGridView.statsMode && held >= gridLiveSeconds)
                toneGridView.updateLiveNote (nearest (x), (float)held);
        }
        else if (keys)
        {
            bool repaintKeys = false;
            // The note is stored even while the keyboard hides it, but only a visible one is worth
            // a repaint.
            if (keyboard.liveNote != nearest (x))
            {
                keyboard.liveNote = nearest (x);
                repaintKeys = keyboard.showLiveNote;
            }
            // The class is judged on every tick: the keyboard starts with a class that
            // an exactly tuned first note would otherwise never replace.
            keyboard.liveCents = (float)c;
            const double m = std::abs (c);
            // Signed class from -2 to 2. With limits of 10 and 25 cents, -18 gives -1 and 30 gives
            // 2; a value exactly on a limit falls in the milder class.
            int deviation = m <= familyLimits.inTuneCents ? 0 : m > familyLimits.nearCents ? 2 : 1;
            if (c < 0.0)
                deviation = -deviation;
            if (keyboard.liveDeviation != deviation)
            {
                keyboard.liveDeviation = deviation;
                repaintKeys = repaintKeys || keyboard.showLiveNote;
            }
            // A lost note switches this off, so the setting is applied again on each valid tick.
            if (keyboard.showLiveNote != config.show_keyboard_note_tuner)
            {
                keyboard.showLiveNote = config.show_keyboard_note_tuner;
                repaintKeys = true;
            }
            if (repaintKeys)
            {
                keyboard.repaint();
                ++readoutChanges;
            }
        }
        else if (playType == TonePlayType::stringTuner)
            highlightStringPads ((float)x);

        if (r.noteActive)
        {
            // Also when the displays never went idle: the page starts with the
            // labels in their built colours, which are none of the readout's states.
            if (pitchTargetView.plainStyle || colourOf (hertzLabel) != readoutColours[1])
            {
                // In-tune labels already have their colour from above and must keep it; otherwise
                // the four labels may still be dimmed and are set here.
                if (!readoutInTune)
                {
                    lastDetectedNote = (float)r.p;
                    colourReadoutLabels (readoutColours[1]);
                }
                for (auto* l : { &centsStaticLabel, &hertzLabel, &equalCentsOffsetLabel })
                    setColourIf (*l, readoutColours[1]);
                // plainStyle marks the idle look. Clearing it keeps this block from running again
                // until showReadoutIdle() sets it.
                pitchTargetView.plainStyle = false;
                pitchTargetView.repaint();
                ++readoutChanges;
            }
            if (pitchTunerBar.idle)
            {
                pitchTunerBar.setIdle (false);
                ++readoutChanges;
            }
            // A valid note always has noteActive set, so a valid tick ends here and does not fall
            // through to the idle state below.
            return;
        }
    }
    else
    {
        // Without a valid note the keyboard drops its live mark at once.
        if (keyboard.showLiveNote)
        {
            keyboard.showLiveNote = false;
            keyboard.repaint();
            ++readoutChanges;
        }
        // Clearing the verdict lets the next in-tune note count as a flip and colour the labels
        // again.
        if (readoutInTune)
        {
            lastDetectedNote = (float)r.p;
            colourReadoutLabels (readoutColours[1]);
            readoutInTune = false;
        }
    }
    showReadoutIdle();
}

// Dims the readout when no valid note is heard. It is called on each quiet tick, but plainStyle,
// the label colours and lastLiveNote show what is done already, so a continuing silence changes
// nothing.
void ToneGenPage::showReadoutIdle()
{
    // The labels start in their built colours: the first quiet tick dims them even
    // when the displays already look idle.
    const bool labelsIdle = colourOf (noteNameLabel) == readoutColours[6] && colourOf (hertzLabel) == readoutColours[6];
    if (!pitchTargetView.plainStyle || !labelsIdle)
    {
        for (auto* l : { &centsOffsetLabel, &noteNameLabel, &sharpFlatLabel, &octaveNumLabel, &centsStaticLabel,
                         &hertzLabel, &equalCentsOffsetLabel })
            setColourIf (*l, readoutColours[6]);
        auto& keyboard = pianoKeyboard.keyboard;
        if (keyboard.showLiveNote)
        {
            keyboard.showLiveNote = false;
            keyboard.repaint();
        }
        pitchTargetView.plainStyle = true;
        pitchTargetView.repaint();
        pitchTunerBar.setIdle (true);
        pitchTunerBar.updateState();
        // The marker's note and cents stay stored; only liveShown is cleared, which makes
        // updateReadout() draw the wheel again even for the same note.
        if (toneWheel.liveShown)
        {
            toneWheel.liveShown = false;
            toneWheel.repaint();
        }
        readoutInTune = false;
        ++readoutChanges;
        // A duration on show is dimmed to half, not hidden. Being below 1, it is raised to full
        // again by the next long enough passage.
        if (totalDurationLabel.getAlpha() > 0.0f)
        {
            setAlphaIf (totalDurationLabel, 0.5f);
            setAlphaIf (pitchStatsBar, 0.5f);
            setAlphaIf (tapStatsLabel, 0.0f);
        }
    }
    // -1 means that no pad is lit, so the pads are cleared once and not on each quiet tick.
    if (playType == TonePlayType::stringTuner && lastLiveNote != -1)
    {
        for (int i = 0; i < keyStringGrid.numPads; ++i)
            keyStringGrid.setActive (StyleNone, i);
        lastLiveNote = -1;
        ++readoutChanges;
    }
}

// Lights the pad nearest to the written pitch x and clears the others of the segment shown. It
// reads readoutInTune, so the caller must have settled that verdict earlier in the same tick.
void ToneGenPage::highlightStringPads (float x)
{
    if ((float)lastLiveNote == x)
        return;
    auto& state = appState();
    const auto& config = state.config;
    const auto* tunings = state.tuningManager;
    const auto* tuning =
        tunings != nullptr ? tunings->getStringTuning (config.selected_tuning_group, config.selected_tuning_group_item)
                           : nullptr;
    if (tuning == nullptr)
        return;

    // The pads judge by the strings table whatever family is selected.
    const auto limits = config.getTunerThresholds (MVConfig::strings, config.getSkillLevel (MVConfig::strings));
    // A near limit of 25 cents becomes 0.25 semitones, the unit of x and the pad notes.
    const float thr = limits.nearCents * 0.01f; // semitones

    // The pads of the segment shown; a tuning without segments shows them all.
    const int g = keyStringGrid.currentSegment;
    int first = 0, count = (int)tuning->notes.size();
    if (!tuning->segments.empty())
    {
        // A segment number the tuning does not have leaves the pads as they are; going on would
        // read past the segment list.
        if (!juce::isPositiveAndBelow (g, (int)tuning->segments.size()))
            return;
        // With segments of 6 and 4 pads, segment 1 has count 4 and first 6, so pads 6 to 9 are
        // looked at.
        count = tuning->segments[(size_t)g];
        // The pad row lays the segments out one after the other, whatever their sizes.
        first = std::accumulate (tuning->segments.begin(), tuning->segments.begin() + g, 0);
    }
    // Pads beyond the tuning's notes start again from its first one, and an empty list gives 60,
    // so the index always stays in range.
    auto padNote = [tuning] (int pad)
    { return tuning->notes.empty() ? 60 : (int)tuning->notes[(size_t)pad % tuning->notes.size()]; };

    int best = -1;
    float bestDistance = 0.0f;
    for (int pad = first; pad < first + count; ++pad)
    {
        const float distance = std::abs (x - (float)padNote (pad));
        // The strict comparison keeps the lower pad on a tie, for instance when two pads hold the
        // same note.
        if (best < 0 || distance < bestDistance)
        {
            best = pad;
            bestDistance = distance;
        }
    }
    for (int pad = first; pad < first + count; ++pad)
    {
        auto style = StyleNone;
        if (pad == best)
        {
            const int note = padNote (pad);
            // In tune needs both the right note and the readout's verdict. Otherwise the distance
            // decides: with a limit of 0.25 and a pad on 57, a pitch of 57.4 is very sharp and
            // 57.1 sharp.
            if (note == nearest (x) && readoutInTune)
                style = StyleInTune;
            else if (x - (float)note > thr)
                style = StyleVerySharp;
            else if (x > (float)note)
                style = StyleSharp;
            else if ((float)note - x > thr)
                style = StyleVeryFlat;
            else
                style = StyleFlat;
        }
        keyStringGrid.setActive (style, pad);
    }
    lastLiveNote = (int)x;
}

//==============================================================================
void ToneGenPage::updatePracticeTime()
{
    const auto& config = appState().config;
    auto* bridge = controller();
    if (!config.show_time_streaks || bridge == nullptr)
        return;
    const double now = (double)millisecondClock() / 1000.0;
    // Refreshes at most once per interval, and not before a session has started.
    if (now - lastTimeLabelUpdate <= timeLabelRefreshSeconds || !(bridge->sessionStartTime > 0.0))
        return;
    const auto text = TunerReadout::practiceTimeText (*bridge, bridge->hostNow(), false);
    // The usage goals are checked only while the page is on screen; the labels are written in
    // either case.
    if (isShowing())
        bridge->checkUsageGoals();
    setTextIf (timeCounterLabel, text);
    setTextIf (streakDaysLabel, juce::String (bridge->currentStreakDays) + " " + juce::translate ("d"));
    lastTimeLabelUpdate = now;
}

void ToneGenPage::updateRecordingLabel()
{
    const auto text = TunerReadout::recordingStatusText (juce::translate ("Playing audio"));
    if (text.isNotEmpty())
        setTextIf (recordingInfoLabel, text);
    // An empty status hides the label and leaves its old text in place.
    setShownIf (recordingInfoLabel, text.isNotEmpty());
}

//==============================================================================
void ToneGenPage::runDeadlines()
{
    // One reading of the clock serves the three deadlines, so they are judged at the same moment.
    const auto now = millisecondClock();
    if (deadlineDue (intervalPopupTime, now))
    {
        // Each deadline is cleared before its action runs, so it fires once and the action is free
        // to arm it again.
        intervalPopupTime = 0;
        openIntervalChooser();
    }
    if (deadlineDue (octaveShiftTime, now))
    {
        octaveShiftTime = 0;
        // The held octave button moves the sounding notes by 12 semitones, in the direction noted
        // when it was pressed.
        if (auto* bridge = controller())
            bridge->retriggerActiveNotes (octaveShiftUp ? 12.0f : -12.0f);
    }
    if (keyDragHideTime != 0 && deadlineDue ((juce::uint32)keyDragHideTime, now))
    {
        keyDragHideTime = 0;
        setShownIf (keyDragLabel, false);
    }
}

void ToneGenPage::armIntervalPopup (int index, juce::uint32 delayMs)
{
    // The index later selects both the stored interval and the anchor button, so it is held to the
    // three slots. Arming again replaces a pop-up still waiting.
    intervalPopupIndex = juce::jlimit (0, 2, index);
    intervalPopupTime = deadlineAfter (millisecondClock(), delayMs);
}

void ToneGenPage::openIntervalChooser()
{
    const auto& config = appState().config;
    auto chooser = std::make_unique<IntervalChooser>();
    chooser->addListener (this);
    chooser->refreshData();
    chooser->slot = intervalPopupIndex;
    // The chooser lists whole intervals: a fractional one shows as the whole part.
    const float interval = config.listenInterval[(size_t)intervalPopupIndex];
    // 7.5 shows as 7 and -3.5 as -3, since the cast cuts towards zero. Values beyond an octave are
    // clamped to 12 either way, and one that is not finite shows as 0.
    chooser->interval = std::isfinite (interval) ? (int)juce::jlimit (-12.0f, 12.0f, interval) : 0;
    // Must follow the slot and the interval, which it turns into the marked entry.
    chooser->updateSelectedState();
    chooser->setSize (70, 250);
    auto* button = intervalPopupIndex == 0   ? &interval1Button
                   : intervalPopupIndex == 1 ? &interval2Button
                                             : &interval3Button;
    // The area is converted from the button to the page, so it is right wherever the button sits
    // in the component tree.
    launchOneShotCallout (std::move (chooser), getLocalArea (button, button->getLocalBounds()));
}

// Opens a call-out that is used once and takes over its content. The returned reference is for
// adjustments straight after the launch, such as the instrument chooser's placement; it must not
// be kept, because the box goes when it is dismissed.
KavoCallOutBox& ToneGenPage::launchOneShotCallout (std::unique_ptr<juce::Component> content,
                                                   juce::Rectangle<int> target, bool dismissedInBackground)
{
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (content), target, this);
    box.setDismissedInBackground (dismissedInBackground);
    // The click that dismisses the box must not also press what lies under it, or a click on the
    // opening button would open it again.
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    activeCallout = &box;
    return box;
}

//==============================================================================
void ToneGenPage::buttonStateChanged (juce::Button* button)
{
    if (button == &liveStatsButton)
    {
        // The page hears no press of this button: the hold is timed from its states,
        // and the state leaves "down" before the click is reported.
        if (button->getState() == juce::Button::buttonDown)
        {
            liveStatsDownMs = millisecondClock();
            liveStatsDown = true;
        }
        else if (liveStatsDown)
        {
            // The unsigned difference stays right when the clock wraps. liveStatsButtonClicked()
            // reads it to tell a long hold from a click.
            liveStatsHeldMs = millisecondClock() - liveStatsDownMs;
            // Without this flag, merely moving the mouse over the button would overwrite the
            // measured time.
            liveStatsDown = false;
        }
        return;
    }
    if (button != &octaveUpButton && button != &octaveDownButton)
        return;
    if (button->getState() == juce::Button::buttonDown)
    {
        // Only the first press arms the shift: pressing the other octave button while one is
        // pending changes neither its time nor its direction.
        if (octaveShiftTime == 0)
        {
            octaveShiftTime = deadlineAfter (millisecondClock(), octaveShiftDelayMs);
            octaveShiftUp = button == &octaveUpButton;
        }
        const auto* bridge = controller();
        // The label is shown only while notes are sustained and the button is held down.
        octHoldLabel.setVisible (bridge != nullptr && bridge->isSustained());
        return;
    }
    // Leaving the down state cancels a shift that is not due yet, so a short press does not move
    // the sounding notes.
    octaveShiftTime = 0;
    octHoldLabel.setVisible (false);
}
