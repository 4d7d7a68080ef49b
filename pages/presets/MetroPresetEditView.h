#pragma once

#include "model/KeyChange.h"
#include "pages/metronome/MasterTempoAdjustController.h"
#include "pages/metronome/MeterChooser.h"
#include "pages/metronome/MeterSubdivParent.h"
#include "pages/metronome/SubdivListModel.h"
#include "pages/presets/KeyTemperamentChangeSelector.h"
#include "pages/presets/MetroPresetToolbarView.h"
#include "pages/tonegen/CustomPianoKeyboardWrapper.h"
#include "widgets/BeatToggleGrid.h"
#include "widgets/BeatToggleGridDelegate.h"
#include "widgets/DrawableComponent.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/KavoChoiceButton.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"
#include "widgets/SwitchButton.h"

#include <array>
#include <functional>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <vector>

class MetronomePreset;
class MetronomeMeterMapInfo;
class DroneSequencePreset;

/** The editor of one stored metronome preset: one tall column of controls in a
    vertical scroll view with the toolbar under it. It edits the preset at
    presetIndex of the settings' group at groupIndex in place. The owner (the
    preset browser) writes the two indices, installs onPresetDeleted, registers
    its listener and then asks for a refresh; the constructor reads no preset and
    starts no timer. Which rows the column shows follows the edited preset on
    every layout. Message thread only. */
