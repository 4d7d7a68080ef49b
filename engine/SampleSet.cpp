/*
 * Loads every audio file named by a sample-set descriptor into one immutable data block and swaps
 * it in while an audio thread may still be reading the old one. loadData() builds the block with
 * no lock held, and setData() publishes it as a raw atomic pointer and parks the replaced block in
 * a retired list. A Reader raises a count before it takes that pointer, and the retired list is
 * cleared only when the count is seen at zero. The getters go through writeLock, so they are not
 * for the audio thread.
 */
#include "engine/SampleSet.h"

#include "engine/ESFAudioFormat.h"

namespace KavoAudio
{
namespace
{
// Bounds on what one file may ask us to allocate: a header that claims more is
// damaged or hostile. 2^25 frames is over ten minutes at 48 kHz.
constexpr juce::int64 maxFramesPerSample = juce::int64 (1) << 25;
constexpr double minSampleRate = 8000.0, maxSampleRate = 384000.0;
constexpr int maxChannels = 2;

// Always returns false, so a bool function can report and leave in one statement. The message is
// dropped when the caller passed no string.
bool fail (std::string* errorText, const std::string& message)
{
    if (errorText != nullptr)
        *errorText = message;
    return false;
}

/** Uncompressed readers pad a short file with silence; refuse instead when the
    header promises more audio than the file holds. */
bool holdsDeclaredAudio (const juce::AudioFormatReader& reader, const juce::File& file)
{
    // Only the uncompressed formats can be checked by size, since compressed audio normally
    // decodes to more bytes than its file holds. For example, 48000 stereo frames of 24 bits need
    // 288000 bytes, so a WAV file of 200000 bytes is refused.
    const auto format = reader.getFormatName();
    if (format != "WAV file" && format != "AIFF file")
        return true;
    const auto payload = reader.lengthInSamples * (juce::int64)reader.numChannels * reader.bitsPerSample / 8;
    return payload <= file.getSize();
}

bool readSample (const SampleSetInfo& info, const SampleZoneInfo& zone, juce::AudioFormatManager& formats,
                 LoadedSample& sample, std::string* errorText)
{
    const auto path = info.getZoneFilePath (zone);
    if (path.empty())
        return fail (errorText, "sample file outside the set's folder: " + zone.file);

    const juce::File file (path);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return fail (errorText, "unreadable sample file: " + zone.file);

    // Everything the header claims is checked before the buffer is sized from it. The frame limit
    // also keeps the later cast to int, guard frames included, in range.
    const auto frames = reader->lengthInSamples;
    if (reader->numChannels < 1 || frames < 1 || frames > maxFramesPerSample || reader->sampleRate < minSampleRate ||
        reader->sampleRate > maxSampleRate || !holdsDeclaredAudio (*reader, file))
        return fail (errorText, "damaged sample file: " + zone.file);

    // loopEnd is exclusive, so a loop may end exactly at the frame count.
    if (zone.looping && zone.loopEnd > frames)
        return fail (errorText, "loop beyond the end of " + zone.file);

    const int channels = juce::jmin ((int)reader->numChannels, maxChannels);
    sample.zone = zone;
    sample.numFrames = (int)frames;
    sample.sampleRate = reader->sampleRate;
    sample.audio.setSize (channels, sample.numFrames + LoadedSample::guardFrames);
    // The read below fills only numFrames frames, and setSize() does not zero new memory by
    // default. Without this clear the guard frames could hold garbage that an interpolating voice
    // would play.
    sample.audio.clear();
    if (!reader->read (&sample.audio, 0, sample.numFrames, 0, true, channels > 1))
        return fail (errorText, "unreadable sample data: " + zone.file);
    return true;
}
} // namespace

const LoadedSample* SampleSetData::findSample (int note, int velocity) const noexcept
{
    // Samples stand in the descriptor's zone order, so where zones overlap the earlier one wins.
    for (auto& s : samples)
        if (s.answers (note, velocity))
            return &s;
    return nullptr;
}

SampleSet::SampleSet (juce::AudioFormatManager* formatManager)
    : formats (formatManager)
{
}

SampleSet::~SampleSet()
{
    live.store (nullptr);
}

std::shared_ptr<const SampleSetData> SampleSet::loadData (const SampleSetInfo& info, juce::AudioFormatManager& formats,
                                                          std::string* errorText)
{
    if (info.isEmpty() || info.zones.empty())
    {
        fail (errorText, "empty sample-set descriptor");
        return nullptr;
    }

    // All or nothing: one bad file discards the whole block, and sample i always belongs to zone
    // i.
    auto data = std::make_shared<SampleSetData>();
    data->name = info.name;
    data->category = info.category;
    data->samples.resize (info.zones.size());
    for (size_t i = 0; i < info.zones.size(); ++i)
        if (!readSample (info, info.zones[i], formats, data->samples[i], errorText))
            return nullptr;
    return data;
}

void SampleSet::registerFormats (juce::AudioFormatManager& formats, const std::string& esfKey)
{
    formats.registerBasicFormats();
    // The manager takes ownership of the raw pointer; false means it does not become the default
    // format.
    formats.registerFormat (new ESFAudioFormat (esfKey), false);
}

bool SampleSet::load (const SampleSetInfo& descriptor, bool onlyIfDifferent, std::string* errorText)
{
    if (formats == nullptr)
        return fail (errorText, "no audio format manager");

    if (onlyIfDifferent)
    {
        // The lock covers only the comparison. Reading files under it would make every getter wait
        // for the disk.
        std::lock_guard<std::mutex> guard (writeLock);
        if (current != nullptr && info == descriptor)
            return true;
    }

    auto data = loadData (descriptor, *formats, errorText);
    if (data == nullptr)
        return false;

    // Reached only after every file was read, so a failed load leaves the playing set untouched.
    setData (std::move (data));
    std::lock_guard<std::mutex> guard (writeLock);
    info = descriptor;
    return true;
}

void SampleSet::setData (std::shared_ptr<const SampleSetData> data)
{
    std::lock_guard<std::mutex> guard (writeLock);
    auto previous = std::move (current);
    current = std::move (data);
    // seq_cst pairs with the reader's increment-then-load: once the new pointer is
    // stored, a reader count of zero proves nobody still holds the previous one.
    live.store (current.get(), std::memory_order_seq_cst);
    if (current == nullptr)
        info = {};
    // A reader may still hold the raw pointer to the previous block, so it is kept alive here
    // instead of being destroyed when this function returns.
    if (previous != nullptr)
        retired.push_back (std::move (previous));
    releaseRetiredLocked();
}

std::shared_ptr<const SampleSetData> SampleSet::getData() const
{
    // The caller gets shared ownership, so the block stays valid for it even if another set is
    // published meanwhile.
    std::lock_guard<std::mutex> guard (writeLock);
    return current;
}

SampleSetInfo SampleSet::getInfo() const
{
    std::lock_guard<std::mutex> guard (writeLock);
    return info;
}

std::string SampleSet::getName() const
{
    auto data = getData();
    return data != nullptr ? data->name : std::string();
}

bool SampleSet::isEmpty() const
{
    auto data = getData();
    return data == nullptr || data->isEmpty();
}

bool SampleSet::firstSampleLoops() const
{
    auto data = getData();
    return data != nullptr && data->firstSampleLoops();
}

void SampleSet::releaseRetired()
{
    std::lock_guard<std::mutex> guard (writeLock);
    releaseRetiredLocked();
}

void SampleSet::releaseRetiredLocked()
{
    // Call with writeLock held. The count does not tell which block a reader pinned, so a reader
    // of the new data also delays the release until a later call.
    if (!retired.empty() && activeReaders.load (std::memory_order_seq_cst) == 0)
        retired.clear();
}

SampleSet::Reader::Reader (const SampleSet& set) noexcept
    : owner (set)
{
    // The count must rise before the pointer is loaded. In the reverse order a writer could see
    // zero between the two steps and free the block just picked up.
    owner.activeReaders.fetch_add (1, std::memory_order_seq_cst);
    data = owner.live.load (std::memory_order_seq_cst);
}

SampleSet::Reader::~Reader()
{
    // Release order makes the reads of this block complete before a writer that sees the lowered
    // count frees the data.
    owner.activeReaders.fetch_sub (1, std::memory_order_release);
}
} // namespace KavoAudio
