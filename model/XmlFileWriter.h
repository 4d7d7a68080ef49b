#pragma once

#include <juce_core/juce_core.h>

/** The one way the program writes an XML file: whole or not at all. */
struct XmlFileWriter
{
    /** Writes the element as a UTF-8 document with the XML declaration (encoding
        "UTF-8"), attributes wrapped at 60 characters and "\r\n" line ends. The text
        goes to a temporary file in the target's folder, is flushed to the disk and
        only then renamed over the target, so a crash or a full disk leaves the old
        file as it was. False when any step fails, also when the folder is missing
        (callers that may create it do so first). */
    static bool write (const juce::XmlElement& element, const juce::File& target);
};
