/*
 * Turns the program's SVG drawings into images of a requested size, recoloured for the wanted
 * look. Each public method picks a file, a look and the drawing's canvas size and hands them to
 * render, which answers from JUCE's image cache or loads, recolours, draws and caches. A look is a
 * short list of colour replacements: parts of a drawing are found by their exact key colour, so a
 * drawing and the keys here must change together.
 */
#include "pages/metronome/MetronomeDisplayPictures.h"

#include "widgets/ResourceDrawings.h"

#include <array>

namespace
{
// Key colours of the character's drawing (RGB), each unique to one part.
constexpr juce::uint32 lampKey = 0xffd84a;
// Differs from lampKey by one step in blue: alike to the eye, yet distinct in the exact
// comparison, so lamp and glow can be changed separately.
constexpr juce::uint32 glowKey = 0xffd84b;
constexpr juce::uint32 openEyesKey = 0x7dffb0;
constexpr juce::uint32 closedEyesKey = 0x7dffb1;
constexpr juce::uint32 screenKey = 0x163a2e;
constexpr juce::uint32 mouthKey = 0x7dffb2;

// Zero alpha multiplies a part's own alpha to zero, so the part disappears without being removed.
constexpr juce::uint32 hidden = 0x00000000;
constexpr juce::uint32 darkLamp = 0xff4a4f57;

struct Recolour
{
    juce::uint32 key;
    juce::uint32 colour; // ARGB; its alpha multiplies the part's own
};

/** What each look changes in the drawing; the drawing itself is the lit look
    with both sets of eyes. */
struct Look
{
    const char* name;
    std::array<Recolour, 5> changes;
};

// Fills unused places in a look. render skips key 0, so pure black cannot serve as a key colour.
constexpr Recolour keep{ 0, 0 };

// Must stay in the order of the Character enum, whose value is the index. The names only go into
// the cache key.
constexpr Look looks[] = {
    { "lit", { { { closedEyesKey, hidden }, keep, keep, keep, keep } } },
    { "dark", { { { closedEyesKey, hidden }, { lampKey, darkLamp }, { glowKey, hidden }, keep, keep } } },
    { "asleep",
      { { { openEyesKey, hidden },
          { lampKey, darkLamp },
          { glowKey, hidden },
          { screenKey, 0xff0d211a },
          { mouthKey, 0xff3f7f58 } } } },
    { "green", { { { closedEyesKey, hidden }, { lampKey, 0xff39e36b }, { glowKey, 0xff39e36b }, keep, keep } } },
    { "amber", { { { closedEyesKey, hidden }, { lampKey, 0xffffa726 }, { glowKey, 0xffffa726 }, keep, keep } } },
    { "red", { { { closedEyesKey, hidden }, { lampKey, 0xffff3b30 }, { glowKey, 0xffff3b30 }, keep, keep } } },
};

// Key colours of the hand drawings.
constexpr juce::uint32 skinKey = 0x3a86e8;
constexpr juce::uint32 skinOutlineKey = 0x1b4f99;
constexpr juce::uint32 watchOpenEyesKey = 0x202021;
constexpr juce::uint32 watchSmileKey = 0x202022;
constexpr juce::uint32 watchClosedEyesKey = 0x202023;
constexpr juce::uint32 watchSleepMarkKey = 0x202024;

constexpr Look greenHand{ "green", { { { skinKey, 0xff33d65c }, { skinOutlineKey, 0xff178a38 }, keep, keep, keep } } };
constexpr Look watchLooks[] = {
    { "smiling", { { { watchClosedEyesKey, hidden }, { watchSleepMarkKey, hidden }, keep, keep, keep } } },
    { "asleep",
      { { { watchOpenEyesKey, hidden }, { watchSmileKey, hidden }, { watchSleepMarkKey, 0xffe8ffff }, keep, keep } } },
};

// Compares RGB without alpha and keeps the part's transparency: a half-transparent lamp turned
// green stays half transparent. Gradient and image fills come back unchanged.
juce::FillType recoloured (const juce::FillType& fill, const Recolour& change)
{
    if (!fill.isColour() || (fill.colour.getARGB() & 0xffffffu) != change.key)
        return fill;
    return juce::FillType (juce::Colour (change.colour).withMultipliedAlpha (fill.colour.getFloatAlpha()));
}

void recolour (juce::Component& part, const Recolour& change)
{
    if (auto* shape = dynamic_cast<juce::DrawableShape*> (&part))
    {
        shape->setFill (recoloured (shape->getFill(), change));
        shape->setStrokeFill (recoloured (shape->getStrokeFill(), change));
    }
    for (auto* child : part.getChildren())
        recolour (*child, change);
}

/** The drawing of that file, changed by the look, drawn over the drawing's own
    canvas (its view box), so that transparent margins keep their place. */
juce::Image render (const char* fileName, const Look* look, juce::Point<float> canvas, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    // Gives texts such as "hand_watch.svg/asleep@120x196". Two looks of one file need different
    // names, or one would be served the other's image.
    const auto key = (juce::String (fileName) + "/" + (look != nullptr ? look->name : "") + "@" + juce::String (width) +
                      "x" + juce::String (height))
                         .hashCode64();
    auto image = juce::ImageCache::getFromHashCode (key);
    if (image.isValid())
        return image;

    // A failed load is not cached, so the next call tries again.
    auto drawing = ResourceDrawings::create (fileName);
    if (drawing == nullptr)
        return {};
    // The changes run one after another over the whole drawing, so a new colour must not equal a
    // key that comes later in the same look, or it would be replaced again.
    if (look != nullptr)
        for (const auto& change : look->changes)
            if (change.key != 0)
                recolour (*drawing, change);

    image = juce::Image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    // Fits the canvas with its aspect kept: 992 x 1200 into 200 x 200 scales by 1/6 to about 165 x
    // 200, leaving some 17 transparent pixels on each side.
    const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                         .getTransformToFit ({ 0.0f, 0.0f, canvas.x, canvas.y }, image.getBounds().toFloat());
    drawing->draw (g, 1.0f, fit);
    juce::ImageCache::addImageToCache (image, key);
    return image;
}
} // namespace

