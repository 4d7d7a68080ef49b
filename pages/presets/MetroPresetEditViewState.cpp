// The editor's spine: the edited preset, the controls loaded from it, the common
// tail of every edit, the listeners' notification and the timer that follows the
// engine while the editor shows.
#include "controller/ActionBridge.h"
#include "engine/HostTime.h"
#include "engine/Metronome.h"
#include "model/MeterSubdivInfo.h"
#include "pages/presets/MetroPresetEditView.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
// Moves values both ways between the edited preset and its controls. An edit ends in
// updateAfterChange, which recomputes the preset's beat totals, hands it to the metronome if its
// group is current, refreshes the controls and last tells the listeners. A refresh sets controls
// without notifications; updatingFromPreset marks it as running, and shownValues lets a slider's
// late report of a displayed value be told from a user's move. A timer polls the tempo during
// automatic advance and stops itself once the editor is off screen.
constexpr int fixedTempoStyle = 1, relativeTempoStyle = 2;
constexpr int updateIntervalMs = 50;
constexpr double visibilityCheckSeconds = 1.0;
// JUCE keeps alpha in 255 steps, so 127/255 reads back exactly and setAlphaOf finds a dimmed label
// unchanged; 0.5 would read back as another number.
constexpr float dimmedAlpha = 127.0f / 255.0f;
constexpr double silentDecibels = -160.0; // what a gain of 0 shows as
constexpr int randomBarSilenceMode = 2;

// A gain of 1 gives 0 dB and 0.5 about -6 dB. The logarithm of 0 is minus infinity, so zero and
// negative gains take the floor.
double decibelsOf (float gain)
{
    return gain > 0.0f ? 20.0 * std::log10 ((double)gain) : silentDecibels;
}

void setToggle (juce::Button& b, bool on)
{
    if (b.getToggleState() != on)
        b.setToggleState (on, juce::dontSendNotification);
}

void setAlphaOf (juce::Component& c, float alpha)
{
    if (c.getAlpha() != alpha)
        c.setAlpha (alpha);
}

void setEnabledOf (juce::Component& c, bool on)
{
    if (c.isEnabled() != on)
        c.setEnabled (on);
}

void setLabelText (juce::Label& label, const juce::String& text)
{
    if (label.getText() != text)
        label.setText (text, juce::dontSendNotification);
}

void setEditorText (juce::TextEditor& editor, const juce::String& text)
{
    if (editor.getText() != text)
        editor.setText (text, false);
}

// Meter code 0 takes the beats from topcount, other codes are looked up. The result is at least 1.
int beatsPerBarOf (const MetronomeMeterMapInfo& m)
{
    return m.meter == 0 ? juce::jmax (1, m.topcount)
                        : juce::jmax (1, MeterSubdivInfo::getBeatsPerBarForMeterCode (m.meter));
}
} // namespace

// With three presets and index 3, inRangeOnly gives null, while false gives the group's default
// preset. A non-null result has at least one tempo and one meter entry, so callers may use front()
// unchecked.
MetronomePreset* MetroPresetEditView::editedPreset (bool inRangeOnly) const
{
    auto* group = AppState::getInstance()->config.getMetronomeGroup (groupIndex);
    if (group == nullptr)
        return nullptr;
    MetronomePreset* preset = nullptr;
    if (presetIndex >= 0 && presetIndex < group->getNumPresets())
        preset = &group->getPreset (presetIndex);
    else if (!inRangeOnly)
        preset = &group->defaultPreset;
    // Every edit works on the first tempo and meter entries.
    if (preset != nullptr && (preset->tempoMap.empty() || preset->meterMap.empty()))
        return nullptr;
    return preset;
}

bool MetroPresetEditView::isCurrentGroup() const
{
    return groupIndex == AppState::getInstance()->config.current_met_group;
}

bool MetroPresetEditView::isLive() const
{
    auto* b = AppState::getInstance()->actionBridge;
    return isCurrentGroup() && b != nullptr && b->isMetronomeEnabled();
}

void MetroPresetEditView::sendChange (bool fullRefresh)
{
    // In the order they registered (ListenerList::call goes from the last); a
    // listener removed meanwhile is not called, and one may delete the editor.
    const juce::Component::SafePointer<juce::Component> alive (this);
    // A copy, so listeners may be added or removed during the loop; one added now first hears of
    // the next change.
    const auto snapshot = listeners.getListeners();
    for (auto* l : snapshot)
    {
        if (alive == nullptr)
            return;
        if (listeners.contains (l))
            l->metroPresetEditViewPresetChanged (this, groupIndex, presetIndex, fullRefresh);
    }
}

