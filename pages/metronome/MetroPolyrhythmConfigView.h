#pragma once

#include "pages/metronome/HeardBeat.h"
#include "pages/metronome/MeterChooser.h"
#include "pages/metronome/MeterSubdivParent.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "pages/metronome/SubdivListModel.h"
#include "widgets/BeatToggleGrid.h"
#include "widgets/BeatToggleGridDelegate.h"
#include "widgets/DrawableComponent.h"
#include "widgets/GenericItemChooserItem.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"
#include "widgets/SwitchButton.h"
#include "widgets/TouchOverlayHook.h"

#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class MVConfig;

/** "Beat Chooser": the two polyrhythms laid over the running metronome, and the
    beat unit of its meter.

    The meter polyrhythm plays a second beat layer B (its own beat count or meter,
    beat grid and sound) against the metronome's own layer A over the same bar; the
    subdivision polyrhythm plays a second subdivision B against A's within each
    beat. For each the balance of A and B ("A", "B" or "A+B" with a mix), and for
    both layers which beats sound and which are accented. Layer A is the ordinary
    metronome: editing it here changes it for the whole program.

    The view keeps no model of its own. Every value lives in the settings and is
    read back by updateState after each change; a change reaches the engine through
    updateAfterChange, which has the controller rebuild the metronome from the
    settings. Only the two mixes go to the engine directly. While the metronome runs
    with the meter polyrhythm on and the view shows, timer 1 lights the pad of the
    beat heard in each grid.

    The opener builds the view once and keeps it, sets onDismissRequest and
    onLayoutChange, calls updateState before every showing, sizes its call-out from
    preferredHeight and shows it. Message thread only. */
