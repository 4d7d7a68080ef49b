// Practice sessions, timed events and daily goals fed to the statistics store, and
// the duration texts the pages show.
#include "controller/ActionBridge.h"
#include "engine/AudioTuner.h"
#include "engine/DroneSequencer.h"
#include "engine/HostTime.h"
#include "state/AppState.h"
#include "state/StatsManager.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr double secondsPerDay = 86400.0;

// A stored session whose start lies this close to ours is our session's row.
constexpr double sameSessionToleranceSeconds = 10.0;

// The daily-goal message stays longer than other pop-tips and needs more room.
constexpr int goalPopTipDurationMs = 7000;
constexpr int goalPopTipWidth = 160;

constexpr int timedEventCheckIntervalMs = 1000;
constexpr const char* manualEventType = "manual";

// Below this many seconds a duration may show tenths.
constexpr float tenthsLimitSeconds = 3.0f;
// Beyond this (about 31 years) a duration is shown as this; keeps the hours an int.
constexpr double longestShownSeconds = 1.0e9;

constexpr const char* onboardModeNames[] = { NEEDS_TRANS ("Never"), NEEDS_TRANS ("Every Launch"),
                                             NEEDS_TRANS ("Once a Day"), NEEDS_TRANS ("Once a Week") };

/** Local midnight at the start of the day of a wall time, in seconds since 1970. */
double localMidnightOf (double wallSeconds)
{
    const juce::Time now ((juce::int64)std::floor (wallSeconds * 1000.0));
    const juce::Time midnight (now.getYear(), now.getMonth(), now.getDayOfMonth(), 0, 0, 0, 0, true);
    return (double)midnight.toMilliseconds() / 1000.0;
}

juce::String printed (const char* format, auto... values)
{
    char text[64];
    std::snprintf (text, sizeof (text), format, values...);
    return text;
}
} // namespace

//==============================================================================
double ActionBridge::hostNow() const
{
    return hostClock ? hostClock() : KavoAudio::get_current_host_time_secs();
}

double ActionBridge::wallNow() const
{
    return wallClock ? wallClock() : (double)juce::Time::currentTimeMillis() / 1000.0;
}

//==============================================================================
void ActionBridge::initSessionStartTime()
{
    auto& state = *AppState::getInstance();
    sessionStartTime = wallNow();
    sessionResumeHostTime = pageClock = hostNow();
    pageDurations.fill (0.0);

    // The session's row exists from its first moment.
    pushSessionStats();

    if (auto* stats = state.statsManager)
    {
        StreakStatsResults streak;
        if (stats->updateStreaksTableNew (streak))
            currentStreakDays = std::max (1, streak.dayCount);

        const double midnight = localMidnightOf (sessionStartTime);
        SessionStatsAggrResults today;
        if (stats->getAggregateSessionStatsForTimeRange (midnight, midnight + secondsPerDay, today))
            todayPracticeSeconds = today.duration;
    }
    sessionStartMark = sessionStartTime;
}

double ActionBridge::pushSessionStats()
{
    if (!(sessionStartTime > 0.0))
        return sessionStartTime;

    auto& state = *AppState::getInstance();
    updatePageSessionDurations();
    const double now = wallNow();

    if (auto* stats = state.statsManager)
    {
        SessionStatsInfo record;
        SessionStatsInfo latest;
        if (stats->getLatestSessionBefore (now, latest) &&
            std::abs (latest.start - sessionStartTime) <= sameSessionToleranceSeconds)
            record.id = latest.id;

        record.start = sessionStartTime;
        record.duration = hostNow() - sessionResumeHostTime;
        record.tunerPageDuration = pageDurations[0];
        record.soundPageDuration = pageDurations[1];
        record.analysisPageDuration = pageDurations[2];
        record.metroPageDuration = pageDurations[3];
        record.lastPage = state.config.last_used_page;
        record.utcOffsetHours = juce::Time ((juce::int64) (now * 1000.0)).getUTCOffsetSeconds() / 3600;

        // Queued for the store's worker (dropped when its queue is full), or written at once.
        stats->pushSessionStats (record);
    }
    lastSessionPushTime = now;
    return now;
}

void ActionBridge::updatePageSessionDurations()
{
    const double now = hostNow();
    const int page = AppState::getInstance()->config.last_used_page;
    if (pageClock > 0.0 && page >= 0 && page < numPracticePages)
        pageDurations[(size_t)page] += now - pageClock;
    pageClock = now;
}

//==============================================================================
void ActionBridge::startTimedEvent (double limitSeconds)
{
    // A running event is dropped without a record.
    cancelTimedEvent();

    timedEventStartHostTime = hostNow();
    timedEventStartTime = wallNow();
    timedEventTargetSeconds = limitSeconds;
    if (limitSeconds > 0.0)
        startTimer (timedEventTimerId, timedEventCheckIntervalMs);
    AppState::getInstance()->metronomeBroadcaster.sendChangeMessage();
}

void ActionBridge::cancelTimedEvent()
{
    timedEventStartTime = 0.0;
    timedEventStartHostTime = 0.0;
    timedEventTargetSeconds = 0.0;
    stopTimer (timedEventTimerId);
}

