#pragma once

#include "controller/ChildProcessList.h"

#include <functional>
#include <juce_core/juce_core.h>

/** Opens a local document (the users' guide, an exported file) in the desktop's
    default application: "xdg-open" is started with the path as its own argument,
    never through a shell, so no character of the path can become a command. Only a
    regular file without execute permission is handed over, so a program or script
    that arrived in the data folder is never run by "opening" it. Message thread. */
class LocalDocumentLauncher
{
public:
    /** Starts a program with an argument list (the program first); true when it
        started. Tests put a recorder here. */
    using Starter = std::function<bool (const juce::StringArray& arguments)>;

    /** Starts "xdg-open" as a child process. */
    LocalDocumentLauncher();
    explicit LocalDocumentLauncher (Starter starterToUse);

    /** A regular file (after following links) that nobody may execute. */
    static bool isOpenable (const juce::File& document);

    /** Hands the document to "xdg-open"; false when it is not openable or the
        program could not be started. */
    bool open (const juce::File& document);

    /** Shows a folder in the desktop's file manager, the same way: "xdg-open" with
        the folder's path as its own argument; false when it is not a folder (after
        following links) or the program could not be started. */
    bool openFolder (const juce::File& folder);

    static constexpr const char* openerProgram = "xdg-open";

private:
    Starter starter;
    ChildProcessList children;

    JUCE_DECLARE_NON_COPYABLE (LocalDocumentLauncher)
};
