#pragma once

#include "engine/SampleSet.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace KavoAudio
{
/** Hands newly loaded sample sets to the audio thread and keeps every set alive
    while a voice may still read it.

    A loader publishes a set; at the start of a block the audio thread adopts it
    (new notes play it) and lets the voices of the set it played before fade out.
    The audio thread never waits: it only try-locks to adopt, and when the lock is
    busy it plays on with what it has and adopts at a later block. Sets no voice
    can reach any more are freed by releaseUnused(), never on the audio thread. */
class SynthSampleSetHandoff
{
public:
    SynthSampleSetHandoff() = default;
    /** The audio thread must have stopped. */
    ~SynthSampleSetHandoff() = default;

    /** Makes a set the one new notes will play (null: none). Any thread but the audio thread. */
    void publish (std::shared_ptr<const SampleSetData> set);
    /** The set last published. */
    std::shared_ptr<const SampleSetData> getPublished() const;
    /** Frees the sets that are neither published nor played nor fading. Any thread
        but the audio thread. */
    void releaseUnused();
    /** True once the audio thread plays the published set and no voice of an earlier
        one is still fading. */
    bool isSettled() const noexcept;

    /** At the start of a block: when another set was published and no earlier switch
        is still fading, adopts it (the set played until now becomes the fading one,
        whose voices must fade out) and returns true.
        audio thread: no locks (a try-lock), no allocation */
    bool adoptPublished() noexcept;
    /** The set new notes play. audio thread */
    const SampleSetData* getPlaying() const noexcept { return playing.load (std::memory_order_relaxed); }
    /** The set whose voices are fading out, null when none. audio thread */
    const SampleSetData* getFading() const noexcept { return fading.load (std::memory_order_relaxed); }
    /** No voice reads the fading set any more. audio thread */
    void fadeFinished() noexcept { fading.store (nullptr, std::memory_order_release); }

private:
    // lock guards published and kept; the audio thread takes it only with try_lock.
    // playing changes only while the audio thread holds it, so releaseUnused() sees
    // a value that stays true until it lets go.
    mutable std::mutex lock;
    std::shared_ptr<const SampleSetData> published;
    std::vector<std::shared_ptr<const SampleSetData>> kept;

    std::atomic<const SampleSetData*> publishedRaw{ nullptr };
    std::atomic<const SampleSetData*> playing{ nullptr };
    std::atomic<const SampleSetData*> fading{ nullptr };
};
} // namespace KavoAudio
