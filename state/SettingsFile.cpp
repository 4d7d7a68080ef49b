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
} // namespace SettingsFile
