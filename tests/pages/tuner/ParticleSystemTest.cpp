/*
 * Drives the particle overlay by hand, with a seeded random source and a clock that moves only
 * when a test steps it. A burst adds tinted sprite copies around a ring and notes its start time;
 * later timer callbacks move, bend, fade and remove them. The tests follow that path from emission
 * to the stopped timer, and also cover the shared sprites, the limit on live particles, mouse
 * clicks and memory use. Because sprites are shared by the whole process, the fixture releases
 * them after each test.
 */
#include "pages/tuner/ParticleSystem.h"

#include "support/AllocationCounter.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
/** An overlay with a seeded random source and a clock the test moves. */
class Particles : public ::testing::Test
{
protected:
    Particles()
    {
        // The system keeps a pointer to random and a callback that reads now, so both must outlive
        // it.
        system.random = &random;
        system.clockMs = [this] { return now; };
        system.setSize (400, 800);
    }
    ~Particles() override
    {
        system.stopTimer();
        // The sprites are process-wide; give them back as the application does.
        ParticleSystem::releaseSprites();
    }

    /** Steps with the clock moving by the timer's interval each time. */
    void step (int steps = 1)
    {
        // The clock moves before the callback, so the callback already sees the new time. One
        // interval is 16 ms: 15 steps make 240 ms.
        for (int i = 0; i < steps; ++i)
        {
            now += ParticleSystem::timerIntervalMs;
            system.timerCallback();
        }
    }

    // Repeats whole bursts until the limit is reached. It ends only if each burst adds at least
    // one particle while there is room.
    void fillUp (juce::Point<float> centre, float size)
    {
        while ((int)system.particles.size() < system.maxParticles)
            system.generateParticles (centre, size);
    }

    // Declared ahead of system, so they are built before it and destroyed after it.
    juce::Random random{ 1234 };
    juce::int64 now = 1'000'000;
    ParticleSystem system;
};

// Returns the strongest alpha in the picture, scaled from 0..255 to 0..1. For a single white
// square on a clear background this is the opacity it was painted with.
float largestAlpha (const juce::Image& image)
{
    int best = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            best = juce::jmax (best, (int)image.getPixelAt (x, y).getAlpha());
    return (float)best / 255.0f;
}
} // namespace

TEST_F (Particles, BurstScaleFollowsTheRingWithinItsLimits)
{
    // The scale is size / 280 held between 0.35 and 2: 420 gives 1.5, 90 would give 0.32 and is
    // raised to 0.35, and 1000 would give 3.57 and is cut to 2.
    for (auto [size, scale] :
         { std::pair{ 56.0f, 0.35f }, { 90.0f, 0.35f }, { 280.0f, 1.0f }, { 420.0f, 1.5f }, { 1000.0f, 2.0f } })
    {
        system.generateParticles ({ 200, 300 }, size);
        EXPECT_FLOAT_EQ (system.scale, scale) << size;
    }
}

