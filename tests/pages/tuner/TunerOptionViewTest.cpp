/*
 * Drives the tuner's control block (target, bar, tone wheel, octave buttons, level and cents
 * labels, options gear) without a running tuner and checks what it shows and does. Each view is
 * built on an OwnerPage, which holds the octave, the current style and the two wheel times, so
 * views on one page share them. Tests move the page's clock by hand, call the view's handlers or
 * send a broadcaster's message, then read the view, the page and the sounding notes. Broadcasts
 * and call-out dismissals are delivered later, so the message loop has to run before their effect
 * can be checked.
 */
#include "pages/tuner/TunerOptionView.h"

#include "TunerOptionTestSupport.h"
#include "pages/tuner/TargetOptionsView.h"
#include "pages/tuner/TargetOptionsViewNav.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/KavoCallOutBox.h"

using namespace tunertest;

namespace
{
using R = juce::Rectangle<int>;

// Holds one page and the views built on it. The views are declared after the page because they are
// its children and use its state, so they must be destroyed before it.
class TunerOptionViewTest : public TunerControlTest
{
protected:
    // The views go first, while the page, the services and the application state still exist.
    ~TunerOptionViewTest() override { views.clear(); }

    // Makes a view that fills the page. The views are held by pointer, so a returned reference
    // stays valid when a later call makes the vector grow; it ends with views.clear(). A second
    // call resizes the same page but leaves earlier views at their own size.
    TunerOptionView& makeView (TargetOptionsViewMode mode = targetOptionsTunerPage, int w = 360, int h = 360)
    {
        auto& view = *views.emplace_back (std::make_unique<TunerOptionView> (page, mode));
        page.setSize (w, h);
        page.addAndMakeVisible (view);
        view.setBounds (0, 0, w, h);
        return view;
    }

    OwnerPage page;
    std::vector<std::unique_ptr<TunerOptionView>> views;
};

/** A main window on the screen holding the page. */
struct Root
{
    // The page is borrowed, not owned: JUCE's addAndMakeVisible only makes it a child. A Root must
    // therefore be declared after the page and go out of scope before it.
    Root (juce::Component& page, int w, int h)
    {
        root.setBounds (50, 50, w, h);
        root.addAndMakeVisible (page);
        root.setVisible (true);
        root.addToDesktop (0);
    }
    ~Root()
    {
        // A call-out left open by the test is still modal and would carry that state into the next
        // test, so it is ended before the window leaves the desktop.
        if (auto* box = kittest::findCallOut (root))
            if (box->isCurrentlyModal (false))
                box->exitModalState (0);
        root.removeFromDesktop();
    }
    juce::Component root;
};
} // namespace