juce::Image MetronomeDisplayPictures::character (Character look, int width, int height)
{
    return render ("tockwell.svg", &looks[(size_t)look], { 992.0f, 1200.0f }, width, height);
}

juce::Image MetronomeDisplayPictures::sleepingFace (int side)
{
    return render ("sleeping_face.svg", nullptr, { 450.0f, 450.0f }, side, side);
}

juce::Image MetronomeDisplayPictures::sneaker (bool mirrored, int width, int height)
{
    const auto plain = render ("sneaker.svg", nullptr, { sneakerWidth, sneakerHeight }, width, height);
    if (!mirrored || !plain.isValid())
        return plain;

    // Differs from the plain sneaker's key, so both versions can be cached at the same size.
    const auto key =
        (juce::String ("sneaker.svg/mirrored@") + juce::String (width) + "x" + juce::String (height)).hashCode64();
    auto image = juce::ImageCache::getFromHashCode (key);
    if (image.isValid())
        return image;
    image = juce::Image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    // Maps x to width - x: in a 100 pixel wide image the left edge lands at 100 and the right edge
    // at 0. Without the shift by width the picture would fall outside the image.
    g.drawImageTransformed (plain, juce::AffineTransform (-1.0f, 0.0f, (float)width, 0.0f, 1.0f, 0.0f));
    juce::ImageCache::addImageToCache (image, key);
    return image;
}

juce::Image MetronomeDisplayPictures::slantedHand (bool green, int width, int height)
{
    return render ("hand_slanted.svg", green ? &greenHand : nullptr, { handWidth, handHeight }, width, height);
}

juce::Image MetronomeDisplayPictures::watchHand (bool asleep, int width, int height)
{
    return render ("hand_watch.svg", &watchLooks[asleep ? 1 : 0], { watchHandWidth, watchHandHeight }, width, height);
}
