// The editor's toolbar: moving between presets (adding one after the last),
// starting and stopping the metronome on the edited preset, auto-advance and
// looping, and the master tempo with its pop-up.
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "pages/VavaderAvazoPage.h"
#include "pages/presets/MetroPresetEditView.h"
#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

#include <cmath>

namespace
{
constexpr double tempoThreshold = 0.001;   // BPM the shown tempo may lag behind
constexpr double ratioThreshold = 0.00001; // a tempo ratio this close to 1 is no adjustment
// The pop-up keeps popupAnchorMargin free above the tempo button and never gets lower than
// popupMinHeight, however little room is left there.
constexpr int popupWidth = 250, popupAnchorMargin = 40, popupExtraHeight = 10, popupMinHeight = 100;

struct Icon
{
    const char* fileName;
    int width, height;
};
constexpr Icon advanceIcon{ "preset_advance.svg", 124, 68 };
constexpr Icon advanceHoldIcon{ "preset_advance_hold.svg", 124, 68 };
} // namespace

// Returns true for any button handled here, even when the click changes nothing, such as
// "previous" on the first preset or a null bridge. False tells the caller that the button belongs
// to something else. groupIndex must name an existing group, since the group is dereferenced
// before the button is looked at.
bool MetroPresetEditView::toolbarButtonClicked (juce::Button* button)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* b = state.actionBridge;
    auto& t = *toolbar;
    auto& group = *config.getMetronomeGroup (groupIndex);

    if (button == t.metroToggleButton.get())
    {
        if (b != nullptr)
            setMetroState (!b->isMetronomeEnabled());
    }
    else if (button == t.autoAdvanceButton.get())
    {
        if (b != nullptr)
        {
            // The flag is read again after this call, so the branch below follows the state the
            // bridge left in the config, not the one that was asked for.
            b->setMetronomeAutoAdvance (!config.metroAutoAdvance);
            if (config.metroAutoAdvance)
            {
                b->setCurrentMetronomeGroup (groupIndex);
                auto& current = *config.getCurrentMetronomeGroup();
                // A negative bound means no usable range, so it collapses to the preset the
                // metronome is at: with rangeStart -1 and sequence index 3 both bounds become 3.
                // This has to come before the items are rebuilt and the sequence starts.
                if ((current.rangeStart < 0 || current.rangeEnd < 0) && state.metronome != nullptr)
                    current.rangeStart = current.rangeEnd = state.metronome->currentSequenceIndex.load();
                b->updateAllMetronomeSequenceItems();
                b->setMetronomeSequenceActive (true, false);
            }
            else
                b->setMetronomeSequenceActive (false, false);
        }
        updateState();
    }
    else if (button == t.autoLoopButton.get())
    {
        group.loop_presets = !group.loop_presets;
        // The group keeps the setting and the metronome holds its own atomic copy, so both are
        // written for a running sequence to follow the toggle.
        if (state.metronome != nullptr)
            state.metronome->loopSequence.store (group.loop_presets);
        updateState();
    }
    else if (button == t.prevPresetButton.get())
    {
        if (presetIndex >= 1)
            switchToPreset (presetIndex - 1);
    }
    else if (button == t.nextPresetButton.get())
    {
        // With four presets, index 2 moves on to 3, while index 3 first adds a preset. The
        // insertion has to come before the switch, because switchToPreset rejects an index that is
        // not yet below the group's count.
        if (presetIndex < group.getNumPresets() - 1)
            switchToPreset (presetIndex + 1);
        else
            switchToPreset (addPreset());
    }
    else if (button == t.masterTempoButton.get())
    {
        // A second click closes the open pop-up. Opening it needs auto-advance, but closing does
        // not, so a pop-up left open can still be dismissed after auto-advance is turned off.
        if (masterTempoCallOut != nullptr && masterTempoCallOut->isVisible())
            masterTempoCallOut->dismiss();
        else if (config.metroAutoAdvance)
            showMasterTempoPopup();
    }
    else
        return false;
    return true;
}

