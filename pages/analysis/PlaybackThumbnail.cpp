/*
 * Draws a file's waveform with its loop range and play cursor, and turns presses into seeks or
 * loop edits. mouseDown settles once per press what is being dragged, and mouseDrag then applies
 * each pointer position to the transport. The visible range changes only in setRange, which brings
 * the scroll bar, the cursor and the waveform along. The cursor is a child component of its own,
 * so the follow timer has nothing but that to move.
 */
#include "pages/analysis/PlaybackThumbnail.h"

#include "controller/ActionBridge.h"
#include "engine/MvxTransportSource.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
constexpr double fallbackSecondsPerSample = 1.0 / 44100.0;

bool bothFinite (double a, double b)
{
    return std::isfinite (a) && std::isfinite (b);
}
} // namespace

PlaybackThumbnail::PlaybackThumbnail()
{
    auto rectangle = std::make_unique<juce::DrawableRectangle>();
    rectangle->setFill (juce::Colour (cursorColour));
    // The plain pointer is taken before ownership moves into the component; updateCursorPosition
    // reshapes the rectangle through it.
    cursor = rectangle.get();
    cursorComponent = DrawableComponent::create (std::move (rectangle));
    // It lies over the whole waveform; presses belong to the thumbnail.
    cursorComponent->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*cursorComponent);

    scrollbar.setAutoHide (true);
    scrollbar.setRangeLimits (visibleRange);
    scrollbar.addListener (this);
    // Added after the cursor, so the bar lies on top of it and gets its own mouse events.
    addAndMakeVisible (scrollbar);
}

PlaybackThumbnail::~PlaybackThumbnail()
{
    stopTimer();
    scrollbar.removeListener (this);
    if (thumbnail != nullptr)
        thumbnail->removeChangeListener (this);
}

void PlaybackThumbnail::createThumbnail (juce::AudioFormatManager& formats)
{
    if (thumbnail != nullptr)
        return;
    // The waveform keeps references to both the formats and the cache. The formats must therefore
    // outlive this component; the cache does outlive the waveform, being declared before it.
    thumbnail = std::make_unique<juce::AudioThumbnail> (samplesPerThumbnailSample, formats, thumbnailCache);
    thumbnail->addChangeListener (this);
}

// A running timer is left alone: starting it again would restart its interval, and calls less than
// 50 ms apart would keep it from ever firing.
void PlaybackThumbnail::setFollowsPlayback (bool follow)
{
    followPlayback = follow;
    if (!follow)
        stopTimer();
    else if (!isTimerRunning())
        startTimer (followIntervalMs);
}

double PlaybackThumbnail::secondsPerSample (const MvxTransportSource& t)
{
    const auto total = t.getTotalLength();
    // A file of 480000 samples lasting 10 s gives 1/48000, so a loop start at sample 96000 lies at
    // 2 s.
    return total >= 1 ? t.getLengthInSeconds() / (double)total : fallbackSecondsPerSample;
}

//==============================================================================
double PlaybackThumbnail::timeAt (float x) const
{
    // x is not limited to the component: with 10 to 20 s visible over 200 pixels, 50 gives 12.5 s
    // and -20 gives 9 s. The callers limit the result.
    const auto width = (double)juce::jmax (1, getWidth());
    return visibleRange.getStart() + visibleRange.getLength() * ((double)x / width);
}

float PlaybackThumbnail::xOfFileTime (double seconds, double fileLength) const
{
    return (float)(seconds * getWidth() / juce::jmax (minimumMappedLength, fileLength));
}

// Needs a transport: both callers are reached only when one is set.
juce::Range<double> PlaybackThumbnail::loopRangeFromSamples() const
{
    juce::int64 start = 0, length = 0;
    transport->getLoopRange (start, length);
    const double perSample = secondsPerSample (*transport);
    return juce::Range<double>::withStartAndLength ((double)start * perSample, (double)length * perSample);
}

