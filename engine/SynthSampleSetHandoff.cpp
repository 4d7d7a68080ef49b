/*
 * Passes sample sets from a loader to the audio thread through raw atomic pointers, while kept
 * holds the shared ownership behind them. publish() changes the published set, adoptPublished()
 * makes it the playing one and the former one the fading one, and releaseUnused() drops what none
 * of the three names.
 */
#include "engine/SynthSampleSetHandoff.h"

#include <algorithm>

namespace KavoAudio
{
void SynthSampleSetHandoff::publish (std::shared_ptr<const SampleSetData> set)
{
    {
        std::lock_guard<std::mutex> guard (lock);
        // A set published again while still kept is not added twice.
        if (set != nullptr && std::find (kept.begin(), kept.end(), set) == kept.end())
            kept.push_back (set);
        published = std::move (set);
        publishedRaw.store (published.get(), std::memory_order_release);
    }
    releaseUnused();
}

std::shared_ptr<const SampleSetData> SynthSampleSetHandoff::getPublished() const
{
    std::lock_guard<std::mutex> guard (lock);
    return published;
}

void SynthSampleSetHandoff::releaseUnused()
{
    // Moved out under the lock and destroyed after it: freeing a set's audio takes
    // a while and the audio thread would find the lock busy meanwhile.
    std::vector<std::shared_ptr<const SampleSetData>> unused;
    {
        std::lock_guard<std::mutex> guard (lock);
        // Adoption needs this lock, so neither pointer can take on another set here; fading may
        // turn null meanwhile, which only puts off freeing that set.
        const auto* nowPlaying = playing.load (std::memory_order_acquire);
        const auto* nowFading = fading.load (std::memory_order_acquire);
        for (auto it = kept.begin(); it != kept.end();)
        {
            const auto* set = it->get();
            if (set != published.get() && set != nowPlaying && set != nowFading)
            {
                unused.push_back (std::move (*it));
                it = kept.erase (it);
            }
            else
                ++it;
        }
    }
}

bool SynthSampleSetHandoff::isSettled() const noexcept
{
    return playing.load (std::memory_order_acquire) == publishedRaw.load (std::memory_order_acquire) &&
           fading.load (std::memory_order_acquire) == nullptr;
}

bool SynthSampleSetHandoff::adoptPublished() noexcept
{
    const auto* current = playing.load (std::memory_order_relaxed);
    // There is one fading slot, so a further switch waits until fadeFinished() has emptied it.
    if (publishedRaw.load (std::memory_order_acquire) == current || fading.load (std::memory_order_relaxed) != nullptr)
        return false;

    std::unique_lock<std::mutex> guard (lock, std::try_to_lock);
    if (!guard.owns_lock())
        return false;
    const auto* next = published.get();
    if (next == current)
        return false;
    // Stored before playing, so isSettled(), which reads playing first, cannot see the new set
    // without the fade it started.
    fading.store (current, std::memory_order_release);
    playing.store (next, std::memory_order_release);
    return true;
}
} // namespace KavoAudio
