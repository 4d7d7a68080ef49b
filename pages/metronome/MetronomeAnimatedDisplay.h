#pragma once

#include "pages/metronome/MetronomeAnimatedDisplayMode.h"
#include "pages/stats/TimerDisplayView.h"
#include "pages/tuner/PitchTunerBar.h"
#include "widgets/BeatToggleGrid.h"
#include "widgets/KavoChoiceButton.h"
#include "widgets/PageSelectorView.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class MetronomePreset;

/** The large visual beat indicator of the metronome page: one of twelve
    presentations (MetronomeAnimatedDisplayMode) that move with the running
    metronome. A horizontal swipe or the page dots change the presentation; a
    tap cycles the options of the current one. While the metronome is stopped
    the display sleeps: its shapes rest in blue and a sleeping face shows.

    The display keeps no time of its own. Its owner (the metronome page) feeds it
    on every beat tick: setIdle, setSubdivisions, setTempo, then setBeatPhase with
    the fractional position in the beat. Its own timers serve only the long press
    (timer 0) and the tuner-bar feed (timer 1, while the tuner bar shows).

    The shapes and the smiley are retained drawables that paint() draws under
    the children; their paths are rebuilt for the active presentation only.
    Message thread only. */
class MetronomeAnimatedDisplay : public juce::Component, public KavoChoiceButton::Listener, public juce::MultiTimer
{
public:
    MetronomeAnimatedDisplay();
    ~MetronomeAnimatedDisplay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    /** Timer longPressTimerId: the press has become a long press. Timer
        tunerTimerId: one reading of the main pitch detector for the tuner bar.
        Timers infoFadeOutTimerId and characterFadeOutTimerId: the shown hint or
        character fades out again. */
    void timerCallback (int timerId) override;
    /** The chosen entry's id is the mode. */
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;
    void choiceButtonSelectionChanged (KavoChoiceButton*, int) override {}

    //==============================================================================
    // What the owner calls.

    /** Shows a mode and stores it for the current level ("met_display_mode_adv" at
        the advanced level, else "met_display_mode"; not saved here). A mode
        outside 0..11 (a damaged settings file) shows the level's factory mode.
        Nothing happens for the mode already shown. onModeChange hears of it when
        notify asks for a notification. */
    void setDisplayMode (MetronomeAnimatedDisplayMode mode, juce::NotificationType notify);
    /** Stopped metronome: the asleep presentation. Restarts direction and counters. */
    void setIdle (bool shouldBeIdle);
    /** The page's level: true advanced, false simple. */
    void setAdvancedMode (bool advanced);
    /** Two beat grids (polyrhythm) instead of one. */
    void setPolyrhythmShown (bool shown);
    /** Pulses per beat of the playing meter. */
    void setSubdivisions (int n);
    /** The effective tempo, BPM: the flash window and the bouncer's cycle follow. */
    void setTempo (double bpm);
    /** The per-tick input, 0 <= phase < 1 inside the current beat. A phase that did
        not move redraws nothing. */
    void setBeatPhase (float phase);

    /** Visibility and opacity of every part for the current mode, level and options. */
    void updateModeState();
    /** The common frame: the current mode's drawing at the stored phase. */
    void updateState();
    /** The practice timer's duration and running state from the controller and the
        assistant preset, and the border line's opacity. */
    void updateTimerDisplayFromState();

    /** Fades the swipe hint in for the given time (when it is not showing already). */
    void showSwipeInfoLabel (int milliseconds);
    /** Fades the lit character in for the given time (not in the character mode). */
    void showTockwellWithTimeout (int milliseconds);

    //==============================================================================
    // Smiley and the two smiley modes.

    /** The smiley's features by pulse length: the open mouth below 0.15 s, the
        filled smile below 0.25 s, the plain smile otherwise. */
    void updateTempoBasedStuff();
    void updateSmileWiperPositions (float phase, const juce::Colour& colour);
    void updateSmileBouncerPositions (float phase, const juce::Colour& colour);

    //==============================================================================
    // The flat-shape and picture modes.

