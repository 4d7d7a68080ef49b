// The picture modes of the animated beat display: the tapping sneakers and the
// clapping hands, read from the pictures' bounds, transforms and opacities.
#include "pages/metronome/AnimatedDisplayTestSupport.h"
#include "pages/metronome/MetronomeDisplayPictures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using displaytest::DisplayTest;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** The turn of a picture's transform, radians, for a rotation followed by any
    scale without mirroring. */
float turnOf (const juce::Component& c)
{
    const auto t = c.getTransform();
    return std::atan2 (-t.mat01, t.mat00);
}
} // namespace

TEST (ShoeTap, TiltAmplitudeFollowsTheTempo)
{
    for (auto [bpm, want] :
         { std::pair (60.0, pi / 5.0f), std::pair (100.0, pi / 5.0f), std::pair (100.5, 3.0f * pi / 20.0f),
           std::pair (140.0, 3.0f * pi / 20.0f), std::pair (140.5, pi / 10.0f) })
        EXPECT_FLOAT_EQ (MetronomeAnimatedDisplay::shoeTiltAmplitude (bpm), want) << bpm;
}

TEST_F (DisplayTest, ShoeTapCycleAndPivots)
{
    display->setDisplayMode (metDisplayShoeTap, juce::dontSendNotification);
    const auto bounds = display->sneaker.getBounds();
    const float sh = 0.65f * 270.0f, sw = sh * 500.0f / 298.0f;
    EXPECT_EQ (bounds,
               juce::Rectangle<float> ((600.0f - sw) / 2.0f, 270.0f - sh - 0.04f * 270.0f, sw, sh).toType<int>());
    EXPECT_EQ (display->sneaker.getImage().getWidth(), bounds.getWidth()) << "drawn at the size shown";

    // Asleep: the plain sneaker dimmed on a grey floor.
    EXPECT_FLOAT_EQ (display->sneaker.getAlpha(), 0.6f);
    EXPECT_FLOAT_EQ (display->mirroredSneaker.getAlpha(), 0.0f);
    EXPECT_EQ (display->wiperBar.getFill().colour.getARGB(), MetronomeAnimatedDisplay::Palette::shoeGrey);

    play (90.0);
    display->setBeatPhase (0.5f); // the largest lift, a tenth of pi
    struct State
    {
        bool mirrored, heel;
        float pivotShare; // of the sneaker's width, from its left edge
        float turn;       // at mid-beat
    };
    const State states[] = { { false, false, 0.02f, -pi / 10.0f },
                             { true, false, 0.98f, pi / 10.0f },
                             { false, true, 0.8f, pi / 10.0f },
                             { true, true, 0.2f, -pi / 10.0f } };
    for (const auto& s : states)
    {
        EXPECT_EQ (display->shoeMirrored, s.mirrored);
        EXPECT_EQ (display->shoeHeelTap, s.heel);
        const auto& shown = s.mirrored ? display->mirroredSneaker : display->sneaker;
        const auto pivot = s.mirrored ? display->mirroredShoePivot : display->shoePivot;
        EXPECT_NEAR (pivot.x, (float)bounds.getX() + s.pivotShare * (float)bounds.getWidth(), 1e-3f);
        EXPECT_FLOAT_EQ (shown.getAlpha(), 1.0f);
        EXPECT_NEAR (turnOf (shown), s.turn, 1e-4f) << s.mirrored << s.heel;
        // The pivot stays where it is.
        const auto moved = pivot.transformedBy (shown.getTransform());
        EXPECT_NEAR (moved.getDistanceFrom (pivot), 0.0f, 1e-3f);
        display->tappedHandler();
    }
    EXPECT_FALSE (display->shoeMirrored || display->shoeHeelTap) << "back to the plain toe tap";

    // The floor is green inside the flash, blue after it.
    display->setBeatPhase (0.05f);
    EXPECT_EQ (display->wiperBar.getFill().colour.getARGB(), MetronomeAnimatedDisplay::Palette::shoeGreen);
    display->setBeatPhase (0.6f);
    EXPECT_EQ (display->wiperBar.getFill().colour.getARGB(), MetronomeAnimatedDisplay::Palette::restingBlue);
    EXPECT_FLOAT_EQ (display->alphas.wiper, 1.0f);
}

