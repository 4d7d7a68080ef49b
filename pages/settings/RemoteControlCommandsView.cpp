/*
 * Builds one row per command from the manager's commandIds and commandNames, which are read in
 * step by index, and opens the learning page for the row that is tapped. The index doubles as the
 * row id, so configurationRowViewSelected can get back from a row to its command. The triggers
 * under a name come from the manager's bindings: describeTriggers walks them and makeLabel appends
 * the words for each. A layout starts from an empty page, so calling it again picks up newly
 * learnt triggers.
 */
#include "pages/settings/RemoteControlCommandsView.h"

#include "controller/RemoteControlManager.h"
#include "pages/settings/LearnNewTriggerView.h"
#include "state/AppState.h"

namespace
{
struct CommandsPageLooks
{
    int commandGap = 2;
    int commandHeight = 44; // room for the triggers' line under the name
};
constexpr CommandsPageLooks looks;

// A page-turner is named by the end of its device address, which tells two apart.
constexpr int shownAddressCharacters = 5;
} // namespace

// The manager pointer is taken here and is const, so updateLayout and the tap handler test the
// same pointer for null.
RemoteControlCommandsView::RemoteControlCommandsView()
    : manager (AppState::getInstance()->remoteControlManager)
{
    title = shortTitle = TRANS ("Remote Control");
    updateLayout();
}

RemoteControlCommandsView::~RemoteControlCommandsView() = default;

// These overrides do nothing, because the page has no controls of its own beyond its selection
// rows and its text is renewed in updateLayout.
void RemoteControlCommandsView::paint (juce::Graphics&) {}
void RemoteControlCommandsView::updateState() {}
void RemoteControlCommandsView::buttonClicked (juce::Button*) {}
void RemoteControlCommandsView::comboBoxChanged (juce::ComboBox*) {}
void RemoteControlCommandsView::sliderValueChanged (juce::Slider*) {}
void RemoteControlCommandsView::choiceButtonSelected (KavoChoiceButton*, int, int) {}

// Appends to text and never clears it, so the caller can collect several triggers in one string. A
// control change 64 on channel 2 adds "MIDI: Channel 2: CC: 64".
void RemoteControlCommandsView::makeLabel (ControlSource source, juce::String& text)
{
    switch (source.inputType)
    {
    case ControlSource::keyInput:
        text << "Key: " << source.textDescription;
        break;
    case ControlSource::midiInput:
        text << "MIDI: Channel " << source.midiChannel << ": ";
        if (source.midiInputType == midiNoteInput)
            text << "Note: " << source.noteNumber;
        else if (source.midiInputType == midiControlChangeInput)
            text << "CC: " << source.ccNumber;
        else if (source.midiInputType == midiProgramChangeInput)
            text << "PC: " << source.programNumber;
        break;
    case ControlSource::airTurnInput:
        text << "AirTurn: " << source.devaddr.getLastCharacters (shownAddressCharacters) << " - Button "
             << source.button;
        break;
    default:
        break;
    }
}

juce::String RemoteControlCommandsView::describeTriggers (const std::vector<ControlSource>& triggers)
{
    juce::String text;
    for (const auto& trigger : triggers)
    {
        if (text.isNotEmpty())
            text << ", ";
        makeLabel (trigger, text);
    }
    return text;
}

void RemoteControlCommandsView::updateLayout()
{
    clear();
    addHeaderRow (TRANS ("COMMANDS"), 0);

    if (manager != nullptr)
    {
        for (size_t i = 0; i < manager->commandIds.size(); ++i)
        {
            const int rowId = (int)i;
            addSelectionRow (rowId, manager->commandNames[i], looks.commandGap, looks.commandHeight);
            auto* row = getRowById (rowId);
            row->setDisclosureType (ConfigurationRowView::DisclosureArrow);

            // Bindings are keyed by the command's id, not by its row number. A command without an
            // entry yields an empty text and keeps its plain row.
            const auto found = manager->bindings.find ((int)manager->commandIds[i]);
            const auto text = found != manager->bindings.end() ? describeTriggers (found->second) : juce::String();
            if (text.isNotEmpty())
            {
                row->descriptionLabel.setText (text, juce::dontSendNotification);
                row->updateState(); // shows the line
                row->updateLayout();
                row->resized();
            }
        }
    }

    // Runs last, once the rows it has to place exist.
    ConfigBaseView::updateLayout();
}

void RemoteControlCommandsView::configurationRowViewSelected (ConfigurationRowView* row)
{
    // The row id is about to index commandIds, so negative ids and ids past its end are turned
    // away first.
    if (row == nullptr || manager == nullptr || !juce::isPositiveAndBelow (row->rowId, (int)manager->commandIds.size()))
        return;

    // The raw pointer is taken before the move, since page is empty afterwards and learn is still
    // needed for the focus.
    auto page = std::make_unique<LearnNewTriggerView> (manager->commandIds[(size_t)row->rowId]);
    auto* learn = page.get();
    learn->startPolling();
    // A result other than null is the page handed back, which does not outlive this test, so learn
    // must not be touched on that path.
    if (pushBaseView (std::move (page)) != nullptr)
        return; // no navigation to show it: the page went again
    // Keys reach the window, where the remote control listens, through the focus.
    learn->setWantsKeyboardFocus (true);
    learn->grabKeyboardFocus();
}
