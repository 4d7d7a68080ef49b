// The exercise panel's kind, interval, scale, range and pattern choosers. Each is
// built afresh from the settings and the current exercise at every press; a
// choice writes them, commits where the kind of change asks for it and refreshes
// the panel.
#include "controller/ActionBridge.h"
#include "model/MeterSubdivInfo.h"
#include "model/ScaleManager.h"
#include "pages/exercises/AutoExerciseMainView.h"
#include "pages/exercises/ExerciseChooserRows.h"
#include "pages/exercises/GenericItemData.h"
#include "pages/exercises/ScaleItemData.h"
#include "state/AppState.h"

using namespace ExerciseChooserRows;

namespace
{
using Panel = juce::Component::SafePointer<AutoExerciseMainView>;

// Read when a choice is made, not when the chooser opens. The kind and interval choosers hand the
// result to finishChoice, where the scale, range and pattern choosers pass true.
bool automaticMode()
{
    return AppState::getInstance()->config.auto_tone_mode_new;
}

// Builds the mark set for showChooser. Negative numbers are skipped, so a caller passes -1 for "no
// mark"; row 3 becomes the half-open range 3 to 4.
juce::SparseSet<int> markedRows (std::initializer_list<int> rows)
{
    juce::SparseSet<int> set;
    for (int r : rows)
        if (r >= 0)
            set.addRange ({ r, r + 1 });
    return set;
}

//==============================================================================
// Kind chooser: rows by number, no payloads.
enum KindRow
{
    // These numbers must match the order in which showExerciseModePopup adds its rows, because its
    // callback has only the row number to tell the kinds apart.
    kindHeader = 0,
    kindInterval = 1,
    kindScale = 2,
    kindHarmonicSeries = 3
};

int markedKindRow (const MVConfig& c)
{
    // Both flags set (an exercise can load that way) marks only the header, so nothing shows.
    if (c.tone_transpose_with_scale)
        return c.tone_use_harm_series ? kindHeader : kindScale;
    return c.tone_use_harm_series ? kindHarmonicSeries : kindInterval;
}

/** A row of a fixed chooser table: translated text, payload value, separator above. */
struct TableRow
{
    // Holds the untranslated literal. NEEDS_TRANS only tags the text for translation, and rowsOf
    // looks it up at each opening, so the rows follow the language in use then.
    const char* text;
    int id;
    bool separator;
};

// Takes the table by reference so that its length comes from the type. Row numbers equal table
// indices, which markedRangeRow and patternMarks rely on.
template <size_t n>
juce::Array<GenericItemChooserItem> rowsOf (const TableRow (&table)[n])
{
    juce::Array<GenericItemChooserItem> rows;
    for (const auto& r : table)
    {
        auto row = GenericItemData::makeRow (juce::translate (r.text), r.id);
        row.separator = r.separator;
        rows.add (row);
    }
    return rows;
}

//==============================================================================
// Range chooser: the short ranges and one octave from the table, then 2 to 7 octaves.
constexpr TableRow rangeRows[] = {
    { NEEDS_TRANS ("Tonic Note Only"), -12, false },
    { NEEDS_TRANS ("To P4 Interval"), -1, false },
    { NEEDS_TRANS ("To P5 Interval"), -2, false },
    { NEEDS_TRANS ("1 Octave"), 1, true },
};
// The two table rows before the P5 row and the octave rows after it make the offset work: 1 octave
// is row 3, the last of the table, and the loop in showRangePopup adds 2 to 7 octaves as rows 4 to
// 9. A row added to the table shifts them and needs a new offset.
constexpr int firstOctaveCountRow = 2, highestOctaveCount = 7;

// Finds the row for a stored range. Negative values are looked up by id, so -12 gives row 0 and -2
// gives row 2, while -5 matches no row and gives -1. Values from 0 to 7 are computed from the
// offset instead.
int markedRangeRow (int octaves)
{
    for (int i = 0; i < (int)std::size (rangeRows); ++i)
        if (rangeRows[i].id == octaves && octaves < 0)
            return i;
    // 0 marks the P5 row, n octaves row n + 2; values no row offers (an imported
    // exercise may hold them) mark nothing.
    if (octaves >= 0 && octaves <= highestOctaveCount)
        return octaves + firstOctaveCountRow;
    return -1;
}

//==============================================================================
// Pattern chooser: four directions, then switches of the exercise.
enum PatternSwitch
{
    // Switch ids share the payload value with the direction ids 0 to 3, so they must stay clear of
    // those; patternSwitch tells the two groups apart by the id alone.
    doubleRootSwitch = 100,
    returnToRootSwitch = 200,
    ensureLastSwitch = 250,
    turnaroundSwitch = 300
};

constexpr TableRow patternRows[] = {
    { NEEDS_TRANS ("Up"), 0, false },
    { NEEDS_TRANS ("Down"), 1, false },
    { NEEDS_TRANS ("Up/Down"), 2, false },
    { NEEDS_TRANS ("Down/Up"), 3, false },
    { NEEDS_TRANS ("2x Root Length"), doubleRootSwitch, true },
    { NEEDS_TRANS ("Intervals Return to Root"), returnToRootSwitch, true },
    { NEEDS_TRANS ("Ensure Last Note when Looping"), ensureLastSwitch, false },
    { NEEDS_TRANS ("Vastrel Turn"), turnaroundSwitch, true },
};

// Maps a switch id to its flag inside the given exercise, so a caller can read or flip it in
// place. Null means that the id is a direction. The pointer is good only while that exercise
// exists.
bool* patternSwitch (DroneSequencePreset& e, int id)
{
    switch (id)
    {
    case doubleRootSwitch:
        return &e.double_len_tonic;
    case returnToRootSwitch:
        return &e.return_to_root;
    case ensureLastSwitch:
        return &e.ensure_last;
    case turnaroundSwitch:
        return &e.vastrel_turnaround;
    default:
        return nullptr;
    }
}

// Takes the exercise as non-const because patternSwitch returns a writable pointer; nothing is
// changed here.
juce::SparseSet<int> patternMarks (DroneSequencePreset& e)
{
    juce::SparseSet<int> marks;
    for (int row = 0; row < (int)std::size (patternRows); ++row)
    {
        const int id = patternRows[row].id;
        auto* on = patternSwitch (e, id);
        // A switch row follows its own flag and a direction row follows pattern_id. Pattern 2 with
        // double_len_tonic on marks rows 2 and 4; a pattern_id outside 0 to 3 marks no direction.
        if (on != nullptr ? *on : e.pattern_id == id)
            marks.addRange ({ row, row + 1 });
    }
    return marks;
}
} // namespace

