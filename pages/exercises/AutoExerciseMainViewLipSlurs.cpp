// The lip-slur setup of the exercise panel: the chooser of the instrument, the
// start keys and the partials' play order, and its two nested pop-ups. The
// chooser stays open and is rebuilt in place after every choice.
#include "controller/ActionBridge.h"
#include "pages/exercises/AutoExerciseMainView.h"
#include "pages/exercises/ExerciseChooserRows.h"
#include "pages/exercises/ExerciseNoteNames.h"
#include "pages/exercises/GenericItemData.h"
#include "state/AppState.h"

using namespace ExerciseChooserRows;

namespace
{
using Panel = juce::Component::SafePointer<AutoExerciseMainView>;
using Chooser = juce::Component::SafePointer<GenericItemChooser>;

/** Ids of the lip-slur chooser's rows besides the partials 0 to 15. */
enum LipSlurRow
{
    // The payload of a row is a single number in which 0 and up mean a partial, so the other rows
    // take negative ids. Each must stay distinct, because the choice handler in
    // showHarmonicSeriesPopup tells the rows apart by this number alone.
    instrumentRow = -2,
    startKeysRow = -3,
    highPartialsSwitch = -4,
    veryHighPartialsSwitch = -5,
    clearPlayOrderRow = -6,
    intermediateSwitch = -7
};
// Key rows carry their pedal note as payload and the handler takes 0 and up as a key, so a
// negative id cannot be mistaken for one.
constexpr int clearKeysRow = -1; // of the start-key pop-up

// As indexes these are one less than the number shown: 7 is the 8th partial, 10 the 11th and 15
// the 16th.
constexpr int highestPartial = 15, highestOfHigh = 10, highestAlwaysShown = 7; // counted from 0

// The index is the partial counted from 0, so partialNames[2] is the 3rd. The texts stay
// untranslated here and go through juce::translate when a row is built.
constexpr const char* partialNames[] = {
    NEEDS_TRANS ("1st Partial (Pedal)"), NEEDS_TRANS ("2nd Partial"),  NEEDS_TRANS ("3rd Partial"),
    NEEDS_TRANS ("4th Partial"),         NEEDS_TRANS ("5th Partial"),  NEEDS_TRANS ("6th Partial"),
    NEEDS_TRANS ("7th Partial"),         NEEDS_TRANS ("8th Partial"),  NEEDS_TRANS ("9th Partial"),
    NEEDS_TRANS ("10th Partial"),        NEEDS_TRANS ("11th Partial"), NEEDS_TRANS ("12th Partial"),
    NEEDS_TRANS ("13th Partial"),        NEEDS_TRANS ("14th Partial"), NEEDS_TRANS ("15th Partial"),
    NEEDS_TRANS ("16th Partial"),
};
// The chooser indexes this table up to highestPartial, so the build stops if a name or the limit
// is changed without the other.
static_assert (std::size (partialNames) == highestPartial + 1);

// The text holds bytes outside ASCII, which a juce::String takes correctly only when told that
// they are UTF-8.
const juce::String arrow = juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 "));

// The row gets no payload. The choice handlers return early when a row yields none, so such a row
// informs and does nothing when clicked.
GenericItemChooserItem textRow (const juce::String& text, bool separator)
{
    GenericItemChooserItem row (text);
    row.twoLines = true;
    row.separator = separator;
    return row;
}

/** "#" and the places (from 1) where value stands in the list; empty when nowhere. */
juce::String positionsText (const std::vector<int>& list, int value)
{
    // A value may stand in the list several times, and each place is given: for the list 2, 4, 2
    // the value 2 yields "#1,3" and the value 4 yields "#2".
    juce::StringArray places;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == value)
            places.add (juce::String ((int)i + 1));
    return places.isEmpty() ? juce::String() : "#" + places.joinIntoString (",");
}