juce::int64 ActionBridge::finishTimedEvent()
{
    if (!(timedEventStartTime > 0.0))
        return 0;

    auto& state = *AppState::getInstance();
    // The tuner passage under way ends with the event, so it is counted inside it.
    if (auto* tuner = state.audioTuner)
        tuner->closeStatsGroup = true;

    TimedEventInfo event;
    event.id = -1;
    event.startTimestamp = timedEventStartTime;
    event.endTimestamp = wallNow();
    event.targetDuration = timedEventTargetSeconds;
    event.eventType = manualEventType;
    // The store answers 0 when its database is closed: not stored either.
    const auto id = state.statsManager != nullptr ? state.statsManager->insertUpdateTimedEvent (event) : 0;
    lastTimedEventId = id > 0 ? id : -1;

    const double limit = timedEventTargetSeconds;
    timedEventStartTime = 0.0;
    timedEventStartHostTime = 0.0;
    stopTimer (timedEventTimerId);

    if (limit > 0.0)
    {
        // The time is up: the practice stops.
        if (isMetronomeEnabled())
            setMetronomeEnabled (false);
        const bool anyVoiceSounds =
            std::any_of (voiceSlots.begin(), voiceSlots.end(), [] (const VoiceSlot& slot) { return slot.active; });
        if (anyVoiceSounds)
            stopAllNotes();
        if (state.droneForSequence)
        {
            state.droneForSequence = false;
            if (auto* sequencer = state.droneSequencer)
                sequencer->droneForSequence = false;
        }
    }
    state.metronomeBroadcaster.sendChangeMessage();
    return lastTimedEventId;
}

void ActionBridge::timedEventTimerTick()
{
    const double elapsed = timedEventStartHostTime > 0.0 ? hostNow() - timedEventStartHostTime : 0.0;
    if (timedEventTargetSeconds > 0.0 && elapsed >= timedEventTargetSeconds)
    {
        finishTimedEvent();
        stopTimer (timedEventTimerId);
    }
}

//==============================================================================
void ActionBridge::checkUsageGoals()
{
    auto& state = *AppState::getInstance();
    auto* services = state.mainComponentServices;
    if (services != nullptr && services->isOnboardViewShowing())
        return;

    const double practiced = (sessionStartTime > 0.0 ? hostNow() - sessionResumeHostTime : 0.0) + todayPracticeSeconds;
    const double goal = state.config.daily_goal_minutes_new * 60.0;

    // Crossed since the previous check, and not at the first check of a session: a
    // goal met before the program started is not announced again.
    if (goal > 0.0 && practiced >= goal && goalCheckPracticed > 0.0 && goalCheckPracticed < goal &&
        services != nullptr && !goalMetMessages.isEmpty())
        services->showPopTip (goalMetMessages[juce::Random::getSystemRandom().nextInt (goalMetMessages.size())],
                              goalPopTipDurationMs, nullptr, goalPopTipWidth);
    goalCheckPracticed = practiced;
}

double ActionBridge::getCurrentSessionMetDuration() const
{
    auto* stats = AppState::getInstance()->statsManager;
    MetStatsAggrResults met;
    if (stats == nullptr || !stats->getAggregateMetStatsForTimeRange (sessionStartTime, wallNow(), met))
        return 0.0;
    // A run in progress is not stored yet: its time so far counts too. The start is
    // taken from the metronome's own clock, so it is compared against that clock.
    if (isMetronomeEnabled() && metronomeStartHostTime > 0.0)
        return met.duration + (KavoAudio::get_current_host_time_secs() - metronomeStartHostTime);
    return met.duration;
}

void ActionBridge::goingToBackground (bool stopping)
{
    if (!stopping)
    {
        keptRunningInBackground = true;
        return;
    }

    pushSessionStats();
    const bool anyVoiceSounds =
        std::any_of (voiceSlots.begin(), voiceSlots.end(), [] (const VoiceSlot& slot) { return slot.active; });
    if (!anyVoiceSounds)
    {
        // The notes played since the last passage would otherwise wait for the next one.
        pushRecentlyPlayedNotes (KavoAudio::tonegenStatsTones);
        pushRecentlyPlayedNotes (KavoAudio::tonegenStatsIntervals);
    }
    keptRunningInBackground = false;
}

//==============================================================================
juce::String ActionBridge::durationToString (double seconds, bool clockStyle, bool tenths)
{
    if (!std::isfinite (seconds))
        seconds = 0.0;
    seconds = juce::jlimit (-longestShownSeconds, longestShownSeconds, seconds);

    const float s = (float)std::fmod (seconds, 60.0);
    const int wholeSeconds = (int)s;
    const int hours = (int)(seconds / 3600.0);
    const int minutes = (int)(seconds / 60.0) % 60;

    if (hours > 0)
        return clockStyle ? printed ("%d:%02d:%02d", hours, minutes, wholeSeconds)
                          : printed ("%dh%dm%ds", hours, minutes, wholeSeconds);
    if (minutes > 0)
        return clockStyle ? printed ("%02d:%02d", minutes, wholeSeconds) : printed ("%dm%ds", minutes, wholeSeconds);
    if (tenths && s <= tenthsLimitSeconds)
        return clockStyle ? printed ("%02d:%02.1f", minutes, (double)s) : printed ("%.1fs", (double)s);
    return clockStyle ? printed ("%02d:%02d", minutes, wholeSeconds) : printed ("%ds", wholeSeconds);
}

juce::String ActionBridge::getOnboardModeToString (int mode)
{
    if (mode < 0 || mode >= (int)std::size (onboardModeNames))
        return {};
    return juce::translate (onboardModeNames[mode]);
}
