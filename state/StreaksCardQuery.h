#pragma once

#include "state/StatsRecords.h"

class StatsManager;

/** The figures of the streaks card at a moment (seconds since 1970): today's
    sessions, the previous practice day's sessions, the current and the longest
    streak, and the metronome, tone-generator and recording aggregates over today
    or, while today holds fewer than two sessions, over the previous practice
    day. Every statement takes the store's lock; callable from any thread. A null
    or closed store leaves every figure at its default. */
StreakAllStatsResults queryStreaksCard (StatsManager* store, double now);

#include <functional>
#include <juce_core/juce_core.h>

/** Hands the streaks card's query results to a receiver that may go away at any
    moment: the card's query job and the card share it. A query under way when
    the receiver detaches finishes but delivers nothing; a delivery in progress
    finishes before detach() returns. */
class StreaksCardDelivery
{
public:
    using Receiver = std::function<void (const StreakAllStatsResults&)>;

    explicit StreaksCardDelivery (Receiver);

    /** From now on nothing is delivered. */
    void detach();

    /** Runs the query (on any thread) and delivers it unless detached. */
    void run (StatsManager* store, double now);

    /** Delivers unless detached; false when detached. */
    bool deliver (const StreakAllStatsResults&);

private:
    juce::CriticalSection lock;
    Receiver receiver;

    JUCE_DECLARE_NON_COPYABLE (StreaksCardDelivery)
};
