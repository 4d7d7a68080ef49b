// The flat-shape modes of the animated beat display (box, wiper, timer border,
// pendulum, whip), read from the shapes' paths and the pictures' transforms.
#include "pages/metronome/AnimatedDisplayTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using displaytest::DisplayTest;

namespace
{
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator i (path); i.next();)
        if (i.elementType == juce::Path::Iterator::startNewSubPath || i.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({ i.x1, i.y1 });
    return points;
}

juce::Point<float> centreAfter (const juce::Component& c)
{
    return c.getBounds().getCentre().toFloat().transformedBy (c.getTransform());
}
} // namespace

TEST_F (DisplayTest, WiperBarIsCappedAndSweepsWithTheDirection)
{
    display->setDisplayMode (metDisplayWiper, juce::dontSendNotification);
    for (auto [width, barWidth] : { std::pair (2000, 72.0f), std::pair (600, 42.0f) })
    {
        display->setSize (width, 300);
        play (120.0);
        display->setBeatPhase (0.5f);
        EXPECT_NEAR (display->wiperBar.getPath().getBounds().getWidth(), barWidth, 0.01f) << width;
        display->setIdle (true);
    }

    // Asleep: at the left edge, full height, the face tipped over beside it.
    auto bar = display->wiperBar.getPath().getBounds();
    EXPECT_NEAR (bar.getX(), 0.0f, 0.01f);
    EXPECT_NEAR (bar.getHeight(), 270.0f, 0.01f);
    EXPECT_FLOAT_EQ (display->alphas.wiper, 1.0f);
    const auto face = centreAfter (display->sleepingFace);
    EXPECT_NEAR (face.x, 0.07f * 600.0f + 0.2f * 270.0f, 0.01f);
    EXPECT_NEAR (face.y, 0.8f * 270.0f, 0.01f);

    // Playing: at phase 0.75 one beat is at the right, the next at the left; the
    // bar narrows and fades over the beat.
    play (100.0);
    display->setBeatPhase (0.75f);
    bar = display->wiperBar.getPath().getBounds();
    EXPECT_NEAR (bar.getCentreX(), 21.0f + (600.0f - 42.0f) * 0.75f, 0.01f);
    EXPECT_NEAR (bar.getHeight(), 270.0f * (1.0f - 2.0f * 0.3f), 0.01f);
    EXPECT_NEAR (display->alphas.wiper, 0.7f, 1e-5f);
    display->setBeatPhase (0.0f);
    display->setBeatPhase (0.75f);
    EXPECT_NEAR (display->wiperBar.getPath().getBounds().getCentreX(), 21.0f + (600.0f - 42.0f) * 0.25f, 0.01f);
}

TEST_F (DisplayTest, BoxTapStatesAndSubdivisionPulses)
{
    display->setDisplayMode (metDisplayBox, juce::dontSendNotification);
    display->setIdle (true);
    EXPECT_EQ (display->box.getPath().getBounds(), juce::Rectangle<float> (54.0f, 54.0f, 492.0f, 162.0f));
    EXPECT_FLOAT_EQ (display->alphas.box, 0.7f);
    EXPECT_EQ (display->sleepingFace.getTransform(), juce::AffineTransform());

    play (100.0); // flash 0.2 of a beat
    struct State
    {
        bool green, shrink;
        float insetAtTenth; // share of the height at phase 0.1 (half the flash)
        juce::uint32 colour;
    };
    const State states[] = { { true, true, 0.1f, 0xff00ff00 },
                             { true, false, 0.2f, 0xff1a66cc },
                             { false, true, 0.1f, 0xff1a66cc } };
    for (const auto& s : states)
    {
        EXPECT_EQ (display->boxGreenFlash, s.green);
        EXPECT_EQ (display->boxShrink, s.shrink);
        display->setBeatPhase (0.0f);
        display->setBeatPhase (0.1f);
        EXPECT_NEAR (display->box.getPath().getBounds().getX(), s.insetAtTenth * 270.0f, 0.01f) << s.shrink;
        EXPECT_EQ (display->box.getFill().colour.getARGB(), s.colour);
        display->tappedHandler();
    }
    EXPECT_TRUE (display->boxGreenFlash && display->boxShrink) << "back to the first state";

    // Three smiley pulses per beat with three subdivisions; the box contracts once.
    display->setSubdivisions (3);
    display->setTempo (60.0); // pulses of a third of a second: the plain face
    ASSERT_FALSE (display->fastPulse);
    int pulses = 0;
    float lastScale = 0.0f, lastInset = -1.0f;
    bool contractsOnce = true;
    display->setBeatPhase (0.999f);
    for (int i = 0; i < 300; ++i)
    {
        display->setBeatPhase ((float)i / 300.0f);
        const float scale = display->smiley.getTransform().mat00;
        const float inset = display->box.getPath().getBounds().getX();
        if (scale > lastScale + 1e-4f)
            ++pulses;
        contractsOnce = contractsOnce && inset >= lastInset;
        lastScale = scale;
        lastInset = inset;
    }
    EXPECT_EQ (pulses, 3);
    EXPECT_TRUE (contractsOnce);
}