TEST_F (Particles, EachKindEmitsItsSpritesFromTheRing)
{
    struct Kind
    {
        int type;
        // Particles added by one burst, whichever of the listed sprites are drawn.
        int count;
        std::vector<const juce::Image*> sprites;
    };
    const Kind kinds[] = {
        { 0, 2, { &ParticleSystem::getParticleSmiley() } },
        { 1, 2, { &ParticleSystem::getParticleSmileyHat() } },
        { 2, 2, { &ParticleSystem::getParticleEighthNotes() } },
        { 3,
          2,
          { &ParticleSystem::getParticleSmiley(), &ParticleSystem::getParticleSmileyHat(),
            &ParticleSystem::getParticleEighthNotes() } },
        { 4,
          4,
          { &ParticleSystem::getParticlesNubbin(), &ParticleSystem::getParticlesStars(),
            &ParticleSystem::getParticlesBar() } },
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.type);
        // Emptied for each kind so that the count starts at zero; 20 bursts then give 40
        // particles, or 80 for type 4, well under the limit of 240.
        system.particles.clear();
        system.particleType = kind.type;
        for (int burst = 0; burst < 20; ++burst)
            system.generateParticles ({ 200, 300 }, 280);
        ASSERT_EQ ((int)system.particles.size(), 20 * kind.count);
        for (const auto& p : system.particles)
        {
            const float fromCentre = juce::Point<float> (p.x, p.y).getDistanceFrom ({ 200, 300 });
            // The size acts as the distance from the centre, give or take 20, so 280 allows 260 to
            // 300.
            EXPECT_GE (fromCentre, 280 - 20);
            EXPECT_LE (fromCentre, 280 + 20);
            const float speed = std::hypot (p.vx, p.vy);
            // Speeds run from 63 to 108; the extra 0.01 absorbs rounding in the square root.
            EXPECT_GE (speed, 90 * 0.7f - 0.01f);
            EXPECT_LE (speed, 90 * 1.2f + 0.01f);
            EXPECT_EQ (p.age, 0.0f);
            EXPECT_EQ (p.gravity, 0.0f);
            // a tinted copy of one of the kind's sprites
            const bool ofTheKind = std::any_of (kind.sprites.begin(), kind.sprites.end(),
                                                [&] (auto* s) {
                                                    // Equal bounds match the sprite's size, and
                                                    // different pixel data shows that the particle has
                                                    // an image of its own instead of sharing the
                                                    // sprite's.
                                                    return s->getBounds() == p.image.getBounds() &&
                                                           s->getPixelData() != p.image.getPixelData();
                                                });
            EXPECT_TRUE (ofTheKind);
        }
    }
}

TEST_F (Particles, SpritesAreLightGreyDecodedOnceAndTintedByHue)
{
    struct Sprite
    {
        const juce::Image& image;
        int w, h;
        juce::Point<int> body; // a point on the drawing's light body
    };
    for (auto s : { Sprite{ ParticleSystem::getParticleSmiley(), 64, 64, { 32, 30 } },
                    Sprite{ ParticleSystem::getParticleSmileyHat(), 64, 100, { 32, 66 } },
                    Sprite{ ParticleSystem::getParticleEighthNotes(), 80, 88, { 17, 72 } },
                    Sprite{ ParticleSystem::getParticlesNubbin(), 8, 8, { 4, 4 } },
                    Sprite{ ParticleSystem::getParticlesStars(), 64, 64, { 32, 32 } },
                    Sprite{ ParticleSystem::getParticlesBar(), 64, 8, { 32, 4 } } })
    {
        EXPECT_EQ (s.image.getWidth(), s.w);
        EXPECT_EQ (s.image.getHeight(), s.h);
        const auto centre = s.image.getPixelAt (s.body.x, s.body.y);
        EXPECT_GT (centre.getAlpha(), 200) << s.w << "x" << s.h;
        EXPECT_LT (centre.getSaturation(), 0.02f);
        EXPECT_GT (centre.getBrightness(), 0.8f);
        // The corner is fully transparent, so the drawing has no box around it.
        EXPECT_EQ (s.image.getPixelAt (0, 0).getAlpha(), 0);
    }
    const auto* decoded = ParticleSystem::getParticleSmiley().getPixelData();
    // The same pixel data on a second call means the image was kept, not decoded anew.
    EXPECT_EQ (ParticleSystem::getParticleSmiley().getPixelData(), decoded);

    // A green smiley keeps the sprite's light and dark and takes the green's hue.
    system.particleType = 0;
    system.generateParticles ({ 200, 300 }, 280);
    // A reference into the particle list, good only while no burst or step changes that list.
    const auto& tinted = system.particles.front().image;
    const auto& sprite = ParticleSystem::getParticleSmiley();
    // Three places on the drawing, compared pixel by pixel: hue and saturation come from the
    // green, brightness and alpha from the sprite.
    for (auto [x, y] : { std::pair{ 32, 48 }, { 22, 24 }, { 32, 32 } })
    {
        const auto before = sprite.getPixelAt (x, y), after = tinted.getPixelAt (x, y);
        EXPECT_NEAR (after.getHue(), juce::Colours::green.getHue(), 0.01f);
        EXPECT_NEAR (after.getSaturation(), 1.0f, 0.02f);
        EXPECT_NEAR (after.getBrightness(), before.getBrightness(), 0.01f);
        EXPECT_EQ (after.getAlpha(), before.getAlpha());
    }

    // Comes after the pixel checks, because the references above refer to the shared images that
    // this call drops.
    ParticleSystem::releaseSprites();
    EXPECT_FALSE (ParticleSystem::particleSmiley.isValid());
    EXPECT_FALSE (ParticleSystem::particlesBar.isValid());
    EXPECT_TRUE (ParticleSystem::getParticleSmiley().isValid()); // a later burst decodes them again
}

