#pragma once

#include "controller/ChildProcessList.h"
#include "controller/LocalDocumentLauncher.h"

/** Opens outside links in the desktop's web browser or mail client: "xdg-open" is
    started with the link as its own argument, never through a shell (JUCE's
    URL::launchInDefaultBrowser and Process::openDocument hand the text to
    "/bin/sh -c" on Linux). Only web links ("https:", "http:") and mail links
    ("mailto:") to one plain address without header fields are opened; any other
    text (files, scripts, other schemes) opens nothing. Message thread. */
class ExternalLinkOpener
{
public:
    using Starter = LocalDocumentLauncher::Starter;

    /** Starts "xdg-open" as a child process. */
    ExternalLinkOpener();
    explicit ExternalLinkOpener (Starter starterToUse);

    /** A web link with something after the scheme's "//", or a plain mail link;
        neither may hold blanks or control characters. Schemes compare without case. */
    static bool isOpenable (const juce::String& link);

    /** Hands the link to "xdg-open"; false when it is not openable or the program
        could not be started. */
    bool open (const juce::String& link);

private:
    static bool isPlainMailAddress (const juce::String& address);

    Starter starter;
    ChildProcessList children;

    JUCE_DECLARE_NON_COPYABLE (ExternalLinkOpener)
};
