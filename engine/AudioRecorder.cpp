/*
 * Carries audio from the device callback through a FIFO to a WAV file written on another thread.
 * startRecording() opens the file, installs a Session and sets attached; pushToFifo() then queues
 * blocks, and writePending(), run by the writer thread and once more by stop(), drains them to
 * disk and thumbnail. sessionLock guards the session and the reading side of the FIFO, attachLock
 * guards attached and the writing side; where both are held, sessionLock is taken first. A
 * recording ends by clearing attached before the session is taken out, both in stop() and after a
 * failed write.
 */
#include "engine/AudioRecorder.h"

namespace
{
/** FIFO between the audio and the writer thread: about 43 s at 48 kHz, so a
    disk that stalls for a long while still loses nothing. */
constexpr int fifoSamples = 1 << 21;

/** Samples the writer thread moves to the file at once. */
constexpr int writeBlockSamples = 8192;

/** How often the writer thread wakes while a recording runs (ms); between
    recordings it sleeps until the next one starts. */
constexpr int writerIntervalMs = 20;

// The name must be a single path component: getChildFile() resolves ".." and slashes, which would
// put the recording outside the chosen folder.
bool isPlainFileName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsChar ('/');
}
} // namespace

//==============================================================================
struct AudioRecorder::Session
{
    juce::File file;
    double rate = 0.0;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    // Valid only as long as writer lives; kept to flush the stream and read its status.
    juce::FileOutputStream* out = nullptr; // owned by the writer
    juce::int64 written = 0, writtenAtHeaderUpdate = 0;
    juce::AudioBuffer<float> block{ 1, writeBlockSamples };
};

class AudioRecorder::WriterThread : public juce::Thread
{
public:
    explicit WriterThread (AudioRecorder& r)
        : juce::Thread ("Audio Recorder Thread")
        , recorder (r)
    {
    }

    void run() override
    {
        bool recording = false;
        while (!threadShouldExit())
        {
            // The timeout of -1 sleeps until notify(), sent by startRecording() once the session
            // is in place, or by stopThread().
            wait (recording ? writerIntervalMs : -1);
            bool failedNow = false;
            {
                const juce::ScopedLock sl (recorder.sessionLock);
                recording = recorder.session != nullptr;
                if (recording && !recorder.writePending (*recorder.session))
                    failedNow = true;
            }
            // Runs after sessionLock is released, so closing the file does not hold up a thread
            // waiting for that lock.
            if (failedNow)
                recorder.failFromWriterThread();
        }
    }

private:
    AudioRecorder& recorder;
};

//==============================================================================
AudioRecorder::AudioRecorder()
    : fifo (fifoSamples)
    , fifoData (std::make_unique<float[]> ((size_t)fifoSamples))
    , writerThread (std::make_unique<WriterThread> (*this))
{
    writerThread->startThread();
}

AudioRecorder::~AudioRecorder()
{
    // Ends the session while the writer thread still exists; stopThread() then wakes it from its
    // untimed wait so that it can exit.
    stop();
    writerThread->stopThread (4000);
}

juce::URL AudioRecorder::startRecording (const juce::URL& folderUrl, const juce::String& fileName)
{
    stop();
    failed = true; // until the new file is open

    if (!folderUrl.isLocalFile() || !isPlainFileName (fileName))
        return {};
    const auto folder = folderUrl.getLocalFile();
    if (!folder.isDirectory())
        return {};

    auto target = folder.getChildFile (fileName);
    if (target.exists())
        target = folder.getNonexistentChildFile (target.getFileNameWithoutExtension(), target.getFileExtension(), true);

    auto newSession = std::make_unique<Session>();
    newSession->file = target;
    newSession->rate = sampleRate.load();

    // Unbuffered, so every failed write shows at once and the header always
    // describes exactly the samples that reached the file.
    auto stream = std::make_unique<juce::FileOutputStream> (target, 0);
    if (!stream->openedOk())
        return {};
    newSession->out = stream.get();

    juce::WavAudioFormat wav;
    newSession->writer.reset (wav.createWriterFor (stream.get(), newSession->rate, 1, 16, {}, 0));
    if (newSession->writer == nullptr || stream->getStatus().failed())
    {
        // Exactly one owner may delete the stream: the writer if there is one, otherwise the
        // unique_ptr. Both are gone before deleteFile(), so the file is closed by then.
        if (newSession->writer != nullptr)
            stream.release(); // the writer owns it now
        newSession.reset();
        stream.reset();
        target.deleteFile();
        return {};
    }
    stream.release();

    failed = false;
    // The counters are cleared while the audio thread is still detached, so no sample of the new
    // recording is lost from them.
    samplesCaptured = 0;
    recordingRate = newSession->rate;
    droppedSamples = 0;
    {
        const juce::ScopedLock sl (thumbnailLock);
        if (thumbnail != nullptr)
            thumbnail->reset (1, newSession->rate, 0);
    }
    {
        // Resetting the FIFO needs both sides idle: sessionLock keeps readers out, attachLock the
        // audio thread. Blocks pushed before session is assigned simply wait in the FIFO, since a
        // reader needs sessionLock first.
        const juce::ScopedLock sl (sessionLock);
        {
            const juce::SpinLock::ScopedLockType lock (attachLock);
            fifo.reset();
            attached = true;
        }
        session = std::move (newSession);
    }
    writerThread->notify();
    sendChangeMessage();
    return juce::URL (target);
}

