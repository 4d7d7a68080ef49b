#pragma once

#include "widgets/DrawableComponent.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <memory>

class MvxTransportSource;

/** The waveform overview of the playback file in the recordings panel: the
    file's waveform, the player's loop range with its two handles while the
    player loops, and a cursor at the play position.

    A press in the upper half seeks; a press in the lower half grabs the nearer
    end of the loop range and drags it, which sets the player's loop range (and
    the controller's copy of it) at once. The horizontal wheel and a scroll bar,
    hidden while the whole file shows, scroll the visible time range.

    The owner creates the waveform (createThumbnail), hands over the transport,
    loads the file (setRange with the whole file afterwards) and runs the 50 ms
    follow timer while the transport plays. The waveform itself is computed by
    juce::AudioThumbnail on its own background thread; everything here runs on
    the message thread. */
class PlaybackThumbnail : public juce::Component,
                          public juce::ChangeListener,
                          public juce::FileDragAndDropTarget,
                          public juce::ChangeBroadcaster,
                          private juce::ScrollBar::Listener,
                          private juce::Timer
{
public:
    PlaybackThumbnail();
    ~PlaybackThumbnail() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    /** Only the horizontal part scrolls, a tenth of the visible length per unit. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    /** The waveform has progressed: repaint. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** Files dropped here are only announced by a change message of this
        component's own broadcaster. */
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray&, int x, int y) override;

    /** Shows r (seconds of the file) and puts the scroll bar and the cursor on it. */
    void setRange (juce::Range<double> r);
    /** The cursor at the transport's play position in the visible range. */
    void updateCursorPosition();

    /** Makes the waveform on the formats (512 file samples per point) with
        this component's cache and listens to it; nothing when it exists. */
    void createThumbnail (juce::AudioFormatManager& formats);

    /** Starts or stops the follow timer (followIntervalMs) with followPlayback. */
    void setFollowsPlayback (bool follow);

    juce::Range<double> getVisibleRange() const noexcept { return visibleRange; }
    juce::ScrollBar& getScrollBar() noexcept { return scrollbar; }
    DrawableComponent& getCursor() noexcept { return *cursorComponent; }
    bool isFollowTimerRunning() const noexcept { return isTimerRunning(); }

    /** Seconds per sample of the transport's loop range in samples: its length
        over its total samples, or that of 44.1 kHz without a file. */
    static double secondsPerSample (const MvxTransportSource&);

    struct Layout
    {
        static constexpr int scrollBarStrip = 14, scrollBarInset = 2; // the bar: at most 10 px along the bottom
        static constexpr int waveformInset = 2;
        static constexpr float cursorHalfWidth = 0.75f;
        static constexpr float handleSide = 10.0f;
        static constexpr float messageHeight = 14.0f;
    };

    static constexpr juce::uint32 backgroundColour = 0xff1a1a1a;
    static constexpr juce::uint32 waveformColour = 0xff3d8aba;
    static constexpr juce::uint32 cursorColour = 0xff57d867;
    static constexpr juce::uint32 loopingOverlayColour = 0x661a6633;
    static constexpr juce::uint32 idleOverlayColour = 0x1f1a6633;
    static constexpr juce::uint32 handleColour = 0xcc33804c;

    static constexpr int samplesPerThumbnailSample = 512;
    static constexpr int cacheEntries = 5;
    static constexpr int followIntervalMs = 50;
    /** A dragged loop end never meets the other: it pushes it along this far, seconds. */
    static constexpr double minimumLoopGap = 0.1;
    /** The shortest file length the loop overlay divides by, seconds. */
    static constexpr double minimumMappedLength = 0.01;

    /** The playback transport (not owned); null until the owner sets it. */
    MvxTransportSource* transport = nullptr;
    juce::ScrollBar scrollbar{ false };
    juce::AudioThumbnailCache thumbnailCache{ cacheEntries };
    /** Null until createThumbnail. */
    std::unique_ptr<juce::AudioThumbnail> thumbnail;
    /** The path of the file the waveform shows (empty: none); the owner writes it. */
    juce::String currentFilePath;
    /** Set by the owner to whether the transport plays. */
    bool followPlayback = false;
    /** The current press began in the lower half. */
    bool loopEditMode = false;
    /** In loop-edit mode: the press grabbed the loop start (else its end). */
    bool dragLoopStart = false;

private:
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    void timerCallback() override;

    /** Seconds of the file under x by the visible range. */
    double timeAt (float x) const;
    /** x of a file time by the whole file's length, for the loop overlay. */
    float xOfFileTime (double seconds, double fileLength) const;
    /** The transport's loop range in samples, as seconds. */
    juce::Range<double> loopRangeFromSamples() const;
    void dragLoopEnd (float x);

    juce::Range<double> visibleRange;
    juce::DrawableRectangle* cursor = nullptr; // owned by cursorComponent
    std::unique_ptr<DrawableComponent> cursorComponent;
    juce::Rectangle<float> cursorArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaybackThumbnail)
};
