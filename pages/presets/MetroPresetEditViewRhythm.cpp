// The editor's rhythm rows: the meter and subdivision buttons with their pop-ups,
// the count unit, the three beat grids and the polyrhythm rows' display.
#include "controller/ActionBridge.h"
#include "engine/MetroState.h"
#include "model/BeatMask.h"
#include "model/MeterSubdivInfo.h"
#include "pages/VavaderAvazoPage.h"
#include "pages/metronome/CountInVoiceWords.h"
#include "pages/presets/MetroPresetEditView.h"
#include "state/AppState.h"

namespace
{
// Beat masks hold one bit per beat, so beats 64 apart share a bit wherever an index is reduced by
// this value.
constexpr int maskBits = 64;
constexpr int maxPads = 256; // a long count still gives a grid that builds at once
constexpr int padsPerRow = 8, rowsFromBeats = 14;
constexpr float dimmedAlpha = 127.0f / 255.0f;
constexpr int subdivListMaxWidth = 250, subdivListBottomSpace = 90;
constexpr float meterChooserShare = 0.8f;
constexpr int meterChooserMaxWidth = 400, meterChooserMaxHeight = 350, meterChooserAnchorCap = 440,
              meterChooserAnchorMargin = 40;

/** The meter code that names the family of a custom meter's note value. */
int representativeCode (int noteBase)
{
    // Note value 4 has no case of its own: it takes the default, as does any value not listed.
    switch (noteBase)
    {
    case 2:
        return 103;
    case 16:
        return 504;
    case 8:
        return 301;
    default:
        return 203;
    }
}

// A meter code of 0 marks a custom meter, whose family comes from its note value: code 0 with
// notebase 8 gives 301. Any other code stands for itself.
int familyCode (const MetronomeMeterMapInfo& m)
{
    return m.meter == 0 ? representativeCode (m.notebase) : m.meter;
}

/** The text of a meter entry as a default one-bar entry of its meter shows it. */
juce::String customMeterText (const MeterSubdivInfo& catalogue, const MetronomeMeterMapInfo& from)
{
    // Only meter, topcount and notebase come from the given entry, so its masks, subdivision and
    // bar count cannot affect the text.
    MetronomeMeterMapInfo entry;
    entry.subdiv = 104;
    entry.beatmask64 = BeatMask::allBeats;
    entry.accentmask64 = 1;
    entry.barcount = 1;
    entry.meter = from.meter;
    entry.topcount = from.topcount;
    entry.notebase = from.notebase;
    return catalogue.getMeterStringForCustomMeter (entry);
}

// For these subdivisions updateBeatButtons draws one pad for three beats.
bool isTripletGrouping (int subdiv)
{
    return subdiv == 460 || subdiv == 465 || subdiv == 468;
}

void setToggle (juce::Button& b, bool on)
{
    // Sent without notification, so showing the preset's state does not act like a click on the
    // button.
    if (b.getToggleState() != on)
        b.setToggleState (on, juce::dontSendNotification);
}

void setImage (juce::DrawableButton& button, const juce::Image& image)
{
    // The drawable can be a local because the button keeps its own copy of it.
    juce::DrawableImage drawable;
    drawable.setImage (image);
    button.setImages (&drawable);
}

void setText (juce::Button& b, const juce::String& text)
{
    if (b.getButtonText() != text)
        b.setButtonText (text);
}

/** The edited layer's mix display: layer A only shows 0, layer B only 1. */
void showMix (juce::Slider& slider, juce::Button& a, juce::Button& b, juce::Button& both, int mode, float mix)
{
    // Mode -1 plays both layers, and just then is the slider usable. The stored mix is not touched
    // in the other modes, so it shows again once both layers are chosen.
    slider.setValue (mode == 0 ? 0.0 : (mode == 1 ? 1.0 : (double)mix), juce::dontSendNotification);
    slider.setEnabled (mode == -1);
    slider.setAlpha (mode == -1 ? 1.0f : dimmedAlpha);
    setToggle (a, mode == 0);
    setToggle (b, mode == 1);
    setToggle (both, mode == -1);
}
} // namespace