/** The start keys at written pitch, without octave, or the placeholder. */
juce::String startKeysText (const std::vector<int>& keys, int offset, const char* placeholder)
{
    // The keys are stored before the offset is taken off, and only the names are shifted: with an
    // offset of -2 the key 46 is named as note 48. Order and repeats of the list are kept.
    juce::StringArray names;
    for (int key : keys)
        names.add (ExerciseNoteNames::withoutOctave (key - offset));
    return names.isEmpty() ? juce::translate (placeholder) : names.joinIntoString (", ");
}

/** A fresh nested or lip-slur chooser: several rows selectable, open across
    choices, checkmarks and headers, marks set by the panel only. */
std::unique_ptr<GenericItemChooser> makeSetupChooser()
{
    // It starts without rows; the setup functions fill and size it through replaceRows, at first
    // before the launch and then again after choices.
    auto chooser = std::make_unique<GenericItemChooser> (juce::Array<GenericItemChooserItem>(), 0, true);
    chooser->dismissOnSelect = false;
    chooser->showCheckmarks = true;
    chooser->keepSelectionOnClick = true;
    chooser->disabledRowsAsHeaders = true;
    chooser->setRowHeight (AutoExerciseMainView::chooserRowHeight);
    return chooser;
}

/** Replaces the rows in place and sizes the chooser to all of them, as the other
    choosers are sized; sizeLimit then shrinks it. The list keeps its scroll position. */
void replaceRows (GenericItemChooser& chooser, const juce::Array<GenericItemChooserItem>& rows,
                  const std::function<void (GenericItemChooser&)>& sizeLimit)
{
    // The position is read before the rows change and put back as the last step, after the final
    // size is set, so that a rebuild does not make the list jump under the user.
    const int scrolled = chooser.getScrollY();
    chooser.setItems (rows);
    // Passing the height it already has is deliberate: this is the step that sizes the chooser to
    // the new rows. sizeLimit must follow it, since it works from the size found here.
    chooser.setRowHeight (chooser.getRowHeight());
    sizeLimit (chooser);
    chooser.setScrollY (scrolled);
}

// Run this before the index is cast to size_t, where a negative value would turn into a huge one.
// With no families loaded no index is valid.
bool isValidFamily (const AutoExerciseMainView& panel, int index)
{
    return juce::isPositiveAndBelow (index, (int)panel.brassFamilies.size());
}

/** The selected instrument, or null when either index is out of range. */
const BrassInstrumentTransposeVariant* selectedInstrument (const AutoExerciseMainView& panel)
{
    if (!isValidFamily (panel, panel.brassFamilyIndex))
        return nullptr;
    const auto& instruments = panel.brassFamilies[(size_t)panel.brassFamilyIndex].instruments;
    if (!juce::isPositiveAndBelow (panel.brassInstrumentIndex, (int)instruments.size()))
        return nullptr;
    // The pointer leads into panel.brassFamilies, so use it at once and don't keep it beyond a
    // change of that list.
    return &instruments[(size_t)panel.brassInstrumentIndex];
}

/** The instrument index of the exercise's brass_inst within the selected family
    becomes the selected one (remembered in the settings); -1 when none matches. */
int selectExercisesInstrument (AutoExerciseMainView& panel)
{
    // The search covers the selected family alone, so brassFamilyIndex must be settled before this
    // is called. When nothing matches, the panel's index and the remembered one both keep their
    // values.
    if (!isValidFamily (panel, panel.brassFamilyIndex))
        return -1;
    auto& config = AppState::getInstance()->config;
    const auto& instruments = panel.brassFamilies[(size_t)panel.brassFamilyIndex].instruments;
    for (size_t j = 0; j < instruments.size(); ++j)
        if (instruments[j].id == currentExercise().brass_inst)
        {
            panel.brassInstrumentIndex = config.last_autoscale_brassinstindex = (int)j;
            return (int)j;
        }
    return -1;
}