TEST_F (DisplayTest, ShoePairTapsAlternately)
{
    display->setDisplayMode (metDisplayShoeTap, juce::dontSendNotification);
    display->twoFingerTappedHandler();
    ASSERT_TRUE (display->shoePair);
    display->tappedHandler(); // the single sneaker's cycle does nothing to the pair
    EXPECT_FALSE (display->shoeMirrored);

    play (120.0);
    std::string tappers;
    display->setBeatPhase (0.99f);
    for (int beat = 0; beat < 8; ++beat)
    {
        display->setBeatPhase (0.0f);
        display->setBeatPhase (0.5f);
        const bool plainTaps = std::abs (turnOf (display->sneaker) - pi / 16.0f) > 0.01f;
        const bool mirroredTaps = std::abs (turnOf (display->mirroredSneaker) + pi / 16.0f) > 0.01f;
        EXPECT_NE (plainTaps, mirroredTaps) << "one sneaker a beat, beat " << beat;
        tappers += plainTaps ? 'P' : 'M';
        display->setBeatPhase (0.99f);
    }
    EXPECT_EQ (tappers, "MPMPMPMP") << "the first beat flips the direction";
    EXPECT_FLOAT_EQ (display->sneaker.getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (display->mirroredSneaker.getAlpha(), 1.0f);
    // The floor is a stage: a closed outline rising from the bottom corners.
    const auto stage = display->wiperBar.getPath().getBounds();
    EXPECT_NEAR (stage.getY(), 0.65f * 270.0f, 1e-3f);
    EXPECT_NEAR (stage.getBottom(), 270.0f - 0.04f * 270.0f, 1e-3f);

    display->twoFingerTappedHandler();
    EXPECT_FALSE (display->shoePair);
    EXPECT_FLOAT_EQ (display->mirroredSneaker.getAlpha(), 0.0f);
}

TEST_F (DisplayTest, HandClapReachFlashAndMirror)
{
    display->setDisplayMode (metDisplayHandClap, juce::dontSendNotification);
    using Pictures = MetronomeDisplayPictures;

    // Asleep: the sleeping watch at rest beside the blue hand.
    const auto& watch = display->watchHand;
    EXPECT_TRUE (watch.getImage() == Pictures::watchHand (true, watch.getWidth(), watch.getHeight()));
    EXPECT_FLOAT_EQ (display->blueHand.getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (display->greenHand.getAlpha(), 0.0f);
    const auto centre = watch.getBounds().getCentre().toFloat();
    EXPECT_NEAR (centre.transformedBy (watch.getTransform()).getDistanceFrom (centre), 0.0f, 1e-3f);
    EXPECT_NEAR (turnOf (watch), juce::degreesToRadians (-27.0f), 1e-4f);

    for (auto [bpm, reach] : { std::pair (100.0, 0.08f), std::pair (120.0, 0.06f), std::pair (150.0, 0.04f) })
    {
        play (bpm);
        EXPECT_TRUE (watch.getImage() == Pictures::watchHand (false, watch.getWidth(), watch.getHeight()));
        display->setBeatPhase (0.5f);
        const auto moved = centre.transformedBy (watch.getTransform()) - centre;
        EXPECT_NEAR (moved.x, reach * 270.0f, 1e-3f) << bpm;
        EXPECT_NEAR (moved.y, reach * 270.0f, 1e-3f) << bpm;
        const auto t = watch.getTransform();
        EXPECT_NEAR (std::sqrt (t.mat00 * t.mat11 - t.mat01 * t.mat10), 1.1f, 1e-4f) << "grown by a tenth";
        display->setIdle (true);
    }

    // The green hand only inside the flash (0.2 of a beat at 100 BPM).
    play (100.0);
    for (auto [phase, green] :
         { std::pair (0.05f, true), std::pair (0.19f, true), std::pair (0.21f, false), std::pair (0.7f, false) })
    {
        display->setBeatPhase (phase);
        EXPECT_FLOAT_EQ (display->greenHand.getAlpha(), green ? 1.0f : 0.0f) << phase;
        EXPECT_FLOAT_EQ (display->blueHand.getAlpha(), green ? 0.0f : 1.0f) << phase;
    }

    // Mirrored: both slanted hands flipped about a line right of the blue hand's centre.
    display->tappedHandler();
    ASSERT_TRUE (display->handsMirrored);
    const auto hand = display->blueHand.getBounds().toFloat();
    const float axis = hand.getCentreX() + 0.115f * hand.getWidth();
    for (auto* slanted : { &display->blueHand, &display->greenHand })
    {
        const auto t = slanted->getTransform();
        EXPECT_NEAR (juce::Point<float> (axis, 10.0f).transformedBy (t).x, axis, 1e-3f);
        EXPECT_FLOAT_EQ (t.mat00, -1.0f);
    }
    display->setBeatPhase (0.5f);
    EXPECT_LT (watch.getTransform().mat00, 0.0f) << "the watch hand mirrored too";
    const auto moved = centre.transformedBy (watch.getTransform()) - centre;
    EXPECT_NEAR (moved.x, -0.08f * 270.0f, 1e-3f) << "and swinging the other way";
}