// Makes another preset of the same group the edited one and brings the metronome along. An index
// outside the group returns before anything changes, so no update or change message follows.
void MetroPresetEditView::switchToPreset (int index)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto& group = *config.getMetronomeGroup (groupIndex);
    if (index < 0 || index >= group.getNumPresets())
        return;

    presetIndex = index;
    if (auto* b = state.actionBridge)
    {
        b->setMetronomeSequenceIndex (index);
        if (config.metroAutoAdvance)
        {
            // Outside the range the range becomes this one preset.
            if (index > group.rangeEnd || index < group.rangeStart)
            {
                // With a range of 2 to 4, choosing preset 6 gives 6 to 6, while choosing 3 leaves
                // the range alone.
                group.rangeStart = group.rangeEnd = index;
                b->updateMetronomeSequenceItems (0, 0);
                b->updateMetronomeViews();
            }
            // While the sequence is running, the index set above is what moves the metronome.
            // Loading the preset directly is left for when it is stopped or absent.
            if (state.metronome == nullptr || !state.metronome->running.load())
                b->loadMetronomePresetWithIndex (index);
        }
        else
            b->loadMetronomePresetWithIndex (index); // the metronome's settings follow the editor
    }
    updateState();
    sendChange (true);
}

// Builds the new preset from the metronome's current meter, subdivision, masks and tempo, not as a
// copy of the edited one; just usetempo comes from there. It goes in right after the edited
// preset, and the returned index is what switchToPreset then takes.
int MetroPresetEditView::addPreset()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto& group = *config.getMetronomeGroup (groupIndex);

    // The front() calls below rely on the new preset starting with one entry in its meter map and
    // one in its tempo map.
    MetronomePreset preset (203, 104);
    auto& entry = preset.meterMap.front();
    entry.meter = config.metro_meter_code;
    entry.subdiv = config.metro_subdiv_code;
    entry.beatmask64 = config.currentBeatMask;
    entry.accentmask64 = config.currentAccentMask;
    preset.tempoMap.front().tempo = config.tempo;
    preset.usetempo = group.getPreset (presetIndex).usetempo; // the default preset's when out of range
    // Must follow the meter assignment, or the count would describe the constructor's meter.
    preset.recomputeTotalBarBeatCount();

    const int index = group.insertPreset (presetIndex + 1, preset);
    if (isCurrentGroup() && state.actionBridge != nullptr)
        state.actionBridge->updateAllMetronomeSequenceItems();
    return index;
}

// Starting prepares everything first and enables the metronome last, so its first beat already
// belongs to the edited preset. Without a bridge nothing happens.
void MetroPresetEditView::setMetroState (bool on)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* b = state.actionBridge;
    if (b == nullptr)
        return;
    if (on)
    {
        b->setCurrentMetronomeGroup (groupIndex);
        if (isCurrentGroup())
        {
            b->loadMetronomePresetWithIndex (presetIndex);
            if (config.metroAutoAdvance)
            {
                // The sequence plays but holds on the edited preset.
                b->setMetronomeSequenceIndex (presetIndex);
                b->updateAllMetronomeSequenceItems();
                // updateToolbar reads this flag to choose between the plain and the hold icon on
                // the auto-advance button.
                config.holdEditedPreset = true;
                b->setMetronomeSequenceActive (true, true);
            }
        }
        b->setMetronomeEnabled (true, 0);
    }
    else
    {
        // Stopping goes the other way round from starting: the sound ends before the group is
        // switched.
        b->setMetronomeEnabled (false, 0);
        b->setCurrentMetronomeGroup (groupIndex);
    }
    updateState();
    b->updateMetronomeViews();
}