/** The pages show the new transposition; nothing to refresh without a main component. */
void refreshPages()
{
    // Call this after transpose_note has been written, since the pages are to show the new value.
    if (auto* services = AppState::getInstance()->mainComponentServices)
        services->updateStuff (false);
}

//==============================================================================
void setupStartKeysChooser (AutoExerciseMainView& panel, GenericItemChooser& chooser)
{
    const auto& config = AppState::getInstance()->config;
    const auto& keys = currentExercise().HarmonicSeriesStartKeys;
    const int offset = ExerciseNoteNames::writtenPitchOffset (config);

    juce::Array<GenericItemChooserItem> rows;
    // A negative instrument index counts as the family's first instrument.
    const int family = panel.brassFamilyIndex;
    const int instrument = juce::jmax (0, panel.brassInstrumentIndex);
    // An index past the end of the family's instruments, or an invalid family, leaves rows empty,
    // and the chooser is then emptied too instead of keeping outdated keys.
    if (isValidFamily (panel, family) && instrument < (int)panel.brassFamilies[(size_t)family].instruments.size())
    {
        const auto& pedals = panel.brassFamilies[(size_t)family].instruments[(size_t)instrument].pedalNotes;
        rows.add (headerRow (TRANS ("Start Keys")));
        // Walking backwards puts the last pedal note of the instrument's list in the top row.
        for (auto it = pedals.rbegin(); it != pedals.rend(); ++it)
        {
            const int written = *it - offset;
            juce::String name;
            // The remainder of a negative number is negative in C++, so 12 is added and the
            // remainder taken again: -2 gives -2, then 10, which is a black key like any other 10.
            switch (((written % 12) + 12) % 12)
            {
            case 1:
            case 3:
            case 6:
            case 8:
            case 10: // the black keys by both names
                name = KavoAudio::TuningManager::getNoteNameOnly (written, true, gNotationType, kAccidentalsFlats) +
                       " / " +
                       KavoAudio::TuningManager::getNoteNameOnly (written, true, gNotationType, kAccidentalsSharps);
                break;
            default:
                name = ExerciseNoteNames::withoutOctave (written);
            }
            // The payload is the pedal note itself, not the written pitch in the name. The handler
            // stores it as it is, and positionsText below compares it with the stored keys.
            auto row = GenericItemData::makeRow (name, *it);
            row.secondaryText = positionsText (keys, *it);
            rows.add (row);
        }
        rows.add (textRow (startKeysText (keys, offset, NEEDS_TRANS ("Select Key(s) Above")), true));
        rows.add (GenericItemData::makeRow (TRANS ("Clear Keys"), clearKeysRow));
    }
    // At least 200 wide, so that the summary row of the keys has room.
    replaceRows (chooser, rows,
                 [&top = panel.calloutParent()] (GenericItemChooser& c)
                 {
                     using Panel = AutoExerciseMainView;
                     // The lower bound is itself capped by widest, because juce::jlimit needs its
                     // lower bound not to exceed the upper one. With room for 300, a chooser 120
                     // wide grows to 200; with room for only 150 it becomes 150.
                     const int widest = top.getWidth() - Panel::chooserWidthMargin;
                     const int width =
                         juce::jlimit (juce::jmin (Panel::startKeysMinWidth, widest), widest, c.getWidth());
                     const int height = juce::jmin (c.getHeight(), top.getHeight() - Panel::chooserHeightMargin,
                                                    Panel::chooserMaxHeight);
                     // A window smaller than the margins would give negative sizes, which end as 0
                     // here.
                     c.setSize (juce::jmax (0, width), juce::jmax (0, height));
                 });
}

