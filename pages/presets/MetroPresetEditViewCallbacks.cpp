// The callbacks the constructor installs on the controls' own slots: the
// polyrhythm controls, the bar-silencing modes, the beat-unit pop-up and the
// deletion of the preset.
#include "controller/ActionBridge.h"
#include "model/MeterSubdivInfo.h"
#include "pages/metronome/BeatUnitItems.h"
#include "pages/presets/MetroPresetEditView.h"
#include "pages/presets/PresetBeatUnitItemData.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
// Window in milliseconds for the second tap in mixBothTapped. The comparison is strict, so a tap
// 599 ms after the first counts and one at 600 ms does not.
constexpr juce::uint32 doubleTapMs = 600;
constexpr float centredMix = 0.5f;
constexpr int beatUnitRowHeight = 32;
constexpr int deleteConfirmRow = 0;

/** The list of beat scales of a meter entry's family (a custom meter's by its note value). */
int beatUnitFamilyCode (const MetronomeMeterMapInfo& m)
{
    // A non-zero meter code is its own family. Meter 0 marks a custom meter and falls through to
    // the note value: 2 gives 103, 8 gives 301, 16 gives 504, and any other value, 4 included,
    // gives 203. showBeatUnitPopup uses this both to build its rows and to resolve the chosen one,
    // so the two lookups agree while the entry's meter is unchanged.
    if (m.meter != 0)
        return m.meter;
    return m.notebase == 2 ? 103 : (m.notebase == 8 ? 301 : (m.notebase == 16 ? 504 : 203));
}
} // namespace

void MetroPresetEditView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0f0f0f));
}

