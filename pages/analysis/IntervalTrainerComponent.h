#pragma once

#include "pages/analysis/IntervalTrainerCell.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

class IntervalTrainerView;

/** The interval trainer's strip of cells, one per note start, oldest at the
    left; it keeps the latest maxCells.

    A tap on a cell plays its note through the controller; sliding across the
    strip plays each cell passed in turn. While a tap plays, and for
    resumeDelayMs after it, the detector's history is paused so that the
    played tone, heard again by the microphone, adds no cell. With the
    controller's sustain on, a released note keeps sounding and a second tap
    on its cell ends it. Message thread only. */
class IntervalTrainerComponent : public juce::Component
{
public:
    static constexpr int maxCells = 128;
    static constexpr int cellWidth = 100;
    static constexpr int resumeDelayMs = 1500;

    explicit IntervalTrainerComponent (IntervalTrainerView& owner);
    ~IntervalTrainerComponent() override;

    /** A new cell at the end of the strip, the oldest deleted first when the
        strip is full. Not yet laid out nor visible. */
    IntervalTrainerCell& addCell();

    /** Deletes every cell and forgets the pressed one and the count of cells made. */
    void clear();

    int getNumCells() const noexcept { return (int)cells.size(); }
    IntervalTrainerCell* getCell (int index) const noexcept;
    int getCellsEverAdded() const noexcept { return cellsEverAdded; }

    /** Makes the cells first..last visible (and laid out), hides the others. */
    void showRange (int first, int last);

    /** The cell a press landed on last, or -1. */
    int getPressedIndex() const noexcept { return pressedIndex; }
    void unhighlightPressed();

    /** A tap is holding its note. */
    bool isPlaying() const noexcept { return playing; }
    /** A tap paused the history and its resumption has not come yet. */
    bool isPausingHistory() const noexcept { return pausingHistory; }
    /** The history was resumed by other means (unfreezing). */
    void historyResumed() noexcept { pausingHistory = false; }

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    int cellIndexAt (juce::Point<float>) const;
    void pressCell (int index);
    void resumeAfterTap (int tap);

    IntervalTrainerView& view;
    std::vector<std::unique_ptr<IntervalTrainerCell>> cells;
    int cellsEverAdded = 0;

    // The current press: the cell it landed on, the one sounding now and its note.
    int tapIndex = -1, pressedIndex = -1, pressedNote = 0;
    bool playing = false, pausingHistory = false, pressPaused = false;
    int tapCount = 0; // presses that started a note, so that a later tap's release owns the resumption
    float tapWidth = (float)cellWidth, tapToRightEdge = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IntervalTrainerComponent)
};
