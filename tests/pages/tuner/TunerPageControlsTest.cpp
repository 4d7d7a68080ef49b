// What the tuner page's controls and touches do.
#include "TunerOptionTestSupport.h"
#include "TunerScreenTestSupport.h"
#include "model/MeterSubdivInfo.h"
#include "model/TuningManager.h"
#include "pages/tonegen/IntervalChooser.h"
#include "pages/tonegen/TransposeChooser.h"
#include "pages/tuner/KeyTemperamentNavView.h"
#include "pages/tuner/ModeRangeView.h"
#include "pages/tuner/TunerPage.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

using namespace tunertest;
using kittest::findCallOut;
using kittest::findCallOutContent;

namespace
{
// Kept as a raw flag, so that it can be combined with other flags by | before a ModifierKeys is
// made of it.
constexpr int left = juce::ModifierKeys::leftButtonModifier;

// Sends presses, drags, releases and long presses to a main-tab page and checks what they cause.
// Touches on the page's own areas go straight to its mouse handlers, while buttons are tapped or
// have their long-press timer fired by hand. Results are read from the config, the bridge, the
// requests recorded by services, and the call-out boxes found on the page. Time held is counted on
// a clock the fixture moves, so holding costs no waiting. An open call-out changes how later
// gestures are taken, so it has to be closed between steps.
class TunerPageControlsTest : public TunerControlTest
{
protected:
    // The two settings open the paths under test: swipes start only while the sidebar is not
    // always on, and the statistics box takes taps only with the practice times shown. They are
    // set before the page is built and updated.
    TunerPageControlsTest()
    {
        tuning = &useTuningAndMeterInfo();
        config().recordingSidebarAlwaysOn = false;
        config().show_time_streaks = true;
        makePage();
    }

    // The box is closed while its page still exists, and the page is destroyed while the base
    // fixture is still whole.
    ~TunerPageControlsTest() override
    {
        closeCallOut();
        page = nullptr;
    }

    void makePage()
    {
        page = nullptr;
        page = std::make_unique<TunerPage> (true);
        // The page gets seconds from the fixture's millisecond counter. The lambda holds the
        // fixture's address, so the page must not outlive the fixture.
        page->hostClock = [this] { return nowMs * 0.001; };
        page->setSize (400, 800);
        page->updateButtons();
    }

    /** Closes the page's call-out, as a click outside it does. */
    void closeCallOut()
    {
        if (page == nullptr)
            return;
        if (auto* box = findCallOut (*page))
        {
            // A call-out goes away asynchronously. The message loop has to run until the
            // SafePointer turns null, which tells that the box has really been deleted.
            juce::Component::SafePointer<juce::Component> open (box);
            box->dismiss();
            kittest::runMessageLoopUntil ([&] { return open == nullptr; });
        }
    }

    /** A page event at a point of the page, from component `from` when given. */
    juce::MouseEvent at (juce::Point<float> p, juce::Point<float> downAt, int clicks = 1,
                         juce::ModifierKeys mods = juce::ModifierKeys (left))
    {
        // The page is both the event component and the originator, so p and downAt are page
        // coordinates, and their difference is the drag distance. Both event times are left at
        // zero: how long a press lasts can be read from the page's clock, not from the event.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, page.get(), page.get(), juce::Time(), downAt,
                                 juce::Time(), clicks, false);
    }

    /** A press and a release at p, held for heldMs on the page's clock. */
    void tapPage (juce::Point<float> p, juce::uint32 heldMs = 100, int clicks = 1)
    {
        page->mouseDown (at (p, p, clicks));
        // The clock moves between press and release, so the release sees the full holding time.
        nowMs += heldMs;
        // The release carries no button flags, while the click count is the same as the press had.
        page->mouseUp (at (p, p, clicks, {}));
    }

    KavoAudio::TuningManager* tuning = nullptr;
    std::unique_ptr<TunerPage> page;
    // In milliseconds; moved on by tapPage() alone.
    double nowMs = 1.0e6;
};
} // namespace

