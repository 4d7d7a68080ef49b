#pragma once

#include <functional>
#include <juce_core/juce_core.h>

/** The one way the program writes a file: whole or not at all. The bytes go to a
    temporary file in the target's folder, are flushed to the disk and only then
    renamed over the target, so a crash, a full disk or a file size limit leaves the
    old file as it was. Every function is false when any step fails, also when the
    folder is missing (callers that may create it do so first). */
struct WholeFileWriter
{ /** The longest target name, in bytes of UTF-8, that can be written: Linux allows
     255 bytes, and the temporary file beside the target takes its name with a
     marker and a random number added. Callers that choose a name shorten it to this. */
    static constexpr int longestNameBytes = 200;

    static bool writeBytes (const void* data, size_t size, const juce::File& target);

    /** The same for content that `write` produces into the stream it is given (it
        returns false when it could not produce all of it), for content too large to
        hold in memory (copied audio, archives): the length on disk must match what
        the stream took before the file is renamed into place. */
    static bool writeStreamed (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);

    /** The element as a UTF-8 document with the XML declaration (encoding "UTF-8"),
        attributes wrapped at 60 characters and "\r\n" line ends. */
    static bool writeXml (const juce::XmlElement& element, const juce::File& target);
};
