/*
 * Turns scale XML into full records or into plain names. Both readers send the text through one
 * helper that checks the root, then walk the root's direct children in file order. An empty list
 * therefore means a valid root with nothing usable under it, while nullopt means the text as a
 * whole was refused.
 */
#include "model/ScaleFileReader.h"

#include "model/CatalogueText.h"

namespace KavoAudio
{
namespace
{
std::unique_ptr<juce::XmlElement> parseScalesRoot (const juce::String& xmlText)
{
    auto root = OutsideText::parseXmlText (xmlText, CatalogueText::maxFileBytes);
    if (root == nullptr || !root->getTagName().equalsIgnoreCase (ScaleFileReader::rootElementName))
        return nullptr;
    return root;
}

bool isScaleElement (const juce::XmlElement& e)
{
    return e.getTagName().equalsIgnoreCase (ScaleInfo::elementName);
}
} // namespace

std::optional<std::vector<ScaleInfo>> ScaleFileReader::readScales (const juce::String& xmlText)
{
    const auto root = parseScalesRoot (xmlText);
    if (root == nullptr)
        return std::nullopt;

    std::vector<ScaleInfo> scales;
    for (auto* child : root->getChildIterator())
    {
        ScaleInfo scale;
        if (isScaleElement (*child) && scale.setState (*child))
            scales.push_back (std::move (scale));
    }
    return scales;
}

std::optional<juce::StringArray> ScaleFileReader::readFavouriteNames (const juce::String& xmlText)
{
    const auto root = parseScalesRoot (xmlText);
    if (root == nullptr)
        return std::nullopt;

    juce::StringArray names;
    // Names are taken without setState(), so an entry whose intervals would be refused still
    // counts, and one without the attribute adds an empty string.
    for (auto* child : root->getChildIterator())
        if (isScaleElement (*child))
            names.add (child->getStringAttribute ("name"));
    return names;
}
} // namespace KavoAudio
