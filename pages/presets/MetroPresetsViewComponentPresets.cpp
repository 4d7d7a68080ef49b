// The preset strip's buttons: refreshing them from the group and the engine, what
// taps, swipes and the range menu do, drones, new presets and the progress display.
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "model/MeterSubdivInfo.h"
#include "model/TuningManager.h"
#include "pages/presets/MetroPresetsViewComponent.h"
#include "pages/presets/PresetRangeRules.h"
#include "pages/presets/PresetSummaryText.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

namespace
{
/** Drone labels of a group whose drones are off are drawn at 40 % opacity (a
    transparency of 0x99 out of 0xff). */
constexpr juce::uint32 droneOffTransparency = 0x99;

// A negative start stands for no range and a negative end for one open to the last preset, as
// setPresetStates reads them. The rules work on this copy, and setRange writes their result back
// to the group.
PresetRangeRules::Range rangeOf (const MetronomePresetGroup& g)
{
    return { g.rangeStart, g.rangeEnd };
}

void setRange (MetronomePresetGroup& g, PresetRangeRules::Range r)
{
    g.rangeStart = r.start;
    g.rangeEnd = r.end;
}

// True while a change of preset is flagged, or while the requested index differs from the current
// one. The fields are loaded one after another, not as one snapshot, so the answer can be out of
// date by the next call.
bool changePending (const KavoAudio::Metronome& m)
{
    return m.sequenceChangePending.load() || m.requestedSequenceIndex.load() != m.currentSequenceIndex.load();
}
} // namespace

//==============================================================================
void MetroPresetsViewComponent::updateState()
{
    if (AppState::getInstance()->metronome == nullptr)
        return;
    updateButtons();
    updatePresets();
}

void MetroPresetsViewComponent::updateButtons()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    const auto* metronome = state.metronome;
    const auto& group = *config.getCurrentMetronomeGroup();

    // The toggle states mirror the settings without notification. A notified change would arrive
    // in buttonClicked like a press and flip the setting again.
    autoAdvanceButton.setToggleState (config.metroAutoAdvance, juce::dontSendNotification);
    if (config.metroAutoAdvance)
    {
        // updatePresets and updateButtons are also called directly, for example from
        // buttonClicked, without updateState's check for an engine, so the null case is handled
        // here.
        if (metronome != nullptr)
        {
            const int current = metronome->currentSequenceIndex.load();
            // While a change is pending the current index is about to be replaced, so the row is
            // not scrolled to it.
            if (current >= 0 && current < group.getNumPresets() && !changePending (*metronome))
                ensurePresetIsVisible (current);
        }
        updateProgress();
    }
    if (loopButton.isVisible() != config.metroAutoAdvance)
    {
        loopButton.setVisible (config.metroAutoAdvance);
        // Showing or hiding the loop button alters the row of controls, so the strip is laid out
        // again, but not on refreshes that leave the visibility as it was.
        resized();
    }
    // The sequence's progress shows only while the presets play in sequence.
    if (progressBar.isVisible() != config.metroAutoAdvance)
        progressBar.setVisible (config.metroAutoAdvance);
    if (!config.metroAutoAdvance)
        sequenceProgress = 0.0;

    loopButton.setToggleState (group.loop_presets, juce::dontSendNotification);
    countInButton.setToggleState (group.do_countin, juce::dontSendNotification);
    const auto& assist = config.automateMetroPreset;
    assistantButton.setToggleState (assist.overrideDuration || assist.bar_silence_enabled ||
                                        assist.random_beat_silence || assist.usetempo,
                                    juce::dontSendNotification);
    // The stored mode is limited to 0..2 before the cast, so a stored 5 becomes 2 and not a value
    // outside the three states.
    droneButton.setState ((DroneButton::DroneButtonStates)juce::jlimit (0, 2, config.metro_drone_button_mode),
                          juce::dontSendNotification);

    // The label shows the key with the transposition taken out: a key_note of 62 with a
    // transpose_note of 2 names note 60. key_note_sharp decides between sharp and flat spelling.
    auto key = KavoAudio::TuningManager::getNoteNameOnlyCommon ((int)(config.key_note - (float)config.transpose_note),
                                                                config.key_note_sharp ? kAccidentalsSharps
                                                                                      : kAccidentalsFlats);
    if (config.use_custom_temperament && state.tuningManager != nullptr)
        key << " : " << state.tuningManager->getTemperamentShortName();
    if (droneButton.getButtonText() != key)
        droneButton.setButtonText (key);
}

