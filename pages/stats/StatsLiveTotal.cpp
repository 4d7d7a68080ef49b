/*
 * Computes the running session's practice total and today's date from one wall clock, the
 * controller's where there is one.
 */
#include "pages/stats/StatsLiveTotal.h"

#include "controller/ActionBridge.h"
#include "state/AppState.h"

#include <algorithm>

double liveSessionTotal (double storedTotal, double now, double sessionStart, double lastPush, double countedUntil)
{
    if (sessionStart <= 0.0)
        return storedTotal;
    // With 600 s stored, a start at 1000, a last push at 1300 and now 1330, the result is 630; a
    // countedUntil of 1310 makes it 620.
    const double countedTo = std::max ({ lastPush, sessionStart, countedUntil });
    // A clock behind the counted moment adds nothing.
    return storedTotal + std::max (0.0, now - countedTo);
}

double statsWallNow()
{
    if (const auto* bridge = AppState::getInstance()->actionBridge)
        return bridge->wallNow();
    return (double)juce::Time::currentTimeMillis() / 1000.0;
}

double liveSessionTotalNow (double storedTotal, double countedUntil)
{
    const auto* bridge = AppState::getInstance()->actionBridge;
    if (bridge == nullptr)
        return storedTotal;
    return liveSessionTotal (storedTotal, bridge->wallNow(), bridge->sessionStartTime, bridge->lastSessionPushTime,
                             countedUntil);
}

StatsCalendar::Date statsToday()
{
    return StatsCalendar::localDayOf (statsWallNow());
}
