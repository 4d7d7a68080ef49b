#pragma once

#include <juce_core/juce_core.h>

/** What a path handed to the program names, found without opening it.

    Opening is not harmless: open() on a named pipe waits until a writer comes, for
    ever when none does; a device may never end; a socket cannot be opened at all.
    So every file named from outside (the command line, a later launch, a drop, a
    file dialog) and every file read as outside text is opened only once it shows
    to be a regular file here. Links are followed: a link to a regular file is one. */
struct OutsideFile
{
    enum class Kind
    {
        missing, // nothing that can be reached there, also a link that leads nowhere
        regular,
        folder,
        special // a named pipe, a device or a socket
    };

    static Kind kindOf (const juce::File& file);
    static bool isRegular (const juce::File& file) { return kindOf (file) == Kind::regular; }
};