// Brings the row in line with the group: the button count first, then texts and states, then the
// layout. Buttons are reused by position, so one whose own click led here survives the refresh as
// long as its index is still below the group's count.
void MetroPresetsViewComponent::updatePresets()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto& group = *config.getCurrentMetronomeGroup();

    const auto* shownIcon = config.holdEditedPreset ? holdIcon.get() : advanceIcon.get();
    if (autoAdvanceButton.getNormalImage() != shownIcon)
        autoAdvanceButton.setImages (shownIcon);

    // This detaches the buttons without deleting them; presetButtons owns them. Adding them again
    // in the loop below keeps the child order equal to the preset order.
    presetRowContent.removeAllChildren();
    const int n = group.getNumPresets();
    // With 5 buttons and 3 presets this deletes the last 2. With 3 buttons and 5 presets the count
    // is -2, which removes nothing, and the loop below adds the missing ones.
    presetButtons.removeRange (n, presetButtons.size() - n);
    while (presetButtons.size() < n)
    {
        auto* b = presetButtons.add (new MetroPresetViewButton());
        b->addListener (this);
        // The callback is stored in the button it captures, so b is alive whenever it runs. The
        // modifier keys are read at the moment of the click.
        b->onPlainClick = [this, b] { presetClicked (*b, juce::ModifierKeys::getCurrentModifiers()); };
    }

    for (int i = 0; i < n; ++i)
    {
        auto& b = *presetButtons[i];
        b.index = i;
        // setPresetTexts dereferences meterSubdivInfo, so without it the labels keep the texts
        // they had.
        if (state.meterSubdivInfo != nullptr)
            setPresetTexts (b, group.getPreset (i));
        setPresetStates (b, i);
        presetRowContent.addAndMakeVisible (b);
        // Called by hand because new label texts can need a new inner layout even when the
        // button's size, and with it JUCE's own resized call, does not change.
        b.resized();
    }
    updatePresetsLayout();
}

// Needs meterSubdivInfo to be set, a first entry in the preset's meterMap and, for a polybeat
// preset, one in its polyMeterMap as well.
void MetroPresetsViewComponent::setPresetTexts (MetroPresetViewButton& b, const MetronomePreset& preset)
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    const auto& meters = *state.meterSubdivInfo;
    const auto& group = *state.config.getCurrentMetronomeGroup();

    const auto meter = preset.usePolybeat ? meters.getPolyMeterStringForCustomMeter (preset.meterMap.front(),
                                                                                     preset.polyMeterMap.front(),
                                                                                     !config.polymeter_by_count)
                                          : meters.getMeterStringForCustomMeter (preset.meterMap.front());
    b.hasDrone = preset.usedrone;
    const auto drone = preset.usedrone ? PresetSummaryText::droneText (preset.droneSequencePreset.droneSequence,
                                                                       config.transpose_note, gNotationType, true)
                                       : juce::String();
    const auto tempo = PresetSummaryText::tempoSummary (preset, config.restore_preset_tempo);

    juce::String length;
    // A time limit takes precedence over the bar count. Without one, 4 bars read "x4"; a single
    // bar stays blank unless auto-advance is on, where it reads "x1".
    if (preset.usetimelimit)
        length = ActionBridge::durationToString (preset.timelimit, false, false);
    else if (preset.totalBars > 1 || config.metroAutoAdvance)
        length = "x" + juce::String (preset.totalBars);

    juce::String name = preset.name;
    // An unnamed preset shows its start bar while the presets play in sequence, so a start at bar
    // 5 reads "| 5 |". Rounding also supplies the int that %d requires.
    if (name.isEmpty() && config.metroAutoAdvance)
        name = juce::String::formatted ("| %d |", juce::roundToInt (preset.startBar));

    b.meterLabel.setText (meter, juce::dontSendNotification);
    b.droneLabel.setText (drone, juce::dontSendNotification);
    // 1 - 153 / 255 gives an alpha of 0.4.
    b.droneLabel.setAlpha (group.drone_enabled ? 1.0f : 1.0f - (float)droneOffTransparency / 255.0f);
    b.tempoLabel.setText (tempo, juce::dontSendNotification);
    b.lengthLabel.setText (length, juce::dontSendNotification);
    b.nameLabel.setText (name, juce::dontSendNotification);
    // The title is the name that accessibility clients such as screen readers get for the button,
    // put together from the same texts as the labels.
    b.setTitle (TRANS ("Preset") + meter + drone + "@" + tempo + "b p m");
}

