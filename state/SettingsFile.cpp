#include "state/SettingsFile.h"

#include "model/RecordXml.h"

namespace SettingsFile
{
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes)
{
    return RecordXml::parseUtf8 (static_cast<const char*> (data), numBytes);
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file)
{
    return RecordXml::parseFile (file.getFullPathName());
}

bool write (const juce::XmlElement& element, const juce::File& file)
{
    juce::XmlElement::TextFormat format; // declaration with encoding "UTF-8"
    format.addDefaultHeader = true;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    // XmlElement::writeTo writes a temporary file beside the target and renames it
    // over the target only when every byte was written.
    return element.writeTo (file, format);
}
} // namespace SettingsFile
