/*
 * Keeps a duration and three number lists in step, in both directions. updateDuration splits
 * seconds into parts and selects rows silently, while a click reported by a list model runs
 * notifyDurationChange, which reads the lists back, stores the parts and calls onDurationChanged.
 * Both select rows through showRow, which also resets the model's memory of the last click.
 */
#include "widgets/DurationChooser.h"

#include <cmath>

namespace
{
constexpr int rowHeight = 26;

// A list with no row chosen yet counts as 0.
int selectedRowOf (const juce::ListBox& list)
{
    // getSelectedRow returns -1 when nothing is selected.
    return juce::jmax (0, list.getSelectedRow());
}
} // namespace

DurationChooser::DurationChooser (bool hoursShown, int step)
    : showHours (hoursShown)
    , secondsStep (step)
    , secondsModel (std::make_unique<DurationListModel> (59))
    , minutesModel (std::make_unique<DurationListModel> (59))
    , hoursModel (std::make_unique<DurationListModel> (23))
{
    // The lists take plain pointers to the models, which stay owned by the unique_ptr members.
    const std::tuple<juce::ListBox*, DurationListModel*, juce::Label*, const char*> parts[] = {
        { &secondsList, secondsModel.get(), &secondsLabel, NEEDS_TRANS ("sec") },
        { &minutesList, minutesModel.get(), &minutesLabel, NEEDS_TRANS ("min") },
        { &hoursList, hoursModel.get(), &hoursLabel, NEEDS_TRANS ("hour") },
    };
    for (auto [list, model, label, unit] : parts)
    {
        list->setModel (model);
        list->setRowHeight (rowHeight);
        list->setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
        list->setMultipleSelectionEnabled (false);
        // Selection waits for the release, so pressing a list to scroll it does not change the
        // value.
        list->setRowSelectedOnMouseDown (false);
        auto* viewport = list->getViewport();
        viewport->setScrollBarsShown (true, false);
        // Puts the vertical bar on the left, away from the unit label that follows the list.
        viewport->setScrollBarPosition (false, true);
        // Dragging with a mouse scrolls too, not just touch.
        viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
        addAndMakeVisible (list);

        label->setText (TRANS (unit), juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (label);

        // The row number is ignored because the duration depends on all three lists, which are
        // read afresh.
        model->onRowClicked = [this] (int) { notifyDurationChange(); };
    }
    // Must follow the loop, which makes every list and label visible.
    hoursList.setVisible (showHours);
    hoursLabel.setVisible (showHours);
}

// The models are declared after the lists and so are destroyed before them; detaching first keeps
// the lists from holding dangling pointers.
DurationChooser::~DurationChooser()
{
    for (auto* list : { &secondsList, &minutesList, &hoursList })
        list->setModel (nullptr);
}

void DurationChooser::showRow (juce::ListBox& list, DurationListModel& model, int row)
{
    list.selectRow (row, false, true);
    // The user's next click on the row now shown is no change; a click on the
    // row clicked before is one again.
    model.lastClickedRow = list.getSelectedRow();
}

// Fractions are cut, not rounded: 3725.9 gives 1 hour, 125.9 left, then 2 minutes and 5 seconds.
// duration itself keeps 3725.9.
void DurationChooser::updateDuration (double x)
{
    x = juce::jmax (x, 1.0);
    duration = x;
    hours = (int)std::trunc (x) / 3600;
    const double r = x - hours * 3600;
    minutes = (int)std::trunc (r) / 60;
    seconds = (int)std::trunc (r - minutes * 60);

    if (showHours)
    {
        showRow (hoursList, *hoursModel, hours);
        showRow (minutesList, *minutesModel, minutes);
    }
    else
    {
        showRow (minutesList, *minutesModel, minutes + 60 * hours);
    }
    showRow (secondsList, *secondsModel, seconds);
}

void DurationChooser::notifyDurationChange()
{
    // A hidden hours list may still have a selected row, which must not count.
    hours = showHours ? selectedRowOf (hoursList) : 0;
    minutes = selectedRowOf (minutesList);
    // A row stands for secondsStep seconds: with a step of 5, minutes row 2 and seconds row 3 give
    // 120 + 15 = 135 seconds.
    seconds = selectedRowOf (secondsList) * secondsStep;

    // Runs before duration is computed, so the list, the fields and the reported value agree.
    if (hours == 0 && minutes == 0 && seconds == 0)
    {
        seconds = secondsStep;
        showRow (secondsList, *secondsModel, 1);
    }

    // Stored before the callback, so a listener that reads the members sees the new values.
    duration = hours * 3600.0 + minutes * 60.0 + seconds;
    if (onDurationChanged)
        onDurationChanged (duration);
}

// The boxes can be locals because the layout finishes before they go out of scope. Unit labels
// keep their width and the lists share the rest equally: at 400 pixels wide, 4 go to the row's
// margins and 168 to the labels, leaving 76 for each list.
void DurationChooser::resized()
{
    juce::FlexBox row;
    auto list = [] (juce::Component& c)
    { return juce::FlexItem (c).withMinWidth (40.0f).withMinHeight (100.0f).withFlex (1.0f); };
    auto unit = [] (juce::Component& c)
    { return juce::FlexItem (c).withMinWidth (50.0f).withMinHeight (20.0f).withMargin (3.0f); };
    // The hours' places stay while they are hidden, so the lists do not move.
    row.items.addArray ({ list (hoursList), unit (hoursLabel), list (minutesList), unit (minutesLabel),
                          list (secondsList), unit (secondsLabel) });

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.items.add (juce::FlexItem().withMinWidth (100.0f).withMinHeight (2.0f));
    column.items.add (
        juce::FlexItem (row).withMinWidth (140.0f).withMinHeight (160.0f).withFlex (1.0f).withMargin (2.0f));
    column.items.add (juce::FlexItem().withMinWidth (100.0f).withMinHeight (2.0f));
    column.performLayout (getLocalBounds());

    // A duration shown before the lists had a size could not scroll them.
    for (auto* list : { &secondsList, &minutesList, &hoursList })
        if (list->getSelectedRow() >= 0)
            list->scrollToEnsureRowIsOnscreen (list->getSelectedRow());
}
