#pragma once

#include <juce_events/juce_events.h>
#include <mutex>

/** What the program has to tell the user about its own files: a settings file set
    aside, values reset, a save that failed, a statistics database replaced. The
    core library cannot show a box, so it collects the texts here and the
    application shows them once its main window is up.

    Each text is taken once per run: the same failure met again (every autosave of
    a full disk) adds nothing. Every text goes to the standard error stream as it
    is added, which is all the user gets when the window is already gone (a save at
    quit). Listeners hear of new texts asynchronously on the message thread; add()
    may be called from any thread. */
class NoticeList : public juce::ChangeBroadcaster
{
public:
    /** Keeps the text for the next take(), unless it was added before in this run. */
    void add (const juce::String& text);

    /** The texts added since the last take, in their order. */
    juce::StringArray take();

    /** Every text added in this run, taken or not. */
    juce::StringArray getAll() const;

private:
    mutable std::mutex mutex; // guards both lists
    juce::StringArray said, pending;
};
