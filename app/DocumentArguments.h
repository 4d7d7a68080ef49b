#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** Documents handed to the program by other programs: on Linux they arrive as
    command-line arguments (the desktop entry's "%F"), one document per argument,
    as absolute paths or "file:" URLs. Each argument is taken as it stands, never as
    a shell line. Only local files that exist are used; every other scheme ("http:",
    "mailto:", …) and every missing file is ignored. */
struct DocumentArguments
{
    /** The local file an argument names: an absolute path, or a "file:" URL of this
        machine ("file:///…", "file://localhost/…", "file:/…") with its escapes
        decoded and any query or fragment left out. Nothing for anything else. */
    static std::optional<juce::File> localFileOf (const juce::String& argument);

    /** The existing files the arguments name, in their order. Whether one may be
        opened (a named pipe may not) is the importer's one check, which every file
        handed over passes through (ActionBridge::doImportFile). */
    static juce::Array<juce::File> existingFiles (const juce::StringArray& arguments);

    /** The arguments with relative paths made absolute against the folder, for a
        program started from a shell. Arguments with a scheme stay as they are. */
    static juce::StringArray withAbsolutePaths (const juce::StringArray& arguments, const juce::File& folder);

private:
    static std::optional<juce::String> decodeEscapes (const juce::String& text);
};
