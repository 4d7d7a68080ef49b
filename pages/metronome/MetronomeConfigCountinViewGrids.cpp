// The count-in page's two beat grids: their rows and pad states, the taps that
// cycle a pad, and the voice element chooser of a long-pressed voice pad.
#include "controller/ActionBridge.h"
#include "model/BeatMask.h"
#include "model/MetronomePresetGroup.h"
#include "pages/metronome/CountInVoiceWords.h"
#include "pages/metronome/MetronomeConfigCountinView.h"
#include "pages/metronome/MetronomeConfigCountinViewVoiceData.h"
#include "state/AppState.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoCallOutBox.h"

#include <array>
#include <memory>

namespace
{
using VoiceData = MetronomeConfigCountinViewVoiceData;

/** Pad counts up to upTo: leadingRows rows of rowSize pads, the rest in one row. */
struct SegmentRule
{
    // Inclusive: a count equal to upTo still belongs to this rule.
    int upTo;
    int leadingRows;
    int rowSize;
};

// Ascending by upTo, because segmentSizesFor takes the first rule that reaches the count. 7 pads
// fall under the second rule and give 4 + 3, 9 give 5 + 4, 13 give 4 + 4 + 5 and 14 give 4 + 4 + 4
// + 2.
constexpr SegmentRule segmentRules[] = {
    { 5, 0, 0 }, { 8, 1, 4 }, { 10, 1, 5 }, { 13, 2, 4 }, { MetronomeConfigCountinView::numPads, 3, 4 },
};

/** One step of the pad cycle, by the pad's (selected, accented) state. */
struct PadState
{
    bool selected, accented;
};

// Works on the pair of states, since one tap can change both: from accented, beat and accent go
// off together. An accent found without its beat is dropped as the beat turns on, so the cycle
// rejoins its normal path.
constexpr PadState nextPadState (PadState s)
{
    if (s.selected && !s.accented)
        return { true, true };
    if (s.selected && s.accented)
        return { false, false };
    return { true, false }; // off, or an accent left without its beat
}

// The value travels in userdata, which voiceElementChosen reads back; the text is only for show.
// "Reset All" is an action rather than a state, so it is kept from being marked current.
GenericItemChooserItem voiceItem (const juce::String& text, int value, bool separator, int presentElement)
{
    GenericItemChooserItem item (text);
    item.separator = separator;
    item.userdata = std::make_shared<VoiceData> (value, value != VoiceData::resetAll && value == presentElement);
    return item;
}
} // namespace

juce::Array<int> MetronomeConfigCountinView::segmentSizesFor (int padCount)
{
    juce::Array<int> sizes;
    for (const auto& rule : segmentRules)
    {
        // A count above the last rule skips them all and leaves sizes empty, which means no rows.
        if (padCount > rule.upTo)
            continue;
        sizes.insertMultiple (0, rule.rowSize, rule.leadingRows);
        // The remainder forms the last row: for 11 pads, 11 - 2 * 4 = 3. The lower limit turns a
        // zero or negative count into a single row of 0 pads.
        sizes.add (juce::jmax (0, padCount - rule.leadingRows * rule.rowSize));
        break;
    }
    return sizes;
}

// Falls back to the beat's own number when the pad has no element yet, when the element is 0, or
// when it equals that number. For index 2, element 0 or 3 shows "3" and element 7 shows "7".
juce::String MetronomeConfigCountinView::voicePadLabel (const std::vector<int>& elements, int index)
{
    if (index >= 0 && index < (int)elements.size())
    {
        const int e = elements[(size_t)index];
        if (e != 0 && e != index + 1)
        {
            if (e < CountInVoiceWords::firstCode)
                return juce::String (e);
            return CountInVoiceWords::shownWord (e); // empty above the words
        }
    }
    return juce::String (index + 1);
}

