#pragma once

#include "widgets/GenericItemChooser.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SessionListView;

/** The three column headers of the session note list, "Note", "Tuning" and
    "Performance Time". A tap on a header sorts by its column; a tap on the
    sorting "Tuning" header flips its direction, and one on the sorting "Note"
    or "Performance Time" header opens a small pop-up with both directions and
    one option (grouping by octave, hiding very short notes).

    Each direction is kept twice, as the user's setting (descending or not) and
    as the shown results' order of that column, which the sort reads; the
    setters below keep both in step. Message thread only. */
class SessionListLabels : public juce::Component, public juce::Button::Listener, public GenericItemChooser::Listener
{
public:
    explicit SessionListLabels (SessionListView& list);
    ~SessionListLabels() override;

    enum Column
    {
        noteColumn = 0,
        tuningColumn = 1,
        timeColumn = 2
    };

    /** Stores one column's direction; when that column sorts, also labels its
        header with the arrow, sets the shown results' order and clears the
        other headers' arrows. */
    void setNoteOrder (bool descending);
    void setTuningOrder (bool descending);
    void setPerformaceTimeOrder (bool descending);

    /** The sorting column's pop-up, pointing at the header. */
    void showChoicePopup (juce::Component* header);
    /** The rows of a column's pop-up; empty for the tuning column. */
    static juce::Array<GenericItemChooserItem> popupRows (int column);
    /** The rows a column's pop-up marks for the current settings. */
    static juce::SparseSet<int> popupMarks (int column);
    /** A pick in the sorting column's pop-up. */
    void popupRowChosen (int row);

    /** Toggles the column's header on (the others off) and makes it the header
        tapped last, without sorting. */
    void makeCurrent (int column);

    /** The column the settings sort by: tunelisttype, any value beyond the
        tuning column taken as the performance-time column. */
    static int sortingColumn();

    void buttonClicked (juce::Button*) override;
    void genericItemChooserSelected (GenericItemChooser*, int) override {}
    void resized() override;

    /** The open pop-up's box; null once it has gone. */
    juce::CallOutBox* getOpenPopup() const noexcept { return popup.getComponent(); }
    juce::Button* getCurrentHeader() const noexcept { return currentHeader; }

    juce::TextButton noteHeader, tuningHeader, timeHeader;

    static constexpr int radioGroup = 1337;
    static constexpr int popupRowHeight = 32;
    static const juce::String descendingArrow, ascendingArrow;

private:
    void setOrder (int column, bool descending);
    juce::TextButton& headerOf (int column);
    static juce::String plainText (int column);
    void dismissPopup();

    SessionListView& list;
    juce::Component::SafePointer<juce::CallOutBox> popup;
    juce::Component::SafePointer<GenericItemChooser> popupChooser;
    juce::Button* currentHeader = nullptr;
    juce::FlexBox box;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SessionListLabels)
};
