#pragma once

#include "engine/HostTime.h"
#include "pages/VavaderAvazoPage.h"
#include "pages/analysis/RecordPlaySidebar.h"
#include "pages/analysis/RecordPlaybackView.h"
#include "pages/exercises/AutoExerciseMainView.h"
#include "pages/metronome/TempoFlasher.h"
#include "pages/tonegen/CustomPianoKeyboardWrapper.h"
#include "pages/tonegen/IntervalChooser.h"
#include "pages/tonegen/KeyStringGrid.h"
#include "pages/tonegen/KeyStringGridListener.h"
#include "pages/tonegen/KeyboardOptionsViewNav.h"
#include "pages/tonegen/ToneGridView.h"
#include "pages/tonegen/TonePlayType.h"
#include "pages/tonegen/ToneWheel.h"
#include "pages/tuner/PitchStatsBar.h"
#include "pages/tuner/PitchTargetView.h"
#include "pages/tuner/PitchTunerBar.h"
#include "widgets/BeatToggleGridDelegate.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"
#include "widgets/TouchOverlayHook.h"

#include <array>
#include <functional>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

struct LabelSpec;
namespace KavoAudio
{
class StringTuning;
}

/** The sound page: it sounds reference tones and drones through one of four
    inputs (the pitch wheel, the string pads of a string tuning, the piano
    keyboard or the pitch grid) while it shows a live tuner, the tuning and
    transposition controls, the interval voices of mic tracking, the practice
    statistics and the recording controls.

    One class serves every place that shows the page: the main window's Sound tab
    and the string tuner of its Tuner tab, the sound windows and the four sound
    panes of the custom layouts (see Creator). A full page (main window or sound
    window) has the metronome, temperament and keyboard-options buttons; a pane
    has none of them, and everything that touches them checks that they exist.

    The constructor builds the inputs of all four play types whatever the play
    type; a play-type change only changes playType and refreshes the page, so no
    child is ever rebuilt. The constructor reads no setting, starts no timer and
    joins no broadcaster: that happens when the page is shown. Its labels hold
    placeholder texts in the format of the real values until the first refresh.

    The implementation is split by concern:
    - ToneGenPage.cpp: construction, the creators, destruction and painting;
    - ToneGenPageLayout.cpp: the layout pass (resized);
    - ToneGenPagePanels.cpp: the record/play sidebar and the exercise panel;
    - ToneGenPageNotes.cpp: the note inputs;
    - ToneGenPageReadout.cpp: activation, the timers and the live readouts;
    - ToneGenPageRefresh.cpp: the refresh from the settings and the string pads of the chosen tuning;
    - ToneGenPagePopups.cpp: the dispatcher of the buttons that are not note input and their pop-ups;
    - ToneGenPageTouches.cpp: showing and hiding, the hints and the page's own touches;
    - ToneGenPageControls.cpp: the callbacks of the shaped controls and the back key.

    Everything is public so that those parts, the shell and the tests reach the
    children by name. Message thread only. */
