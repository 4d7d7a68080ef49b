/*
 * Forms the control side of the metronome and hands each audio block to the transport for
 * rendering. The items, count lists and live patterns are shared under sequenceLock: setters build
 * their data first, then hold the lock exclusively just for the swap. The item setters release the
 * lock between copying the list and swapping it back, so they rely on one writing thread; a second
 * writer's change in that gap would be lost. Readers copy under the shared lock or build lists
 * from the published bit words without it.
 */
#include "engine/Metronome.h"

#include "engine/MetronomeTransport.h"

#include <algorithm>
#include <mutex>

namespace KavoAudio
{
namespace
{
/** Sequences never hold more than a group's presets and the assistant's item. */
constexpr int maxSequenceLength = 4097;

// Lists the set bits in ascending order, 64 beats to a word: bit 3 of word 1 is beat 67. The words
// are loaded one by one, so together they are not a single snapshot.
std::vector<int> bitsToIndices (const std::array<std::atomic<std::uint64_t>, 4>& words)
{
    std::vector<int> indices;
    for (int w = 0; w < 4; ++w)
    {
        const auto bits = words[(size_t)w].load (std::memory_order_relaxed);
        for (int b = 0; b < 64; ++b)
            if ((bits >> b) & 1u)
                indices.push_back (w * 64 + b);
    }
    return indices;
}
} // namespace

Metronome::Metronome()
    : transport (std::make_unique<MetronomeTransport> (*this))
{
}

// Defined here because the unique_ptr needs the complete MetronomeTransport to delete it, and the
// header only declares that class.
Metronome::~Metronome() = default;

void Metronome::prepareToPlay (int samplesPerBlockExpected, double rate)
{
    // Held exclusively so that no block renders while the transport is being prepared.
    std::unique_lock<std::shared_mutex> guard (sequenceLock);
    transport->prepare (rate, samplesPerBlockExpected);
    sampleRate.store (rate);
}

void Metronome::releaseResources() {}

void Metronome::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    // The one lock the audio thread waits on: writers hold it only to swap in values
    // they prepared outside it.
    std::shared_lock<std::shared_mutex> guard (sequenceLock);
    transport->render (info);
}

//==============================================================================
void Metronome::setAudioFormatManager (juce::AudioFormatManager* manager)
{
    formats = manager;
    for (auto& set : sampleSets)
        set.setAudioFormatManager (manager);
    countSet.setAudioFormatManager (manager);
    wordSet.setAudioFormatManager (manager);
}

SampleSet* Metronome::getSampleSet (int slot) noexcept
{
    return slot >= 0 && slot < numSampleSetSlots ? &sampleSets[(size_t)slot] : nullptr;
}

bool Metronome::loadSampleSet (const SampleSetInfo& info, int slot)
{
    auto* set = getSampleSet (slot);
    if (set == nullptr)
        return false;
    const bool loaded = set->load (info);
    // Runs whether or not the load succeeded, and on the loading thread rather than in the audio
    // callback.
    set->releaseRetired();
    return loaded;
}

bool Metronome::loadCountSampleSet (const SampleSetInfo& info)
{
    const bool loaded = countSet.load (info);
    countSet.releaseRetired();
    return loaded;
}

bool Metronome::loadWordSampleSet (const SampleSetInfo& info)
{
    const bool loaded = wordSet.load (info);
    wordSet.releaseRetired();
    return loaded;
}

void Metronome::setRandomSampleSetSize (int count)
{
    // The upper bound of 46 keeps the pool inside the array: slots 2 to 47.
    randomSampleSetSize.store (std::clamp (count, 0, maxRandomSampleSets));
}

std::string Metronome::getSampleSetName (int slot) const
{
    return slot >= 0 && slot < numSampleSetSlots ? sampleSets[(size_t)slot].getName() : std::string();
}

//==============================================================================
void Metronome::setSequenceItems (int first, const std::vector<MetroState>& newItems)
{
    if (first < 0 || newItems.empty() || first >= maxSequenceLength)
        return;

    // Copy and edit outside the lock; only the swap happens under it, and the old
    // items are freed after it.
    std::vector<MetroState> next;
    {
        std::shared_lock<std::shared_mutex> guard (sequenceLock);
        next = items;
    }
    // Items past the maximum length are dropped: five items written at 4095 leave room for only
    // two.
    const size_t count = std::min (newItems.size(), (size_t)(maxSequenceLength - first));
    // The list only grows here. Writing at index 5 of a three-item list leaves default items at 3
    // and 4.
    if (next.size() < (size_t)first + count)
        next.resize ((size_t)first + count);
    std::copy (newItems.begin(), newItems.begin() + (std::ptrdiff_t)count, next.begin() + first);

    // Declared after `next`, so it is destroyed first: the lock is released before the old items
    // are freed. Swapping the two declarations would free them while the audio thread waits.
    std::unique_lock<std::shared_mutex> guard (sequenceLock);
    items.swap (next);
    // Stored under the lock so that the published length changes together with the list.
    sequenceLength.store ((int)items.size());
}

