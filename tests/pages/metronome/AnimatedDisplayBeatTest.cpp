// What the animated beat display makes of the beat tick's inputs: the flash window
// and bouncer cycle from tempo and pulses, direction changes at beat starts, the
// beat colour, quiet ticks, and the smiley's features and paths in its two modes.
#include "pages/metronome/AnimatedDisplayTestSupport.h"
#include "support/gui/WidgetTestHelpers.h"

#include <functional>
#include <gtest/gtest.h>

using displaytest::DisplayTest;

// The expected flash is a fixed 0.12 s expressed in beats, that is BPM / 500, limited to half a
// pulse (0.5 / subdivisions). At 100 BPM that gives 0.2; with four pulses the limit of 0.125 wins.
TEST_F (DisplayTest, FlashWindowAndBounceCycleFollowTempoAndPulses)
{
    struct Case
    {
        double bpm;
        int subdivisions;
        float flash;
        int cycle;
    };
    // The cycle values fit the whole part of BPM / 30 plus one, held between 2 and 12. So 59 and
    // 60 BPM sit either side of one step (2 and 3), 329 and 330 either side of the last one (11
    // and 12), and 900 shows the upper limit.
    const Case cases[] = {
        { 100.0, 1, 0.2f, 4 },   { 200.0, 1, 0.4f, 7 },  { 300.0, 1, 0.5f, 11 }, // capped at half a beat
        { 100.0, 4, 0.125f, 4 }, { 59.0, 1, 0.118f, 2 }, { 60.0, 1, 0.12f, 3 },
        { 120.0, 1, 0.24f, 5 },  { 329.0, 1, 0.5f, 11 }, { 330.0, 1, 0.5f, 12 },
        { 900.0, 1, 0.5f, 12 },  { 300.0, 0, 0.6f, 11 }, // no pulse count yet: no cap
        { 0.0, 0, 0.0f, 2 },
    };
    for (const auto& c : cases)
    {
        // A fresh display for each row, so that no flash length or cycle carries over from the row
        // before.
        MetronomeAnimatedDisplay d;
        d.setSubdivisions (c.subdivisions);
        d.setTempo (c.bpm);
        d.setTempo (c.bpm); // unchanged: nothing moves
        EXPECT_NEAR (d.flashLength, c.flash, 1e-6f) << c.bpm << " BPM, " << c.subdivisions;
        EXPECT_EQ (d.bounceCycle, c.cycle) << c.bpm << " BPM";
    }

    // A new pulse count at the same tempo caps the flash at once.
    play (120.0, 1);
    // 120 / 500 = 0.24 is below the one-pulse limit of 0.5, so it stands; four pulses lower the
    // limit to 0.5 / 4 = 0.125 without another tempo call.
    EXPECT_NEAR (display->flashLength, 0.24f, 1e-6f);
    display->setSubdivisions (4);
    EXPECT_NEAR (display->flashLength, 0.125f, 1e-6f);
}

// Each case plays twelve beats of four ticks and compares the direction on each tick, so a flip in
// the middle of a beat fails as well as a missing one. Beat 0 travels forward (true) in all cases.
TEST_F (DisplayTest, DirectionFlipsAtBeatStarts)
{
    struct Case
    {
        const char* what;
        int mode;
        bool oneWay;
        double bpm;
        // Takes the beat number counted from 0. For a bouncer with a cycle of 5, beats 0 to 4 give
        // true, 5 to 9 false, and 10 and 11 true again.
        std::function<bool (int beat)> direction; // while that beat plays
    };
    const Case cases[] = {
        { "every beat", metDisplaySmileWiper, false, 120.0, [] (int b) { return b % 2 == 0; } },
        { "Wiper one way never", metDisplayWiper, true, 120.0, [] (int) { return true; } },
        { "Wiper both ways every beat", metDisplayWiper, false, 120.0, [] (int b) { return b % 2 == 0; } },
        { "SmileBouncer at 120 BPM every fifth beat", metDisplaySmileBouncer, false, 120.0,
          [] (int b) { return (b / 5) % 2 == 0; } },
        { "SmileBouncer at 50 BPM every second beat", metDisplaySmileBouncer, false, 50.0,
          [] (int b) { return (b / 2) % 2 == 0; } },
    };
    for (const auto& c : cases)
    {
        // Direction and bounce count build up from beat to beat, so each case needs a display that
        // has played nothing yet.
        display = std::make_unique<MetronomeAnimatedDisplay>();
        display->setSize (600, 300);
        display->setDisplayMode ((MetronomeAnimatedDisplayMode)c.mode, juce::dontSendNotification);
        display->wiperOneWay = c.oneWay;
        play (c.bpm);
        runBeats (12, 4,
                  [&] (int beat, int)
                  {
                      EXPECT_EQ (display->direction, c.direction (beat)) << c.what << ", beat " << beat;
                      if (c.mode == metDisplaySmileBouncer)
                      {
                          // The count restarts with each crossing: at 120 BPM the cycle is 5, so
                          // beat 7 has count 2.
                          EXPECT_EQ (display->bounceCount, beat % display->bounceCycle) << c.what;
                      }
                  });
    }

    // Stopping restarts the travel.
    display->setIdle (true);
    // The display is still the one from the last case, a bouncer with a cycle of 2 that ended on
    // beat 11 with direction false and count 1. Both values therefore have to change here for the
    // checks to pass.
    EXPECT_TRUE (display->direction);
    EXPECT_EQ (display->bounceCount, 0);
    EXPECT_EQ (display->beatPhase, 0.0f);
}

