// The tempo slider and the tempo wheel: the drag laws on both channels, the value
// texts, what they paint and when they ask to repaint.
#include "pages/metronome/TempoSliderView.h"
#include "pages/metronome/TempoValueTexts.h"
#include "pages/metronome/TempoWheelView.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using Points = std::vector<juce::Point<float>>;
constexpr float pi = juce::MathConstants<float>::pi;

// The wheels below lie at (50, 20) in their parent, 300 px square: centre (200, 170).
const juce::Rectangle<int> wheelBounds{ 50, 20, 300, 300 };
const juce::Point<float> wheelCentre{ 200.0f, 170.0f };

// Screen y grows downwards, so a growing angle runs clockwise. The radius of 100 px lies well
// inside the 150 px half-width of the wheel, and the points are in the parent's coordinates, like
// `wheelCentre`.
juce::Point<float> onWheel (float angle)
{
    return wheelCentre + juce::Point<float>{ std::cos (angle), std::sin (angle) } * 100.0f;
}

/** Points on the wheel's circle from angle `from` (excluded) to `to` in equal steps. */
Points arc (float from, float to, int steps)
{
    Points points;
    // Starts at 1 because the caller has already touched down at `from`; the last step lands
    // exactly on `to`. For example, arc (0, pi, 8) gives pi/8, 2pi/8 and so on up to pi.
    for (int i = 1; i <= steps; ++i)
        points.push_back (onWheel (from + (to - from) * (float)i / (float)steps));
    return points;
}

// One drag and its expected result. The same row format serves both views, since drag() reads and
// writes only members that the slider and the wheel have in common.
struct DragCase
{
    const char* what;
    bool wheel;
    juce::Rectangle<int> bounds;
    double lo, hi; // range of the channel dragged
    // Picks the channel under test: `lo`, `hi`, `start` and `want` are then percentages instead of
    // BPM.
    bool percent;
    bool round;
    double start;
    juce::Point<float> from;
    // The positions after the touch, in order. The result depends on each step and not just on the
    // last position, because the slider's gain varies with step length and both views clamp on the
    // way.
    Points moves;
    double want;
};

/** Sets the channel up as an owner does, drags, and returns the channel's value. */
template <typename View>
double drag (View& view, const DragCase& c)
{
    // The bounds come first because they set the scale: the slider divides its range by its length
    // in pixels, and the wheel measures angles around its centre.
    view.setBounds (c.bounds);
    view.percentMode = c.percent;
    // The other channel gets a range that would give a different result.
    view.tempoMin = c.percent ? 0.0 : c.lo;
    view.tempoMax = c.percent ? 1.0 : c.hi;
    view.percentMin = c.percent ? c.lo : 0.0;
    view.percentMax = c.percent ? c.hi : 1.0;
    view.roundTempo = view.roundPercent = c.round;
    (c.percent ? view.percentValue : view.tempoValue) = c.start;
    // The value has to be in place before this call, since a touch records the value it starts
    // from, as `startTempo` shows in the spokes test below.
    view.touchStarted (c.from);
    for (auto p : c.moves)
        view.touchMoved (p);
    return c.percent ? view.percentValue : view.tempoValue;
}
} // namespace

