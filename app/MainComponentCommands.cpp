// The main component as command target: the window commands 19 to 29, which move
// pages between the main window and windows of their own.
#include "app/CommandTable.h"
#include "app/MainComponent.h"
#include "pages/analysis/AnalysisPage.h"
#include "state/AppState.h"

namespace
{
using Id = VavaderAvazoApplication::CommandIDs;

/** Where "Open New Custom Layout window" opens its window, with no panes. */
constexpr struct
{
    int left, top, width, height;
} newCustomLayoutWindow{ 100, 100, 800, 800 };

/** The attached flag of a toggling window command's page; null for the others. */
MVWindowState* pageStateOf (juce::CommandID command, MVWindowLayout& layout)
{
    // The pointer aims into the layout passed in, so it stays good only as long as that layout
    // does. Null does double duty: it also tells perform() that a command opens something rather
    // than toggling a page.
    switch (command)
    {
    case Id::targetTunerWindowCommand:
        return &layout.tunerWindowState;
    case Id::pitchWheelWindowCommand:
        return &layout.soundWheelWindowState;
    case Id::pitchGridWindowCommand:
        return &layout.soundGridWindowState;
    case Id::stringTunerWindowCommand:
        return &layout.soundStringWindowState;
    case Id::keyboardWindowCommand:
        return &layout.soundKeysWindowState;
    case Id::metronomeWindowCommand:
        return &layout.metronomeWindowState;
    default:
        return nullptr;
    }
}
} // namespace

// Commands that perform() turns down go on to the nearest parent component that is itself a
// command target.
juce::ApplicationCommandTarget* MainComponent::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void MainComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // Each id listed here should also be handled in perform(), which returns false for ids it has
    // no case for.
    for (const auto& entry : CommandTable::mainComponent)
        commands.add (entry.id);
}

void MainComponent::getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& info)
{
    const auto* entry = CommandTable::find (command);
    // An id without a table entry leaves info just as the caller passed it.
    if (entry == nullptr)
        return;
    const auto* page = pageStateOf (command, currentLayout());
    // The flag is true only for a toggling command whose page is out in its own window. Commands
    // without a page state, such as the analysis ones, get false.
    CommandTable::fill (*entry, page != nullptr && !page->attached, nullptr, info);
}

bool MainComponent::perform (const InvocationInfo& invocation)
{
    const auto command = invocation.commandID;
    if (const auto* page = pageStateOf (command, currentLayout()))
    {
        // The new state is the opposite of the stored flag: an attached page gives attach = false
        // and moves out, a detached one gives true and comes back.
        const bool attach = !page->attached;
        switch (command)
        {
        case Id::targetTunerWindowCommand:
            setTunerAttached (attach);
            break;
        case Id::pitchWheelWindowCommand:
            setSoundPitchWheelAttached (attach);
            break;
        case Id::pitchGridWindowCommand:
            setSoundGridAttached (attach);
            break;
        case Id::stringTunerWindowCommand:
            setStringTuningAttached (attach);
            break;
        case Id::keyboardWindowCommand:
            setSoundKeyboardAttached (attach);
            break;
        case Id::metronomeWindowCommand:
        // Only ids that pageStateOf() knows get this far, so default stands for the metronome. A
        // toggling command added there needs its own case here, or it would move the metronome
        // page.
        default:
            setMetronomeAttached (attach);
            break;
        }
        return true;
    }

    switch (command)
    {
    case Id::newCustomLayoutWindowCommand:
    {
        MVCustomLayoutWindowState state;
        // Only position and size are filled in; the remaining fields keep the values the state is
        // constructed with.
        state.left = newCustomLayoutWindow.left;
        state.top = newCustomLayoutWindow.top;
        state.width = newCustomLayoutWindow.width;
        state.height = newCustomLayoutWindow.height;
        openCustomLayoutWindow (state);
        return true;
    }
    case Id::waveformAnalysisWindowCommand:
        // The analysis commands read no flag and don't toggle: each run makes the same detach
        // call, whether or not the page is out already.
        detachAnalysisPage (AnalysisPage::waveformPitchPlot);
        return true;
    case Id::spectralAnalysisWindowCommand:
        detachAnalysisPage (AnalysisPage::spectralPlot);
        return true;
    case Id::harmonicAnalysisWindowCommand:
        detachAnalysisPage (AnalysisPage::harmonicPlot);
        return true;
    case Id::noteStaffWindowCommand:
        detachAnalysisPage (AnalysisPage::noteStaffPlot);
        return true;
    default:
        // False tells the command manager that this target did not handle the command.
        return false;
    }
}