TEST_F (TunerPageControlsTest, TemperamentButtonGestures)
{
    auto& button = *page->temperamentButton;
    const juce::ModifierKeys plain (left), right (juce::ModifierKeys::rightButtonModifier),
        ctrl (left | juce::ModifierKeys::ctrlModifier);
    tuning->setTemperament ("Just / Pure");

    // The first tap only shows its tip.
    kittest::tap (button, plain);
    // With the tip not yet shown, the tap is used up by it: the flag is set, but neither the
    // temperament nor a sheet follows. The table below relies on this, since its gestures have to
    // act at once.
    ASSERT_EQ (services->popTips.size(), 1u);
    EXPECT_TRUE (services->popTips[0].text.startsWith ("This button toggles between Equal"));
    EXPECT_EQ (services->popTips[0].anchor, &button);
    EXPECT_EQ (services->popTips[0].width, 100);
    EXPECT_TRUE (config().shown_temp_tip);
    EXPECT_FALSE (config().use_custom_temperament);
    EXPECT_EQ (findCallOut (*page), nullptr);

    // A plain tap does what tap_switch_temperament says, and a long press, right click or ctrl
    // click does the opposite. With the setting on, a tap switches and a held press opens the
    // sheet; with it off, the tap opens and the held press switches.
    struct Case
    {
        bool tapSwitches;
        juce::ModifierKeys mods;
        bool longPress;
        bool switches; // else the key sheet opens
    };
    const Case cases[] = {
        { true, plain, false, true },  { true, plain, true, false },   { true, right, false, false },
        { true, ctrl, false, false },  { false, plain, false, false }, { false, plain, true, true },
        { false, right, false, true }, { false, ctrl, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tapSwitches ? "tap switches" : "tap opens") + " mods " +
                      juce::String (c.mods.getRawFlags()) + (c.longPress ? " held" : ""));
        config().tap_switch_temperament = c.tapSwitches;
        // Taken anew for each case, because a case that switches leaves the setting changed for
        // the next one.
        const bool before = config().use_custom_temperament;
        // Called through the base class, where the mouse handlers are public; juce::Button makes
        // them protected.
        juce::Component& b = button;
        b.mouseDown (widgettest::mouseEvent (button, c.mods));
        // The timer fires between press and release, as in a real hold. The release that follows
        // must not count as a tap too, or the held press would both open the sheet and switch.
        if (c.longPress)
            button.timerCallback (KavoTextButton::longPressTimer); // held for 800 ms
        b.mouseUp (widgettest::mouseEvent (button, c.mods));

        EXPECT_EQ (config().use_custom_temperament, c.switches ? !before : before);
        EXPECT_EQ (button.getToggleState(), config().use_custom_temperament);
        auto* sheet = findCallOutContent<KeyTemperamentNavView> (*page);
        EXPECT_EQ (sheet != nullptr, !c.switches);
        if (sheet != nullptr)
        {
            EXPECT_EQ (sheet->getWidth(), 300);
            // While it is open, every gesture is ignored: no switch, no second sheet.
            kittest::tap (button, plain);
            button.timerCallback (KavoTextButton::longPressTimer);
            EXPECT_EQ (config().use_custom_temperament, before);
            // findCallOut() returns one box and would not reveal a second, so the page's children
            // are counted.
            int boxes = 0;
            for (auto* child : page->getChildren())
                boxes += dynamic_cast<juce::CallOutBox*> (child) != nullptr ? 1 : 0;
            EXPECT_EQ (boxes, 1);
            // Needed before the next case, whose gesture would be ignored with the sheet still
            // open.
            closeCallOut();
        }
    }
    // Still the one from the first tap: none of the later gestures brought the tip back.
    EXPECT_EQ (services->popTips.size(), 1u);
}

