// The analysis page coming and going and following the application: activation
// (the scrollers in the controller's analysis chain, the plots' timers, the
// detector's family settings, the page timer), the broadcasters, the mixer hint,
// and the refreshes of the controls and the status lines from the settings.
#include "controller/ActionBridge.h"
#include "controller/AudioDeviceCallbackChain.h"
#include "engine/AudioRecorder.h"
#include "engine/AudioTuner.h"
#include "engine/MvxTransportSource.h"
#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "pages/analysis/AnalysisPage.h"
#include "state/AppState.h"
#include "state/MainComponentServices.h"
#include "widgets/MVXLookAndFeel.h"

#include <cmath>

namespace
{
/** The spectrum's lowest frequency shown, Hz. */
constexpr float spectrumBottomHz = 25.0f;
/** The scrollers' amplitude scale is kept within this. */
constexpr double minAmpScale = 0.25, maxAmpScale = 4.0;
/** The harmonics plot shows more partials on a page at least this wide. */
constexpr int widePageForPartials = 600;
// updateMisc picks between these by the page's width: 600 pixels gives 16 partials, 599 gives 12.
constexpr int widePartials = 16, narrowPartials = 12;
constexpr int sliderPopupHoverMs = 2000;

// A transposition from this many semitones up is kept as the one an octave below.
constexpr int lowestLoweredTranspose = 7;

} // namespace

//==============================================================================
void AnalysisPage::visibilityChanged()
{
    // isShowing() also asks the parents, so a page that is itself visible inside a hidden tab is
    // stopped here. choiceButtonSelected calls this method directly after a change of plot, so it
    // has to bear being run again while the page stays on screen.
    if (!isShowing())
    {
        deactivateStuff();
        // Cleared on leaving, so that the next time the page is shown the hint is scheduled
        // afresh.
        mixerHintScheduled = false;
        return;
    }
    activateStuff();
    updateSidebarShownState();
    // The flag keeps a repeated call, such as the one after a change of plot, from starting a
    // second hint on top of the first.
    if (!mixerHintScheduled)
        scheduleMixerHint();
    mixerHintScheduled = true;
}

// Runs when the page is shown, when the application resumes and after another plot is chosen, so
// it may follow an earlier activation with no deactivateStuff in between. Each step therefore sets
// a state outright or first checks the present one.
void AnalysisPage::activateStuff()
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    // Comes first so that the scrollers have their display flags and theme before they are made
    // active below.
    updateMisc();
    if (state.metronome != nullptr)
        tempoFlasher.updateFlashing();

    // Without a bridge or its chain the scrollers, the spectrum and the harmonics are not started,
    // but the settings, the controls and the page timer are still brought up.
    auto* bridge = state.actionBridge;
    if (auto* chain = bridge != nullptr ? bridge->analysisChain.get() : nullptr)
    {
        for (auto* scroller : { &waveformScroller, &staffScroller })
        {
            if (scroller->isVisible())
            {
                // Out and in again: present exactly once, at the end of the chain.
                chain->removeCallback (scroller);
                chain->addCallback (scroller);
                // Only a scroller that was off fetches the audio settings again; one already
                // running goes on undisturbed.
                if (!scroller->isActive())
                {
                    scroller->updateAudioSettings();
                    scroller->setActive (true); // its timer runs unless frozen
                }
            }
            else
            {
                // A hidden plot takes no audio.
                chain->removeCallback (scroller);
                if (scroller->isActive())
                    scroller->setActive (false);
            }
        }
        // The upper limit comes from the tuner; without a tuner the view keeps the range it had.
        if (state.audioTuner != nullptr)
            spectralView.setFrequencyRange (spectrumBottomHz, state.audioTuner->spectrumTop);
        spectralView.setActive (spectralView.isVisible());
        harmonicsView.setEnabled (harmonicsView.isVisible());
    }
    // The trainer reads the detector's history, not the chain; deactivateStuff
    // stops it with or without a chain.
    intervalTrainerView.setEnabled (intervalTrainerView.isVisible());

    // The stored mode is limited before it is used as an index into the settings kept per family:
    // -1 becomes 0, and numFamilies becomes numFamilies - 1.
    const int family = juce::jlimit (0, MVConfig::numFamilies - 1, config.damp_mode);
    const int level = config.getSkillLevel (family);
    tunerOptions.activateStuff ((SkillMode)level);
    if (bridge != nullptr)
        bridge->updateSettingsForDamp (family, config.getDampingChoice (family), level);
    harmonicsView.showLevelRanges = config.show_onsets;

    // Set without notification, so that showing the stored settings does not run
    // sliderValueChanged, which would write them back.
    timeSpanSlider.setValue (config.waveform_timespan, juce::dontSendNotification);
    ampScaleSlider.setValue (config.waveform_ampscale, juce::dontSendNotification);
    // Only the scrollers get the limited scale here, and the setting itself is not touched: a
    // stored 9.0 is drawn at 4.0, a stored 0.1 at 0.25.
    const auto amp = (float)juce::jlimit (minAmpScale, maxAmpScale, config.waveform_ampscale);
    for (auto* scroller : { &waveformScroller, &staffScroller })
    {
        scroller->setTimeSpan ((float)config.waveform_timespan);
        scroller->ampScale = amp;
        // A frozen scroller has no running timer to draw it again, so it needs an explicit repaint
        // to show the new span and scale.
        if (scroller->isFrozen())
            scroller->repaint();
    }

    // Has to follow the loop above: updateButtons reads the time span and the amplitude scale back
    // from the waveform scroller, and run earlier it would put the old values in the sliders.
    updateButtons();
    startTimer (Timing::tickMs);
}