// Assigns the slots of controls that must already exist, because the buttons held by unique_ptr
// are dereferenced without a check. The handlers capture this directly since the controls are
// members of the view; pop-up callbacks hold a SafePointer instead, as they can run after the view
// is gone. Handlers look the preset up when they run, so they follow later changes of groupIndex
// and presetIndex.
void MetroPresetEditView::installCallbacks()
{
    auto refresh = [this] { updateAfterChange (true); };
    // For edits that change which rows are shown: the preset is written and refreshed first, then
    // resized() lays the column out from its new state.
    auto refreshAndLayOut = [this]
    {
        updateAfterChange (true);
        resized();
    };
    // Most callbacks work on the group's default preset when the index is outside the group.
    auto preset = [this]() -> MetronomePreset* { return editedPreset (false); };
    auto polyEntry = [this, preset]() -> MetronomeMeterMapInfo*
    {
        auto* p = preset();
        return p != nullptr ? entryForGrid (*p, true) : nullptr;
    };

    beatUnitButton->onClick = [this] { showBeatUnitPopup (beatUnitButton.get()); };

    meterPolySwitch.onClick = [this, preset, refreshAndLayOut]
    {
        if (auto* p = preset())
            p->usePolybeat = meterPolySwitch.getToggleState();
        refreshAndLayOut();
    };
    polyCountModeButton.onClick = [polyEntry, refreshAndLayOut]
    {
        if (auto* poly = polyEntry())
            poly->beatsonly = true;
        refreshAndLayOut();
    };
    polyMeterModeButton.onClick = [polyEntry, refreshAndLayOut]
    {
        if (auto* poly = polyEntry())
            poly->beatsonly = false;
        refreshAndLayOut();
    };

    // Layer A's count: a catalogue meter of that many beats where there is one,
    // else a custom count that the metronome's own beats sound.
    polyCountASlider.onValueChange = [this, preset, refreshAndLayOut]
    {
        if (auto* p = preset())
        {
            auto& m = p->meterMap.front();
            const int n = juce::jmax (1, (int)polyCountASlider.getValue());
            // The code is stored even when it is not positive, which leaves the entry without a
            // catalogue meter. With the slider at 5, a positive code sets the meter and leaves
            // topcount alone; otherwise topcount becomes 5 and usemetbeats goes on.
            const int code = MeterSubdivInfo::getMeterCodeForBeatsPerBar (n, m.meter);
            m.meter = code;
            if (code > 0)
                p->usemetbeats = false;
            else
            {
                m.topcount = n;
                p->usemetbeats = true;
            }
        }
        refreshAndLayOut();
    };
    polyCountBSlider.onValueChange = [this, preset, polyEntry, refreshAndLayOut]
    {
        auto* p = preset();
        // A non-null poly implies that p is non-null too, because polyEntry starts from the same
        // preset lookup. Unlike layer A, the count is stored whether or not a catalogue meter
        // matches, and usemetbeats stays untouched.
        if (auto* poly = polyEntry())
        {
            const int n = juce::jmax (1, (int)polyCountBSlider.getValue());
            poly->topcount = n;
            poly->meter = MeterSubdivInfo::getMeterCodeForBeatsPerBar (n, p->meterMap.front().meter);
        }
        refreshAndLayOut();
    };
    auto meterLayerButton = [this] (bool forPoly)
    {
        // Both buttons share one call-out, so pressing either while it is visible only closes it;
        // opening the other layer's chooser then takes a second press.
        if (meterCallOut != nullptr && meterCallOut->isVisible())
            meterCallOut->dismiss();
        else
            showMeterChooser (false, forPoly);
    };
    polyMeterAButton.onClick = [meterLayerButton] { meterLayerButton (false); };
    polyMeterBButton.onClick = [meterLayerButton] { meterLayerButton (true); };

    // "A" and "B" select their layer alone, or both again when pressed a second time.
    auto layerButton = [this, preset, refresh] (bool beatLayer, int layer)
    {
        if (auto* p = preset())
        {
            // A reference, so the assignment below edits the preset itself. 0 is A alone, 1 is B
            // alone and -1 is both: from 0, pressing A gives -1 while pressing B gives 1.
            auto& mode = beatLayer ? p->poly_beat_mixmod : p->poly_subdiv_mixmod;
            mode = mode == layer ? -1 : layer;
            if (beatLayer && isLive())
                AppState::getInstance()->config.polybeat_mix_mode = mode;
        }
        refresh();
    };
    polyBeatAButton->onClick = [layerButton] { layerButton (true, 0); };
    polyBeatBButton->onClick = [layerButton] { layerButton (true, 1); };
    polyBeatABButton->onClick = [this] { mixBothTapped (true); };
    polySubdivAButton->onClick = [layerButton] { layerButton (false, 0); };
    polySubdivBButton->onClick = [layerButton] { layerButton (false, 1); };
    polySubdivABButton->onClick = [this] { mixBothTapped (false); };

    auto mixSlider = [this, preset] (bool beatLayer)
    {
        auto* p = preset();
        if (p == nullptr)
            return;
        auto& slider = beatLayer ? polyBeatMixSlider : polySubdivMixSlider;
        const float mix = (float)slider.getValue();
        (beatLayer ? p->poly_beat_mix : p->poly_subdiv_mix) = mix;
        const int mode = beatLayer ? p->poly_beat_mixmod : p->poly_subdiv_mixmod;
        auto* b = AppState::getInstance()->actionBridge;
        // The mix is stored in every mode, but reaches the running metronome only while both
        // layers are selected (-1). With A or B alone, moving the slider changes just the preset.
        if (isLive() && mode == -1 && b != nullptr)
            beatLayer ? b->adjustPolyBeatMix (mix) : b->adjustPolySubdivMix (mix);
    };
    polyBeatMixSlider.onValueChange = [mixSlider] { mixSlider (true); };
    polySubdivMixSlider.onValueChange = [mixSlider] { mixSlider (false); };

    subdivPolySwitch.onClick = [this, preset, refreshAndLayOut]
    {
        if (auto* p = preset())
            p->usePolysubdiv = subdivPolySwitch.getToggleState();
        refreshAndLayOut();
    };
    subdivAButton->onClick = [this] { showSubdivList (false, false); };
    subdivBButton->onClick = [this] { showSubdivList (false, true); };

    deletePresetButton.onClick = [this]
    {
        juce::Array<GenericItemChooserItem> items;
        items.add (GenericItemChooserItem (TRANS ("Confirm Preset Delete")));
        // The chooser calls back later, when the view may already be deleted; the pointer is then
        // null and the callback does nothing.
        const juce::Component::SafePointer<MetroPresetEditView> self (this);
        GenericItemChooser::launchPopupChooser (
            items, deletePresetButton.getBounds(), deletePresetButton.getParentComponent(),
            [self] (GenericItemChooser*, int row)
            {
                if (self == nullptr || row != deleteConfirmRow)
                    return;
                auto& state = *AppState::getInstance();
                // The preset leaves the group before the bridge rebuilds its items and views, so
                // both see the shortened group. The owner hears last and must set presetIndex
                // again, since it still holds the removed position.
                state.config.getMetronomeGroup (self->groupIndex)->removePreset (self->presetIndex);
                if (auto* b = state.actionBridge)
                {
                    b->updateAllMetronomeSequenceItems();
                    b->updateMetronomeViews();
                }
                if (self->onPresetDeleted)
                    self->onPresetDeleted();
            },
            -1);
    };

    // Only inside the group: the default preset's silencing is never edited.
    auto barSilenceMode = [this, refresh] (int mode)
    {
        if (auto* p = editedPreset (true))
        {
            p->bar_silence_mode = mode;
            refresh();
        }
    };
    consistentButton->onClick = [barSilenceMode] { barSilenceMode (1); };
    randomButton->onClick = [barSilenceMode] { barSilenceMode (2); };
}