    /** Box frame; at rest the box inset by a fifth of the height. */
    void updateBoxPositions (float phase, const juce::Colour& colour);
    void updateWiperPositions (float phase, const juce::Colour& colour);
    void updateTimerPositions (const juce::Colour& colour);
    void updatePendulumPositions (float phase, const juce::Colour& colour);
    void updateWhipPositions (float phase, const juce::Colour& colour);
    /** The sneakers' bounds, pictures and pivots; run on layout and option changes. */
    void updateShoeSizes();
    void updateShoePositions();
    /** The hands' bounds and pictures (on layout). */
    void updateHandSizes();
    void updateHandPositions();
    /** The sneaker's largest tilt at that tempo, radians. */
    static float shoeTiltAmplitude (double bpm);

    //==============================================================================
    // Gestures. The mouse handlers pass the event's input source index; platforms
    // with several fingers deliver one index per finger.

    void handleTouchDown (int touchIndex, const juce::MouseEvent&);
    void handleTouchDrag (int touchIndex, const juce::MouseEvent&);
    void handleTouchUp (int touchIndex, const juce::MouseEvent&);
    /** One tap: cycles the current mode's option. */
    void tappedHandler();
    /** A two-finger tap (a right-button click here): only ShoeTap uses it. */
    void twoFingerTappedHandler();

    /** One reading of the main pitch detector into the tuner bar (timer 1). */
    void updateTunerFeed();

    /** The assistant preset of the current level. */
    static MetronomePreset& currentAutomationPreset();

    static constexpr int longPressTimerId = 0;
    static constexpr int tunerTimerId = 1;
    static constexpr int infoFadeOutTimerId = 2;
    static constexpr int characterFadeOutTimerId = 3;
    static constexpr int longPressMs = 500;
    static constexpr int tunerPeriodMs = 50;
    static constexpr int swipeStartPixels = 11;  // horizontal travel that makes a touch a swipe
    static constexpr int swipeChangePixels = 41; // travel that changes the mode, once per gesture
    static constexpr int fadeMs = 300;

    /** Fixed colours (ARGB). */
    struct Palette
    {
        static constexpr juce::uint32 faceGreen = 0xff00ff33;   // the face while playing
        static constexpr juce::uint32 faceCyan = 0xff00cfcf;    // the face while idle
        static constexpr juce::uint32 shoeGreen = 0xff00ff33;   // the sneakers' floor on the beat
        static constexpr juce::uint32 restingBlue = 0xff1a66cc; // shapes between flashes and at rest
        static constexpr juce::uint32 shoeGrey = 0xff666666;    // the sneakers' floor at rest
        static constexpr juce::uint32 timerPurple = 0xe6996699; // the timer border between flashes
        static constexpr juce::uint32 flashGreen = 0xff00ff00;  // the beat colour during the flash
        static constexpr juce::uint32 infoText = 0xddeeeeee;
        static constexpr juce::uint32 infoBackground = 0xdd000000;
    };

    /** Layout figures, pixels. */
    struct Layout
    {
        static constexpr int tallFrom = 201; // heights from here on get the larger margin and dots
        static constexpr int tallMargin = 30, shortMargin = 15;
        static constexpr int tallDotsOffset = 28, tallDotsHeight = 26;
        static constexpr int shortDotsOffset = 13, shortDotsHeight = 11;
        static constexpr int infoHeight = 17;
        static constexpr float infoFontHeight = 15.0f;
        static constexpr float faceShare = 0.4f; // of the area's height
    };

    //==============================================================================
    // State, in the order the owner and the modes read it.

