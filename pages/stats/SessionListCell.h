#pragma once

#include "pages/stats/PerfomanceTimeBar.h"
#include "pages/tuner/PitchStatsCircle.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** One row of the session note list: a button with the note's name that sounds
    the note while pressed, the note's tuning ring and its performance-time bar.
    The row hears the button's presses and releases as its mouse listener and
    passes them on with its note. Message thread only. */
class SessionListCell : public juce::Component, public juce::Button::Listener
{
public:
    SessionListCell();
    ~SessionListCell() override;

    /** Shows a note (MIDI number) and its name; the same note again changes nothing. */
    void setNote (int note, const juce::String& name);
    int getNote() const noexcept { return note; }

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override {}

    juce::TextButton noteButton;
    PitchStatsCircle ring;
    PerfomanceTimeBar bar;
    std::function<void (int note)> onNotePressed, onNoteReleased;

private:
    juce::FlexBox box;
    int note = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SessionListCell)
};
