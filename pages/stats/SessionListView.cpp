#include "pages/stats/SessionListView.h"

#include "controller/ActionBridge.h"
#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "pages/stats/SessionScrollableView.h"
#include "state/AppState.h"

#include <algorithm>
#include <cmath>

namespace
{
using Note = KavoAudio::NoteStatsInfo;

/** -1, 0 or 1; a value that is not a number counts as lower than every number
    and equal to another such value, which keeps the comparators strict weak
    orderings (std::sort needs one). */
int compare (float a, float b) noexcept
{
    const bool aNaN = std::isnan (a), bNaN = std::isnan (b);
    if (aNaN || bNaN)
        return aNaN == bNaN ? 0 : (aNaN ? -1 : 1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

int pitchClass (int note) noexcept
{
    return ((note % 12) + 12) % 12;
}

int compareTuning (const Note& a, const Note& b) noexcept
{
    if (const int c = compare (a.inTuneRatio, b.inTuneRatio); c != 0)
        return c;
    if (const int c = compare (a.outTuneRatio, b.outTuneRatio); c != 0)
        return c;
    return compare (a.farOutTuneRatio, b.farOutTuneRatio);
}

using Comparator = bool (*) (const Note&, const Note&);
struct SortRule
{
    int column, order;
    bool grouped;
    Comparator comparator;
};
// Grouping applies to the note column only.
constexpr SortRule sortRules[] = {
    { DetailStatsResults::sortByNote, 1, false, &SessionListView::sortByNoteAsc },
    { DetailStatsResults::sortByNote, -1, false, &SessionListView::sortByNoteDesc },
    { DetailStatsResults::sortByNote, 1, true, &SessionListView::sortByNoteGroupAsc },
    { DetailStatsResults::sortByNote, -1, true, &SessionListView::sortByNoteGroupDesc },
    { DetailStatsResults::sortByTuning, 1, false, &SessionListView::sortByInTuneAsc },
    { DetailStatsResults::sortByTuning, -1, false, &SessionListView::sortByInTuneDesc },
    { DetailStatsResults::sortByTime, 1, false, &SessionListView::sortByDurationAsc },
    { DetailStatsResults::sortByTime, -1, false, &SessionListView::sortByDurationDesc },
};

constexpr int voiceSearchSlots = ActionBridge::numVoiceSlots;

ActionBridge* controller()
{
    return AppState::getInstance()->actionBridge;
}
} // namespace

//==============================================================================
bool SessionListView::sortByNoteAsc (const Note& a, const Note& b)
{
    return a.note < b.note;
}

bool SessionListView::sortByNoteDesc (const Note& a, const Note& b)
{
    return a.note > b.note;
}

bool SessionListView::sortByNoteGroupAsc (const Note& a, const Note& b)
{
    const int pa = pitchClass (a.note), pb = pitchClass (b.note);
    return pa != pb ? pa < pb : a.note < b.note;
}

bool SessionListView::sortByNoteGroupDesc (const Note& a, const Note& b)
{
    const int pa = pitchClass (a.note), pb = pitchClass (b.note);
    return pa != pb ? pa > pb : a.note > b.note;
}

bool SessionListView::sortByInTuneAsc (const Note& a, const Note& b)
{
    return compareTuning (a, b) < 0;
}

bool SessionListView::sortByInTuneDesc (const Note& a, const Note& b)
{
    return compareTuning (a, b) > 0;
}

bool SessionListView::sortByDurationAsc (const Note& a, const Note& b)
{
    const int c = compare (a.duration, b.duration);
    return c != 0 ? c < 0 : a.note < b.note;
}

bool SessionListView::sortByDurationDesc (const Note& a, const Note& b)
{
    // Equal durations stay in ascending note order in both directions.
    const int c = compare (a.duration, b.duration);
    return c != 0 ? c > 0 : a.note < b.note;
}

void SessionListView::sortNoteModel (DetailStatsResults* r)
{
    if (r == nullptr)
        return;
    const int column = r->sortColumn;
    const int order = column == DetailStatsResults::sortByNote     ? r->noteOrder
                      : column == DetailStatsResults::sortByTuning ? r->tuningOrder
                                                                   : r->timeOrder;
    const int direction = order < 0 ? -1 : 1;
    const bool grouped = column == DetailStatsResults::sortByNote && r->groupByOctave;
    for (const auto& rule : sortRules)
        if (rule.column == column && rule.order == direction && rule.grouped == grouped)
        {
            auto& notes = r->noteStats.inNoteOrder;
            std::sort (notes.begin(), notes.end(), rule.comparator);
            return;
        }
}

//==============================================================================
SessionListView::SessionListView (SessionScrollableView& owner)
    : body (owner)
{
    addAndMakeVisible (headers);
    addAndMakeVisible (rows);

    const auto& config = AppState::getInstance()->config;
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
    if (voice >= 0)
        bridge->stopNote (voice, false);
    voice = bridge->playNoteWithVelocity ((float)note, 1.0f, -1, false, voiceSearchSlots, false);
    soundingNote = voice >= 0 ? note : -1;
    pressTime = millisecondCounter();
    updateNoteButtons();
}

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
