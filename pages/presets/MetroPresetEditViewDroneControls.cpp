// The drone sections' buttons and sliders, the auto-transpose scale chooser and
// the spoken-count chooser of the voice grid.
#include "model/MetronomePreset.h"
#include "model/ScaleManager.h"
#include "pages/metronome/CountInVoiceWords.h"
#include "pages/presets/MetroPresetEditView.h"
#include "pages/presets/MetroPresetEditViewVoiceData.h"
#include "state/AppState.h"
#include "widgets/TextCase.h"

namespace
{
using VoiceData = MetroPresetEditViewVoiceData;

// Room the choosers leave inside the window that holds the editor.
constexpr int scaleChooserWidthMargin = 16;
constexpr int scaleChooserHeightMargin = 20;
constexpr int voiceChooserHeightMargin = 40;

/** Gives every note of a drone the held length or the given number of beats. */
void setDroneLengths (KavoAudio::DroneSequence& sequence, bool sustained, int beats)
{
    for (auto& [position, note] : sequence.notes)
    {
        note.fermata = sustained;
        note.lenBar = 0;
        note.lenBeat = sustained ? KavoAudio::DroneSequence::heldNoteBeats : (double)beats;
    }
}

/** Gives the notes that are not held the given number of beats. */
void setUnheldLengths (KavoAudio::DroneSequence& sequence, int beats)
{
    for (auto& [position, note] : sequence.notes)
        if (!note.fermata)
            note.lenBeat = beats;
}

GenericItemChooserItem voiceItem (const juce::String& text, int value, bool separator, int present)
{
    GenericItemChooserItem item (text);
    item.separator = separator;
    item.userdata = std::make_shared<VoiceData> (value, value != VoiceData::resetAll && value == present);
    return item;
}
} // namespace

void MetroPresetEditView::refreshDroneRows (bool countIn)
{
    updateState();
    // Outside the group the refresh leaves the controls; the keyboard and its
    // label show the group's default preset.
    if (editedPreset (true) == nullptr)
        updateDroneButtonState (countIn);
}

bool MetroPresetEditView::droneButtonClicked (juce::Button* b)
{
    // The note and add buttons only change what the editor shows; the clear
    // buttons work on the group's default preset outside the group; the rest
    // edit a preset of the group only.
    for (const bool countIn : { false, true })
    {
        auto& note = countIn ? *countInNoteButton : *droneNoteButton;
        auto& add = countIn ? *countInAddButton : *droneAddButton;
        auto& clear = countIn ? *countInClearButton : *droneClearButton;
        auto& shown = countIn ? countInKeyboardShown : droneKeyboardShown;
        auto& addMode = countIn ? countInAddMode : droneAddMode;
        if (b == &note || b == &add)
        {
            if (b == &note)
                shown = !shown;
            else if ((addMode = !addMode))
                shown = true;
            refreshDroneRows (countIn);
            resized();
            return true;
        }
        if (b == &clear)
        {
            if (auto* preset = editedPreset (false))
                droneOptions (*preset, countIn).drone->droneSequence.notes.clear();
            rebuildEngineItems();
            refreshDroneRows (countIn);
            return true;
        }
    }

    if (b == &scaleButton)
    {
        showScaleSelection();
        return true;
    }
    if (b == &keyTemperamentButton)
    {
        showKeyTemperamentChooser();
        return true;
    }

    const juce::Button* handled[] = { &droneSustainButton,        &droneLengthButton,       &countInSustainButton,
                                      &countInLengthButton,       &repeatEachBarSwitch,     &countInSameAsMainButton,
                                      &countInSpecifyButton,      &autoTransOffButton,      &autoTransEveryLoopButton,
                                      &autoTransEveryBarButton,   &autoTransIntervalButton, &autoTransScaleButton,
                                      &autoTransCircleButton,     &directionUpButton,       &directionDownButton,
                                      &ignorePrevTransposeSwitch, &transposeRootKeySwitch };
    if (std::find (std::begin (handled), std::end (handled), b) == std::end (handled))
        return false;
    auto* preset = editedPreset (true);
    if (preset == nullptr)
        return true;
    auto& p = *preset;
    auto& drone = p.droneSequencePreset;
    bool relayout = false;

    if (b == &droneSustainButton || b == &droneLengthButton)
    {
        p.sustaindrone = b == &droneSustainButton;
        setDroneLengths (drone.droneSequence, p.sustaindrone, p.dronebeatlen);
    }
    else if (b == &countInSustainButton || b == &countInLengthButton)
    {
        p.sustaincountindrone = b == &countInSustainButton;
        setDroneLengths (p.countInDroneSequencePreset.droneSequence, p.sustaincountindrone, p.dronecountinbeatlen);
    }
    else if (b == &repeatEachBarSwitch)
        p.dronerepeatbar = b->getToggleState();
    else if (b == &countInSameAsMainButton || b == &countInSpecifyButton)
    {
        p.usemaindroneforcountin = b == &countInSameAsMainButton;
        relayout = true;
    }
    else if (b == &autoTransOffButton || b == &autoTransEveryLoopButton || b == &autoTransEveryBarButton)
    {
        // Switching on always starts from a fixed interval.
        drone.auto_trans_mode = b == &autoTransOffButton ? 0 : 1;
        drone.auto_trans_every_bar = b == &autoTransEveryBarButton;
        relayout = true;
    }
    else if (b == &autoTransIntervalButton || b == &autoTransScaleButton || b == &autoTransCircleButton)
    {
        drone.auto_trans_mode = b == &autoTransIntervalButton ? 1 : (b == &autoTransScaleButton ? 2 : 3);
        relayout = true;
    }
    else if (b == &directionUpButton || b == &directionDownButton)
        drone.auto_trans_value = b == &directionUpButton ? 1 : -1;
    else if (b == &ignorePrevTransposeSwitch)
        drone.auto_trans_ignore_when_off = b->getToggleState();
    else if (b == &transposeRootKeySwitch)
        drone.auto_trans_lock_key = b->getToggleState();

    updateAfterChange (true);
    if (relayout)
        resized();
    return true;
}

