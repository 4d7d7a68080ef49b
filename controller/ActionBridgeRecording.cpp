// Recording the microphone or the program's own sound, and trimming recordings.
#include "controller/ActionBridge.h"
#include "controller/LoopSidecar.h"
#include "engine/AudioRecorder.h"
#include "engine/MvxTransportSource.h"
#include "state/AppState.h"
#include "state/StatsManager.h"

#include <cmath>

namespace
{
// File names of new recordings, from the local time of their start.
constexpr const char* micRecordingPattern = "Session_%Y-%m-%d_%H.%M.%S";
constexpr const char* toneRecordingPattern = "ToneSession_%Y-%m-%d_%H.%M.%S";

constexpr int recordingKindMicrophone = 0;
constexpr int recordingKindOwnSound = 1;

constexpr int popTipDurationMs = 2000;
constexpr int popTipWidth = 100;

// Frames copied at once by a trim.
constexpr int trimBlockFrames = 16384;
// Buffer of the trimmed file's output stream, bytes.
constexpr size_t trimStreamBufferBytes = 16384;
// The trimmed copy has the recorder's format: one channel, 16 bits.
constexpr int trimChannels = 1;
constexpr int trimBitsPerSample = 16;
} // namespace

void ActionBridge::startRecording()
{
    startRecordingOf (recordingKindMicrophone);
}

void ActionBridge::startRecordingTone()
{
    startRecordingOf (recordingKindOwnSound);
}

void ActionBridge::startRecordingOf (int kind)
{
    auto& state = *AppState::getInstance();
    auto* recorder = state.audioRecorder;
    if (recorder == nullptr)
        return;

    // A running recording always ends properly first (its file announced, loaded and
    // counted, the output chain back on the device); playback pauses.
    if (state.transportSource != nullptr && state.transportSource->isPlaying())
        pausePlayback();
    if (recorder->isRecording())
        stopRecording();

    const auto& folderUrl = state.browseFolderUrl;
    if (folderUrl.isLocalFile() && !folderUrl.getLocalFile().exists())
        folderUrl.getLocalFile().createDirectory();

    const auto started = juce::Time ((juce::int64)std::llround (wallNow() * 1000.0));
    const auto fileName = juce::File::createLegalFileName (started.formatted (
                              kind == recordingKindOwnSound ? toneRecordingPattern : micRecordingPattern)) +
                          ".wav";

    recorder->setRenderSource (nullptr);
    if (kind == recordingKindOwnSound)
        renderOutputChainInRecorder (true);

    // Its notice of a recording that ends by itself reaches recorderChanged.
    recorder->addChangeListener (this);
    // The recorder picks a free name when one of this second exists already.
    const auto url = recorder->startRecording (folderUrl, fileName);
    if (!url.isLocalFile())
    {
        // Nothing is recorded: no file to announce, load or count later.
        if (kind == recordingKindOwnSound)
            renderOutputChainInRecorder (false);
        recordingFile.clear();
        recordingWallStart = 0.0;
        return;
    }

    recordingFile = url.getLocalFile().getFullPathName();
    recordingHostStart = hostNow();
    recordingWallStart = wallNow();
    recordingKind = kind;
}

void ActionBridge::stopRecording()
{
    auto& state = *AppState::getInstance();
    auto* recorder = state.audioRecorder;
    if (recorder == nullptr)
        return;

    recorder->stop();
    if (recorder->getRenderSource() != nullptr)
        renderOutputChainInRecorder (false);

    // Only a recording that wrote a file is announced and loaded: a stop without one
    // names no earlier file.
    if (recordingWallStart > 0.0 && recordingFile.isNotEmpty())
    {
        if (auto* services = state.mainComponentServices)
            services->showPopTip (juce::translate ("Saved file ") +
                                      recordingFile.fromLastOccurrenceOf ("/", false, false),
                                  popTipDurationMs, nullptr, popTipWidth);
        loadPlaybackFile (recordingFile, false);
    }
    state.recordingsBroadcaster.sendChangeMessage();

    if (recordingWallStart > 0.0)
    {
        // A full queue drops the record; the store writes at once when it has no worker.
        if (auto* stats = state.statsManager)
            stats->pushRecordStats ({ recordingWallStart, hostNow() - recordingHostStart, recordingKind });
        recordingWallStart = 0.0;
    }
}

bool ActionBridge::isRecording() const
{
    auto* recorder = AppState::getInstance()->audioRecorder;
    return recorder != nullptr && recorder->isRecording();
}

bool ActionBridge::isRecordingTone() const
{
    auto* recorder = AppState::getInstance()->audioRecorder;
    return recorder != nullptr && recorder->isRecording() && recorder->getRenderSource() != nullptr;
}

void ActionBridge::recorderChanged()
{
    if (recordingWallStart > 0.0 && !isRecording())
        stopRecording();
}

