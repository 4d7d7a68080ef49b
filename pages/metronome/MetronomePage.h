#pragma once

#include "model/MetronomeMeterMapInfo.h"
#include "model/RecordLimits.h"
#include "pages/VavaderAvazoPage.h"
#include "pages/metronome/HeardBeat.h"
#include "pages/metronome/MeterChooser.h"
#include "pages/metronome/MeterSubdivParent.h"
#include "pages/metronome/SubdivListModel.h"
#include "pages/presets/MetroPresetsViewComponent.h"
#include "widgets/BeatToggleGridDelegate.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/MVXBigTextLookAndFeel.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

namespace KavoAudio
{
class Metronome;
}
class BeatToggleGrid;
class DrawableComponent;
class KavoCallOutBox;
class KavoDrawableButton;
class KavoSlider;
class KavoTextButton;
class MasterTempoAdjustController;
class MetronomeAnimatedDisplay;
class MetronomeConfigView;
class MetronomePreset;
class MetroAssistantView;
class MetroPolyrhythmConfigView;
class MVConfig;
class PitchStatsCircle;
class TempoFlasher;
class TempoSliderView;
class TapTempoOptionsViewNav;
class TempoWheelView;
class TouchOverlayHook;

/** The metronome screen: tempo read-out with its "-" and "+" buttons, tap tempo,
    the start button, the meter, subdivision and beat controls, the preset strip,
    the animated beat display and the option buttons, all driven by the metronome
    engine through the controller and the settings.

    One class serves the Metro tab, the metronome window, every custom-layout pane
    that shows the metronome and the main window's compact pull-down metronome; the
    owner of the pull-down instance sets isQuickMetronome and quickPortrait after
    construction and asks for a new layout. Every instance builds the same children
    once, in a fixed order (later ones lie above earlier ones), and only shows,
    hides and places them differently.

    Construction reads no settings (beyond the mode the layout follows), starts no
    timer and joins no broadcaster: the page joins its three broadcasters on its
    first activation (when it becomes visible) and stays with them; it runs its
    timers only while it shows.

    The implementation is split by concern:
    - MetronomePage.cpp: construction of the children, destruction, painting;
    - MetronomePageLifecycle.cpp: visibility, activation, the broadcasters, the
      timers and the practice-time counter;
    - MetronomePageMeters.cpp: the subdivision and meter refreshes, the meter
      chooser and the preset strip's callbacks, the page's meter list model;
    - MetronomePageLayout.cpp: the portrait and landscape arrangements;
    - MetronomePageControls.cpp: the count-in button, the count-in options pop-up
      and the tap-tempo overlay.

    Everything is public so that the refresh, the commands and the tests reach the
    children by name. Message thread only. */
