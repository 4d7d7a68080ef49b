#include "pages/tuner/ParticleSystem.h"

#include <BinaryData.h>
#include <cmath>

juce::Image ParticleSystem::particleSmiley;
juce::Image ParticleSystem::particleSmileyHat;
juce::Image ParticleSystem::particleEighthNotes;
juce::Image ParticleSystem::particlesNubbin;
juce::Image ParticleSystem::particlesStars;
juce::Image ParticleSystem::particlesBar;

namespace
{
enum class Sprite
{
    smiley,
    smileyHat,
    eighthNotes,
    nubbin,
    star,
    bar
};

constexpr juce::uint32 green = 0xff008000;  // juce::Colours::green
constexpr juce::uint32 yellow = 0xffffff00; // juce::Colours::yellow

struct Choice
{
    Sprite sprite;
    bool randomSpin, randomSize;
    juce::uint32 colour;
    bool useColour;
};

struct BurstKind
{
    int numChoices;
    Choice choices[3];
    int count; // particles per burst
};

constexpr BurstKind burstKinds[ParticleSystem::numParticleTypes] = {
    { 1, { { Sprite::smiley, true, false, green, true } }, 2 },
    { 1, { { Sprite::smileyHat, true, false, green, true } }, 2 },
    { 1, { { Sprite::eighthNotes, false, true, 0, false } }, 2 },
    { 3,
      { { Sprite::smiley, true, false, green, true },
        { Sprite::smileyHat, true, false, 0, false },
        { Sprite::eighthNotes, false, true, 0, false } },
      2 },
    { 3,
      { { Sprite::nubbin, true, true, 0, false },
        { Sprite::star, true, false, yellow, true },
        { Sprite::bar, true, true, 0, false } },
      4 },
};

// A ring of radius 280 px is a burst of natural size.
constexpr float naturalRingRadius = 280.0f;
constexpr float minScale = 0.35f, maxScale = 2.0f;
constexpr float baseSpeed = 90.0f; // pixels per second at scale 1
constexpr float maxJitter = 20.0f; // pixels
constexpr float maxSpread = 0.3f * juce::MathConstants<float>::pi;
// Ages are sums of fixed steps; their rounding must not cost a particle an
// extra frame of life.
constexpr float ageTolerance = 1.0e-4f;

juce::Image decode (const char* data, int size, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    if (auto drawable = juce::Drawable::createFromImageData (data, (size_t)size))
    {
        juce::Graphics g (image);
        drawable->drawWithin (g, { 0.0f, 0.0f, (float)width, (float)height }, juce::RectanglePlacement::stretchToFit,
                              1.0f);
    }
    return image;
}

const juce::Image& loaded (juce::Image& sprite, const char* data, int size, int width, int height)
{
    if (!sprite.isValid())
        sprite = decode (data, size, width, height);
    return sprite;
}

const juce::Image& spriteImage (Sprite sprite)
{
    switch (sprite)
    {
    case Sprite::smiley:
        return ParticleSystem::getParticleSmiley();
    case Sprite::smileyHat:
        return ParticleSystem::getParticleSmileyHat();
    case Sprite::eighthNotes:
        return ParticleSystem::getParticleEighthNotes();
    case Sprite::nubbin:
        return ParticleSystem::getParticlesNubbin();
    case Sprite::star:
        return ParticleSystem::getParticlesStars();
    case Sprite::bar:
        break;
    }
    return ParticleSystem::getParticlesBar();
}

/** A copy of the sprite in which every pixel takes the colour's hue and
    saturation and keeps its own brightness and alpha. */
juce::Image tinted (const juce::Image& sprite, juce::Colour colour)
{
    const auto source = sprite.convertedToFormat (juce::Image::ARGB);
    juce::Image image (juce::Image::ARGB, source.getWidth(), source.getHeight(), false, juce::SoftwareImageType());

    // The colour at full brightness: a pixel of brightness v is v times it.
    // Pixels are stored premultiplied, so their largest channel is v * alpha
    // and scaling the full colour by it gives the premultiplied result.
    const auto full = juce::Colour::fromHSV (colour.getHue(), colour.getSaturation(), 1.0f, 1.0f);
    const float kr = full.getFloatRed(), kg = full.getFloatGreen(), kb = full.getFloatBlue();

    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
        {
            const auto* s = reinterpret_cast<const juce::PixelARGB*> (from.getPixelPointer (x, y));
            auto* d = reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (x, y));
            const float v = (float)juce::jmax (s->getRed(), s->getGreen(), s->getBlue());
            d->setARGB (s->getAlpha(), (juce::uint8)juce::roundToInt (v * kr), (juce::uint8)juce::roundToInt (v * kg),
                        (juce::uint8)juce::roundToInt (v * kb));
        }
    return image;
}

