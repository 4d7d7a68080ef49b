// The group editor's refresh from the settings and the engine: the header
// controls, the toolbar's toggles and tempo, and the row pool.
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "model/MeterSubdivInfo.h"
#include "pages/presets/MetroPresetGroupEditView.h"
#include "pages/presets/MetroPresetGroupsToolbarView.h"
#include "pages/presets/PresetSummaryText.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
constexpr int fixedTempoStyle = 1, relativeTempoStyle = 2;
// The first is the change in bpm below which the tempo text is left alone; the second is how far a
// ratio must be from 1 to count as an adjustment.
constexpr double tempoEpsilon = 0.001, ratioEpsilon = 0.00001;

/** "1 bar", "3 eighths", "4 beats": the word after a count. */
juce::String countText (int n, const juce::String& one, const juce::String& many)
{
    // Only counts above 1 take the plural, so 0 gives "0 bar".
    return juce::String::formatted ("%d ", n) + (n > 1 ? many : one);
}

// Builds the short tempo text of a row. Relative tempos show a signed change such as "+5", fixed
// ones the tempo itself, and an empty text means that a fixed entry has no tempo set. Unknown
// transitions and styles end at the plain tempo in the last line.
juce::String tempoText (const MetronomeTempoMapInfo& t)
{
    auto fmt = [] (const char* f, double v) { return juce::String::formatted (f, v); };
    const bool relative = t.tempo_style == relativeTempoStyle, fixed = t.tempo_style == fixedTempoStyle;
    switch (t.transition)
    {
    case 1:
    case 2:
        if (relative)
            return fmt ("%+.4g", t.tempo_adj);
        if (fixed)
        {
            // A value of 0 counts as not set. From 90 to 120 reads "90-120", a start alone "90->",
            // and a target alone "->120".
            if (t.starting_tempo > 0.0 && t.tempo > 0.0)
                return juce::String::formatted ("%.4g-%.4g", t.starting_tempo, t.tempo);
            if (t.starting_tempo > 0.0)
                return fmt ("%.4g->", t.starting_tempo);
            if (t.tempo > 0.0)
                return fmt ("->%.4g", t.tempo);
            return {};
        }
        break;
    // These transitions show the signed change whatever the tempo style is.
    case 3:
    case 4:
        return fmt ("%+.4g", t.tempo_adj);
    case 0:
        if (relative)
            return fmt ("%+.4g", t.tempo_adj);
        if (fixed)
            return t.tempo > 0.0 ? fmt ("%.4g", t.tempo) : juce::String();
        break;
    default:
        break;
    }
    return fmt ("%.4g", t.tempo);
}

// Refreshes run often, so an unchanged text is left alone, and no notification is sent that could
// pass for a user's edit.
void setText (juce::Label& label, const juce::String& text)
{
    if (label.getText() != text)
        label.setText (text, juce::dontSendNotification);
}
} // namespace

// Returns the settings' own group, so the commands edit the stored data directly. The lookup is
// dereferenced unchecked: groupIndex must name an existing group.
MetronomePresetGroup& MetroPresetGroupEditView::group() const
{
    return *AppState::getInstance()->config.getMetronomeGroup (groupIndex);
}

bool MetroPresetGroupEditView::isCurrentGroup() const
{
    return groupIndex == AppState::getInstance()->config.current_met_group;
}

void MetroPresetGroupEditView::updateState()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* m = state.metronome;
    const bool playing = state.actionBridge != nullptr && state.actionBridge->isMetronomeEnabled();

    if (toolbar != nullptr)
    {
        toolbar->autoAdvanceButton.setToggleState (config.metroAutoAdvance, juce::dontSendNotification);
        toolbar->setPlaying (playing);
    }

    auto& g = group();
    currentPresetIndex = g.currentPresetIndex;
    // For the current group the engine's index wins and is written into the group as well. A
    // command that changes the selection must therefore tell the engine before it calls this.
    if (isCurrentGroup() && m != nullptr)
        currentPresetIndex = g.currentPresetIndex = m->currentSequenceIndex.load();

    if (toolbar != nullptr)
        toolbar->loopButton.setToggleState (g.loop_presets, juce::dontSendNotification);
    accentButton.setToggleState (g.accent_allowed, juce::dontSendNotification);
    eighthEquals.setToggleState (g.eighth_equals_eighth, juce::dontSendNotification);
    dronesButton.setToggleState (g.drone_enabled, juce::dontSendNotification);
    countInToggle.setToggleState (g.do_countin, juce::dontSendNotification);
    // A half-typed name is replaced by the stored one here, before the focus is given away below.
    // The focus-lost handler then stores the name the group already has.
    if (groupNameEditor.getText() != g.name)
        groupNameEditor.setText (g.name, false);
    // Forced, because the auto-advance switch or the next preset's ratio can change the text while
    // the tempo stays the same.
    updateTempo (true);
    countInChoice.setSelectedId (juce::jmax (1, g.countin_type));

    const auto& c = g.countIn;
    juce::String length;
    // Unit 0 counts bars, 2 counts eighths, and anything else is shown as beats.
    if (c.unit == 0)
        length = countText (c.barcount, TRANS ("bar"), TRANS ("bars"));
    else if (c.unit == 2)
        length = countText (c.eighthcount, TRANS ("eighth"), TRANS ("eighths"));
    else
        length = countText (c.beatcount, TRANS ("beat"), TRANS ("beats"));
    setText (countInLengthLabel, length);

    // A refresh ends an edit of the name in progress.
    if (isShowing() && groupNameEditor.hasKeyboardFocus (true))
        groupNameEditor.giveAwayKeyboardFocus();

    updatePresets();
    ensureUpdateTimer();
    resized();
}

