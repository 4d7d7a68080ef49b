#include "widgets/ResourceDrawings.h"

#include "BinaryData.h"

std::unique_ptr<juce::Drawable> ResourceDrawings::create (const juce::String& fileName)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const char* resource = BinaryData::namedResourceList[i];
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

juce::Image ResourceDrawings::getImage (const juce::String& fileName, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};

    const auto key =
        ("ResourceDrawings/" + fileName + "/" + juce::String (width) + "x" + juce::String (height)).hashCode64();
    auto image = juce::ImageCache::getFromHashCode (key);
    if (image.isValid())
        return image;

    const auto drawable = create (fileName);
    if (drawable == nullptr)
        return {};
    image = juce::Image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        drawable->drawWithin (g, { 0.0f, 0.0f, (float)width, (float)height }, juce::RectanglePlacement::centred, 1.0f);
    }
    juce::ImageCache::addImageToCache (image, key);
    return image;
}
