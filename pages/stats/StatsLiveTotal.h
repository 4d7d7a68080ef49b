#pragma once

#include "state/StatsCalendar.h"

/** The practice total of a range that holds the running session, counted up to
    now. storedTotal already holds the session up to the latest of: the
    controller's last session record (lastPush), the session start (nothing of
    this session before it) and countedUntil, the moment an answer counted the
    session in itself because no record of it was stored yet (0: it did not).
    Only the time since that moment is added, so the running session is counted
    once; with no session (sessionStart 0) the stored total stands. Seconds. */
double liveSessionTotal (double storedTotal, double now, double sessionStart, double lastPush, double countedUntil);

/** Wall seconds since 1970: the controller's clock, or the system's without one. */
double statsWallNow();

/** liveSessionTotal with the controller's session fields and wall clock. */
double liveSessionTotalNow (double storedTotal, double countedUntil);

/** Today's local date by statsWallNow(). */
StatsCalendar::Date statsToday();