TEST_F (Particles, AtMostTwoHundredFortyLiveAndAFullBurstStillDelaysTheFall)
{
    fillUp ({ 200, 300 }, 150);
    ASSERT_EQ ((int)system.particles.size(), 240);

    // Moves the clock on by 160 ms so that the second burst's start time can be told from the
    // first's.
    step (10);
    const auto later = now;
    system.generateParticles ({ 200, 300 }, 150);
    EXPECT_EQ ((int)system.particles.size(), 240);
    // The start time is renewed although the full list took no new particle.
    EXPECT_EQ (system.burstStartMs, later);
}

TEST_F (Particles, TheyCoastAQuarterSecondThenFallOncePerBurst)
{
    system.particleType = 0;
    system.generateParticles ({ 200, 300 }, 280);
    const auto start = now;
    // The coast lasts 250 ms: 15 steps reach 240, so the sixteenth, at 256, is the first to pass
    // it.
    while (now - start < ParticleSystem::coastMs)
        step();
    ASSERT_EQ (now - start, 256);
    EXPECT_EQ (system.particles.front().gravity, 1500.0f); // first step past 250 ms
    // Once the fall has been given, the start time is put in the far future, so it is not given
    // again until a new burst sets it. JUCE counts months from zero, so 1 is February.
    EXPECT_EQ (system.burstStartMs, juce::Time (3000, 1, 1, 0, 0, 0, 0, false).toMilliseconds());

    // Up to there they flew straight; the fall only bends them from here on.
    system.particles.clear();
    system.generateParticles ({ 200, 300 }, 280);
    const auto& p = system.particles.front();
    const float vy = p.vy;
    step (15); // 240 ms
    EXPECT_EQ (p.gravity, 0.0f);
    EXPECT_FLOAT_EQ (p.vy, vy);

    // A burst while they fall adds to them and holds everything for another 0.25 s.
    step (2);
    // Last use of p: the next burst may move the list's storage, so the checks after it go through
    // front() and back().
    EXPECT_EQ (p.gravity, 1500.0f);
    system.generateParticles ({ 200, 300 }, 280);
    step();
    EXPECT_EQ (system.particles.front().gravity, 1500.0f);
    // The new particle has coasted for only 16 ms, while the older one keeps the gravity it
    // already had. Fifteen more steps bring the new one to 256 ms.
    EXPECT_EQ (system.particles.back().gravity, 0.0f);
    step (15);
    EXPECT_EQ (system.particles.back().gravity, 1500.0f);
}

TEST_F (Particles, TheyFadeOutOverThreeSecondsAndTheTimerStopsWithTheLast)
{
    // One particle of a solid white square, held still in the middle.
    juce::Image square (juce::Image::ARGB, 8, 8, true);
    square.clear (square.getBounds(), juce::Colours::white);
    system.emitParticles ({ { square, false, false, juce::Colours::white, true } }, { 200, 400 }, 0, 1);
    ASSERT_EQ (system.particles.size(), 1u);
    EXPECT_TRUE (system.isTimerRunning());
    // Emission gives a random place and speed; fixed values keep the square inside the painted
    // area for the whole fade.
    system.particles[0].x = 200;
    system.particles[0].y = 400;
    system.particles[0].vx = system.particles[0].vy = 0;
    system.burstStartMs = ParticleSystem::farFutureMs; // no fall

    // Steps add up to 0, 90, 150 and 179. Opacity drops by 1/180 a step, so 150 steps leave 30/180
    // = 1/6, and the 180th step removes the particle.
    for (auto [steps, opacity] : { std::pair{ 0, 1.0f }, { 90, 0.5f }, { 60, 1.0f / 6 }, { 29, 1.0f / 180 } })
    {
        step (steps);
        ASSERT_EQ (system.particles.size(), 1u);
        // The margin is one and a half alpha levels, for rounding to 8 bits.
        EXPECT_NEAR (largestAlpha (widgettest::paintToImage (system)), opacity, 1.5f / 255) << system.particles[0].age;
    }
    // An impossible type, so the range check below shows that a new one is drawn when the last
    // particle goes.
    system.particleType = -1;
    step();
    EXPECT_TRUE (system.particles.empty()); // at 3 s
    EXPECT_FALSE (system.isTimerRunning());
    EXPECT_GE (system.particleType, 0);
    EXPECT_LE (system.particleType, 4);
}

