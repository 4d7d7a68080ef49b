#pragma once

#include "pages/VavaderAvazoPage.h"
#include "pages/analysis/RecordPlaySidebar.h"
#include "pages/analysis/RecordPlaybackView.h"
#include "pages/metronome/TempoFlasher.h"
#include "pages/tonegen/IntervalChooser.h"
#include "pages/tuner/ParticleSystem.h"
#include "pages/tuner/PitchStatsBar.h"
#include "pages/tuner/TargetSmiley.h"
#include "pages/tuner/TunerOptionView.h"
#include "pages/tuner/TunerOptionViewManager.h"
#include "widgets/DrawableComponent.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"
#include "widgets/TouchOverlayHook.h"

#include <cstdint>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The chromatic tuner page: the big note name with its accidental and octave, the
    cents offset, the frequency and reference lines, the visual tuner (a
    TunerOptionView with the target, the bar and the pitch wheel), the live in-tune
    statistics, and a ring of controls around them: temperament, metronome,
    instrument mode and range, mic tracking with its interval voices, the
    string-tuner switch, quick transpositions and the recording sidebar.

    It lives on the main window's Tuner tab and in the tuner window (mainTab true)
    and in custom-layout panes (mainTab false: no temperament or metronome button,
    no statistics widgets, fewer placements). This part builds the children and lays
    them out for portrait (width < height) and landscape; the labels hold their
    placeholder texts until the readout fills them. The readout (TunerPageTick.cpp)
    polls the main pitch detector every 50 ms while the page shows. Everything is
    public so that the readout, the controls and the tests reach the children by name.

    Message thread only. */
