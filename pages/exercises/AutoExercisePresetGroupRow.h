#pragma once

#include "widgets/KavoDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** One exercise collection in the collection list: its name, a tick for the
    current collection (for the ticked ones in select mode) and a chevron that
    leads into it. A press and release inside the row is a tap for the list.
    Message thread only. */
class AutoExercisePresetGroupRow : public juce::Component, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void aecPresetGroupRowSelected (AutoExercisePresetGroupRow*) {}
        virtual void aecPresetGroupRowEditSelected (AutoExercisePresetGroupRow*) {}
    };

    AutoExercisePresetGroupRow();
    ~AutoExercisePresetGroupRow() override;

    /** The name, and the tick or the chevron for the mode. */
    void updateState();
    void updateLayout();

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }
    bool hasListener (Listener* l) const { return listeners.contains (l); }

    bool isCurrentCollection() const;
    juce::Colour backgroundColour() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    struct Colours
    {
        static constexpr juce::uint32 name = 0xb2cccccc, pressed = 0xff1a1a1a, selected = 0xff1a1a4c,
                                      current = 0xff14222c, normal = 0xff0d0d0d;
    };

    int index = 0;
    bool selected = false;
    juce::Label nameLabel;
    juce::ImageComponent checkmark;
    KavoDrawableButton editButton;
    juce::ImageComponent chevron;
    bool pressed = false, selectMode = false;

private:
    std::unique_ptr<juce::Drawable> editIcon;
    juce::FlexBox rowBox;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoExercisePresetGroupRow)
};
