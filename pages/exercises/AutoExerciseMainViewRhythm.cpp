// The exercise panel's rhythm chooser (note lengths, articulations and patterns,
// one or several) and the first-note, last-note, ending-rest and repeat-count
// choosers opened at its rows. Every choice writes the current exercise at once,
// commits and restarts it, and refreshes the panel.
#include "pages/exercises/AutoExerciseMainView.h"
#include "pages/exercises/ExerciseChooserRows.h"
#include "pages/exercises/GenericItemData.h"
#include "pages/exercises/RhythmChooserRows.h"
#include "pages/exercises/RhythmItemData.h"
#include "state/AppState.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace RhythmChooserRows;
using Panel = juce::Component::SafePointer<AutoExerciseMainView>;

using ExerciseChooserRows::currentExercise;

const MeterSubdivInfo* catalogue()
{
    return AppState::getInstance()->meterSubdivInfo;
}

/** A chooser of these rows with the rhythm choosers' options, sized to fit the area. */
std::unique_ptr<GenericItemChooser> makeChooser (const juce::Array<GenericItemChooserItem>& rows, bool staysOpen,
                                                 juce::Rectangle<int> safeArea)
{
    auto chooser = std::make_unique<GenericItemChooser> (rows, 0, false);
    // A chooser that stays open also keeps its marks on a click, since one click there may change
    // several of them. The sub-choosers close on the first choice.
    chooser->dismissOnSelect = !staysOpen;
    chooser->showCheckmarks = true;
    chooser->keepImageAspect = true;
    // The open rhythm chooser's marks follow the exercise, set by its refresh.
    chooser->keepSelectionOnClick = staysOpen;
    chooser->disabledRowsAsHeaders = true;
    chooser->setRowHeight (AutoExerciseMainView::chooserRowHeight);
    // This comes last because the size to be limited depends on the rows and their height.
    AutoExerciseMainView::limitChooserSize (*chooser, safeArea, AutoExerciseMainView::chooserMaxHeight);
    return chooser;
}

/** The rows whose payload value the predicate accepts. */
template <typename Predicate>
juce::SparseSet<int> rowsWhere (const juce::Array<GenericItemChooserItem>& rows, Predicate accepts)
{
    juce::SparseSet<int> marks;
    // Headers and other rows without a RhythmItemData payload are passed over, so the predicate
    // sees real values only.
    for (int r = 0; r < rows.size(); ++r)
        if (const auto* data = dynamic_cast<const RhythmItemData*> (rows.getReference (r).userdata.get()))
            if (accepts (data->value))
                marks.addRange ({ r, r + 1 });
    return marks;
}

/** The main length's list of "Use Multiple": a listed length goes (unless it is
    the only one), another is appended; the main length is then the first. */
void pickLength (DroneSequencePreset& e, int id)
{
    // While the list is in use it holds no length twice, and its first entry is the main length.
    // From 3, 5 a pick of 7 gives 3, 5, 7 with main length 3; a pick of 3 then leaves 5, 7 and
    // makes 5 the main length.
    auto& list = e.NoteLengthList;
    if (list.empty())
    {
        e.note_length_id = id;
        return;
    }
    if (auto it = std::find (list.begin(), list.end(), id); it == list.end())
        list.push_back (id);
    else if (list.size() > 1)
        list.erase (it);
    e.note_length_id = list.front();
}

void toggleMultiple (DroneSequencePreset& e)
{
    // Switching on starts the list with the main length, so the first entry and note_length_id
    // agree from the beginning, and pickLength can rely on a list that is not empty.
    auto& list = e.NoteLengthList;
    if (list.empty())
        list.push_back (e.note_length_id);
    else
        list.clear(); // the main length stays what it was
}
} // namespace

//==============================================================================
void AutoExerciseMainView::showRhythmPopup (juce::Component* anchor)
{
    if (anchor == nullptr)
        return;
    auto chooser = makeChooser (rhythmRows (catalogue()), true, safeFitArea (&calloutParent()));
    // The rows come without marks or current values, so they are filled in before the launch; true
    // scrolls to the marked length.
    refreshRhythmChooser (chooser.get(), true);
    // Not remembered as lastCallout: that one belongs to the options panel and the browser.
    launchChooser (std::move (chooser), areaInCalloutParent (*anchor),
                   [panel = Panel (this)] (GenericItemChooser* c, int row)
                   {
                       if (panel != nullptr)
                           panel->rhythmChooserSelected (c, row);
                   });
}

