#pragma once

#include <atomic>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>
#include <memory>

/** Records the device input (or, with a render source, that callback's output)
    into a one-channel 16-bit WAV file at the device's sample rate.

    The audio thread only copies samples into a lock-free FIFO; the "Audio
    Recorder Thread" writes them to the file, keeps the file's header current
    about once a second (so a crash leaves a valid WAV of all but the last
    moments) and feeds the thumbnail of the recording in progress.

    When the file cannot be written (disk full, file or folder removed), the
    recording stops by itself: what was written stays a valid WAV file,
    lastRecordingFailed() turns true and a change message goes out, as it does
    whenever a recording starts or stops.

    With a render source set the recorder calls that callback in its own place
    on the device, so the render source is heard as well as recorded (as the
    mean of its output channels); without one it records the first input
    channel and outputs silence. */
class AudioRecorder : public juce::AudioIODeviceCallback, public juce::ChangeBroadcaster
{
public:
    /** What the recording's thumbnail is: juce::AudioThumbnail is one (it lives
        with the views). The writer thread adds each block written to it. */
    using Thumbnail = juce::AudioFormatWriter::ThreadedWriter::IncomingDataReceiver;

    AudioRecorder();
    ~AudioRecorder() override;

    /** Stops any recording, then starts writing a new WAV file named fileName in
        the folder (a local folder that exists). When a file of that name is
        already there the next free name ("name(2).wav", ...) is used instead,
        so no recording is ever overwritten. Returns the URL of the file
        written, or an empty URL when none could be started. */
    juce::URL startRecording (const juce::URL& folderUrl, const juce::String& fileName);

    /** Ends the recording: everything captured is written and the file closed
        before this returns. */
    void stop();

    /** True while a recording writer is attached. */
    bool isRecording() const;

    /** True when the last recording could not be started, or ended because its
        file could not be written. */
    bool lastRecordingFailed() const noexcept { return failed.load(); }

    /** The length of the current recording (or of the last one) in seconds. */
    double getRecordedLengthSeconds() const noexcept;

    /** The device rate recordings are made at (48 kHz until a device starts). */
    double getSampleRate() const noexcept { return sampleRate.load(); }

    /** The callback recorded instead of the input (null: the input). The
        recorder passes the device's start and stop on to it. Setting returns
        only once the audio thread no longer uses the previous one, so the
        caller may hand that one to the device again at once. */
    void setRenderSource (juce::AudioIODeviceCallback* source);
    juce::AudioIODeviceCallback* getRenderSource() const noexcept { return renderSource.load(); }

    /** The thumbnail of the recording in progress, kept by the recorder (null
        until the views give it one). It is reset at the start of every
        recording. */
    void setThumbnail (std::unique_ptr<Thumbnail> newThumbnail);
    Thumbnail* getThumbnail() const noexcept { return thumbnail.get(); }

    //==============================================================================
    /** audio thread: no locks (one try-lock), no allocation */
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

private:
    class WriterThread;
    struct Session;

    void pushToFifo (const float* const* channels, int numChannels, int numSamples) noexcept;
    bool writePending (Session&);
    void finishSession (std::unique_ptr<Session>);
    void failFromWriterThread();

    // The FIFO from the audio thread to the writer thread, allocated once.
    juce::AbstractFifo fifo;
    std::unique_ptr<float[]> fifoData;
    std::atomic<juce::int64> droppedSamples{ 0 };

    // The session's attachment, tried by the audio thread, taken by the others briefly.
    juce::SpinLock attachLock;
    bool attached = false;

    // Guards the session itself (message and writer threads, never the audio thread).
    juce::CriticalSection sessionLock;
    std::unique_ptr<Session> session;

    juce::CriticalSection thumbnailLock;
    std::unique_ptr<Thumbnail> thumbnail;

    std::atomic<juce::AudioIODeviceCallback*> renderSource{ nullptr };
    std::atomic<bool> renderingSource{ false };

    std::atomic<double> sampleRate{ 48000.0 }, recordingRate{ 48000.0 };
    std::atomic<juce::int64> samplesCaptured{ 0 };
    std::atomic<bool> failed{ false };

    std::unique_ptr<WriterThread> writerThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioRecorder)
};
