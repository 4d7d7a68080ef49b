#pragma once

#include "engine/AudioTunerHistoryInfo.h"
#include "pages/analysis/IntervalTrainerComponent.h"
#include "pages/analysis/IntervalTrainerViewport.h"
#include "widgets/KavoTextButton.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <utility>
#include <vector>

namespace KavoAudio
{
class AudioTunerHistorySource;
}

/** The interval trainer plot of the analysis page. Every note the player
    starts becomes a cell of a scrolling strip that names the note, shows a
    tuner target for it and the interval from the note before; the strip
    follows the newest note, whose target keeps following the note while it
    sounds. A tap on a cell plays its note (see IntervalTrainerComponent).
    Beside the strip: Sustain (the controller's sustain), Clear (forgets the
    history and every cell) and Freeze (stops taking notes).

    The notes come from the main pitch detector's history of note starts,
    read every 50 ms while the view is enabled, without consuming them: the
    records from the read position on make the window, and a record is new
    when it is later than the newest one already shown.

    Threads. Message thread only. The detector's analysis thread writes the
    history and the trackers; they are read without a lock, by positions and
    record times. */
class IntervalTrainerView : public juce::Component, public juce::Timer, public juce::Button::Listener
{
public:
    IntervalTrainerView();
    ~IntervalTrainerView() override;

    /** Starts (true) or stops the 50 ms history reading, and nothing else.

        It hides juce::Component::setEnabled, which is not virtual: call it on
        an IntervalTrainerView, never through a juce::Component. The component
        itself always stays enabled, or it would ignore the taps on its cells. */
    void setEnabled (bool shouldUpdate);
    bool isUpdating() const noexcept { return enabled; }

    /** Stops the reading and silences the notes its taps sounded: the plot was
        hidden, or the page holding it was left (which hides no child of it). */
    void deactivate();

    /** Reads the history: adds a cell for each new record; when there is none,
        lets the newest cell follow the sounding note once the newest record's
        note differs from the one it last followed for. */
    void updateStuff();

    /** Shows only the cells within the viewport's visible part. */
    void viewportAreaChanged();

    bool isFrozen() const noexcept { return frozen; }

    /** The cells (first, last, inclusive) that lie in a viewport of a width
        scrolled to x, for a number of cells; (0, -1) without cells. */
    static std::pair<int, int> visibleRange (int numCells, int viewportWidth, int viewX);

    //==============================================================================
    // Seams

    /** The history the cells come from; null: the main pitch detector's. */
    KavoAudio::AudioTunerHistorySource* history = nullptr;
    KavoAudio::AudioTunerHistorySource* getHistorySource() const;

    /** Runs a function once after a delay in milliseconds; tests replace it. */
    std::function<void (int, std::function<void()>)> callAfterDelay = [] (int ms, std::function<void()> f)
    { juce::Timer::callAfterDelay (ms, std::move (f)); };

    /** The strip's taps: pause the history for a played note, and resume it. */
    void pauseHistoryForTap();
    void resumeHistoryAfterTap();

    //==============================================================================
    void buttonClicked (juce::Button*) override;
    void visibilityChanged() override;
    void timerCallback() override;
    void resized() override;

    struct Layout
    {
        static constexpr int topInset = 3;
        static constexpr float buttonMinWidth = 74.0f, buttonMargin = 5.0f;
        static constexpr float rowButtonMinHeight = 20.0f, columnButtonMinHeight = 44.0f;
        static constexpr float spacerMin = 10.0f, rowSpacerMinHeight = 20.0f;
        static constexpr float rowMinWidth = 100.0f, rowHeight = 44.0f;
        static constexpr float columnWidth = buttonMinWidth + 2.0f * buttonMargin;
        static constexpr float viewportMin = 50.0f;
        static constexpr float stripHeightShare = 0.75f; // of the view's height
    };

    struct Colours
    {
        static constexpr juce::uint32 sustainTextOn = 0xff333333, sustainOn = 0xe6d4d6b8;
        static constexpr juce::uint32 clearOn = 0xe6d4d6b8;
        static constexpr juce::uint32 freezeOn = 0xff1a6699;
    };

    static constexpr int updateIntervalMs = 50;
    static constexpr double sameRecordTime = 1.0e-5; // samples: records this close are one

    //==============================================================================
    // State, readable by the tests
    int recordCount = 0;          // records in the history window at the last update
    double lastRecordTime = -1.0; // of the newest record shown
    double lastRecordNote = 0.0;

    // Children, in z-order
    IntervalTrainerViewport viewport;
    IntervalTrainerComponent strip{ *this };
    KavoTextButton sustainButton, clearButton, freezeButton;

private:
    void addCells (size_t first);
    void setUpCell (IntervalTrainerCell&, const KavoAudio::AudioTunerHistoryInfo&, const double* previous,
                    const IntervalTrainerCell::Tuning&) const;
    void followSoundingNote (const KavoAudio::AudioTunerHistoryInfo& newest);
    void layOutStrip();
    void setFrozen (bool shouldBeFrozen);
    void clearAll();

    bool enabled = false, frozen = false;
    bool tapsSounded = false;                              // a tap played a note since the view was last hidden
    std::vector<KavoAudio::AudioTunerHistoryInfo> records; // reused by every update
    juce::FlexBox mainBox, buttonBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IntervalTrainerView)
};