TEST_F (DisplayTest, TimerBorderRunsClockwiseWithTheProgress)
{
    display->setSize (300, 330); // a square area of 300 x 300, line width 6
    auto& panel = display->timerPanel;
    panel.running = true;
    struct Case
    {
        double duration;
        int elapsed;
        std::vector<juce::Point<float>> want;
    };
    const Case cases[] = {
        { 300.0, 75, { { 3, 3 }, { 297, 3 } } },
        { 300.0, 150, { { 3, 3 }, { 297, 3 }, { 297, 297 } } },
        { 300.0, 300, { { 3, 3 }, { 297, 3 }, { 297, 297 }, { 3, 297 }, { 3, 3 } } },
        { 0.0, 40, { { 3, 3 } } }, // an open-ended practice: no progress, and no division by zero
        { 300.0, 0, { { 3, 3 } } },
    };
    for (const auto& c : cases)
    {
        panel.duration = c.duration;
        panel.elapsedSeconds = c.elapsed;
        display->updateTimerPositions (juce::Colours::green);
        const auto points = pointsOf (display->timerBorder.getPath());
        ASSERT_EQ (points.size(), c.want.size()) << c.elapsed << " of " << c.duration;
        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_NEAR (points[i].x, c.want[i].x, 1e-3f) << c.elapsed << " point " << i;
            EXPECT_NEAR (points[i].y, c.want[i].y, 1e-3f) << c.elapsed << " point " << i;
        }
        EXPECT_FLOAT_EQ (display->timerBorder.getStrokeType().getStrokeThickness(), 6.0f);
    }

    // The beat colour only in the timer mode with its flash on; purple elsewhere.
    EXPECT_EQ (display->timerBorder.getStrokeFill().colour.getARGB(), MetronomeAnimatedDisplay::Palette::timerPurple);
    display->setDisplayMode (metDisplayTimer, juce::dontSendNotification);
    panel.running = true; // the mode change took the state from the idle controller
    display->updateTimerPositions (juce::Colours::green);
    EXPECT_EQ (display->timerBorder.getStrokeFill().colour, juce::Colours::green);
    EXPECT_FLOAT_EQ (display->alphas.timerBorder, 1.0f);
    panel.running = false;
    display->updateTimerPositions (juce::Colours::green);
    EXPECT_FLOAT_EQ (display->alphas.timerBorder, 0.0f);
}