void AutoExerciseMainView::refreshRhythmChooser (GenericItemChooser* chooser, bool scroll)
{
    // The rows above the note lengths are addressed by fixed index below, so a shorter list is
    // left alone.
    if (chooser == nullptr || chooser->getItems().size() < firstNoteLengthRow)
        return;
    // This refers to the chooser's own rows, which are edited in place. That is why a repaint is
    // requested at the end.
    auto& rows = chooser->getItems();
    const auto& e = currentExercise();

    auto& rest = rows.getReference (endingRestRow);
    rest.name = TRANS ("Ending Rest");
    rest.secondaryText = endingRestSummary (e.end_rest_beats, e.pad_rests_bar);
    auto& repeats = rows.getReference (repeatCountRow);
    repeats.name = TRANS ("Repeat Count");
    repeats.secondaryText = juce::String::formatted ("%d", e.repeat_note);
    // A first or last note may follow the main length instead of having its own. Its picture is
    // then that of the main length, and changes with it at each refresh.
    const auto lengthOr = [&e] (int id) { return id == useMainLength ? e.note_length_id : id; };
    rows.getReference (firstNoteRow).image = noteLengthImage (catalogue(), lengthOr (e.first_note_length_id));
    rows.getReference (lastNoteRow).image = noteLengthImage (catalogue(), lengthOr (e.last_note_length_id));

    // With a list the listed lengths are marked and numbered in pick order.
    const auto& list = e.NoteLengthList;
    juce::SparseSet<int> marks;
    for (int r = 0; r < rows.size(); ++r)
    {
        auto& row = rows.getReference (r);
        const auto* data = dynamic_cast<const RhythmItemData*> (row.userdata.get());
        if (data == nullptr)
            continue;
        bool marked = false;
        // Payloads from 0 up are note lengths; the negative ones are the special rows, of which
        // only "Use Multiple" can carry a mark.
        if (data->value >= 0)
        {
            // The number of the previous refresh has to go first, or a length taken off the list
            // would keep showing it.
            row.secondaryText.clear();
            if (list.empty())
                marked = data->value == e.note_length_id;
            else if (auto it = std::find (list.begin(), list.end(), data->value); it != list.end())
            {
                marked = true;
                // The place is counted from 1: with the list 5, 2 the row of length 5 shows 1 and
                // that of length 2 shows 2.
                row.secondaryText = juce::String::formatted ("%d", (int)(it - list.begin()) + 1);
            }
        }
        else if (data->value == useMultiple)
            marked = !list.empty();
        if (marked)
            marks.addRange ({ r, r + 1 });
    }
    chooser->setSelectionState (marks, scroll);
    chooser->repaint();
}

void AutoExerciseMainView::rhythmChooserSelected (GenericItemChooser* chooser, int row)
{
    const auto* data = chooserPayload<RhythmItemData> (chooser, row);
    if (data == nullptr)
        return;

    const int value = data->value;
    // A length or the multiple switch takes effect here and commits at once. The other rows just
    // open a sub-chooser, which commits when something is picked in it.
    if (value >= 0 || value == useMultiple)
    {
        auto& e = currentExercise();
        if (value == useMultiple)
            toggleMultiple (e);
        else
            pickLength (e, value);
        // One pick can change several marks and numbers, for instance when the first listed length
        // is removed, so the whole chooser is refreshed.
        refreshRhythmChooser (chooser, false);
        commitAutoScaleSettingsAndRestart();
    }
    else
    {
        // The sub-chooser opens at the row as it shows now (scrolled); when it has
        // stored a choice the rhythm chooser beneath shows it, if still open.
        const auto rowArea = chooser->getRowArea (row);
        // The sub-chooser may still be open when the panel or the rhythm chooser is gone, so both
        // are held weakly and checked when the choice arrives.
        auto onChosen = [panel = Panel (this), rhythm = juce::Component::SafePointer<GenericItemChooser> (chooser)]
        {
            if (panel != nullptr && rhythm != nullptr)
                panel->refreshRhythmChooser (rhythm.getComponent(), false);
        };
        switch (value)
        {
        case firstNote:
        case lastNote:
            showSubRhythmPopup (chooser, rowArea, value == firstNote, onChosen);
            break;
        case endingRest:
            showLastRestPopup (chooser, rowArea, onChosen);
            break;
        case repeatCount:
            showRepeatCountPopup (chooser, rowArea, onChosen);
            break;
        default:
            break;
        }
    }
    updateState();
}

