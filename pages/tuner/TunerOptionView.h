#pragma once

#include "pages/tonegen/ToneWheel.h"
#include "pages/tuner/PitchTargetView.h"
#include "pages/tuner/PitchTunerBar.h"
#include "pages/tuner/TunerOptionTypes.h"
#include "pages/tuner/TunerOptionViewManager.h"
#include "widgets/DrawableComponent.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class ActionBridge;
class KavoCallOutBox;
class MVConfig;
class TargetOptionsViewNav;

/** The tuner control block of the tuner page (mode 0) and the analysis page
    (mode 1). Over one square area it stacks the pitch wheel under a spotlight
    mask, the target display, the bar display, two octave buttons with the octave
    between them, a gear that opens the "Tuner Options" sheet, the level label, a
    small cents label and the notice shown while the visual tuner is off.

    The owning page feeds the displays and labels from the pitch detector (it
    reaches the public children directly) and rotates the mask; this view lays them
    out, applies the style and the display options of its mode, and turns wheel
    gestures into reference-tone behaviour: a tap sounds the tone while held, a
    hold of 0.7 s or more leaves it sounding under the controller's sustain.

    Presses on the displays reach the page: they take no clicks, and the view hands
    its own mouse events to its parent. Message thread only. */
class TunerOptionView : public juce::Component,
                        public ToneWheelListener,
                        public juce::Button::Listener,
                        public juce::ChangeListener
{
public:
    TunerOptionView (TunerOptionViewManager& manager, TargetOptionsViewMode mode);
    ~TunerOptionView() override;

    /** Shows the target (with the wheel), the bar or neither; nothing happens for the
        style already applied unless force is set. */
    void setTunerStyle (TunerStyle style, bool force);
    /** Re-reads the display options of the view's mode. */
    void updateMisc();
    /** The page became active: the mask upright, the displays' thresholds reloaded at
        the family's in-tune range level. */
    void activateStuff (SkillMode skill);
    /** The octave label, the mask's visibility and the wheel's note names. */
    void updateButtons();
    /** What both owners do on their tick: once the wheel has been left alone for the
        manager's reveal duration after its last use (and no press is held or
        sustained), the mask returns, the wheel and the octave controls hide and the
        reveal time is cleared. True when it did so. */
    bool endWheelRevealWhenDue();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void tonewheelOctaveUpdated (int octave) override;
    void tonewheelNoteStarted (int) override;
    void tonewheelNoteStopped (int) override;
    void tonewheelPressed() override;
    void tonewheelReleased() override;

    /** A press shorter than this ends with the tone; a longer one leaves it sustained. */
    static constexpr double tapSeconds = 0.7;
    /** Host times are differences of large numbers of seconds: a hold measured within
        this of tapSeconds counts as long. */
    static constexpr double clockRounding = 1e-9;
    static constexpr int lowestOctave = 0, highestOctave = 8;

    /** Layout numbers; sizes are truncated to whole pixels as they are worked out. */
    struct Layout
    {
        static constexpr double barTop = 0.7, barHeight = 0.4; // of the height: from H - 0.7 H, 0.4 H high
        static constexpr int centsLabelHeight = 50, hiddenInfoHeight = 100;
        static constexpr float octaveSquare = 0.46f; // of the smaller side: the square the octave controls end
        static constexpr double wheelShare = 0.85;   // of the smaller side
        static constexpr int gearSide = 32, largeGearSide = 38, largeGearFromWidth = 600;
        static constexpr double centredLevelShare = 0.3; // of the height, the side of the centred level square
        static constexpr double centredLevelFont = 0.75; // of half that side
        static constexpr double levelWidthShare = 0.4;   // of the width, for the level under the target
        static constexpr int tunerLevelHeight = 24;
        static constexpr double tunerLevelBelow = 0.36; // of the smaller side, below the centre
        static constexpr double analysisLevelShare = 0.08, analysisLevelBelow = 0.55;
        static constexpr double analysisLevelMin = 18, analysisLevelMax = 24;
        static constexpr double levelFontShare = 0.9;
    };

    /** The sheet's width: the root's less 10 on a root narrower than 260, else 250. */
    static constexpr int sheetWidthLimit = 260, sheetMargin = 10;
    /** Room the sheet leaves above and below it within the root. */
    static constexpr int sheetHeightMargin = 24;

    //==============================================================================
    // Children, in the order they were added (later ones lie above).
    MVXBigTextLookAndFeel lookAndFeel30{ 30.0f }, lookAndFeel40{ 40.0f };
    KavoDrawableButton optionsButton;
    ToneWheel toneWheel;
    /** Drawn as a path: the page turns it on every tick, and a path turns at the
        cost of one fill where an image would be resampled. */
    DrawableComponent spotlightMask;
    PitchTargetView targetView;
    KavoTextButton octaveDownButton, octaveUpButton;
    juce::Label octaveLabel, centsOffsetLabel, hiddenInfoLabel;
    PitchTunerBar tunerBar;
    juce::Label levelLabel;

    /** The "Tuner Options" sheet and its call-out, built on the first press of the gear
        and kept (a calibration runs on while the call-out is closed); null before. */
    std::unique_ptr<TargetOptionsViewNav> optionsSheet;
    std::unique_ptr<KavoCallOutBox> optionsCallOut;

    TunerOptionViewManager& manager;
    const TargetOptionsViewMode mode;

private:
    /** The option keys of the view's mode. */
    bool showOnsets (const MVConfig&) const;
    bool showTimbre (const MVConfig&) const;
    bool showVolume (const MVConfig&) const;
    bool showVolumeInCentre (const MVConfig&) const;

    void layOutLevelLabel (juce::Rectangle<int> target, int cx, int cy, int side);
    void stepOctave (int step);
    void showOptionsSheet();
    void registerWithBroadcasters();
    void passToParent (const juce::MouseEvent&, void (juce::Component::*handler) (const juce::MouseEvent&));
    static ActionBridge* bridge();

    ActionBridge* registeredBridge = nullptr; // the controller whose broadcasters the view listens to

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerOptionView)
};
