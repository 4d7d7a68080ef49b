#pragma once

#include "model/DroneSequencePreset.h"
#include "widgets/DrawableComponent.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"
#include "widgets/SwitchButton.h"

#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** "Exercise Options": the settings of the current exercise that the exercise
    panel has no room for, in three sections under a title row: the drones that
    sound under the exercise, the transposition after every repeat, and the shift
    of the start degree within the key.

    Every control writes straight into the exercise that getPreset returns (or,
    while it is empty, into the panel's own default exercise), refreshes the panel
    from it and sends the change notice; nothing is buffered, and the panel writes
    no setting and no file. The exercise panel opens it in a call-out, which owns
    it. Message thread only. */
class AutoExerciseOptionsView : public juce::Component,
                                public juce::Value::Listener,
                                public juce::Button::Listener,
                                public juce::MultiTimer,
                                public juce::ChangeListener
{
public:
    AutoExerciseOptionsView();
    ~AutoExerciseOptionsView() override;

    void visibilityChanged() override {}
    void parentHierarchyChanged() override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override {}
    void timerCallback (int) override {}
    void valueChanged (juce::Value&) override {}
    /** A metronome notice refreshes; a suspension notice only once the program
        is no longer suspended and the panel shows. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Refreshes every control from the exercise without notifications. */
    void updateState();

    /** Adds the interval (semitones) to the exercise's drone list, or removes the
        first occurrence when it is listed. */
    static void toggleDroneInterval (DroneSequencePreset&, int interval);

    /** The text of the transposition interval: a sign and the whole-step name of
        the catalogue ("+3½", "-8ve", "U"), or the plain number beyond its names. */
    static juce::String intervalText (int semitones);

    // Installed by the owner after construction; each may stay empty.
    std::function<DroneSequencePreset&()> getPreset;               // the exercise to edit, asked afresh each time
    std::function<void()> onChanged;                               // after every committed change
    std::function<void()> onDismiss;                               // the close button
    std::function<void (AutoExerciseOptionsView*)> onResizeNeeded; // rows were shown or hidden

    /** The drone switches' intervals (semitones from the root) and texts, in row order. */
    struct DroneRow
    {
        int interval;
        const char* text;
    };
    static constexpr std::array<DroneRow, 5> droneRows{ { { 0, NEEDS_TRANS ("Root") },
                                                          { -12, NEEDS_TRANS ("Root Down an Octave") },
                                                          { 12, NEEDS_TRANS ("Root Up an Octave") },
                                                          { 7, NEEDS_TRANS ("Perfect 5th Up") },
                                                          { -5, NEEDS_TRANS ("Perfect 4th Down") } } };

    // Both outlive every control that uses them (declared before the controls).
    MVXBigTextLookAndFeel stepSliderLookAndFeel{ 18.0f };
    MVXBigTextLookAndFeel textButtonLookAndFeel{ 15.0f };

    juce::Viewport viewport;
    juce::Component rowContainer;

    std::unique_ptr<juce::Label> titleLabel;
    KavoDrawableButton closeButton{ "done", juce::DrawableButton::ImageFitted };

    // Drones (rows 1 to 7).
    std::unique_ptr<juce::Label> useDronesLabel;
    SwitchButton useDronesSwitch{ juce::String() };
    std::array<std::unique_ptr<juce::Label>, droneRows.size()> droneLabels;
    std::array<std::unique_ptr<SwitchButton>, droneRows.size()> droneSwitches;
    std::unique_ptr<juce::Label> droneLevelLabel;
    juce::Slider droneLevelSlider;

    // Transposition every repeat (rows 8 to 15).
    std::unique_ptr<juce::Label> transposeLabel;
    SwitchButton transposeSwitch{ juce::String() };
    std::array<std::unique_ptr<juce::TextButton>, 3> transposeModeButtons; // modes 1, 2, 3
    std::unique_ptr<juce::Label> intervalLabel;
    juce::Slider intervalSlider;
    std::unique_ptr<juce::Label> transposeDirectionLabel;
    std::unique_ptr<juce::TextButton> transposeDownButton, transposeUpButton;
    std::unique_ptr<juce::Label> transposeOctaveLabel;
    juce::Slider transposeOctaveSlider;
    std::unique_ptr<juce::Label> countLimitLabel;
    juce::Slider countLimitSlider;
    std::unique_ptr<juce::Label> lockKeyLabel;
    SwitchButton lockKeySwitch{ juce::String() };
    std::unique_ptr<juce::Label> ignoreFermataLabel;
    SwitchButton ignoreFermataSwitch{ juce::String() };
    std::unique_ptr<juce::Label> repeatLabel;
    juce::Slider repeatSlider;

    // Start-degree shift (rows 16 to 18).
    std::unique_ptr<juce::Label> degreeLabel;
    SwitchButton degreeSwitch{ juce::String() };
    std::unique_ptr<juce::Label> degreeDirectionLabel;
    std::unique_ptr<juce::TextButton> degreeDownButton, degreeUpButton;
    std::unique_ptr<juce::Label> degreeOctaveLabel;
    juce::Slider degreeOctaveSlider;

    // The dark bars between the sections; each rectangle outlives its component.
    std::array<juce::DrawableRectangle, 2> separatorRects;
    std::array<std::unique_ptr<DrawableComponent>, 2> separators;

    /** The height the whole panel needs (rows' height + 58), set by each layout. */
    int contentHeight = 0;

private:
    DroneSequencePreset& exercise();

    static std::unique_ptr<juce::Label> makeLabel (const juce::String& text, bool);
    static std::unique_ptr<juce::TextButton> makeTextButton (const juce::String& text, int radioGroup,
                                                             int connectedEdges, juce::Colour colour);
    void configureStepSlider (juce::Slider&);
    // Each adds the control to the row container; texts come translated.
    void addRowLabel (std::unique_ptr<juce::Label>& label, const juce::String& text, bool accessible = true);
    void addSwitch (SwitchButton&, const juce::String& text, std::function<void()> action);
    void addTextButton (std::unique_ptr<juce::TextButton>& button, const juce::String& text, int radioGroup, int edges,
                        std::function<void()> action);
    void addStepSlider (juce::Slider&, const juce::String& title, double min, double max,
                        std::function<void (int)> action);

    void createDroneRows();
    void createTransposeRows();
    void createDegreeRows();

    /** The commit sequence: refresh, the metronome views' notice, the change notice. */
    void updateAfterChange (bool = false);
    /** After a change that shows or hides rows: lay out again and, when asked, tell the owner. */
    void relayout (bool askForResize);

    DroneSequencePreset ownExercise; // edited while getPreset is empty

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoExerciseOptionsView)
};