void PlaybackThumbnail::setRange (juce::Range<double> r)
{
    visibleRange = r;
    // With a notification the bar would call scrollBarMoved, which comes back to setRange.
    scrollbar.setCurrentRange (r, juce::dontSendNotification);
    updateCursorPosition();
    repaint();
}

void PlaybackThumbnail::updateCursorPosition()
{
    if (transport == nullptr)
        return;

    // With 10 to 20 s visible over 200 pixels, a position of 12.5 s puts x at 50 and the cursor
    // from 49.25 to 50.75. An empty range would divide by zero, so it puts the cursor at the left
    // edge.
    const double position = transport->getCurrentPosition();
    const float x = visibleRange.isEmpty()
                        ? 0.0f
                        : (float)((position - visibleRange.getStart()) / visibleRange.getLength() * getWidth());
    const juce::Rectangle<float> area (x - Layout::cursorHalfWidth, 0.0f, 2.0f * Layout::cursorHalfWidth,
                                       (float)getHeight());
    // Rebuilt only when it moved, so a paused cursor costs nothing.
    if (area == cursorArea)
        return;
    cursorArea = area;
    cursor->setRectangle (juce::Parallelogram<float> (area));
}

//==============================================================================
void PlaybackThumbnail::resized()
{
    const int w = getWidth(), h = getHeight();
    const int strip = juce::jmin (h, Layout::scrollBarStrip);
    scrollbar.setBounds (Layout::scrollBarInset, h - strip + Layout::scrollBarInset,
                         juce::jmax (0, w - 2 * Layout::scrollBarInset),
                         juce::jmax (0, strip - 2 * Layout::scrollBarInset));
    cursorComponent->setBounds (getLocalBounds());
    // An empty area never equals the cursor's, which is 1.5 wide, so the call below cannot return
    // early if there is a transport.
    cursorArea = {}; // the height changed: the cursor is drawn afresh
    updateCursorPosition();
}

void PlaybackThumbnail::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (waveformColour));

    if (thumbnail == nullptr || !(thumbnail->getTotalLength() > 0.0))
    {
        g.setFont (Layout::messageHeight);
        g.drawFittedText (TRANS ("(No audio selected)"), getLocalBounds(), juce::Justification::centred, 2);
        return;
    }

    const auto waveformArea = getLocalBounds().reduced (Layout::waveformInset);
    thumbnail->drawChannels (
        g, waveformArea.withSize (juce::jmax (0, waveformArea.getWidth()), juce::jmax (0, waveformArea.getHeight())),
        visibleRange.getStart(), visibleRange.getEnd(), 1.0f);

    if (transport == nullptr)
        return;

    const bool looping = transport->isLooping();
    double start = 0.0, length = 0.0;
    transport->getLoopRangeSec (start, length);
    const double fileLength = transport->getLengthInSeconds();
    if (!(fileLength > 0.0) || !bothFinite (start, length))
        return;

    const float h = (float)getHeight();
    const float x1 = xOfFileTime (start, fileLength);
    const float x2 = x1 + xOfFileTime (length, fileLength);
    // The range also shows while the player does not loop, only fainter. It is painted after the
    // waveform and is translucent, so the waveform stays visible through it.
    g.setColour (juce::Colour (looping ? loopingOverlayColour : idleOverlayColour));
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x1, 0.0f, x2, h));

    if (looping)
    {
        // The handles sit inside the range at its two ends. They are only drawn: mouseDown does
        // not test for them but compares distances to the ends.
        constexpr float side = Layout::handleSide;
        g.setColour (juce::Colour (handleColour));
        g.fillRect (x1, h - side, side, side);
        g.fillRect (x2 - side, h - side, side, side);
    }
}