TEST_F (TunerPageControlsTest, ButtonsActThroughTheController)
{
    // Metronome: the first press shows the tip and leaves the metronome alone.
    kittest::tap (*page->metronomeButton);
    // As with the temperament button, the first press is spent on the tip, so the metronome must
    // still be off afterwards.
    ASSERT_EQ (services->popTips.size(), 1u);
    EXPECT_EQ (services->popTips[0].anchor, page->metronomeButton.get());
    EXPECT_EQ (services->popTips[0].durationMs, 20000);
    EXPECT_TRUE (config().shown_met_tip);
    EXPECT_FALSE (bridge->isMetronomeEnabled());

    // Mic tracking, hold first, key follow and the string tuner.
    kittest::tap (page->pitchref);
    EXPECT_TRUE (bridge->micTrackingEnabled);
    EXPECT_TRUE (page->pitchref.getToggleState());
    // The interval buttons come and go with the tracking: shown after this tap, hidden again once
    // pitchref is tapped a second time below.
    EXPECT_TRUE (page->interval1.isVisible());
    kittest::tap (page->holdFirstButton);
    EXPECT_TRUE (bridge->listenHold);
    config().use_custom_temperament = true; // Key Follow shows with a temperament only
    page->updateButtons();
    kittest::tap (page->keyFollowButton);
    EXPECT_TRUE (config().listen_key_follow);
    kittest::tap (page->pitchref);
    EXPECT_FALSE (bridge->micTrackingEnabled);
    EXPECT_FALSE (page->interval1.isVisible());
    kittest::tap (page->tunermode);
    EXPECT_EQ (services->stringTunerRequests, 1);

    // Quick transpositions: stored, shown and announced.
    ChangeCounter tuningNews (state().tuningBroadcaster);
    // Four different pitch classes, so exactly one button can match the transposition and the
    // toggle states below are unambiguous.
    config().quick_transpose = { 0, -2, -3, 2 };
    config().show_transpose_quick = true;
    page->setSize (640, 800); // wide enough for the quick row
    page->updateButtons();
    ASSERT_TRUE (page->quickTransposeButtons[1]->isShowing() || page->quickTransposeButtons[1]->isVisible());
    kittest::tap (*page->quickTransposeButtons[1]);
    EXPECT_EQ (config().transpose_note, -2);
    EXPECT_TRUE (page->quickTransposeButtons[1]->getToggleState());
    EXPECT_FALSE (page->quickTransposeButtons[0]->getToggleState());
    EXPECT_EQ (page->transposeLabel.getText(), juce::String::fromUTF8 ("Transpose: B\xe2\x99\xad"));
    // One choice gives one announcement; a second would make the listeners do their work twice.
    EXPECT_EQ (tuningNews.take(), 1);

    // The mode sheet: a scrolling 280 x 340 panel in a call-out at the mode button.
    kittest::tap (page->modeButton);
    // The call-out holds the viewport and the viewport holds the sheet, so the sheet has to be
    // fetched in two steps.
    auto* viewport = findCallOutContent<juce::Viewport> (*page);
    ASSERT_NE (viewport, nullptr);
    auto* sheet = dynamic_cast<ModeRangeView*> (viewport->getViewedComponent());
    ASSERT_NE (sheet, nullptr);
    EXPECT_EQ (sheet->getBounds(), juce::Rectangle<int> (0, 0, 280, 340));
    // The viewport is wider than the 280 px sheet by 2 px and the thickness of the scroll bar. The
    // vertical bar therefore takes no room from the sheet, and no horizontal bar is called for.
    EXPECT_EQ (viewport->getWidth(), 282 + viewport->getScrollBarThickness());
    EXPECT_EQ (viewport->getHeight(), 340);
    EXPECT_FALSE (viewport->isHorizontalScrollBarShown());
    // The page's own pointer must name the box that is really open.
    EXPECT_EQ (page->activeCallOut.getComponent(), findCallOut (*page));
}