// An index outside the group skips the recomputing and the engine update, but the refresh and the
// notification still run.
void MetroPresetEditView::updateAfterChange (bool refresh)
{
    auto& state = *AppState::getInstance();
    if (auto* preset = editedPreset (true))
    {
        preset->recomputeTotalBarBeatCount();
        preset->recomputeTempoMapStartBeats();
        // The running metronome takes the rebuilt item at once, also mid-play.
        if (isCurrentGroup() && state.actionBridge != nullptr)
            state.actionBridge->updateMetronomeSequenceItems (presetIndex, 1);
    }
    if (refresh)
        updateState();
    // Stays last because a listener may delete the editor, after which no member can be used.
    sendChange (false);
}

void MetroPresetEditView::updateState()
{
    // The field being typed in must not be rewritten under the cursor.
    if (editingText)
        return;
    updateFromPreset();
    updateToolbar();
}

// Records what the slider reads back, not the value passed in, because the slider limits it to its
// range: 40 on a slider ending at 32 is recorded as 32.
void MetroPresetEditView::showValue (juce::Slider& slider, double value)
{
    slider.setValue (value, juce::dontSendNotification);
    // The value object reports the change later, after the refresh has ended.
    shownValues[&slider] = slider.getValue();
}

// Each record serves one report and is erased whether or not it matches. With 120 shown, a report
// of 120 is an echo; a second 120, or a first report of 125, counts as the user's.
bool MetroPresetEditView::isEchoOfShownValue (juce::Slider& slider, const juce::Value& value)
{
    auto found = shownValues.find (&slider);
    if (found == shownValues.end())
        return false;
    const bool echo = (double)value.getValue() == found->second;
    shownValues.erase (found);
    return echo;
}

void MetroPresetEditView::updateFromPreset()
{
    auto* preset = editedPreset (true);
    if (AppState::getInstance()->meterSubdivInfo == nullptr || preset == nullptr)
        return;

    juce::Slider* tempoSliders[] = { &tempoSlider, &startTempoSlider, &tempoChangeSlider, &transitionBeatsSlider };
    for (auto* s : tempoSliders)
        s->getValueObject().removeListener (this);
    // Set after the early return above, so a missing preset cannot leave it on.
    updatingFromPreset = true;
    updateTempoRowsFromPreset (*preset);
    // JUCE delivers value changes asynchronously, so reports caused by this refresh can still
    // reach the listeners once they are back; showValue's records identify them.
    for (auto* s : tempoSliders)
        s->getValueObject().addListener (this);

    updateDurationRowsFromPreset (*preset);
    updateSectionRowsFromPreset (*preset);
    updateRhythmRowsFromPreset (*preset);
    updateDroneRowsFromPreset();
    resized();
    updatingFromPreset = false;
}

void MetroPresetEditView::updateTempoRowsFromPreset (MetronomePreset& p)
{
    const auto& t = p.tempoMap.front();
    const auto& m = p.meterMap.front();
    const bool use = p.usetempo;
    // Style 1 is fixed only while transition is 0; otherwise it counts as gradual, as does any
    // style other than 1 and 2. Exactly one of the three flags is true, so one mode button is lit.
    const bool fixed = t.tempo_style == fixedTempoStyle && t.transition == 0;
    const bool relative = t.tempo_style == relativeTempoStyle;
    const bool gradual = !fixed && !relative;

    // A tempo of 0 means none: the slider keeps what it showed.
    if (t.tempo > 0.0)
        showValue (tempoSlider, t.tempo);
    setToggle (useTempoSwitch, use);
    for (auto* s : { &tempoSlider, &startTempoSlider, &tempoChangeSlider, &transitionBeatsSlider })
        setEnabledOf (*s, use);
    setEnabledOf (fromEndToggle, use);
    for (auto* label : { &tempoLabel, &startTempoLabel, &tempoChangeLabel, &transitionBeatsLabel })
        setAlphaOf (*label, use ? 1.0f : dimmedAlpha);

    // In fixed mode the start tempo slider keeps its last value. The tempo change is likewise
    // loaded only in relative mode.
    if (!fixed)
        showValue (startTempoSlider, t.starting_tempo);
    if (relative)
        showValue (tempoChangeSlider, t.tempo_adj);
    setToggle (*fixedButton, fixed);
    setToggle (*gradualButton, gradual);
    setToggle (*relativeButton, relative);
    setLabelText (tempoLabel, fixed ? TRANS ("Tempo") : TRANS ("End Tempo"));

    // The transition covers at most the beats the preset has.
    const int available = m.beatsonly ? m.topcount : beatsPerBarOf (m) * p.totalBars;
    // Four beats a bar over 8 bars give a maximum of 32. The floor of 2 keeps the range, which
    // starts at 1, from shrinking to a single point.
    const double top = juce::jmax (2, available);
    if (transitionBeatsSlider.getMaximum() != top)
        transitionBeatsSlider.setRange (1.0, top, 1.0);
    // The range has to be set first, or the slider would cut a longer transition down to its old
    // maximum.
    showValue (transitionBeatsSlider, t.transition_len);
    setToggle (fromEndToggle, t.transition_anchor == 1);
}