// Gives the first entry of the main or the poly layer, or null when that map is empty. The pointer
// leads into the preset itself, so writing through it edits the preset.
MetronomeMeterMapInfo* MetroPresetEditView::entryForGrid (MetronomePreset& p, bool isPolyGrid)
{
    auto& map = isPolyGrid ? p.polyMeterMap : p.meterMap;
    return map.empty() ? nullptr : &map.front();
}

// Copies the preset into the rhythm rows without raising change messages. The preset must have at
// least one meter entry and the catalogue must be loaded. Controls of the second layer are filled
// in only when the poly map has an entry.
void MetroPresetEditView::updateRhythmRowsFromPreset (MetronomePreset& p)
{
    const auto* catalogue = AppState::getInstance()->meterSubdivInfo;
    auto& m = p.meterMap.front();

    // A meter without a name in the catalogue falls back to text built from its own counts.
    auto meterText = catalogue->meterStringForCode (m.meter);
    if (meterText.isEmpty())
        meterText = customMeterText (*catalogue, m);
    setText (*meterButton, meterText);
    updateSubdivButtons();
    setImage (*beatUnitButton, catalogue->imageForBeat (familyCode (m), m.beatscale));

    // A grid is rebuilt only while its row is in use; the poly grid also needs the main beats
    // switched on.
    if (p.usemetbeats)
        updateBeatButtons (&beatGrid, false, false);
    if (p.usemetbeats && p.usePolybeat)
        updateBeatButtons (&polyBeatGrid, false, true);
    if (p.usevoice)
        updateBeatButtons (&voiceGrid, true, false);

    setToggle (meterPolySwitch, p.usePolybeat);
    setToggle (subdivPolySwitch, p.usePolysubdiv);
    if (auto* poly = entryForGrid (p, true))
    {
        setToggle (polyCountModeButton, poly->beatsonly);
        setToggle (polyMeterModeButton, !poly->beatsonly);
        // A custom meter's beats are its top count.
        const bool counted = m.beatsonly || m.meter == 0;
        // A custom meter with a top count of 7 shows 7. A coded meter that is not beats-only takes
        // its number from the code instead.
        polyCountASlider.setValue (counted ? m.topcount : MeterSubdivInfo::getBeatsPerBarForMeterCode (m.meter),
                                   juce::dontSendNotification);
        polyCountBSlider.setValue (poly->topcount, juce::dontSendNotification);
        setText (polyMeterAButton, customMeterText (*catalogue, m));
        setText (polyMeterBButton, customMeterText (*catalogue, *poly));
    }
    showMix (polyBeatMixSlider, *polyBeatAButton, *polyBeatBButton, *polyBeatABButton, p.poly_beat_mixmod,
             p.poly_beat_mix);
    showMix (polySubdivMixSlider, *polySubdivAButton, *polySubdivBButton, *polySubdivABButton, p.poly_subdiv_mixmod,
             p.poly_subdiv_mix);
}

void MetroPresetEditView::updateSubdivButtons()
{
    const auto* catalogue = AppState::getInstance()->meterSubdivInfo;
    auto* p = editedPreset (true);
    if (catalogue == nullptr || p == nullptr)
        return;
    const auto& m = p->meterMap.front();
    // The list model needs the family before updateContent asks it for rows. A hidden list is not
    // refreshed here, because showSubdivList does that on opening.
    subdivListModel.meterCode = familyCode (m);
    if (subdivList->isShowing())
        subdivList->updateContent();

    const auto image = catalogue->imageForSubdiv (m.subdiv);
    setImage (*subdivButton, image);
    setImage (*subdivAButton, image);
    // The accessible title keeps the key's spelling, which the translations share.
    subdivButton->setTitle (TRANS ("Subdivison") + catalogue->textForSubdiv (m.subdiv));
    // Layer B's image is left as it is while the poly subdivision is off or the poly map is empty.
    if (p->usePolysubdiv)
        if (auto* poly = entryForGrid (*p, true))
            setImage (*subdivBButton, catalogue->imageForSubdiv (poly->subdiv));
}