bool MetroPresetEditView::droneValueChanged (juce::Value& value)
{
    juce::Slider* const sliders[] = { &intervalSlider, &octaveLimitSlider, &droneBeatsSlider, &countInBeatsSlider };
    auto it = std::find_if (std::begin (sliders), std::end (sliders),
                            [&value] (juce::Slider* s) { return value.refersToSameSourceAs (s->getValueObject()); });
    if (it == std::end (sliders))
        return false;
    auto* preset = editedPreset (true);
    if (updatingFromPreset || preset == nullptr)
        return true;

    // The beats slider shows the bar's beats for a held drone: that value coming
    // back from the value object is no edit.
    if (isEchoOfShownValue (**it, value))
        return true;
    auto& p = *preset;
    const int v = juce::roundToInt ((double)value.getValue());
    if (*it == &intervalSlider)
        p.droneSequencePreset.auto_trans_value = v;
    else if (*it == &octaveLimitSlider)
        p.droneSequencePreset.auto_trans_octlimit = juce::jmax (1, v);
    else if (*it == &droneBeatsSlider)
    {
        p.dronebeatlen = juce::jmax (1, v);
        setUnheldLengths (p.droneSequencePreset.droneSequence, p.dronebeatlen);
    }
    else
    {
        p.dronecountinbeatlen = juce::jmax (1, v);
        setUnheldLengths (p.countInDroneSequencePreset.droneSequence, p.dronecountinbeatlen);
    }
    updateAfterChange (true);
    return true;
}

int MetroPresetEditView::droneSliderValue (const MetronomePreset& p, const juce::Slider& slider)
{
    if (&slider == &intervalSlider)
        return p.droneSequencePreset.auto_trans_value;
    if (&slider == &octaveLimitSlider)
        return p.droneSequencePreset.auto_trans_octlimit;
    if (&slider == &countInBeatsSlider)
        return p.dronecountinbeatlen;
    const auto& notes = p.droneSequencePreset.droneSequence.notes;
    return !notes.empty() && notes.begin()->second.fermata ? p.getBeatsPerBarAtBeat (0) : p.dronebeatlen;
}

void MetroPresetEditView::showScaleSelection()
{
    auto* preset = editedPreset (true);
    const auto current = preset != nullptr ? preset->droneSequencePreset.auto_trans_scale_name : juce::String();

    juce::Array<GenericItemChooserItem> items;
    int selectedRow = -1;
    if (auto* scales = AppState::getInstance()->scaleManager)
        for (const auto& [category, indices] : scales->scaleIndicesByCategory)
        {
            if (category == KavoAudio::ScaleManager::userCategory)
                continue;
            GenericItemChooserItem heading (TextCase::upper (category.isEmpty() ? TRANS ("Common") : category));
            heading.separator = true;
            heading.disabled = true;
            items.add (heading);
            for (int index : indices)
            {
                const auto& name = scales->getScale (index).name;
                if (name == current)
                    selectedRow = items.size();
                items.add (GenericItemChooserItem (name));
            }
        }

    auto chooser = std::make_unique<GenericItemChooser> (items, scaleChooserId, true);
    chooser->disabledRowsAsHeaders = true;
    chooser->addListener (this);
    auto* window = getTopLevelComponent();
    chooser->setMaxHeight (window->getHeight() - scaleChooserHeightMargin);
    chooser->setRowHeight (voiceChooserRowHeight);
    chooser->setSize (juce::jmin (chooser->getWidth(), window->getWidth() - scaleChooserWidthMargin),
                      chooser->getHeight());
    if (selectedRow >= 0)
    {
        juce::SparseSet<int> selection;
        selection.addRange ({ selectedRow, selectedRow + 1 });
        chooser->setSelectionState (selection, true);
    }

    const auto target = window->getLocalArea (this, getLocalBounds());
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (chooser), target, window);
    box.setDismissedInBackground (true);
    box.updatePosition (target, KavoCallOutBox::getSafeCalloutFitArea (window));
}

