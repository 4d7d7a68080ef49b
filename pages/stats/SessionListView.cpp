/*
 * Fills the list's rows from the page body's results and plays the notes tapped in them.
 * Construction copies the stored sort settings into the shown results; from then on
 * updateStatsView puts result i on row i, adding rows when there are too few and hiding the
 * surplus. The rows' press and release callbacks share one voice, and soundingNote changes along
 * with it. The lit button is found from soundingNote and not from a row, since a refill can give a
 * row another note.
 */
#include "pages/stats/SessionListView.h"

#include "controller/ActionBridge.h"
#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "pages/stats/SessionScrollableView.h"
#include "state/AppState.h"

namespace
{
constexpr int voiceSearchSlots = ActionBridge::numVoiceSlots;

ActionBridge* controller()
{
    return AppState::getInstance()->actionBridge;
}
} // namespace

void SessionListView::sortNoteModel (DetailStatsResults* r)
{
    if (r != nullptr)
        NoteStatsOrder::sort (*r);
}

//==============================================================================
SessionListView::SessionListView (SessionScrollableView& owner)
    : body (owner)
{
    addAndMakeVisible (headers);
    addAndMakeVisible (rows);

    const auto& config = AppState::getInstance()->config;
    // These label all three headers, but only the sorting column's direction reaches the shown
    // results; for the other two setOrder returns early.
    headers.setNoteOrder (config.tune_note_desc);
    headers.setTuningOrder (config.tune_tuning_desc);
    headers.setPerformaceTimeOrder (config.tune_dur_desc);
    const int column = SessionListLabels::sortingColumn();
    body.getQuery().editShown (
        [&config, column] (DetailStatsResults& r)
        {
            r.groupByOctave = config.tune_note_groupoct;
            r.hideShortNotes = config.tune_hideshort;
            r.sortColumn = column;
        });
    headers.makeCurrent (column);
}

SessionListView::~SessionListView()
{
    // A latched note would otherwise sound on after its list has gone.
    if (voice >= 0)
        if (auto* bridge = controller())
            bridge->stopNote (voice, false);
}

//==============================================================================
void SessionListView::updateStatsView()
{
    const juce::ScopedLock sl (lock);
    const auto& r = body.getShownResults();
    const auto& notes = r.noteStats.inNoteOrder;
    const int n = (int)notes.size();

    rows.rowsInUse.clearQuick();
    while (rows.allRows.size() < n)
    {
        auto& row = rows.addRow();
        // A new cell holds note -1, so this gives it note 0 with its name, and the comparison in
        // the fill loop can skip a row that is to show note 0.
        row.setNote (0, KavoAudio::TuningManager::getNoteName (0, gNotationType, kAccidentalsOwn));
        row.onNotePressed = [this] (int note) { notePressed (note); };
        row.onNoteReleased = [this] (int note) { noteReleased (note); };
    }

    for (int i = 0; i < n; ++i)
    {
        const auto& info = notes[(size_t)i];
        auto& row = *rows.allRows.getUnchecked (i);
        rows.rowsInUse.add (&row);
        // The names are those of the stored notes, in the current notation.
        if (info.note != row.getNote())
            row.setNote (info.note, KavoAudio::TuningManager::getNoteName (info.note, gNotationType, kAccidentalsOwn));
        row.setVisible (true);
        row.ring.suspendRefresh = false;
        row.ring.setInTuneRatio (info.inTuneRatio, info.outTuneRatio, info.farOutTuneRatio, info.sharpOffset,
                                 info.flatOffset, info.sharpCount, info.flatCount);
        const float d = info.duration;
        row.bar.setValues (d, PerfomanceTimeBar::ratioFor (d, r.shortestNoteTime, r.longestNoteTime),
                           PerfomanceTimeBar::textFor (d));
        row.repaint();
    }
    for (int i = n; i < rows.allRows.size(); ++i)
        rows.allRows.getUnchecked (i)->setVisible (false);

    updateNoteButtons();
    // Called directly because the number of rows can change while the size of the list does not.
    resized();
}

void SessionListView::updateNoteButtons()
{
    for (auto* row : rows.rowsInUse)
        row->noteButton.setToggleState (row->getNote() == soundingNote && soundingNote >= 0,
                                        juce::dontSendNotification);
}

int SessionListView::getContentHeight() const noexcept
{
    // Two rows in use still give 40 + 40 * 4 = 200; six give 40 + 40 * 6 = 280.
    return headerHeight + rowHeight * juce::jmax (minimumRows, getNumRowsInUse());
}

void SessionListView::resized()
{
    headers.setBounds (0, 0, getWidth(), headerHeight);
    rows.setBounds (0, headerHeight, getWidth(), rowHeight * juce::jmax (minimumRows, getNumRowsInUse()));
    rows.resized();
}

//==============================================================================
void SessionListView::notePressed (int note)
{
    auto* bridge = controller();
    if (bridge == nullptr)
        return;
    // Only one voice number is kept, so a latched note must be stopped before it is overwritten.
    if (voice >= 0)
        bridge->stopNote (voice, false);
    voice = bridge->playNoteWithVelocity ((float)note, 1.0f, -1, false, voiceSearchSlots, false);
    // A negative voice means that no note started, so no row is lit.
    soundingNote = voice >= 0 ? note : -1;
    pressTime = millisecondCounter();
    updateNoteButtons();
}

// Stops the voice of the last press, whatever note is passed. The unsigned subtraction survives
// the counter's wrap: pressed at 4294967196 and released at 400 gives 500 ms, which stops the
// note. Exactly 750 ms still stops it.
void SessionListView::noteReleased (int)
{
    // A held press latches the note: it sounds on until the next press.
    if (millisecondCounter() - pressTime > latchMs)
        return;
    if (voice >= 0)
        if (auto* bridge = controller())
            bridge->stopNote (voice, false);
    voice = -1;
    soundingNote = -1;
    updateNoteButtons();
}
