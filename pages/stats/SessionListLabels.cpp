/*
 * Keeps the stored sort settings, the shown results' sort fields and the header texts in step. A
 * tap stores its column as the sorting one, writes it into the shown results, then sets a
 * direction through setOrder or opens the pop-up, and ends by asking the body for an update. A
 * pick in the pop-up arrives in popupRowChosen, which goes through the same setters. The sorting
 * column has to be stored before a direction is set, because setOrder compares its column with the
 * stored one. The pop-up's box owns the chooser, so safe pointers are held here.
 */
#include "pages/stats/SessionListLabels.h"

#include "pages/stats/SessionListView.h"
#include "pages/stats/SessionScrollableView.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

namespace
{
struct HeaderStyle
{
    const char* text; // translated where shown
    juce::uint32 on, off;
    int connectedEdges;
};
// Indexed by Column, so the entries must stay in the order of that enum.
constexpr HeaderStyle headerStyles[] = {
    { NEEDS_TRANS ("Note"), 0xff336699, 0xff333333, juce::Button::ConnectedOnRight },
    { NEEDS_TRANS ("Tuning"), 0xff666666, 0xff333333, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight },
    { NEEDS_TRANS ("Performance Time"), 0xff666666, 0xff333333, juce::Button::ConnectedOnLeft },
};

// The pop-ups' rows: the two directions (ascending first), then the column's option.
constexpr const char* notePopupRows[] = { NEEDS_TRANS ("Sort Low to High"), NEEDS_TRANS ("Sort High to Low"),
                                          NEEDS_TRANS ("Grouped by Octaves") };
constexpr const char* timePopupRows[] = { NEEDS_TRANS ("Sort Short to Long"), NEEDS_TRANS ("Sort Long to Short"),
                                          NEEDS_TRANS ("Hide Very Short Notes") };
// The directions take rows 0 and 1, so row 1 means descending, and the option follows them in both
// columns.
constexpr int optionRow = 2;

struct HeaderLayout
{
    float minWidth = 100.0f, minHeight = 30.0f;
};
constexpr HeaderLayout layout;

MVConfig& settings()
{
    return AppState::getInstance()->config;
}
} // namespace

const juce::String SessionListLabels::descendingArrow = juce::String::fromUTF8 ("\xe2\x86\x93");
const juce::String SessionListLabels::ascendingArrow = juce::String::fromUTF8 ("\xe2\x86\x91");

SessionListLabels::SessionListLabels (SessionListView& owner)
    : list (owner)
{
    for (int column = noteColumn; column <= timeColumn; ++column)
    {
        auto& header = headerOf (column);
        const auto& style = headerStyles[column];
        header.setButtonText (plainText (column));
        header.setColour (juce::TextButton::buttonOnColourId, juce::Colour (style.on));
        header.setColour (juce::TextButton::buttonColourId, juce::Colour (style.off));
        header.setConnectedEdges (style.connectedEdges);
        header.setRadioGroupId (radioGroup);
        header.addListener (this);
        addAndMakeVisible (header);
    }
}

SessionListLabels::~SessionListLabels()
{
    // Dismissing a call-out box only posts a message, so the chooser can outlive the headers for a
    // while; it is cut off from them first.
    if (auto* chooser = popupChooser.getComponent())
    {
        chooser->removeListener (this);
        chooser->onItemSelected = nullptr;
    }
    dismissPopup();
}

juce::TextButton& SessionListLabels::headerOf (int column)
{
    return column == noteColumn ? noteHeader : column == tuningColumn ? tuningHeader : timeHeader;
}

juce::String SessionListLabels::plainText (int column)
{
    return juce::translate (headerStyles[column].text);
}

int SessionListLabels::sortingColumn()
{
    const int type = settings().tunelisttype;
    return type == noteColumn || type == tuningColumn ? type : timeColumn;
}

void SessionListLabels::makeCurrent (int column)
{
    auto& header = headerOf (column);
    // The shared radio group turns the other two headers off; without a notification this does not
    // count as a click.
    header.setToggleState (true, juce::dontSendNotification);
    currentHeader = &header;
}

//==============================================================================
void SessionListLabels::setNoteOrder (bool descending)
{
    settings().tune_note_desc = descending;
    setOrder (noteColumn, descending);
}

void SessionListLabels::setTuningOrder (bool descending)
{
    settings().tune_tuning_desc = descending;
    setOrder (tuningColumn, descending);
}

void SessionListLabels::setPerformaceTimeOrder (bool descending)
{
    settings().tune_dur_desc = descending;
    setOrder (timeColumn, descending);
}

void SessionListLabels::setOrder (int column, bool descending)
{
    // A column that is not sorting keeps its direction in the settings alone: its header goes
    // plain and the shown results stay as they are.
    if (column != sortingColumn())
    {
        headerOf (column).setButtonText (plainText (column));
        return;
    }
    headerOf (column).setButtonText (plainText (column) + " " + (descending ? descendingArrow : ascendingArrow));
    const int order = descending ? -1 : 1;
    list.getBody().getQuery().editShown (
        [column, order] (DetailStatsResults& r) {
            (column == noteColumn ? r.noteOrder : column == tuningColumn ? r.tuningOrder : r.timeOrder) = order;
        });
    for (int other = noteColumn; other <= timeColumn; ++other)
        if (other != column)
            headerOf (other).setButtonText (plainText (other));
}

