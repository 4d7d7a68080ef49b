#include "engine/SampleSetManager.h"
#include "engine/SynthEngine.h"

namespace KavoAudio
{
namespace
{
// After handing a new set over, the loader waits this long (in steps) for the audio
// thread to take it and let the old one's voices fade, then frees the old set.
// Without a running device it gives up; the old set then goes at the next load.
constexpr int settleStepMs = 10;
constexpr int settleSteps = 100;
} // namespace

void SynthEngine::setSampleSetManager (const SampleSetManager* manager)
{
    const juce::ScopedLock guard (lock);
    sampleSetManager = manager;
}

void SynthEngine::setAudioFormatManager (juce::AudioFormatManager* manager)
{
    const juce::ScopedLock guard (lock);
    formatManager = manager;
}

void SynthEngine::loadInstrument (const std::string& sampleSetName, bool inBackground, bool onlyIfDifferent)
{
    SynthLoaderThread::Request request{ sampleSetName, onlyIfDifferent };
    if (inBackground)
        loader->post (std::move (request));
    else
        runLoad (request, false);
}

void SynthEngine::runLoad (const SynthLoaderThread::Request& request, bool inBackground)
{
    const SampleSetManager* sets;
    juce::AudioFormatManager* formats;
    {
        const juce::ScopedLock guard (lock);
        sets = sampleSetManager;
        formats = formatManager;
    }

    bool loaded = false;
    if (sets != nullptr && formats != nullptr)
    {
        if (auto info = sets->findSampleSet (request.sampleSetName))
        {
            loadedSet.setAudioFormatManager (formats);
            loaded = loadedSet.load (*info, request.onlyIfDifferent);
        }
    }
    if (loaded)
        handoff.publish (loadedSet.getData());

    notifyLoaded (loaded);

    if (loaded && inBackground)
        for (int i = 0; i < settleSteps && !handoff.isSettled() && !loader->shouldYield(); ++i)
            loader->pause (settleStepMs);
    handoff.releaseUnused();
}

void SynthEngine::notifyLoaded (bool success)
{
    std::weak_ptr<ListenerHub> target = hub;
    auto notice = [target, success]
    {
        if (auto listeners = target.lock())
            listeners->listeners.call ([success] (SynthEngineListener& l) { l.instrumentLoaded (success); });
    };
    if (juce::MessageManager::existsAndIsCurrentThread())
        notice();
    else
        juce::MessageManager::callAsync (std::move (notice));
}
} // namespace KavoAudio
