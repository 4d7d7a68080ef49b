#pragma once

#include <juce_core/juce_core.h>

/** Recursive folder listings for the catalogue scans. Hidden entries are skipped and
    symbolic links are followed, but every real directory is entered at most once
    (compared by its resolved path), so a link that points back up the tree, or a
    chain of links that does, ends the walk there instead of running it round the
    cycle until the path grows too long. */
struct DirectoryWalk
{
    /** Every directory below root at any depth (root itself not included), sorted by
        path so a scan runs in the same order on every machine. A directory reached a
        second time through a link is left out. */
    static juce::Array<juce::File> findDirectories (const juce::File& root);

    /** Every file whose name matches the wildcard (letter case compared as the
        platform compares file names), directly in root or, with recursive, at any
        depth below it; sorted by path. */
    static juce::Array<juce::File> findFiles (const juce::File& root, const juce::String& wildcard, bool recursive);
};