// Slider: pixels times range / length times a gain that depends on the step. With 4.95 BPM a
// pixel, a 1 px step gives 4.95 * 0.5 = 2.475 and a 10 px step gives 49.5 * 3 = 148.5. Wheel: a
// full turn is worth 120 BPM or 100 percent whatever the range, so half a turn adds 60 BPM.
TEST (TempoDrag, SliderAndWheelFollowTheirDragLaws)
{
    // The longer side decides the axis of the drag: `wide` follows x and `tall` follows y, with up
    // as the increasing direction.
    const juce::Rectangle<int> wide{ 0, 0, 200, 40 }, tall{ 0, 0, 40, 200 };
    const juce::Point<float> mid{ 100.0f, 20.0f }, tallMid{ 20.0f, 100.0f };
    // 200 px over 10 .. 1000: 4.95 BPM a pixel before the speed gain.
    const DragCase cases[] = {
        { "1 px: half speed", false, wide, 10, 1000, false, false, 100, mid, { { 101, 20 } }, 102.475 },
        { "0.5 px: a quarter", false, wide, 10, 1000, false, false, 100, mid, { { 100.5f, 20 } }, 100.61875 },
        { "10 px: three times", false, wide, 10, 1000, false, false, 100, mid, { { 110, 20 } }, 248.5 },
        { "steps add up", false, wide, 10, 1000, false, false, 100, mid, { { 101, 20 }, { 102, 20 } }, 104.95 },
        { "left decreases", false, wide, 10, 1000, false, false, 100, mid, { { 99, 20 } }, 97.525 },
        { "rounded to whole BPM", false, wide, 10, 1000, false, true, 100, mid, { { 101, 20 } }, 102 },
        { "a half rounds to even", false, wide, 10, 210, false, true, 100, mid, { { 101, 20 } }, 100 },
        { "tall: up increases", false, tall, 10, 1000, false, false, 100, tallMid, { { 20, 99 } }, 102.475 },
        { "tall: across does nothing", false, tall, 10, 1000, false, false, 100, tallMid, { { 30, 100 } }, 100 },
        { "past the top and back", false, wide, 10, 1000, false, true, 990, mid, { { 110, 20 }, { 109, 20 } }, 998 },
        { "past the bottom stops", false, wide, 10, 1000, false, true, 20, mid, { { 90, 20 } }, 10 },
        { "percent, fraction kept", false, wide, -90, 400, true, false, 0, mid, { { 101, 20 } }, 1.225 },
        { "percent, rounded", false, wide, -90, 400, true, true, 0, mid, { { 101, 20 } }, 1 },

        { "wheel: half a turn", true, wheelBounds, 10, 1000, false, true, 100, onWheel (0), arc (0, pi, 8), 160 },
        { "wheel: back a quarter", true, wheelBounds, 10, 1000, false, true, 100, onWheel (0), arc (0, -pi / 2, 4),
          70 },
        { "wheel: a turn in percent", true, wheelBounds, -90, 400, true, true, 0, onWheel (0), arc (0, 2 * pi, 12),
          100 },
        { "wheel: over the left side",
          true,
          wheelBounds,
          10,
          1000,
          false,
          false,
          100,
          onWheel (3.0f),
          { onWheel (3.1f), onWheel (-3.1f), onWheel (-3.0f) },
          100 + 2 * (M_PI - 3.0) * 120 / (2 * M_PI) },
        { "wheel: stops at the top", true, wheelBounds, 10, 300, false, true, 250, onWheel (0),
          []
          {
              // The overshoot is dropped and not remembered: 250 + 60 is held at 300, and an
              // eighth of a turn back takes 15 off at once, giving 285. Without the clamp at each
              // step the result would be 310 - 15 = 295.
              auto points = arc (0, pi, 8);        // 60 BPM up: held at 300
              auto back = arc (pi, 3 * pi / 4, 1); // then 15 back
              points.insert (points.end(), back.begin(), back.end());
              return points;
          }(),
          285 },
    };
    for (const auto& c : cases)
    {
        double got = 0.0;
        if (c.wheel)
        {
            // A new view for each case, so no value, angle or rounding remainder carries over from
            // the case before.
            TempoWheelView view;
            got = drag (view, c);
        }
        else
        {
            TempoSliderView view;
            got = drag (view, c);
        }
        // The tolerance covers the float arithmetic of the points; it is far smaller than the
        // difference between any two drag laws in the table.
        EXPECT_NEAR (got, c.want, 1e-3) << c.what;
    }
}

// The drawn angle is relative to the touch: it starts at 0 wherever the finger lands, and follows
// the turn made since then.
TEST (TempoDrag, WheelSpokesFollowTheAngleAndGoHomeOnTheNextTouch)
{
    TempoWheelView view;
    view.setBounds (wheelBounds);
    view.tempoMin = 10.0;
    view.tempoMax = 1000.0;
    view.tempoValue = 100.0;
    view.touchStarted (onWheel (0));
    // A quarter turn in two steps: the spokes end at pi / 2, and the tempo rises by 120 / 4 = 30
    // BPM.
    for (auto p : arc (0, pi / 2, 2))
        view.touchMoved (p);
    EXPECT_NEAR (view.lastDrawnAngle, pi / 2, 1e-5);

    // Touches at 1 radian, away from angle 0, to show that the place of the touch does not turn
    // the spokes. The new drag starts from the 130 BPM that the first one reached.
    view.touchStarted (onWheel (1.0f));
    EXPECT_DOUBLE_EQ (view.lastDrawnAngle, 0.0);
    EXPECT_DOUBLE_EQ (view.startTempo, 130.0);
}