void AudioRecorder::stop()
{
    {
        // Taking the lock waits out a push in progress, so the drain below sees the last samples
        // and nothing is added after it.
        const juce::SpinLock::ScopedLockType lock (attachLock);
        attached = false;
    }

    std::unique_ptr<Session> ending;
    {
        const juce::ScopedLock sl (sessionLock);
        if (session != nullptr)
        {
            if (!writePending (*session))
                failed = true;
            ending = std::move (session);
        }
    }

    if (ending != nullptr)
    {
        finishSession (std::move (ending));
        sendChangeMessage();
    }
}

void AudioRecorder::failFromWriterThread()
{
    {
        const juce::SpinLock::ScopedLockType lock (attachLock);
        attached = false;
    }
    // If stop() took the session first, ending stays null and the recording is not finished twice.
    std::unique_ptr<Session> ending;
    {
        const juce::ScopedLock sl (sessionLock);
        ending = std::move (session);
    }
    if (ending != nullptr)
    {
        failed = true;
        finishSession (std::move (ending));
        sendChangeMessage();
    }
}

void AudioRecorder::finishSession (std::unique_ptr<Session> ending)
{
    // The writer rewrites the header with the final length; the stream's flush
    // makes it durable before the file is reported finished.
    ending->writer->flush();
    // Has to come before writer.reset(), which deletes this stream.
    ending->out->flush();
    ending->writer.reset();
}

bool AudioRecorder::isRecording() const
{
    const juce::SpinLock::ScopedLockType lock (attachLock);
    return attached;
}

double AudioRecorder::getRecordedLengthSeconds() const noexcept
{
    // Uses the rate the recording was made at, so a later device change does not alter its length:
    // 96000 samples at 48000 Hz stay 2 s. Dropped samples count too.
    return (double)samplesCaptured.load() / recordingRate.load();
}

void AudioRecorder::setRenderSource (juce::AudioIODeviceCallback* source)
{
    // The audio thread raises renderingSource before it loads the pointer, so it either sees the
    // new source or is waited for below. Calling this from inside the source's own render callback
    // would spin for ever.
    renderSource = source;
    // Wait out a block that may still be rendering the previous source.
    while (renderingSource.load())
        juce::Thread::yield();
}

void AudioRecorder::setThumbnail (std::unique_ptr<Thumbnail> newThumbnail)
{
    if (newThumbnail != nullptr)
        newThumbnail->reset (1, sampleRate.load(), 0);
    const juce::ScopedLock sl (thumbnailLock);
    // The old thumbnail ends up in the parameter and is destroyed after the lock is released;
    // pointers to it from getThumbnail() are invalid from then on.
    std::swap (thumbnail, newThumbnail);
}

