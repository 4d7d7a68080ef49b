#pragma once

#include "controller/NoteStatsRangeQuery.h"
#include "pages/tonegen/ToneGrid.h"
#include "pages/tuner/PitchStatsCircle.h"

#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The pitch grid as the sound page shows it: a ToneGrid in a vertically
    scrolling frame that plays the pads' notes through the controller, and, in
    statistics mode, an intonation ring on every playable pad.

    Playing. A press sounds the pad's note (at most maxVoices voices), a slide
    onto another pad moves the note there (a glissando), a release stops it unless
    the controller's sustain is on; under sustain a second press on a sounding
    note silences it. While any press holds a note the frame does not scroll, so
    that a drag plays; at rest only touch and pen drags scroll.

    Statistics. Ring n shows the stored statistics of MIDI note n and sits on the
    pad of note n while that pad is playable. Twice a second (timer
    statsTimerId) the per-note statistics since the start of the range are
    fetched on the controller's thread pool; the ring of the note being played is
    fed live from the main pitch detector. Without a statistics store or thread
    pool nothing is fetched and the rings stay hidden.

    Message thread only; the statistics query is the one part that runs on the
    pool. */
class ToneGridView : public juce::Viewport,
                     public juce::MultiTimer,
                     public BeatToggleGridDelegate,
                     public juce::AsyncUpdater
{
public:
    static constexpr int numRings = 128;
    static constexpr int statsTimerId = 1000;
    static constexpr int statsPeriodMs = 500;

    ToneGridView();
    ~ToneGridView() override;

    /** The playable range, inclusive (the loaded instrument's, in whole notes):
        rebuilds the pads and puts the rings on the playable ones. */
    void setNoteRange (int low, int high);

    /** Shows or hides the rings and starts or stops the statistics timer; every
        call restarts the statistics range at the present moment. */
    void setStatsMode (bool on);
    /** Empties and hides every ring, restarts the range and fetches it anew. */
    void resetAllStats();
    /** Feeds ring `note` from the main pitch detector's counters of the note now
        being played, `seconds` long. Notes outside 0..127 and durations that are
        not positive are ignored. */
    void updateLiveNote (int note, float seconds);
    /** Queues a statistics query unless one is in flight or nothing can run it. */
    void statsUpdateCallback();
    /** Puts the last fetched statistics on their rings; statistics fetched for a
        range that has since been restarted are dropped and fetched again. */
    void updateStatsView();

    void resized() override;
    void visibleAreaChanged (const juce::Rectangle<int>&) override;
    void timerCallback (int timerId) override;
    void handleAsyncUpdate() override;

    bool beatToggleGridPressed (BeatToggleGrid*, int index, const juce::MouseEvent&) override;
    bool beatToggleGridMoved (BeatToggleGrid*, int fromIndex, int toIndex, const juce::MouseEvent&) override;
    bool beatToggleGridReleased (BeatToggleGrid*, int index, const juce::MouseEvent&, bool moved) override;
    bool beatToggleGridSegmentChanged (BeatToggleGrid*, int segment) override;

    ToneGrid& getGrid() noexcept { return *grid; }
    PitchStatsCircle& getRing (int note) noexcept { return *circles[(size_t)note]; }
    const NoteStatsRangeQuery& getStatsQuery() const noexcept { return *statsQuery; }

    /** The wall clock in seconds since 1970 that starts and ends the statistics
        range; tests replace it. */
    std::function<double()> clock;

    int maxVoices = 16;
    bool statsMode = false;
    double rangeStart = 0.0; // seconds since 1970
    double rangeEnd = 0.0;   // used when not live; 0: no end
    bool liveStats = false;  // the statistics timer runs and the range ends now
    bool scrolledSincePress = false;
    int pressCount = 0; // presses not yet released

private:
    /** Ring n on the playable pad of note n, none on the other pads. */
    void attachRings();
    /** Calls visit (bridge, slot) for every sounding slot the grid may use whose
        requested (written) note is `note`. */
    template <typename Visit>
    void forEachSlotWithNote (int note, Visit&& visit);
    void stopSlotsWithNote (int note, bool keepKeyboardState);
    double now() const;

    std::unique_ptr<ToneGrid> grid;
    std::array<std::unique_ptr<PitchStatsCircle>, numRings> circles;
    AppState* appState;
    /** Its job only tells this view's AsyncUpdater; the rings are filled here.
        Reset first by the destructor, so that no job reaches the view after it. */
    std::unique_ptr<NoteStatsRangeQuery> statsQuery;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToneGridView)
};
