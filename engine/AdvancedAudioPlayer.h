#pragma once

#include <atomic>
#include <juce_core/juce_core.h>
#include <memory>
#include <mutex>

namespace KavoAudio
{
/** The file player behind the playback transport: opens one audio file, decodes
    it whole on its "playback disk thread", and plays it with loop, seek, end of
    file, time-stretching (playback rates from minimumRate to maximumRate) and
    pitch shift in cents through Rubber Band's real-time stretcher.

    At rate 1 without pitch shift the stretcher is bypassed and the output is
    the decoded file sample for sample. Switching between the two, seeking
    while playing and wrapping a loop crossfade over 10 ms so nothing clicks.

    Threads: the controls below are called on the message thread; their state
    goes to the audio thread through atomics. The decoded file and the
    stretcher are swapped in under a spin lock that the audio thread only
    try-locks (rendering silence in the rare block where it is held). */
class AdvancedAudioPlayer
{
public:
    enum class Event
    {
        none,
        opened,
        openFailed
    };

    /** Pitch shifts are clamped to two octaves either way. */
    static constexpr int maxPitchShiftCents = 2400;

    /** outputSampleRate: the rate the player renders at (the device rate); the
        file is converted to it when decoded. Playback rates outside
        [minimumRate, maximumRate] are clamped to it. */
    explicit AdvancedAudioPlayer (int outputSampleRate, double minimumRate = 0.501, double maximumRate = 2.0);
    ~AdvancedAudioPlayer();

    //==============================================================================
    // Message thread.

    /** Closes the current file, pauses, leaves the loop and starts opening path
        in the background; getLatestEvent() reports the result. */
    void open (const juce::String& path);

    /** Closes the current file (and abandons one being opened). */
    void close();

    /** The newest result of open() not yet collected: each result is returned once. */
    Event getLatestEvent();

    /** True while a file is open and ready to play. */
    bool isOpened() const noexcept { return opened.load(); }

    /** The path last given to open() (empty after close()). */
    juce::String getPath() const;

    void play() noexcept;
    void pause() noexcept;

    /** True while playing was asked for, a file is open and its end was not reached. */
    bool isPlaying() const noexcept;

    /** True when playback ran to the end of the file (without a loop) and stopped
        there; play() or setPosition() clears it. */
    bool eofReached() const noexcept;

    /** Moves the play position (seconds, clamped into the file); andStop also pauses. */
    void setPosition (double seconds, bool andStop) noexcept;

    /** The play position in seconds: where the audio now heard comes from. */
    double getPositionSeconds() const noexcept;

    /** The open file's length in seconds, in its own frames and its own rate (0 without a file). */
    double getDurationSeconds() const noexcept { return durationSeconds.load(); }
    juce::int64 getDurationSamples() const noexcept { return durationSamples.load(); }
    double getFileSampleRate() const noexcept { return fileSampleRate.load(); }

    /** Loops over [startSeconds, startSeconds + lengthSeconds) of the file from
        now on; with jumpWhenOutside a position outside that range moves to its
        start. Playing from before the range runs into the loop; from beyond
        its end, on to the end of the file. */
    void loop (double startSeconds, double lengthSeconds, bool jumpWhenOutside) noexcept;
    void exitLoop() noexcept;
    bool isLooping() const noexcept { return looping.load(); }

    /** A new device rate: an open file is decoded again at it (keeping position,
        loop and play state) and reported opened once more. */
    void setOutputSampleRate (int newRate);
    int getOutputSampleRate() const noexcept { return outputRate.load(); }

    /** Playback rate (1 = normal speed) and pitch shift in whole cents, read by
        the audio thread at each block. */
    std::atomic<double> playbackRate{ 1.0 };
    std::atomic<int> pitchShiftCents{ 0 };

    //==============================================================================
    /** Renders numFrames of stereo into left and right (silence while paused,
        opening or at the end). Returns true when audio was rendered.
        audio thread: no locks (one try-lock), no allocation */
    bool processStereo (float* left, float* right, int numFrames) noexcept;

private:
    struct Track;
    class DiskThread;

    struct OpenRequest
    {
        juce::String path;
        int rate = 0;
        juce::uint32 serial = 0;
        double startSeconds = 0.0;
    };

    const double minimumRate, maximumRate;
    std::atomic<int> outputRate;

    // Guards the request, the open serial, the event and the path (message and disk threads).
    mutable std::mutex requestLock;
    OpenRequest request;
    bool requestPending = false;
    juce::uint32 openSerial = 0;
    Event latestEvent = Event::none;
    juce::String path;

    // The open file: replaced only under trackLock, which the audio thread try-locks.
    juce::SpinLock trackLock;
    std::unique_ptr<Track> track;

    std::atomic<bool> opened{ false };
    std::atomic<double> durationSeconds{ 0.0 }, fileSampleRate{ 0.0 };
    std::atomic<juce::int64> durationSamples{ 0 };

    // Transport state, written on the message thread.
    std::atomic<bool> playRequested{ false }, looping{ false };
    std::atomic<double> loopStartSeconds{ 0.0 }, loopLengthSeconds{ 0.0 };
    std::atomic<double> seekTargetSeconds{ 0.0 };
    std::atomic<juce::uint32> seekSerial{ 0 }, playSerial{ 0 };

    // Published by the audio thread (or under trackLock while no track plays).
    static constexpr juce::uint32 notEnded = 0xffffffffu;
    std::atomic<juce::uint32> appliedSeekSerial{ 0 }, endSerial{ notEnded };
    std::atomic<double> positionSeconds{ 0.0 };

    std::unique_ptr<DiskThread> diskThread;

    void requestOpen (const juce::String& newPath, double startSeconds);
    void removeTrack (double positionAfter);
    void serviceRequest();
    std::unique_ptr<Track> makeTrack (const OpenRequest&);

    // audio thread: no locks, no allocation
    struct PlayCursor;
    struct LoopFrames;
    void renderBlock (Track&, float* const* out, int numFrames) noexcept;
    int renderWhilePriming (Track&, float* const* out, int numFrames, int& tailOffset, bool& ended) noexcept;
    void applySeekRequest (Track&) noexcept;
    LoopFrames loopFor (const Track&, juce::int64 position) const noexcept;
    int readSource (Track&, PlayCursor&, float* const* dest, int numFrames) noexcept;
    int renderStretched (Track&, float* const* dest, int numFrames) noexcept;
    void beginPriming (Track&, double rate, int cents, int blockSize) noexcept;
    void primeStretcher (Track&, juce::int64 budget) noexcept;
    int feedStretcher (Track&, int frames) noexcept;
    bool isPrimed (const Track&) const noexcept;
    void disengageStretcher (Track&) noexcept;
    void applyStretchRatios (Track&, double rate, int cents) noexcept;
    void mixTail (Track&, float* const* out, int offset, int numFrames) noexcept;
    double clampedRate() const noexcept;

    JUCE_DECLARE_NON_COPYABLE (AdvancedAudioPlayer)
};
} // namespace KavoAudio