void MetroPresetsViewComponent::setPresetStates (MetroPresetViewButton& b, int i)
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    const auto& group = *state.config.getCurrentMetronomeGroup();
    const auto* metronome = state.metronome;

    const bool autoAdvance = config.metroAutoAdvance;
    // Without auto-advance no button counts as current, so none is shown as selected, whichever
    // preset is loaded.
    const bool current = metronome != nullptr && autoAdvance && i == metronome->currentSequenceIndex.load();
    // The queued button is the requested one while the engine runs. It can also be the current
    // one, when a change is flagged for the preset already playing; its flashing then starts from
    // the lit state.
    const bool queued = metronome != nullptr && autoAdvance && metronome->running.load() &&
                        changePending (*metronome) && i == metronome->requestedSequenceIndex.load();
    if (queued)
    {
        b.flashOn = current;
        b.setToggleState (current, juce::dontSendNotification);
        // Refreshes can come repeatedly while the change is pending, so a flash timer that is
        // already running is not started again.
        if (!b.isTimerRunning (MetroPresetViewButton::pendingFlashTimer))
            b.startFlashing();
        b.pending = true;
    }
    else
    {
        b.stopFlashing (current);
        b.pending = false;
    }
    b.repaint();

    // Both ends belong to the range: start 2 and end 4 mark presets 2, 3 and 4, while start 2 and
    // end -1 mark everything from 2 on. A negative start marks nothing.
    const bool inRange =
        autoAdvance && group.rangeStart >= 0 && i >= group.rangeStart && (group.rangeEnd < 0 || i <= group.rangeEnd);
    if (inRange != b.inRange)
    {
        b.inRange = inRange;
        b.applyRangeColours();
        b.repaint();
    }
}

//==============================================================================
void MetroPresetsViewComponent::loadPresetWithIndex (int index)
{
    if (auto* bridge = AppState::getInstance()->actionBridge)
        bridge->loadMetronomePresetWithIndex (index);
    // The listeners are told after the bridge has been asked to load, and also when there is no
    // bridge.
    listeners.call ([this, index] (MetroPresetsViewListener& l) { l.metroPresetsViewLoadedPreset (this, index); });
}

void MetroPresetsViewComponent::presetClicked (MetroPresetViewButton& b, const juce::ModifierKeys& mods)
{
    // A drag that scrolls the row can end on a button, and its release must not load that preset.
    if (presetRow.isCurrentlyScrollingOnDrag())
        return;
    // A shift-click takes the same path as a swipe and so goes by the swipe rules for the range,
    // not the tap rules.
    if (mods.isShiftDown())
    {
        metroButtonSwiped (&b);
        return;
    }

    auto& state = *AppState::getInstance();
    auto* bridge = state.actionBridge;
    auto* metronome = state.metronome;
    auto& group = *state.config.getCurrentMetronomeGroup();
    const int i = b.index;
    // The group may have changed since the button got its index, so the index is checked against
    // the present count.
    if (bridge == nullptr || metronome == nullptr || i < 0 || i >= group.getNumPresets())
        return;

    // Without auto-advance a tap selects and loads the preset at once and leaves the range alone.
    if (!state.config.metroAutoAdvance)
    {
        bridge->setMetronomeSequenceIndex (i);
        loadPresetWithIndex (i);
        updateButtons();
        bridge->updateMetronomeViews();
        ensurePresetIsVisible (i);
        return;
    }

    // Read before the new index is set, since the range rule needs the preset that was playing
    // when the tap came.
    const int playing = metronome->currentSequenceIndex.load();
    bridge->setMetronomeSequenceIndex (i);
    const auto outcome = PresetRangeRules::tap (rangeOf (group), i, true, playing);
    setRange (group, outcome.range);
    if (outcome.refreshRange)
    {
        bridge->updateMetronomeSequenceItems (0, 0);
        bridge->updateMetronomeViews();
    }
    // A metronome that is off gets the preset loaded here. One that is on has just been given the
    // index, and setPresetStates flashes the button for as long as the change is pending.
    if (!bridge->isMetronomeEnabled())
    {
        loadPresetWithIndex (i);
        ensurePresetIsVisible (i);
    }
    updateState();
}