void MetroPresetEditView::mixBothTapped (bool beatLayer)
{
    // A tap at 1000 selects both layers and is remembered; one at 1400 is 400 ms later, centres
    // the mix and clears the memory, so a third at 1700 counts as a first tap again. Zero means no
    // tap is pending. The unsigned subtraction keeps the interval right when the counter wraps.
    const auto now = millisecondCounter();
    auto* p = editedPreset (false);
    if (p != nullptr)
    {
        // One pending tap serves the beat and the subdivision button alike.
        if (lastMixTapTime != 0 && now - (juce::uint32)lastMixTapTime < doubleTapMs)
        {
            (beatLayer ? p->poly_beat_mix : p->poly_subdiv_mix) = centredMix;
            auto* b = AppState::getInstance()->actionBridge;
            if (isLive() && b != nullptr)
                beatLayer ? b->adjustPolyBeatMix (centredMix) : b->adjustPolySubdivMix (centredMix);
            updateAfterChange (true);
            lastMixTapTime = 0;
            return;
        }
        (beatLayer ? p->poly_beat_mixmod : p->poly_subdiv_mixmod) = -1;
    }
    updateAfterChange (true);
    lastMixTapTime = (int)now;
}

void MetroPresetEditView::showBeatUnitPopup (juce::Component* target)
{
    const auto* catalogue = AppState::getInstance()->meterSubdivInfo;
    auto* p = editedPreset (true);
    if (catalogue == nullptr || p == nullptr || target == nullptr)
        return;
    const auto& m = p->meterMap.front();
    const int code = beatUnitFamilyCode (m);
    const auto list = BeatUnitItems::make (*catalogue, code, m.beatscale,
                                           [] (int row) { return std::make_shared<PresetBeatUnitItemData> (row); });
    const int selected = list.selectedRow;

    auto chooser = std::make_unique<GenericItemChooser> (list.items, 0, false);
    juce::SparseSet<int> selection;
    // A negative row means no entry matches the current scale, so nothing is preselected. The
    // range is half-open: row 2 becomes 2 to 3.
    if (selected >= 0)
        selection.addRange ({ selected, selected + 1 });
    chooser->setSelectionState (selection, true);
    chooser->setRowHeight (beatUnitRowHeight);
    chooser->dismissOnSelect = true;
    const juce::Component::SafePointer<MetroPresetEditView> self (this);
    // Installed after the preselection above, so setting that selection cannot write to the
    // preset.
    chooser->onItemSelected = [self] (GenericItemChooser* c, int row)
    {
        if (self == nullptr || c == nullptr || !juce::isPositiveAndBelow (row, c->getItems().size()))
            return;
        const auto* data =
            dynamic_cast<const PresetBeatUnitItemData*> (c->getItems().getReference (row).userdata.get());
        const auto* meters = AppState::getInstance()->meterSubdivInfo;
        // Preset, family and list are fetched afresh because they may have changed while the
        // pop-up was open. The stored index is then checked against the current list: index 4 in a
        // list of four is ignored.
        auto* edited = self->editedPreset (true);
        if (data == nullptr || meters == nullptr || edited == nullptr)
            return;
        auto& entry = edited->meterMap.front();
        const auto& list = meters->beatScalesForMeterCode (beatUnitFamilyCode (entry));
        if (!juce::isPositiveAndBelow (data->index, (int)list.size()))
            return;
        entry.beatscale = list[(size_t)data->index];
        self->updateAfterChange (true);
    };

    // The target may sit inside the scrolled content, so its bounds are converted to this view's
    // coordinates, the space the box is placed in.
    const auto anchor = getLocalArea (target, target->getLocalBounds());
    // Ownership of the chooser passes to the box here, so all of its setup has to come before this
    // call.
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (chooser), anchor, this);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.setDismissedInBackground (true);
    box.updatePosition (anchor, KavoCallOutBox::getSafeCalloutFitArea (this));
}
