#pragma once

#include "pages/presets/MetroPresetViewButtonListener.h"
#include "widgets/KavoTextButton.h"

#include <array>
#include <functional>

/** One preset of the metronome page's preset strip: a short summary of the preset
    (name or starting bar, meter, first drone note, tempo, bars or time limit), a
    thin progress bar while it plays, and colours for the current, queued and
    in-range presets.

    The button only recognises gestures (long press, double tap, vertical swipe,
    drone toggle) and keeps its display state; the strip decides what they mean
    and sets the texts, colours and states.

    It keeps the index of its preset, never a pointer into the group: the preset
    list moves whenever presets or groups are added, and the strip rebuilds only
    at its next refresh. Message thread only. */
class MetroPresetViewButton : public KavoTextButton
{
public:
    MetroPresetViewButton();
    ~MetroPresetViewButton() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void timerCallback (int timerId) override;
    void clicked (const juce::ModifierKeys&) override;
    void resized() override;

    /** In drone play mode with the metronome stopped, a tap from the mouse sounds
        or silences the preset's drone notes. Every call first restores the range
        colours; the strip calls it with false to reset a button. */
    void toggleDrone (bool fromMouse);

    /** Button and on colours from the colour table for inRange. */
    void applyRangeColours();
    /** Flashing for the queued preset: the toggle state alternates every 300 ms. */
    void startFlashing();
    /** Ends the flashing and shows `toggleState`. */
    void stopFlashing (bool toggleState);

    void addListener (MetroPresetViewButtonListener* l) { listeners.add (l); }
    void removeListener (MetroPresetViewButtonListener* l) { listeners.remove (l); }

    juce::Label nameLabel, meterLabel, tempoLabel, lengthLabel, droneLabel;
    /** 0 to 1 through the playing preset. */
    double progress = 0.0;
    juce::ProgressBar progressBar{ progress };

    // This press (from one left press to the next).
    bool longPressed = false, swiped = false, lifted = false;
    juce::Rectangle<int> pressBounds;
    double pressTime = 0.0;     // seconds of the clock
    juce::Point<int> liftStart; // in the parent's coordinates

    bool pending = false; // the queued next preset; flashes
    bool flashOn = false;
    bool inRange = false;
    bool droneOn = false;
    bool hasDrone = false;     // the preset's usedrone
    bool dronePlaying = false; // the last toggle sounded a note
    int index = 0;             // of the preset in the current group

    /** Seconds; the host millisecond counter by default. Tests step it. */
    std::function<double()> clock;

    /** Normal and on colours, out of and in range. */
    static constexpr juce::uint32 normalColour = 0xff0f1f2c, normalInRangeColour = 0xff4c334c, onColour = 0xff1a4c80,
                                  onInRangeColour = 0xff404c80;

    enum TimerIds
    {
        longPressCheckTimer = 1000,
        pendingFlashTimer = 1001
    };
    static constexpr int longPressCheckMs = 100, pendingFlashMs = 300;
    static constexpr double longPressSeconds = 0.8;
    static constexpr int liftDistance = 6, swipeDistance = 23, maxLiftOffset = 22;

private:
    bool isRowScrollingOnDrag() const;
    void playPresetDrone();
    void buttonStateChanged() override;

    juce::ListenerList<MetroPresetViewButtonListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetroPresetViewButton)
};