void MetroPresetsViewComponent::metroButtonSwiped (MetroPresetViewButton* b)
{
    auto& state = *AppState::getInstance();
    auto* bridge = state.actionBridge;
    auto& group = *state.config.getCurrentMetronomeGroup();
    if (b == nullptr || bridge == nullptr || b->index < 0 || b->index >= group.getNumPresets())
        return;
    const int i = b->index;

    // The rule is given auto-advance as it stands before the swipe; switching it on is one of the
    // results applied further down.
    const auto outcome = PresetRangeRules::swipe (rangeOf (group), i, state.config.metroAutoAdvance);
    // The new range is stored in the group before the bridge updates the sequence items.
    setRange (group, outcome.range);
    bridge->updateAllMetronomeSequenceItems();
    if (outcome.selectPreset)
    {
        bridge->setMetronomeSequenceIndex (i);
        if (!bridge->isMetronomeEnabled())
            loadPresetWithIndex (i);
    }
    if (outcome.switchAutoAdvanceOn)
        bridge->setMetronomeAutoAdvance (true);
    ensurePresetIsVisible (i);
    // Both refreshes are called directly, so they run without an engine too, where updateState
    // would return early.
    updateButtons();
    updatePresets();
}

void MetroPresetsViewComponent::metroButtonLongPressed (MetroPresetViewButton* b)
{
    if (b == nullptr)
        return;
    // The menu answers later, when a refresh may already have deleted this button, so its index is
    // kept and not the pointer.
    rangeMenuIndex = b->index;
    juce::Array<GenericItemChooserItem> items;
    // The first three texts must follow PresetRangeRules::MenuChoice, because the chosen position
    // is cast to it; the fourth is editPresetEntry.
    for (const auto& text :
         { TRANS ("Set Range Start"), TRANS ("Set Range End"), TRANS ("Clear Range"), TRANS ("Edit Preset") })
        items.add (GenericItemChooserItem (text));
    showMenu (items, rangeMenuId, *b);
}

void MetroPresetsViewComponent::metroButtonDoubleTapped (MetroPresetViewButton* b)
{
    if (b != nullptr)
        doEditPreset (b->index);
}

void MetroPresetsViewComponent::metroButtonDroneToggled (MetroPresetViewButton* b)
{
    // The button just toggled is left as it is and the others are switched off, so at most one
    // preset drone stays on.
    resetPresetDrones (b);
}

void MetroPresetsViewComponent::resetPresetDrones (const MetroPresetViewButton* except)
{
    for (auto* other : presetButtons)
        if (other != except)
        {
            other->droneOn = false;
            other->toggleDrone (false);
        }
}