// Brings the buttons in line with the config, group and bridge. Most setters run just on a
// difference, which avoids needless repaints, and toggles change without notification so that a
// refresh is not taken for a click.
void MetroPresetEditView::updateToolbar()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto& t = *toolbar;
    auto& group = *config.getMetronomeGroup (groupIndex);

    const bool hold = config.holdEditedPreset;
    // The flag remembers which image the button carries, so the SVG is not fetched again on each
    // refresh.
    if (advanceIconShowsHold != hold)
    {
        const auto& icon = hold ? advanceHoldIcon : advanceIcon;
        juce::DrawableImage image;
        image.setImage (ResourceDrawings::getImage (icon.fileName, icon.width, icon.height));
        t.autoAdvanceButton->setImages (&image);
        advanceIconShowsHold = hold;
    }
    if (t.autoAdvanceButton->getToggleState() != config.metroAutoAdvance)
        t.autoAdvanceButton->setToggleState (config.metroAutoAdvance, juce::dontSendNotification);

    // The toggled image is the stop icon.
    const bool playing = state.actionBridge != nullptr && state.actionBridge->isMetronomeEnabled();
    if (t.metroToggleButton->getToggleState() != playing)
        t.metroToggleButton->setToggleState (playing, juce::dontSendNotification);

    if (t.autoLoopButton->isVisible() != config.metroAutoAdvance)
        t.autoLoopButton->setVisible (config.metroAutoAdvance);
    if (t.autoLoopButton->getToggleState() != group.loop_presets)
        t.autoLoopButton->setToggleState (group.loop_presets, juce::dontSendNotification);

    // On the last preset "next" makes a new one.
    const auto next =
        presetIndex >= group.getNumPresets() - 1 ? juce::String ("+") : juce::String::fromUTF8 ("\xe2\x86\x92");
    if (t.nextPresetButton->getButtonText() != next)
        t.nextPresetButton->setButtonText (next);
    if (t.prevPresetButton->isEnabled() != (presetIndex > 0))
        t.prevPresetButton->setEnabled (presetIndex > 0);

    // Forced, because the text also depends on auto-advance and the preset's ratio, which can
    // change while the tempo stays the same.
    updateTempo (true);
    ensureUpdateTimer();
}

void MetroPresetEditView::updateTempo (bool force)
{
    auto& state = *AppState::getInstance();
    auto* m = state.metronome;
    if (m == nullptr)
        return;
    const double tempo = m->currentTempo.load();
    // The comparison is with the tempo last shown, not last read, so slow drift adds up: after
    // 120, a reading of 120.0005 is skipped but 120.002 is drawn.
    if (!force && std::abs (tempo - lastShownTempo) <= tempoThreshold)
        return;

    const double ratio =
        state.config.getCurrentMetronomeGroup()->getPreset (m->requestedSequenceIndex.load()).tempo_adjust_ratio;
    juce::String text;
    // A tempo of 120 with ratio 1.1 shows "120+10%" and "= 132" below it. Without auto-advance, or
    // with a ratio of practically 1, it is the plain tempo to four significant digits, so 120.46
    // reads 120.5.
    if (state.config.metroAutoAdvance && std::abs (ratio - 1.0) > ratioThreshold)
        text = juce::String::formatted ("%d%+d%%\n= %d", juce::roundToInt (tempo),
                                        juce::roundToInt ((ratio - 1.0) * 100.0), juce::roundToInt (ratio * tempo));
    else
        text = juce::String::formatted ("%.4g ", tempo) + TRANS ("bpm");
    auto& button = *toolbar->masterTempoButton;
    if (button.getButtonText() != text)
        button.setButtonText (text);
    lastShownTempo = tempo;
}

void MetroPresetEditView::showMasterTempoPopup()
{
    auto* page = VavaderAvazoPage::findPageOf (this);
    if (page == nullptr)
        page = getTopLevelComponent();
    auto& button = *toolbar->masterTempoButton;
    const auto anchor = page->getLocalArea (&button, button.getLocalBounds());

    if (masterTempoController == nullptr)
        masterTempoController = std::make_unique<MasterTempoAdjustController>();
    if (masterTempoCallOut == nullptr)
    {
        const int room = anchor.getY() - popupAnchorMargin;
        // With the button at y 300 and a preferred height of 200, the room is 260 and the height
        // 210. At y 90 the room is just 50, so the minimum of 100 applies. This is worked out
        // once, when the box is first made.
        masterTempoController->setSize (
            popupWidth,
            juce::jmax (popupMinHeight, juce::jmin (room, masterTempoController->preferredHeight + popupExtraHeight)));
        auto box = std::make_unique<KavoCallOutBox> (*masterTempoController, anchor, page);
        box->setDismissalMouseClicksAreAlwaysConsumed (true);
        masterTempoCallOut = std::move (box);
    }
    else if (masterTempoCallOut->getParentComponent() != page)
        page->addChildComponent (*masterTempoCallOut);

    masterTempoController->updateState();
    masterTempoCallOut->updatePosition (anchor, KavoCallOutBox::getSafeCalloutFitArea (page));
    masterTempoCallOut->setVisible (true);
    masterTempoCallOut->enterModalState (true);
}