TEST (TempoDrag, RepaintsOnlyWhenTheShownValueOrAngleChanges)
{
    TempoSliderView slider;
    slider.setBounds (0, 0, 200, 40);
    slider.tempoMin = 10.0;
    slider.tempoMax = 1000.0;
    slider.tempoValue = 100.0;
    {
        // The counter is scoped to this block and starts at zero, so the setup above does not
        // count. The touch itself accounts for the first repaint.
        widgettest::RepaintCounter repaints (slider);
        slider.touchStarted ({ 100, 20 });
        EXPECT_EQ (repaints.count(), 1);
        slider.touchMoved ({ 100.1f, 20 }); // 0.12 BPM: still 100 when rounded
        EXPECT_EQ (repaints.count(), 1);
        // A further full pixel adds 4.95 * 0.5 = 2.475 BPM, enough to change the rounded value and
        // so to cause one more repaint.
        slider.touchMoved ({ 101.1f, 20 });
        EXPECT_EQ (repaints.count(), 2);
    }

    TempoWheelView wheel;
    wheel.setBounds (wheelBounds);
    wheel.tempoMin = 10.0;
    wheel.tempoMax = 300.0;
    // Starts at the top of the range, so a clockwise turn can change neither the value nor the
    // spokes.
    wheel.tempoValue = 300.0;
    widgettest::RepaintCounter repaints (wheel);
    wheel.touchStarted (onWheel (0));
    wheel.touchMoved (onWheel (0.5f)); // held at the top: the spokes stay
    EXPECT_EQ (repaints.count(), 1);
    wheel.touchMoved (onWheel (0.2f));
    EXPECT_EQ (repaints.count(), 2);
    // The way back is measured from 0.5, where the finger was, and not from where the value
    // stopped: 0.3 rad * 120 / 2pi = 5.73 BPM, so 300 becomes 294.27, which rounds to 294.
    EXPECT_DOUBLE_EQ (wheel.tempoValue, 294.0);
}

TEST (TempoDrag, ValueTextsKeepFourDigitsOrRoundAsAsked)
{
    struct Case
    {
        double tempo, percent;
        bool round;
        const char *tempoText, *percentText, *effectiveText;
    };
    // The effective tempo uses the percentage before rounding: 120 * 1.125 = 135 although the text
    // says "+12 %", while 12 percent would give 134.4. Four significant digits turn 97.5261 into
    // "97.53" and 1000.4 into "1000".
    const Case cases[] = {
        { 97.5261, 0.0, true, "97.53", "+0 %", "98" },     { 120.0, 12.5, false, "120", "+12.5 %", "135" },
        { 120.0, 12.5, true, "120", "+12 %", "135" }, // 12.5 % rounds to even
        { 100.0, -33.3, false, "100", "-33.3 %", "66.7" }, { 1000.4, 0.0, false, "1000", "+0.0 %", "1000" },
    };
    for (const auto& c : cases)
    {
        const auto texts = TempoValueTexts::make (c.tempo, c.percent, c.round);
        EXPECT_EQ (texts.tempo, c.tempoText);
        EXPECT_EQ (texts.percent, c.percentText);
        EXPECT_EQ (texts.effective, c.effectiveText);
    }
}

TEST (TempoViews, FillGrowsFromTheLeftOrTheBottomAndScreensAreWritten)
{
    const juce::Colour track{ 0xff0f1f2c }, fill{ 0xff1a3366 };
    TempoSliderView slider;
    slider.tempoMin = 0.0;
    slider.tempoMax = 100.0;
    slider.tempoValue = 50.0;
    slider.setSize (300, 60);
    auto image = widgettest::paintToImage (slider);
    // Half of the range fills half of the 300 px width, so the edge lies near x = 150, with one
    // probe on either side of it.
    EXPECT_EQ (image.getPixelAt (100, 40), fill);
    EXPECT_EQ (image.getPixelAt (200, 40), track);
    slider.setSize (80, 300);
    slider.tempoValue = 25.0;
    image = widgettest::paintToImage (slider);
    // A quarter of 300 px, filled from the bottom, reaches up to about y = 225: y = 280 is inside
    // the fill and y = 150 above it.
    EXPECT_EQ (image.getPixelAt (40, 280), fill);
    EXPECT_EQ (image.getPixelAt (40, 150), track);

    // As the pages show them: a tempo range of 10 .. 1000 BPM, the slider with its texts.
    slider.tempoMin = 10.0;
    slider.tempoMax = 1000.0;
    slider.showValue = true;
    slider.tempoValue = 132.0;
    slider.percentValue = 12.5;
    slider.percentMode = true;
    widgettest::writeScreen (slider, 300, 60, "tempo-slider-wide");
    slider.percentMode = false;
    slider.tempoValue = 400.0;
    widgettest::writeScreen (slider, 80, 300, "tempo-slider-tall");

    TempoWheelView wheel;
    wheel.tempoMin = 10.0;
    wheel.tempoMax = 1000.0;
    wheel.tempoValue = 96.0;
    // Set directly, without a drag, to paint the spokes slightly turned.
    wheel.lastDrawnAngle = 0.1;
    widgettest::writeScreen (wheel, 300, 300, "tempo-wheel-tempo");
    wheel.percentMode = true;
    wheel.percentValue = -15.0;
    image = widgettest::writeScreen (wheel, 300, 300, "tempo-wheel-percent");
    EXPECT_EQ (image.getPixelAt (150, 250), track);    // the disc
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0); // outside it, nothing
}
