#pragma once

#include "pages/tonegen/ToneGrid.h"
#include "pages/tuner/PitchStatsCircle.h"

#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class AppState;
class SessionScrollableView;

/** The grid form of the session page's "TUNING BY NOTE" section: the pitch grid
    limited to the octaves the session's notes lie in, twelve pads a row, each pad
    with a ring of the tuning of its note.

    A press on a pad sounds its note; a release within latchMs stops it, a later
    one leaves it sounding until the next press. A press on the sounding pad only
    silences it, and a drag moves the note from pad to pad. Message thread only. */
class SessionGridView : public juce::Component, public juce::MultiTimer, public BeatToggleGridDelegate
{
public:
    explicit SessionGridView (SessionScrollableView& body);
    ~SessionGridView() override;

    /** Shows the notes low..high (clamped to 0..127); the range shown already
        changes nothing. */
    void setNoteRange (int low, int high);
    /** Rows of twelve pads the range takes. */
    int getPadRowCount() const noexcept { return grid.rowCount; }

    /** Puts the body's shown statistics on the rings: the pad of note n shows
        the statistics stored for n plus the body's display transposition. */
    void updateStatsView();
    /** Empties every ring. */
    void resetAllStats();

    void resized() override;
    void timerCallback (int) override {}

    bool beatToggleGridPressed (BeatToggleGrid*, int index, const juce::MouseEvent&) override;
    bool beatToggleGridMoved (BeatToggleGrid*, int fromIndex, int toIndex, const juce::MouseEvent&) override;
    bool beatToggleGridReleased (BeatToggleGrid*, int index, const juce::MouseEvent&, bool moved) override;
    bool beatToggleGridSegmentChanged (BeatToggleGrid*, int) override { return false; }

    /** The ring of a pad (by its index in the grid), or null. */
    PitchStatsCircle* ringOfPad (int padIndex) const;
    /** The index of the pad showing a note, -1 when none does. */
    int padOfNote (int note) const;
    /** The controller voice of the sounding pad's note and that pad, -1 for none. */
    int getVoice() const noexcept { return voice; }
    int getSoundingPad() const noexcept { return soundingPad; }

    /** The millisecond counter that times a press; tests replace it. */
    std::function<juce::uint32()> millisecondCounter{ [] { return juce::Time::getMillisecondCounter(); } };

    static constexpr int numRings = 128;
    /** A press held longer than this (ms) leaves the note sounding. */
    static constexpr juce::uint32 latchMs = 750;

    ToneGrid grid;

private:
    /** Ring i on pad i, for the pads the grid has now. */
    void attachRings();
    bool isPlayable (int padIndex) const;
    void startPad (int padIndex);
    void forgetSoundingPad();
    static void showEmpty (PitchStatsCircle&);

    SessionScrollableView& body;
    std::array<std::unique_ptr<PitchStatsCircle>, numRings> rings;
    juce::CriticalSection lock; // held while the rings are filled
    AppState* appState;
    int maxVoices = 16;
    bool ringsShown = true;
    juce::uint32 pressTime = 0;
    int voice = -1;
    int soundingPad = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SessionGridView)
};