// Undoes activateStuff when the page is hidden or the application is suspended. It may be called
// on a page that is already stopped. The timer and the trainer are stopped before the chain is
// looked for, because they run without one too.
void AnalysisPage::deactivateStuff()
{
    stopTimer();
    // Leaving the page hides none of its children, so the trainer would go on
    // reading, and its tapped notes sounding, behind another tab.
    intervalTrainerView.deactivate();
    auto* bridge = AppState::getInstance()->actionBridge;
    auto* chain = bridge != nullptr ? bridge->analysisChain.get() : nullptr;
    if (chain == nullptr)
        return;
    for (auto* scroller : { &waveformScroller, &staffScroller })
    {
        chain->removeCallback (scroller);
        // Being inactive also makes the next activateStuff fetch the audio settings again, since
        // it does so only for a scroller that is off.
        scroller->setActive (false);
    }
    if (spectralView.isActive())
        spectralView.setActive (false);
    if (harmonicsView.isRepaintEnabled())
        harmonicsView.setEnabled (false);
}

//==============================================================================
void AnalysisPage::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& state = *AppState::getInstance();
    // The broadcasters are told apart by address. This one starts or stops the page and does
    // nothing else here; a change from another source refreshes the controls and the views from
    // the settings.
    if (source == &state.suspendedBroadcaster)
    {
        // Both conditions are needed to start: a resume while the page is not visible leads to
        // deactivateStuff, just as a suspension does.
        if (!state.suspended && isVisible())
            activateStuff();
        else
            deactivateStuff();
        return;
    }
    updateButtons();
    updateMisc();
}

bool AnalysisPage::registerListeners()
{
    // The pointer to member tells the shared helper which of the bridge's style broadcasters
    // belongs to this page; its result is passed on unchanged.
    return TunerReadout::joinPageBroadcasters (*this, &ActionBridge::analysisPageStyleBroadcaster);
}

//==============================================================================
void AnalysisPage::scheduleMixerHint()
{
    // The steps hold the page weakly: a page gone in between is skipped.
    juce::Component::SafePointer<AnalysisPage> page (this);
    // Two equal delays, one inside the other: with a delay of D the hint starts sliding in at D
    // and out again at 2D. The second delay starts together with the slide in, so the hint rests
    // in place for D less the time of the slide.
    callAfterDelay (Timing::mixerHintDelayMs,
                    [page]
                    {
                        if (page == nullptr)
                            return;
                        // Raised above its siblings without taking the keyboard focus.
                        page->mixerHintImage.toFront (false);
                        page->slideMixerHint (page->mixerHintShownBounds);
                        page->callAfterDelay (Timing::mixerHintDelayMs,
                                              [page]
                                              {
                                                  if (page != nullptr)
                                                      page->showMixerHint();
                                              });
                    });
}

// Slides the hint away to its hidden bounds; the slide into view is made in scheduleMixerHint.
void AnalysisPage::showMixerHint()
{
    slideMixerHint (mixerHintHiddenBounds);
}

