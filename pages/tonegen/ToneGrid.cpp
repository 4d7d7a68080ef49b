/*
 * Turns a note range into rows of pads and gives each pad its note, label, colours and lit state.
 * Setting a range rebuilds the pads and then labels them, and labelling ends in a layout. A layout
 * that finds the row width unsuited to the grid's width sets the same range again, so the methods
 * form a circle, which updatingRange breaks.
 */
#include "pages/tonegen/ToneGrid.h"

#include "controller/ActionBridge.h"
#include "model/TuningManager.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
struct GridColours
{
    juce::uint32 plain = 0x994c4c4c;
    juce::uint32 scaleDegree = 0x801a6699; // selected
    juce::uint32 tonic = 0xe61a6699;       // accented
    juce::uint32 sounding = 0xff664c80;    // active
};
constexpr GridColours colours;

constexpr int notesPerOctave = 12;
constexpr int fullRowNotes = 12, halfRowNotes = 6;

int pitchClass (int semitones) noexcept
{
    // A negative number leaves a negative remainder, so 12 is added and the remainder taken again:
    // -3 becomes 9, and 5 becomes 17, then 5.
    return ((semitones % notesPerOctave) + notesPerOctave) % notesPerOctave;
}
} // namespace

ToneGrid::ToneGrid()
    : appState (AppState::getInstance())
{
    unselectedColour = juce::Colour (colours.plain);
    selectedColour = juce::Colour (colours.scaleDegree);
    accentColour = juce::Colour (colours.tonic);
    activeColour = juce::Colour (colours.sounding);
    setNoteRange (0, 127);
}

ToneGrid::~ToneGrid() = default;

int ToneGrid::noteForPad (int pad) const noexcept
{
    return (topRow - pad / notesPerRow) * notesPerRow + pad % notesPerRow;
}

void ToneGrid::setNoteRange (int low, int high)
{
    // Keeps the resized() that ends setNotesAndLabels from starting another rebuild inside this
    // one; the flag gets its old value back on return.
    const juce::ScopedValueSetter<bool> updating (updatingRange, true);
    lowNote = low;
    highNote = high;
    // Whole rows are built, so pads can lie outside the range: 40..76 in rows of 12 gives rows 3
    // to 6, 48 pads for notes 36..83, of which 36..39 and 77..83 end up disabled.
    topRow = high / notesPerRow;
    bottomRow = low / notesPerRow;
    rowCount = topRow - bottomRow + 1;

    setSegments (rowCount);
    for (int row = 0; row < segmentSizes.size(); ++row)
        segmentSizes.set (row, notesPerRow);
    padCount = rowCount * notesPerRow;
    numItems = padCount;

    refreshGrid (false);
    refreshGrid (true);
    cornerSize = padCornerSize;
    setNotesAndLabels();
}

void ToneGrid::setNotesAndLabels()
{
    const auto& config = appState->config;
    const int key = pitchClass ((int)config.key_note);
    auto* bridge = appState->actionBridge;

    for (int i = 0; i < padCount && i < pads.size(); ++i)
    {
        auto* pad = pads[i];
        const int note = noteForPad (i);
        setLabel (KavoAudio::TuningManager::getNoteName (note, gNotationType, kAccidentalsOwn), i);
        pad->value = note;
        pad->index = lowNote + i;

        if (highlightKey)
        {
            // In key 2, note 66 is degree 4 and is marked, while note 65 is degree 3 and is not.
            const int degree = pitchClass (note - key);
            setSelected (degree == 0 || scaleMask[(size_t)degree], i);
            setAccented (degree == 0, i);
        }

        pad->enabled = note >= lowNote && note <= highNote;
        updatedPadItem (i);

        // A pad shows what the player wrote: the slot's requested note, not the
        // transposed one it sounds.
        bool sounding = false;
        if (bridge != nullptr)
        {
            // Held just for the scan of the slots and released before the pad is changed.
            const juce::ScopedLock voices (bridge->voiceLock);
            for (const auto& slot : bridge->voiceSlots)
                sounding = sounding || (slot.active && slot.requestedNote == note);
        }
        setActive (sounding, i, false);
    }

    if (onPadNotesSet)
        onPadNotesSet();
    resized();
}

int ToneGrid::noteNumberToCircleSlot (int note) const
{
    if (padCount <= 0 || pads.size() < padCount)
        return 0;
    for (int i = 0; i < padCount; ++i)
        if (pads[i]->value == note)
            return pads[i]->index;
    return 0;
}

void ToneGrid::resized()
{
    // While the range is being set, the pads are laid out for the row width it uses.
    const int wanted = fullRows || getWidth() / fullRowNotes >= minFullRowPadWidth ? fullRowNotes : halfRowNotes;
    // At 600 pixels a twelfth is 50, enough for 12 notes a row; at 599 the division gives 49 and
    // the row has 6.
    if (!updatingRange && wanted != notesPerRow)
    {
        notesPerRow = wanted;
        setNoteRange (lowNote, highNote); // lays the pads out again through here
        return;
    }
    refreshSizes();
}
