// The resource archives bundled with the program, unpacked into the data folder.
#include "controller/ActionBridge.h"

ActionBridge::UnpackResourceJob::UnpackResourceJob (ActionBridge& ownerToNotify)
    : juce::ThreadPoolJob ("Unpack Resources Job")
    , owner (&ownerToNotify)
{
}

juce::ThreadPoolJob::JobStatus ActionBridge::UnpackResourceJob::runJob()
{
    // The request is raised whatever happened, so the engine starts even when nothing
    // could be unpacked.
    owner->resourcesUnpackedRequest = true;
    owner->triggerAsyncUpdate();
    return jobHasFinished;
}
