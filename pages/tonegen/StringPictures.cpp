#include "pages/tonegen/StringPictures.h"

#include <array>

namespace
{
/** How one picture's string looks. Thickness and winding pitch in picture pixels
    (on the pad the string shows half as wide). */
struct StringLook
{
    float thickness;
    juce::uint32 core;    // the string's colour at its centre
    juce::uint32 edge;    // at its sides, for a round look
    float windingPitch;   // 0 for a plain string
    juce::uint32 winding; // the lines between the turns of a wound string
};

constexpr std::array<StringLook, StringPictures::numPictures> looks{ {
    { 6.0f, 0xffeef1f4, 0xff8a9096, 0.0f, 0 },           // 1 plain steel
    { 12.0f, 0xffdde1e5, 0xff70767c, 3.0f, 0x99484c50 }, // 2 wound steel
    { 10.0f, 0xfff6f3ea, 0xffb5b0a2, 0.0f, 0 },          // 3 clear nylon
    { 12.0f, 0xffe8c98e, 0xff9a7440, 0.0f, 0 },          // 4 gut
    { 14.0f, 0xffe0b070, 0xff8c5e28, 3.0f, 0x995a3a14 }, // 5 bronze wound
    { 20.0f, 0xffd2d6da, 0xff62686e, 4.0f, 0x99404448 }, // 6 heavy wound steel
    { 18.0f, 0xffe09a6c, 0xff8a4a24, 4.0f, 0x99582c10 }, // 7 copper wound
    { 14.0f, 0xfff0f0f0, 0xff9c9c9c, 2.0f, 0x80606060 }, // 8 silver-wound nylon
    { 12.0f, 0xff5a5a5e, 0xff1e1e20, 0.0f, 0 },          // 9 black nylon
} };

/** The string-kind codes each picture stands for, as inclusive ranges. */
struct KindRange
{
    int first, last, picture;
};
constexpr std::array<KindRange, 9> kindRanges{ {
    { 4, 5, 2 },
    { 6, 6, 3 },
    { 7, 8, 4 },
    { 9, 10, 5 },
    { 11, 12, 1 },
    { 13, 14, 6 },
    { 15, 16, 7 },
    { 17, 18, 8 },
    { 19, 20, 9 },
} };

constexpr juce::int64 cacheKeyBase = 0x4d5653747250; // keeps the keys apart from other cached images

juce::Image draw (const StringLook& look)
{
    juce::Image image (juce::Image::ARGB, StringPictures::width, StringPictures::height, true);
    juce::Graphics g (image);
    const float centre = StringPictures::width * 0.5f;
    const float left = centre - look.thickness * 0.5f;
    const juce::Rectangle<float> body (left, 0.0f, look.thickness, (float)StringPictures::height);

    juce::ColourGradient round (juce::Colour (look.edge), left, 0.0f, juce::Colour (look.edge), left + look.thickness,
                                0.0f, false);
    round.addColour (0.4, juce::Colour (look.core));
    g.setGradientFill (round);
    g.fillRect (body);

    if (look.windingPitch > 0.0f)
    {
        // The turns of the winding cross the string at a slant.
        g.setColour (juce::Colour (look.winding));
        const float slant = look.thickness * 0.35f;
        for (float y = -slant; y < (float)StringPictures::height; y += look.windingPitch)
            g.drawLine (left, y + slant, left + look.thickness, y, 1.0f);
    }
    return image;
}
} // namespace

int StringPictures::pictureForStringKind (int code) noexcept
{
    if (code <= 3)
        return 1;
    if (code > 20)
        return 2;
    for (const auto& range : kindRanges)
        if (code >= range.first && code <= range.last)
            return range.picture;
    return 1;
}

juce::Image StringPictures::get (int picture)
{
    if (picture < 1 || picture > numPictures)
        picture = 1;
    const auto key = cacheKeyBase + picture;
    auto image = juce::ImageCache::getFromHashCode (key);
    if (image.isNull())
    {
        image = draw (looks[(size_t)picture - 1]);
        juce::ImageCache::addImageToCache (image, key);
    }
    return image;
}