//==============================================================================
void MetroPresetEditView::toggleBeat (BeatToggleGrid* grid, bool isVoiceGrid, bool isPolyGrid, int beatIndex)
{
    // Moves one beat on by one step, directly in the preset, then passes the change to the running
    // sequence and redraws. Without an editable preset, a layer entry or a grid nothing changes.
    auto* p = editedPreset (true);
    auto* entry = p != nullptr ? entryForGrid (*p, isPolyGrid) : nullptr;
    if (entry == nullptr || grid == nullptr)
        return;
    // These are references into the entry, so the bit changes below edit the preset's masks. The
    // voice has its own pair, separate from the clicks.
    auto& on = isVoiceGrid ? entry->voicemask64 : entry->beatmask64;
    auto& accent = isVoiceGrid ? entry->voiceaccentmask : entry->accentmask64;
    // The double remainder keeps the shift within 0 to 63, since shifting by more or by a negative
    // amount is undefined: beat 70 uses bit 6, and -1 uses bit 63.
    const auto bit = juce::uint64{ 1 } << (((beatIndex % maskBits) + maskBits) % maskBits);

    // Off, on, accented, off again; a silent beat's stale accent bit is cleared.
    if ((on & bit) == 0)
    {
        on |= bit;
        accent &= ~bit;
    }
    else if ((accent & bit) == 0)
        accent |= bit;
    else
    {
        on &= ~bit;
        accent &= ~bit;
    }
    grid->setSelected ((on & bit) != 0, beatIndex);
    grid->setAccented ((accent & bit) != 0, beatIndex);
    grid->updatedPadItem (beatIndex);

    auto* b = AppState::getInstance()->actionBridge;
    // Sequence items belong to the current group, so an edit to another group is not sent to them.
    if (isCurrentGroup() && b != nullptr)
        b->updateMetronomeSequenceItems (presetIndex, 1);
    sendChange (false);
    // The whole grid is refreshed, not just the pressed pad, because pads can share a bit: with 70
    // beats, changing pad 0 changes pad 64 as well.
    updateBeatButtons (grid, isVoiceGrid, isPolyGrid);
}

// Rebuilds a grid from the preset: pad count first, then rows, then the state and label of each
// pad. It reads the masks and writes none, so it can be called after any edit.
void MetroPresetEditView::updateBeatButtons (BeatToggleGrid* grid, bool isVoiceGrid, bool isPolyGrid)
{
    auto& state = *AppState::getInstance();
    auto* p = editedPreset (true);
    if (state.meterSubdivInfo == nullptr || state.metronome == nullptr || p == nullptr || grid == nullptr)
        return;
    auto* entry = entryForGrid (*p, isPolyGrid);
    if (entry == nullptr)
        return;

    // A custom meter has no code to look up, so its top count is the number of beats.
    int beats = entry->meter == 0 ? entry->topcount : MeterSubdivInfo::getBeatsPerBarForMeterCode (entry->meter);
    // Count-based grids use plain rows of eight. The main layer's beats-only flag counts for this,
    // while the poly grid goes by a custom meter alone.
    const bool countBased = entry->meter == 0 || (!isPolyGrid && entry->beatsonly);
    // Twelve beats become four pads. The division drops any remainder, so seven beats would give
    // two.
    if (isTripletGrouping (entry->subdiv))
        beats /= 3;
    beats = juce::jlimit (0, maxPads, beats);

    if (countBased || beats >= rowsFromBeats)
    {
        // Rounds up: 19 beats need three rows of 8, 8 and 3. Taking 1 off before the remainder and
        // adding it after makes a full last row 8 instead of 0, so 16 beats give 8 and 8. Zero
        // beats give no rows.
        const int rows = (beats + padsPerRow - 1) / padsPerRow;
        grid->setSegments (rows);
        for (int r = 0; r < rows; ++r)
            grid->segmentSizes.set (r, r < rows - 1 ? padsPerRow : ((beats - 1) % padsPerRow) + 1);
    }
    else
        grid->setupSegmentsForMeter (entry->meter, beats);
    // The item count has to be in place before the grid is refreshed, and the pads are filled in
    // after that.
    grid->numItems = beats;
    grid->refreshGrid (true);

    // The voice speaks layer A's beats.
    const auto& masks = isVoiceGrid ? p->meterMap.front() : *entry;
    const auto on = isVoiceGrid ? masks.voicemask64 : masks.beatmask64;
    const auto accent = isVoiceGrid ? masks.voiceaccentmask : masks.accentmask64;
    for (int i = 0; i < beats; ++i)
    {
        // Past 64 beats the masks repeat, so pad 64 shows the state of pad 0.
        const auto bit = juce::uint64{ 1 } << (i % maskBits);
        grid->setSelected ((on & bit) != 0, i);
        grid->setAccented ((accent & bit) != 0, i);
        grid->setActive (false, i, false);
        juce::String label = juce::String::formatted ("%d", i + 1);
        // The element list may be shorter than the grid; pads beyond its end keep their beat
        // number.
        if (isVoiceGrid && i < (int)masks.VoiceElements.size())
        {
            // Values from firstCode up are words. Below that, 0 or the beat's own number keeps the
            // normal label: on the third pad, 0 and 3 both show 3, while 1 shows 1.
            const int v = masks.VoiceElements[(size_t)i];
            if (v >= CountInVoiceWords::firstCode)
                label = CountInVoiceWords::shownWord (v);
            else if (v != 0 && v != i + 1)
                label = juce::String::formatted ("%d", v);
        }
        grid->setLabel (label, i);
    }
    grid->refreshSizes();
}

