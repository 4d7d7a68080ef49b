// Metronome sequence items: the current group's presets and the tempo assistant's
// preset handed to the metronome as its sequence.
#include "controller/ActionBridge.h"
#include "controller/MetroItemBuilder.h"
#include "engine/Metronome.h"
#include "state/AppState.h"

namespace
{
// The result holds addresses rather than copies, so it has to be used while the settings behind it
// are still alive. barSilence may be null, randomSilence is always set.
MetroItemBuilder::SilenceSources silenceSources (MVConfig& c)
{
    MetroItemBuilder::SilenceSources sources;
    // The simple metronome has no bar silence of its own assistant to lend.
    sources.barSilence = c.use_basic_met ? nullptr : &c.automateMetroPreset;
    sources.randomSilence = &c.getActiveAutomatePreset();
    return sources;
}

// Copies only the count-in. The rest of the item reaches the metronome through its sequence, so a
// caller can leave the count-in as it is by skipping this call.
void setCountInFromItem (KavoAudio::Metronome& m, const KavoAudio::MetroState& item)
{
    m.countInKind = item.countInKind;
    m.countInBeats = item.countInBeats;
    m.countInBars = item.countInBars;
    m.countInEighths = item.countInEighths;
    m.setCountInDescriptorList (item.countInList);
    m.setRawCountInDescriptorList (item.rawCountInList);
}
} // namespace

void ActionBridge::configMetroStateWithPreset (KavoAudio::MetroState* item, MetronomePreset* preset)
{
    if (item != nullptr && preset != nullptr)
        MetroItemBuilder::fillFromPreset (*item, *preset, AppState::getInstance()->scaleManager);
}

// Rebuilds up to count items from first on, stopping at the group's last preset: with 5 presets,
// first 3 and count 4, items 3 and 4 are rebuilt. Length, range and eighth setting are taken from
// the group even when no item is.
void ActionBridge::updateMetronomeSequenceItems (int first, int count)
{
    auto& state = *AppState::getInstance();
    auto* m = state.metronome;
    if (m == nullptr)
        return;

    auto& group = *state.config.getCurrentMetronomeGroup();
    const int presets = group.getNumPresets();
    const auto sources = silenceSources (state.config);
    // Clamping does not shorten count: first -2 with count 3 rebuilds items 0, 1 and 2.
    first = std::max (0, first);
    std::vector<KavoAudio::MetroState> items;
    for (int i = first; i < presets && (int)items.size() < count; ++i)
        items.push_back (MetroItemBuilder::makeSequenceItem (group.getPreset (i), group, sources, state.scaleManager));

    m->setSequenceLength (presets);
    m->setSequenceItems (first, items);
    m->rangeStart = group.rangeStart;
    m->rangeEnd = group.rangeEnd;
    m->eighthEqualsEighth = group.eighth_equals_eighth;
}

void ActionBridge::updateAllMetronomeSequenceItems()
{
    auto& state = *AppState::getInstance();
    if (state.metronome == nullptr)
        return;
    const int presets = state.config.getCurrentMetronomeGroup()->getNumPresets();
    state.metronome->setSequenceLength (presets);
    updateMetronomeSequenceItems (0, presets);
}

void ActionBridge::setMetronomeSequenceIndex (int index)
{
    auto* m = AppState::getInstance()->metronome;
    if (m == nullptr)
        return;

    if (m->running.load() && m->sequenceMode.load())
    {
        // The metronome takes the request up at its next bar.
        if (index != m->currentSequenceIndex.load() || index != m->requestedSequenceIndex.load())
        {
            // Skipped only when index is both playing and requested. With item 2 playing and 4
            // requested, choosing 2 again therefore still replaces the request. The index is
            // stored before the flag that announces it.
            m->requestedSequenceIndex = index;
            m->sequenceChangePending = true;
        }
        return;
    }
    // Without a running sequence there is no bar to wait for, so the current, requested and start
    // positions all move at once.
    m->currentSequenceIndex = index;
    m->requestedSequenceIndex = index;
    m->startSequenceIndex = index;
    m->sequenceChangePending = true;
}

// Puts the assistant's preset in one extra slot behind the group's presets and confines playback
// to it. With 4 presets the length becomes 5 and the item, the indices and both range ends are 4.
// Switching off restores the group's length and range.
void ActionBridge::configureAutomatePresetSequenceItem (bool active, bool programCountIn, bool forced)
{
    auto& state = *AppState::getInstance();
    auto& c = state.config;
    auto* m = state.metronome;
    auto& group = *c.getCurrentMetronomeGroup();
    const int presets = group.getNumPresets();

    if (!active)
    {
        // Cleared before the null check, so the flags reset even without a metronome.
        assistantFromStart = false;
        exerciseItemActive = false;
        if (m == nullptr)
            return;
        m->assistantItem = false;
        // A length above the preset count shows that the extra slot is still there; otherwise the
        // group is not reloaded.
        if (m->sequenceLength.load() > presets)
        {
            m->setSequenceLength (presets);
            m->rangeStart = group.rangeStart;
            m->rangeEnd = group.rangeEnd;
            setCurrentMetronomeGroup (c.use_basic_met ? -1 : c.current_met_group);
            if (c.metroAutoAdvance)
                loadMetronomePresetWithIndex (group.currentPresetIndex);
            else
                configMetroFromSettings();
        }
        return;
    }
    if (m == nullptr)
        return;

    auto preset = MetroItemBuilder::makeAssistantPreset (c.getActiveAutomatePreset(), forced, c.tempo);
    assistantFromStart = forced;
    auto item = MetroItemBuilder::makeAssistantItem (preset, group, forced, state.scaleManager);
    if (programCountIn)
        setCountInFromItem (*m, item);

    const bool relative = MetroItemBuilder::hasRelativeTempo (preset);
    if (relative && programCountIn)
    {
        // Starts from the metronome's present tempo, and is done before the item is handed over
        // below.
        m->tempo = MetroItemBuilder::startRelativeTempo (item, preset, m->tempo.load());
        m->tempoChanged = true;
    }
    m->loopSequence = relative || (forced && group.loop_presets);
    if (!preset.usetempo)
    {
        // Comes after the relative start, so with usetempo off the configured tempo wins.
        m->tempo = c.tempo;
        m->tempoChanged = true;
    }

    m->assistantItem = true;
    m->setSequenceLength (presets + 1);
    m->setSequenceItems (presets, { item });
    m->currentSequenceIndex = presets;
    m->requestedSequenceIndex = presets;
    m->startSequenceIndex = presets;
    m->rangeStart = presets;
    m->rangeEnd = presets;
    m->nextSequenceIndex = presets;
    // Raised once the item, indices and range are in place.
    m->sequenceChangePending = true;
    exerciseItemActive = false;
}