TEST_F (TunerPageControlsTest, IntervalButtonsAndTheirList)
{
    bridge->micTrackingEnabled = true;
    config().listenInterval = { 4.0f, 7.0f, 12.0f };
    config().listenIntervalEnabled = { true, false, false };
    page->updateButtons();
    const auto& names = state().meterSubdivInfo->intervalNames;

    // A click toggles the interval through the controller.
    kittest::tap (page->interval2);
    EXPECT_TRUE (config().listenIntervalEnabled[1]);
    EXPECT_TRUE (page->interval2.getToggleState());
    // The second tap also restores the off state that the second case below depends on.
    kittest::tap (page->interval2);
    EXPECT_FALSE (config().listenIntervalEnabled[1]);

    // A right click and a long press open the list on the button's interval.
    const struct
    {
        // The enabled flags repeat what the config holds at this point: the first interval on, the
        // second off.
        int index;
        bool enabled;
    } cases[] = { { 0, true }, { 1, false } };
    for (auto c : cases)
    {
        SCOPED_TRACE (c.index);
        KavoTextButton& button = c.index == 0 ? page->interval1 : page->interval2;
        // Each case uses a different gesture, so both ways of opening the list are covered.
        if (c.index == 0)
            kittest::tap (button, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        else
        {
            juce::Component& b = button;
            b.mouseDown (widgettest::mouseEvent (button, juce::ModifierKeys (left)));
            button.timerCallback (KavoTextButton::longPressTimer);
            b.mouseUp (widgettest::mouseEvent (button, {}));
        }
        auto* list = findCallOutContent<IntervalChooser> (*page);
        ASSERT_NE (list, nullptr);
        // The list must know which of the three intervals it edits and start from the value stored
        // there, 4 for the first button and 7 for the second.
        EXPECT_EQ (list->slot, c.index);
        EXPECT_EQ (list->interval, (int)config().listenInterval[(size_t)c.index]);
        EXPECT_EQ (list->getBounds().getWidth(), 70);
        EXPECT_EQ (list->getHeight(), 250);

        // A choice is stored; only an interval that is on forgets the tracked note.
        bridge->trackedNote = 57.0f;
        bridge->lastTrackedNote = 57.0;
        // Taken before the click, because the choice closes the box and a plain pointer would then
        // dangle.
        juce::Component::SafePointer<juce::Component> box (findCallOut (*page));
        // Rows start at -12 semitones like the names, so row 15 is an interval of 3, and names[15]
        // is the button's new text.
        kittest::clickListRow (list->listBox, 12 + 3);
        EXPECT_FLOAT_EQ (config().listenInterval[(size_t)c.index], 3.0f);
        EXPECT_EQ (button.getButtonText(), names[15]);
        // Changing an interval that is on resets the tracked note to 0; for one that is off, the
        // 57 has to survive.
        EXPECT_FLOAT_EQ (bridge->trackedNote, c.enabled ? 0.0f : 57.0f);
        kittest::runMessageLoopUntil ([&] { return box == nullptr; });
        EXPECT_EQ (box, nullptr); // the list closes itself
    }
}

TEST_F (TunerPageControlsTest, StatisticsAndInformationBoxes)
{
    // Touches aim at the middle of the page's own rectangles, so the test follows changes in the
    // layout. An empty rectangle could not be hit, hence the assertion that comes next.
    const auto stats = page->statsArea.getCentre(), info = page->transposeArea.getCentre();
    ASSERT_FALSE (page->statsArea.isEmpty());

    tapPage (stats, 700);
    tapPage (stats, 701);
    // The presses of 700 and 701 ms lie on either side of the long-press limit. One opens the
    // statistics choice and the other the options, each exactly once and at the statistics bar.
    EXPECT_EQ (services->statsChoiceAnchors, std::vector<juce::Component*> ({ &page->statsBar }));
    EXPECT_EQ (services->pitchStatsOptionsAnchors, std::vector<juce::Component*> ({ &page->statsBar }));

    // The release of a double click opens nothing; without the practice times the box takes no taps.
    tapPage (stats, 100, 2);
    config().show_time_streaks = false;
    tapPage (stats, 100);
    // Both counts are still 1 after the double click and after the tap made with the practice
    // times off.
    EXPECT_EQ (services->statsChoiceAnchors.size(), 1u);
    EXPECT_EQ (services->pitchStatsOptionsAnchors.size(), 1u);

    // The information box: the transposition chooser pointing at the release point.
    tapPage (info);
    auto* chooser = findCallOutContent<TransposeChooser> (*page);
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->getWidth(), 300);
    EXPECT_EQ (chooser->getHeight(), 360);
    auto* box = findCallOut (*page);
    // A call-out stands beside its target with an arrow between them, so the release point need
    // only lie within 30 px of the box.
    EXPECT_TRUE (box->getBounds().expanded (30).contains (info.toInt())) << box->getBounds().toString();
    EXPECT_EQ (page->activeCallOut.getComponent(), box);

    // While the call-out is modal, the page takes no presses on its boxes.
    closeCallOut();
    // A bare modal component takes the call-out's place, so a box found afterwards could only come
    // from these taps. The handlers are called directly, past JUCE's own modal check, so the page
    // has to refuse the press itself.
    juce::Component blocker;
    blocker.addToDesktop (0);
    blocker.enterModalState();
    tapPage (info);
    tapPage (stats);
    blocker.exitModalState (0);
    EXPECT_EQ (findCallOut (*page), nullptr);
    EXPECT_EQ (services->statsChoiceAnchors.size(), 1u);
}

