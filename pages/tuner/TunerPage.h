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
    placeholder texts until the readout fills them. Everything is public so that the
    readout, the controls and the tests reach the children by name.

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

    void timerCallback() override;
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

    /** The controller whose keyboard state the page listens to; null without one. */
    juce::MidiKeyboardState* listenedKeyboard = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerPage)
};
