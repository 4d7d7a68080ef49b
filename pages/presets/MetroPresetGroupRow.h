#pragma once

#include "model/MetroPresetEditMode.h"
#include "widgets/KavoDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** One line of the group list: a preset group's name, a tick for the current group
    (or, while the list selects, for a selected one), and in edit mode a delete
    button and a move handle. Turns presses and handle drags into reports for its
    listener; the one change it makes to the model is its delete button's removal
    of its group. Message thread only. */
class MetroPresetGroupRow : public juce::Component, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The move handle was pressed, or a press ended inside the row. */
        virtual void metroPresetGroupRowSelected (MetroPresetGroupRow*) {}
        virtual void metroPresetGroupRowEditSelected (MetroPresetGroupRow*) {}
        /** Sent after the delete button removed the row's group from the settings. */
        virtual void metroPresetGroupRowDeleted (MetroPresetGroupRow*) {}
        /** A handle drag passed whole rows: exchange the groups at the two indices. */
        virtual void metroPresetGroupRowMoved (MetroPresetGroupRow*, int fromIndex, int toIndex) {}
        /** A handle drag ended outside the row. */
        virtual void metroPresetGroupRowRefreshAll (MetroPresetGroupRow*) {}
        /** A handle drag within one row height; offset in row heights. */
        virtual void metroPresetGroupRowDraggingOffset (MetroPresetGroupRow*, int index, float offset) {}
    };

    MetroPresetGroupRow();
    ~MetroPresetGroupRow() override;

    /** Name and tick from the settings. */
    void updateState();
    /** Rebuilds the row's box for the edit and selection states. */
    void updateLayout();
    /** The fill that paint uses now. */
    juce::Colour backgroundColour() const;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }
    bool hasListener (Listener* l) const { return listeners.contains (l); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    struct Colours
    {
        static constexpr juce::uint32 pressed = 0xff1a1a1a, selected = 0xff1a1a4c, current = 0xff14222c,
                                      normal = 0xff0d0d0d;
    };

    int groupIndex = 0;
    bool selected = false;
    bool showEditButtons = true;
    bool selectionMode = false;
    MetroPresetEditMode editMode = metroPresetEditNormal;

    juce::Label nameLabel;
    juce::ImageComponent checkImage;
    KavoDrawableButton deleteButton, moveButton;

    bool pressed = false;
    bool movedWithHandle = false;
    int dragIndex = 0, dragTargetIndex = 0;
    juce::Point<int> handlePressPosition;

private:
    bool isCurrentGroup() const;
    juce::Point<int> inParent (const juce::MouseEvent&) const;

    std::unique_ptr<juce::Drawable> deleteIcon, gripIcon;
    juce::FlexBox groupRowBox;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetroPresetGroupRow)
};