// Besides building rows, this settles the selected family and instrument from the exercise's ids,
// so the exercise must be changed before it runs. It has the same signature as
// setupStartKeysChooser, so that showNestedPopup can take either one.
void setupInstrumentChooser (AutoExerciseMainView& panel, GenericItemChooser& chooser)
{
    auto& config = AppState::getInstance()->config;
    const auto& exercise = currentExercise();

    juce::Array<GenericItemChooserItem> rows;
    juce::SparseSet<int> marks;
    rows.add (headerRow (TRANS ("Instrument Family")));
    int family = 0; // when no family matches
    for (size_t i = 0; i < panel.brassFamilies.size(); ++i)
    {
        if (panel.brassFamilies[i].id == exercise.brass_family)
        {
            family = (int)i;
            // The row is added just below, so rows.size() is already its index. The end of the
            // range is exclusive, which makes this exactly one row.
            marks.addRange ({ rows.size(), rows.size() + 1 });
        }
        rows.add (GenericItemData::makeRow (panel.brassFamilies[i].name, (int)i));
    }
    // This must precede selectExercisesInstrument, which searches the family set here. An unknown
    // family id falls back to the first family but marks no row.
    panel.brassFamilyIndex = config.last_autoscale_brassindex = family;

    rows.add (headerRow (TRANS ("Instrument")));
    // Instrument marks count from here. With three families the headers are rows 0 and 4, the
    // first instrument is row 5, and a chosen index of 2 marks row 7.
    const int firstInstrumentRow = rows.size();
    if (isValidFamily (panel, family))
    {
        const auto& instruments = panel.brassFamilies[(size_t)family].instruments;
        // Family rows use 0 and up, so instruments take -1, -2 and so on. The extra 1 keeps the
        // first instrument apart from the first family.
        for (size_t j = 0; j < instruments.size(); ++j)
            rows.add (GenericItemData::makeRow (instruments[j].name, -((int)j + 1)));
        const int chosen = selectExercisesInstrument (panel);
        if (chosen >= 0)
            marks.addRange ({ firstInstrumentRow + chosen, firstInstrumentRow + chosen + 1 });
    }

    replaceRows (chooser, rows,
                 [area = panel.safeFitArea (&panel.calloutParent())] (GenericItemChooser& c)
                 { AutoExerciseMainView::limitChooserSize (c, area, AutoExerciseMainView::chooserMaxHeight); });
    // The marks are row numbers of the new list, so they are set after replaceRows. Passing false
    // leaves the scroll position that was just restored.
    chooser.setSelectionState (marks, false);
}

/** An instrument row (-(j + 1)) or a family row (its index) of the instrument pop-up. */
void applyInstrumentChoice (AutoExerciseMainView& panel, int id)
{
    auto& config = AppState::getInstance()->config;
    auto& exercise = currentExercise();
    // Instrument ids are positions within the selected family, so without a valid one there is
    // nothing to look them up in.
    if (!isValidFamily (panel, panel.brassFamilyIndex))
        return;
    if (id < 0)
    {
        // This reverses the numbering of the rows: -1 is instrument 0 and -3 is instrument 2.
        const int j = -id - 1;
        const auto& instruments = panel.brassFamilies[(size_t)panel.brassFamilyIndex].instruments;
        if (!juce::isPositiveAndBelow (j, (int)instruments.size()))
            return;
        exercise.brass_inst = instruments[(size_t)j].id;
        panel.brassInstrumentIndex = config.last_autoscale_brassinstindex = j;
        // The transposition belongs to the chosen instrument and must be stored before the pages
        // are refreshed.
        config.transpose_note = instruments[(size_t)j].transposition;
        refreshPages();
        return;
    }
    if (!isValidFamily (panel, id))
        return;
    const auto& family = panel.brassFamilies[(size_t)id];
    exercise.brass_family = family.id;
    // brassInstrumentIndex still refers to the former family at this point. The rebuild that
    // showNestedPopup runs next sets it again through selectExercisesInstrument.
    panel.brassFamilyIndex = config.last_autoscale_brassindex = id;
    // Keys of another instrument are not pedal tones of this one.
    exercise.HarmonicSeriesStartKeys.clear();
    // An instrument id that the new family also has is kept, and then neither the transposition
    // nor the pages change. Otherwise the family's first instrument takes over; a family without
    // instruments leaves the id as it was.
    const bool inFamily = std::any_of (family.instruments.begin(), family.instruments.end(),
                                       [&exercise] (const auto& i) { return i.id == exercise.brass_inst; });
    if (!inFamily && !family.instruments.empty())
    {
        exercise.brass_inst = family.instruments.front().id;
        config.transpose_note = family.instruments.front().transposition;
        refreshPages();
    }
}

