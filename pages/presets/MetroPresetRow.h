#pragma once

#include "model/MetroPresetEditMode.h"
#include "widgets/KavoDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** One line of the group editor: a preset's name, tempo, start bar, length, meter,
    subdivision and drone notes, with marks for the current preset, the range and
    the preset coming next, and the playing preset's progress. Turns presses into
    taps, double taps, long presses, swipes and move-handle drags for its listener;
    the only thing it writes into the model is the preset's edit mode. The editor
    fills its texts. Message thread only. */
class MetroPresetRow : public juce::Component, public juce::Button::Listener, public juce::MultiTimer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void metroPresetRowRefreshAll (MetroPresetRow*) {}
        virtual void metroPresetRowSelected (MetroPresetRow*) {}
        virtual void metroPresetRowLongPressed (MetroPresetRow*) {}
        virtual void metroPresetRowEditSelected (MetroPresetRow*) {}
        virtual void metroPresetRowDeleted (MetroPresetRow*) {}
        virtual void metroPresetRowSwiped (MetroPresetRow*) {}
        virtual void metroPresetRowMoved (MetroPresetRow*, int fromIndex, int toIndex) {}
        /** offset in row heights, between -1 and 1. */
        virtual void metroPresetRowDraggingOffset (MetroPresetRow*, int index, float offset) {}
    };

    MetroPresetRow();
    ~MetroPresetRow() override;

    /** Mirrors the mode into the shown preset (the default preset for a negative
        index, nowhere past the last preset) so it survives the row pool being
        refilled. */
    void setEditMode (MetroPresetEditMode mode);
    void updateLayout();

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }
    bool hasListener (Listener* l) const { return listeners.contains (l); }

    /** Starts the next-preset flashing unless it runs; stops it. */
    void startFlashing();
    void stopFlashing();

    /** Width divided by 5, within 15 and 50 pixels. */
    int swipeDistance() const;
    /** The background colour that paint would use now. */
    juce::Colour backgroundColour();
    /** A preset of the group's range while presets play in sequence. */
    bool isInRange() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button*) override;

    enum TimerIds
    {
        longPressTimer = 0,
        flashTimer = 1
    };
    static constexpr int longPressMs = 800, flashMs = 300;
    static constexpr int horizontalStart = 6;
    static constexpr int minSwipe = 15, maxSwipe = 50;

    struct Colours
    {
        static constexpr juce::uint32 pressed = 0xff1a1a1a, currentInListEdit = 0xff14222c;
        static constexpr juce::uint32 normal = 0xb20d0d0d, inRange = 0xb24c334c, current = 0xb21a4c80,
                                      currentInRange = 0xb2404c80;
    };

    int groupIndex = 0;
    int presetIndex = 0;
    MetroPresetEditMode editMode = metroPresetEditNormal;
    bool showEditButton = true;

    juce::Label nameLabel, meterLabel, tempoLabel, durationLabel, barLabel, droneLabel;
    juce::ImageComponent subdivImage;
    std::unique_ptr<juce::Drawable> droneIcon;
    KavoDrawableButton editButton, delButton, moveButton;
    double progress = 0.0;
    juce::ProgressBar progressBar{ progress };

    bool pressed = false, longPressed = false, swipeHandled = false, horizontalDrag = false;
    bool viewportScrolling = false, movedWithHandle = false;
    juce::Rectangle<int> boundsAtPress;
    juce::Point<int> swipeStart;
    int dragIndex = 0, dragTargetIndex = 0;
    juce::Point<int> handlePressPosition;
    bool flashing = false, flashPhase = false;

private:
    juce::Point<int> inParent (const juce::MouseEvent&) const;
    bool viewportDragScrolling() const;
    bool pendingChangeTo (int index) const;

    std::unique_ptr<juce::Drawable> editIcon, delIcon, gripIcon;
    juce::FlexBox rowBox, titleBox, droneBox, infoBox, imageBox;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetroPresetRow)
};