TEST_F (Particles, ConfettiComesAboutOneBurstInEight)
{
    int counts[ParticleSystem::numParticleTypes] = {};
    constexpr int draws = 16000;
    for (int i = 0; i < draws; ++i)
    {
        system.randomiseParticleType();
        // Checked before the type is used as an index into counts.
        ASSERT_GE (system.particleType, 0);
        ASSERT_LT (system.particleType, ParticleSystem::numParticleTypes);
        ++counts[system.particleType];
    }
    // Confetti should come up about 2000 times in 16000. The other four types share the remaining
    // 7/8, so each gets 7/32, about 3500. The fixed seed makes the counts the same on every run.
    EXPECT_NEAR (counts[ParticleSystem::confettiType] / (double)draws, 1.0 / 8, 0.01);
    for (int type = 0; type < 4; ++type)
        EXPECT_NEAR (counts[type] / (double)draws, 7.0 / 32, 0.015) << type;
}

TEST_F (Particles, ClicksPassThroughToTheButtonBeneath)
{
    juce::Component page;
    juce::TextButton button ("beneath");
    page.addAndMakeVisible (button);
    // Added after the button, so the overlay lies in front of it and would be found first if it
    // accepted clicks.
    page.addAndMakeVisible (system);
    page.setSize (400, 800);
    button.setBounds (150, 250, 100, 100);
    system.setBounds (page.getLocalBounds());
    // Live particles are present around the button during the click.
    system.generateParticles ({ 200, 300 }, 56);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    kittest::DesktopMouse mouse (page);
    EXPECT_EQ (page.getComponentAt (200, 300), &button);
    EXPECT_EQ (page.getComponentAt (10, 10), &page);
    mouse.click ({ 200, 300 });
    EXPECT_EQ (clicks, 1);
}

TEST_F (Particles, AnimationStepsOfAFullBurstAllocateNothing)
{
    if (!mvtest::ScopedAllocationCounter::isAvailable())
        GTEST_SKIP() << "the allocator cannot be watched in this build";

    system.particleType = 3;
    {
        // Emission makes each particle's own image: the counter sees that.
        mvtest::ScopedAllocationCounter counter;
        // Doubles as a check on the counter: 240 particles with an image each must give at least
        // 240 allocations, so a zero later on means something.
        fillUp ({ 200, 300 }, 280);
        ASSERT_GE (counter.count(), 240);
    }
    int steps = 0, allocations = 0;
    // The limit of 400 stops the loop if particles never die; about 180 steps are expected.
    while (!system.particles.empty() && steps < 400)
    {
        // A fresh counter for each pass, so that only the step is counted. The final step, which
        // empties the list, is included.
        mvtest::ScopedAllocationCounter counter;
        step();
        allocations += counter.count();
        ++steps;
    }
    EXPECT_TRUE (system.particles.empty());
    EXPECT_EQ (allocations, 0) << "over " << steps << " steps";
}

TEST_F (Particles, Screen)
{
    // A dark page behind the transparent overlay, so that the light sprites stand out in the
    // picture.
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1d2127)); }
    } page;
    page.addAndMakeVisible (system);
    page.setSize (400, 800);
    system.setBounds (page.getLocalBounds());
    system.particleType = 3;
    fillUp ({ 200, 300 }, 120);
    // By the test's clock this is 480 ms, past the coast time, so the picture shows the burst
    // already falling and at 5/6 opacity.
    step (30); // 0.5 s
    widgettest::writeScreen (page, 400, 800, "particle-burst");
}
