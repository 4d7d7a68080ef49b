/*
 * Finds SVG files embedded in BinaryData and turns them into drawables or rendered images.
 * getImage asks JUCE's shared image cache first and renders through createImage, and so through
 * create, only on a miss.
 */
#include "widgets/ResourceDrawings.h"

#include "BinaryData.h"

std::unique_ptr<juce::Drawable> ResourceDrawings::create (const juce::String& fileName)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const char* resource = BinaryData::namedResourceList[i];
        // The list holds generated identifiers, so each is mapped back to its original file name
        // for the comparison.
        if (fileName != BinaryData::getNamedResourceOriginalFilename (resource))
            continue;
        int size = 0;
        const char* data = BinaryData::getNamedResource (resource, size);
        if (data == nullptr)
            return nullptr;
        const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
        return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
    }
    return nullptr;
}

juce::Image ResourceDrawings::createImage (const juce::String& fileName, int width, int height)
{
    auto drawing = create (fileName);
    if (drawing == nullptr || width <= 0 || height <= 0)
        return {};
    // Cleared to transparent, so the margins stay empty when the drawing's proportions differ from
    // the image's.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    drawing->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return image;
}

juce::Image ResourceDrawings::getImage (const juce::String& fileName, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};

    // The size is part of the key, so 24x24 and 48x48 renderings are cached separately.
    const auto key =
        ("ResourceDrawings/" + fileName + "/" + juce::String (width) + "x" + juce::String (height)).hashCode64();
    auto image = juce::ImageCache::getFromHashCode (key);
    if (image.isValid())
        return image;

    image = createImage (fileName, width, height);
    // A failed rendering is not cached, so the next call tries again.
    if (image.isValid())
        juce::ImageCache::addImageToCache (image, key);
    return image;
}