/** Where a particle's sprite lands: centred on its position, scaled and turned. */
juce::AffineTransform placementOf (const ParticleSystem::Particle& p)
{
    return juce::AffineTransform::translation (-0.5f * (float)p.image.getWidth(), -0.5f * (float)p.image.getHeight())
        .scaled (p.size)
        .rotated (p.angle)
        .translated (p.x, p.y);
}

/** The pixels a particle's sprite may touch. */
juce::Rectangle<int> footprintOf (const ParticleSystem::Particle& p)
{
    return p.image.getBounds().toFloat().transformedBy (placementOf (p)).getSmallestIntegerContainer();
}
} // namespace

const juce::Image& ParticleSystem::getParticleSmiley()
{
    return loaded (particleSmiley, BinaryData::particle_smiley_svg, BinaryData::particle_smiley_svgSize, 64, 64);
}

const juce::Image& ParticleSystem::getParticleSmileyHat()
{
    return loaded (particleSmileyHat, BinaryData::particle_smiley_hat_svg, BinaryData::particle_smiley_hat_svgSize, 64,
                   100);
}

const juce::Image& ParticleSystem::getParticleEighthNotes()
{
    return loaded (particleEighthNotes, BinaryData::particle_eighth_notes_svg,
                   BinaryData::particle_eighth_notes_svgSize, 80, 88);
}

const juce::Image& ParticleSystem::getParticlesNubbin()
{
    return loaded (particlesNubbin, BinaryData::particle_nubbin_svg, BinaryData::particle_nubbin_svgSize, 8, 8);
}

const juce::Image& ParticleSystem::getParticlesStars()
{
    return loaded (particlesStars, BinaryData::particle_star_svg, BinaryData::particle_star_svgSize, 64, 64);
}

const juce::Image& ParticleSystem::getParticlesBar()
{
    return loaded (particlesBar, BinaryData::particle_bar_svg, BinaryData::particle_bar_svgSize, 64, 8);
}

void ParticleSystem::releaseSprites()
{
    for (auto* sprite : { &particleSmiley, &particleSmileyHat, &particleEighthNotes, &particlesNubbin, &particlesStars,
                          &particlesBar })
        *sprite = juce::Image();
}

ParticleSystem::ParticleSystem()
{
    randomiseParticleType();
}

ParticleSystem::~ParticleSystem()
{
    stopTimer();
}

void ParticleSystem::randomiseParticleType()
{
    particleType = random->nextInt (8) == 0 ? confettiType : random->nextInt (4);
}

void ParticleSystem::generateParticles (juce::Point<float> centre, float size)
{
    scale = juce::jlimit (minScale, maxScale, size / naturalRingRadius);
    burstStartMs = clockMs();

    const auto& kind = burstKinds[juce::jlimit (0, numParticleTypes - 1, particleType)];
    std::vector<ParticleInfo> choices;
    choices.reserve ((size_t)kind.numChoices);
    for (int i = 0; i < kind.numChoices; ++i)
    {
        const auto& c = kind.choices[i];
        choices.push_back (
            { spriteImage (c.sprite), c.randomSpin, c.randomSize, juce::Colour (c.colour), c.useColour });
    }
    emitParticles (choices, centre, size, kind.count);
}

