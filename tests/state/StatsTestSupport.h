#pragma once

#include "state/StatsManager.h"
#include "support/LocalTime.h"
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <string>
#include <thread>

namespace statstest
{
using mvtest::localTime;
using mvtest::ScopedTimeZone;

/** A store on a fresh database file in a temporary folder, without a worker. */
struct StoreOnDisk
{
    StoreOnDisk() { store.initDatabase (file().getFullPathName()); }

    juce::File file() const { return folder / ".stats.db"; }

    mvtest::TempFolder folder;
    StatsManager store;
};

inline SessionStatsInfo session (double start, double duration)
{
    SessionStatsInfo s;
    s.start = start;
    s.duration = duration;
    return s;
}

inline KavoAudio::NoteStatsInfo note (int midiNote, double start, float duration, float avgOffset = 0.0f)
{
    KavoAudio::NoteStatsInfo n;
    n.note = midiNote;
    n.timestamp = start;
    n.duration = duration;
    n.avgOffset = avgOffset;
    n.avgAbsOffset = std::abs (avgOffset);
    n.minOffset = avgOffset;
    n.maxOffset = avgOffset;
    n.count = 1;
    return n;
}

/** A passage of the given span whose notes are all in tune. */
inline KavoAudio::PitchStatsInfo passage (double start, float duration,
                                          std::vector<KavoAudio::NoteStatsInfo> notes = {})
{
    KavoAudio::PitchStatsInfo p;
    p.timestamp = start;
    p.duration = duration;
    p.activeDuration = duration;
    p.inTuneRatio = 1.0f;
    p.notes = std::move (notes);
    return p;
}
/** Holds the store's lock on a thread of its own until released, so that every job
    waits in its first query. */
class StoreLockHolder
{
public:
    explicit StoreLockHolder (StatsManager& store)
        : thread (
              [this, &store]
              {
                  const juce::ScopedLock sl (store.getLock());
                  locked.signal();
                  released.wait();
              })
    {
        locked.wait();
    }

    ~StoreLockHolder() { release(); }

    void release()
    {
        released.signal();
        if (thread.joinable())
            thread.join();
    }

private:
    juce::WaitableEvent locked, released;
    std::thread thread;
};

} // namespace statstest
