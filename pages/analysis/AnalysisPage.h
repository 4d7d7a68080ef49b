#pragma once

#include "pages/VavaderAvazoPage.h"
#include "pages/analysis/AudioLiveScrollingDisplay.h"
#include "pages/analysis/ColourKey.h"
#include "pages/analysis/HarmonicsView.h"
#include "pages/analysis/IntervalTrainerView.h"
#include "pages/analysis/RecordPlaySidebar.h"
#include "pages/analysis/RecordPlaybackView.h"
#include "pages/analysis/SpectralView.h"
#include "pages/metronome/TempoFlasher.h"
#include "pages/tuner/ParticleSystem.h"
#include "pages/tuner/PitchStatsBar.h"
#include "pages/tuner/TargetSmiley.h"
#include "pages/tuner/TunerOptionView.h"
#include "pages/tuner/TunerOptionViewManager.h"
#include "pages/tuner/TunerReading.h"
#include "widgets/DrawableComponent.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoChoiceButton.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"
#include "widgets/TouchOverlayHook.h"

#include <bitset>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

/** The recording and analysis page: one of five live plots of the microphone (or
    of the file being played back) with the tuner readouts of the main pitch
    detector beside it, the reference, key, transposition, temperament and tempo
    lines, the practice-time and streak readouts, the in-tune statistics bar and an
    optional record/play sidebar.

    Three owners build it: the main window's Analysis tab (mainPage and
    fullControls), a detached analysis window (fullControls only) and a pane of a
    custom layout (neither). Without fullControls the plot chooser, the metronome
    button and the temperament button do not exist, and the layout gives the plot
    the whole page under a thin corner band.

    The constructor builds every child in a fixed order, which is also their
    z-order (AnalysisPage.cpp); resized() lays them out (AnalysisPageLayout.cpp).
    Activation, the broadcasters and the refreshes of the controls and status lines
    are in AnalysisPageActivation.cpp, the 50 ms readout in AnalysisPageTick.cpp,
    the reactions to the controls and gestures in AnalysisPageControls.cpp.
    Everything is public so that the readout, the controls and the tests reach the
    children by name.

    Message thread only. */