TEST_F (TunerPageControlsTest, NoteAreaSoundsTheReferenceNote)
{
    // Sets the range that the table's notes are folded into, in octaves, from 40 to 70.
    usePatchRange (40.0f, 70.0f);
    const auto note = page->noteArea.getCentre();
    ASSERT_FALSE (page->noteArea.isEmpty());

    // A detected pitch and the note that must sound for it. 81.6 gives 82, above the range, and an
    // octave lower 70, its upper end; 30.4 gives 30, and an octave higher 42. Zero and negative
    // pitches sound nothing.
    struct Case
    {
        float pitch;
        int sounded; // 0: nothing
    };
    const Case cases[] = {
        { 81.6f, 70 },              // folded down an octave into the patch
        { 30.4f, 42 },              // up an octave
        { 62.5f, 62 },              // half to even
        { 55.0f, 55 }, { 0.0f, 0 }, // no note detected yet
        { -3.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pitch);
        page->lastRelativePitch = c.pitch;
        page->mouseDown (at (note, note));
        EXPECT_EQ (soundingNotes(), c.sounded != 0 ? std::vector<int> ({ c.sounded }) : std::vector<int>());
        if (c.sounded != 0)
        {
            EXPECT_TRUE (slot (0).active);
            // The octave counts from -1 by whole twelves: note 70 gives 70 / 12 - 1 = 4, and 55
            // gives 3. The tone wheel and its label must follow the note that sounds, not the
            // pitch before folding.
            EXPECT_EQ (page->octave, c.sounded / 12 - 1);
            EXPECT_EQ (page->optionView.toneWheel.octave, page->octave);
            EXPECT_EQ (page->optionView.octaveLabel.getText(), juce::String (page->octave));
        }
        // The release silences the note, so the next case starts from silence.
        page->mouseUp (at (note, note, 1, {}));
        EXPECT_TRUE (soundingNotes().empty());
    }

    // Sustained, the note rings on; the next press only ends the sustain.
    page->lastRelativePitch = 57.0f;
    page->mouseDown (at (note, note));
    // Switched on while the note is held, so that the release finds it sustained and leaves it
    // sounding.
    bridge->setSustained (true);
    page->mouseUp (at (note, note, 1, {}));
    EXPECT_EQ (soundingNotes(), std::vector<int> ({ 57 }));
    // The pitch is still 57, so a new note could start here; the press must be spent on ending the
    // sustain instead.
    page->mouseDown (at (note, note));
    EXPECT_FALSE (bridge->isSustained());
    EXPECT_TRUE (soundingNotes().empty());
    page->mouseUp (at (note, note, 1, {}));
    EXPECT_TRUE (soundingNotes().empty());

    // Without a patch nothing sounds.
    delete state().currentPatch;
    // Cleared at once after the delete, so that nothing reaches the freed patch. A null pointer is
    // what the page has to cope with here.
    state().currentPatch = nullptr;
    page->mouseDown (at (note, note));
    EXPECT_TRUE (soundingNotes().empty());
    page->mouseUp (at (note, note, 1, {}));
}

