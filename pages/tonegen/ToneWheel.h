#pragma once

#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

class ActionBridge;

/** What a pitch wheel tells its owner. The wheel calls tonewheelPressed at the
    start of every press before it sounds anything and tonewheelReleased at the
    end of every press before it stops anything. */
class ToneWheelListener
{
public:
    virtual ~ToneWheelListener() = default;

    /** A press or a glide moved the wheel's octave. */
    virtual void tonewheelOctaveUpdated (int octave) {}
    /** A press started a note in this voice slot. */
    virtual void tonewheelNoteStarted (int slot) {}
    /** Never called by the wheel: a released note may keep sounding under the
        sustain, so listeners follow the controller's notes instead. */
    virtual void tonewheelNoteStopped (int) {}
    virtual void tonewheelPressed() {}
    virtual void tonewheelReleased() {}
};

/** The pitch wheel: twelve sectors, one per pitch class, C at the top and the
    others clockwise. A press sounds its sector's pitch class in the octave
    nearest the previous note, a glide moves the note from sector to sector, a
    press on the centre disc sounds nothing (on a single-voice wheel it stops
    every note). Several touches sound several notes, up to maxVoices. The
    wheel lights the sector of every sounding tone-generator note, whoever
    started it, and an arc at the detected pitch when its owner feeds one.

    Notes go through the controller's voice slots; the slots are read and the
    holder of a slot written under the controller's voiceLock, because the drone
    sequencer's voice functions touch them from the audio thread.

    Touches are keyed by touch id: the index of the mouse input source (0 for
    the mouse), -1 for a handler called without an event. Ids outside 0..15
    are ignored. Message thread only. */
class ToneWheel : public juce::Component, public juce::FocusChangeListener
{
public:
    ToneWheel();
    ~ToneWheel() override;

    /** A listener already present is not added twice. */
    void addListener (ToneWheelListener*);
    void removeListener (ToneWheelListener*);

    //==============================================================================
    // Touches. The mouse handlers pass the mouse input source's index; tests and
    // other inputs call these directly with their own ids.
    void touchPressed (int touchId, juce::Point<float> position);
    void touchMoved (int touchId, juce::Point<float> position);
    void touchReleased (int touchId);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** Inside the circle of the wheel's width. */
    bool hitTest (int x, int y) override;

    /** The space bar on a focused note label presses that label's pitch class
        (touch id = the pitch class) once; its release, which JUCE reports only
        through keyStateChanged, releases it. */
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void globalFocusChanged (juce::Component* focusedComponent) override;

    //==============================================================================
    // The wheel's maths.

    /** The sector (0..11) of a point; records touchDistance, touchAngle and
        touchDegrees. */
    int getNoteIndexFromTouchPoint (juce::Point<float> position);

    /** The written note a sector plays, -1 for a press on the centre disc when
        useStopArea is set. With a previous pitch class the octave follows it
        (a fifth up stays, a fourth down becomes a fifth up, otherwise the
        nearest octave) within the loaded instrument's range; the result is
        stored in octave. */
    float getNoteFromIndex (int sector, bool useStopArea);

    /** A sounding note in written pitch (the controller's transposition taken off). */
    float reverseTranspose (float note) const;

    /** Press and release for currentTouch at touchedSector. */
    void triggerNoteOn();
    void triggerNoteOff();

    //==============================================================================
    /** Names the labels in the current notation and shows the ones it uses. */
    void updateLabels();
    /** Scales the labels' fonts with the wheel's width. */
    void updateFonts();

    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    // Set by the owner.
    int octave = 4; // of the next note; MIDI octaves, octave 4 starts at note 60
    int maxVoices = 8;
    bool clearsSustain = false; // passed on with every note; a centre press also ends the sustain
    int liveNote = -1;          // detected note for the live arc
    float liveCents = 0.0f;
    bool liveShown = false;
    float liveInTuneCents = 5.0f; // the arc is green within this many cents

    //==============================================================================
    // Gesture state.
    static constexpr int maxTouches = 16;
    std::array<int, maxTouches> touchVoices; // voice slot sounding for each touch id, -1 none
    float touchDistance = 0.0f;              // of the last touch point from the centre, pixels
    float touchAngle = 0.0f;                 // radians, atan2 (y, x) in screen coordinates
    float touchDegrees = 0.0f;               // 0..360, sector 0 from 0 to 30
    int focusedLabel = -1;                   // pitch class of the note label with keyboard focus
    int touchedSector = 0;
    int currentTouch = 0;
    int previousOctave = 4;
    int previousPitchClass = -1; // of the last note started, -1 none

    /** Whether the space bar is down now; tests replace it (a headless display
        has no keyboard state). */
    std::function<bool()> isSpaceBarDown;

    //==============================================================================
    static constexpr int numLabels = 21;
    /** Index of the label that plays each pitch class (C, C♯, D, D♯, ... B). */
    static const std::array<int, 12> playingLabelIndex;
    std::array<juce::Label, numLabels> labels;

private:
    ActionBridge* bridge() const;
    /** Calls every listener; false when one of them deleted the wheel. */
    template <typename Call>
    bool tellListeners (Call&& call);
    bool isValidTouch (int touchId) const noexcept { return touchId >= 0 && touchId < maxTouches; }
    void renderFace();
    void drawFace (juce::Image&) const;

    juce::ListenerList<ToneWheelListener> toneWheelListeners;
    std::array<juce::Font, numLabels> labelBaseFonts;
    int spaceBarTouch = -1; // touch id of the press the space bar holds, -1 none

    // Made by resized() for the current size, so paint only draws.
    // The face is copied from an opaque copy inside the disc and blended only
    // along its antialiased edge: blending the whole square would take most of
    // a paint.
    juce::Image faceImage, opaqueFaceImage;
    std::vector<juce::Rectangle<int>> faceInterior, faceEdge; // bands of rows
    std::array<juce::Path, 12> sectorHighlights;              // by pitch class

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToneWheel)
};