void MetroPresetGroupEditView::updateTempo (bool force)
{
    auto& state = *AppState::getInstance();
    if (state.metronome == nullptr || toolbar == nullptr)
        return;
    const double tempo = state.metronome->currentTempo.load();
    if (!force && std::abs (tempo - lastShownTempo) <= tempoEpsilon)
        return;
    const auto& next = state.config.getCurrentMetronomeGroup()->getPreset (state.metronome->nextSequenceIndex.load());
    const double ratio = next.tempo_adjust_ratio;
    juce::String text;
    // With auto-advance on, a ratio other than 1 announces the next preset's change: tempo 100 and
    // ratio 1.1 give "100+10%" above "= 110". Otherwise the tempo stands alone with its unit.
    if (state.config.metroAutoAdvance && std::abs (ratio - 1.0) > ratioEpsilon)
        text = juce::String::formatted ("%d%+d%%\n= %d", juce::roundToInt (tempo),
                                        juce::roundToInt ((ratio - 1.0) * 100.0), juce::roundToInt (ratio * tempo));
    else
        text = juce::String::formatted ("%.4g ", tempo) + TRANS ("bpm");
    if (toolbar->tempoButton.getButtonText() != text)
        toolbar->tempoButton.setButtonText (text);
    lastShownTempo = tempo;
}

void MetroPresetGroupEditView::updatePresets()
{
    // Rows are detached first and fillRow() adds each one back, so the child order follows the
    // preset order. The row objects themselves are kept; only a surplus at the end is deleted and
    // a shortage filled.
    rowsContainer.removeAllChildren();
    const int n = group().getNumPresets();
    if (rows.size() > n)
        rows.removeRange (n, rows.size() - n);
    while (rows.size() < n)
        rows.add (new MetroPresetRow());
    for (int i = 0; i < n; ++i)
        fillRow (*rows[i], i);
}

void MetroPresetGroupEditView::fillRow (MetroPresetRow& row, int i)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    row.presetIndex = i;
    row.groupIndex = groupIndex;
    row.showEditButton = showRowEditButtons;

    if (const auto* meters = state.meterSubdivInfo)
    {
        auto& preset = group().getPreset (i);
        // front() below needs at least one entry. The preset is a reference, so the fixed-tempo
        // entry added here stays in the group.
        if (preset.tempoMap.empty())
        {
            MetronomeTempoMapInfo entry;
            entry.tempo_style = fixedTempoStyle;
            preset.tempoMap.push_back (entry);
        }
        const auto& meter = preset.meterMap.front();
        const auto& tempo = preset.tempoMap.front();

        setText (row.meterLabel, meter.beatsonly ? juce::String() : meters->meterStringForCode (meter.meter));
        setText (row.tempoLabel, preset.usetempo ? tempoText (tempo) : juce::String());

        juce::String duration;
        // A time limit takes precedence over the length in counts or bars.
        if (preset.usetimelimit)
            duration = ActionBridge::durationToString (preset.timelimit, false, true);
        else if (meter.beatsonly)
            duration = juce::String (meter.topcount) + " " + (meter.topcount > 1 ? TRANS ("counts") : TRANS ("count"));
        else
            duration = juce::String (preset.totalBars) + " " + (preset.totalBars > 1 ? TRANS ("bars") : TRANS ("bar"));
        setText (row.durationLabel, duration);
        setText (row.barLabel, juce::String::formatted ("| %d |", juce::roundToInt (preset.startBar)));

        const auto& drone = preset.droneSequencePreset.droneSequence;
        const bool hasDrone = preset.usedrone && !drone.notes.empty();
        if (row.droneIcon != nullptr && row.droneIcon->isVisible() != hasDrone)
            row.droneIcon->setVisible (hasDrone);
        setText (row.droneLabel, hasDrone ? PresetSummaryText::droneLine (drone, config.transpose_note, gNotationType)
                                          : juce::String());

        // A name that starts with a digit is taken as already numbered and shown as it is. At
        // index 2, "Intro" becomes "3. Intro", while "3. Intro" is left unchanged.
        const bool numbered = preset.name.isNotEmpty() && juce::CharacterFunctions::isDigit (preset.name[0]);
        setText (row.nameLabel, numbered ? preset.name : juce::String (i + 1) + ". " + preset.name);
        row.subdivImage.setImage (meters->imageForSubdiv (meter.subdiv));

        if (config.metroAutoAdvance)
        {
            if (!row.progressBar.isVisible())
                row.progressBar.setVisible (true);
        }
        else
        {
            row.progressBar.setVisible (false);
            row.progress = 0.0;
        }

        const auto* m = state.metronome;
        // A change is coming when one is pending or the next index differs from the current one,
        // and only in a running engine with auto-advance on. Just the row of the next preset
        // flashes.
        const bool changeComing =
            m != nullptr && config.metroAutoAdvance && m->running.load() &&
            (m->sequenceChangePending.load() || m->nextSequenceIndex.load() != m->currentSequenceIndex.load());
        if (changeComing && i == m->nextSequenceIndex.load())
            row.startFlashing();
        else
            row.stopFlashing();

        row.editMode = preset.editMode;
        row.movedWithHandle = false;
    }
    row.updateLayout();
    // Rows are reused across refreshes, so the listener is added only if it is not there yet.
    if (!row.hasListener (this))
        row.addListener (this);
    rowsContainer.addAndMakeVisible (row);
}