TEST_F (DisplayTest, BeatColourIsGreenInsideTheFlash)
{
    struct Case
    {
        int mode;
        bool greenFlash, shrink;
        float phase;
        bool green;
    };
    // The Wiper turns green inside the flash whatever the two box options say, while the Box needs
    // both of them on.
    const Case cases[] = {
        { metDisplayWiper, true, true, 0.1f, true },   { metDisplayWiper, true, true, 0.3f, false },
        { metDisplayWiper, false, false, 0.1f, true }, { metDisplayBox, true, true, 0.1f, true },
        { metDisplayBox, true, false, 0.1f, false },   { metDisplayBox, false, true, 0.1f, false },
    };
    for (const auto& c : cases)
    {
        display = std::make_unique<MetronomeAnimatedDisplay>();
        display->setDisplayMode ((MetronomeAnimatedDisplayMode)c.mode, juce::dontSendNotification);
        display->boxGreenFlash = c.greenFlash;
        display->boxShrink = c.shrink;
        // The tempo has to be set before the phase, because it decides the flash length: phase 0.1
        // is inside 0.24 and 0.3 is outside.
        play (120.0); // flash 0.24 beat
        display->setBeatPhase (c.phase);
        EXPECT_EQ (display->beatColour, juce::Colour (c.green ? MetronomeAnimatedDisplay::Palette::flashGreen
                                                              : MetronomeAnimatedDisplay::Palette::restingBlue))
            << c.mode << " at " << c.phase;
    }
}

TEST_F (DisplayTest, QuietTicksRepaintNothing)
{
    display->setDisplayMode (metDisplaySmileBouncer, juce::dontSendNotification);
    play (120.0, 2);
    display->setBeatPhase (0.3f);

    // Created after the first tick, so the repaints that bring the display to this state are not
    // counted.
    widgettest::RepaintCounter repaints (*display);
    for (int i = 0; i < 3; ++i)
    {
        play (120.0, 2);
        display->setBeatPhase (0.3f);
    }
    EXPECT_EQ (repaints.count(), 0);
    // A small real step in phase must repaint; this shows that the zero above comes from unchanged
    // input and not from a counter that sees nothing.
    display->setBeatPhase (0.32f);
    EXPECT_GT (repaints.count(), 0);
}

//==============================================================================
TEST_F (DisplayTest, SmileyFeaturesFollowThePulseLength)
{
    struct Case
    {
        int subdivisions; // at 120 BPM
        // The first two say whether the fill of the open mouth and of the smile curve is opaque;
        // the third stands for the fast-pulse state, which also thickens the eyes' outline.
        bool openFilled, curveFilled, fast;
    };
    // In this order: the open mouth leaves the smile's fill as it was.
    const Case cases[] = {
        { 2, false, false, false }, // 0.25 s: the plain smile
        { 3, false, true, false },  // 0.167 s: the filled smile
        { 4, true, true, true },    // 0.125 s: the open mouth
        { 1, false, false, false },
    };
    const float side = display->faceBounds.getWidth();
    // The stroke checks below are fractions of this side, so the test stops if it is not 108: the
    // eyes are then 10.8 wide normally and 16.2 at a fast pulse.
    ASSERT_FLOAT_EQ (side, 0.4f * 270.0f);
    display->setTempo (120.0);
    for (const auto& c : cases)
    {
        display->setSubdivisions (c.subdivisions);
        EXPECT_EQ (display->openMouth->getFill().colour.isOpaque(), c.openFilled) << c.subdivisions;
        EXPECT_EQ (display->mouthCurve->getFill().colour.isOpaque(), c.curveFilled) << c.subdivisions;
        EXPECT_EQ (display->fastPulse, c.fast) << c.subdivisions;
        EXPECT_FLOAT_EQ (display->eyes->getStrokeType().getStrokeThickness(), (c.fast ? 0.15f : 0.1f) * side)
            << c.subdivisions;
    }

    // At the simple level the None mode keeps its features unless they follow the pulse.
    display->setAdvancedMode (false);
    display->setDisplayMode (metDisplayNone, juce::dontSendNotification);
    // The loop ended on one pulse per beat, so the fast state is off. With this option off, four
    // pulses (0.125 s) must leave it off, although the same count switched it on in the loop.
    AppState::getInstance()->config.met_animate_show_smile = false;
    display->setSubdivisions (4);
    EXPECT_FALSE (display->fastPulse);
    AppState::getInstance()->config.met_animate_show_smile = true;
    // Assigning the option does not itself call the display, so a new pulse count, 0.1 s each, is
    // what makes it take effect.
    display->setSubdivisions (5);
    EXPECT_TRUE (display->fastPulse);
}