// The caller holds sessionLock, which keeps the FIFO to one reader at a time. False means the
// recording cannot go on.
bool AudioRecorder::writePending (Session& s)
{
    auto writeBlock = [&] (int count)
    {
        if (!s.writer->writeFromAudioSampleBuffer (s.block, 0, count))
            return false;
        {
            const juce::ScopedLock sl (thumbnailLock);
            if (thumbnail != nullptr)
                thumbnail->addBlock (s.written, s.block, 0, count);
        }
        s.written += count;
        return true;
    };

    for (int ready = fifo.getNumReady(); ready > 0; ready = fifo.getNumReady())
    {
        const int count = std::min (ready, writeBlockSamples);
        int start1, size1, start2, size2;
        // A read that crosses the end of the ring comes in two pieces: 8192 samples from index
        // 2097000 give 152 there and 8040 from index 0.
        fifo.prepareToRead (count, start1, size1, start2, size2);
        float* dest = s.block.getWritePointer (0);
        std::copy_n (fifoData.get() + start1, size1, dest);
        std::copy_n (fifoData.get() + start2, size2, dest + size1);
        // The samples are already copied to the block, so their room is freed before the slower
        // disk write.
        fifo.finishedRead (size1 + size2);
        if (!writeBlock (size1 + size2))
            return false;
    }

    // Samples the full FIFO had to drop are written as silence, so the file
    // keeps the length and timing of what was played.
    for (auto dropped = droppedSamples.exchange (0); dropped > 0;)
    {
        const int count = (int)std::min<juce::int64> (dropped, writeBlockSamples);
        s.block.clear();
        if (!writeBlock (count))
            return false;
        dropped -= count;
    }

    if (s.written - s.writtenAtHeaderUpdate >= (juce::int64)s.rate)
    {
        // Once a second: the header tells the length so far, and a file whose
        // folder has gone (writes still succeed on Linux) ends the recording.
        if (!s.writer->flush() || !s.file.existsAsFile())
            return false;
        s.writtenAtHeaderUpdate = s.written;
    }
    return !s.out->getStatus().failed();
}

//==============================================================================
void AudioRecorder::pushToFifo (const float* const* channels, int numChannels, int numSamples) noexcept
{
    // A try-lock, so the audio thread never waits for another thread.
    const juce::SpinLock::ScopedTryLockType lock (attachLock);
    if (!lock.isLocked() || !attached)
        return;

    samplesCaptured += numSamples;
    int start1, size1, start2, size2;
    fifo.prepareToWrite (numSamples, start1, size1, start2, size2);

    int sources = 0;
    for (int ch = 0; ch < numChannels; ++ch)
        sources += channels[ch] != nullptr ? 1 : 0;
    // Averages the non-null channels: 0.8 and 0.4 give 0.6. With none, the cleared destination
    // stays silent and time still advances.
    const float scale = sources > 0 ? 1.0f / (float)sources : 0.0f;

    auto fill = [&] (int start, int size, int offset)
    {
        float* dest = fifoData.get() + start;
        juce::FloatVectorOperations::clear (dest, size);
        for (int ch = 0; ch < numChannels; ++ch)
            if (channels[ch] != nullptr)
                juce::FloatVectorOperations::add (dest, channels[ch] + offset, size);
        if (scale != 1.0f)
            juce::FloatVectorOperations::multiply (dest, scale, size);
    };
    fill (start1, size1, 0);
    fill (start2, size2, size1);
    fifo.finishedWrite (size1 + size2);
    // The FIFO grants less than asked when nearly full: with room for 300 of 512 samples, 212 are
    // counted here.
    droppedSamples += numSamples - (size1 + size2);
}

void AudioRecorder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                                      float* const* outputChannelData, int numOutputChannels,
                                                      int numSamples, const juce::AudioIODeviceCallbackContext& context)
{
    renderingSource = true;
    auto* source = renderSource.load();
    if (source != nullptr)
        source->audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData,
                                                  numOutputChannels, numSamples, context);
    renderingSource = false;

    if (source != nullptr)
    {
        pushToFifo (outputChannelData, numOutputChannels, numSamples);
        return;
    }

    for (int ch = 0; ch < numOutputChannels; ++ch)
        if (outputChannelData[ch] != nullptr)
            juce::FloatVectorOperations::clear (outputChannelData[ch], numSamples);
    // With no input channel this passes zero channels, which records silence.
    pushToFifo (inputChannelData, std::min (numInputChannels, 1), numSamples);
}

void AudioRecorder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    const double rate = device != nullptr ? device->getCurrentSampleRate() : 0.0;
    // A restart at the same rate leaves a running recording open.
    if (rate > 0.0 && rate != sampleRate.load())
    {
        // A WAV file has one rate: a recording made at the old one ends here.
        stop();
        sampleRate = rate;
    }
    if (auto* source = renderSource.load())
        source->audioDeviceAboutToStart (device);
}

void AudioRecorder::audioDeviceStopped()
{
    if (auto* source = renderSource.load())
        source->audioDeviceStopped();
}