//==============================================================================
void MetroPresetsViewComponent::genericItemChooserSelected (GenericItemChooser* chooser, int index)
{
    if (chooser == nullptr)
        return;
    auto& state = *AppState::getInstance();
    auto* bridge = state.actionBridge;
    // The tag is copied while the chooser is certain to exist; it sits inside the box that is
    // dismissed next.
    const int tag = chooser->tag;
    // Closed before acting: the actions may open a browser over the page.
    if (auto* box = chooser->findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();

    if (tag == rangeMenuId)
    {
        // Editing needs no bridge, so it is handled before the check that requires one.
        if (index == editPresetEntry)
        {
            doEditPreset (rangeMenuIndex);
            return;
        }
        if (index < 0 || index > PresetRangeRules::clear || bridge == nullptr)
            return;
        auto& group = *state.config.getCurrentMetronomeGroup();
        setRange (group,
                  PresetRangeRules::fromMenu (rangeOf (group), rangeMenuIndex, (PresetRangeRules::MenuChoice)index));
        bridge->updateAllMetronomeSequenceItems();
        // Each of the three range choices, Clear Range included, switches auto-advance on, since a
        // range is displayed in that mode alone.
        if (!state.config.metroAutoAdvance)
        {
            bridge->setMetronomeAutoAdvance (true);
            updateButtons();
        }
        updatePresets();
    }
    else if (tag == groupMenuId)
    {
        switch (index)
        {
        case allGroups:
            doShowPresetGroups (true);
            break;
        case editGroup:
            doShowPresetGroups (false);
            break;
        case editPreset:
            // Edits the preset at the engine's current index, so the entry does nothing without an
            // engine.
            if (state.metronome != nullptr)
                doEditPreset (state.metronome->currentSequenceIndex.load());
            break;
        case addNewPreset:
        {
            const int added = addPreset();
            // addPreset changes the group but not the row. The new button has to be created here
            // before it can be scrolled into view.
            updatePresets();
            ensurePresetIsVisible (added);
            break;
        }
        default:
            break;
        }
    }
}

// Appends a preset holding the metronome's present settings to the current group and returns its
// index; the callers refresh the strip.
int MetroPresetsViewComponent::addPreset()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto& group = *config.getCurrentMetronomeGroup();

    MetronomePreset preset (203, 104);
    // Relies on the constructor having put a first entry into meterMap, and likewise into tempoMap
    // and polyMeterMap, which are filled below.
    auto& meter = preset.meterMap.front();
    meter.meter = config.metro_meter_code;
    meter.subdiv = config.metro_subdiv_code;
    meter.beatmask64 = config.currentBeatMask;
    meter.accentmask64 = config.currentAccentMask;
    meter.voicemask64 = config.currentVoiceMask;
    meter.voiceaccentmask = config.currentVoiceAccentMask;
    meter.beatscale = config.metro_beat_scale;
    preset.tempoMap.front().tempo = config.tempo;
    preset.polyMeterMap.front().meter = config.polymetercode;
    preset.polyMeterMap.front().topcount = config.polybeats_per_bar;
    preset.usePolybeat = config.polybeat_enabled;
    preset.usePolysubdiv = config.polysubdiv_enabled;
    preset.poly_beat_mix = config.polybeat_mix;
    preset.poly_subdiv_mix = config.polysubdiv_mix;
    preset.poly_beat_mixmod = config.polybeat_mix_mode;
    preset.poly_subdiv_mixmod = config.polysubdiv_mix_mode;
    const int playing = state.metronome != nullptr ? state.metronome->currentSequenceIndex.load() : -1;
    // Unlike the fields above, this one comes from the preset at the engine's current index and
    // not from the settings.
    preset.usetempo = group.getPreset (playing).usetempo;
    // The totals follow from the meter, so they are worked out after it is filled in and before
    // push_back stores its copy in the group.
    preset.recomputeTotalBarBeatCount();

    group.presets.push_back (preset);
    // The start bars, which setPresetTexts shows for unnamed presets, are brought up to date with
    // the longer list.
    group.recomputeBarNumbers();
    const int index = group.getNumPresets() - 1;
    if (state.actionBridge != nullptr)
        state.actionBridge->updateMetronomeSequenceItems (index, 1);
    return index;
}

//==============================================================================
void MetroPresetsViewComponent::buttonClicked (juce::Button* button)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* bridge = state.actionBridge;
    auto& group = *config.getCurrentMetronomeGroup();

    if (button == &groupButton)
    {
        // A hold has opened the group editor, or a drag has switched groups.
        if (!groupLongPressed && !groupDragged)
            showGroupMenu();
    }
    else if (button == &autoAdvanceButton)
    {
        if (bridge != nullptr)
            bridge->setMetronomeAutoAdvance (!config.metroAutoAdvance);
        updatePresets();
        updateButtons();
    }
    else if (button == &loopButton)
    {
        group.loop_presets = !group.loop_presets;
        // The engine has its own loop flag, so the change is passed on at once and not just stored
        // in the group.
        if (state.metronome != nullptr)
            state.metronome->loopSequence = group.loop_presets;
        updateButtons();
    }
    else if (button == &assistantButton)
    {
        if (assistantCallOut != nullptr && assistantCallOut->isVisible())
            assistantCallOut->dismiss();
        else
            showMetAssistant();
    }
    else if (button == &droneButton)
    {
        // Only a keyboard or accessibility press reaches here: the drone button's
        // own mouse handling notifies no listener.
        setDroneEnabled (!group.drone_enabled);
    }
}

