#include "state/SettingsFile.h"

#include "model/OutsideText.h"
#include "model/WholeFileWriter.h"

namespace SettingsFile
{
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes)
{
    return OutsideText::parseXml (data, numBytes);
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file)
{
    return OutsideText::parseXmlFile (file.getFullPathName());
}

bool write (const juce::XmlElement& element, const juce::File& file)
{
    return WholeFileWriter::writeXml (element, file);
}

juce::File keepAside (const juce::File& file)
{
    if (file.getSize() <= 0)
        return {};
    auto aside = file.getSiblingFile (file.getFileName() + keptAsideSuffix);
    if (aside.exists())
        aside = aside.getNonexistentSibling();
    return file.moveFileTo (aside) ? aside : juce::File();
}
} // namespace SettingsFile
