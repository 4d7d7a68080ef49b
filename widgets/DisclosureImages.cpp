#include "widgets/DisclosureImages.h"

namespace
{
struct Point
{
    float x, y; // fractions of the image's width and height
};

struct Stroke
{
    int numPoints;
    Point points[5];
};

// One mark: open polylines stroked with round ends in one colour.
struct Mark
{
    juce::int64 cacheKey; // arbitrary, unique among the program's cached images
    int width, height;
    juce::uint32 colour;
    float strokeWidth; // fraction of the width
    int numStrokes;
    Stroke strokes[2];
};

constexpr juce::uint32 accentColour = 0xff66ccff; // as the selected-row text
constexpr juce::uint32 quietGrey = 0xffb3b3b3;    // a mark must not outshine the row text

constexpr Mark checkmarkMark{ 0x6d76636865636b31,
                              36,
                              36,
                              accentColour,
                              0.11f,
                              1,
                              { { 3, { { 0.18f, 0.53f }, { 0.40f, 0.75f }, { 0.83f, 0.25f } } } } };

constexpr Mark arrowMark{
    0x6d76617272777231, 86, 83, quietGrey, 0.09f, 1, { { 3, { { 0.36f, 0.16f }, { 0.66f, 0.50f }, { 0.36f, 0.84f } } } }
};

// A box open at its top-right corner, and an arrow leaving through the gap.
constexpr Mark externalMark{
    0x6d76657874726e31,
    30,
    30,
    quietGrey,
    0.08f,
    2,
    { { 5, { { 0.45f, 0.22f }, { 0.18f, 0.22f }, { 0.18f, 0.82f }, { 0.78f, 0.82f }, { 0.78f, 0.55f } } },
      { 5, { { 0.45f, 0.55f }, { 0.86f, 0.14f }, { 0.60f, 0.14f }, { 0.86f, 0.14f }, { 0.86f, 0.40f } } } }
};

juce::Image render (const Mark& mark)
{
    auto image = juce::ImageCache::getFromHashCode (mark.cacheKey);
    if (image.isValid())
        return image;

    const float w = (float)mark.width, h = (float)mark.height;
    image = juce::Image (juce::Image::ARGB, mark.width, mark.height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setColour (juce::Colour (mark.colour));
        for (int s = 0; s < mark.numStrokes; ++s)
        {
            const auto& stroke = mark.strokes[s];
            juce::Path path;
            path.startNewSubPath (stroke.points[0].x * w, stroke.points[0].y * h);
            for (int p = 1; p < stroke.numPoints; ++p)
                path.lineTo (stroke.points[p].x * w, stroke.points[p].y * h);
            g.strokePath (path, juce::PathStrokeType (mark.strokeWidth * w, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
        }
    }
    juce::ImageCache::addImageToCache (image, mark.cacheKey);
    return image;
}
} // namespace

juce::Image DisclosureImages::checkmark()
{
    return render (checkmarkMark);
}

juce::Image DisclosureImages::arrow()
{
    return render (arrowMark);
}

juce::Image DisclosureImages::external()
{
    return render (externalMark);
}