void MetroPresetsViewComponent::setDroneEnabled (bool enabled)
{
    auto& state = *AppState::getInstance();
    auto& group = *state.config.getCurrentMetronomeGroup();
    group.drone_enabled = enabled;
    // The group remembers the user's choice, but the drone sounds with the sequence only if
    // auto-advance is on too: enabled with auto-advance off passes false. Without a bridge the
    // same value goes straight into the settings.
    if (state.actionBridge != nullptr)
        state.actionBridge->setDroneForSequence (group.drone_enabled && state.config.metroAutoAdvance);
    else
        state.config.droneSequenceActive = group.drone_enabled && state.config.metroAutoAdvance;
    updateState();
}

void MetroPresetsViewComponent::countInClicked()
{
    // While the count-in options are open, a click on the button does not toggle the count-in as
    // well.
    if (countinCallOut != nullptr && countinCallOut->isVisible())
        return;
    if (auto* bridge = AppState::getInstance()->actionBridge)
        bridge->toggleMetroCountIn();
    updateButtons();
}

//==============================================================================
void MetroPresetsViewComponent::updateProgress()
{
    auto& state = *AppState::getInstance();
    auto* metronome = state.metronome;
    if (metronome == nullptr)
        return;
    const int length = metronome->sequenceLength.load();
    if (length <= 0 || (metronome->countInEnabled.load() && metronome->countingIn.load()))
        return;

    const bool running = metronome->running.load();
    // The audio thread clears `running` only later: the stop is asked for once,
    // while the controller still counts the metronome as on, so the refresh below
    // (which comes back here) cannot ask again.
    if (running && metronome->endOfSequence.load() && state.actionBridge != nullptr &&
        state.actionBridge->isMetronomeEnabled())
    {
        state.actionBridge->setMetronomeEnabled (false, 0);
        updateState();
    }

    const int current = metronome->currentSequenceIndex.load();
    // presetButtons dates from the last updatePresets and can be shorter than the engine's
    // sequence, so the index is checked against it here and again below.
    if (state.config.metroAutoAdvance && current >= 0 && current < presetButtons.size() && !changePending (*metronome))
        ensurePresetIsVisible (current);

    double p = 0.0;
    if (running)
    {
        // An item of no beats has no position inside it.
        const int total = metronome->getSequenceItemBeatCount (current);
        if (total > 0)
        {
            // barPhase falls as the bar goes on, and beatsPlayedInItem includes the beat now
            // sounding, hence the -1. With 4 beats per bar, a phase of 0.375, 7 beats played and
            // 16 in the item, intoBar is 2.5 and p = (0.5 + 7 - 1) / 16, about 0.41.
            const double intoBar = metronome->beatsPerBar.load() * (1.0 - metronome->barPhase.load());
            p = (intoBar - std::floor (intoBar) + metronome->beatsPlayedInItem.load() - 1) / total;
        }
    }

    const int start = metronome->rangeStart.load(), end = metronome->rangeEnd.load();
    // Without a complete range the whole sequence counts: preset 2 of 5 at p = 0.5 gives 2.5 / 5 =
    // 0.5. In the range 2 to 4, preset 3 at p = 0.5 gives 1.5 / 3 = 0.5. jmax keeps the divisor at
    // 1 or more if the end lies before the start.
    const double sequence =
        (start < 0 || end < 0) ? (current + p) / length : (current - start + p) / (juce::jmax (end - start, 0) + 1);

    if (current >= 0 && current < presetButtons.size())
    {
        auto& b = *presetButtons[current];
        b.progress = p;
        if (!b.progressBar.isVisible())
            b.progressBar.setVisible (true);
    }
    // progressBar was built with a reference to this variable and polls it, so storing the value
    // is enough to move the bar.
    sequenceProgress = sequence;
}