void MetroPresetEditView::updateDurationRowsFromPreset (MetronomePreset& p)
{
    const auto& m = p.meterMap.front();
    showValue (barsSlider, p.totalBars);
    setEditorText (nameEditor, p.name);
    showValue (countsSlider, m.topcount);
    setEditorText (durationEditor, juce::String::formatted ("%g", p.timelimit));
    setEditorText (barsForLabelingEditor, juce::String::formatted ("%g", m.bardur));
    countUnitChoice.setSelectedId (m.notebase);

    const bool counts = m.beatsonly, timed = p.usetimelimit;
    // The meter button is lit only when neither the counts flag nor the time limit is set.
    setToggle (*withMeterButton, !counts && !timed);
    setToggle (*withCountsButton, counts);
    setToggle (*withTimeButton, timed);

    // A refresh ends an edit in progress in the editor's own fields.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (isParentOf (focused))
            focused->giveAwayKeyboardFocus();
}

void MetroPresetEditView::updateSectionRowsFromPreset (MetronomePreset& p)
{
    setToggle (useCountInDroneSwitch, p.usecountindrone);
    setToggle (useDroneSwitch, p.usedrone);
    setToggle (useBarSilenceSwitch, p.bar_silence_enabled);
    setToggle (useVoiceSwitch, p.usevoice);
    setToggle (useMetBeatsSwitch, p.usemetbeats);
    setToggle (randomSilenceSwitch, p.random_beat_silence);

    showValue (silenceChanceSlider, (double)p.random_beat_silence_ratio * 100.0);
    showValue (beatVolumeSlider, decibelsOf (p.beat_volume));
    showValue (voiceVolumeSlider, decibelsOf (p.voice_volume));
    showValue (droneVolumeSlider, decibelsOf (p.drone_volume));

    // Any mode other than 2 is shown as consistent.
    const bool random = p.bar_silence_mode == randomBarSilenceMode;
    setToggle (*randomButton, random);
    setToggle (*consistentButton, !random);
    setLabelText (maxAudibleLabel, random ? TRANS ("Max Audible Bars") : TRANS ("Audible Bars"));
    setLabelText (maxSilentLabel, random ? TRANS ("Max Silent Bars") : TRANS ("Silent Bars"));
    showValue (maxAudibleSlider, p.bar_silence_audible_bars);
    showValue (maxSilentSlider, p.bar_silence_silent_bars);
    showValue (minAudibleSlider, p.bar_silence_audible_bars_min);
    showValue (minSilentSlider, p.bar_silence_silent_bars_min);
}

//==============================================================================
void MetroPresetEditView::ensureUpdateTimer()
{
    if (!isTimerRunning() && toolbar->toolbarActive && isShowing())
        startTimer (updateIntervalMs);
}

void MetroPresetEditView::timerCallback()
{
    auto& state = *AppState::getInstance();
    if (state.config.metroAutoAdvance && state.metronome != nullptr && state.metronome->running.load())
        updateTempo (false);

    // Hiding an ancestor tells the editor nothing, so it looks once a second.
    const double now = hostSeconds();
    // With ticks 50 ms apart this passes about every 21st tick. Once stopped here, the timer runs
    // again only after ensureUpdateTimer.
    if (now - lastShowingCheckTime > visibilityCheckSeconds)
    {
        if (!isShowing())
            stopTimer();
        lastShowingCheckTime = now;
    }
}

void MetroPresetEditView::visibilityChanged()
{
    if (isShowing() && toolbar->toolbarActive)
        ensureUpdateTimer();
    else
        stopTimer();
}

// The source does not matter. A broadcast that arrives while the editor is hidden or its toolbar
// inactive is dropped, not kept for later.
void MetroPresetEditView::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (toolbar->toolbarActive && isShowing())
        updateState();
}