//==============================================================================
TEST_F (TunerOptionViewTest, LayoutAtEachViewSize)
{
    struct Case
    {
        int w, h;
        R bar, wheel, down, up, octave, gear;
        // A centred square with a side of 0.3 H, its font 0.375 of that side: for H = 360 the side
        // is 108, the corner (360 - 108) / 2 = 126 and the font 40.5.
        R centredLevel;
        float centredFont;
        // With the level not centred, both pages place it in the right 0.4 of the width, from 0.6
        // W on: 216 and 144 for a width of 360. Only the height at which it sits differs.
        R tunerLevel, analysisLevel;
        float analysisFont;
    };
    // Worked out by hand: the bar's band from 0.3 H down, 0.4 H high; the wheel a
    // square of 0.85 of the smaller side; the octave controls the lower third of a
    // square of 0.46 of it; the gear at that square's upper right corner.
    const Case cases[] = {
        { 360,
          360,
          { 0, 109, 360, 144 },
          { 27, 27, 306, 306 },
          { 98, 208, 82, 55 },
          { 180, 208, 82, 55 },
          { 98, 208, 165, 55 },
          { 328, 14, 32, 32 },
          { 126, 126, 108, 108 },
          40.5f,
          { 216, 309, 144, 24 },
          { 216, 336, 144, 24 },
          22.0f },
        // wide, above 600: the larger gear, kept inside by the octave square
        { 640,
          300,
          { 0, 90, 640, 120 },
          { 193, 23, 255, 255 },
          { 251, 173, 69, 46 },
          { 320, 173, 69, 46 },
          { 251, 173, 138, 46 },
          { 458, 12, 38, 38 },
          { 275, 105, 90, 90 },
          33.75f,
          { 384, 258, 256, 24 },
          { 384, 276, 256, 24 },
          22.0f },
        // tall: the gear is held against the right edge
        { 300,
          500,
          { 0, 150, 300, 200 },
          { 23, 123, 255, 255 },
          { 81, 273, 69, 46 },
          { 150, 273, 69, 46 },
          { 81, 273, 138, 46 },
          { 268, 112, 32, 32 },
          { 75, 175, 150, 150 },
          56.25f,
          { 180, 358, 120, 24 },
          { 180, 415, 120, 24 },
          22.0f },
        // a low analysis strip: the level 0.08 H high but at least 18, against the bottom
        { 500,
          200,
          { 0, 60, 500, 80 },
          { 165, 15, 170, 170 },
          { 204, 115, 46, 31 },
          { 250, 115, 46, 31 },
          { 204, 115, 92, 31 },
          { 342, 8, 32, 32 },
          { 220, 70, 60, 60 },
          22.5f,
          { 300, 172, 200, 24 },
          { 300, 182, 200, 18 },
          16.0f },
    };
    auto& tuner = makeView (targetOptionsTunerPage);
    auto& analysis = makeView (targetOptionsAnalysisPage);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        for (bool centred : { false, true })
        {
            // Each view reads the setting of its own mode, so both are switched together.
            config().show_target_volume_center = centred;
            config().show_analysis_target_volume_center = centred;
            tuner.setSize (c.w, c.h);
            analysis.setSize (c.w, c.h);
            // JUCE calls resized() from setSize() only when the size really changes. On the second
            // pass the size is the same and just the setting differs, so the layout has to be
            // asked for explicitly.
            tuner.resized();
            analysis.resized();

            EXPECT_EQ (tuner.targetView.getBounds(), R (0, 0, c.w, c.h));
            EXPECT_EQ (tuner.tunerBar.getBounds(), c.bar);
            EXPECT_EQ (tuner.toneWheel.getBounds(), c.wheel);
            EXPECT_EQ (tuner.spotlightMask.getBounds(), c.wheel);
            EXPECT_EQ (tuner.octaveDownButton.getBounds(), c.down);
            EXPECT_EQ (tuner.octaveUpButton.getBounds(), c.up);
            EXPECT_EQ (tuner.octaveLabel.getBounds(), c.octave);
            EXPECT_EQ (tuner.optionsButton.getBounds(), c.gear);
            EXPECT_TRUE (R (0, 0, c.w, c.h).contains (tuner.optionsButton.getBounds()));
            // A quarter of the width and 50 high about the view's centre: 90 x 50 at (135, 155)
            // for 360 x 360.
            EXPECT_EQ (tuner.centsOffsetLabel.getBounds(), R (c.w / 4, 50).withCentre ({ c.w / 2, c.h / 2 }));

            if (centred)
            {
                EXPECT_EQ (tuner.levelLabel.getBounds(), c.centredLevel);
                EXPECT_EQ (analysis.levelLabel.getBounds(), c.centredLevel);
                EXPECT_FLOAT_EQ (tuner.levelLabel.getFont().getHeight(), c.centredFont);
            }
            else
            {
                EXPECT_EQ (tuner.levelLabel.getBounds(), c.tunerLevel);
                EXPECT_EQ (analysis.levelLabel.getBounds(), c.analysisLevel);
                EXPECT_FLOAT_EQ (tuner.levelLabel.getFont().getHeight(), 22.0f);
                EXPECT_FLOAT_EQ (analysis.levelLabel.getFont().getHeight(), c.analysisFont);
            }
        }
    }

    // A strip one pixel high has no room for the bar: its height becomes 0, not negative or 1.
    tuner.setSize (360, 1);
    EXPECT_EQ (tuner.tunerBar.getBounds(), R (0, 1, 360, 0));
}

TEST_F (TunerOptionViewTest, TheLayoutBroadcasterMovesTheLevelLabelIntoTheCentre)
{
    auto& view = makeView (targetOptionsAnalysisPage);
    const auto below = view.levelLabel.getBounds();
    // The view is not told of the changed setting; the broadcaster's message below makes it lay
    // out again. That message is asynchronous, so the loop runs before the check.
    config().show_analysis_target_volume_center = true;
    bridge->tunerLayoutBroadcaster.sendChangeMessage();
    kittest::runMessageLoop (30);
    EXPECT_NE (view.levelLabel.getBounds(), below);
    // The centred square for a height of 360, as in the first layout case.
    EXPECT_EQ (view.levelLabel.getBounds(), R (126, 126, 108, 108));
}