    /** Set by the owner: told the new mode after the user changed it. */
    std::function<void (MetronomeAnimatedDisplayMode)> onModeChange;
    int displayMode = metDisplayWiper;
    bool advancedMode = true;
    bool idle = true;
    double tempo = 0.0; // BPM; 0 until the owner feeds one
    int subdivisions = 0;
    int bounceCycle = 2;      // beats per SmileBouncer direction change, 2..12
    int bounceCount = 0;      // beats counted towards bounceCycle
    float flashLength = 0.0f; // of a beat
    float beatPhase = 0.0f;   // 0 <= phase < 1
    bool subdivisionPulse = true;
    bool wiperOneWay = false;
    bool boxGreenFlash = true;
    bool boxShrink = true;
    bool smileWobble = false;
    bool smileSwing = false;
    bool shoeMirrored = false, shoeHeelTap = false, shoePair = false;
    bool handsMirrored = false;
    bool whipVertical = false;
    bool fastPulse = false; // a subdivision pulse lasts less than 0.15 s
    bool wrapPages = true;
    bool timerFlash = true;
    bool direction = true; // the moving modes' travel; flips at beat starts
    bool characterFlash = true;
    bool dragging = false, swiped = false, longPressed = false, multiTouch = false;
    juce::BigInteger touches; // touch indices currently down
    bool polyrhythmShown = false;
    bool layoutPending = true;
    juce::Rectangle<int> area;         // (0, 0, width, height - bottom margin)
    juce::Rectangle<float> faceBounds; // the smiley's square in the area
    juce::Colour beatColour{ Palette::restingBlue };
    juce::Point<float> shoePivot, mirroredShoePivot; // the points the two sneakers turn about

    /** One opacity per retained drawable; 0 is not drawn. */
    struct DrawingAlphas
    {
        float whip = 0.0f, pendulum = 0.0f, box = 0.0f, leftPaddle = 0.0f, rightPaddle = 0.0f, bouncerFrame = 0.0f,
              wiper = 0.0f, timerBorder = 0.0f, smiley = 0.0f;
    };
    DrawingAlphas alphas;

    //==============================================================================
    // Children, back to front.

    PageSelectorView pageDots;
    juce::Label infoLabel;
    BeatToggleGrid beatGrid1, beatGrid2;
    juce::ImageComponent blueHand, greenHand, watchHand, sneaker, mirroredSneaker;
    TimerDisplayView timerPanel;
    PitchTunerBar tunerBar;
    juce::Label tunerLabel;
    juce::ImageComponent sleepingFace;
    juce::ImageComponent characterLit, characterDark, characterAsleep;

    //==============================================================================
    // Retained drawables drawn by paint().

    /** Face disc, mouth curve, open mouth and eyes, owned by the composite. Their
        paths and transforms are in the display's coordinates: paint() applies each
        shape's transform, then the composite's. */
    juce::DrawableComposite smiley;
    juce::DrawablePath* faceDisc = nullptr;
    juce::DrawablePath* mouthCurve = nullptr;
    juce::DrawablePath* openMouth = nullptr;
    juce::DrawablePath* eyes = nullptr;

    juce::DrawablePath whipLine, pendulumRod, box, leftPaddle, rightPaddle, bouncerFrame, timerBorder, wiperBar;

private:
    /** The stored mode of the current level, the level's factory mode when the
        stored one is outside 0..11. */
    MetronomeAnimatedDisplayMode resolvedMode (int mode) const;
    /** Recomputes the flash window from the tempo and the pulse count. */
    void updateFlashLength();
    /** Rebuilds the smiley's four shapes in faceBounds. */
    void buildSmiley();
    void setEyeStroke();
    void paintFace (juce::Colour colour);
    void resetSmileyTransforms();
    /** The None mode's sideways swing of the features at the simple level. */
    void updateSmileSwing();
    void updateCharacterBlink();
    /** Resting presentation of the current mode (idle branch of updateState). */
    void updateIdleFrame();
    void updatePictures();
    /** The watch hand smiles while playing and sleeps at rest. */
    void updateWatchPicture();
    /** Fades the component in and starts the timer that fades it out after milliseconds. */
    void fadeInFor (juce::Component& c, int milliseconds, int fadeOutTimerId);
    void fadeTo (juce::Component& c, float alpha);
    /** The event's position in the display's own coordinates. */
    juce::Point<int> localPoint (const juce::MouseEvent&) const;
    /** True when the event happened on the component or one of its children. */
    static bool cameFrom (const juce::MouseEvent&, const juce::Component&);
    /** Up to this many seconds of the flash envelope scale: frac(phase) / (scale x flashLength). */
    float flashEnvelope (float phase, float scale) const;

    juce::Rectangle<int> laidOutBounds;    // the size of the last layout
    juce::Point<int> characterPictureSize; // the sizes the pictures were drawn at
    int sleepingPictureSide = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeAnimatedDisplay)
};