void ActionBridge::renderOutputChainInRecorder (bool inRecorder)
{
    auto* recorder = AppState::getInstance()->audioRecorder;
    if (recorder == nullptr)
        return;

    // The output chain is either on the device or in the recorder, never both, so
    // it renders once per block; in the recorder it is told of the running device
    // first, as the device manager would.
    if (deviceManager == nullptr || outputChain == nullptr)
    {
        if (!inRecorder)
            recorder->setRenderSource (nullptr);
        return;
    }
    const bool alreadyInRecorder = recorder->getRenderSource() == outputChain.get();
    if (inRecorder && !alreadyInRecorder)
    {
        deviceManager->removeAudioCallback (outputChain.get());
        if (auto* device = deviceManager->getCurrentAudioDevice())
            outputChain->audioDeviceAboutToStart (device);
        recorder->setRenderSource (outputChain.get());
    }
    else if (!inRecorder)
    {
        recorder->setRenderSource (nullptr);
        if (alreadyInRecorder)
            deviceManager->addAudioCallback (outputChain.get());
    }
}

//==============================================================================
ActionBridge::TrimFileJob::TrimFileJob (ActionBridge& bridge, const juce::String& sourcePath, double startSeconds,
                                        double lengthSeconds, bool replaceSource)
    : juce::ThreadPoolJob ("TrimFilesJob")
    , owner (&bridge)
    , formats (AppState::getInstance()->audioFormatManager)
    , source (juce::File::isAbsolutePath (sourcePath) ? juce::File (sourcePath) : juce::File())
    , start (startSeconds)
    , length (lengthSeconds)
    , replace (replaceSource)
{
}

juce::ThreadPoolJob::JobStatus ActionBridge::TrimFileJob::runJob()
{
    if (formats == nullptr || !source.existsAsFile())
        return jobHasFinished;

    const auto target = source.getParentDirectory().getNonexistentChildFile (
        source.getFileNameWithoutExtension() + "-trim", source.getFileExtension(), true);
    if (!writeTrimmedCopy (target))
    {
        // Nothing half-written stays, and the source is untouched.
        target.deleteFile();
        return jobHasFinished;
    }

    auto written = target;
    if (replace)
    {
        // One rename over the source (moveFileTo would delete the source first): at
        // any moment the source is either the old or the whole new file.
        if (!target.replaceFileIn (source))
        {
            target.deleteFile();
            return jobHasFinished;
        }
        // The old loop does not fit the trimmed file: it starts with the whole file.
        LoopSidecar::remove (source);
        written = source;
    }
    result = written;

    {
        const juce::ScopedLock sl (getPendingPlaybackFileLock());
        owner->pendingPlaybackFile = written.getFullPathName();
    }
    owner->playbackFileRequest = true;
    owner->triggerAsyncUpdate();
    return jobHasFinished;
}

bool ActionBridge::TrimFileJob::writeTrimmedCopy (const juce::File& target)
{
    std::unique_ptr<juce::AudioFormatReader> reader (formats->createReaderFor (source));
    if (reader == nullptr || !(reader->sampleRate > 0.0) || !std::isfinite (start) || !std::isfinite (length))
        return false;

    // Frames, worked out in doubles so that no range overflows; the copy stays inside the file.
    const auto rate = reader->sampleRate;
    const auto total = (double)reader->lengthInSamples;
    const auto first = std::floor (juce::jlimit (0.0, total, start * rate));
    const auto wanted = length < 0.0 ? total : std::floor (length * rate);
    const auto count = (juce::int64)std::min (wanted, total - first);
    // An empty range would leave an empty file (and, replacing, an empty source).
    if (count <= 0)
        return false;

    auto stream = std::make_unique<juce::FileOutputStream> (target, trimStreamBufferBytes);
    if (!stream->openedOk())
        return false;
    auto* out = stream.get();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (out, rate, (unsigned int)trimChannels, trimBitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    // One channel: a source with more contributes its first.
    juce::AudioBuffer<float> block (trimChannels, trimBlockFrames);
    for (juce::int64 done = 0; done < count;)
    {
        if (shouldExit())
            return false;
        const int frames = (int)std::min<juce::int64> (trimBlockFrames, count - done);
        reader->read (&block, 0, frames, (juce::int64)first + done, true, false);
        if (!writer->writeFromAudioSampleBuffer (block, 0, frames))
            return false;
        done += frames;
    }

    // The header with the final length, then everything to the disk; the stream
    // keeps the first error of any write.
    if (!writer->flush())
        return false;
    out->flush();
    const bool ok = !out->getStatus().failed();
    const auto bytesWritten = out->getPosition();
    writer.reset();
    // The disk may take part of a last write without an error: the length decides.
    return ok && target.getSize() == bytesWritten;
}