void AnalysisPage::slideMixerHint (juce::Rectangle<int> to)
{
    // Animates the image itself rather than a proxy, at full opacity and with equal start and end
    // speeds.
    juce::Desktop::getInstance().getAnimator().animateComponent (&mixerHintImage, to, 1.0f, Timing::mixerHintSlideMs,
                                                                 false, 1.0, 1.0);
}

//==============================================================================
void AnalysisPage::recordPlaySidebarRequestsHidden (RecordPlaySidebar*)
{
    auto* bridge = AppState::getInstance()->actionBridge;
    // A missing bridge counts as not recording, so the request is then granted.
    if (bridge != nullptr && bridge->isRecording())
        return; // the sidebar stays while it records
    // The setting is cleared first, and the shared update then brings the sidebar into line with
    // it.
    AppState::getInstance()->config.recPlaySidebarRequested = 0;
    updateSidebarShownState();
}

void AnalysisPage::recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar* from)
{
    if (auto* services = AppState::getInstance()->mainComponentServices)
        services->recordPlaySidebarRequestFileBrowseToggle (from);
}

//==============================================================================
void AnalysisPage::updateButtons()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* bridge = state.actionBridge;
    auto* tuning = state.tuningManager;

    // The sliders are filled from the waveform scroller, not from the settings, so a changed
    // setting must reach the scroller before this runs. The staff scroller can stand aside because
    // both are given the same span and scale.
    timeSpanSlider.setValue (waveformScroller.getTimeSpan(), juce::dontSendNotification);
    // Told asynchronously, so that the slider's handler stores the value it shows.
    ampScaleSlider.setValue (waveformScroller.ampScale, juce::sendNotificationAsync);

    clefChooser.setSelectedItemIndex (config.clef_mode);
    themeButton.setToggleState (config.staff_color_mode == 1, juce::dontSendNotification);

    // The amplitude, time span and options controls serve either scroller; the clef and theme
    // controls below appear only with the staff.
    const bool scrollerShown = waveformScroller.isVisible() || staffScroller.isVisible();
    for (auto* c :
         { (juce::Component*)&ampScaleSlider, (juce::Component*)&timeSpanSlider, (juce::Component*)&plotOptionsButton })
        setShownIfChanged (*c, scrollerShown);
    for (auto* c : { (juce::Component*)&clefChooser, (juce::Component*)&themeButton })
        setShownIfChanged (*c, scrollerShown && staffScroller.isVisible());

    tunerStyle = config.analysis_page_tuner_style;
    if (tunerStyle == tunerStyleTarget)
    {
        // Only the address of this page's own smiley is lent to the target view; the page goes on
        // owning it. Other styles take the address back and hide the smiley.
        tunerOptions.targetView.smiley = &targetSmiley;
    }
    else
    {
        tunerOptions.targetView.smiley = nullptr;
        setShownIfChanged (targetSmiley, false);
    }
    tunerOptions.setTunerStyle ((TunerStyle)tunerStyle, true);
    tunerOptions.updateMisc();
    tunerOptions.updateButtons();

    updateRecordingLabel();

    const auto mode = TunerReadout::modeTexts (config);
    familyLabel.setText (mode.family, juce::dontSendNotification);
    rangeLabel.setText (mode.level, juce::dontSendNotification);
    modeButton.setTitle (juce::translate ("Mode and Range") + " " + mode.family + " " + mode.level);

    setShownIfChanged (equalCentsOffsetLabel, config.use_custom_temperament);
    // Must precede the temperament label below, which reads this toggle state back; in the other
    // order the label would lag one refresh behind the setting.
    if (temperamentButton != nullptr)
        temperamentButton->setToggleState (config.use_custom_temperament, juce::dontSendNotification);
    if (metronomeButton != nullptr && state.metronome != nullptr && bridge != nullptr)
        metronomeButton->setToggleState (bridge->isMetronomeEnabled(), juce::dontSendNotification);

    const auto tempoText = TunerReadout::tempoText (config);
    metroTempoLabel.setText (tempoText, juce::dontSendNotification);
    if (metronomeButton != nullptr)
        metronomeButton->setTitle (juce::translate ("Metronome Toggle") + tempoText);

    // A pane without the temperament button always reads equal temperament.
    const bool tempered = temperamentButton != nullptr && temperamentButton->getToggleState();
    const auto temperament = TunerReadout::temperamentTexts (tempered, tuning);
    temperamentLabel.setText (temperament.label, juce::dontSendNotification);
    if (temperamentButton != nullptr)
        temperamentButton->setTitle (temperament.title);

    setAlphaIfChanged (keyNoteLabel, TunerReadout::keyLabelAlpha (config, tuning));
    // Taken from the present font, so that changing the typeface for a notation keeps the label's
    // size.
    const float keyHeight = keyNoteLabel.getFont().getHeight();
    // Both ends of the range belong to the notations drawn in the universal font.
    if (config.notation_type >= Layout::firstUniversalFontNotation &&
        config.notation_type <= Layout::lastUniversalFontNotation)
        keyNoteLabel.setFont (MVXLookAndFeel::getUniversalFont().withHeight (keyHeight));
    else
        keyNoteLabel.setFont (juce::Font (keyHeight, juce::Font::plain));
    keyNoteLabel.setText (TunerReadout::keyText (config), juce::dontSendNotification);

    aRefLabel.setText (juce::String::formatted ("A = %4.1fHz", config.reference_freq), juce::dontSendNotification);

    // These two notations name the stored transposition as it stands, so a value of 7 or more is
    // lowered only once another notation is in use.
    if (config.notation_type == kNotationCarnatic || config.notation_type == kNotationHindustani)
    {
        transposeLabel.setText (juce::translate ("Shruti") + ": " +
                                    KavoAudio::TuningManager::getShrutiName (config.transpose_note),
                                juce::dontSendNotification);
    }
    else
    {
        // This writes to the setting itself, not just to the label: 7 becomes -5 and 11 becomes
        // -1, while 6 stays. A second pass changes nothing, as the result is below 7.
        if (config.transpose_note >= lowestLoweredTranspose)
            config.transpose_note -= 12;
        transposeLabel.setText (juce::translate ("Transpose") + ": " +
                                    TunerReadout::transposeName (config.transpose_note),
                                juce::dontSendNotification);
    }
    setTextColourIfChanged (transposeLabel,
                            config.transpose_note != 0 ? labelColours.highlighted : labelColours.normal);
    // Compared after rounding to whole hertz: 440.4 is printed with its decimal but keeps the
    // normal colour, while 440.5 rounds to 441 and is highlighted.
    setTextColourIfChanged (aRefLabel, std::round (config.reference_freq) != 440.0 ? labelColours.highlighted
                                                                                   : labelColours.normal);

    for (auto* c :
         { (juce::Component*)&pitchStatsBar, (juce::Component*)&totalDurationLabel, (juce::Component*)&tapstats })
        setShownIfChanged (*c, config.show_percent_intune);

    // The settings may change what the scrollers draw: both draw afresh.
    waveformScroller.repaint();
    staffScroller.repaint();

    updateQuickTransposeButtons();
}