TEST_F (TunerPageControlsTest, SwipeOpensAndClosesTheSidebar)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // A swipe has to start left of this x. The limit itself is already too far, as the first press
    // below shows.
    const float limit = (float)(page->temperamentButton->getX() + 80);
    // Below the information box, in no touch area.
    const juce::Point<float> start (10.0f, page->getHeight() - 200.0f);
    // A press inside one of these areas would start that area's own action, so the starting point
    // must lie outside all three.
    ASSERT_FALSE (page->noteArea.contains (start) || page->statsArea.contains (start) ||
                  page->transposeArea.contains (start));

    // Started right of the limit: no swipe.
    const juce::Point<float> tooFar (limit, start.y);
    page->mouseDown (at (tooFar, tooFar));
    EXPECT_FALSE (page->swiping);
    page->mouseUp (at (tooFar, tooFar, 1, {}));

    // The hint slides in, then follows the finger up to 40 px; at 40 the sidebar opens.
    page->mouseDown (at (start, start));
    EXPECT_TRUE (page->swiping);
    EXPECT_TRUE (page->recHintLabel.isVisible());
    // The animator is asked where the hint is heading, because its current bounds depend on how
    // far the animation has got.
    EXPECT_EQ (animator.getComponentDestination (&page->recHintLabel), page->recHintShownBounds);
    // The 3 px of vertical movement must not matter: the hint moves by the horizontal 20 alone.
    page->mouseDrag (at (start + juce::Point<float> (20.0f, 3.0f), start));
    EXPECT_EQ (page->recHintLabel.getX(), page->recHintShownBounds.getX() + 20);
    EXPECT_FALSE (page->sidebarShown);
    // The sidebar opens during the drag, without waiting for the release. That ends the swipe and
    // puts the hint back at its hidden place, ready for the next one.
    page->mouseDrag (at (start + juce::Point<float> (40.0f, 0.0f), start));
    EXPECT_TRUE (page->sidebarShown);
    EXPECT_TRUE (page->sidebar.isVisible());
    EXPECT_FALSE (page->recHintLabel.isVisible());
    EXPECT_EQ (page->recHintLabel.getBounds(), page->recHintHiddenBounds);
    EXPECT_FALSE (page->swiping);
    page->mouseUp (at (start + juce::Point<float> (40.0f, 0.0f), start, 1, {}));

    // A drag of 30 px back leaves it; 31 px closes it.
    page->mouseDown (at (start, start));
    EXPECT_FALSE (page->recHintLabel.isVisible()); // no hint while the sidebar shows
    page->mouseDrag (at (start - juce::Point<float> (30.0f, 0.0f), start));
    EXPECT_TRUE (page->sidebarShown);
    // Both distances are measured from the press point, not from the last drag. Closing needs more
    // than 30 px, whereas opening happens at 40 exactly.
    page->mouseDrag (at (start - juce::Point<float> (31.0f, 0.0f), start));
    EXPECT_FALSE (page->sidebarShown);
    page->mouseUp (at (start, start, 1, {}));

    // With the main window's sidebar always on, no swipe starts.
    config().recordingSidebarAlwaysOn = true;
    page->mouseDown (at (start, start));
    EXPECT_FALSE (page->swiping);
    page->mouseUp (at (start, start, 1, {}));
}

