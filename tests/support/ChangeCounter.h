#pragma once

#include <juce_events/juce_events.h>
#include <utility>

namespace mvtest
{
/** Counts the change messages of one broadcaster. */
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b)
        : broadcaster (b)
    {
        broadcaster.addChangeListener (this);
    }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    /** Delivers a pending message at once, then returns the count and starts again at 0. */
    int take()
    {
        broadcaster.dispatchPendingMessages();
        return std::exchange (count, 0);
    }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};
} // namespace mvtest