//==============================================================================
void AutoExerciseMainView::showExerciseModePopup (juce::Component* anchor)
{
    if (anchor == nullptr)
        return;
    juce::Array<GenericItemChooserItem> rows;
    rows.add (headerRow (TRANS ("Exercise Mode")));
    rows.add (GenericItemChooserItem (TRANS ("Interval")));
    rows.add (GenericItemChooserItem (TRANS ("Scale")));
    rows.add (GenericItemChooserItem (TRANS ("Harmonic Series (Lip Slurs)")));

    const auto marks = markedRows ({ markedKindRow (AppState::getInstance()->config) });
    // The flags are given in the order of ChooserFlags: close on choice, checkmarks, header rows,
    // and no size limit for these four rows.
    showChooser (rows, marks, { true, true, true, false }, *anchor,
                 [panel = Panel (this)] (GenericItemChooser*, int row)
                 {
                     // The call-out can outlive the panel, in which case the SafePointer is null.
                     // The row test drops the header and anything outside the three kinds.
                     if (panel == nullptr || row < kindInterval || row > kindHarmonicSeries)
                         return;
                     auto& state = *AppState::getInstance();
                     auto& config = state.config;
                     // Both flags are rewritten from the row, so a choice made here can never
                     // leave both on; Interval turns both off.
                     config.tone_transpose_with_scale = row == kindScale;
                     config.tone_use_harm_series = row == kindHarmonicSeries;
                     // The lip-slur flag is also kept in the exercise, from which
                     // aecPresetsViewChangedPreset sets the config flag when an exercise is
                     // loaded.
                     currentExercise().use_harmonic_series = config.tone_use_harm_series;
                     if (auto* bridge = state.actionBridge)
                     {
                         // A new kind starts the manual steps again from the scale's first step, upward.
                         bridge->manualStepIndex = 0;
                         bridge->manualDirection = 1;
                         bridge->updateManualAecIntervalForNextScaleStep();
                     }
                     finishChoice (*panel, automaticMode());
                 });
}

void AutoExerciseMainView::showSetupPopup (juce::Component* anchor)
{
    if (anchor == nullptr)
        return;
    const auto& config = AppState::getInstance()->config;
    // The lip-slur flag is tested first, so it wins when an exercise has loaded with both flags
    // set.
    if (config.tone_use_harm_series)
        showHarmonicSeriesPopup (anchor);
    else if (config.tone_transpose_with_scale)
        showScalePopup (anchor);
    else
        showIntervalPopup (anchor);
}

void AutoExerciseMainView::showIntervalPopup (juce::Component* anchor)
{
    if (anchor == nullptr)
        return;
    constexpr int largestInterval = 12; // semitones: up to the octave
    // Without the catalogue the rows have empty names but keep their semitone payloads, so a
    // choice still works.
    const auto* catalogue = AppState::getInstance()->meterSubdivInfo;
    juce::Array<GenericItemChooserItem> rows;
    rows.add (headerRow (TRANS ("Interval")));
    // Starting at 1 below a single header row makes the row number equal to the semitones, which
    // the mark calculation depends on.
    for (int semitones = 1; semitones <= largestInterval; ++semitones)
        rows.add (GenericItemData::makeRow (
            catalogue != nullptr ? catalogue->getLongAbsoluteIntervalNameForInterval (semitones) : juce::String(),
            semitones));

    // The row number is the interval; 0 falls on the header, which shows no mark.
    const int interval = AppState::getInstance()->config.tone_transpose_interval;
    // An interval of 7 marks row 7; a negative one or one above 12 becomes -1 and marks nothing.
    const auto marks = markedRows ({ interval >= 0 && interval <= largestInterval ? interval : -1 });
    showChooser (rows, marks, { true, true, true, true }, *anchor,
                 [panel = Panel (this)] (GenericItemChooser* chooser, int row)
                 {
                     // Rows without this kind of payload come back as null and are ignored, so the
                     // stored value never depends on the row number.
                     const auto* data = chooserPayload<GenericItemData> (chooser, row);
                     if (panel == nullptr || data == nullptr)
                         return;
                     AppState::getInstance()->config.tone_transpose_interval = data->value;
                     finishChoice (*panel, automaticMode());
                 });
}

