#include "state/SettingsFile.h"

#include "model/OutsideText.h"
#include "model/XmlFileWriter.h"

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
    return XmlFileWriter::write (element, file);
}
} // namespace SettingsFile