void MetronomeConfigCountinView::configureBeatGrid (bool voiceGrid)
{
    auto& grid = voiceGrid ? voiceBeatGrid : metronomeBeatGrid;
    const auto& countIn = getGroup().countIn;

    // Starts from no segments and the full pad count, so that the rows set below do not depend on
    // the layout the grid had before.
    grid.setSegments (0);
    grid.numItems = numPads;
    grid.refreshGrid (true);

    const auto sizes = segmentSizesFor (getPadCount());
    grid.setSegments (sizes.size());
    for (int i = 0; i < sizes.size(); ++i)
        grid.segmentSizes.set (i, sizes[i]);
    grid.refreshGrid (true);

    const auto beats = voiceGrid ? countIn.voicemask64 : countIn.beatmask64;
    const auto accents = voiceGrid ? countIn.voiceaccentmask : countIn.accentmask;
    // Runs over all numPads rather than the shown count, so pads outside the present rows match
    // the masks too.
    for (int i = 0; i < numPads; ++i)
    {
        grid.setAccented (BeatMask::isSet (accents, i), i);
        grid.setSelected (BeatMask::isSet (beats, i), i);
        if (voiceGrid)
            grid.setLabel (voicePadLabel (countIn.VoiceElements, i), i);
        grid.setActive (false, i, false);
    }
    // Labels first: their length decides their font size.
    grid.refreshSizes();
}

// Takes the present state from the group's masks, not from the grid, then writes the next state to
// both so that they agree. The references point into the group, so assigning to them stores the
// change; applyCountIn must come after that, as it rebuilds from what is stored. index is not
// checked here and has to be a pad of the grid.
void MetronomeConfigCountinView::toggleBeat (int index, bool voiceGrid)
{
    auto& grid = voiceGrid ? voiceBeatGrid : metronomeBeatGrid;
    auto& countIn = getGroup().countIn;
    auto& beats = voiceGrid ? countIn.voicemask64 : countIn.beatmask64;
    auto& accents = voiceGrid ? countIn.voiceaccentmask : countIn.accentmask;

    const auto next = nextPadState ({ BeatMask::isSet (beats, index), BeatMask::isSet (accents, index) });
    grid.setSelected (next.selected, index);
    grid.setAccented (next.accented, index);
    beats = BeatMask::withBeat (beats, index, next.selected);
    accents = BeatMask::withBeat (accents, index, next.accented);
    applyCountIn();
}

bool MetronomeConfigCountinView::beatToggleGridPressed (BeatToggleGrid* grid, int index, const juce::MouseEvent&)
{
    toggleBeat (index, grid == &voiceBeatGrid);
    return true;
}

// Only the pad entered takes a step: sliding from 2 to 3 leaves 2 as it was.
bool MetronomeConfigCountinView::beatToggleGridMoved (BeatToggleGrid* grid, int, int toIndex, const juce::MouseEvent&)
{
    toggleBeat (toIndex, grid == &voiceBeatGrid);
    return true;
}

bool MetronomeConfigCountinView::beatToggleGridReleased (BeatToggleGrid*, int, const juce::MouseEvent&, bool)
{
    // Nothing is left to store, as the press or the move has already stepped the pad.
    return true;
}

bool MetronomeConfigCountinView::beatToggleGridSegmentChanged (BeatToggleGrid*, int)
{
    return true;
}

// A long press on the click grid is answered in the same way but changes nothing, since only voice
// pads have elements.
bool MetronomeConfigCountinView::beatToggleGridLongPressed (BeatToggleGrid* grid, int index)
{
    if (grid == &voiceBeatGrid)
        showVoiceElementChooser (index);
    return true;
}

int MetronomeConfigCountinView::voiceElementCount()
{
    // Only a shown pad can be long-pressed, and no more are shown.
    return juce::jlimit (0, numPads, getPadCount());
}

// The separator flag goes on the first entry of each group: "Default", the first number and the
// first word. An element is matched by value, not by what the pad shows, so on the third pad a
// stored 3 marks "3" while 0 marks "Default", although both read "3" there.
juce::Array<GenericItemChooserItem> MetronomeConfigCountinView::voiceElementItems (int presentElement)
{
    juce::Array<GenericItemChooserItem> items;
    items.add (voiceItem (TRANS ("Reset All"), VoiceData::resetAll, false, presentElement));
    items.add (voiceItem (TRANS ("Default"), 0, true, presentElement));
    for (int n = CountInVoiceWords::firstNumber; n <= CountInVoiceWords::lastNumber; ++n)
        items.add (voiceItem (juce::String (n), n, n == CountInVoiceWords::firstNumber, presentElement));
    for (int code = CountInVoiceWords::firstCode; code <= CountInVoiceWords::lastCode; ++code)
        items.add (voiceItem (CountInVoiceWords::shownWord (code), code, code == CountInVoiceWords::firstCode,
                              presentElement));
    return items;
}