class AnalysisPage : public VavaderAvazoPage,
                     public juce::Component,
                     public juce::Timer,
                     public juce::ChangeListener,
                     public juce::Button::Listener,
                     public juce::Slider::Listener,
                     public juce::ComboBox::Listener,
                     public RecordPlaySidebar::Listener,
                     public KavoChoiceButton::Listener,
                     public GenericItemChooser::Listener,
                     public TunerOptionViewManager
{
public:
    /** The plots, as stored in "show_active_plot", the analysis windows and the
        layout panes; also the index of the plot chooser's items. */
    enum PlotType : int
    {
        waveformPitchPlot = 0,
        spectralPlot = 1,
        harmonicPlot = 2,
        noteStaffPlot = 3,
        intervalTrainerPlot = 4,
        numPlotTypes = 5
    };

    AnalysisPage (bool mainPage, bool fullControls);
    ~AnalysisPage() override;

    //==============================================================================
    // juce::Component and the listeners
    void visibilityChanged() override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void genericItemChooserSelected (GenericItemChooser*, int row) override;
    void genericItemChooserSelectionChanged (GenericItemChooser*, int) override {}
    /** Opaque black. */
    void paint (juce::Graphics&) override;
    /** Flex boxes for the page's shape, fonts from the laid-out labels, the hand
        placements, the plots and the touch areas. */
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override {}
    void buttonStateChanged (juce::Button*) override {}
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void recordPlaySidebarRequestsHidden (RecordPlaySidebar*) override;
    void recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar*) override;

    //==============================================================================
    // Operations

    /** Shows the plot of that type (with the colour key for the two pitch plots)
        and hides the others; a value outside the plot types changes no
        visibility. The plot chooser follows either way. */
    void setActivePlotType (PlotType);
    /** Shows or hides the page's own record/play sidebar and lays the page out again. */
    void setRecPlaySidebarShown (bool shown);
    /** The sidebar follows the shared request, and stays hidden while the main
        window keeps its own ("recordingSidebarAlwaysOn"). */
    void updateSidebarShownState();

    /** The page comes into use: the visible scrollers join the controller's
        analysis chain (once each) and run, the visible plot repaints, the detector
        takes the family's settings, the controls follow the settings and the page
        timer starts. */
    void activateStuff();
    /** The page timer, the plots' timers and the scrollers' place in the chain end. */
    void deactivateStuff();
    /** Joins the six broadcasters once the engine exists (its playback transport is
        there); false, joining nothing, before that. */
    bool registerListeners();
    /** The recording or playback status line. */
    void updateRecordingLabel();
    /** Practice time and streak days, at most every 0.5 s, while a session runs. */
    void updateTimeCounterLabel();
    /** The mixer hint slides back out of view. */
    void showMixerHint();
    /** Refreshes the controls from the settings and the plots. */
    void updateButtons();
    /** Each quick transposition names its note from middle C and is on while it is
        the stored transposition. */
    void updateQuickTransposeButtons();
    /** The plots' display options, the recordings panels and the readouts that
        follow the page's shape. */
    void updateMisc();
    /** The active plot fills the content area, or returns to the plot area. */
    void toggleMaximizePlot();
    /** Equal temperament or the chosen one, by the temperament button's toggle. */
    void toggleTemperament();
    /** The key and temperament sheet in a call-out on the temperament button. */
    void showKeyTemperamentChooser();
    /** The plot options menu's marked rows for the active plot and the settings. */
    void updatePlotMenuSelState (juce::SparseSet<int>& rows);
    /** The held reference note ends, unless the controller's sustain keeps it. */
    void stopNote();

    /** The plot component of a type; null outside the plot types. */
    juce::Component* plotFor (int type) noexcept;

    //==============================================================================
    // Numbers of the page

    struct Layout
    {
        static constexpr int initialWidth = 600, initialHeight = 400;
        static constexpr int tallAbove = 500; // a page taller than this is tall
        static constexpr int sidebarWidth = 44;
        // The quick-transposition row needs more width than this (without the
        // sidebar) and a tall page.
        static constexpr int quickAboveWidth = 990;
        static constexpr int numQuickTransposeButtons = 4;
        static constexpr int firstUniversalFontNotation = 17, lastUniversalFontNotation = 22; // the Japanese notations
    };

    struct Colours
    {
        static constexpr juce::uint32 labelNormal = 0xccffffff, labelHighlighted = 0xffffb200;
    };

    struct Timing
    {
        static constexpr int tickMs = 50;
        static constexpr int tipMs = 20000, tipWidth = 100;
        static constexpr int mixerHintDelayMs = 2000, mixerHintSlideMs = 300;
        static constexpr double timeCounterSeconds = 0.5; // the practice time's refresh
    };

    //==============================================================================
    // The readout (AnalysisPageTick.cpp). Each tick reads the detector once into
    // `reading` and works from that copy.
    TunerReading reading;
    /** Colours, alphas and visibility change only through these: each does nothing
        when the child already looks so, and counts what it changed. */
    void setShownIfChanged (juce::Component&, bool shown);
    void setAlphaIfChanged (juce::Component&, float alpha);
    void setTextColourIfChanged (juce::Label&, juce::Colour);
    int lookChanges = 0;
    /** The millisecond counter of the page's clock (hostClock, in seconds). */
    juce::uint32 millisecondCounter() const;
    /** Runs a step after a delay; the page's delayed steps go through it, so tests
        can hold them. */
    std::function<void (int delayMs, std::function<void()>)> callAfterDelay = [] (int ms, std::function<void()> f)
    { juce::Timer::callAfterDelay (ms, std::move (f)); };

    //==============================================================================
    // Page state
    const bool mainPage;
    const bool fullControls;

    PlotType activePlot = waveformPitchPlot;
    bool plotMaximised = false;
    bool sidebarShown = false;
    int tunerStyle = tunerStyleTarget; // copy of "analysis_page_tuner_style"
    bool mixerHintScheduled = false;
    juce::uint32 relayoutAt = 0; // millisecond counter of the delayed relayout; 0 none

    float lastDetectedPitch = 0.0f; // the note a tap on the note name plays
    bool notePlaying = false;
    juce::int64 noteStartMillis = 0;

    // Gestures: what the current press armed.
    bool transposeTapArmed = false, edgeSwipeArmed = false, statsTapArmed = false, maximiseTapArmed = false,
         swipeConsumed = false;
    std::bitset<32> activeTouches; // by mouse source index

    /** Touch areas of the last layout, in page coordinates; empty when not laid out. */
    juce::Rectangle<float> statsArea, noteArea, transposeArea, timeCounterArea;
    /** The end positions the recording and mixer hints slide between. */
    juce::Rectangle<int> recHintShownBounds, recHintHiddenBounds, mixerHintShownBounds, mixerHintHiddenBounds;
    /** The shape class of the previous layout: width < height, height > 500. */
    bool lastLayoutPortrait = false, lastLayoutTall = false;

    /** The transposition and reference lines: as normal, or marked as not the default. */
    struct LabelColours
    {
        juce::Colour normal, highlighted;
    };
    LabelColours labelColours{ juce::Colour (Colours::labelNormal), juce::Colour (Colours::labelHighlighted) };

    /** The call-out the page opened last; empty once it has closed. */
    juce::Component::SafePointer<juce::CallOutBox> openCallOut;

    //==============================================================================
    // Owned by the page, declared before the children so that they outlive them.
    MVXBigTextLookAndFeel sliderLookAndFeel{ 13.0f }, quickTransposeLookAndFeel{ 20.0f };
    // Built first, added last: they lie over the controls.
    TargetSmiley targetSmiley;
    ParticleSystem particles;

    // Children, in the order they are added (later ones lie above).
    TempoFlasher tempoFlasher;
    juce::Component graphDummyParent, dummyParent; // dummyParent marks the plot area
    SpectralView spectralView;
    IntervalTrainerView intervalTrainerView;
    TunerOptionView tunerOptions{ *this, targetOptionsAnalysisPage };
    juce::Label infoTextLabel;
    AudioLiveScrollingDisplay waveformScroller, staffScroller;
    ColourKey colourKey;
    HarmonicsView harmonicsView;
    juce::Label noteNameLabel, sharpFlatLabel, octaveNumLabel, centsOffsetLabel, equalCentsOffsetLabel, hertzLabel;
    KavoTextButton modeButton;
    juce::Label familyLabel, rangeLabel, transposeLabel, aRefLabel;
    juce::Slider timeSpanSlider;
    juce::Label freezeLabel;
    juce::Slider ampScaleSlider;
    std::unique_ptr<KavoTextButton> metronomeButton; // full controls only
    juce::Label metroTempoLabel, metroStaticLabel;
    std::unique_ptr<KavoTextButton> temperamentButton; // full controls only
    juce::Label temperamentLabel, temperamentStaticLabel, keyNoteLabel;
    RecordPlaybackView playRecView{ false, true };
    RecordPlaySidebar recordPlaySidebar{ true };
    juce::Label recHintLabel;
    juce::ImageComponent mixerHintImage;
    std::unique_ptr<KavoChoiceButton> plotTypeChooser; // full controls only
    KavoChoiceButton clefChooser{ {} };
    KavoDrawableButton themeButton;
    DrawableComponent timedEventIcon;
    PitchStatsBar pitchStatsBar;
    juce::Label tapstats, totalDurationLabel, timeCounterLabel, streakdayslabel;
    juce::ImageComponent streakImage;
    std::vector<std::unique_ptr<KavoTextButton>> quickTransposeButtons;
    KavoDrawableButton plotOptionsButton;
    /** The shell's touch indicator over the page and all its children (none until
        the shell installs one). */
    std::unique_ptr<TouchOverlayHook> touchOverlay;

    //==============================================================================
    // The layout's boxes, kept between passes; their items are rebuilt on every pass.
    juce::FlexBox cornerColumn, cornerRow, streakRow, mainColumn, tunerRow, readoutPanel, readoutColumn, noteColumn,
        noteRow, accidentalColumn, centsColumn, headerRow, infoColumn, statsRow, plotRow, plotControlsRow;