//==============================================================================
void PlaybackThumbnail::mouseDown (const juce::MouseEvent& e)
{
    // Decided once per press, so a drag that crosses the middle keeps its mode. At a height of
    // 100, y 50 still seeks and 51 edits the loop.
    loopEditMode = e.y > getHeight() / 2;

    if (loopEditMode && transport != nullptr)
    {
        const auto loop = loopRangeFromSamples();
        const double fileLength = transport->getLengthInSeconds();
        // Without a usable length or range there is no distance to compare, and the press takes
        // the loop end.
        dragLoopStart = false;
        if (fileLength > 0.0 && bothFinite (loop.getStart(), loop.getLength()))
        {
            const float xs = xOfFileTime (loop.getStart(), fileLength);
            const float xe = xOfFileTime (loop.getEnd(), fileLength);
            // Nearer the start grabs the start; a tie grabs the end.
            dragLoopStart = std::abs ((float)e.x - xe) > std::abs ((float)e.x - xs);
        }
    }

    // The press itself counts as the first drag step, so a click without movement already seeks or
    // moves a loop end.
    mouseDrag (e);
}

void PlaybackThumbnail::mouseDrag (const juce::MouseEvent& e)
{
    if (transport != nullptr)
    {
        if (loopEditMode)
            dragLoopEnd ((float)e.x);
        else
            transport->setPosition (juce::jmax (0.0, timeAt ((float)e.x)), false);
    }
    updateCursorPosition();
}

void PlaybackThumbnail::dragLoopEnd (float x)
{
    // Read from the transport at each step, so a pushed end stays where it was pushed: with a loop
    // of 2 to 5 s, dragging the start to 6 and back to 3 leaves 3 to 6.1.
    const auto loop = loopRangeFromSamples();
    const double oldStart = loop.getStart(), oldEnd = loop.getEnd();
    const double t = timeAt (x);

    double newStart = oldStart, newEnd = oldEnd;
    if (dragLoopStart)
    {
        // With a loop of 2 to 5 s, a start dragged to 6 moves the end to 6.1; in the other branch,
        // an end dragged to 1 moves the start to 0.9.
        newStart = t;
        if (t >= oldEnd)
            newEnd = t + minimumLoopGap;
    }
    else
    {
        newEnd = t;
        if (t <= oldStart)
            newStart = t - minimumLoopGap;
    }

    const double fileLength = juce::jmax (0.0, transport->getLengthInSeconds());
    // The limits come after the push, because both a pointer outside the component and the push
    // itself can leave the file.
    newStart = juce::jlimit (0.0, fileLength, newStart);
    newEnd = juce::jlimit (0.0, fileLength, newEnd);
    const double newLength = newEnd - newStart;

    // The controller keeps the range for the file's loop sidecar.
    if (auto* bridge = AppState::getInstance()->actionBridge)
    {
        bridge->playbackLoopStart = newStart;
        bridge->playbackLoopLength = newLength;
    }
    transport->setLoopRangeSec (newStart, newLength);
    // Playback starts again from a moved loop start.
    if (dragLoopStart)
        transport->setPosition (newStart, false);
    repaint();
}

void PlaybackThumbnail::mouseUp (const juce::MouseEvent&)
{
    updateCursorPosition();
    repaint();
}

void PlaybackThumbnail::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (thumbnail == nullptr)
        return;
    const double total = thumbnail->getTotalLength();
    if (!(total > 0.0))
        return;

    const double visible = visibleRange.getLength();
    // With 20 of 100 s visible from 40 s, a deltaX of 0.5 moves the start back to 39 s. When the
    // whole file fits, the upper limit is 0 and the start stays there.
    const double start =
        juce::jlimit (0.0, juce::jmax (0.0, total - visible), visibleRange.getStart() - visible * wheel.deltaX / 10.0);
    setRange ({ start, start + visible });
    repaint();
}

void PlaybackThumbnail::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

void PlaybackThumbnail::filesDropped (const juce::StringArray&, int, int)
{
    sendChangeMessage();
}

void PlaybackThumbnail::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    // The bar reports only a new start; the visible length stays as it was.
    if (bar == &scrollbar)
        setRange ({ newRangeStart, newRangeStart + visibleRange.getLength() });
}

void PlaybackThumbnail::timerCallback()
{
    updateCursorPosition();
}