void Metronome::setSequenceLength (int n)
{
    n = std::clamp (n, 0, maxSequenceLength);
    std::vector<MetroState> next;
    {
        std::shared_lock<std::shared_mutex> guard (sequenceLock);
        if ((int)items.size() == n)
            return;
        // Copies only the items that survive; the resize below adds default ones when the list
        // grows, still outside the lock.
        next.assign (items.begin(), items.begin() + std::min<std::ptrdiff_t> (n, (std::ptrdiff_t)items.size()));
    }
    next.resize ((size_t)n);

    std::unique_lock<std::shared_mutex> guard (sequenceLock);
    items.swap (next);
    sequenceLength.store (n);
}

bool Metronome::getSequenceItem (int index, MetroState& out) const
{
    std::shared_lock<std::shared_mutex> guard (sequenceLock);
    if (index < 0 || index >= (int)items.size())
        return false;
    // The copy is made under the shared lock, which keeps writers out but lets the audio thread go
    // on rendering.
    out = items[(size_t)index];
    return true;
}

int Metronome::getSequenceItemBeatCount (int index) const
{
    std::shared_lock<std::shared_mutex> guard (sequenceLock);
    if (index < 0 || index >= (int)items.size())
        return 0;
    return items[(size_t)index].totalBeats;
}

//==============================================================================
void Metronome::setCountInDescriptorList (const std::vector<int>& descriptors)
{
    // The copy allocates before the lock is taken, and the replaced list, left in `next`, is freed
    // after it is released. The two setters below work the same way.
    auto next = descriptors;
    std::unique_lock<std::shared_mutex> guard (sequenceLock);
    countInList.swap (next);
}

void Metronome::setRawCountInDescriptorList (const std::vector<int>& descriptors)
{
    auto next = descriptors;
    std::unique_lock<std::shared_mutex> guard (sequenceLock);
    rawCountInList.swap (next);
}

void Metronome::setCountList (const std::vector<int>& descriptors)
{
    auto next = descriptors;
    std::unique_lock<std::shared_mutex> guard (sequenceLock);
    countList.swap (next);
}

int Metronome::getCountInDisplayDescriptor (int index) const
{
    std::shared_lock<std::shared_mutex> guard (sequenceLock);
    const std::vector<int>* list = &rawCountInList;
    const int current = currentSequenceIndex.load();
    // The index is an atomic that changes independently of the list, so it is checked against the
    // size before use. An item without a raw count-in of its own falls back to the general list.
    if (sequenceMode.load() && current >= 0 && current < (int)items.size() &&
        !items[(size_t)current].rawCountInList.empty())
        list = &items[(size_t)current].rawCountInList;
    return index >= 0 && index < (int)list->size() ? (*list)[(size_t)index] : 0;
}

std::vector<int> Metronome::getCountInDescriptorList() const
{
    std::shared_lock<std::shared_mutex> guard (sequenceLock);
    return countInList;
}

//==============================================================================
void Metronome::setLivePattern (const MeterMapItem& main, const MeterMapItem& poly)
{
    MeterMapItem nextMain = main, nextPoly = poly;
    {
        std::unique_lock<std::shared_mutex> guard (sequenceLock);
        const int playing = liveSlot.load();
        const bool queue = running.load();
        // While slot 0 plays, a change goes into slot 1, and a second change before the first is
        // taken up overwrites it, so the latest wins. When stopped, the current slot itself is
        // replaced.
        const auto slot = (size_t)(queue ? 1 - playing : playing);
        std::swap (liveMeters[slot], nextMain);
        std::swap (livePolyMeters[slot], nextPoly);
        pendingBeatsPerBar.store (main.beatsPerBar);
        pendingBeatScale.store (main.beatScale);
        // When stopped this stores false, which also withdraws a change still queued from an
        // earlier run.
        patternChangePending.store (queue);
    }
    // The replaced patterns are freed here, outside the lock.
}

MeterMapItem Metronome::getLiveMeter() const
{
    std::shared_lock<std::shared_mutex> guard (sequenceLock);
    // The slot index and the pattern are read under one lock, so setLivePattern cannot replace the
    // pattern during the copy.
    return liveMeters[(size_t)liveSlot.load()];
}

MeterMapItem Metronome::getLivePolyMeter() const
{
    std::shared_lock<std::shared_mutex> guard (sequenceLock);
    return livePolyMeters[(size_t)liveSlot.load()];
}

std::vector<int> Metronome::getCurrentGroupStarts() const
{
    return bitsToIndices (groupStartBits);
}

std::vector<int> Metronome::getCurrentSilentBeats (int layer) const
{
    // Any layer other than 0 reads layer B.
    return bitsToIndices (layer == 0 ? silentBitsA : silentBitsB);
}

void Metronome::setRandomSeed (std::int64_t seed)
{
    // Exclusive, so the seed cannot change in the middle of a block.
    std::unique_lock<std::shared_mutex> guard (sequenceLock);
    transport->setSeed (seed);
}
} // namespace KavoAudio