void ParticleSystem::emitParticles (const std::vector<ParticleInfo>& choices, juce::Point<float> centre, float size,
                                    int count)
{
    if (choices.empty())
        return;

    auto r = [this] { return random->nextFloat(); };
    for (int n = 0; n < count; ++n)
    {
        const float speed = std::sqrt (scale) * baseSpeed * (0.7f + 0.5f * r());
        // Angles run clockwise from straight up.
        const float startAngle = juce::MathConstants<float>::twoPi * r();
        const float jitter = maxJitter * r();
        const float jitterAngle = juce::MathConstants<float>::twoPi * r();
        const float flightAngle = startAngle + maxSpread * r();

        const auto& choice = choices[(size_t)random->nextInt ((int)choices.size())];
        juce::Colour colour = choice.colour;
        if (!choice.useColour)
        {
            const float towardGreen = r();
            colour = juce::Colours::blue.interpolatedWith (juce::Colours::green, towardGreen)
                         .withSaturation (0.5f + 0.5f * r());
        }
        const float spin = choice.randomSpin ? (r() - 0.5f) * 0.8f : 0.0f;
        const float drawScale = choice.randomSize ? (r() + 0.5f) * scale : 0.8f * scale;

        if ((int)particles.size() >= maxParticles)
            continue;

        Particle p;
        p.image = tinted (choice.image, colour);
        p.x = centre.x + size * std::sin (startAngle) + jitter * std::sin (jitterAngle);
        p.y = centre.y - size * std::cos (startAngle) - jitter * std::cos (jitterAngle);
        p.vx = speed * std::sin (flightAngle);
        p.vy = -speed * std::cos (flightAngle);
        p.angularVelocity = spin;
        p.size = drawScale;
        particles.push_back (std::move (p));

        if (!isTimerRunning())
            startTimer (timerIntervalMs);
    }
}

void ParticleSystem::timerCallback()
{
    // Only the squares each sprite was and is in are painted again, one per sprite:
    // the overlay spans the page, and a burst spreads over most of it, so one
    // rectangle round them all would repaint nearly the whole page beneath sixty
    // times a second.
    constexpr float dt = stepSeconds;
    const auto bounds = getLocalBounds();
    for (auto& p : particles)
    {
        const auto before = footprintOf (p);
        p.vx *= p.drag;
        p.vy = p.vy * p.drag + p.gravity * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.angle += p.angularVelocity * dt;
        p.age += dt;
        // The last step of a sprite clears where it was.
        const auto area = before.getUnion (footprintOf (p)).getIntersection (bounds);
        if (!area.isEmpty())
            repaint (area);
    }

    for (auto i = (int)particles.size() - 1; i >= 0; --i)
        if (particles[(size_t)i].age >= particles[(size_t)i].lifetime - ageTolerance)
            particles.erase (particles.begin() + i);

    if (clockMs() - burstStartMs > coastMs)
    {
        for (auto& p : particles)
            p.gravity = fallingGravity;
        burstStartMs = farFutureMs;
    }

    if (particles.empty() && isTimerRunning())
    {
        stopTimer();
        randomiseParticleType();
    }
}

void ParticleSystem::paint (juce::Graphics& g)
{
    for (const auto& p : particles)
    {
        const float opacity = juce::jlimit (0.0f, 1.0f, 1.0f - p.age / p.lifetime);
        if (opacity <= 0.0f || !p.image.isValid())
            continue;
        // Clipped to the sprite's own square first: the renderer builds the clip of
        // every transformed image from the clip in force, which is the whole overlay.
        const juce::Graphics::ScopedSaveState saved (g);
        if (!g.reduceClipRegion (footprintOf (p)))
            continue;
        const auto transform = placementOf (p);
        g.setOpacity (opacity);
        g.drawImageTransformed (p.image, transform, false);
    }
}
