#pragma once

#include <functional>
#include <juce_core/juce_core.h>
#include <optional>

/** The one way the program writes a file: whole or not at all. The bytes go to a
    temporary file in the target's folder, are flushed to the disk and only then
    renamed over the target, so a crash, a full disk or a file size limit leaves the
    old file as it was. Every function is false when any step fails, also when the
    folder is missing (callers that may create it do so first).

    A target that is a symbolic link (a settings file kept in a folder of dotfiles)
    is written through: the temporary file goes beside the file at the end of the
    links and is renamed over that one, so the link stays a link and its target gets
    the new bytes. */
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

    /** Where a write of the target lands: the target, or for a symbolic link the
        path at the end of its links, followed as the system follows them (a relative
        link from its own folder). A link that leads nowhere gives the path it names,
        which the write creates when that folder exists. Nothing when the links go
        round in a circle or are too many to follow. */
    static std::optional<juce::File> destinationOf (const juce::File& target);

    /** True for a name that a write of the destination gives its temporary file
        (juce::TemporaryFile's): the destination's name without its extension,
        "_temp", the random part (one to eight lower-case hex digits), the number the
        framework adds when that name is taken ("_2" after a digit, "2" after a
        letter), then the extension. */
    static bool isTemporaryNameFor (const juce::String& fileName, const juce::File& destination);

    /** Deletes what writes of the target that never finished (the program killed
        while saving) left: the regular files that bear its temporary names beside
        it and beside its destination, and nothing else. Only while no write of the
        target can be under way: at start-up. Returns how many went. */
    static int removeLeftoverTemporaries (const juce::File& target);
};
