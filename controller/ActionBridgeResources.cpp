// The resource archives bundled with the program, unpacked into the data folder, and
// the users' guide among them.
#include "controller/ActionBridge.h"
#include "controller/ResourceArchives.h"
#include "state/AppState.h"

ActionBridge::UnpackResourceJob::UnpackResourceJob (ActionBridge& ownerToNotify)
    : juce::ThreadPoolJob ("Unpack Resources Job")
    , owner (&ownerToNotify)
    , dataFolder (AppState::getInstance()->dataFolderPath)
    , assetsFolder (AppState::getInstance()->assetsFolderPath)
{
}

juce::ThreadPoolJob::JobStatus ActionBridge::UnpackResourceJob::runJob()
{
    // Shut-down asks the job to stop; it then leaves the rest for the next start.
    const auto shouldStop = [this] { return shouldExit(); };
    if (juce::File::isAbsolutePath (dataFolder.getFullPathName()) && dataFolder.createDirectory().wasOk())
    {
        ResourceArchives::unpackBundledArchives (assetsFolder, dataFolder, shouldStop);
        ResourceArchives::unpackDroppedArchives (dataFolder, shouldStop);
    }

    // The request is raised whatever happened, so the engine starts even when nothing
    // could be unpacked.
    owner->resourcesUnpackedRequest = true;
    owner->triggerAsyncUpdate();
    return jobHasFinished;
}

void ActionBridge::findUsersGuide()
{
    auto& state = *AppState::getInstance();
    if (state.dataFolderPath.isEmpty())
        return;
    const auto guide = ResourceArchives::findUsersGuide (juce::File (state.dataFolderPath));
    if (guide != juce::File())
        state.usersGuidePath = guide.getFullPathName();
}