void AutoExerciseMainView::showScalePopup (juce::Component* anchor)
{
    if (anchor == nullptr)
        return;
    auto& state = *AppState::getInstance();
    juce::Array<GenericItemChooserItem> rows;
    // Stays -1, and so marks nothing, when no listed scale has the configured name.
    int marked = -1;
    if (const auto* scales = state.scaleManager)
    {
        for (const auto& [category, indices] : scales->scaleIndicesByCategory)
        {
            // An empty category is skipped whole, so that no header stands without scales under
            // it.
            if (indices.empty())
                continue;
            rows.add (headerRow (category.isEmpty() ? TRANS ("Common") : category));
            for (int index : indices)
            {
                // getScale names the first (or the built-in) scale for an index out of range.
                const auto name = scales->getScale (index).name;
                if (name == state.config.scale_name)
                    marked = rows.size(); // the last row of that name wins
                GenericItemChooserItem row (name);
                // The payload carries the scale index because headers shift the row numbers: after
                // a first category of three scales in rows 1 to 3, the next header is row 4 and
                // its first scale row 5.
                row.userdata = std::make_shared<ScaleItemData> (name, index);
                rows.add (row);
            }
        }
    }

    showChooser (rows, markedRows ({ marked }), { true, true, true, true }, *anchor,
                 [panel = Panel (this)] (GenericItemChooser* chooser, int row)
                 {
                     const auto* data = chooserPayload<ScaleItemData> (chooser, row);
                     if (panel == nullptr || data == nullptr)
                         return;
                     auto& s = *AppState::getInstance();
                     // The name and the index describe the same scale and are written together,
                     // and the exercise gets the name too. Changing only one of them would leave
                     // the settings and the exercise naming different scales.
                     s.config.scale_name = data->name;
                     s.currentScaleIndex = data->index;
                     currentExercise().scale_name = data->name;
                     finishChoice (*panel, true);
                 });
}

void AutoExerciseMainView::showRangePopup (juce::Component* anchor)
{
    if (anchor == nullptr)
        return;
    auto rows = rowsOf (rangeRows);
    // Only the word is translated and the number is put in front, as in "3 Octaves".
    for (int n = 2; n <= highestOctaveCount; ++n)
        rows.add (GenericItemData::makeRow (juce::String::formatted ("%d ", n) + TRANS ("Octaves"), n));

    const auto marks = markedRows ({ markedRangeRow (currentExercise().octaves) });
    showChooser (rows, marks, { true, true, false, false }, *anchor,
                 [panel = Panel (this)] (GenericItemChooser* chooser, int row)
                 {
                     const auto* data = chooserPayload<GenericItemData> (chooser, row);
                     if (panel == nullptr || data == nullptr)
                         return;
                     // The range is kept in the exercise alone, with no copy in the config. The
                     // short ranges are stored as their negative ids, so "To P5 Interval" stores
                     // -2.
                     currentExercise().octaves = data->value;
                     finishChoice (*panel, true);
                 });
}

void AutoExerciseMainView::showPatternPopup (juce::Component* anchor)
{
    if (anchor == nullptr)
        return;
    const auto rows = rowsOf (patternRows);

    // It stays open: each choice marks the direction and every switch that is on anew.
    showChooser (rows, patternMarks (currentExercise()), { false, true, false, false }, *anchor,
                 [panel = Panel (this)] (GenericItemChooser* chooser, int row)
                 {
                     const auto* data = chooserPayload<GenericItemData> (chooser, row);
                     if (panel == nullptr || data == nullptr)
                         return;
                     // Fetched again at each choice instead of being captured, since this chooser
                     // stays open and the current exercise is looked up for every click.
                     auto& exercise = currentExercise();
                     // A switch is flipped independently of the others, while a direction replaces
                     // the previous one.
                     if (auto* on = patternSwitch (exercise, data->value))
                         *on = !*on;
                     else
                         exercise.pattern_id = data->value;
                     // The click itself leaves the marks alone, because showChooser sets
                     // keepSelectionOnClick, so they are rebuilt here from the changed exercise.
                     // Passing false leaves the list where the user has scrolled it.
                     chooser->setSelectionState (patternMarks (exercise), false);
                     finishChoice (*panel, true);
                 });
}
