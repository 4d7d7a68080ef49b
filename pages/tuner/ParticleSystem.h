#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

/** A transparent overlay that plays a short celebration: small sprites
    (smileys, smileys with party hats, eighth notes, or confetti of dots, stars
    and bars) fly out of a ring around a point, coast for a quarter of a second
    and then fall, fading out over their 3 s of life.

    Bursts add to the running one, up to maxParticles. The timer runs only
    while particles live; the mouse passes through to what lies beneath.
    Message thread only. */
class ParticleSystem : public juce::Component, public juce::Timer
{
public:
    ParticleSystem();
    ~ParticleSystem() override;

    /** One flying sprite. */
    struct Particle
    {
        juce::Image image;    // its own tinted copy of a sprite
        float x = 0, y = 0;   // pixels
        float vx = 0, vy = 0; // pixels per second
        float lifetime = 3.0f;
        float age = 0;             // seconds
        float angle = 0;           // radians
        float angularVelocity = 0; // radians per second
        float size = 1;            // drawing scale of the sprite
        float drag = 1;            // velocity factor per step
        float gravity = 0;         // pixels per second squared, downward
    };

    /** One sprite a burst may choose. */
    struct ParticleInfo
    {
        juce::Image image;
        bool randomSpin = false;
        bool randomSize = false;
        juce::Colour colour;
        bool useColour = false; // otherwise each particle gets a colour between blue and green
    };

    /** A burst of the current kind on a ring of radius size around centre
        (pixels, in this component). */
    void generateParticles (juce::Point<float> centre, float size);

    /** Adds count particles, each of a sprite picked from choices, while fewer
        than maxParticles live. */
    void emitParticles (const std::vector<ParticleInfo>& choices, juce::Point<float> centre, float size, int count);

    /** Confetti (kind 4) one time in eight, otherwise one of kinds 0 to 3. */
    void randomiseParticleType();

    /** One animation step of 1/60 s. */
    void timerCallback() override;
    void paint (juce::Graphics&) override;
    bool hitTest (int, int) override { return false; }

    // The shared sprites, light grey on transparent so that tinting colours
    // them; decoded from the compiled-in drawings on first use.
    static const juce::Image& getParticleSmiley();
    static const juce::Image& getParticleSmileyHat();
    static const juce::Image& getParticleEighthNotes();
    static const juce::Image& getParticlesNubbin();
    static const juce::Image& getParticlesStars();
    static const juce::Image& getParticlesBar();
    /** Lets the sprites go; the application's tear-down calls it once the
        pages are gone (a later burst would decode them again). */
    static void releaseSprites();

    static juce::Image particleSmiley;      // 64 x 64
    static juce::Image particleSmileyHat;   // 64 x 100
    static juce::Image particleEighthNotes; // 80 x 88
    static juce::Image particlesNubbin;     // 8 x 8
    static juce::Image particlesStars;      // 64 x 64
    static juce::Image particlesBar;        // 64 x 8

    static constexpr int numParticleTypes = 5;
    static constexpr int confettiType = 4;
    static constexpr int timerIntervalMs = 16;
    static constexpr float stepSeconds = 1.0f / 60.0f;
    static constexpr juce::int64 coastMs = 250; // after a burst, before the sprites fall
    static constexpr float fallingGravity = 1500.0f;
    /** Where burstStartMs goes once the sprites fall, so they are sent falling
        once per burst: 3000-02-01 00:00 UTC. */
    static constexpr juce::int64 farFutureMs = 32506358400000;

    std::vector<Particle> particles;
    int maxParticles = 240;
    juce::int64 burstStartMs = 0; // wall clock of the last burst
    int particleType = 0;         // the kind of the next burst, 0 to 4
    float scale = 1.0f;           // size factor of the current burst

    /** The random numbers and the wall clock in milliseconds; tests put their
        own in place. The random source must outlive the component. */
    juce::Random* random = &juce::Random::getSystemRandom();
    std::function<juce::int64()> clockMs = [] { return juce::Time::currentTimeMillis(); };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParticleSystem)
};