TEST_F (DisplayTest, PendulumSwingsAboutItsFoot)
{
    display->setSize (600, 330); // a 300 px high area: rod 16 px wide at rest
    display->setDisplayMode (metDisplayPendulum, juce::dontSendNotification);
    const float foot = 300.0f - 0.16f * 300.0f;

    // Asleep: leaning 56.25 degrees to the left, faint, with the face on the foot.
    auto rod = pointsOf (display->pendulumRod.getPath());
    ASSERT_EQ (rod.size(), 2u);
    EXPECT_NEAR (rod[1].x, 300.0f, 1e-3f);
    EXPECT_NEAR (rod[1].y, foot, 1e-3f);
    EXPECT_NEAR (std::atan2 (rod[0].x - rod[1].x, rod[1].y - rod[0].y), -0.98174770f, 1e-4f);
    EXPECT_FLOAT_EQ (display->alphas.pendulum, 0.3f);
    EXPECT_FLOAT_EQ (display->pendulumRod.getStrokeType().getStrokeThickness(), 16.0f);
    const auto face = centreAfter (display->sleepingFace);
    EXPECT_NEAR (face.x, 300.0f, 0.01f);
    EXPECT_NEAR (face.y, foot, 0.01f);

    play (100.0);
    display->updateState(); // the first tick, at phase 0
    EXPECT_NEAR (display->pendulumRod.getStrokeType().getStrokeThickness(), 35.2f, 1e-3f) << "at the beat start";
    EXPECT_EQ (display->faceDisc->getFill().colour.getARGB(), MetronomeAnimatedDisplay::Palette::faceGreen);
    for (bool second : { false, true })
    {
        display->setBeatPhase (0.5f);
        rod = pointsOf (display->pendulumRod.getPath());
        EXPECT_NEAR (rod[0].x, rod[1].x, 1e-3f) << "upright at mid-beat, beat " << second;
        EXPECT_FLOAT_EQ (display->pendulumRod.getStrokeType().getStrokeThickness(), 16.0f);
        EXPECT_EQ (display->faceDisc->getFill().colour.getARGB(), MetronomeAnimatedDisplay::Palette::faceCyan);
        const auto smiley = display->faceBounds.getCentre().transformedBy (display->smiley.getTransform());
        EXPECT_NEAR (smiley.x, 300.0f, 0.01f);
        EXPECT_NEAR (smiley.y, foot, 0.01f);
        EXPECT_NEAR (display->smiley.getTransform().getScaleFactor(), 0.6f, 1e-4f);
        display->setBeatPhase (0.99f);
        display->setBeatPhase (0.0f);
    }
}

TEST_F (DisplayTest, WhipFlipsItsMiddleSegment)
{
    display->setDisplayMode (metDisplayWhip, juce::dontSendNotification);
    const float m = 0.08f * 270.0f;

    // Asleep: the corner-to-corner diagonal, faint, the face small in the lower right.
    auto line = pointsOf (display->whipLine.getPath());
    ASSERT_EQ (line.size(), 4u);
    EXPECT_NEAR (line[0].x, m, 1e-3f);
    EXPECT_NEAR (line[3].x, 600.0f - m, 1e-3f);
    EXPECT_FLOAT_EQ (display->alphas.whip, 0.3f);
    const auto face = centreAfter (display->sleepingFace);
    EXPECT_NEAR (face.x, 600.0f - 0.2f * 270.0f, 0.01f);
    EXPECT_NEAR (face.y, 0.75f * 270.0f, 0.01f);

    play (120.0);
    for (bool vertical : { false, true })
    {
        display->whipVertical = vertical;
        const float length = vertical ? 270.0f - 2.0f * m : 600.0f - 2.0f * m;
        for (int beat = 0; beat < 2; ++beat)
        {
            display->setBeatPhase (0.5f);
            line = pointsOf (display->whipLine.getPath());
            ASSERT_EQ (line.size(), 4u);
            const auto along = [vertical] (juce::Point<float> p) { return vertical ? p.y : p.x; };
            const float start = m, end = (vertical ? 270.0f : 600.0f) - m;
            EXPECT_NEAR (along (line[1]), along (line[2]), 1e-3f) << "middle segment across, " << vertical;
            // The ends have moved a sixteenth of the length from their corners,
            // each from its own side depending on the beat's direction.
            const float first = along (line[0]), last = along (line[3]);
            const float moved = length / 16.0f;
            const bool forward = display->direction;
            EXPECT_NEAR (first, forward ? start + moved : end - moved, 1e-3f) << vertical << beat;
            EXPECT_NEAR (last, forward ? end - moved : start + moved, 1e-3f) << vertical << beat;
            display->setBeatPhase (0.99f);
            display->setBeatPhase (0.0f);
        }
    }
    EXPECT_FLOAT_EQ (display->alphas.whip, 1.0f);
}