void AnalysisPage::updateQuickTransposeButtons()
{
    // Turns an offset in semitones into a note number for naming: 2 gives 62 and -3 gives 57.
    constexpr int middleC = 60;
    const auto& config = AppState::getInstance()->config;
    // With -5 in force, buttons holding -5 or 7 are lit; with 3, those holding 3 or -9. At 0 the
    // octave below matches but the one above does not, so 12 stays unlit.
    const int t = config.transpose_note;
    for (size_t i = 0; i < quickTransposeButtons.size(); ++i)
    {
        // Button and setting share the index, so the settings need at least as many entries as
        // there are buttons.
        const int v = config.quick_transpose[i];
        auto& b = *quickTransposeButtons[i];
        b.setButtonText (KavoAudio::TuningManager::getNoteNameOnly (v + middleC, true, gNotationType, kAccidentalsOwn));
        // The same pitch class an octave away counts as the same transposition.
        b.setToggleState (v == t || (t >= 0 && v == t - 12) || (t < 0 && v == t + 12), juce::dontSendNotification);
    }
}

// Copies the display settings into the views that draw from their own copies. Assigning these
// flags is not relied on to redraw anything: updateButtons repaints both scrollers.
void AnalysisPage::updateMisc()
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    playRecView.updateState();
    recordPlaySidebar.updateState();
    harmonicsView.setNumPartials (getWidth() >= widePageForPartials ? widePartials : narrowPartials);
    staffScroller.setLightTheme (config.staff_color_mode == 1);

    waveformScroller.showWaveform = config.plot_wave;
    waveformScroller.showPitch = config.plot_pitch;
    waveformScroller.colourByTimbre = config.plot_timbre_wave;
    waveformScroller.setPitchPlotSize (config.pitch_plot_size);
    staffScroller.showWaveform = config.plot_wave_staff;
    staffScroller.colourByTimbre = config.plot_timbre_staff;

    const auto* bridge = state.actionBridge;
    // Faded rather than hidden, because the icon's visibility is set below together with the other
    // practice items; it is seen only when both agree.
    setAlphaIfChanged (timedEventIcon, bridge != nullptr && bridge->timedEventStartTime > 0.0 ? 1.0f : 0.0f);
    const bool practiceShown = fullControls && config.show_time_streaks;
    for (auto* c : { (juce::Component*)&timeCounterLabel, (juce::Component*)&streakImage,
                     (juce::Component*)&streakdayslabel, (juce::Component*)&timedEventIcon })
        setShownIfChanged (*c, practiceShown);

    // The two false flags turn off the value popup both while dragging and while hovering.
    for (auto* slider : { &timeSpanSlider, &ampScaleSlider })
        slider->setPopupDisplayEnabled (false, false, this, sliderPopupHoverMs);

    // Limited as in activateStuff, since it indexes both the skill level and the row of smile
    // ranges copied below.
    const int family = juce::jlimit (0, MVConfig::numFamilies - 1, config.damp_mode);
    targetSmiley.skillMode = config.getSkillLevel (family);
    // The smiley's own array sets the count, so each family's row in the settings must be at least
    // that long.
    for (size_t i = 0; i < targetSmiley.smileRangeCents.size(); ++i)
        targetSmiley.smileRangeCents[i] = config.smileRangeCents[(size_t)family][i];

    tunerStyle = config.analysis_page_tuner_style;
}