//==============================================================================
TEST_F (TunerOptionViewTest, StylesShowTheirDisplaysAndNoNoteLooks)
{
    struct Case
    {
        TunerStyle style;
        TargetOptionsViewMode mode;
        // Written to the tuner page's setting only, so it has no bearing on the analysis cases.
        bool volumeCentred;
        bool target, bar, hiddenInfo, cents;
    };
    const Case cases[] = {
        { tunerStyleTarget, targetOptionsTunerPage, false, true, false, false, true },
        { tunerStyleTarget, targetOptionsTunerPage, true, true, false, false, false },     // the level takes the centre
        { tunerStyleTarget, targetOptionsAnalysisPage, false, true, false, false, false }, // cents: tuner page only
        { tunerStyleBar, targetOptionsTunerPage, false, false, true, false, false },
        { tunerStyleNone, targetOptionsTunerPage, false, false, false, true, false },
        { tunerStyleNone, targetOptionsAnalysisPage, false, false, false, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("style " + juce::String (c.style) + " mode " + juce::String (c.mode) +
                      (c.volumeCentred ? " centred" : ""));
        config().show_target_volume_center = c.volumeCentred;
        auto& view = makeView (c.mode);
        // Forced, because the current style is kept on the page that all these views share. The
        // first three cases use the target one after another, and an unforced call with an
        // unchanged style does nothing.
        view.setTunerStyle (c.style, true);
        EXPECT_EQ (page.currentTunerStyle, c.style);
        EXPECT_EQ (view.targetView.isVisible(), c.target);
        EXPECT_EQ (view.toneWheel.isVisible(), c.target) << "the wheel goes with the target";
        EXPECT_EQ (view.tunerBar.isVisible(), c.bar);
        EXPECT_EQ (view.hiddenInfoLabel.isVisible(), c.hiddenInfo);
        EXPECT_EQ (view.centsOffsetLabel.isVisible(), c.cents);
        EXPECT_EQ (view.targetView.plainStyle, c.target) << "the target shown starts without a note";
        EXPECT_EQ (view.tunerBar.idle, c.bar);
    }
}

TEST_F (TunerOptionViewTest, TheSameStyleAgainChangesNothingUnlessForced)
{
    auto& view = makeView();
    view.setTunerStyle (tunerStyleTarget, true);
    // What the readout does when a note appears.
    view.targetView.plainStyle = false;
    // Together with the plain style above, this puts the view in a state that a fresh style change
    // would undo, so that an ignored call can be told from one that ran.
    view.centsOffsetLabel.setVisible (false);

    view.setTunerStyle (tunerStyleTarget, false);
    EXPECT_FALSE (view.targetView.plainStyle);
    EXPECT_FALSE (view.centsOffsetLabel.isVisible());

    view.setTunerStyle (tunerStyleTarget, true);
    EXPECT_TRUE (view.targetView.plainStyle);
    EXPECT_TRUE (view.centsOffsetLabel.isVisible());

    // While the view is hidden the display keeps its note look.
    view.setVisible (false);
    // A real change of style, so it takes effect without being forced, yet the bar is not made
    // idle.
    view.setTunerStyle (tunerStyleBar, false);
    EXPECT_FALSE (view.tunerBar.idle);
    // It was true just before, so the switch away from the target has also reset the target's
    // plain look.
    EXPECT_FALSE (view.targetView.plainStyle);
}

TEST_F (TunerOptionViewTest, EachModeFollowsOnlyItsOwnStyleBroadcaster)
{
    auto& tuner = makeView (targetOptionsTunerPage);
    // A page of its own, since the current style is stored there: on a shared page one view's
    // change could not be told from the other's. It is declared before its view and so outlives
    // it.
    OwnerPage otherPage;
    TunerOptionView analysis (otherPage, targetOptionsAnalysisPage);

    // Both settings change before the first message, so the analysis view would show the new style
    // at once if it listened to the wrong broadcaster.
    config().tuner_page_tuner_style = tunerStyleBar;
    config().analysis_page_tuner_style = tunerStyleNone;
    bridge->tunerPageStyleBroadcaster.sendChangeMessage();
    kittest::runMessageLoop (30);
    EXPECT_TRUE (tuner.tunerBar.isVisible());
    EXPECT_EQ (otherPage.currentTunerStyle, tunerStyleTarget) << "the analysis view ignores the tuner page's style";

    bridge->analysisPageStyleBroadcaster.sendChangeMessage();
    kittest::runMessageLoop (30);
    EXPECT_TRUE (analysis.hiddenInfoLabel.isVisible());
    EXPECT_EQ (page.currentTunerStyle, tunerStyleBar);
}

TEST_F (TunerOptionViewTest, DisplayOptionsComeFromTheViewsMode)
{
    // The two modes get opposite values for volume, timbre and onsets, so a view that read the
    // other mode's settings would fail. The timbre limit and the damp mode below are common to
    // both.
    config().show_target_volume = false;
    config().show_target_timbre = true;
    config().show_target_onsets = true;
    config().show_analysis_target_volume = true;
    config().show_analysis_target_timbre = false;
    config().show_onsets = false;
    config().timbre_limit = 4.0f;
    config().damp_mode = 2; // voice
    auto& tuner = makeView (targetOptionsTunerPage);
    auto& analysis = makeView (targetOptionsAnalysisPage);
    for (auto* v : { &tuner, &analysis })
    {
        // Cleared first, so that the check further down proves updateMisc() sets it.
        v->targetView.showVolumeInPlainStyle = false;
        v->updateMisc();
    }

    EXPECT_FALSE (tuner.targetView.showVolume);
    EXPECT_FALSE (tuner.levelLabel.isVisible());
    EXPECT_TRUE (tuner.targetView.showTimbre);
    EXPECT_TRUE (tuner.targetView.showOnset);
    EXPECT_TRUE (tuner.tunerBar.showOnsetMarker);
    EXPECT_TRUE (analysis.targetView.showVolume);
    EXPECT_TRUE (analysis.levelLabel.isVisible());
    EXPECT_FALSE (analysis.targetView.showTimbre);
    EXPECT_FALSE (analysis.targetView.showOnset);
    EXPECT_FALSE (analysis.tunerBar.showOnsetMarker);
    for (auto* v : { &tuner, &analysis })
    {
        EXPECT_TRUE (v->targetView.showVolumeInPlainStyle);
        EXPECT_FLOAT_EQ (v->targetView.timbreLimit, 4.0f);
        EXPECT_FLOAT_EQ (v->tunerBar.timbreLimit, 4.0f);
        EXPECT_FLOAT_EQ (v->targetView.inTuneRangeCents[0], 33.0f) << "the voice family's limits";
        EXPECT_FLOAT_EQ (v->tunerBar.inTuneRangeCents[0], 33.0f);
    }
}

TEST_F (TunerOptionViewTest, ActivationTakesTheLevelAndTurnsTheMaskUpright)
{
    config().damp_mode = 1; // strings, stored level Medium
    auto& view = makeView();
    // An arbitrary turn, as left behind by an earlier note; activation has to bring the mask back
    // to no transform at all.
    view.spotlightMask.setTransform (juce::AffineTransform::rotation (1.0f, 150.0f, 150.0f));
    // The level passed in is the one used, not the stored one, and it must reach both displays.
    view.activateStuff (skillModeUltraFine);
    EXPECT_TRUE (view.spotlightMask.getTransform().isIdentity());
    EXPECT_EQ (view.targetView.skillMode, skillModeUltraFine);
    EXPECT_EQ (view.tunerBar.skillMode, skillModeUltraFine);
    // The Ultra-Fine range for strings is 1 cent, converted to the bar's own scale by the bar
    // itself.
    EXPECT_FLOAT_EQ (view.tunerBar.inTuneRatio, view.tunerBar.centsToRadiusRatio (1.0f))
        << "the bar's zone at the strings' Ultra-Fine range";
}

TEST_F (TunerOptionViewTest, UpdateButtonsShowsTheOctaveAndTheMaskByTheSetting)
{
    auto& view = makeView();
    // The octave is set on the page directly, so the label is out of date until updateButtons()
    // copies it over.
    page.octave = 6;
    config().show_tuner_wheel_new = false;
    view.updateButtons();
    EXPECT_EQ (view.octaveLabel.getText(), "6");
    EXPECT_FALSE (view.spotlightMask.isVisible());
    config().show_tuner_wheel_new = true;
    view.updateButtons();
    EXPECT_TRUE (view.spotlightMask.isVisible());
}

//==============================================================================
TEST_F (TunerOptionViewTest, OctaveButtonsMoveTheSoundingToneWithinZeroToEight)
{
    auto& view = makeView();
    // Note 60 is the C of octave 4, where the page starts. Each octave step has to move the
    // sounding note by 12: up to 72, then twice down to 48.
    bridge->playNoteWithVelocity (60.0f, 1.0f, -1, false, 1, false);
    ASSERT_EQ (soundingNotes(), std::vector<int>{ 60 });

    page.now = 200.0;
    view.buttonClicked (&view.octaveUpButton);
    EXPECT_EQ (page.octave, 5);
    EXPECT_EQ (view.toneWheel.octave, 5);
    EXPECT_EQ (view.octaveLabel.getText(), "5");
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 72 });
    // Using an octave button starts the reveal period afresh, so the controls do not vanish
    // between presses.
    EXPECT_DOUBLE_EQ (page.wheelRevealTime, 200.0);

    view.buttonClicked (&view.octaveDownButton);
    view.buttonClicked (&view.octaveDownButton);
    EXPECT_EQ (page.octave, 3);
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 48 });

    // At the ends nothing moves, but the controls stay up for another period.
    struct Limit
    {
        int octave;
        // A pointer to a member lets both ends run through the same body; it is applied to the
        // view where the button is clicked.
        KavoTextButton TunerOptionView::*button;
    };
    for (auto [octave, button] :
         { Limit{ 8, &TunerOptionView::octaveUpButton }, Limit{ 0, &TunerOptionView::octaveDownButton } })
    {
        SCOPED_TRACE (octave);
        page.octave = octave;
        view.toneWheel.octave = octave;
        // A marker no octave could produce: if it survives the click, the label was not rewritten.
        view.octaveLabel.setText ("x", juce::dontSendNotification);
        // The clock moves on so that a renewed reveal time differs from the one left by the
        // previous click.
        page.now += 5.0;
        view.buttonClicked (&(view.*button));
        EXPECT_EQ (page.octave, octave);
        EXPECT_EQ (view.toneWheel.octave, octave);
        EXPECT_EQ (view.octaveLabel.getText(), "x");
        EXPECT_EQ (soundingNotes(), std::vector<int>{ 48 }) << "no retrigger";
        EXPECT_DOUBLE_EQ (page.wheelRevealTime, page.now);
    }
}

