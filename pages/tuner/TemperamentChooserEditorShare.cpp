// Share: the selected user temperaments as an exchange file, offered to the user.
#include "controller/ActionBridge.h"
#include "model/TemperamentFile.h"
#include "model/TuningManager.h"
#include "model/WholeFileWriter.h"
#include "pages/tuner/TemperamentChooserEditor.h"
#include "state/AppState.h"

juce::File TemperamentChooserEditor::getExportFile (const juce::File& exportFolder)
{
    return exportFolder.getChildFile (exportFolderName).getChildFile (juce::File::createLegalFileName (exportFileName));
}

void TemperamentChooserEditor::shareSelected()
{
    auto& state = *AppState::getInstance();
    auto* tuning = state.tuningManager;
    if (tuning == nullptr || !juce::File::isAbsolutePath (state.exportFolderPath))
        return;

    // Only user rows are selected together, so every name is found; the file
    // keeps their order in the list. With none selected it holds an empty list.
    std::vector<const KavoAudio::PitchTemperament*> temperaments;
    for (const auto& name : chooser.getSelectedCustomTemperamentNames())
        if (const auto* t = tuning->getUserTemperament (name))
            temperaments.push_back (t);

    const auto file = getExportFile (juce::File (state.exportFolderPath));
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return;

    const auto text = KavoAudio::TemperamentFile::write (temperaments);
    if (!WholeFileWriter::writeBytes (text.toRawUTF8(), text.getNumBytesAsUTF8(), file))
        return;

    if (state.actionBridge != nullptr)
        state.actionBridge->shareFiles ({ file.getFullPathName() }, "Temperament Export");
}
