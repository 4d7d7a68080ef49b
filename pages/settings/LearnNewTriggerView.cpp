/*
 * Shows the triggers bound to one remote-control command and lets the user delete some or learn
 * another. Each rebuild reads the bindings from the manager and numbers the trigger rows by their
 * place in that list, so row ids and the selection hold only until the next rebuild. Tapping the
 * learn row flips a flag in the manager; the timer later finds that a trigger was learnt and
 * rebuilds the page. Polling must be started from outside through startPolling.
 */
#include "pages/settings/LearnNewTriggerView.h"

#include "controller/RemoteControlManager.h"
#include "pages/settings/RemoteControlCommandsView.h"
#include "state/AppState.h"
#include "widgets/ConfigNavigationController.h"

namespace
{
struct LearnPageLooks
{
    int triggerGap = 1;
    int learnGap = 12;
    float learnTitleProportion = 0.4f;
    int footerHeight = 80;
};
constexpr LearnPageLooks looks;
} // namespace

LearnNewTriggerView::LearnNewTriggerView (RemoteControlCommand commandToShow)
    : command (commandToShow)
    , manager (AppState::getInstance()->remoteControlManager)
{
    title = shortTitle = TRANS ("Command");
}

LearnNewTriggerView::~LearnNewTriggerView()
{
    // Learn mode is a flag in the manager, not in the page, so it would stay on after the page has
    // gone if it were not ended here.
    stopTimer();
    if (manager != nullptr)
        manager->learnMode = false;
}

void LearnNewTriggerView::paint (juce::Graphics&) {}
void LearnNewTriggerView::updateState() {}
void LearnNewTriggerView::comboBoxChanged (juce::ComboBox*) {}
void LearnNewTriggerView::sliderValueChanged (juce::Slider*) {}
void LearnNewTriggerView::choiceButtonSelected (KavoChoiceButton*, int, int) {}

void LearnNewTriggerView::updateLayout()
{
    // The learn row is rebuilt with its resting title below, so the mode has to be off for the two
    // to agree.
    if (manager != nullptr)
        manager->learnMode = false;
    clear();

    commandName = manager != nullptr ? manager->getLabelForID (command) : juce::String();
    title = shortTitle = TRANS ("Command");
    addHeaderRow (commandName, 0);

    triggerRowCount = 0;
    // Selected ids are places in the old trigger list. Kept across a rebuild, they could mark
    // other triggers for deletion.
    selectedRows.clear();
    if (manager != nullptr)
    {
        // Set before the learn row can be tapped, so that learn mode is never switched on from
        // this page with another command in place.
        manager->learnCommand = command;
        if (const auto found = manager->bindings.find ((int)command); found != manager->bindings.end())
            for (const auto& trigger : found->second)
            {
                juce::String text;
                RemoteControlCommandsView::makeLabel (trigger, text);
                // The row id is the trigger's index in the binding list, which deletion relies on:
                // the third trigger gets id 2.
                addToggleButtonRow (triggerRowCount++, text, looks.triggerGap, 0);
            }
    }

    if (triggerRowCount > 0)
        addSelectionRow (deleteRowId, TRANS ("Delete Selected Triggers"), looks.triggerGap, 0);

    addLabelRow (learnRowId, TRANS ("Learn New Trigger"), looks.learnGap, 0, looks.learnTitleProportion);
    getRowById (learnRowId)->setDisclosureType (ConfigurationRowView::DisclosureNone);

    addFooterRow (TRANS ("You can add multiple triggers for this command, using a Bluetooth keyboard, and AirTurn "
                         "device, or a MIDI device sending a Control Change.  To use MIDI you need to enable input "
                         "from the device in the MIDI settings."),
                  looks.footerHeight);

    ConfigBaseView::updateLayout();
}

void LearnNewTriggerView::relayOut()
{
    updateLayout();
    // The page's height changed: the navigation sizes its top page.
    if (auto* navigation = findParentComponentOfClass<ConfigNavigationController>())
        navigation->resized();
    else
        resized();
}

void LearnNewTriggerView::buttonClicked (juce::Button* button)
{
    const int id = getRowIdOfControl (button);
    // The range check lets only trigger rows through; the ids of the learn and delete rows lie far
    // above any usual trigger count.
    if (button == nullptr || !juce::isPositiveAndBelow (id, triggerRowCount))
        return;
    if (button->getToggleState())
        selectedRows.insert (id);
    else
        selectedRows.erase (id);
}

void LearnNewTriggerView::configurationRowViewSelected (ConfigurationRowView* row)
{
    if (row == nullptr || manager == nullptr)
        return;

    if (row->rowId == learnRowId)
    {
        // A second tap while waiting cancels learning. The row is changed in place, since a
        // rebuild would end the mode that was just switched on.
        manager->learnMode = !manager->learnMode;
        const auto text = manager->learnMode ? TRANS ("Waiting for Input...") : TRANS ("Learn New Trigger");
        row->titleLabel.setText (text, juce::dontSendNotification);
        row->titleButton.setButtonText (text);
    }
    else if (row->rowId == deleteRowId)
    {
        deleteSelectedTriggers();
    }
}

void LearnNewTriggerView::deleteSelectedTriggers()
{
    const bool anySelected = !selectedRows.empty();
    if (const auto found = manager->bindings.find ((int)command); found != manager->bindings.end())
    {
        // The set is sorted, so walking it backwards gives the largest index first: with 0 and 2
        // selected out of three, 2 goes and then 0, which leaves the old trigger 1. An index
        // beyond the current list is skipped.
        auto& triggers = found->second;
        // Largest first, so the places of the triggers still to go do not move.
        for (auto id = selectedRows.rbegin(); id != selectedRows.rend(); ++id)
            if (juce::isPositiveAndBelow (*id, (int)triggers.size()))
                triggers.erase (triggers.begin() + *id);
    }
    // Written also when nothing was selected.
    manager->saveState();
    // The rebuild renumbers the remaining triggers, empties the selection and ends learn mode.
    // Without a selection the rows still match the list, so they stay.
    if (anySelected)
        relayOut(); // deletes the tapped row
}

void LearnNewTriggerView::timerCallback()
{
    if (manager == nullptr || !manager->triggerLearnt)
        return;
    // The rebuild also ends learn mode, so learning one more trigger takes another tap. The flag
    // is lowered afterwards, which keeps the next poll from rebuilding again for the same trigger.
    relayOut();
    manager->triggerLearnt = false;
}
