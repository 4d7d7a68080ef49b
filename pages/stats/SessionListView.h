#pragma once

#include "pages/stats/SessionListComponent.h"
#include "pages/stats/SessionListLabels.h"
#include "state/NoteStatsOrder.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class SessionScrollableView;

/** The list form of the session page's "TUNING BY NOTE" section: one row per
    note played in the page's range with the note's name, its tuning ring and its
    performance time, under three sorting headers.

    The list works on the page body's shown results: the body sorts them with
    sortNoteModel and then has the rows filled. A press on a row's name sounds the
    note; a release within latchMs stops it, a longer press leaves it sounding
    until the next press or until the list goes. Message thread only. */
class SessionListView : public juce::Component, private juce::Timer
{
public:
    explicit SessionListView (SessionScrollableView& body);
    ~SessionListView() override;

    /** Sorts the record's notes in place by its sort column, direction and
        grouping (NoteStatsOrder); a column outside 0..2 leaves them as they are. */
    static void sortNoteModel (DetailStatsResults*);

    // The orders of the sort, by column, direction and grouping.
    static constexpr NoteStatsOrder::Comparator sortByNoteAsc = &NoteStatsOrder::byNoteAsc;
    static constexpr NoteStatsOrder::Comparator sortByNoteDesc = &NoteStatsOrder::byNoteDesc;
    static constexpr NoteStatsOrder::Comparator sortByNoteGroupAsc = &NoteStatsOrder::byNoteGroupAsc;
    static constexpr NoteStatsOrder::Comparator sortByNoteGroupDesc = &NoteStatsOrder::byNoteGroupDesc;
    static constexpr NoteStatsOrder::Comparator sortByInTuneAsc = &NoteStatsOrder::byInTuneAsc;
    static constexpr NoteStatsOrder::Comparator sortByInTuneDesc = &NoteStatsOrder::byInTuneDesc;
    static constexpr NoteStatsOrder::Comparator sortByDurationAsc = &NoteStatsOrder::byDurationAsc;
    static constexpr NoteStatsOrder::Comparator sortByDurationDesc = &NoteStatsOrder::byDurationDesc;

    /** Fills the rows from the body's shown results, in their order. */
    void updateStatsView();
    /** Lights the name of every row whose note sounds from a tap, and only those. */
    void updateNoteButtons();

    int getNumRowsInUse() const noexcept { return rows.rowsInUse.size(); }
    /** The headers and at least minimumRows rows. */
    int getContentHeight() const noexcept;
    SessionScrollableView& getBody() const noexcept { return body; }

    /** The controller voice of the note sounding from a tap, -1 for none. */
    int getVoice() const noexcept { return voice; }
    int getSoundingNote() const noexcept { return soundingNote; }

    void resized() override;

    /** The millisecond counter that times a press; tests replace it. */
    std::function<juce::uint32()> millisecondCounter{ [] { return juce::Time::getMillisecondCounter(); } };

    static constexpr int headerHeight = 40;
    static constexpr int rowHeight = SessionListComponent::rowHeight;
    static constexpr int minimumRows = 4;
    /** A press held longer than this (ms) leaves the note sounding. */
    static constexpr juce::uint32 latchMs = 750;

private:
    void timerCallback() override {}
    void notePressed (int note);
    void noteReleased (int note);

    SessionScrollableView& body;

public:
    SessionListLabels headers{ *this };
    SessionListComponent rows;

private:
    juce::CriticalSection lock; // held while the rows are filled
    int voice = -1;
    int soundingNote = -1;
    juce::uint32 pressTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SessionListView)
};