class ToneGenPage : public VavaderAvazoPage,
                    public juce::Component,
                    public juce::MultiTimer,
                    public juce::MidiKeyboardState::Listener,
                    public ToneWheelListener,
                    public juce::ComponentListener,
                    public juce::ChangeListener,
                    public juce::Button::Listener,
                    public IntervalChooser::Listener,
                    public KeyStringGridListener,
                    public juce::Slider::Listener,
                    public RecordPlaySidebar::Listener,
                    public BeatToggleGridDelegate
{
public:
    ToneGenPage (TonePlayType type, bool showTunerSection, bool fullPage);
    ~ToneGenPage() override;

    //==============================================================================
    /** The places that build a sound page. */
    enum class Creator
    {
        soundTab,         // the main window's Sound tab
        stringTunerInTab, // the string tuner the Tuner tab shows instead of the tuner page
        soundWindow,      // a sound window of its own
        stringTunerPane,  // the custom layouts' sound panes
        pitchWheelPane,
        pitchGridPane,
        keyboardPane
    };

    /** What a creator passes: its own play type or a fixed one, and the two flags. */
    struct CreatorArguments
    {
        Creator creator;
        bool usesOwnPlayType; // the creator's own play type (the stored one, the window's), else fixedPlayType
        TonePlayType fixedPlayType;
        bool showTunerSection, fullPage;
    };

    static constexpr std::array<CreatorArguments, 7> creators{ {
        { Creator::soundTab, true, TonePlayType::pitchWheel, true, true },
        { Creator::stringTunerInTab, false, TonePlayType::stringTuner, true, true },
        { Creator::soundWindow, true, TonePlayType::pitchWheel, true, true },
        { Creator::stringTunerPane, false, TonePlayType::stringTuner, true, false },
        { Creator::pitchWheelPane, false, TonePlayType::pitchWheel, true, false },
        { Creator::pitchGridPane, false, TonePlayType::pitchGrid, false, false },
        { Creator::keyboardPane, false, TonePlayType::keyboard, false, false },
    } };

    /** A new page with the arguments of that creator; chosen is the play type of
        the creators that have their own (it is ignored by the others). */
    static std::unique_ptr<ToneGenPage> create (Creator, TonePlayType chosen = TonePlayType::pitchWheel);

    //==============================================================================
    // The overrides, in the order of their bases' slots.
    void timerCallback (int timerId) override;
    void buttonStateChanged (juce::Button*) override;
    /** Shown: the page activates and shows its sidebar as asked; hidden: it deactivates. */
    void visibilityChanged() override;
    void tonewheelOctaveUpdated (int octave) override;
    void sliderValueChanged (juce::Slider*) override {}
    /** The page's keyboard state and the controller's; both are played on the message thread. */
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void intervalChooserChanged (IntervalChooser*, int slot, int interval) override;
    void componentVisibilityChanged (juce::Component&) override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void itemPressed (KeyStringGrid*, int pad, const juce::MouseEvent*) override;
    void itemMoved (KeyStringGrid*, int fromPad, int toPad, const juce::MouseEvent*) override;
    void itemReleased (KeyStringGrid*, int pad, const juce::MouseEvent*) override;
    void segmentChanged (KeyStringGrid*, int segment) override;
    /** Opaque black. */
    void paint (juce::Graphics&) override;
    /** The whole layout for the size, play type and page kind; idempotent. */
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void recordPlaySidebarRequestsHidden (RecordPlaySidebar*) override;
    void recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar*) override;

    //==============================================================================
    // Operations.
    void activateStuff();
    void deactivateStuff();
    void updateButtons();
    void updateMisc();
    void updateRecordingLabel();
    /** Brings the string pads in line with the chosen tuning and lays them out for
        the grid's size. */
    void updateKeyStringGrid();
    /** Shows the page's own record/play sidebar unless the main window's serves
        (`recordingSidebarAlwaysOn`), following the sidebar-requested value. */
    void updateSidebarShownState();
    void setRecPlaySidebarShown (bool shown);
    void stopNote();
    float getNoteFromGridIndex (int pad);
    /** Shows the exercise panel (made on first use) or hides it, taking it back
        from its call-out first; then refreshes the buttons and lays the page out. */
    void showAutoExerciseView (bool show);
    void showInstrumentChooser();
    void showVibratoOptionsView();
    void toggleTemperament();
    void showKeyTemperamentChooser();
    /** The back key: closes the open call-out, else the sidebar (ending a
        recording); true when the page used it. */
    bool backButtonPressed();
    /** The call-out the page opened last is still on screen. */
    bool isCalloutOnScreen() const;

    //==============================================================================
    // Note input (ToneGenPageNotes.cpp).

    /** A newly loaded instrument: the pitch grid takes its range, and the octave of
        the wheel and of the octave buttons moves into it (the keyboard scrolls
        there) when it lies outside. */
    void applyInstrumentRange();
    /** After a change notice: an octave that the current instrument cannot play
        becomes the instrument's default octave. */
    void checkOctaveRange();
    /** The wheel's and the octave buttons' octave, also stored as tone_octave. */
    void setWheelOctave (int octave);
    /** Strikes the latched string pads again, unless the instrument sustains (timer 1). */
    void repressLatchedPads();
    /** The note buttons (sustain, Chord Hold, octave, microphone, hold first, key
        follow); false for any other button. */
    bool noteButtonClicked (juce::Button*);
    /** The note-name tap: a press inside the note name sounds the detected note. */
    void noteNameTapPressed (const juce::MouseEvent&);
    /** A short tap ends its note on release; a long one keeps it until the next press. */
    void noteNameTapReleased();

    /** The exercise panel exists, is visible and sits in the page or in its call-out. */
    bool isExercisePanelShown() const;

    //==============================================================================
    /** Layout numbers that other parts of the page and the tests share; the flex
        boxes themselves are tables in the layout's source. */
    struct Layout
    {
        static constexpr int sidebarWidth = 44;
        static constexpr int tallFrom = 501;           // page height of the tall top bar and the embedded panel
        static constexpr int verticalFromHeight = 700; // or taller than 0.75 of the width
        static constexpr float verticalHeightShare = 0.75f;
        static constexpr int verticalBelowWidth = 590;
        static constexpr int topBarTall = 72, topBarShort = 60;
        static constexpr int numQuickTransposeButtons = 4;
        static constexpr int exerciseCalloutMaxWidth = 420, exerciseCalloutInset = 20;
        static constexpr int exercisePanelWidth = 320, exercisePanelHeight = 120; // as first made
        static constexpr int initialWidth = 600, initialHeight = 400;
    };

    /** Where the quick-transposition buttons fit: content width and page height from
        which they show, by orientation. */
    struct QuickRowRule
    {
        int minWidthVertical, minHeightVertical, minWidthHorizontal, minHeightHorizontal;
    };
    static constexpr QuickRowRule wheelQuickRow{ 591, 501, 651, 451 };
    static constexpr QuickRowRule keysQuickRow{ 701, 501, 1001, 0 }; // keyboard and pitch grid

    //==============================================================================
    // Mode and look.
    TonePlayType playType;
    const bool showTunerSection;
    const bool fullPage;

    // Kept by value, built before the controls that use them and gone after them.
    MVXBigTextLookAndFeel lookAndFeel30{ 30.0f }, lookAndFeel40{ 40.0f }, lookAndFeel13{ 13.0f },
        lookAndFeel20{ 20.0f };
    /** Readout colours: in tune, normal, dark, clear, normal, amber, idle. */
    std::array<juce::Colour, 7> readoutColours;
    static constexpr std::array<juce::uint32, 7> readoutColourValues{ 0xff00ff33, 0xffe4e4e4, 0xff001a00, 0x00000000,
                                                                      0xffe4e4e4, 0xffffb200, 0xff666666 };

    //==============================================================================
    // Children, in the order they are added (later ones lie above). The three
    // full-page buttons exist only on full pages.
    TempoFlasher tempoFlasher;
    juce::Label topTemperamentLabel;
    juce::Component wheelArea; // never shown: the wheel is centred in it as a square
    ToneWheel toneWheel;
    ToneGridView toneGridView;
    std::unique_ptr<KavoTextButton> metronomeToggleButton;
    juce::Label tempoLabel, metroStaticLabel;
    std::unique_ptr<KavoTextButton> temperamentButton;
    juce::Label temperamentLabel, temperamentStaticLabel;
    KavoTextButton modeButton;
    KavoDrawableButton micButton, scrollLockButton, exerciseButton, liveStatsButton;
    KavoTextButton interval1Button, interval2Button, interval3Button;
    KavoTextButton holdFirstButton;
    juce::Label intervalInfoLabel, octHoldLabel, hiddenInfoLabel;
    KavoTextButton keyFollowButton, vibratoButton;
    juce::Label skillModeLabel, skillRangeLabel;
    PitchStatsBar pitchStatsBar;
    juce::Label tapStatsLabel, totalDurationLabel, timeCounterLabel, streakDaysLabel;
    juce::ImageComponent streakIcon;
    KavoTextButton octaveDownButton, octaveUpButton;
    PitchTargetView pitchTargetView;
    PitchTunerBar pitchTunerBar;
    juce::Label noteNameLabel, sharpFlatLabel, octaveNumLabel, centsOffsetLabel, centsStaticLabel,
        equalCentsOffsetLabel, octaveStaticLabel, minusLabelStatic, plusLabelStatic;
    KavoTextButton sustainButton, susButton, chordHoldButton;
    juce::Label sustainStaticLabel, octaveButtonNumLabel;
    KavoTextButton instrumentButton;
    juce::Label instrumentStaticLabel, instrumentLabel;
    KavoTextButton transposeButton;
    juce::Label transpositionStaticLabel, transposeLabel, transposeInfoLabel;
    KavoTextButton stringTuningButton;
    juce::Label tuningStaticLabel, tuningLabel, keyNoteLabel, aRefLabel, hertzLabel;
    juce::ImageButton showPlayRecButton;
    RecordPlaybackView recordPlaybackView{ false, true };
    RecordPlaySidebar recordPlaySidebar{ true };
    juce::Label recHintLabel;
    juce::ImageComponent hintImage;
    juce::ImageButton altButton;
    juce::Label topInfoLabel, recordingInfoLabel;
    juce::MidiKeyboardState keyboardState; // the page's own; no child
    CustomPianoKeyboardWrapper pianoKeyboard{ keyboardState };
    KeyStringGrid keyStringGrid;
    juce::Label keyDragLabel;
    KavoDrawableButton targetTunerButton;
    std::unique_ptr<KavoDrawableButton> keyOptionsButton;
    /** The shell's touch indicator over the page and all its children (none until
        the shell installs one). */
    std::unique_ptr<TouchOverlayHook> touchOverlay;
    juce::ImageComponent recommendedImage;
    juce::Label recommendedLabel;
    std::vector<std::unique_ptr<KavoTextButton>> quickTransposeButtons;

    // Rows the layout fills on every pass.
    juce::FlexBox statsRowBox, intervalRowBox;

    //==============================================================================
    // Made after construction.
    std::unique_ptr<AutoExerciseMainView> autoExerciseView;
    /** The call-out that holds the exercise panel while it is popped out. */
    juce::Component::SafePointer<juce::Component> exerciseCallout;
    /** The keyboard display options, made on first use and kept with their call-out. */
    std::unique_ptr<KeyboardOptionsViewNav> keyboardOptionsView;
    std::unique_ptr<KavoCallOutBox> keyboardOptionsCallout;
    /** The call-out the page opened last; empty once it has gone. */
    juce::Component::SafePointer<juce::Component> activeCallout;

    //==============================================================================
    // Page state.
    int wheelOctave = 4;
    bool initialOctavePending = true;
    bool readoutInTune = false;
    bool broadcastersRegistered = false;
    float lastDetectedNote = -1.0f;
    juce::SortedSet<int> padTouches, latchedPads;
    double padLatchSeconds = 2.25;
    double lastPadPressTime = 0.0;
    bool tappedNoteSounding = false;
    juce::int64 tappedNoteStartMs = 0;
    bool mirroringKeyboard = false;
    /** Host seconds at which a string pad started the note of each voice slot. */
    std::array<double, 29> padPressTimes{};
    /** The clock of pad presses and note-name taps, host seconds (tests replace it). */
    std::function<double()> noteClock = &KavoAudio::get_current_host_time_secs;
    static constexpr int padRepressTimerId = 1;
    static constexpr double padLatchHoldSeconds = 1.0; // a pad held longer latches
    static constexpr juce::int64 longTapMs = 999;      // a note-name tap held longer keeps sounding
    bool recPlaySidebarShown = false;
    bool tallLayout = false;     // the page is at least Layout::tallFrom high
    bool verticalLayout = false; // see the layout's orientation rule
    /** The layout has applied the two flags to the target tuner and the grid. */
    bool layoutFlagsApplied = false;
    /** The last pass kept room for mic tracking's controls above the mic button;
        a refresh that shows or hides them lays the page out again. */
    bool layoutListening = false;
    // The end positions of the hint animations; the layout sets them on every pass.
    juce::Rectangle<int> recHintShownBounds, recHintHiddenBounds, hintImageBounds, hintImageHiddenBounds;
    int recHintHideTime = 0;
    bool keyDragHintPending = true;
    juce::int64 keyDragHideTime = 0; // while the keyboard hint shows: when it goes (ms); 0 none
    /** Tap areas of the last layout, in page coordinates: the statistics column and
        the information column (frequency, transposition, reference). */
    juce::Rectangle<float> statsTapArea, transposeTapArea;
    // The press in progress on the page (millisecondClock for its start).
    bool transposeAreaPressed = false, statsAreaPressed = false, swipeStarted = false;
    juce::uint32 pressStartMs = 0;
    /** Cleared by a string-tuning choice: an orchestral tuning then selects its
        temperament once. */
    bool stringTuningAutoTemperamentDone = true;
    /** The live statistics button's press: when it went down and how long the last
        one was held (millisecondClock), for its reset gesture. */
    juce::uint32 liveStatsDownMs = 0, liveStatsHeldMs = 0;
    bool liveStatsDown = false;

    /** Gesture thresholds, milliseconds. */
    static constexpr juce::uint32 statsResetHoldMs = 501;   // the live statistics button held this long resets
    static constexpr juce::uint32 statsOptionsFromMs = 701; // the statistics area held this long opens its options
    static constexpr int swipeReachBelowTemperament = 80;   // a sidebar swipe starts above this, px
    static constexpr int metronomeTipMs = 20000, temperamentTipMs = 20000, tipWidth = 100;
    /** The hint animations' timing; tests shorten it. */
    struct HintTiming
    {
        int mixerDelayMs = 2000, mixerShownMs = 2000, slideMs = 300;
        juce::uint32 keyDragShownMs = 8000;
    };
    HintTiming hintTiming;

    //==============================================================================
    // The readout and its deadlines (ToneGenPageReadout.cpp).
    static constexpr int readoutTimerId = 0, readoutTickMs = 50;
    static constexpr juce::uint32 octaveShiftDelayMs = 750;
    static constexpr double timeLabelRefreshSeconds = 0.5;
    static constexpr double statsPassageSeconds = 0.8; // a passage shorter than this shows no percentages
    static constexpr double gridLiveSeconds = 0.2;     // the grid takes a note held at least this long
    /** The millisecond counter the deadlines and the practice-time refresh run on;
        tests replace it. The host seconds of the practice time are the controller's
        (ActionBridge::hostNow, replaceable there). */
    std::function<juce::uint32()> millisecondClock = &juce::Time::getMillisecondCounter;
    /** Semitones taken off detected pitches for the names: 0 in the string tuner,
        else the transposition offset. */
    int displayOffset = 0;
    int displayTransposeNote = 0;       // transpose_note, or 0 in the string tuner
    int lastLiveNote = -1;              // written pitch the string pads last lit for; -1 after idle
    double lastTimeLabelUpdate = 0.0;   // seconds of millisecondClock
    juce::uint32 intervalPopupTime = 0; // deadlines on millisecondClock; 0 none
    int intervalPopupIndex = 0;
    juce::uint32 octaveShiftTime = 0;
    bool octaveShiftUp = false;
    /** How many labels, colours, alphas and widget fields the ticks changed. */
    int readoutChanges = 0;

    /** Arms the interval chooser of listen interval `index` (0..2) to open after `delayMs`. */
    void armIntervalPopup (int index, juce::uint32 delayMs);
    /** Shows a one-shot pop-up in a call-out at `target` (page coordinates); the box
        closes when the program leaves the foreground unless told otherwise, consumes
        the clicks that dismiss it and becomes activeCallout. */
    KavoCallOutBox& launchOneShotCallout (std::unique_ptr<juce::Component> content, juce::Rectangle<int> target,
                                          bool dismissedInBackground = true);

    // Pop-ups of the dispatcher (ToneGenPagePopups.cpp).
    void showModeRangeView();
    void showTransposeChooser();
    void showStringTuningChooser();
    /** Opens the keyboard display options, or closes them while they are open. */
    void toggleKeyboardOptions();
    void metronomeButtonClicked();
    void liveStatsButtonClicked();
    /** The string tuner's temperament after a tuning change (orchestral tunings
        take stretched fifths once per choice) and its instrument. */
    void applyStringTuningRules (const KavoAudio::StringTuning&);
    void rebuildSegmentButtons (const KavoAudio::StringTuning&);

    // Hints (ToneGenPageTouches.cpp).
    void startHints();
    void hideRecHint();

