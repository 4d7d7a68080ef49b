#pragma once

#include "widgets/DurationListModel.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** Picks a duration as hours, minutes and seconds from three scrolling number
    lists side by side, each followed by its unit. A row is chosen when the
    finger lifts, so that drag-scrolling chooses nothing; a zero duration is
    never reported. Message thread only. */
class DurationChooser : public juce::Component
{
public:
    /** secondsStep: seconds per row of the seconds list. */
    DurationChooser (bool showHours, int secondsStep);
    ~DurationChooser() override;

    /** Shows max(seconds, 1) in the lists without telling onDurationChanged. */
    void updateDuration (double seconds);
    /** Reads the three lists and reports their duration; all zero reports
        secondsStep seconds and moves the seconds list to row 1. */
    void notifyDurationChange();

    void resized() override;

    /** Told the new duration in seconds after the user chose a row. */
    std::function<void (double)> onDurationChanged;
    const bool showHours;
    int hours = 0, minutes = 0, seconds = 0;
    const int secondsStep;
    /** Seconds. */
    double duration = 0.0;

    juce::ListBox secondsList, minutesList, hoursList;
    juce::Label secondsLabel, minutesLabel, hoursLabel;
    std::unique_ptr<DurationListModel> secondsModel, minutesModel, hoursModel;

private:
    /** Selects the row, scrolled into view, as a choice the user did not make. */
    void showRow (juce::ListBox&, DurationListModel&, int row);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DurationChooser)
};