class TunerPage : public VavaderAvazoPage,
                  public juce::Component,
                  public juce::Timer,
                  public juce::ChangeListener,
                  public juce::Button::Listener,
                  public IntervalChooser::Listener,
                  public RecordPlaySidebar::Listener,
                  public juce::MidiKeyboardState::Listener,
                  public TunerOptionViewManager
{
public:
    explicit TunerPage (bool mainTab);
    ~TunerPage() override;

    /** The readout's tick, every 50 ms while the page shows. */
    void timerCallback() override;
    /** Showing: the readout starts, the tips and the mixer hint are armed. Hidden: it stops. */
    void visibilityChanged() override;
    /** The suspend notice starts or stops the readout; the others refresh the controls. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** Opaque black. */
    void paint (juce::Graphics&) override;
    /** The whole layout: flex boxes, fonts, explicit placements and touch areas. */
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override {}
    /** A sounding note shows on the pitch wheel. The controller's keyboard state is
        played on the message thread. */
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override;

    /** For the tuner window and the layout panes: there the choice between the target
        and the string tuner belongs to the main window's Tuner tab. */
    void hideTunerModeButton();

    /** Shows the page's own record/play sidebar unless the main window's serves
        (`recordingSidebarAlwaysOn`), following the sidebar-requested value. */
    void updateSidebarShownState();
    void setRecPlaySidebarShown (bool shown);

    /** Brings the controls into line with the settings. */
    void updateButtons();
    /** The mixer hint's slide in and out, which the readout arms 2 s after the page
        first shows. */
    void showMixerHint();

    //==============================================================================
    // The readout (TunerPageTick.cpp). Each tick reads the detector once into
    // `reading` and works from that copy; the operations below use the last one.

    /** Styles Target and None: note, cents, frequency, colours, target and wheel. */
    void updateNoteDisplay();
    /** Style Bar. */
    void updateBarDisplay();
    /** The equal-tempered cents of the normal track. */
    void updateCents();
    /** Note name, accidental and octave of the normal track. */
    void updateNoteName();
    /** Practice timer, streak days and the daily goal, at most every 0.5 s. */
    void updateTimeCounterLabel();
    void updateRecordingLabel();
    /** Recordings panel, sidebar, option view, face thresholds and the timed-event frame. */
    void updateMisc();
    /** Starts the readout: the detector gets the family's thresholds, the timer runs. */
    void activateStuff();
    /** Stops the readout, the beat flasher and mic tracking. */
    void deactivateStuff();
    /** Joins the broadcasters once the engine exists (its playback transport is
        there); false, joining nothing, before that. */
    bool registerListeners();

    /** What one tick reads of the main pitch detector, each field loaded once. */
    struct DetectorReading
    {
        bool present = false; // there was a detector to read
        double sampleRate = 0.0;
        struct Track
        {
            double weight = 0.0, mean = 0.0, variance = 0.0;
        };
        Track normal, fast, slow;
        double onsetPitch = 0.0, onsetTimbre = 0.0;
        float timbre = -1.0f, peakLevel = 0.0f;
        std::int64_t partialCount = 0;
        int responseMode = 1;
        std::int64_t inTuneNoteSamples = 0, steadyToneSamples = 0, passageSamples = 0;
        float passageInTuneRatio = 0.0f, passageNearRatio = 0.0f, passageFarRatio = 0.0f;
    };
    DetectorReading reading;

    /** The readout's tick period and the delays it arms. */
    struct Timing
    {
        static constexpr int tickMs = 50;
        static constexpr juce::uint32 tipDelayMs = 4000;
        static constexpr int modeTipMs = 20000, tunerTypeTipMs = 10000, tipWidth = 100;
        static constexpr int mixerHintDelayMs = 2000;
        static constexpr double timeCounterSeconds = 0.5; // the practice timer's refresh
    };

    /** The readout changes colours, alphas and visibility only through these: each
        does nothing when the child already looks so, and counts what it changed. */
    void setShownIfChanged (juce::Component&, bool shown);
    void setAlphaIfChanged (juce::Component&, float alpha);
    void setTextColourIfChanged (juce::Label&, juce::Colour);
    int lookChanges = 0;

    /** The millisecond counter of the page's clock (hostClock, in seconds). */
    juce::uint32 millisecondCounter() const;

    /** The page has shown since it was last hidden: the mixer hint is armed once per showing. */
    bool shownSinceHidden = false;

    /** Layout thresholds in pixels; the boxes themselves are tables in the layout's source. */
    struct Layout
    {
        static constexpr int tallFrom = 501; // page height from which the top row is 72 high, not 60
        static constexpr int sidebarWidth = 44;
        // The quick-transposition row needs an area wider and a page taller than these.
        static constexpr int quickMinWidthPortrait = 600, quickMinHeightPortrait = 790;
        static constexpr int quickMinWidthLandscape = 700, quickMinHeightLandscape = 580;
        static constexpr int numQuickTransposeButtons = 4;
        static constexpr int firstUniversalFontNotation = 17, lastUniversalFontNotation = 22; // the Japanese notations
    };

    static constexpr juce::uint32 nonDefaultColourValue = 0xffffb200; // amber

    //==============================================================================
    // Page state.
    const bool mainTab;
    bool portrait = false; // width < height at the last layout
    bool tall = false;     // height >= Layout::tallFrom at the last layout
    bool sidebarShown = false;

    /** Touch areas of the last layout, in page coordinates: the statistics box, the
        information box (frequency, reference, temperament, transposition) and the note box. */
    juce::Rectangle<float> statsArea, transposeArea, noteArea;

    // What the current press started; cleared on release.
    bool statsPressed = false, transposePressed = false, notePlaying = false, swiping = false;
    juce::uint32 mouseDownTime = 0; // millisecond counter of the last press

    // The end positions the recording and mixer hints slide between.
    juce::Rectangle<int> recHintShownBounds, recHintHiddenBounds, mixerHintShownBounds, mixerHintHiddenBounds;

    /** The last call-out the page opened; empty once it has closed. */
    juce::Component::SafePointer<juce::CallOutBox> activeCallOut;

    juce::Colour transposeNormalColour, nonDefaultColour{ nonDefaultColourValue };

    //==============================================================================
    // Owned by the page; built before the children they serve.
    MVXBigTextLookAndFeel smallTextLookAndFeel{ 14.0f }, largeTextLookAndFeel{ 20.0f };
    // Built first, added last: they lie over everything.
    TargetSmiley face;
    ParticleSystem burst;

    // Children, in the order they are added (later ones lie above).
    TempoFlasher tempoFlasher;
    TunerOptionView optionView{ *this, targetOptionsTunerPage };
    juce::Label topTemperamentLabel, noteNameLabel, centsOffsetLabel, centsStaticLabel, sharpFlatLabel, octaveNumLabel,
        transposeLabel, aRefLabel, hertzLabel, equalCentsOffsetLabel, recordingInfoLabel;
    juce::ImageButton showPlayRecButton;
    RecordPlaybackView playRecView{ false, true }; // the page's recordings panel
    RecordPlaySidebar sidebar{ true };
    juce::Label recHintLabel;
    juce::ImageComponent mixerHint;
    std::unique_ptr<KavoTextButton> metronomeButton; // main tab only
    juce::Label metroTempoLabel, metroStaticLabel;
    std::unique_ptr<KavoTextButton> temperamentButton; // main tab only
    juce::Label temperamentLabel, temperamentStaticLabel, keyNoteLabel;
    KavoTextButton modeButton;
    KavoDrawableButton pitchref; // mic tracking
    KavoTextButton holdFirstButton;
    KavoTextButton interval1, interval2, interval3;
    juce::Label intervalinfolabel;
    juce::ImageComponent recommendedIcon;
    juce::Label recommendedLabel;
    KavoTextButton keyFollowButton;
    juce::Label skillFamilyLabel, skillLevelLabel;
    DrawableComponent timedEventFrame;
    PitchStatsBar statsBar;
    juce::Label tapStatsLabel, totalDurationLabel, timeCounterLabel, streakdayslabel;
    juce::ImageComponent streakIcon;
    KavoDrawableButton tunermode; // switches the Tuner tab to the string tuner
    juce::OwnedArray<KavoTextButton> quickTransposeButtons;
    /** The shell's touch indicator over the page and all its children (none until the
        shell installs one). */
    std::unique_ptr<TouchOverlayHook> touchOverlay;

private:
    struct Boxes; // the flex boxes of one layout pass

    void addChildren();
    void addMainTabButtons();
    void setUpButtons();

    /** The quick-transposition row fits an area of that width on a page of that height. */
    bool quickRowFits (int areaWidth, int pageHeight) const;
    void layOutPortrait (Boxes&, juce::Rectangle<float> area, bool quickRow);
    void layOutLandscape (Boxes&, juce::Rectangle<float> area, bool quickRow);
    void fitFonts();
    void placeExplicitly (juce::Rectangle<int> area, Boxes&);

    // Parts of the tick (TunerPageTick.cpp).
    /** Whether the tick has a detector to work from; joins the broadcasters while
        that has not succeeded yet. */
    bool startWork();
    /** The cached style takes the setting, and the control block shows it; with
        linkFace the face lies over the target only in the Target style. */
    void followTunerStyle (bool linkFace);
    /** The cents, note name, accidental and octave labels. */
    void colourNoteLabels (juce::Colour);
    /** The note labels show the no-note colour. */
    bool labelsIdle() const;
    /** The target's level band, repainted only when the level changed while it shows. */
    void setTargetMagnitude (float level);
    /** No note: the last passage's figures stay, dimmed. */
    void dimStatistics();
    /** The live statistics of a stable note, and the invitation while a passage is short. */
    void updateStatisticsBar();
    void updateLevelLabel();
    /** The count-in, recording, practice-timer and drone-key refreshes of every tick. */
    void updateFurniture();

    /** The controller whose keyboard state the page listens to; null without one. */
    juce::MidiKeyboardState* listenedKeyboard = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerPage)
};