TEST_F (DisplayTest, SmileBouncerCrossesInThreeBeatsAt60Bpm)
{
    display->setDisplayMode (metDisplaySmileBouncer, juce::dontSendNotification);
    play (60.0);
    display->updateState(); // the owner's refresh after the tick's bulk changes
    // The positions below assume a crossing of exactly three beats, so another cycle ends the test
    // here.
    ASSERT_EQ (display->bounceCycle, 3);
    const float h = 270.0f, w = 600.0f, margin = 0.16f * h;

    // The face's bounds are untransformed; its place on screen comes from the smiley's transform,
    // so the centre has to be mapped through it.
    auto centre = [this] { return display->faceBounds.getCentre().transformedBy (display->smiley.getTransform()); };
    float lastX = 0.0f, lowest = h, highest = 0.0f;
    runBeats (3, 20,
              [&] (int beat, int tick)
              {
                  const auto c = centre();
                  if (tick == 0)
                  {
                      // One leg per beat, from the bottom of the frame to the top and back.
                      EXPECT_NEAR (c.y, beat % 2 == 0 ? 0.85f * h : 0.15f * h, 0.01f) << beat;
                      // Y grows downwards, so even beats start at the bottom (229.5) and odd ones
                      // at the top (40.5).
                      if (beat == 0)
                      {
                          EXPECT_NEAR (c.x, margin, 0.01f);
                      }
                  }
                  else
                  {
                      // The sideways travel must advance on each tick within a beat, while the
                      // height goes up and down.
                      EXPECT_GT (c.x, lastX) << beat << "/" << tick;
                  }
                  lastX = c.x;
                  lowest = juce::jmin (lowest, c.y);
                  highest = juce::jmax (highest, c.y);
              });
    // Here "lowest" is the smallest y, so this bounds the top of the path and the next check its
    // bottom.
    EXPECT_GE (lowest, 0.15f * h - 0.01f);
    EXPECT_LE (highest, 0.85f * h + 0.01f);
    // The centre travels 600 - 86.4 = 513.6 in three beats of 20 ticks, or 8.56 a tick. The last
    // tick is one such step short of the right end at 556.8, hence this bound.
    EXPECT_GT (lastX, w - margin - (w - 0.32f * h) / 3.0f / 20.0f - 0.01f) << "almost across";

    display->setBeatPhase (0.0f); // the fourth beat turns back from the right side
    // Three beats complete the cycle, so the start of the fourth flips the direction at the moment
    // the centre reaches the right margin.
    EXPECT_FALSE (display->direction);
    EXPECT_NEAR (centre().x, w - margin, 0.01f);
    EXPECT_EQ (display->alphas.bouncerFrame, 1.0f);
    EXPECT_EQ (display->alphas.smiley, 1.0f);
}

TEST_F (DisplayTest, SmileWiperWithoutWobbleKeepsItsLook)
{
    display->setDisplayMode (metDisplaySmileWiper, juce::dontSendNotification);
    play (120.0);

    // The body leaves the left paddle: it lights during the flash, the right one rests.
    display->setBeatPhase (0.05f);
    const auto green = juce::Colour (MetronomeAnimatedDisplay::Palette::flashGreen);
    const auto blue = juce::Colour (MetronomeAnimatedDisplay::Palette::restingBlue);
    EXPECT_EQ (display->leftPaddle.getFill().colour, green);
    EXPECT_EQ (display->rightPaddle.getFill().colour, blue);
    // A paddle at rest has its top at 0.2 * 270 = 54. A smaller y means that the left one reaches
    // higher, while the right one stays exactly at rest.
    EXPECT_LT (display->leftPaddle.getPath().getBounds().getY(), 0.2f * 270.0f) << "sprung out";
    EXPECT_FLOAT_EQ (display->rightPaddle.getPath().getBounds().getY(), 0.2f * 270.0f);

    // Kept from phase 0.05 as the reference: without the wobble the eyes must have the same
    // transform later in the beat.
    const auto firstEyes = display->eyes->getTransform();
    for (float phase : { 0.05f, 0.4f, 0.8f })
    {
        display->setBeatPhase (phase);
        // mat11 is the vertical scale of the transform, so the face keeps one height throughout
        // the beat.
        EXPECT_FLOAT_EQ (display->smiley.getTransform().mat11, 0.86f) << phase;
        EXPECT_TRUE (display->eyes->getTransform() == firstEyes) << phase;
    }
    // The loop left the phase at 0.8, well past the flash of 0.24.
    EXPECT_EQ (display->leftPaddle.getFill().colour, blue) << "after the flash";

    // The option is a plain field, so the next phase change is what applies it: the vertical scale
    // goes from 0.86 to 1 at mid-beat.
    display->smileWobble = true;
    display->setBeatPhase (0.5f);
    EXPECT_NEAR (display->smiley.getTransform().mat11, 1.0f, 1e-5f) << "tallest at mid-beat";
    EXPECT_NEAR (display->alphas.smiley, 1.0f, 1e-5f);
}