TEST_F (TunerOptionViewTest, WheelTapStopsTheToneAndAHoldLeavesItSustained)
{
    auto& view = makeView();
    // The wheel starts hidden, so the press itself has to bring it into view.
    view.toneWheel.setAlpha (0.0f);

    struct Case
    {
        // Seconds between press and release. 0.69 still counts as a tap, which ends the tone,
        // while 0.7 is a hold, which leaves it sounding.
        double held;
        bool sustainedAfter;
    };
    for (auto [held, sustainedAfter] : { Case{ 0.69, false }, Case{ 0.7, true } })
    {
        SCOPED_TRACE (held);
        bridge->setSustained (false);
        page.now = 10.0;
        // Sector 9 is nine semitones above C, so in octave 4 the wheel plays 60 + 9 = 69.
        view.toneWheel.touchPressed (0, tonegentest::sectorPoint (view.toneWheel, 9));
        EXPECT_FLOAT_EQ (view.toneWheel.getAlpha(), 1.0f);
        // Mask and wheel take turns: when one is opaque the other is transparent.
        EXPECT_FLOAT_EQ (view.spotlightMask.getAlpha(), 0.0f);
        EXPECT_TRUE (view.octaveUpButton.isVisible() && view.octaveDownButton.isVisible() &&
                     view.octaveLabel.isVisible());
        // The page keeps two times. wheelTouchTime is the start of a press, with 0 meaning that
        // none is held; wheelRevealTime is where the reveal period counts from.
        EXPECT_DOUBLE_EQ (page.wheelTouchTime, 10.0);
        EXPECT_DOUBLE_EQ (page.wheelRevealTime, 10.0);
        EXPECT_EQ (soundingNotes(), std::vector<int>{ 69 });

        page.now = 10.0 + held;
        view.toneWheel.touchReleased (0);
        EXPECT_EQ (bridge->isSustained(), sustainedAfter);
        if (sustainedAfter)
        {
            EXPECT_EQ (soundingNotes(), std::vector<int>{ 69 });
            EXPECT_DOUBLE_EQ (page.wheelTouchTime, 10.0) << "the controls stay up while the tone sounds";
            EXPECT_DOUBLE_EQ (page.wheelRevealTime, 10.0);
        }
        else
        {
            EXPECT_TRUE (soundingNotes().empty());
            EXPECT_DOUBLE_EQ (page.wheelTouchTime, 0.0);
            // The tap's release restarts the period: 10.0 + 0.69.
            EXPECT_DOUBLE_EQ (page.wheelRevealTime, 10.69);
        }
    }

    // Sustained: a short press on the wheel's centre ends tone and sustain, and
    // its release starts the reveal period.
    page.now = 20.0;
    // The centre lies on no note, so this press only ends what is sounding, and does so before the
    // release.
    view.toneWheel.touchPressed (0, { (float)view.toneWheel.getWidth() / 2, (float)view.toneWheel.getHeight() / 2 });
    EXPECT_TRUE (soundingNotes().empty());
    EXPECT_FALSE (bridge->isSustained());
    page.now = 20.2;
    view.toneWheel.touchReleased (0);
    EXPECT_FALSE (bridge->isSustained());
    EXPECT_DOUBLE_EQ (page.wheelTouchTime, 0.0);
    EXPECT_DOUBLE_EQ (page.wheelRevealTime, 20.2);
}