/** Opens a nested pop-up at the lip-slur chooser's row; after every choice of a
    row with payload: apply, rebuild its rows, refresh the lip-slur chooser, commit
    and restart, refresh the panel. */
void showNestedPopup (AutoExerciseMainView& panel, juce::Rectangle<int> rowArea, std::function<void()> refresh,
                      void (*setup) (AutoExerciseMainView&, GenericItemChooser&),
                      std::function<void (AutoExerciseMainView&, int)> apply)
{
    auto chooser = makeSetupChooser();
    // The rows are built before the launch, so the pop-up opens with its content and final size.
    setup (panel, *chooser);
    panel.launchChooser (std::move (chooser), rowArea,
                         [p = Panel (&panel), refresh = std::move (refresh), setup,
                          apply = std::move (apply)] (GenericItemChooser* c, int row)
                         {
                             // Take the value before setup runs, because setup replaces the very
                             // rows that this payload comes from.
                             const auto* data = chooserPayload<GenericItemData> (c, row);
                             if (p == nullptr || data == nullptr)
                                 return;
                             apply (*p, data->value);
                             // The order matters: apply writes the exercise, setup reads it back
                             // into this pop-up, and refresh then shows the result in the chooser
                             // beneath. The commit comes last, when both lists already agree with
                             // the exercise.
                             setup (*p, *c);
                             // Calling an empty std::function throws, so a caller may pass none.
                             if (refresh)
                                 refresh();
                             finishChoice (*p, true);
                         });
}
} // namespace

