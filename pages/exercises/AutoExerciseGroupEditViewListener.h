#pragma once

class AutoExerciseGroupEditView;

/** What the collection editor tells its owner, the collections browser. */
class AutoExerciseGroupEditViewListener
{
public:
    virtual ~AutoExerciseGroupEditViewListener() = default;

    /** A row was double-clicked. */
    virtual void aecGroupEditViewEditPreset (AutoExerciseGroupEditView*, int index) {}

    /** An exercise was tapped in normal mode (and loaded when its collection is current). */
    virtual void aecGroupEditViewSelectPreset (AutoExerciseGroupEditView*, int index) {}

    /** An exercise was saved or replaced. */
    virtual void aecGroupEditViewUpdated (AutoExerciseGroupEditView*) {}

    /** The play/stop button was clicked. */
    virtual void aecGroupEditViewPlayStopPressed (AutoExerciseGroupEditView*) {}

    /** The current exercise was tapped again outside edit mode: close the browser. */
    virtual void aecGroupEditShouldDismiss (AutoExerciseGroupEditView*) {}
};
