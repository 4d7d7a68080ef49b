#pragma once

#include "model/BrassInstruments.h"
#include "pages/exercises/AutoExercisePresetsViewListener.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

class DroneSequencePreset;

/** The exercise panel of the sound page: edits, starts and stops the current
    generated exercise (the main drone sequence of the automation preset).

    Automatic mode plays the exercise through the drone sequencer with the
    metronome; Manual mode holds the start note (or a chord) and steps it up and
    down by hand. The panel keeps no exercise data of its own: every refresh reads
    the settings, the current exercise, the current metronome group and the
    controller, so a chooser that edits any of them only has to call
    commitAutoScaleSettingsAndRestart and updateState. Message thread only. */
class AutoExerciseMainView : public juce::Component, public juce::ChangeListener, public AutoExercisePresetsViewListener
{
public:
    AutoExerciseMainView();
    ~AutoExerciseMainView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Brings every control up to date with the settings, the exercise and the controller. */
    void updateState();

    /** Starts or stops the current exercise; refuses (and blinks the setup button)
        a lip-slur exercise without start keys. */
    void startButtonPressed();

    /** Rebuilds the exercise and, while the metronome runs, restarts it so that it
        takes up the new sequence. The argument is not used. */
    void commitAutoScaleSettingsAndRestart (bool unused = false);

    /** Clamped to 0..10000; 0 (and anything not a finite number) changes nothing. */
    void commitTempo (double bpm);
    void commitTempoFromTextEditor();

    /** Applies the state of the Manual and Automatic buttons. */
    void modeChoiceChanged();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void aecPresetsViewChangedGroup (AutoExercisePresetsView*) override {}
    void aecPresetsViewChangedPreset (AutoExercisePresetsView*) override;
    void aecPresetsViewPlayStopPressed (AutoExercisePresetsView*) override { startButtonPressed(); }

    /** The rhythm chooser, the options panel and the collections browser, opened from
        the note-length, options and preset buttons. */
    void showRhythmPopup (juce::Component* anchor);
    void showExerciseOptions (juce::Component* anchor);
    void showExercisePresets (juce::Component* anchor);

    /** The choosers of the mode, setup, range and pattern buttons; each points at
        the pressed button. The setup button opens the lip-slur, scale or interval
        chooser by the exercise kind. */
    void showExerciseModePopup (juce::Component* anchor);
    void showSetupPopup (juce::Component* anchor);
    void showIntervalPopup (juce::Component* anchor);
    void showScalePopup (juce::Component* anchor);
    void showRangePopup (juce::Component* anchor);
    void showPatternPopup (juce::Component* anchor);

    /** The lip-slur setup: instrument, start keys, the play order of the partials
        and display options, in a chooser that stays open. It and its two nested
        pop-ups leave lastCallout as it is. */
    void showHarmonicSeriesPopup (juce::Component* anchor);
    /** Puts the lip-slur rows for the current state into the chooser (keeping its
        scroll position), sizes it and marks the options that are on. */
    void setupHarmonicSeriesChooser (GenericItemChooser* chooser, bool scrollToMarks);
    /** The nested start-key and instrument pop-ups, at a row of the lip-slur
        chooser (rowArea in the top-level component); refresh rebuilds that chooser. */
    void showHarmStartKeysPopup (GenericItemChooser* lipSlurChooser, juce::Rectangle<int> rowArea,
                                 std::function<void()> refresh);
    void showHarmInstrumentPopup (GenericItemChooser* lipSlurChooser, juce::Rectangle<int> rowArea,
                                  std::function<void()> refresh);
    static constexpr int lipSlurChooserMaxHeight = 700;
    static constexpr int startKeysMinWidth = 200;

    //==============================================================================
    // Showing a chooser from the panel; every chooser it opens goes through here.

    /** How a chooser shown by showChooser behaves. */
    struct ChooserFlags
    {
        bool closesOnChoice = true;
        bool checkmarks = true;
        bool headerRows = true; // disabled rows drawn as section headers
        bool sizeLimit = false; // kept inside the safe fit area and chooserMaxHeight
    };

    /** Gets the chooser and the chosen row, which may be a header or a row of another kind. */
    using ChooserCallback = std::function<void (GenericItemChooser*, int row)>;

    static constexpr int chooserRowHeight = 32;
    static constexpr int chooserMaxHeight = 500;
    static constexpr int chooserWidthMargin = 10, chooserHeightMargin = 24;

    /** Shows the rows in a new single-selection chooser in a call-out at the
        anchor, with the marks (the first scrolled into view) under the panel's
        control, and remembers the box as lastCallout. The box owns the chooser. */
    GenericItemChooser& showChooser (const juce::Array<GenericItemChooserItem>& rows, const juce::SparseSet<int>& marks,
                                     ChooserFlags flags, juce::Component& anchor, ChooserCallback onChosen);

    /** The part of showing shared with choosers that set up their own rows, marks
        and size: installs the callback and shows the chooser in a call-out that owns
        it, parented to the panel's top-level component, pointing at target (in that
        component's coordinates) inside its safe fit area; the box consumes the
        clicks that dismiss it and closes while the program is not in front. */
    KavoCallOutBox& launchChooser (std::unique_ptr<GenericItemChooser> chooser, juce::Rectangle<int> target,
                                   ChooserCallback onChosen);