private:
    struct LayoutPass; // the flex boxes of one layout pass

    void addChildren();
    void addLabel (juce::Label&, const LabelSpec&);
    void setUpButtons();
    void installControlCallbacks();

    // The layout's steps.
    void applyLayoutFlags (bool vertical, bool tall);
    void showControlsForPlayType (bool exerciseEmbedded);
    void composeTopBar (LayoutPass&);
    void composeWheel (LayoutPass&, bool quickRow, bool exerciseEmbedded);
    void composeVerticalTunerArea (LayoutPass&, bool exerciseShown);
    void composePads (LayoutPass&);
    void composeKeysOrGrid (LayoutPass&, bool quickRow, bool exerciseShown);
    static void addListeningBand (LayoutPass&);
    void placeWheelCentre (LayoutPass&);
    void placeFixedOffsets (juce::Rectangle<int> content);
    void fitReadoutFonts();
    void placeExerciseButton (bool exerciseEmbedded);
    bool quickRowShown (int contentWidth) const;

    // The exercise panel between the page and its call-out.
    void takeExercisePanelBack();
    void popOutExercisePanel();
    void exerciseCalloutGone();

    juce::MidiKeyboardState* controllerKeyboard = nullptr; // listened to while the page exists

    // The readout's steps.
    void registerBroadcasters();
    void unregisterBroadcasters();
    void refreshDisplayOffset();
    void updateReadout();
    void updatePracticeTime();
    void runDeadlines();
    void openIntervalChooser();
    void showReadoutIdle();
    void highlightStringPads (float writtenPitch);
    // The change helpers, counting what they changed.
    void setTextIf (juce::Label&, const juce::String&);
    void setShownIf (juce::Component&, bool);
    void setAlphaIf (juce::Component&, float);
    void setColourIf (juce::Label&, juce::Colour);
    void colourReadoutLabels (juce::Colour);

    // Note input helpers.
    void playKey (int note);
    void releaseKey (int note, float velocity);
    void mirrorControllerNote (bool on, int soundingNote, float velocity);
    bool startPadNote (int pad, int touch, bool pressed);
    static int touchIdOf (const KeyStringGrid*, const juce::MouseEvent*);
    void setToneOctaveFromNote (float writtenNote);
    void stepOctave (int step);
    void refreshExercisePanel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToneGenPage)
};