class MetroPolyrhythmConfigView : public juce::Value::Listener,
                                  public juce::Button::Listener,
                                  public BeatToggleGridDelegate,
                                  public MeterChooser::Listener,
                                  public juce::MultiTimer,
                                  public juce::ChangeListener,
                                  public MeterSubdivParent
{
public:
    /** The row of a beat-unit choice, carried by its chooser item. */
    class BeatUnitItemData : public GenericItemChooserItem::UserData
    {
    public:
        explicit BeatUnitItemData (int rowIndex)
            : index (rowIndex)
        {
        }
        ~BeatUnitItemData() override = default;

        int index;
    };

    /** Builds every control, joins the suspended and metronome broadcasts and ends
        with updateState(). */
    MetroPolyrhythmConfigView();
    ~MetroPolyrhythmConfigView() override;

    void valueChanged (juce::Value&) override {}
    /** Fills the area below the title row. */
    void paint (juce::Graphics&) override;
    /** Lays out the title row and the scrolling sections; sets preferredHeight. */
    void resized() override;
    void buttonClicked (juce::Button*) override {}
    /** Timer 1: updateGridState(). */
    void timerCallback (int timerId) override;
    /** A view no longer showing stops its beat timer. */
    void visibilityChanged() override;
    void parentHierarchyChanged() override {}
    /** The metronome broadcast refreshes; the suspended one refreshes a visible
        view of a running program and otherwise stops the beat timer. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // The grids report a press when the finger lifts or starts to slide, so a tap
    // cycles its pad once and a slide cycles every pad it crosses.
    bool beatToggleGridPressed (BeatToggleGrid*, int index, const juce::MouseEvent&) override;
    bool beatToggleGridMoved (BeatToggleGrid*, int fromIndex, int toIndex, const juce::MouseEvent&) override;
    bool beatToggleGridReleased (BeatToggleGrid*, int, const juce::MouseEvent&, bool) override { return true; }
    bool beatToggleGridSegmentChanged (BeatToggleGrid*, int) override { return true; }
    bool beatToggleGridLongPressed (BeatToggleGrid*, int) override { return true; }

    /** The chosen meter: layer B's count and code, or layer A through the controller. */
    void meterChooserChanged (MeterChooser*) override;
    void meterChooserHideChanged (MeterChooser*) override {}
    void meterChooserModeChanged (MeterChooser*) override;

    //==============================================================================
    // The view's pop-ups (MetroPolyrhythmConfigViewPopups.cpp), each in a call-out
    // at the control that opened it.

    /** The meter chooser for layer A or B (built once). */
    void showMeterChooser (bool layerB);
    /** Loads the chooser with the layer's meter and places its call-out. */
    void updateMeterChooser (bool layerB);
    /** The subdivision list of layer A's note family, for layer A or B. */
    void showSubdivList (bool layerB);
    /** The beat units of layer A's note family, "Default" first. */
    void showBeatUnitPopup (juce::Component* anchor);
    /** The sound page of voice A or B, at the beat or the subdivision row's button. */
    void showSoundList (bool voiceB, bool subdivisionRow);
    /** A beat-unit row: its scale becomes the beat scale and its family's remembered
        one. Rows without their data or out of range change nothing. */
    void beatUnitChosen (GenericItemChooser*, int row);

    /** Pushes the settings to the engine (the preset sequence's items while it
        plays, else the metronome's own programme), refreshes the view when asked
        and tells every metronome view. */
    void updateAfterChange (bool refresh) override;
    /** Closes the subdivision call-out when there is one. */
    void hideSubdivList() override;

    /** Every control from the settings and the engine, without notifications, then
        starts or stops the beat timer. Safe at any time. */
    void updateState();
    /** Stops timer 1 and darkens every pad of both grids. */
    void stopBeatTimer();
    /** One lighting tick: the pad of the beat heard now in each grid. */
    void updateGridState();

    /** Cycles pad `index` of a layer off, on, accented, off (an accent left without
        its beat turns on) and pushes the masks to the engine. */
    void toggleBeat (int index, bool layerB);
    /** The grid's rows (the meter's groups, or rows of 8), pad states and labels. */
    void configureBeatGrid (BeatToggleGrid* grid, bool layerB);

    /** Layer A's meter code, or for a custom meter the meter of its note base's
        family (2 half, 8 eighth, 16 sixteenth, anything else quarter). */
    static int effectiveMeterCode (const MVConfig&);

    std::function<void()> onDismissRequest; // the done button; the opener closes its call-out
    std::function<void()> onLayoutChange;   // rows came or went; the opener resizes its call-out

    MVXBigTextLookAndFeel bigTextLookAndFeel{ 20.0f };
    MVXBigTextLookAndFeel smallTextLookAndFeel{ 13.0f };
    SubdivListModel subdivListModel;

    std::unique_ptr<juce::Viewport> contentViewport;
    std::unique_ptr<juce::Component> contentComponent; // every control below the title row

    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<KavoDrawableButton> doneButton, metroToggleButton;
    std::unique_ptr<juce::Label> beatUnitLabel;
    std::unique_ptr<KavoDrawableButton> beatUnitButton;
    std::unique_ptr<SwitchButton> polyBeatSwitch;
    std::unique_ptr<juce::Label> polyBeatLabel;
    std::unique_ptr<juce::TextButton> byCountButton, byMeterButton, meterButtonA, meterButtonB;
    std::unique_ptr<juce::Slider> beatCountSliderA, beatCountSliderB;
    std::unique_ptr<juce::Label> colonLabel;
    std::unique_ptr<juce::Slider> beatMixSlider;
    std::unique_ptr<juce::TextButton> beatMixAButton, beatMixBButton, beatMixBothButton;
    std::unique_ptr<juce::TextButton> beatSoundButtonA, beatSoundButtonB;
    std::unique_ptr<juce::Label> beatsLabelA, beatsLabelB;
    std::unique_ptr<BeatToggleGrid> beatGridA, beatGridB;
    std::unique_ptr<SwitchButton> polySubdivSwitch;
    std::unique_ptr<juce::Label> polySubdivLabel;
    std::unique_ptr<KavoDrawableButton> subdivButtonA, subdivButtonB;
    std::unique_ptr<juce::Slider> subdivMixSlider;
    std::unique_ptr<juce::TextButton> subdivMixAButton, subdivMixBButton, subdivMixBothButton;
    std::unique_ptr<juce::TextButton> subdivSoundButtonA, subdivSoundButtonB;

    std::unique_ptr<juce::ListBox> subdivList; // shown in subdivCallOut only
    std::unique_ptr<juce::CallOutBox> subdivCallOut;
    std::unique_ptr<MeterChooser> meterChooser;
    std::unique_ptr<KavoCallOutBox> meterCallOut;
    bool meterChooserEditsB = false;
    std::unique_ptr<KavoCallOutBox> soundCallOut;
    std::unique_ptr<MetronomeConfigView> soundConfigView;
    std::unique_ptr<TouchOverlayHook> touchOverlay;

    // Dark bars above the two sections; each shape covers its component.
    juce::DrawableRectangle separatorShapeA, separatorShapeB;
    std::unique_ptr<DrawableComponent> separatorA, separatorB;

    int preferredHeight = 0; // set by resized(); the opener sizes its call-out from it

    juce::uint32 lastMixBothPressTime = 0; // of either "A+B" button, milliseconds; 0 none

    // The lighting: -2 marks that nothing has been shown since the view was built
    // or the beat timer last stopped.
    int lastBeatIndex = -2;
    double lastBeatPosition = 0.0; // layer A, beats of its bar, at the last tick
    int lastPolyBeatIndex = -2;
    double lastPolyBeatPosition = 0.0;
    bool beatPadLit = false, polyPadLit = false; // the one pad of a one-beat layer is lit

    /** What the lighting asks of the controller; tests replace it. */
    std::function<MetronomeOutputState()> readController = MetronomeOutputState::readRegistered;
    /** The millisecond counter the "A+B" double press is timed on; tests replace it. */
    std::function<juce::uint32()> millisecondClock = [] { return juce::Time::getMillisecondCounter(); };

    static constexpr int beatTimerId = 1;
    static constexpr int doublePressMs = 600;
    /** A one-beat layer's pad goes dark after this share of the beat. */
    static constexpr double singlePadLitShare = 0.3;

private:
    /** The controls of one polyrhythm's mix: its slider and three buttons. */
    struct MixControls
    {
        juce::Slider& slider;
        juce::TextButton &aButton, &bButton, &bothButton;
    };

    void toggleMetronome();
    /** The meter, subdivision, beat-unit and sound buttons open their pop-ups. */
    void connectPopupOpeners();
    /** After a switch or the form buttons: rows come or go. */
    void layoutChanged();
    void beatCountChanged (bool layerB);
    /** "A" (layer 0) or "B" (layer 1): that layer alone, or both again when it
        already was alone. */
    void mixButtonPressed (bool subdivision, int layer);
    /** "A+B": both layers; a second press within doublePressMs sets the mix to 0.5. */
    void mixBothPressed (bool subdivision);
    void mixSliderMoved (bool subdivision);
    /** The controller's rebuild of the metronome from the settings. */
    void reprogram();
    void showMix (const MixControls&, int mode, float mix);
    void showSoundNames (juce::TextButton& a, juce::TextButton& b);
    void updateVisibility();
    /** Runs timer 1 while the metronome runs with the meter polyrhythm on. */
    void updateBeatTimer();
    /** Timer 1's period now: slow while a start waits for the audio thread. */
    int beatTimerPeriod() const;

    // The layout's boxes, refilled by every resized().
    juce::FlexBox outerColumn, contentColumn;
    std::array<juce::FlexBox, 11> rowBoxes; // the rows and the grids column

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetroPolyrhythmConfigView)
};
