#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ActionBridge;

/** The writes of the live readouts (the tuner page's and the sound page's ticks).
    Each changes a child only when it would look different and answers whether it
    did, so that a tick on a steady input asks for no repaint. Message thread only. */
namespace ReadoutWrites
{
bool setText (juce::Label&, const juce::String&);
bool setShown (juce::Component&, bool shown);
/** Components keep their alpha in 8 bits: the comparison is made on what would be stored. */
bool setAlpha (juce::Component&, float alpha);
bool setTextColour (juce::Label&, juce::Colour);

/** The practice time of the controller's session at host time `hostNow`: during a
    timed event the time since its start, with the time left in parentheses after a
    minus sign when it has a target; otherwise the session's running time. */
juce::String practiceTimeText (const ActionBridge&, double hostNow);

/** The recording or playback status line: while recording, what is recorded and for
    how long; while the playback transport plays, playingText (or the analysis
    text with `analyze_playback` on); otherwise empty, and the line hides. */
juce::String recordingStatusText (const juce::String& playingText);
} // namespace ReadoutWrites