private:
    void addPlots();
    void addReadouts();
    void addPlotControls();
    void addMetronomeAndTemperament();
    void addRecordingAndPracticeTime();
    void addQuickTransposeButtons();
    void setUpSliders();

    // The temperament button's three gestures and the quick transpositions.
    void temperamentClicked();
    void temperamentHeld();
    void quickTransposeClicked (int index);
    void showPlotOptionsMenu();
    void showModeSheet();
    void openTransposeSheet (juce::Point<float> at);
    void playDetectedNote();
    void hideRecHint();
    /** A call-out the page opened is still on screen: the temperament button waits. */
    bool callOutOpen() const;

    // Parts of the tick (AnalysisPageTick.cpp).
    void updateBarDisplay (const TunerPitchFrame&);
    void updateTargetDisplay (const TunerPitchFrame&);
    /** The cents, note name, accidental and octave labels; with all, also the
        frequency and the cET labels. */
    void colourReadouts (juce::Colour, bool all);
    void leaveInTuneColour();
    /** The note name shows the no-note colour. */
    bool readoutsIdle() const;
    void showNoteTexts (int note, bool withTitles);
    void showCentsTexts (float cents, float equalPitch);
    /** No note: the last figures stay, dimmed. */
    void dimStatistics();
    /** The live statistics of a stable note, and the invitation while it is short. */
    void updateStatisticsBar (const juce::String& suffix);
    void updateLevelLabel();
    void endOfTick();
    /** The two steps of the mixer hint: in after the delay, out after another. */
    void scheduleMixerHint();
    void slideMixerHint (juce::Rectangle<int> to);

    // Parts of the layout (AnalysisPageLayout.cpp).
    bool quickTransposeVisible() const;
    void fillBoxes (bool portrait, bool tall, bool quickVisible, juce::FlexBox& quickTransposeRow);
    void fitFonts();
    void placeByHand (juce::Rectangle<int> content);
    void placePlots (juce::Rectangle<int> content);
    void storeTouchAreas();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalysisPage)
};
