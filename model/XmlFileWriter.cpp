#include "model/XmlFileWriter.h"

bool XmlFileWriter::write (const juce::XmlElement& element, const juce::File& target)
{
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = true; // declaration with encoding "UTF-8"
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    // XmlElement::writeTo (File) writes a juce::TemporaryFile beside the target,
    // flushes it (an fsync on POSIX) and renames it over the target only when every
    // byte was written.
    return element.writeTo (target, format);
}
