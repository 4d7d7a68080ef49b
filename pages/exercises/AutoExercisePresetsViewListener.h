#pragma once

class AutoExercisePresetsView;

/** What the exercise collections browser tells its owner. */
class AutoExercisePresetsViewListener
{
public:
    virtual ~AutoExercisePresetsViewListener() = default;

    /** Another collection became current. */
    virtual void aecPresetsViewChangedGroup (AutoExercisePresetsView*) {}

    /** The collection's current exercise was chosen: load it. */
    virtual void aecPresetsViewChangedPreset (AutoExercisePresetsView*) {}

    /** The browser's play button: start or stop the current exercise. */
    virtual void aecPresetsViewPlayStopPressed (AutoExercisePresetsView*) {}
};