class MetronomePage : public VavaderAvazoPage,
                      public MeterSubdivParent,
                      public juce::MultiTimer,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public juce::Slider::Listener,
                      public BeatToggleGridDelegate,
                      public MetroPresetsViewListener,
                      public juce::Value::Listener,
                      public GenericItemChooser::Listener,
                      public MeterChooser::Listener
{
public:
    /** The rows of "meterList": every meter of the catalogue, then "Auto-Hide". */
    class MeterListModel : public juce::ListBoxModel
    {
    public:
        explicit MeterListModel (MetronomePage& page);

        /** The catalogue's meters plus the "Auto-Hide" row; 0 without a catalogue. */
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
        /** "Auto-Hide" toggles auto_hide_meter; a meter row makes its meter current. */
        void listBoxItemClicked (int row, const juce::MouseEvent&) override;
        void selectedRowsChanged (int) override {}

        MetronomePage& page;

        static constexpr int checkBoxSize = 12, checkBoxX = 10, autoHideTextX = 28, meterTextX = 4;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterListModel)
    };

    /** The page's timers (juce::MultiTimer ids). */
    enum TimerId
    {
        beatTimerId = 0,        // 20 or 50 ms, the beat display's tick
        tempoHoldTimerId = 1,   // 300 ms after "-" or "+": the hold test
        tempoRepeatTimerId = 2, // the held button's repeat
        tempoTouchTimerId = 3,  // 500 ms after a press on a tempo control in wheel or slider mode
        tempoChoiceTimerId = 4, // closes the tempo choice view
        presetLabelTimerId = 5, // swaps the preset labels back
        presetInfoTimerId = 6,  // 2000 ms after an activation in advanced mode
        countInHintTimerId = 8, // fades the count-in hint out
        timeCounterTimerId = 9, // 250 ms, "timeCounterLabel"
        tapOptionsTimerId = 10, // 800 ms: the long press on "TAP TEMPO"
        tapStatusTimerId = 11,  // 4000 ms: the measure-only status gives way to the hint again
        tapCircleTimerId = 12,  // 4000 ms: the tap result leaves
        tempoViewsTimerId = 13  // hides the tempo wheel and slider
    };

    /** Delays, fades and periods, in milliseconds. */
    struct Times
    {
        static constexpr int fastBeatTick = 20, slowBeatTick = 50;
        static constexpr int presetInfoDelay = 2000, presetInfoShown = 5000;
        static constexpr int timeCounterTick = 250;
        static constexpr double timeCounterMinInterval = 0.5; // seconds between two label updates
        static constexpr double sessionTimeReread = 0.5;      // seconds between two reads while stopped
        static constexpr int modeHintDelay = 4000, modeHintShown = 20000, modeHintWidth = 100;
        static constexpr int swipeHintShown = 4000;
        static constexpr int mixerHintDelay = 3000, mixerHintShown = 2000;
        static constexpr int characterIntroShown = 1000;
        static constexpr int modeInfoShown = 2000;
        static constexpr int tapResultShown = 4000;
        static constexpr int fade = 300;
        static constexpr int countInHintFade = 700;
    };

    /** The tempo controls' holds, repeats and pop-ups, in milliseconds. */
    struct TempoTouch
    {
        static constexpr int holdTest = 300;              // "-" or "+" held this long repeats
        static constexpr int firstRepeat = 400;           // the repeat's first period
        static constexpr double repeatShrink = 0.85;      // each period is this share of the one before
        static constexpr int shortestRepeat = 100;        // down to this
        static constexpr int holdStepFactor = 10;         // a held button steps ten times as far
        static constexpr int popupAfterPress = 500;       // a press opens the wheel or slider
        static constexpr int closeAfterRelease = 1500;    // they close this long after the release
        static constexpr int closeAfterWidgetUp = 700;    // after a release on the wheel or slider itself
        static constexpr int closeAfterAutoChoice = 2000; // after "Auto" was chosen
        static constexpr int tapOptionsHold = 800;        // a held "TAP TEMPO" opens its options
        static constexpr int tapStatusShown = 4000;       // "LOCKED" in measure-only mode
        static constexpr int countInHintShown = 2000;
    };

    /** Colours of the page, ARGB. */
    struct Palette
    {
        static constexpr juce::uint32 background = 0xff000000;
        static constexpr juce::uint32 compactFrame = 0xff171717;
        static constexpr juce::uint32 tempoLabelBackground = 0xb2262626;
        static constexpr juce::uint32 tempoLabelLinkBackground = 0xb21a3366; // while Ableton Link is on
        static constexpr juce::uint32 accentOnBackground = 0xb2806699;
        static constexpr juce::uint32 barFlashOnBackground = 0xe6996699;
    };

    /** The chooser colour ids the page's list models read from the page. */
    enum ListColourIds
    {
        listTextColourId = 0x1002830,     // row text; the unticked "Auto-Hide" box
        listSelectedColourId = 0x1002840, // selected-row background
        listSeparatorColourId = 0x1002850,
        listTickColourId = 0x1002860,  // the ticked "Auto-Hide" box
        listCommonColourId = 0x1002870 // rows of the common part of a list
    };

    MetronomePage();
    ~MetronomePage() override;

    //==============================================================================
    // Life cycle, broadcasters and timers (MetronomePageLifecycle.cpp)

    /** Showing: activates the page and, on a full page, runs the once-only hints;
        hidden: deactivates it. */
    void visibilityChanged() override;
    /** Joins the broadcasters (once), refreshes the page and starts the timers of a
        showing page: 6 in advanced mode, 9 on a full page, the beat timer while the
        metronome runs or a timed event does. */
    void activateStuff();
    /** Stops the beat, tempo and time-counter timers and switches the flasher off. */
    void deactivateStuff();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** Brings the beat timer, the pads, the display and the flasher in line with
        whether the metronome runs. */
    void metronomeStateChanged();
    /** Refreshes what depends on the mode and the options. */
    void updateMisc();
    /** The numeric tempo keypad's entry. */
    void valueChanged (juce::Value&) override;
    void timerCallback (int timerId) override;

    /** Starts or restarts timer 0 at the period the display and the meter need;
        none on the compact page while the metronome is stopped. */
    void beginBeatTimer();
    /** The 20 ms period serves a one-beat meter and a display mode other than None. */
    int beatTimerPeriod() const;

    /** Timer 9: "timeCounterLabel" shows the running timed event or the day's
        practice time, at most every half second. */
    void updateTimeCounter();

    /** For the main window's pull-down gesture, which leaves the page alone while
        the tempo choice view shows or the volume slider is held. */
    bool isTempoChoiceViewShowing() const;
    bool isVolumeSliderHeld() const;

    /** Where the page's delayed calls go: empty, juce::Timer::callAfterDelay; tests
        collect them to run them themselves. Each call holds a weak reference to its
        page and does nothing once the page is gone. */
    static inline std::function<void (int milliseconds, std::function<void()> call)> delayedCallHook;
    void callAfterDelay (int milliseconds, std::function<void (MetronomePage&)> call);

    /** The clock timer 9 measures its half second on, in seconds; tests replace it. */
    std::function<double()> secondsClock;

    //==============================================================================
    // Meters and subdivisions (MetronomePageMeters.cpp)

    void hideSubdivList() override;
    /** The subdivision list's meter and the "Subdivision" button's picture. */
    void updateSubdivButtons() override;
    /** Refreshes "subdivList" and selects the current subdivision in it. */
    void updateSubdivList() override;
    juce::Font getAutoHideFont() const override { return autoHideFont; }

    /** The meter whose note family the subdivision list offers: metro_meter_code,
        or for a custom meter the quarter, half, eighth or sixteenth meter of its
        note base. */
    static int subdivListMeterCode (const MVConfig&);

    void meterChooserChanged (MeterChooser*) override;
    void meterChooserHideChanged (MeterChooser*) override;
    void meterChooserModeChanged (MeterChooser*) override;
    void metroPresetsViewLoadedPreset (MetroPresetsViewComponent*, int index) override;

    //==============================================================================
    // Layout (MetronomePageLayout.cpp)

    /** Chooses the arrangement (the argument is not used): the compact page follows
        quickPortrait; any other is landscape when wider than high and less than 600
        high. Also shows the practice-time counter where it belongs. */
    void setupLayout (bool portrait);
    void setupPortraitLayout();
    void setupLandscapeLayout();
    void resized() override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    // Count-in, tap tempo results, pop-ups (MetronomePageControls.cpp)

    /** The count-in button's plain click: toggles the group's count-in unless its
        options are open. */
    void countInClicked();
    /** The count-in options in a call-out at "Count-In" (built once). */
    void showCountinConfig();
    void updateCountinConfigSize();
    /** The metronome options in a call-out at "configMetButton" (built once). */
    void showMetroConfig();
    void updateMetroConfigSize();
    /** The tap-tempo consistency circle over the start button, or the bar and time
        labels again. */
    void showTapTempoStatCircle (bool show);
    /** The tap-tempo character leaves, fading or at once. */
    void hideTapTockwellImage (bool animate);
    /** A tap result: the labels, the circle and the character's face. */
    void showTapTempoResult();
    /** The character's face for a deviation ratio: green up to 0.02, amber up to 0.04,
        red above. */
    juce::ImageComponent* tockwellFaceFor (float deviationRatio) const;

    //==============================================================================
    // The refresh of the controls from the settings, the group and the engine
    // (MetronomePageRefresh.cpp). Each is safe to call at any time and changes a
    // control only where it differs, so a tick during a tempo ramp repaints only
    // what moved. Without an engine they leave the page as it is.

    /** Everything the page shows: tempo, meter, subdivision, pads, toggles,
        pictures, the bar label and the preset caption; force sets the start
        button's picture again. */
    void updateButtons (bool force);
    /** The meter button's text and the polyrhythm button's picture and toggle. */
    void updateMeterButtons();
    /** The pads of one layer's grid: count, rows, accents, and which sound. A
        meter change still queued for the next bar leaves the grid alone. */
    void updateBeatButtons (bool poly);
    /** The engine's tempo: the one it plays while running, else the one it will
        play. */
    double engineTempo() const;
    void updateTempoTextScaleState();
    /** "tempolabel" and, in preset-sequence mode with a master tempo scale, the
        badge beside it; the badge's coming or going lays the page out again. */
    void updateTempoTextScaleState (double tempo);
    /** The strip's usage hint in place of its caption for five seconds. */
    void showPresetInfoLabel (int);
    /** A tap on a pad: off, on, accented, off again (accented but off becomes on). */
    void toggleBeat (int beat, bool poly);
    /** The visual metronome chooser's ticked rows. */
    static void updateVisualMetSelState (juce::SparseSet<int>& selection);
    /** A tempo control was let go: the repeat stops, the wheel or slider closes
        later; in wheel or slider mode without them shown, a short press on "-"
        or "+" makes its single step now. */
    void metronomeButtonReleased (juce::Component* released);
    /** The preset the page shows in preset-sequence mode: the group's at the
        engine's requested item. */
    const MetronomePreset& requestedPreset() const;

    //==============================================================================
    // Commands and gestures (MetronomePageCommands.cpp). Commands made before the
    // engine exists are ignored.

    void buttonClicked (juce::Button*) override;
    /** The hidden tempo slider sets the tempo; the volume sets the gain. */
    void sliderValueChanged (juce::Slider*) override;
    /** The page hears its tempo controls, the count-in and tap buttons, the wheel
        and slider and the tap character: the event's components decide. */
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    bool beatToggleGridPressed (BeatToggleGrid*, int index, const juce::MouseEvent&) override;
    bool beatToggleGridMoved (BeatToggleGrid*, int fromIndex, int toIndex, const juce::MouseEvent&) override;
    bool beatToggleGridReleased (BeatToggleGrid*, int, const juce::MouseEvent&, bool) override { return true; }
    bool beatToggleGridSegmentChanged (BeatToggleGrid*, int) override { return true; }
    void genericItemChooserSelected (GenericItemChooser*, int index) override;
    void genericItemChooserSelectionChanged (GenericItemChooser*, int index) override;

    /** "-" (sign -1) or "+" (+1): in wheel or slider mode a press only arms the
        pop-up; otherwise one step now, and a hold test in 300 ms. */
    void tempoButtonPressed (int sign);
    /** Timer 1: a button still held repeats ten times as far. */
    void tempoHoldTest();
    /** Timer 2: one repeat, snapped to the step, at a period falling to 100 ms. */
    void tempoRepeat();
    /** "Auto" (0), "Wheel" (1) or "Slider" (2). */
    void chooseTempoPopupMode (int mode);
    /** The visual metronome chooser at "visualMetButton". */
    void showVisualMetChooser();

    /** A preset sequence plays: editing its meter or pads asks first, in a chooser
        at anchor, whether to edit the preset or leave preset-sequence mode. */
    void showEditWarning (juce::Component* anchor);
    /** "Auto", "Wheel" and "Slider" over the wheel or slider. */
    void showTempoChoiceView (bool show);
    /** The wheel or the slider by tempo_popup_mode, started at lastPointer. */
    void showTempoPopup();
    void setTouchTempoValues();

    /** The assistant in a call-out at "assistantButton". */
    void showMetAssistant();
    void updateMetAssistantSize();
    /** The call-out an opener's editor shows in while it is open, else null: a
        second press on the opener closes it. */
    juce::CallOutBox* visibleCallOutFor (const juce::Component* opener) const;

    //==============================================================================
    // The beat tick (MetronomePageBeat.cpp)

    /** One tick of timer 0: lights the pad of the beat heard now (the output
        latency and the audio/visual offset of offsetSeconds behind the engine),
        feeds the animated display, the bar and time labels and the preset strip,
        copies a newly reached sequence item into the settings and stops a finished
        run. Without an engine or an open output it changes nothing. */
    void updateBeatDisplayWithOffset (bool forceRefresh, double offsetSeconds);
    void updateElapsedTimeLabel (bool running, bool sequenceMode, bool itemTimeLimit, double runSeconds,
                                 double itemSeconds);
    void updateBarLabel (const KavoAudio::Metronome&, bool running, bool sequenceMode);
    void feedAnimatedDisplay (const KavoAudio::Metronome&, bool running, bool countIn, double tempo, double pos,
                              int shownBeat, int beats, double elapsed);
    /** The playing (or, during a count-in, the requested) item's meter entry into
        the settings; an entry index outside its meter map copies nothing. */
    void copySequenceItemToSettings (const KavoAudio::Metronome&, bool countIn);

    /** What the tick and the refresh ask of the controller; tests replace it. */
    std::function<MetronomeOutputState()> readController = MetronomeOutputState::readRegistered;
    /** The metronome runs or a start is pending, as readController says. */
    bool isMetronomeRunning() const { return readController().metronomeEnabled; }

    //==============================================================================
    // Page state.

    int defaultMeterIndex = 0; // row of 4/4 in the catalogue's meter list, found at each activation
    juce::Value tempoEntryValue;
    double minMasterPercent = -90.0, maxMasterPercent = 300.0;
    double minTempo = RecordLimits::minTempo, maxTempo = RecordLimits::maxTempo;
    int tempoStep = 0;
    double repeatInterval = 0.4;
    bool holdArmed = false, holdReleased = false, tempoTouchActive = false;
    bool tockwellIntroShown = false;
    juce::Point<float> lastPointer;
    bool isQuickMetronome = false; // the compact pull-down instance; set by its owner
    bool quickPortrait = true;     // the compact instance's orientation; set by its owner
    bool listenersAdded = false;
    double lastTimeCounterUpdate = 0.0; // secondsClock at the last "timeCounterLabel" update
    juce::Component::SafePointer<juce::Component> tempoEntryView;
    juce::Component* currentTockwellFace = nullptr;
    bool tempoPopupShown = false;

    // The beat display's restart state and the tap circle (the beat tick's).
    bool tapStatCircleShown = false;
    int lastBeatIndex = -2, lastPolyBeatIndex = -2;
    double lastBeatPosition = 1000000.0, lastPolyBeatPosition = 1000000.0;
    int lastShownBar = 0;
    bool beatPadLit = false, polyPadLit = false; // the single pad of a one-beat bar (layer) is lit
    // The sequence position at the last item refresh.
    int lastSequenceIndex = 0, lastRequestedIndex = 0, lastMeterEntryIndex = 0, lastBarNumber = 0;
    bool lastChangePending = false, lastCountInPlaying = false;
    double lastTempo = 0.0; // the tempo the read-out shows
    // What "elapsedTimeLabel" was last built from, and the session's metronome time
    // with when and in which state it was last read from the statistics.
    int elapsedShownKind = -1;
    double elapsedShownFirst = 0.0, elapsedShownSecond = 0.0;
    double sessionMetSeconds = 0.0, sessionMetReadAt = 0.0;
    bool sessionMetRead = false, sessionMetReadRunning = false;

    // The refresh's working state and what it last put on the controls.
    bool sequenceModeSeen = false, customMeterShown = false, timedEventShown = false;
    int shownStartImage = -1;    // the start button's picture: 0 none, 1 stop, 2 play; -1 not set yet
    int shownAccentImages = -1;  // accent_allowed as the accent button's pictures show it; -1 not set yet
    int shownPolyImageCode = -1; // the meter code and beat scale of the polyrhythm button's picture
    double shownPolyImageScale = -1.0;
    /** Bumped by every layout of the page (resized). */
    int layoutCount = 0;

    // Layout state.
    bool tall = false, wide = false;
    bool portraitActive = true; // the last arrangement built was the portrait one
    bool layoutDone = false;    // setupLayout has run at least once
    bool masterBadgeShown = false;
    juce::Rectangle<int> mixerHintShown, mixerHintHidden;

    //==============================================================================
    // Owned before the children: the lists' models, the look-and-feels (which must
    // outlive the controls that use them), the fonts and the working meters.
    MeterListModel meterListModel{ *this };
    SubdivListModel subdivListModel;
    MVXBigTextLookAndFeel incDecSliderLookAndFeel{ 33.0f }, tapTempoLookAndFeel{ 22.0f }, meterLookAndFeel{ 24.0f },
        plusMinusLookAndFeel{ 28.0f }, masterTempoLookAndFeel{ 13.0f }, countInLookAndFeel{ 13.0f };
    juce::Font largeFont{ 24.0f, juce::Font::plain }, autoHideFont{ 18.0f, juce::Font::plain };
    MetronomeMeterMapInfo meterInfo, polyMeterInfo;

    // The flex boxes of the arrangements, refilled by setupPortraitLayout and
    // setupLandscapeLayout; choiceBox lays out the tempo choice buttons.
    juce::FlexBox mainBox, leftColumn, tempoBox, tempoMiddleColumn, tempoLabelRow, plusMinusRow, topSpacerRow, modeRow,
        displayRow, presetsColumn, optionsBox, volumeColumn, choiceBox;

    //==============================================================================
    // Children, in the order they are added (later ones lie above).
    std::unique_ptr<TempoFlasher> tempoFlasher;
    std::unique_ptr<juce::Label> meterStaticLabel, subdivStaticLabel, presetStaticLabel, presetInfoStaticLabel,
        beatsStaticLabel, volumeStaticLabel;
    std::unique_ptr<juce::TextButton> tapTempoButton;
    std::unique_ptr<juce::Label> tapTempoLongPressLabel;
    std::unique_ptr<juce::TextButton> masterTempoAdj;
    std::unique_ptr<KavoTextButton> tempoDecreaseButton, tempoIncreaseButton;
    std::unique_ptr<juce::Label> tempolabel;
    std::unique_ptr<KavoSlider> tempoIncDecSlider;
    std::unique_ptr<juce::Slider> volumeSlider;
    std::unique_ptr<juce::ListBox> meterList, subdivList;
    std::unique_ptr<juce::TextButton> meterButton;
    std::unique_ptr<KavoDrawableButton> subdivButton;
    std::unique_ptr<KavoDrawableButton> metronomeToggleButton, eighthIsEighthButton, accentButton, visualMetButton,
        configMetButton, soundButton, metmodeButton, assistantButton;
    std::unique_ptr<KavoTextButton> countInButton;
    std::unique_ptr<juce::Label> countInHintLabel;
    std::unique_ptr<KavoDrawableButton> polyButton;
    std::unique_ptr<juce::Label> timeCounterLabel, modeInfoLabel;
    std::unique_ptr<juce::ImageComponent> timeStreakImage;
    std::unique_ptr<juce::Label> arrowLabel;
    std::unique_ptr<MetroPresetsViewComponent> presetsView;
    std::unique_ptr<juce::Label> barLabel, elapsedTimeLabel, tapTempoStatusLabel, tapTempoStatLabel,
        tapTempoStatPercentLabel;
    std::unique_ptr<PitchStatsCircle> tapTempoStatCircle;
    std::unique_ptr<TempoSliderView> tempoSliderView;
    std::unique_ptr<TempoWheelView> tempoWheel;
    std::unique_ptr<juce::Component> tempoChoiceView;
    std::unique_ptr<DrawableComponent> tempoChoiceBackground;
    std::unique_ptr<juce::TextButton> tempoChoiceAutoButton, tempoChoiceWheelButton, tempoChoiceSliderButton;
    std::unique_ptr<MetronomeAnimatedDisplay> animatedDisplay;
    BeatToggleGrid* beatGrid = nullptr;     // the display's, not owned
    BeatToggleGrid* polyBeatGrid = nullptr; // the display's, not owned
    std::unique_ptr<juce::Component> tapTempoCharacterArea;
    std::unique_ptr<DrawableComponent> tapTempoCharacterBackdrop;
    std::unique_ptr<juce::ImageComponent> tapTempoCharacterImage, tapTempoGreenImage, tapTempoRedImage,
        tapTempoAmberImage;
    std::unique_ptr<juce::ImageComponent> mixerHintImage;
    /** The shell's touch indicator over the page and all its children (none until
        the shell installs one). */
    std::unique_ptr<TouchOverlayHook> touchIndicator;

    //==============================================================================
    // Pop-ups, each built on its first opening and kept with the page.
    std::unique_ptr<MetronomeConfigView> countinConfig, metroConfig;
    std::unique_ptr<juce::CallOutBox> countinCallOut, metroConfigCallOut;
    std::unique_ptr<KavoCallOutBox> meterListCallOut, subdivListCallOut;
    std::unique_ptr<MetroPresetGroupView> presetGroupView;
    std::unique_ptr<MetronomeConfigView> soundConfig;
    std::unique_ptr<juce::CallOutBox> soundCallOut;
    std::unique_ptr<MeterChooser> meterChooser;
    std::unique_ptr<KavoCallOutBox> meterChooserCallOut;
    std::unique_ptr<MetroPolyrhythmConfigView> polyConfig;
    std::unique_ptr<KavoCallOutBox> polyCallOut;
    std::unique_ptr<MetroAssistantView> assistantView;
    std::unique_ptr<KavoCallOutBox> assistantCallOut;
    std::unique_ptr<MasterTempoAdjustController> masterTempoView;
    std::unique_ptr<juce::CallOutBox> masterTempoCallOut; // a child of the page itself
    std::unique_ptr<TapTempoOptionsViewNav> tapOptionsNav;
    std::unique_ptr<juce::CallOutBox> tapOptionsCallOut;

    //==============================================================================
    // The editors' call-outs (MetronomePagePopups.cpp). Each opener shows its
    // editor, or closes it when it is showing already.

    /** The sound page in a call-out at "soundButton". */
    void showSoundList();
    /** The meter chooser in a call-out at "Meter". */
    void showMeterChooser();
    void updateMeterChooserSize();
    /** "subdivList" in a call-out below "Subdivision". */
    void showSubdivList();
    /** The polyrhythm view in a call-out at "Polyrhythms". */
    void showPolyConfig();
    void updatePolyConfigSize();
    /** The tempo adjustment in a call-out inside the page, at "masterTempoAdj" when
        it shows, else at "tempolabel". */
    void showMasterTempoPopup();
    void updateMasterTempoSize();
    /** The tap tempo options in a call-out at "TAP TEMPO" (timer 10). */
    void showTapTempoOptions();
    /** After a resize: the open call-outs follow their anchors (from resized()). */
    void layoutPopups();

    /** Set by the owner (the shell): components outside an open call-out that may
        still take mouse events, besides the ones each call-out admits itself. */
    std::function<bool (const juce::Component*)> callOutPassThrough;

