// The playback thumbnail over a two-second take in the transport: seeking and
// editing the loop by the half pressed, loop drags that carry the other end and
// stay in the file, the overlay and handles by looping state, scrolling, the
// cursor, and what it does without a file or transport.
#include "pages/analysis/PlaybackThumbnail.h"

#include "pages/analysis/RecordPlayTestSupport.h"
#include "support/ChangeCounter.h"
#include "support/gui/WidgetTestHelpers.h"

using namespace recordplaytest;

namespace
{
constexpr int width = 400, height = 100; // 200 px per second of the take
constexpr double takeLength = 2.0;

class PlaybackThumbnailTest : public RecordPlayTest
{
protected:
    /** Loaded as its panel loads it, showing the whole take, loop [0.5, 1.5]. */
    void SetUp() override
    {
        startEngine();
        loadTake (takeLength);
        thumbnail.createThumbnail (*state().audioFormatManager);
        thumbnail.transport = &transport();
        thumbnail.setSize (width, height);
        thumbnail.thumbnail->setSource (new juce::FileInputSource (juce::File (bridge->currentPlaybackFile)));
        thumbnail.scrollbar.setRangeLimits (0.0, takeLength);
        thumbnail.setRange ({ 0.0, takeLength });
        setLoop (0.5, 1.0);
    }

    void setLoop (double start, double length)
    {
        bridge->playbackLoopStart = start;
        bridge->playbackLoopLength = length;
        transport().setLoopRangeSec (start, length);
    }

    juce::Range<double> loop()
    {
        double start = 0.0, length = 0.0;
        transport().getLoopRangeSec (start, length);
        return juce::Range<double>::withStartAndLength (start, length);
    }

    juce::MouseEvent at (float x, float y)
    {
        return widgettest::mouseEvent (thumbnail, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                       juce::Point<float> (x, y));
    }

    void press (float x, float y) { thumbnail.mouseDown (at (x, y)); }
    void dragTo (float x, float y) { thumbnail.mouseDrag (at (x, y)); }
    void release (float x, float y) { thumbnail.mouseUp (at (x, y)); }

    juce::Rectangle<float> cursorArea()
    {
        return thumbnail.getCursor().getDrawableAs<juce::DrawableRectangle>()->getRectangle().getBoundingBox();
    }

    PlaybackThumbnail thumbnail;
};
} // namespace

TEST_F (PlaybackThumbnailTest, APressOnTheMiddleRowSeeksAndOneRowLowerEditsTheLoop)
{
    press (100.0f, height / 2);
    EXPECT_FALSE (thumbnail.loopEditMode);
    EXPECT_DOUBLE_EQ (transport().getCurrentPosition(), 0.5);
    dragTo (150.0f, height / 2);
    EXPECT_DOUBLE_EQ (transport().getCurrentPosition(), 0.75);
    release (150.0f, height / 2);
    EXPECT_NEAR (loop().getStart(), 0.5, 1e-3);
    EXPECT_NEAR (loop().getLength(), 1.0, 1e-3);

    // Seeking never goes before the start.
    press (-30.0f, 10.0f);
    EXPECT_DOUBLE_EQ (transport().getCurrentPosition(), 0.0);
    release (-30.0f, 10.0f);

    press (340.0f, height / 2 + 1);
    EXPECT_TRUE (thumbnail.loopEditMode);
    EXPECT_FALSE (thumbnail.dragLoopStart); // nearer the end
    EXPECT_NEAR (loop().getEnd(), 1.7, 1e-3);
    EXPECT_NEAR (bridge->playbackLoopStart + bridge->playbackLoopLength, 1.7, 1e-3);
    release (340.0f, height / 2 + 1);
}

TEST_F (PlaybackThumbnailTest, LoopDragsCarryTheOtherEndAlongAndStayInTheFile)
{
    struct Case
    {
        const char* what;
        float from, to; // x of the press and of the drag
        bool grabsStart;
        double start, end; // the loop after the drag, seconds
        double position;   // the play position after it (-1: unchanged)
    };
    const Case cases[] = {
        { "start inside", 110, 150, true, 0.75, 1.5, 0.75 },
        { "start past the end", 100, 360, true, 1.8, 1.9, 1.8 },
        { "end inside", 290, 250, false, 0.5, 1.25, -1 },
        { "end before the start", 300, 40, false, 0.1, 0.2, -1 },
        { "start before the file", 100, -50, true, 0.0, 1.5, 0.0 },
        { "end past the file", 300, 450, false, 0.5, 2.0, -1 },
        { "a tie grabs the end", 200, 260, false, 0.5, 1.3, -1 },
    };
    for (const auto& c : cases)
    {
        setLoop (0.5, 1.0);
        transport().setPosition (1.0, false);
        press (c.from, 80.0f);
        EXPECT_EQ (thumbnail.dragLoopStart, c.grabsStart) << c.what;
        dragTo (c.to, 80.0f);
        release (c.to, 80.0f);
        EXPECT_NEAR (loop().getStart(), c.start, 1e-3) << c.what;
        EXPECT_NEAR (loop().getEnd(), c.end, 1e-3) << c.what;
        EXPECT_NEAR (bridge->playbackLoopStart, c.start, 1e-3) << c.what;
        EXPECT_NEAR (bridge->playbackLoopLength, c.end - c.start, 1e-3) << c.what;
        EXPECT_NEAR (transport().getCurrentPosition(), c.position < 0 ? 1.0 : c.position, 1e-3) << c.what;
    }
}