//==============================================================================
void AutoExerciseMainView::setupHarmonicSeriesChooser (GenericItemChooser* chooser, bool scrollToMarks)
{
    // This runs when the chooser opens, after its own choices and after those of the nested
    // pop-ups. It rebuilds everything from the exercise and the settings, so nothing has to be
    // patched row by row.
    if (chooser == nullptr)
        return;
    auto& config = AppState::getInstance()->config;
    const auto& exercise = currentExercise();

    // The exercise's ids choose the family and instrument; unknown ids keep the last ones.
    for (size_t i = 0; i < brassFamilies.size(); ++i)
        if (brassFamilies[i].id == exercise.brass_family)
        {
            brassFamilyIndex = config.last_autoscale_brassindex = (int)i;
            break;
        }
    // It has to follow the loop above, since it searches the family selected there. The result is
    // not needed: without a match the last index stands, and selectedInstrument checks it.
    selectExercisesInstrument (*this);
    const auto* instrument = selectedInstrument (*this);

    const int offset = ExerciseNoteNames::writtenPitchOffset (config);
    const auto& keys = exercise.HarmonicSeriesStartKeys;
    // The names of the partials rest on this note: the first start key if there is one, else the
    // instrument's first pedal note, else 60. Further start keys do not change the names.
    const int fundamental = !keys.empty()                                              ? keys.front()
                            : instrument != nullptr && !instrument->pedalNotes.empty() ? instrument->pedalNotes.front()
                                                                                       : 60;
    auto partialName = [fundamental, offset] (int p)
    {
        // The offset is taken off the fundamental first, so the names are at written pitch like
        // those of the start keys. The cast drops any fraction, leaving a whole note to name.
        const auto note = (int)DroneSequencePreset::noteForHarmonicSeries ((float)(fundamental - offset), p);
        return ExerciseNoteNames::withOctave ((float)note);
    };

    juce::Array<GenericItemChooserItem> rows;
    rows.add (headerRow (TRANS ("Instrument")));
    // Without a valid instrument the row has an empty name but keeps its id, so the pop-up can
    // still be opened from it.
    auto instrumentItem =
        GenericItemData::makeRow (instrument != nullptr ? instrument->name : juce::String(), instrumentRow);
    instrumentItem.accessory = GenericItemChooserItem::disclosureAccessory;
    rows.add (instrumentItem);

    rows.add (headerRow (TRANS ("Start Keys")));
    auto keysItem =
        GenericItemData::makeRow (startKeysText (keys, offset, NEEDS_TRANS ("Select Start Keys")), startKeysRow);
    keysItem.accessory = GenericItemChooserItem::disclosureAccessory;
    keysItem.twoLines = true;
    rows.add (keysItem);

    rows.add (headerRow (TRANS ("Harmonic Series (Lip Slurs)")));
    // The very high switch decides first. With both switches off the list starts at the 8th
    // partial, with the high ones alone at the 11th, and with the very high ones at the 16th
    // whatever the other switch says.
    const int highestShown = config.show_autoscale_vhigh_partials  ? highestPartial
                             : config.show_autoscale_high_partials ? highestOfHigh
                                                                   : highestAlwaysShown;
    for (int p = highestShown; p >= 0; --p)
    {
        // The very high ones without the high ones leave a gap: 16th to 12th, then 8th.
        if (p > highestAlwaysShown && p <= highestOfHigh && !config.show_autoscale_high_partials)
            continue;
        auto row = GenericItemData::makeRow (juce::translate (partialNames[p]) + "(" + partialName (p) + ")", p);
        // A partial picked several times shows each of its places in the play order, such as
        // "#1,4".
        row.secondaryText = positionsText (exercise.HarmonicSeriesList, p);
        rows.add (row);
    }

    rows.add (headerRow (TRANS ("Play Order")));
    juce::String order;
    const auto& partials = exercise.HarmonicSeriesList;
    // This walks the exercise's own list, not the rows above, so partials hidden by the switches
    // still appear in the play order. The numbers count from 1: a stored 0 is shown as 1.
    for (size_t i = 0; i < partials.size(); ++i)
    {
        if (i == 0)
            order << juce::String::formatted ("%d (", partials[i] + 1);
        else
            order << arrow << (partials[i] + 1) << "(";
        order << partialName (partials[i]) << ")";
    }
    rows.add (textRow (order.isEmpty() ? TRANS ("Select Partials Above") : order, false));
    rows.add (GenericItemData::makeRow (TRANS ("Clear Items"), clearPlayOrderRow));

    rows.add (headerRow (TRANS ("Options")));
    juce::SparseSet<int> marks;
    // The mark is taken before the row is added, while rows.size() is still the index of the new
    // row. Options are the only rows marked in this chooser; picked partials show their places
    // instead.
    auto addSwitch = [&rows, &marks] (const juce::String& text, int id, bool on)
    {
        if (on)
            marks.addRange ({ rows.size(), rows.size() + 1 });
        rows.add (GenericItemData::makeRow (text, id));
    };
    addSwitch (TRANS ("Play Intermediate Partials"), intermediateSwitch, exercise.harmonic_intermediate);
    // This switch and the next live in the settings and affect which rows are listed, while the
    // one above belongs to the exercise.
    addSwitch (TRANS ("Show High Partials (8-11)"), highPartialsSwitch, config.show_autoscale_high_partials);
    addSwitch (TRANS ("Show Very High Partials (12-16)"), veryHighPartialsSwitch, config.show_autoscale_vhigh_partials);

    replaceRows (*chooser, rows,
                 [area = calloutParent().getLocalBounds()] (GenericItemChooser& c)
                 { limitChooserSize (c, area, lipSlurChooserMaxHeight); });
    // Scrolling to the marks is meant for the opening. Rebuilds pass false, or each choice would
    // move the list away from the row just clicked.
    chooser->setSelectionState (marks, scrollToMarks);
}