//==============================================================================
void SessionListLabels::buttonClicked (juce::Button* b)
{
    const int column = b == &noteHeader ? noteColumn : b == &tuningHeader ? tuningColumn : timeColumn;
    dismissPopup();

    // Must come before the setters below: with the time column still stored, setNoteOrder would
    // take the note column as not sorting and leave the results' order unchanged.
    settings().tunelisttype = column;
    list.getBody().getQuery().editShown ([column] (DetailStatsResults& r) { r.sortColumn = column; });
    b->setToggleState (true, juce::dontSendNotification);

    // Read before currentHeader is replaced, as it tells a repeated tap from one that changes the
    // column. A change of column starts descending; a repeated tap flips the tuning order or opens
    // the pop-up.
    const bool wasCurrent = b == currentHeader;
    currentHeader = b;
    if (column == noteColumn)
    {
        if (wasCurrent)
            showChoicePopup (b);
        else
            setNoteOrder (true);
    }
    else if (column == tuningColumn)
        setTuningOrder (wasCurrent ? !settings().tune_tuning_desc : true);
    else if (wasCurrent)
        showChoicePopup (b);
    else
        setPerformaceTimeOrder (true);

    list.getBody().requestUpdateStats (false);
}

void SessionListLabels::dismissPopup()
{
    if (auto* box = popup.getComponent())
        box->dismiss();
    // The box itself goes later, so the pointers are cleared here to make getOpenPopup return null
    // at once.
    popup = nullptr;
    popupChooser = nullptr;
}

//==============================================================================
juce::Array<GenericItemChooserItem> SessionListLabels::popupRows (int column)
{
    juce::Array<GenericItemChooserItem> rows;
    if (column != noteColumn && column != timeColumn)
        return rows;
    // Both arrays have three entries, so the conditional yields an array the loop can walk; with
    // different lengths it would yield a plain pointer and not compile.
    for (const auto* text : column == noteColumn ? notePopupRows : timePopupRows)
        rows.add (GenericItemChooserItem (juce::translate (text)));
    rows.getReference (optionRow).separator = true;
    return rows;
}

juce::SparseSet<int> SessionListLabels::popupMarks (int column)
{
    const auto& config = settings();
    juce::SparseSet<int> marks;
    if (column == noteColumn)
    {
        // The end of a range is exclusive: descending marks 1 up to 2, which is row 1, and
        // ascending marks 0 up to 1, which is row 0.
        marks.addRange ({ config.tune_note_desc ? 1 : 0, (config.tune_note_desc ? 1 : 0) + 1 });
        if (config.tune_note_groupoct)
            marks.addRange ({ optionRow, optionRow + 1 });
    }
    else if (column == timeColumn)
    {
        marks.addRange ({ config.tune_dur_desc ? 1 : 0, (config.tune_dur_desc ? 1 : 0) + 1 });
        if (config.tune_hideshort)
            marks.addRange ({ optionRow, optionRow + 1 });
    }
    return marks;
}

void SessionListLabels::showChoicePopup (juce::Component* header)
{
    if (header == nullptr)
        return;
    // The rows and marks follow the stored sorting column; the header passed in only says where
    // the box points.
    const int column = sortingColumn();
    auto chooser = std::make_unique<GenericItemChooser> (popupRows (column), 0, false);
    chooser->addListener (this);
    chooser->setRowHeight (popupRowHeight);
    chooser->setSelectionState (popupMarks (column), true);
    // The marks are the settings' to change: a click picks, the marks stay as set.
    chooser->showCheckmarks = true;
    chooser->keepSelectionOnClick = true;
    chooser->dismissOnSelect = true;
    // The box owns the chooser and with it this callback, so the headers are reached through a
    // safe pointer that turns null if they go first.
    chooser->onItemSelected =
        [self = juce::Component::SafePointer<SessionListLabels> (this)] (GenericItemChooser*, int row)
    {
        if (self != nullptr)
            self->popupRowChosen (row);
    };
    // Has to be taken before the next statement, which moves the chooser into the box and leaves
    // the unique_ptr empty.
    popupChooser = chooser.get();
    popup = &KavoCallOutBox::launchPointingAt (std::move (chooser), *header);
}

void SessionListLabels::popupRowChosen (int row)
{
    auto& config = settings();
    auto& body = list.getBody();
    const int column = sortingColumn();
    if (column == noteColumn)
    {
        if (row == 0 || row == 1)
            setNoteOrder (row == 1);
        else if (row == optionRow)
        {
            // The flipped setting is copied into the shown results too, because the sort reads the
            // grouping from there.
            config.tune_note_groupoct = !config.tune_note_groupoct;
            body.getQuery().editShown ([group = config.tune_note_groupoct] (DetailStatsResults& r)
                                       { r.groupByOctave = group; });
        }
    }
    else if (column == timeColumn)
    {
        if (row == 0 || row == 1)
            setPerformaceTimeOrder (row == 1);
        else if (row == optionRow)
        {
            config.tune_hideshort = !config.tune_hideshort;
            body.getQuery().editShown ([hide = config.tune_hideshort] (DetailStatsResults& r)
                                       { r.hideShortNotes = hide; });
            // The filter is part of the query, not of the sort.
            body.requestUpdateStats (true);
            return;
        }
    }
    // A new direction or grouping changes only the order of the notes, so no new query is asked
    // for.
    body.requestUpdateStats (false);
}

void SessionListLabels::resized()
{
    // The box keeps its items between calls, so without this each resize would add the three
    // headers again.
    box.items.clear();
    box.flexDirection = juce::FlexBox::Direction::row;
    // Only the time header grows: at a width of 500 the first two stay at 100 and it takes 300.
    for (int column = noteColumn; column <= timeColumn; ++column)
        box.items.add (juce::FlexItem (headerOf (column))
                           .withMinWidth (layout.minWidth)
                           .withMinHeight (layout.minHeight)
                           .withFlex (column == timeColumn ? 1.0f : 0.0f, 1.0f));
    box.performLayout (getLocalBounds());
}