TEST_F (TunerOptionViewTest, TheWheelHidesOnlyAfterTheRevealPeriodWithoutAPressHeld)
{
    auto& view = makeView();
    page.now = 10.0;
    // Called without a touch on the wheel, so no note plays and only the two times and the
    // controls are involved.
    view.tonewheelPressed();
    page.now = 20.0;
    // Ten seconds have passed, far more than the period, but the touch time is not 0 and that
    // alone blocks hiding.
    EXPECT_FALSE (view.endWheelRevealWhenDue()) << "a press held (or sustained) keeps it up";

    page.now = 20.1;
    view.tonewheelReleased(); // a hold: sustained, the press time stays
    bridge->setSustained (false);
    page.wheelTouchTime = 0.0; // as the page's note area does when it ends the sustain
    page.wheelRevealTime = 20.1;
    // The period is 1.5 s and counts from 20.1, so it ends at 21.6; hiding needs a time strictly
    // beyond that.
    page.now = 21.6;
    EXPECT_FALSE (view.endWheelRevealWhenDue()) << "1.5 s exactly is not yet past";
    page.now = 21.7;
    EXPECT_TRUE (view.endWheelRevealWhenDue());
    EXPECT_FLOAT_EQ (view.spotlightMask.getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (view.toneWheel.getAlpha(), 0.0f);
    EXPECT_FALSE (view.octaveUpButton.isVisible() || view.octaveDownButton.isVisible() || view.octaveLabel.isVisible());
    // Back to 0, which means no reveal is running. That is why the next call returns false and the
    // hiding is reported just once.
    EXPECT_DOUBLE_EQ (page.wheelRevealTime, 0.0);
    EXPECT_FALSE (view.endWheelRevealWhenDue());
}

TEST_F (TunerOptionViewTest, AShortReleaseWhileSustainedKeepsTheSustain)
{
    auto& view = makeView();
    // Sustain is on before the press. A touch on the wheel would have ended it, but the handlers
    // are called directly here, so the release meets a tone that is still sustained.
    bridge->setSustained (true);
    page.now = 5.0;
    view.tonewheelPressed();
    page.now = 5.1;
    view.tonewheelReleased();
    EXPECT_TRUE (bridge->isSustained());
    // Held for only 0.1 s, yet both times stay at the press, as after a long hold, so the controls
    // remain up with the sustained tone.
    EXPECT_DOUBLE_EQ (page.wheelTouchTime, 5.0);
    EXPECT_DOUBLE_EQ (page.wheelRevealTime, 5.0);

    // Without a press time of its own (the page cleared it) the release times the reveal.
    page.wheelTouchTime = 0.0;
    page.now = 6.0;
    view.tonewheelReleased();
    EXPECT_DOUBLE_EQ (page.wheelRevealTime, 6.0);
}

TEST_F (TunerOptionViewTest, TheWheelsOctaveReachesThePageAndTheLabel)
{
    // Set before the view is made. With it, a drag across the C boundary moves the wheel to the
    // neighbouring octave.
    config().auto_octave_shift = true;
    auto& view = makeView();
    EXPECT_EQ (view.toneWheel.maxVoices, 1);
    EXPECT_TRUE (view.toneWheel.clearsSustain);
    view.toneWheel.touchPressed (0, tonegentest::sectorPoint (view.toneWheel, 9)); // A4
    // From A4 (69) the C above (72) is 3 semitones away and the one below (60) is 9, so the drag
    // goes up and the octave becomes 5.
    view.toneWheel.touchMoved (0, tonegentest::sectorPoint (view.toneWheel, 0));   // C5 is the nearer C
    EXPECT_EQ (page.octave, 5);
    EXPECT_EQ (view.octaveLabel.getText(), "5");
    view.toneWheel.touchReleased (0);
}

//==============================================================================
TEST_F (TunerOptionViewTest, PressesOnTheDisplaysReachThePage)
{
    auto& view = makeView();
    // JUCE's getComponentAt() finds nothing in an invisible component, so the page has to be
    // visible for the lookups below.
    page.setVisible (true);
    view.setTunerStyle (tunerStyleBar, true);
    EXPECT_EQ (page.getComponentAt (180, 180), &view) << "the bar and the target take no clicks";
    view.setTunerStyle (tunerStyleTarget, true);
    // The wheel spans 27 to 333 in both directions, so x = 3 lies outside it and the view itself
    // is found; (180, 60) falls on the wheel.
    EXPECT_EQ (page.getComponentAt (3, 300), &view);
    EXPECT_EQ (page.getComponentAt (180, 60), &view.toneWheel) << "the wheel takes presses even while transparent";

    page.setTopLeftPosition (0, 0);
    view.setBounds (20, 30, 300, 300);
    view.mouseDown (widgettest::mouseEvent (view, juce::ModifierKeys::leftButtonModifier, juce::Point<float> (5, 6)));
    ASSERT_EQ (page.presses.size(), 1u);
    // The view's position is added on the way to the page: (5, 6) + (20, 30) = (25, 36).
    EXPECT_EQ (page.presses[0], juce::Point<float> (25, 36)) << "in the page's coordinates";
}

//==============================================================================
TEST_F (TunerOptionViewTest, TheGearOpensClosesAndReusesOneSheet)
{
    auto& view = makeView();
    // The sheet needs a showing top-level window to open in. Being 700 high, this one leaves the
    // sheet at most 700 - 24 = 676.
    Root window (page, 400, 700);
    page.setBounds (0, 0, 360, 360);

    view.buttonClicked (&view.optionsButton);
    ASSERT_NE (view.optionsSheet, nullptr);
    ASSERT_NE (view.optionsCallOut, nullptr);
    auto* sheet = view.optionsSheet.get();
    auto* box = view.optionsCallOut.get();
    // The call-out is a child of the main window and not a desktop window of its own.
    EXPECT_EQ (box->getParentComponent(), &window.root);
    EXPECT_TRUE (box->isShowing());
    EXPECT_TRUE (box->isCurrentlyModal (false));
    EXPECT_EQ (sheet->getWidth(), 250);
    EXPECT_EQ (sheet->getHeight(), juce::jmin (sheet->getPreferredHeight(), 676));
    auto* options = dynamic_cast<TargetOptionsView*> (sheet->getTopPage());
    ASSERT_NE (options, nullptr);
    EXPECT_EQ (options->mode, targetOptionsTunerPage);
    EXPECT_EQ (options->getTitle(), "Tuner Options");

    // The same button closes an open sheet. The box is still visible right after the click, until
    // the message loop has run.
    view.buttonClicked (&view.optionsButton);
    EXPECT_TRUE (box->isVisible()) << "dismissed by a posted message";
    kittest::runMessageLoop (30);
    EXPECT_FALSE (box->isVisible());

    // A calibration goes on while the sheet is closed.
    options->startCalibration();
    EXPECT_TRUE (options->isTimerRunning());

    view.buttonClicked (&view.optionsButton);
    // The same objects as before: closing only hid the box, so the sheet keeps its page and the
    // calibration its timer.
    EXPECT_EQ (view.optionsSheet.get(), sheet);
    EXPECT_EQ (view.optionsCallOut.get(), box);
    EXPECT_EQ (sheet->getTopPage(), options);
    EXPECT_TRUE (box->isShowing());
    EXPECT_TRUE (options->isTimerRunning());
    // The calibration was started for real, so its timer is stopped before the view is torn down.
    options->stopTimer();
}

TEST_F (TunerOptionViewTest, TheSheetFitsANarrowOrLowRoot)
{
    struct Case
    {
        // The sheet is 250 wide unless the root leaves less after a margin of 10: 259 gives 249
        // and 240 gives 230, while 260 is the first width with room for all 250.
        int w, h, sheetWidth;
    };
    for (auto [w, h, sheetWidth] : { Case{ 259, 700, 249 }, Case{ 240, 300, 230 }, Case{ 260, 700, 250 } })
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        auto& view = makeView (targetOptionsAnalysisPage, 200, 200);
        Root window (page, w, h);
        view.buttonClicked (&view.optionsButton);
        EXPECT_EQ (view.optionsSheet->getWidth(), sheetWidth);
        EXPECT_EQ (view.optionsSheet->getHeight(), juce::jmin (view.optionsSheet->getPreferredHeight(), h - 24));
        EXPECT_EQ (view.optionsSheet->mode, targetOptionsAnalysisPage);
        // The view owns the sheet and its call-out, so it goes while the window still exists, and
        // the next size starts with a bare page. The reference above must not be used after this.
        views.clear();
    }
}