void MetroPresetEditView::genericItemChooserSelected (GenericItemChooser* chooser, int index)
{
    if (chooser == nullptr || chooser->tag != scaleChooserId)
        return;
    if (auto* preset = editedPreset (true))
        preset->droneSequencePreset.auto_trans_scale_name = chooser->getNameForRow (index);
    updateAfterChange (true);
}

void MetroPresetEditView::genericItemChooserSelectionChanged (GenericItemChooser*, int) {}

void MetroPresetEditView::showVoiceElementChooser (int beatIndex)
{
    auto* preset = editedPreset (false);
    if (preset == nullptr || preset->meterMap.empty())
        return;
    auto& elements = preset->meterMap.front().VoiceElements;
    const int beats = preset->getBeatsPerBarAtBeat (0);
    if ((int)elements.size() < beats)
        elements.resize ((size_t)beats, 0);
    const int present = juce::isPositiveAndBelow (beatIndex, (int)elements.size()) ? elements[(size_t)beatIndex] : 0;

    juce::Array<GenericItemChooserItem> items;
    items.add (voiceItem (TRANS ("Reset All"), VoiceData::resetAll, false, present));
    items.add (voiceItem (TRANS ("Default"), 0, true, present));
    for (int n = CountInVoiceWords::firstNumber; n <= CountInVoiceWords::lastNumber; ++n)
        items.add (voiceItem (juce::String (n), n, n == CountInVoiceWords::firstNumber, present));
    for (int code = CountInVoiceWords::firstCode; code <= CountInVoiceWords::lastCode; ++code)
        items.add (
            voiceItem (CountInVoiceWords::shownWord (code), code, code == CountInVoiceWords::firstCode, present));

    auto chooser = std::make_unique<GenericItemChooser> (items, 0, false);
    juce::Component::SafePointer<MetroPresetEditView> editor (this);
    chooser->onItemSelected = [editor, beatIndex] (GenericItemChooser* c, int row)
    {
        if (editor == nullptr || c == nullptr || !juce::isPositiveAndBelow (row, c->getItems().size()))
            return;
        if (auto* data = dynamic_cast<const VoiceData*> (c->getItems().getReference (row).userdata.get()))
            editor->voiceElementChosen (beatIndex, data->value);
    };
    auto* top = getTopLevelComponent();
    chooser->setMaxHeight (top->getHeight() - voiceChooserHeightMargin);
    chooser->setRowHeight (voiceChooserRowHeight);
    // A list cut to the window's height scrolls: room for its bar beside the words.
    if (chooser->getHeight() >= chooser->getMaxHeight())
        chooser->setSize (chooser->getWidth() + chooser->getLookAndFeel().getDefaultScrollbarWidth(),
                          chooser->getHeight());
    for (int row = 0; row < items.size(); ++row)
        if (auto* data = dynamic_cast<const VoiceData*> (items.getReference (row).userdata.get()); data->isCurrent)
        {
            juce::SparseSet<int> selection;
            selection.addRange ({ row, row + 1 });
            chooser->setSelectionState (selection, true);
            break;
        }

    const auto target = top->getLocalArea (&voiceGrid, voiceGrid.getItemRect (beatIndex));
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (chooser), target, top);
    box.setDismissedInBackground (true);
    box.updatePosition (target, KavoCallOutBox::getSafeCalloutFitArea (top));
}

void MetroPresetEditView::voiceElementChosen (int beatIndex, int value)
{
    auto* preset = editedPreset (false);
    if (preset == nullptr || preset->meterMap.empty())
        return;
    auto& elements = preset->meterMap.front().VoiceElements;
    if (value == VoiceData::resetAll)
        elements.assign ((size_t)preset->getBeatsPerBarAtBeat (0), 0);
    else if (juce::isPositiveAndBelow (beatIndex, (int)elements.size()))
        elements[(size_t)beatIndex] = value;
    rebuildEngineItems();
    updateAfterChange (true);
}