    /** The top-level component the call-outs open in, a component's bounds in it,
        and a chooser row's area in it (scroll offset applied). */
    juce::Component& calloutParent();
    juce::Rectangle<int> areaInCalloutParent (juce::Component&);
    juce::Rectangle<int> rowAreaInCalloutParent (GenericItemChooser&, int row);

    /** The safe fit area of a component (KavoCallOutBox's); tests install a small one. */
    std::function<juce::Rectangle<int> (const juce::Component*)> safeFitArea = &KavoCallOutBox::getSafeCalloutFitArea;

    /** Shrinks the chooser to at most the area's width less chooserWidthMargin and
        the smaller of maxHeight and the area's height less chooserHeightMargin. */
    static void limitChooserSize (GenericItemChooser&, juce::Rectangle<int> area, int maxHeight);

    /** The rhythm chooser's refresh from the exercise (ending-rest and repeat
        summaries, first- and last-note pictures, marks and list numbers; the first
        mark scrolled into view when asked) and its selection handler. */
    void refreshRhythmChooser (GenericItemChooser* chooser, bool scroll);
    void rhythmChooserSelected (GenericItemChooser* chooser, int row);

    /** The first- or last-note, ending-rest and repeat-count choosers, opened at
        rowArea of the rhythm chooser (in its coordinates); onChosen runs once a
        choice is stored, before the commit. */
    void showSubRhythmPopup (GenericItemChooser* rhythmChooser, juce::Rectangle<int> rowArea, bool forFirstNote,
                             std::function<void()> onChosen);
    void showLastRestPopup (GenericItemChooser* rhythmChooser, juce::Rectangle<int> rowArea,
                            std::function<void()> onChosen);
    void showRepeatCountPopup (GenericItemChooser* rhythmChooser, juce::Rectangle<int> rowArea,
                               std::function<void()> onChosen);

    /** Run when the user closes the panel; installed by its owner. */
    std::function<void()> closeFunction;

    /** The panel's minimum height, recomputed at each layout. */
    int preferredHeight = 0;

    /** The name of the note the exercise starts on, as the start and sustain buttons show it. */
    juce::String getStartNoteName() const;

    /** The brass instrument table and the chosen family and variant. */
    std::vector<BrassInstrumentFamilyInfo> brassFamilies;
    int brassFamilyIndex = 0;
    int brassInstrumentIndex = 0;

    /** The call-out a chooser, the options panel or the browser opened last. */
    juce::Component::SafePointer<juce::Component> lastCallout;
    /** The collections browser while its call-out is open; it reports to the panel. */
    juce::Component::SafePointer<AutoExercisePresetsView> presetsBrowser;

    /** The blink of a refused start: the setup button's visibility after d ms. */
    static constexpr int blinkStepMs = 100;
    static constexpr int blinkSteps = 5;

    /** Runs a function once after a delay in ms; tests replace it to step the blink. */
    std::function<void (int, std::function<void()>)> callAfterDelay = [] (int ms, std::function<void()> f)
    { juce::Timer::callAfterDelay (ms, std::move (f)); };

    // Controls, in construction order.
    std::unique_ptr<KavoTextButton> startButton, sustainButton;
    KavoDrawableButton presetButton{ "Preset", juce::DrawableButton::ImageFitted };
    KavoDrawableButton metronomeToggle{ "Metronome Toggle", juce::DrawableButton::ImageFitted };
    MVXBigTextLookAndFeel countInLookAndFeel{ 16.0f };
    KavoTextButton countInButton{ "Count-In" };
    KavoDrawableButton loopButton{ "Loop", juce::DrawableButton::ImageFitted };
    KavoDrawableButton optionsButton{ "Transpose Options", juce::DrawableButton::ImageOnButtonBackground };
    KavoDrawableButton chordToggle{ "auto chord", juce::DrawableButton::ImageOnButtonBackground };
    KavoDrawableButton keyChangeToggle{ "change key", juce::DrawableButton::ImageOnButtonBackground };
    juce::TextEditor tempoField{ "tempo" };
    KavoDrawableButton noteLengthButton{ "Note Length", juce::DrawableButton::ImageOnButtonBackground };
    std::unique_ptr<juce::TextButton> manualButton, automaticButton;
    std::unique_ptr<KavoTextButton> modeButton, setupButton, patternButton, rangeButton, upButton, downButton;
    std::unique_ptr<juce::Label> tempoCaption, rangeCaption, rangeText;

private:
    static std::unique_ptr<KavoTextButton> makeKavoTextButton (const juce::String& text, int, int,
                                                               juce::Colour onColour);
    static std::unique_ptr<juce::TextButton> makeTextButton (const juce::String& text, int connectedEdges, int,
                                                             juce::Colour onColour);
    static std::unique_ptr<juce::Label> makeLabel (const juce::String& text, bool);

    void createControls();
    void blinkRefusedStart();
    void showNoteLengthPicture (int noteLengthId);
    static bool isAutomatic();
    bool isManualSounding() const;
    void showRhythmSubChooser (const juce::Array<GenericItemChooserItem>& rows, const juce::SparseSet<int>& marks,
                               GenericItemChooser* rhythmChooser, juce::Rectangle<int> rowArea,
                               std::function<void (int)> store, std::function<void()> onChosen);

    int shownNoteLengthId = -1000; // the id whose picture the note-length button shows
    bool laidOutAutomatic = true;  // the mode of the last layout

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoExerciseMainView)
};