// The grid's identity selects the masks: the voice grid, the poly grid, or otherwise the main
// beats.
bool MetroPresetEditView::beatToggleGridPressed (BeatToggleGrid* grid, int index, const juce::MouseEvent&)
{
    toggleBeat (grid, grid == &voiceGrid, grid == &polyBeatGrid, index);
    return true;
}

// Dragging acts on the pad just entered, so a stroke moves the pads it crosses on by one step. The
// pad it came from was dealt with earlier.
bool MetroPresetEditView::beatToggleGridMoved (BeatToggleGrid* grid, int, int toIndex, const juce::MouseEvent&)
{
    toggleBeat (grid, grid == &voiceGrid, grid == &polyBeatGrid, toIndex);
    return true;
}

// Press and move have already made the changes, so releasing has nothing to add.
bool MetroPresetEditView::beatToggleGridReleased (BeatToggleGrid*, int, const juce::MouseEvent&, bool)
{
    return true;
}

bool MetroPresetEditView::beatToggleGridSegmentChanged (BeatToggleGrid*, int)
{
    return true;
}

// A long press has a meaning only on the voice grid, where it opens the choice of what is spoken
// on that beat.
bool MetroPresetEditView::beatToggleGridLongPressed (BeatToggleGrid* grid, int index)
{
    if (grid == &voiceGrid)
        showVoiceElementChooser (index);
    return true;
}

//==============================================================================
bool MetroPresetEditView::rhythmButtonClicked (juce::Button* button)
{
    if (button == subdivButton.get())
    {
        if (subdivCallOut != nullptr && subdivCallOut->isVisible())
            hideSubdivList();
        else
            showSubdivList (true, false);
        return true;
    }
    if (button == meterButton.get())
    {
        if (meterCallOut != nullptr && meterCallOut->isVisible())
            meterCallOut->dismiss();
        else
            showMeterChooser (true, false);
        return true;
    }
    return false;
}

void MetroPresetEditView::hideSubdivList()
{
    if (subdivCallOut != nullptr)
        subdivCallOut->dismiss();
}

// Opens the list below the button it was called from and marks the edited layer's present
// subdivision. The list and its box are made once and reused, so selection, size, parent and
// position are set again on each opening.
void MetroPresetEditView::showSubdivList (bool fromSubdivButton, bool forPoly)
{
    meterChooserForPoly = forPoly;
    // The model must know the layer before updateContent rebuilds the rows.
    subdivListModel.isPoly = forPoly;
    subdivList->updateContent();
    const auto* catalogue = AppState::getInstance()->meterSubdivInfo;
    auto* p = editedPreset (true);
    if (catalogue != nullptr && p != nullptr)
        if (auto* layer = entryForGrid (*p, forPoly))
        {
            // The row in the family the list shows (a custom meter's by its note value).
            const int row = catalogue->subdivIndexForCode (familyCode (p->meterMap.front()), layer->subdiv);
            // A subdivision missing from this family clears the selection, or the row from an
            // earlier opening would stay marked.
            if (row >= 0)
                subdivList->selectRow (row, false, true);
            else
                subdivList->deselectAllRows();
        }

    auto& anchorButton = fromSubdivButton ? *subdivButton : (forPoly ? *subdivBButton : *subdivAButton);
    auto* page = VavaderAvazoPage::findPageOf (this);
    if (page == nullptr)
        page = getTopLevelComponent();
    const auto anchor = page->getLocalArea (&anchorButton, anchorButton.getLocalBounds());
    // On a page 800 high with the button's bottom at 300, the list gets 410. Near the page's foot
    // the height stops at 0 instead of going negative.
    subdivList->setSize (juce::jmin (anchor.getWidth(), subdivListMaxWidth),
                         juce::jmax (0, page->getHeight() - anchor.getBottom() - subdivListBottomSpace));
    if (subdivCallOut == nullptr)
    {
        subdivList->setVisible (true);
        auto box = std::make_unique<KavoCallOutBox> (*subdivList, anchor, page);
        box->setDismissalMouseClicksAreAlwaysConsumed (true);
        subdivCallOut = std::move (box);
    }
    else if (subdivCallOut->getParentComponent() != page)
        page->addChildComponent (*subdivCallOut);
    subdivCallOut->updatePosition (anchor, page->getLocalBounds());
    subdivCallOut->toFront (false);
    subdivCallOut->setVisible (true);
    subdivCallOut->enterModalState (true);
}