//==============================================================================
void AnalysisPage::updateRecordingLabel()
{
    auto& state = *AppState::getInstance();
    auto* bridge = state.actionBridge;
    juce::String text, title;
    // Recording takes precedence over playback. When neither is going on, both strings stay empty
    // and the label is cleared at the end.
    if (bridge != nullptr && bridge->isRecording())
    {
        const double seconds = state.audioRecorder != nullptr ? state.audioRecorder->getRecordedLengthSeconds() : 0.0;
        const auto duration = ActionBridge::durationToString (seconds, false, true);
        const auto what = bridge->isRecordingTone() ? juce::translate ("Recording Internal Sound")
                                                    : juce::translate ("Recording from Mic");
        text = what + " [" + duration + "]";
        // The title, which is what accessibility clients read, leaves out the brackets and adds
        // the unit instead.
        title = what + duration + juce::translate ("secs");
    }
    else if (state.transportSource != nullptr && state.transportSource->isPlaying())
    {
        // Without a bridge the file is unknown, and the label shows just the activity.
        const auto name =
            bridge != nullptr ? juce::File (bridge->currentPlaybackFile).getFileNameWithoutExtension() : juce::String();
        text =
            (state.config.analyze_playback ? juce::translate ("Analyzing") : juce::translate ("Playing")) + " " + name;
        title = text;
    }
    infoTextLabel.setText (text, juce::dontSendNotification);
    infoTextLabel.setTitle (title);
}

void AnalysisPage::updateTimeCounterLabel()
{
    const double now = (double)millisecondCounter() / 1000.0;
    // The label is refreshed at most once per interval, however often this is called.
    if (now < lastTimeCounterUpdate + Timing::timeCounterSeconds)
        return;
    auto* bridge = AppState::getInstance()->actionBridge;
    // A start time of exactly zero means no session to show. Returning here leaves the time stamp
    // alone, so the first call after a session starts is not held back by earlier idle calls.
    if (bridge == nullptr || bridge->sessionStartTime == 0.0)
        return;

    TunerReadout::showPracticeTime (*bridge, hostClock(), true, isShowing(), timeCounterLabel, streakdayslabel);
    // Stamped only once the label has really been updated.
    lastTimeCounterUpdate = now;
}