class MetroPresetEditView : public juce::Button::Listener,
                            public juce::Slider::Listener,
                            public BeatToggleGridDelegate,
                            public juce::TextEditor::Listener,
                            public juce::Value::Listener,
                            public juce::ChangeListener,
                            public juce::MidiKeyboardState::Listener,
                            public juce::Timer,
                            public KavoChoiceButton::Listener,
                            public juce::ScrollBar::Listener,
                            public GenericItemChooser::Listener,
                            public MeterChooser::Listener,
                            public MeterSubdivParent
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The edited preset changed; fullRefresh: more than one field did. */
        virtual void metroPresetEditViewPresetChanged (MetroPresetEditView*, int groupIndex, int presetIndex,
                                                       bool fullRefresh)
        {
        }
    };

    MetroPresetEditView();
    ~MetroPresetEditView() override;

    void buttonClicked (juce::Button*) override;
    void resized() override;
    void valueChanged (juce::Value&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void sliderValueChanged (juce::Slider*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;
    void genericItemChooserSelected (GenericItemChooser*, int row) override;
    void genericItemChooserSelectionChanged (GenericItemChooser*, int lastRow) override;
    void meterChooserChanged (MeterChooser*) override;
    void meterChooserHideChanged (MeterChooser*) override;
    void meterChooserModeChanged (MeterChooser*) override;
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    void handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;
    void updateSubdivButtons() override;
    bool beatToggleGridPressed (BeatToggleGrid*, int index, const juce::MouseEvent&) override;
    bool beatToggleGridMoved (BeatToggleGrid*, int fromIndex, int toIndex, const juce::MouseEvent&) override;
    bool beatToggleGridReleased (BeatToggleGrid*, int index, const juce::MouseEvent&, bool moved) override;
    bool beatToggleGridSegmentChanged (BeatToggleGrid*, int segment) override;
    bool beatToggleGridLongPressed (BeatToggleGrid*, int index) override;
    void mouseUp (const juce::MouseEvent&) override;
    void sendChange (bool fullRefresh) override;
    int getGroupIndex() const override { return groupIndex; }
    int getPresetIndex() const override { return presetIndex; }
    int getCurrMeterMapIndex() const override { return currMeterMapIndex; }
    void hideSubdivList() override;
    void updateAfterChange (bool refresh) override;

    /** Reloads every control from the edited preset, then the toolbar; does
        nothing while a text field reports its change. */
    void updateState();
    /** Writes the edited preset into the controls without notifications; nothing
        before the meter catalogue exists or with an index outside the group. */
    void updateFromPreset();

    // Moving between presets, starting and stopping, the master tempo.
    void switchToPreset (int index);
    /** Inserts a preset from the metronome's current settings after the edited
        one and returns its index; does not switch to it. */
    int addPreset();
    void setMetroState (bool on);
    void updateTempo (bool force);
    void showMasterTempoPopup();

    // The rhythm rows.
    void toggleBeat (BeatToggleGrid* grid, bool isVoiceGrid, bool isPolyGrid, int beatIndex);
    void updateBeatButtons (BeatToggleGrid* grid, bool isVoiceGrid, bool isPolyGrid);
    void showSubdivList (bool fromSubdivButton, bool forPoly);
    void showMeterChooser (bool fromMeterButton, bool forPoly);
    void showBeatUnitPopup (juce::Component* target);
    /** The spoken-count chooser of pad `index` of the voice grid (long press). */
    void showVoiceElementChooser (int index);

    /** The host clock in seconds and the millisecond counter; tests replace them. */
    std::function<double()> hostSeconds;
    std::function<juce::uint32()> millisecondCounter;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** A segmented toggling button of the editor's look, owned by the caller. */
    juce::TextButton* makeTextButton (const juce::String& text, int radioGroupId, int connectedEdges,
                                      juce::Colour& colour);

    /** Height of a beat grid in the column: 44 per row plus 4 when the grid has
        rows, else 90. */
    static int beatGridHeight (const BeatToggleGrid&);

    // Written by the owner.
    int groupIndex = 0;
    int presetIndex = 0;
    std::function<void()> onPresetDeleted;
    bool droneKeyboardShown = false;
    bool countInKeyboardShown = false;

    std::unique_ptr<MetroPresetToolbarView> toolbar;

    // The layout's record, read by tests and by the refresh.
    static constexpr int numBands = 11;
    std::array<int, numBands> separatorGapIndex;
    int contentHeight = 0;
    int sectionGap = 10;

    /** The items of the content column from the last layout, in order. */
    const juce::FlexBox& getContentColumn() const noexcept { return contentColumn; }
    const juce::FlexBox& getDroneColumn() const noexcept { return droneColumn; }
    const juce::FlexBox& getCountInColumn() const noexcept { return countInColumn; }
    juce::Rectangle<float> getBandRect (int band) const { return bandRects[(size_t)band]; }

    // Drone notes, auto-transpose, spoken counts and the drone's key.

    /** Shows the drone's notes on its keyboard and names them on its note button. */
    void updateDroneButtonState (bool countIn);
    /** Stores a chosen spoken count (-1 resets every beat to its own number). */
    void voiceElementChosen (int beatIndex, int value);
    /** The auto-transpose scale chooser. */
    void showScaleSelection();
    /** The key and temperament chooser beside the "Key / Temperament" button. */
    void showKeyTemperamentChooser();

    /** The key change at the start of the main drone of a preset; C major, flats,
        no override when it holds none. */
    static KavoAudio::KeyChange startKeyOf (const MetronomePreset&);

    static constexpr int scaleChooserId = 1000;
    static constexpr int voiceChooserRowHeight = 32;

private:
    void buildToolbar();
    void buildNameAndMeter();
    void buildTempo();
    void buildDuration();
    void buildPolyrhythm();
    void buildBeatsAndVoice();
    void buildDrone();
    void buildCountInDrone();
    /** The note, add and clear buttons and the keyboard of a drone container. */
    void buildDroneNotes (std::unique_ptr<KavoDrawableButton>& note, std::unique_ptr<KavoDrawableButton>& add,
                          std::unique_ptr<KavoDrawableButton>& clear,
                          std::unique_ptr<CustomPianoKeyboardWrapper>& keyboard, juce::MidiKeyboardState& state,
                          const char* keyboardName, juce::Component& panel);
    void buildBarSilencing();
    void setUpVolumeSlider (juce::Slider&);
    void addToContent (juce::Component&, juce::Component* parent = nullptr);

    /** The edited preset, or null when groupIndex names no group. */
    MetronomePreset* editedPreset (bool inRangeOnly) const;
    /** The edited group is the current metronome group. */
    bool isCurrentGroup() const;

    // The parts of updateFromPreset, in the order it runs them.
    void updateTempoRowsFromPreset (MetronomePreset&);
    void updateDurationRowsFromPreset (MetronomePreset&);
    void updateSectionRowsFromPreset (MetronomePreset&);
    void updateRhythmRowsFromPreset (MetronomePreset&);
    void updateDroneRowsFromPreset();

    /** Writes a slider from the preset without notification and remembers the
        value, so that the value object's late echo is not taken for an edit. */
    void showValue (juce::Slider&, double value);
    /** The value arrived from the slider is that echo. */
    bool isEchoOfShownValue (juce::Slider&, const juce::Value&);

    void updateToolbar();
    void ensureUpdateTimer();
    void installCallbacks();

    /** The handlers of buttonClicked by row group; true when the button was theirs. */
    bool toolbarButtonClicked (juce::Button*);
    bool rhythmButtonClicked (juce::Button*);
    /** The handlers of the drone and count-in rows; true when the control was theirs. */
    bool droneButtonClicked (juce::Button*);
    bool droneValueChanged (juce::Value&);

    /** The tempo entry's transition from the transition-beats value n. */
    void applyTransitionBeats (MetronomePreset&, int n);
    /** The three beat grids' masks and voice elements for a grid. */
    MetronomeMeterMapInfo* entryForGrid (MetronomePreset&, bool isPolyGrid);
    /** The A+B double-tap rule on one mix; beatLayer: the beat mix, else the subdivision's. */
    void mixBothTapped (bool beatLayer);
    /** The edited preset is playing: this group is current and the metronome runs. */
    bool isLive() const;

    std::map<const juce::Slider*, double> shownValues;
    bool advanceIconShowsHold = false;

    /** The edited preset's main or count-in drone sequence and its drone options. */
    struct DroneOptions
    {
        DroneSequencePreset* drone = nullptr;
        bool* sustained = nullptr;
        int* beatLength = nullptr;
        bool* addMode = nullptr;
        bool* keyboardShown = nullptr;
        bool* keyboardUpdating = nullptr;
        juce::MidiKeyboardState* keyboardState = nullptr;
    };
    DroneOptions droneOptions (MetronomePreset&, bool countIn);
    /** Rebuilds the edited preset's engine item (every item with auto-advance)
        when the edited group is the current one, without telling the listeners. */
    void rebuildEngineItems();
    /** Applies an edit of the start key change; stores and refreshes only when
        it changes something. */
    void changeStartKey (const std::function<KavoAudio::KeyChange (KavoAudio::KeyChange, int transpose)>& edit,
                         bool reloadSelector);
    void loadKeySelector (const KavoAudio::KeyChange&);
    /** updateState after a drone edit; outside the group only the drone's keyboard. */
    void refreshDroneRows (bool countIn);
    /** What a drone or auto-transpose slider shows of the preset. */
    int droneSliderValue (const MetronomePreset&, const juce::Slider&);

    int currMeterMapIndex = 0;
    juce::ListenerList<Listener> listeners;

public:
    SubdivListModel subdivListModel;
    MVXBigTextLookAndFeel bigTextLookAndFeel{ 24.0f };
    MVXBigTextLookAndFeel tempoLookAndFeel{ 20.0f };
    MVXBigTextLookAndFeel segmentLookAndFeel{ 14.0f };
    MVXBigTextLookAndFeel polyModeLookAndFeel{ 13.0f };

    // Destroyed after every control it holds (they are declared below it).
    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<juce::Component> contentComponent;

    std::array<juce::DrawableRectangle, numBands> separatorRects;
    std::array<std::unique_ptr<DrawableComponent>, numBands> separatorBands;

    std::unique_ptr<MeterChooser> meterChooser;
    std::unique_ptr<KavoCallOutBox> meterCallOut;
    bool meterChooserForPoly = false;
    bool meterChooserForMain = true;
    std::unique_ptr<juce::CallOutBox> subdivCallOut;
    std::unique_ptr<MasterTempoAdjustController> masterTempoController;
    std::unique_ptr<juce::CallOutBox> masterTempoCallOut;
    std::unique_ptr<KeyTemperamentChangeSelector> keyTemperamentSelector;
    std::unique_ptr<juce::CallOutBox> keyTemperamentCallOut;

    bool updatingFromPreset = false;
    double lastShownTempo = 0.0;
    double lastShowingCheckTime = 0.0;
    bool editingText = false;
    bool droneAddMode = false;
    bool countInAddMode = false;
    /** A key held on either drone keyboard, and the voice slot its preview took. */
    struct HeldKey
    {
        int note = -1;
        bool held = false;
        int slot = -1;
    };
    std::array<HeldKey, 6> heldDroneKeys{};
    int numHeldDroneKeys = 0;
    bool droneKeyboardUpdating = false;
    bool countInKeyboardUpdating = false;
    int lastMixTapTime = 0;

    // Name and meter.
    juce::Label nameLabel;
    juce::TextEditor nameEditor;
    juce::Label meterLabel;
    std::unique_ptr<juce::TextButton> meterButton;
    juce::Label subdivLabel;
    std::unique_ptr<KavoDrawableButton> subdivButton;
    std::unique_ptr<juce::ListBox> subdivList;
    BeatToggleGrid beatGrid;
    BeatToggleGrid polyBeatGrid;
    juce::Label beatsALabel, beatsBLabel;
    BeatToggleGrid voiceGrid;
    juce::Label beatUnitLabel;
    std::unique_ptr<KavoDrawableButton> beatUnitButton;

    // Tempo.
    juce::Label tempoLabel;
    juce::Slider tempoSlider;
    juce::Label startTempoLabel;
    juce::Slider startTempoSlider;
    juce::Label tempoChangeLabel;
    juce::Slider tempoChangeSlider;
    juce::Label useTempoLabel;
    SwitchButton useTempoSwitch{ "useTempo" };
    std::unique_ptr<juce::TextButton> fixedButton, gradualButton, relativeButton;
    juce::Label transitionBeatsLabel;
    juce::Slider transitionBeatsSlider;
    juce::ToggleButton fromEndToggle;

    // Duration.
    std::unique_ptr<juce::TextButton> withMeterButton, withCountsButton, withTimeButton;
    juce::Label barsLabel;
    juce::Slider barsSlider;
    juce::Label barsForLabelingLabel;
    juce::TextEditor barsForLabelingEditor;
    juce::Label durationLabel;
    juce::TextEditor durationEditor;
    juce::Label countUnitLabel;
    KavoChoiceButton countUnitChoice{ {} };
    juce::Label countsLabel;
    juce::Slider countsSlider;

    // Polyrhythm.
    juce::Label meterPolyLabel;
    SwitchButton meterPolySwitch{ "meterPoly" };
    juce::TextButton polyCountModeButton, polyMeterModeButton;
    juce::Slider polyCountASlider;
    juce::Label polyColonLabel;
    juce::Slider polyCountBSlider;
    juce::TextButton polyMeterAButton, polyMeterBButton;
    std::unique_ptr<juce::TextButton> polyBeatAButton, polyBeatBButton, polyBeatABButton;
    juce::Slider polyBeatMixSlider;
    juce::Label subdivPolyLabel;
    SwitchButton subdivPolySwitch{ "subdivPoly" };
    std::unique_ptr<KavoDrawableButton> subdivAButton, subdivBButton;
    std::unique_ptr<juce::TextButton> polySubdivAButton, polySubdivBButton, polySubdivABButton;
    juce::Slider polySubdivMixSlider;

    // Metronome beats, random silencing and voice count.
    juce::Label useMetBeatsLabel;
    SwitchButton useMetBeatsSwitch{ "useMetBeats" };
    juce::Label randomSilenceLabel;
    SwitchButton randomSilenceSwitch{ "randomSilence" };
    juce::Label silenceChanceLabel;
    juce::Slider silenceChanceSlider;
    juce::Label beatVolumeLabel;
    juce::Slider beatVolumeSlider;
    juce::Label useVoiceLabel;
    SwitchButton useVoiceSwitch{ "useVoice" };
    juce::Label voiceVolumeLabel;
    juce::Slider voiceVolumeSlider;
    juce::Label longPressHintLabel;

    // Drone.
    juce::Label useDroneLabel;
    SwitchButton useDroneSwitch{ "useDrone" };
    juce::Component dronePanel;
    juce::Label droneNoteLabel;
    std::unique_ptr<KavoDrawableButton> droneNoteButton, droneAddButton, droneClearButton;
    juce::MidiKeyboardState droneKeyboardState;
    std::unique_ptr<CustomPianoKeyboardWrapper> droneKeyboard;
    juce::TextButton droneSustainButton, droneLengthButton;
    juce::Slider droneBeatsSlider;
    juce::Label droneBeatsLabel;
    juce::Label repeatEachBarLabel;
    SwitchButton repeatEachBarSwitch{ "repeatEachBar" };
    juce::Label droneVolumeLabel;
    juce::Slider droneVolumeSlider;
    juce::Label autoTransposeLabel;
    juce::TextButton autoTransOffButton, autoTransEveryLoopButton, autoTransEveryBarButton;
    juce::TextButton autoTransIntervalButton, autoTransScaleButton, autoTransCircleButton;
    juce::Label intervalLabel;
    juce::Slider intervalSlider;
    juce::Label octaveLimitLabel;
    juce::Slider octaveLimitSlider;
    juce::Label transposeRootKeyLabel;
    SwitchButton transposeRootKeySwitch{ "transposeRootKey" };
    juce::Label directionLabel;
    juce::TextButton directionDownButton, directionUpButton;
    juce::Label ignorePrevTransposeLabel;
    SwitchButton ignorePrevTransposeSwitch{ "ignorePrevTranspose" };
    juce::Label keyTemperamentLabel;
    KavoTextButton keyTemperamentButton;
    juce::Label scaleLabel;
    KavoTextButton scaleButton;

    // Count-in drone.
    juce::Label useCountInDroneLabel;
    SwitchButton useCountInDroneSwitch{ "useCountInDrone" };
    juce::Component countInDronePanel;
    juce::Label countInNoteLabel;
    std::unique_ptr<KavoDrawableButton> countInNoteButton, countInAddButton, countInClearButton;
    juce::MidiKeyboardState countInKeyboardState;
    std::unique_ptr<CustomPianoKeyboardWrapper> countInKeyboard;
    juce::TextButton countInSameAsMainButton, countInSpecifyButton;
    juce::TextButton countInSustainButton, countInLengthButton;
    juce::Slider countInBeatsSlider;
    juce::Label countInBeatsLabel;

    // Bar silencing and deletion.
    juce::Label useBarSilenceLabel;
    SwitchButton useBarSilenceSwitch{ "useBarSilence" };
    std::unique_ptr<juce::TextButton> consistentButton, randomButton;
    juce::Label maxAudibleLabel;
    juce::Slider maxAudibleSlider;
    juce::Label minAudibleLabel;
    juce::Slider minAudibleSlider;
    juce::Label maxSilentLabel;
    juce::Slider maxSilentSlider;
    juce::Label minSilentLabel;
    juce::Slider minSilentSlider;
    juce::TextButton deletePresetButton;

private:
    juce::FlexBox contentColumn, droneColumn, countInColumn;
    std::vector<std::unique_ptr<juce::FlexBox>> rowBoxes; // the nested boxes of the last layout
    std::array<juce::Rectangle<float>, numBands> bandRects;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetroPresetEditView)
};