void MetroPresetEditView::showMeterChooser (bool fromMeterButton, bool forPoly)
{
    auto& config = AppState::getInstance()->config;
    // The lambda looks up the box when it is called, because the box is created later than the
    // chooser.
    if (meterChooser == nullptr)
        meterChooser = MeterChooser::createFor (*this, [this] { return meterCallOut.get(); });
    // meterChooserChanged reads these two flags to decide which layer a choice goes to, so they
    // must be set before the chooser opens.
    meterChooserForPoly = forPoly;
    meterChooserForMain = fromMeterButton;

    // Opening needs only a readable preset: the group's default one outside the group.
    if (auto* p = editedPreset (false))
        if (auto* entry = entryForGrid (*p, forPoly && !fromMeterButton))
        {
            // Without an entry the chooser keeps the values it last had. They are set before
            // updateSelection, which has to show them.
            meterChooser->meterCode = entry->meter;
            meterChooser->topCount = entry->topcount;
            meterChooser->noteBase = entry->notebase;
        }
    meterChooser->autoHide = true;
    meterChooser->selectTopBot = config.meter_select_topbot;
    meterChooser->updateSelection();

    // The casts give the buttons one common type, which the conditional needs because they are of
    // different classes.
    auto& anchorButton = fromMeterButton ? (juce::Component&)*meterButton
                                         : (forPoly ? (juce::Component&)polyMeterBButton : polyMeterAButton);
    auto* top = getTopLevelComponent();
    const auto anchor = top->getLocalArea (&anchorButton, anchorButton.getLocalBounds());
    if (meterCallOut == nullptr)
    {
        meterCallOut = std::make_unique<KavoCallOutBox> (*meterChooser, anchor, top);
        meterCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }
    else if (meterCallOut->getParentComponent() != top)
        top->addChildComponent (*meterCallOut);
    // In a 400 by 700 window with the button at y 500, the width is 320 and the height the larger
    // of 350 and 400. With the button at y 200 the second value is just 160, so the height is 350.
    meterChooser->setSize (
        juce::jmin ((int)(meterChooserShare * (float)top->getWidth()), meterChooserMaxWidth),
        juce::jmax (juce::jmin ((int)(meterChooserShare * (float)top->getHeight()), meterChooserMaxHeight),
                    juce::jmin (anchor.getY(), meterChooserAnchorCap) - meterChooserAnchorMargin));
    meterCallOut->updatePosition (anchor, KavoCallOutBox::getSafeCalloutFitArea (top));
    meterCallOut->setVisible (true);
    meterCallOut->enterModalState (true);
}

