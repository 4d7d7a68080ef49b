#pragma once

/** Whether the streaks card greets the user at start-up, by the settings
    `show_streaks_mode`, `last_streaks_shown_time` and `first_launch_time` (times in
    seconds since 1970). Calendar days are those of the process's local time zone. */
class StreaksCardSchedule
{
public:
    enum Mode
    {
        never = 0,
        everyStart = 1,
        daily = 2,
        weekly = 3
    };

    struct Decision
    {
        bool show = false;
        double firstLaunchTime = 0.0; // the setting as it is to be stored: now on the first start
    };

    static Decision decide (double now, int mode, double lastShownTime, double firstLaunchTime);

    /** Seconds since 1970 of the local midnight that begins the calendar day `days`
        days after the day on which `time` falls. */
    static double localMidnightAfter (double time, int days);

    static constexpr double firstDaySeconds = 86400.0;
};