void MetronomeConfigCountinView::showVoiceElementChooser (int index)
{
    const auto padArea = voiceBeatGrid.getItemRect (index);
    auto& elements = getGroup().countIn.VoiceElements;
    const int n = voiceElementCount();
    // The chooser edits elements in place: every pad gets one, and keeps it even
    // when nothing is chosen.
    if ((int)elements.size() < n)
        elements.resize ((size_t)n, 0);
    // An index outside the elements counts as 0, so "Default" is marked.
    const int present = index >= 0 && index < (int)elements.size() ? elements[(size_t)index] : 0;

    const auto items = voiceElementItems (present);
    auto chooser = std::make_unique<GenericItemChooser> (items, 0, false);
    juce::Component::SafePointer<MetronomeConfigCountinView> page (this);
    // The call-out stays open after this method returns and the page may be deleted meanwhile,
    // hence the safe pointer. The pad is captured by index and not by a reference to its element,
    // because the vector can be resized or the group changed before the answer comes.
    chooser->onItemSelected = [page, index] (GenericItemChooser* c, int row)
    {
        if (page != nullptr && c != nullptr && juce::isPositiveAndBelow (row, c->getItems().size()))
            page->voiceElementChosen (index, c->getItems().getReference (row));
    };
    chooser->dismissOnSelect = true;

    auto* top = getTopLevelComponent();
    chooser->setMaxHeight (top->getHeight() - chooserTopMargin);
    chooser->setRowHeight (chooserRowHeight);
    // Cut to the top-level's height the list scrolls: its bar needs room beside the
    // widest word.
    if (chooser->getMaxHeight() > 0 && chooser->getHeight() >= chooser->getMaxHeight())
        chooser->setSize (chooser->getWidth() + chooser->getLookAndFeel().getDefaultScrollbarWidth(),
                          chooser->getHeight());
    // Selects the entry marked current; when the stored element matches none, the list opens
    // without a selection.
    for (int row = 0; row < items.size(); ++row)
    {
        const auto* data = dynamic_cast<const VoiceData*> (items.getReference (row).userdata.get());
        if (data != nullptr && data->isCurrent)
        {
            juce::SparseSet<int> selection;
            selection.addRange ({ row, row + 1 });
            chooser->setSelectionState (selection, true);
            break;
        }
    }

    // The pad's rectangle is in the grid's coordinates, while the box is placed in those of the
    // top-level component.
    const auto target = top->getLocalArea (&voiceBeatGrid, padArea);
    // Ownership of the chooser passes to the box here and the local pointer becomes empty, so all
    // set-up of the chooser has to be done before.
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (chooser), target, top);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.updatePosition (target, KavoCallOutBox::getSafeCalloutFitArea (top));
}

void MetronomeConfigCountinView::voiceElementChosen (int padIndex, const GenericItemChooserItem& item)
{
    const auto* data = dynamic_cast<const VoiceData*> (item.userdata.get());
    if (data == nullptr)
        return;

    auto& elements = getGroup().countIn.VoiceElements;
    if (data->value == VoiceData::resetAll)
    {
        // Also sets the length: 16 stored elements with 4 pads shown become 4 zeros, and the
        // elements of the hidden pads are gone.
        elements.assign ((size_t)voiceElementCount(), 0);
    }
    else
    {
        // Checked again because the elements may have changed since the chooser opened.
        if (padIndex < 0 || padIndex >= (int)elements.size())
            return;
        elements[(size_t)padIndex] = data->value;
    }

    // Every other control of the page rebuilds the count-in of the group in use at
    // once; so does a chosen element, and also in the simple metronome, whose group
    // the engine plays whichever group the page shows.
    auto& config = AppState::getInstance()->config;
    auto* bridge = AppState::getInstance()->actionBridge;
    if (bridge != nullptr && (isLive() || config.use_basic_met))
        bridge->configMetroCountInFromSettings();
    // Reads the group again, which gives the pads their new labels.
    updateState();
}