//==============================================================================
void AutoExerciseMainView::showRhythmSubChooser (const juce::Array<GenericItemChooserItem>& rows,
                                                 const juce::SparseSet<int>& marks, GenericItemChooser* rhythmChooser,
                                                 juce::Rectangle<int> rowArea, std::function<void (int)> store,
                                                 std::function<void()> onChosen)
{
    // The false makes this chooser close after one choice, unlike the rhythm chooser beneath it.
    auto chooser = makeChooser (rows, false, safeFitArea (&calloutParent()));
    chooser->setSelectionState (marks, true);

    rowArea.setSize (juce::jmax (0, rowArea.getWidth()), juce::jmax (0, rowArea.getHeight()));
    // The area arrives in the rhythm chooser's coordinates and is converted for the call-out's
    // parent. Without a rhythm chooser it is taken as being in the parent's coordinates already.
    const auto target = rhythmChooser != nullptr ? calloutParent().getLocalArea (rhythmChooser, rowArea) : rowArea;
    launchChooser (std::move (chooser), target,
                   [panel = Panel (this), store = std::move (store),
                    onChosen = std::move (onChosen)] (GenericItemChooser* c, int row)
                   {
                       const auto* data = chooserPayload<RhythmItemData> (c, row);
                       if (data == nullptr || panel == nullptr)
                           return;
                       // The exercise is written first, then the rhythm chooser shows the stored
                       // value, and after that the commit and the panel refresh follow. Committing
                       // before store would restart the exercise with the old value.
                       store (data->value);
                       if (onChosen)
                           onChosen();
                       panel->commitAutoScaleSettingsAndRestart();
                       panel->updateState();
                   });
}

void AutoExerciseMainView::showSubRhythmPopup (GenericItemChooser* rhythmChooser, juce::Rectangle<int> rowArea,
                                               bool forFirstNote, std::function<void()> onChosen)
{
    const auto rows = noteValueRows (catalogue());
    const auto& e = currentExercise();
    // The value is copied for the marks, while the store function below asks for the current
    // exercise again when a choice is made, so no reference to it is held while the chooser is
    // open.
    const int stored = forFirstNote ? e.first_note_length_id : e.last_note_length_id;
    showRhythmSubChooser (
        rows, rowsWhere (rows, [stored] (int v) { return v == stored; }), rhythmChooser, rowArea,
        [forFirstNote] (int v)
        { (forFirstNote ? currentExercise().first_note_length_id : currentExercise().last_note_length_id) = v; },
        std::move (onChosen));
}

void AutoExerciseMainView::showLastRestPopup (GenericItemChooser* rhythmChooser, juce::Rectangle<int> rowArea,
                                              std::function<void()> onChosen)
{
    const auto rows = endingRestRows();
    const auto& e = currentExercise();
    // Two rows can be marked together, because filling up the measure is independent of the number
    // of beats.
    const auto marks = rowsWhere (rows,
                                  [beats = e.end_rest_beats, fill = e.pad_rests_bar] (int v)
                                  {
                                      if (v == completeMeasure)
                                          return fill;
                                      // The rows hold whole beats but the exercise stores a float,
                                      // so the two are compared within a tolerance and not for
                                      // equality.
                                      return std::abs ((float)v - beats) < beatTolerance;
                                  });
    showRhythmSubChooser (
        rows, marks, rhythmChooser, rowArea,
        [] (int v)
        {
            // Choosing the fill row flips that switch and leaves the beats alone; choosing a
            // number of beats leaves the switch alone.
            auto& exercise = currentExercise();
            // Filling up the measure is a switch of its own, beside the beats.
            if (v == completeMeasure)
                exercise.pad_rests_bar = !exercise.pad_rests_bar;
            else
                exercise.end_rest_beats = (float)v;
        },
        std::move (onChosen));
}

void AutoExerciseMainView::showRepeatCountPopup (GenericItemChooser* rhythmChooser, juce::Rectangle<int> rowArea,
                                                 std::function<void()> onChosen)
{
    const auto rows = repeatCountRows();
    // The row whose value equals the stored count is marked. A count that is not among the rows
    // marks none and stays stored until another is picked.
    const int stored = currentExercise().repeat_note;
    showRhythmSubChooser (
        rows, rowsWhere (rows, [stored] (int v) { return v == stored; }), rhythmChooser, rowArea,
        [] (int v) { currentExercise().repeat_note = v; }, std::move (onChosen));
}
