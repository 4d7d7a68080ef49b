#pragma once

#include "model/MetroPresetEditMode.h"
#include "widgets/KavoDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** One exercise of the collection editor: its name, a check mark for the current
    or a chosen exercise, and in list edit mode a delete button and a move handle.
    Turns presses into taps, double clicks, long presses and move-handle drags for
    its listener; it changes no data itself. The editor fills its name. Message
    thread only. */
class AutoExercisePresetRow : public juce::Component, public juce::Button::Listener, public juce::MultiTimer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void aecPresetRowRefreshAll (AutoExercisePresetRow*) {}
        virtual void aecPresetRowSelected (AutoExercisePresetRow*) {}
        virtual void aecPresetRowLongPressed (AutoExercisePresetRow*) {}
        virtual void aecPresetRowEditSelected (AutoExercisePresetRow*) {}
        virtual void aecPresetRowDeleted (AutoExercisePresetRow*) {}
        /** Never sent: exercise rows take no swipes. */
        virtual void aecPresetRowSwiped (AutoExercisePresetRow*) {}
        virtual void aecPresetRowMoved (AutoExercisePresetRow*, int fromIndex, int toIndex) {}
        /** offset in row heights, between -1 and 1. */
        virtual void aecPresetRowDraggingOffset (AutoExercisePresetRow*, int index, float offset) {}
    };

    AutoExercisePresetRow();
    ~AutoExercisePresetRow() override;

    /** Name colour and check mark from the selection and the current exercise. */
    void updateState();
    void updateLayout();
    void setEditMode (MetroPresetEditMode mode);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }
    bool hasListener (Listener* l) const { return listeners.contains (l); }

    /** The row of its collection's current exercise, in the current collection. */
    bool isCurrentRow() const;
    /** The background that paint uses now. */
    juce::Colour backgroundColour() const;
    juce::Colour nameColour() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button*) override;

    enum TimerIds
    {
        longPressTimer = 0
    };
    static constexpr int longPressMs = 800;

    struct Colours
    {
        static constexpr juce::uint32 name = 0xffe6e6e6, nameMarked = 0xff99ccff, nameUnselected = 0x99e6e6e6;
        static constexpr juce::uint32 normal = 0xb20d0d0d, selected = 0xb21a4c80, currentInListEdit = 0xff14222c,
                                      pressed = 0xff1a1a1a, deleteBackground = 0xffff0000;
    };

    int groupIndex = 0;
    int index = 0;
    bool selected = false;
    MetroPresetEditMode editMode = metroPresetEditNormal;
    bool selectMode = false;

    juce::Label nameLabel;
    KavoDrawableButton delButton, moveButton;
    juce::ImageComponent checkmark;

    // Gesture state. dragIndex: the position the exercise under the move handle has
    // reached; meaningful only after a press on the handle.
    bool pressed = false, dragged = false, longPressed = false, viewportScrolling = false;
    int dragIndex = -1;
    juce::Rectangle<int> boundsAtStep;
    juce::Point<int> pointerAtStep;

private:
    juce::Point<int> inParent (const juce::MouseEvent&);
    bool viewportDragScrolling() const;

    std::unique_ptr<juce::Drawable> delIcon, gripIcon;
    juce::FlexBox rowBox, nameBox;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoExercisePresetRow)
};
