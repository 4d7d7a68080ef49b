#include "widgets/ResourceDrawings.h"

#include "MVImages.h"

std::unique_ptr<juce::Drawable> ResourceDrawings::create (const juce::String& fileName)
{
    for (int i = 0; i < MVImages::namedResourceListSize; ++i)
    {
        const char* resource = MVImages::namedResourceList[i];
        if (fileName != MVImages::getNamedResourceOriginalFilename (resource))
            continue;
        int size = 0;
        const char* data = MVImages::getNamedResource (resource, size);
        if (data == nullptr)
            return nullptr;
        const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
        return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
    }
    return nullptr;
}
