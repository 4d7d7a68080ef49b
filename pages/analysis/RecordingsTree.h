#pragma once

#include <juce_core/juce_core.h>

/** The changes the recordings panel makes to the recordings folder tree: names
    checked as one file-name component, moves and renames that never replace an
    entry, deletions that never follow a link, and new folders. A file's loop
    sidecar goes with it. Message thread (the file operations block it while they
    run). */
class RecordingsTree
{
public:
    /** True when the name is one legal entry of a folder: not empty, not "." or
        "..", not starting with "." (the list hides such names, and the loop
        sidecars use them), free of "/" and control characters (NUL included), and
        at most maxNameBytes long in UTF-8. */
    static bool isLegalName (const juce::String& name);

    /** True when the folder, with its links resolved, is the root or lies below
        it (the root's links resolved too). */
    static bool isInside (const juce::File& folder, const juce::File& root);

    /** True when something (a dangling link included) has that name. */
    static bool isTaken (const juce::File& entry);

    /** Moves the entry into the folder under the first free name made of stem and
        extension: stem + extension, else stem + " (2)" + extension, " (3)" and so
        on. The move itself refuses to replace anything, so a name taken meanwhile
        only leads to the next number. A file's loop sidecar follows it. The new
        place, or a nonexistent file when nothing was moved (no legal free name,
        the file system refused). */
    static juce::File moveToFreeName (const juce::File& entry, const juce::File& folder, const juce::String& stem,
                                      const juce::String& extension);

    /** Deletes the entry: a link as a link, a folder with everything in it
        (without following links inside), a file with its loop sidecar. True when
        it is gone. */
    static bool remove (const juce::File& entry);

    /** The folder of that name inside parent, made when it does not exist yet; a
        nonexistent file when the name is not legal or something else has it. */
    static juce::File createFolder (const juce::File& parent, const juce::String& name);

    /** The longest name of one entry the file systems here take, in bytes. */
    static constexpr size_t maxNameBytes = 255;
    /** Numbered names tried before a move gives up. */
    static constexpr int maxNumberedNames = 10000;
};