// Writes the chosen meter into the layer the chooser was opened for. The poly layer takes the
// meter and its count and keeps its masks and subdivision; the main layer is reset to suit the new
// meter and its derived counts are worked out again.
void MetroPresetEditView::meterChooserChanged (MeterChooser* chooser)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* p = editedPreset (true);
    if (chooser == nullptr || p == nullptr)
        return;
    const int code = chooser->meterCode;

    if (meterChooserForPoly && !meterChooserForMain)
    {
        if (auto* poly = entryForGrid (*p, true))
        {
            poly->meter = code;
            poly->topcount = chooser->topCount;
        }
        return updateAfterChange (true);
    }

    auto& m = p->meterMap.front();
    // Kept because m.meter is overwritten further down, while the family comparison needs the code
    // from before.
    const int old = m.meter;
    // Marks for the previous meter would not fit the new one, so all beats start on with an accent
    // on the first.
    m.beatmask64 = BeatMask::allBeats;
    m.accentmask64 = 1;
    // A change of note value starts from that family's plain subdivision and its
    // remembered beat scale.
    struct Start
    {
        int subdiv;
        // A pointer to a member, so one assignment below can read whichever scale the chosen
        // family uses.
        double MVConfig::*scale;
    };
    // Stays empty within a family, and then subdivision and scale are kept: 203 to 204 changes
    // neither. Going from 203 to 301 sets subdivision 400 and the scale in metro_8beat_scale.
    // Choosing a custom meter restarts from 104 each time.
    std::optional<Start> start;
    if (code == 0)
        start = Start{ 104, &MVConfig::metro_4beat_scale };
    else if (code >= 200 && code <= 299 && !(old >= 200 && old <= 299))
        start = Start{ 104, &MVConfig::metro_4beat_scale };
    else if (code >= 1 && code <= 199 && old >= 200)
        start = Start{ 102, &MVConfig::metro_2beat_scale };
    else if (code >= 300 && code <= 500 && old < 300)
        start = Start{ 400, &MVConfig::metro_8beat_scale };
    else if (code >= 501 && old <= 500)
        start = Start{ 505, &MVConfig::metro_16beat_scale };
    if (start)
    {
        m.subdiv = start->subdiv;
        m.beatscale = config.*(start->scale);
    }

    m.meter = code;
    if (code == 0)
    {
        m.topcount = chooser->topCount;
        m.notebase = chooser->noteBase;
    }
    else
    {
        // A coded meter's counts follow from its code, so the chooser's own count and note value
        // matter only for a custom one.
        m.topcount = MeterSubdivInfo::getBeatsPerBarForMeterCode (code);
        m.notebase = MeterChooser::noteBaseForMeterCode (code);
    }

    // The conversion writes the meter's default accents back while the flag is set;
    // the item itself is not wanted.
    if (state.actionBridge != nullptr)
    {
        const bool flag = m.applyDefaultMasks;
        m.applyDefaultMasks = true;
        KavoAudio::MetroState scratch;
        state.actionBridge->configMetroStateWithPreset (&scratch, p);
        // The call was handed the preset itself, so the entry is looked up again instead of going
        // through m. The flag returns to its earlier value and does not stay set by this change.
        p->meterMap.front().applyDefaultMasks = flag;
    }
    auto& entry = p->meterMap.front();
    entry.beatsonly = code == 0;
    // These totals derive from the meter entry, so they wait until its meter, count and beats-only
    // flag are final.
    p->recomputeTotalBarBeatCount();
    p->recomputeTempoMapStartBeats();
    updateAfterChange (true);
}

void MetroPresetEditView::meterChooserHideChanged (MeterChooser*) {}

void MetroPresetEditView::meterChooserModeChanged (MeterChooser* chooser)
{
    // Just the main meter's chooser is remembered; showMeterChooser reads the setting back for
    // either layer.
    if (chooser != nullptr && meterChooserForMain)
        AppState::getInstance()->config.meter_select_topbot = chooser->selectTopBot;
}

void MetroPresetEditView::choiceButtonSelected (KavoChoiceButton* button, int index, int)
{
    if (button != &countUnitChoice)
        return;
    struct Unit
    {
        int noteBase, subdiv;
    };
    // The position matches the choice's index: index 1 sets note value 8 with subdivision 400, the
    // same start meterChooserChanged uses for that family.
    constexpr Unit units[] = { { 4, 104 }, { 8, 400 }, { 16, 505 } };
    auto* p = editedPreset (true);
    if (p != nullptr && index >= 0 && index < (int)std::size (units))
    {
        auto& m = p->meterMap.front();
        m.notebase = units[index].noteBase;
        m.subdiv = units[index].subdiv;
        // Code 0 makes the meter custom, so that familyCode goes by the new note value: with 16 it
        // gives 504. The top count is kept.
        m.meter = 0;
    }
    updateAfterChange (true);
}