//==============================================================================
namespace
{
/** The block as the tuner page shows it, over the page's black background. */
void showPlaying (TunerOptionView& view, OwnerPage& page)
{
    // The options and buttons are brought up to date first; the fixed texts come last and stand
    // for what the readout would show.
    page.setSize (360, 360);
    view.setBounds (0, 0, 360, 360);
    view.updateMisc();
    view.updateButtons();
    view.levelLabel.setText ("72 dB", juce::dontSendNotification);
    view.centsOffsetLabel.setText ("+3.4", juce::dontSendNotification);
}
} // namespace

TEST_F (TunerOptionViewTest, Screens)
{
    auto& view = makeView();
    view.setTunerStyle (tunerStyleTarget, true);
    showPlaying (view, page);
    // Forcing the style left the target in its look without a note, so this is switched off before
    // an offset is shown. The 3.4 cents match the label's text.
    view.targetView.plainStyle = false;
    view.targetView.setOffsetCentsWithMagnitude (3.4f, 0.4f);
    view.toneWheel.setAlpha (0.7f);
    // As the page turns it: the window over G, about the centre of the mask's bounds.
    const auto centre = view.spotlightMask.getBounds().getCentre().toFloat();
    // The octave's twelve notes are 30 degrees apart and G is 7 semitones above C, which makes 210
    // degrees.
    view.spotlightMask.setTransform (
        juce::AffineTransform::rotation (juce::degreesToRadians (7.0f * 30.0f), centre.x, centre.y));
    widgettest::writeScreen (page, 360, 360, "tuner-option-view-target", juce::Colours::black);

    view.setTunerStyle (tunerStyleBar, true);
    // The style change has just made the bar idle, so it must be woken before it shows the note
    // and the offset.
    view.tunerBar.setIdle (false);
    view.tunerBar.setNote (69);
    view.tunerBar.setOffsetCents (-6.0f);
    widgettest::writeScreen (page, 360, 360, "tuner-option-view-bar", juce::Colours::black);

    view.setTunerStyle (tunerStyleNone, true);
    widgettest::writeScreen (page, 360, 360, "tuner-option-view-none", juce::Colours::black);

    view.setTunerStyle (tunerStyleTarget, true);
    // The turn towards G from the first picture would otherwise still be applied to the mask.
    view.spotlightMask.setTransform ({});
    // Reveals the wheel and the octave controls as a press does, but without a touch on the wheel,
    // so no sector is held in the picture.
    view.tonewheelPressed();
    widgettest::writeScreen (page, 360, 360, "tuner-option-view-wheel", juce::Colours::black);
    EXPECT_TRUE (view.octaveLabel.isVisible());
}