private:
    /** The options and count-in sheets share their opening: built once in `mode`
        (a MetConfigViewMode), refreshed, then shown in their own call-out at
        `anchor`. */
    void showConfigSheet (std::unique_ptr<MetronomeConfigView>&, std::unique_ptr<juce::CallOutBox>&, int mode,
                          juce::Component& anchor);
    /** Width min(0.8 W, 280) of the fit area W x H; height the preferred one within
        0.8 H, but at least what the anchor leaves above it. */
    void updateConfigSheetSize (MetronomeConfigView*, juce::CallOutBox*, juce::Component& anchor);
    /** The pass-through test of a call-out that admits these controls and whatever
        callOutPassThrough admits. */
    std::function<bool (const juce::Component*)> admitting (std::vector<juce::Component*> controls);

    // Construction, in the order of the children (MetronomePage.cpp).
    void addStaticLabels();
    void addTempoControls();
    void setListColours();
    void addMeterControls();
    void addTransportAndOptionButtons();
    void addCountInControls();
    void addInformationLabels();
    void addPresetStrip();
    void addTapResultLabels();
    void setButtonImages();
    void finishSliders();
    void assignLookAndFeels();
    void addTempoViews();
    void addTempoChoiceView();
    void addAnimatedDisplay();
    void addTapTempoCharacter();
    void addHintAndTouchIndicator();

    /** Ends the call-outs of the choosers the page launched inside `within` and
        its children, and leaves their listener lists. */
    void closeLaunchedCallOuts (juce::Component& within);
    /** Brings a child to the front and keeps the touch indicator above it. */
    void raise (juce::Component&);
    /** Fades to alpha over ms; the component stays visible and keeps its place. */
    static void fadeTo (juce::Component&, float alpha, int ms);

    void showHints();
    void showModeInfo();
    void configureTunerBar();

    // The arrangements' shared parts (MetronomePageLayout.cpp).
    void clearLayoutBoxes();
    /** The mode row into `into`, with spacers of that height in simple mode. */
    void fillModeRow (float spacerHeight, juce::FlexBox& into);
    /** The animated display between two gaps, at most maxHeight high; none on the
        compact page. */
    void fillDisplayRow (juce::FlexBox& into, float maxHeight);
    void placeFloatingControls();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomePage)
};