TEST_F (TunerPageControlsTest, SidebarRequestsAndTheMixerHint)
{
    page->setRecPlaySidebarShown (true);
    config().recPlaySidebarRequested = 1;
    // Calls the sidebar's callback directly, as if its own control had asked to be hidden.
    page->recordPlaySidebarRequestsHidden (&page->sidebar);
    EXPECT_FALSE (page->sidebarShown);
    page->recordPlaySidebarRequestFileBrowseToggle (&page->sidebar);
    EXPECT_EQ (services->mediaFilesRequests, 1);

    // The mixer hint slides in, and 2 s later out again; a page gone by then is left alone.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    page->showMixerHint();
    EXPECT_EQ (animator.getComponentDestination (&page->mixerHint), page->mixerHintShownBounds);
    // The return starts only after 2 s, so the wait allows 4 s. It ends as soon as the animation
    // is aimed at the hidden place, without waiting for the hint to arrive.
    EXPECT_TRUE (kittest::runMessageLoopUntil (
        [&] { return animator.getComponentDestination (&page->mixerHint) == page->mixerHintHiddenBounds; }, 4000));
    page->showMixerHint();
    page = nullptr;
    // Runs the loop past the 2 s delay with the page already gone, so a late callback that still
    // used the page would show up here.
    kittest::runMessageLoop (2300);
}

// Takes pictures of the page inside the program set-up of the base fixture. The page is a plain
// member built before the test body runs, so later changes to the settings reach it only through
// its update methods.
class TunerPageControlsScreens : public tunerscreentest::TunerScreenTest
{
protected:
    // Events are in page coordinates, as in the other fixture, but always with a single click.
    juce::MouseEvent at (juce::Point<float> p, juce::Point<float> downAt, juce::ModifierKeys mods)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &page, &page, juce::Time(), downAt, juce::Time(),
                                 1, false);
    }

    TunerPage page{ true };
};

TEST_F (TunerPageControlsScreens, Screens)
{
    page.setSize (400, 800);
    showAsTheProgramDoes (page);

    // Mic tracking with three intervals.
    program.controller().micTrackingEnabled = true;
    config().listenInterval = { 4.0f, 7.0f, 12.0f };
    config().listenIntervalEnabled = { true, true, false };
    page.updateButtons();
    widgettest::writeScreen (page, 400, 800, "tuner-page-mic-tracking");
    // The third interval is switched off but still has its button: the enabled flag decides the
    // toggle state, not whether it shows.
    EXPECT_TRUE (page.interval3.isVisible());
    // The last button is the one most likely to run over the edge at a width of 400.
    EXPECT_TRUE (page.getLocalBounds().contains (page.interval3.getBounds()));

    // The sidebar swiped open, which it is only where it does not always show.
    config().recordingSidebarAlwaysOn = false;
    // The page is already showing, so it has to be told that the sidebar setting has changed
    // before a swipe can work.
    page.updateSidebarShownState();
    program.controller().micTrackingEnabled = false;
    page.updateButtons();
    const juce::Point<float> start (10.0f, page.getHeight() - 200.0f);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    page.mouseDown (at (start, start, left));
    // One step of 45 px passes the 40 px at which the sidebar opens.
    page.mouseDrag (at (start + juce::Point<float> (45.0f, 0.0f), start, left));
    page.mouseUp (at (start, start, {}));
    // Asserted before the picture is written, so a failed swipe does not leave a picture without
    // the sidebar.
    ASSERT_TRUE (page.sidebarShown);
    widgettest::writeScreen (page, 400, 800, "tuner-page-sidebar");
    EXPECT_TRUE (page.getLocalBounds().contains (page.sidebar.getBounds()));
}