void AutoExerciseMainView::showHarmonicSeriesPopup (juce::Component* anchor)
{
    if (anchor == nullptr)
        return;
    auto chooser = makeSetupChooser();
    setupHarmonicSeriesChooser (chooser.get(), true);
    // The chooser is filled through its raw pointer first, because ownership moves to
    // launchChooser here.
    launchChooser (std::move (chooser), areaInCalloutParent (*anchor),
                   [panel = Panel (this)] (GenericItemChooser* c, int row)
                   {
                       const auto* data = chooserPayload<GenericItemData> (c, row);
                       if (panel == nullptr || data == nullptr)
                           return;
                       auto& config = AppState::getInstance()->config;
                       auto& exercise = currentExercise();
                       const int id = data->value;
                       // Changes of the play order commit from here, while switches just rebuild
                       // the rows. The nested pop-ups commit their own choices in showNestedPopup.
                       bool rebuild = true, commit = false;
                       if (id >= 0 && id <= highestPartial)
                       {
                           exercise.HarmonicSeriesList.push_back (id); // a partial may repeat
                           commit = true;
                       }
                       else if (id == instrumentRow || id == startKeysRow)
                       {
                           // Opening a pop-up changes nothing yet, so the rebuild waits until a
                           // choice is made there and runs as its refresh.
                           rebuild = false;
                           // Either component may be gone by the time a choice is made in the
                           // pop-up, so both are held weakly and tested at each call.
                           auto refresh = [panel, chooser = Chooser (c)]
                           {
                               if (panel != nullptr && chooser != nullptr)
                                   panel->setupHarmonicSeriesChooser (chooser.getComponent(), false);
                           };
                           const auto area = panel->rowAreaInCalloutParent (*c, row);
                           if (id == instrumentRow)
                               panel->showHarmInstrumentPopup (c, area, refresh);
                           else
                               panel->showHarmStartKeysPopup (c, area, refresh);
                       }
                       else if (id == highPartialsSwitch)
                           config.show_autoscale_high_partials = !config.show_autoscale_high_partials;
                       else if (id == veryHighPartialsSwitch)
                           config.show_autoscale_vhigh_partials = !config.show_autoscale_vhigh_partials;
                       else if (id == clearPlayOrderRow)
                       {
                           exercise.HarmonicSeriesList.clear();
                           commit = true;
                       }
                       else if (id == intermediateSwitch)
                           exercise.harmonic_intermediate = !exercise.harmonic_intermediate; // heard at the next commit
                       // The rows are made anew from the state just changed; after this, data must
                       // no longer be used.
                       if (rebuild)
                           panel->setupHarmonicSeriesChooser (c, false);
                       finishChoice (*panel, commit);
                   });
}

// The row's area is already in the call-out parent's coordinates, so the chooser itself is not
// needed here.
void AutoExerciseMainView::showHarmStartKeysPopup (GenericItemChooser*, juce::Rectangle<int> rowArea,
                                                   std::function<void()> refresh)
{
    showNestedPopup (*this, rowArea, std::move (refresh), setupStartKeysChooser,
                     [] (AutoExerciseMainView&, int id)
                     {
                         // Keys are appended in the order picked and may repeat. The first one
                         // also names the partials in the lip-slur chooser, so clearing the list
                         // can change those names.
                         auto& keys = currentExercise().HarmonicSeriesStartKeys;
                         if (id == clearKeysRow)
                             keys.clear();
                         else if (id >= 0)
                             keys.push_back (id);
                     });
}

void AutoExerciseMainView::showHarmInstrumentPopup (GenericItemChooser*, juce::Rectangle<int> rowArea,
                                                    std::function<void()> refresh)
{
    showNestedPopup (*this, rowArea, std::move (refresh), setupInstrumentChooser, applyInstrumentChoice);
}