TEST_F (PlaybackThumbnailTest, TheOverlayShowsInBothStatesAndTheHandlesOnlyWhileLooping)
{
    ASSERT_TRUE (kittest::runMessageLoopUntil ([this] { return thumbnail.thumbnail->isFullyLoaded(); }, 10000));
    const juce::Colour background (PlaybackThumbnail::backgroundColour);
    const auto overlaid = [&] (juce::uint32 overlay) { return background.overlaidWith (juce::Colour (overlay)); };
    // Near the bottom edge, below the waveform: inside the loop at a handle and
    // away from it, and outside the loop.
    const juce::Point<int> handle (105, height - 4), inLoop (200, height - 4), outside (50, height - 4);

    for (const bool looping : { true, false })
    {
        transport().setLooping (looping);
        const auto image = widgettest::paintToImage (thumbnail);
        const auto overlay = looping ? PlaybackThumbnail::loopingOverlayColour : PlaybackThumbnail::idleOverlayColour;
        EXPECT_TRUE (widgettest::near (image.getPixelAt (inLoop.x, inLoop.y), overlaid (overlay))) << looping;
        EXPECT_TRUE (widgettest::near (image.getPixelAt (outside.x, outside.y), background)) << looping;
        const auto expectedHandle =
            looping ? overlaid (overlay).overlaidWith (juce::Colour (PlaybackThumbnail::handleColour))
                    : overlaid (overlay);
        EXPECT_TRUE (widgettest::near (image.getPixelAt (handle.x, handle.y), expectedHandle)) << looping;
    }

    // A loop wholly outside the file draws nothing over the waveform.
    transport().setLooping (true);
    setLoop (5.0, 1.0);
    const auto image = widgettest::paintToImage (thumbnail);
    EXPECT_TRUE (widgettest::near (image.getPixelAt (inLoop.x, inLoop.y), background));
}

TEST_F (PlaybackThumbnailTest, WithTheWholeFileShownScrollingChangesNothing)
{
    EXPECT_FALSE (thumbnail.scrollbar.isVisible()); // it hides while everything shows
    juce::MouseWheelDetails wheel{};
    wheel.deltaX = 0.5f;
    thumbnail.mouseWheelMove (at (200, 50), wheel);
    EXPECT_EQ (thumbnail.getVisibleRange(), juce::Range<double> (0.0, takeLength));
    thumbnail.scrollbar.setCurrentRangeStart (0.5, juce::sendNotificationSync);
    EXPECT_EQ (thumbnail.getVisibleRange(), juce::Range<double> (0.0, takeLength));

    // Zoomed in, the horizontal wheel scrolls a tenth of the view per unit,
    // never past the file's ends; the vertical wheel does nothing.
    thumbnail.setRange ({ 0.0, 1.0 });
    wheel.deltaX = -0.5f;
    thumbnail.mouseWheelMove (at (200, 50), wheel);
    EXPECT_NEAR (thumbnail.getVisibleRange().getStart(), 0.05, 1e-9);
    EXPECT_NEAR (thumbnail.scrollbar.getCurrentRangeStart(), 0.05, 1e-9);
    wheel.deltaX = -100.0f;
    thumbnail.mouseWheelMove (at (200, 50), wheel);
    EXPECT_EQ (thumbnail.getVisibleRange(), juce::Range<double> (1.0, 2.0));
    wheel.deltaX = 0.0f;
    wheel.deltaY = 1.0f;
    thumbnail.mouseWheelMove (at (200, 50), wheel);
    EXPECT_EQ (thumbnail.getVisibleRange(), juce::Range<double> (1.0, 2.0));
}

TEST_F (PlaybackThumbnailTest, TheCursorFollowsThePositionAndAnEmptyRangePutsItAtTheLeft)
{
    transport().setPosition (1.0, false);
    thumbnail.updateCursorPosition();
    EXPECT_EQ (cursorArea(), juce::Rectangle<float> (199.25f, 0.0f, 1.5f, (float)height));

    thumbnail.setRange ({ 1.0, 1.0 });
    EXPECT_EQ (cursorArea(), juce::Rectangle<float> (-0.75f, 0.0f, 1.5f, (float)height));

    // The follow timer runs exactly while the owner asks it to.
    thumbnail.setFollowsPlayback (true);
    EXPECT_TRUE (thumbnail.isFollowTimerRunning());
    thumbnail.setFollowsPlayback (false);
    EXPECT_FALSE (thumbnail.isFollowTimerRunning());
}

TEST_F (PlaybackThumbnailTest, WithoutFileOrTransportPressesAreHarmlessAndDropsAreOnlyAnnounced)
{
    PlaybackThumbnail empty;
    empty.setSize (width, height);
    const auto e = widgettest::mouseEvent (empty, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                           juce::Point<float> (100, 80));
    empty.mouseDown (e);
    empty.mouseDrag (e);
    empty.mouseUp (e);
    empty.mouseWheelMove (e, juce::MouseWheelDetails{});

    // A transport without a file: a lower-half press grabs the end, and the
    // loop stays inside the empty file.
    MvxTransportSource noFile;
    empty.transport = &noFile;
    empty.mouseDown (e);
    EXPECT_TRUE (empty.loopEditMode);
    EXPECT_FALSE (empty.dragLoopStart);
    double start = -1.0, length = -1.0;
    noFile.getLoopRangeSec (start, length);
    EXPECT_EQ (start, 0.0);
    EXPECT_EQ (length, 0.0);
    empty.transport = nullptr;

    mvtest::ChangeCounter drops (thumbnail);
    EXPECT_TRUE (thumbnail.isInterestedInFileDrag ({ "/tmp/any.wav" }));
    const auto before = bridge->currentPlaybackFile;
    thumbnail.filesDropped ({ "/tmp/any.wav" }, 10, 10);
    EXPECT_EQ (drops.take(), 1);
    EXPECT_EQ (bridge->currentPlaybackFile, before);
}
