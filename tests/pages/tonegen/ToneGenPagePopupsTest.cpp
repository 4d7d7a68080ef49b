// The sound page's dispatcher and pop-ups, its own touches and hints, the
// record/play sidebar, and the keyboard display options.
#include "ToneGenPageTestSupport.h"
#include "engine/AudioRecorder.h"
#include "engine/PatchConfigManager.h"
#include "model/TuningManager.h"
#include "pages/tonegen/InstrumentChooser.h"
#include "pages/tonegen/TransposeChooser.h"
#include "pages/tuner/StringTuningChooser.h"
#include "support/FakeMainComponentServices.h"
#include "support/TestEnvironment.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/ForegroundCheck.h"

using namespace tonegentest;

namespace
{
// Puts a page on the desktop, works it through its button and mouse handlers, and checks the
// call-out that opened, the requests the fake services recorded and the settings written. Hold
// times and the keyboard hint's deadline come from a clock the tests advance by hand. Call-outs,
// change notices and hint steps travel through the message loop, so a test must run the loop
// before it checks their result. Each call-out is closed before the next is opened, because
// openedContent looks only at the latest one.
class ToneGenPopupsTest : public ToneGenPageTest
{
protected:
    ToneGenPopupsTest()
    {
        auto* tunings = new KavoAudio::TuningManager(); // the controller deletes it
        tunings->populateDefaults();
        state().tuningManager = tunings;
        // Answers yes whatever window has the focus, so the results do not depend on the desktop
        // the tests run on.
        ForegroundCheck::check = [] { return true; };
        // Cleared so that the first metronome click in a test counts as the first ever.
        config().shown_met_tip = false;
    }

    // The order matters: call-outs are closed while the page they point to exists, then the page
    // leaves the desktop and is deleted. The loop then delivers messages still queued, and only
    // afterwards is the static foreground hook reset, so it cannot carry over into another test.
    ~ToneGenPopupsTest() override
    {
        closeCallOuts();
        // A test may already have deleted the page itself, hence the null check.
        if (page != nullptr && page->isOnDesktop())
            page->removeFromDesktop();
        page = nullptr;
        kittest::runMessageLoop (20);
        ForegroundCheck::check = nullptr;
    }

    ToneGenPage& showPage (TonePlayType type, int w, int h, bool fullPage = true)
    {
        auto& p = makePage (type, w, h, fullPage);
        // Clock and hint timing are set before the page is shown, because showing it is what
        // starts the hints.
        p.millisecondClock = [this] { return nowMs; };
        // Short delays let the hint steps finish within a brief run of the loop. The 8000 is the
        // keyboard hint's time on nowMs, so it passes only when a test advances that clock.
        p.hintTiming = { 1, 1, 1, 8000 };
        p.addToDesktop (0);
        p.setVisible (true);
        return p;
    }

    static void closeCallOuts()
    {
        // Cancelling only asks the boxes to close; the short run of the loop lets them go.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        kittest::runMessageLoop (20);
    }

    /** A page event at a point of the page. */
    juce::MouseEvent at (juce::Point<float> p, juce::Point<float> downAt, int clicks = 1)
    {
        // Built in full because the tests choose both the point of the press, from which drag
        // distances are measured, and the click count. Both components are the page, so the points
        // are in page coordinates.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, page.get(), page.get(), juce::Time(), downAt,
                                 juce::Time(), clicks, false);
    }

    /** The content of the call-out the page opened last. */
    template <typename T>
    T* openedContent()
    {
        // Null when no call-out is open, when it is empty or when its content is of another type,
        // so a caller's null check also confirms which pop-up was opened.
        auto* box = dynamic_cast<juce::CallOutBox*> (page->activeCallout.getComponent());
        return box != nullptr && box->getNumChildComponents() > 0 ? dynamic_cast<T*> (box->getChildComponent (0))
                                                                  : nullptr;
    }

    mvtest::FakeMainComponentServices services;
    juce::uint32 nowMs = 500000;
};
} // namespace

//==============================================================================
TEST_F (ToneGenPopupsTest, EachButtonOpensItsPopUpAtItsSize)
{
    // The first size is smaller than most of the pop-ups' full sizes and the second larger, so
    // both the shrunken and the full layout are measured.
    for (auto [w, h] : { std::pair{ 330, 350 }, std::pair{ 1000, 800 } })
    {
        SCOPED_TRACE (juce::String (w) + "x" + juce::String (h));
        auto& p = showPage (TonePlayType::keyboard, w, h);

        p.buttonClicked (&p.modeButton);
        auto* mode = openedContent<juce::Viewport>();
        ASSERT_NE (mode, nullptr);
        EXPECT_EQ (mode->getWidth(), 282 + mode->getScrollBarThickness());
        // At a page height of 350 this is 350 - 26 = 324. The full 340 applies from 366 upwards,
        // where both branches agree.
        EXPECT_EQ (mode->getHeight(), h < 366 ? h - 26 : 340);
        closeCallOuts();

        p.buttonClicked (&p.transposeButton);
        auto* transpose = openedContent<TransposeChooser>();
        ASSERT_NE (transpose, nullptr);
        EXPECT_EQ (transpose->getBounds().getWidth(), 300);
        // 350 - 26 = 324 on the small page and 386 - 26 = 360 on the large one.
        EXPECT_EQ (transpose->getHeight(), juce::jmin (h, 386) - 26);
        closeCallOuts();

        p.buttonClicked (&p.instrumentButton);
        auto* instrument = openedContent<InstrumentChooser>();
        ASSERT_NE (instrument, nullptr);
        EXPECT_EQ (instrument->getWidth(), 280);
        // 350 - 80 = 270 on the small page; from a height of 530 it stays at 450.
        EXPECT_EQ (instrument->getHeight(), h < 530 ? h - 80 : 450);
        closeCallOuts();

        p.buttonClicked (p.keyOptionsButton.get());
        ASSERT_NE (p.keyboardOptionsView, nullptr);
        EXPECT_TRUE (p.keyboardOptionsCallout->isVisible());
        // Both page widths exceed 260, so the sheet is 250 wide in each round.
        EXPECT_EQ (p.keyboardOptionsView->getWidth(), juce::jmin (w, 260) - 10);
        EXPECT_EQ (p.keyboardOptionsView->getHeight(),
                   juce::jmin (h - 24, p.keyboardOptionsView->getPreferredHeight()));
        // A second click closes the sheet it opened; the sheet is kept.
        auto* sheet = p.keyboardOptionsView.get();
        p.buttonClicked (p.keyOptionsButton.get());
        // The dismissal is posted, so visibility can only be checked after the loop has run.
        kittest::runMessageLoop (30);
        EXPECT_FALSE (p.keyboardOptionsCallout->isVisible());
        p.buttonClicked (p.keyOptionsButton.get());
        EXPECT_EQ (p.keyboardOptionsView.get(), sheet);
        EXPECT_TRUE (p.keyboardOptionsCallout->isVisible());
        closeCallOuts();

        p.playType = TonePlayType::stringTuner;
        // Set beforehand so that merely opening the chooser would be caught if it cleared the
        // flag.
        p.stringTuningAutoTemperamentDone = true;
        p.buttonClicked (&p.stringTuningButton);
        auto* tuning = openedContent<StringTuningChooser>();
        ASSERT_NE (tuning, nullptr);
        // 330 - 16 = 314 on the small page and 336 - 16 = 320 on the large one; the heights are
        // 324 and 440.
        EXPECT_EQ (tuning->getWidth(), juce::jmin (w, 336) - 16);
        EXPECT_EQ (tuning->getHeight(), juce::jmin (h, 466) - 26);
        EXPECT_EQ (tuning->requestedGroup, config().selected_tuning_group);
        EXPECT_TRUE (p.stringTuningAutoTemperamentDone) << "only a tuning picked may pick its temperament";
        closeCallOuts();
        // Taken off the desktop before the next round makes a new page in its place.
        p.removeFromDesktop();
    }
}

TEST_F (ToneGenPopupsTest, ShellButtonsTheMetronomeTipAndTheExercisePanel)
{
    auto& p = showPage (TonePlayType::stringTuner, 800, 900);
    p.buttonClicked (&p.targetTunerButton);
    EXPECT_EQ (services.targetTunerRequests, 1);
    p.buttonClicked (&p.altButton);
    // The request carries the page's current play type, not a fixed one.
    EXPECT_EQ (services.toneGenModes, std::vector<int> ({ (int)TonePlayType::stringTuner }));

    // The first click only tells where the full metronome panel is.
    p.buttonClicked (p.metronomeToggleButton.get());
    // Fatal, because the next lines read the first entry.
    ASSERT_EQ (services.popTips.size(), 1u);
    EXPECT_TRUE (services.popTips[0].text.startsWith ("To access a full metronome control panel"));
    EXPECT_EQ (services.popTips[0].durationMs, 20000);
    EXPECT_EQ (services.popTips[0].anchor, p.metronomeToggleButton.get());
    EXPECT_TRUE (config().shown_met_tip);
    // The setting written by the first click suppresses the tip now, so the count must stay at
    // one.
    p.buttonClicked (p.metronomeToggleButton.get());
    EXPECT_EQ (services.popTips.size(), 1u);

    p.playType = TonePlayType::keyboard;
    p.buttonClicked (&p.exerciseButton);
    // The panel exists only after the first click; the second click hides it and keeps the object,
    // which is why it can still be queried below.
    ASSERT_NE (p.autoExerciseView, nullptr);
    EXPECT_TRUE (p.autoExerciseView->isVisible());
    EXPECT_TRUE (p.exerciseButton.getToggleState());
    p.buttonClicked (&p.exerciseButton);
    EXPECT_FALSE (p.autoExerciseView->isVisible());
    EXPECT_FALSE (p.exerciseButton.getToggleState());
}

TEST_F (ToneGenPopupsTest, ScrollLockAndTheLiveStatisticsHold)
{
    auto& p = showPage (TonePlayType::pitchGrid, 800, 900);
    p.scrollLockButton.setToggleState (true, juce::dontSendNotification);
    p.buttonClicked (&p.scrollLockButton);
    EXPECT_TRUE (config().grid_scroll_lock);
    // The same button writes a different setting for each play type, so switching the type is
    // enough to aim the next click at the piano's lock.
    p.playType = TonePlayType::keyboard;
    p.scrollLockButton.setToggleState (false, juce::dontSendNotification);
    p.buttonClicked (&p.scrollLockButton);
    EXPECT_FALSE (config().piano_scroll_lock);
    p.playType = TonePlayType::pitchGrid;

    // The button's own press and release, held for a time on the page's clock.
    const auto clickHeld = [&] (juce::uint32 ms)
    {
        // Called through the base class, where the mouse handlers are public; juce::Button makes
        // them protected.
        juce::Component& b = p.liveStatsButton;
        b.mouseDown (widgettest::mouseEvent (b, juce::ModifierKeys::leftButtonModifier));
        nowMs += ms;
        b.mouseUp (widgettest::mouseEvent (b, {}));
    };
    config().grid_stats_mode = false;
    // The setting was changed behind the page's back, so the button has to be brought into line
    // before it is clicked.
    p.updateButtons();
    // Well past the hold limit, to show that the length of the press does not matter while the
    // statistics are off.
    clickHeld (900);
    EXPECT_TRUE (config().grid_stats_mode) << "off: any click switches the statistics on";
    EXPECT_TRUE (p.toneGridView.statsMode);
    EXPECT_TRUE (p.liveStatsButton.getToggleState());

    // The two sides of the limit: 501 ms counts as a hold, exactly 500 ms as a click.
    clickHeld (501);
    EXPECT_TRUE (config().grid_stats_mode) << "a hold of 501 ms resets and stays on";
    clickHeld (500);
    EXPECT_FALSE (config().grid_stats_mode) << "a shorter click switches them off";
    EXPECT_FALSE (p.liveStatsButton.getToggleState());
}

//==============================================================================
TEST_F (ToneGenPopupsTest, TheEdgeSwipeOpensAndClosesTheSidebar)
{
    auto& p = showPage (TonePlayType::pitchGrid, 800, 900);
    // 70 pixels below the top of the temperament button is still within the swipe's zone; 80, used
    // next, is outside it.
    const juce::Point<float> start (10.0f, (float)p.temperamentButton->getY() + 70.0f);
    // The start must lie outside both tap areas, so that the press can only be meant as a swipe.
    ASSERT_FALSE (p.statsTapArea.contains (start) || p.transposeTapArea.contains (start));

    // Too far below the temperament button: no swipe.
    const juce::Point<float> low (10.0f, (float)p.temperamentButton->getY() + 80.0f);
    p.mouseDown (at (low, low));
    EXPECT_FALSE (p.swipeStarted);
    p.mouseUp (at (low, low));

    p.mouseDown (at (start, start));
    EXPECT_TRUE (p.swipeStarted);
    EXPECT_TRUE (p.recHintLabel.isVisible());
    // The hint label follows the finger pixel by pixel; 39 is one short of the distance that opens
    // the sidebar.
    p.mouseDrag (at (start + juce::Point<float> (39.0f, 0.0f), start));
    EXPECT_FALSE (p.recPlaySidebarShown);
    EXPECT_EQ (p.recHintLabel.getX(), p.recHintShownBounds.getX() + 39);
    p.mouseDrag (at (start + juce::Point<float> (40.0f, 0.0f), start));
    EXPECT_TRUE (p.recPlaySidebarShown);
    EXPECT_TRUE (p.recordPlaySidebar.isVisible());
    EXPECT_EQ (config().recPlaySidebarRequested, 1);
    // Opening ends the swipe, so the rest of the same drag cannot act on the sidebar again.
    EXPECT_FALSE (p.swipeStarted);
    p.mouseUp (at (start, start));

    // While recording the leftward swipe leaves it.
    auto* recorder = new AudioRecorder(); // the controller deletes it
    state().audioRecorder = recorder;
    mvtest::TempFolder folder;
    // A non-empty result means the recording has started. It is fatal because the next steps prove
    // nothing unless a recording runs.
    ASSERT_FALSE (recorder->startRecording (juce::URL (folder.get()), "take").isEmpty());
    p.mouseDown (at (start, start));
    // 31 pixels is enough to close the sidebar otherwise, as the drag further down shows, so only
    // the recording keeps it open here.
    p.mouseDrag (at (start - juce::Point<float> (31.0f, 0.0f), start));
    EXPECT_TRUE (p.recPlaySidebarShown);
    p.mouseUp (at (start, start));
    p.recordPlaySidebarRequestsHidden (&p.recordPlaySidebar);
    EXPECT_TRUE (p.recPlaySidebarShown) << "the sidebar's Close waits for the recording too";
    recorder->stop();
    // Lets the messages that follow the stop arrive before the next swipe is tried.
    kittest::runMessageLoop (50);

    p.mouseDown (at (start, start));
    // Closing needs more than 30 pixels leftwards, so 30 leaves the sidebar and 31 hides it.
    // Opening already takes effect at exactly 40.
    p.mouseDrag (at (start - juce::Point<float> (30.0f, 0.0f), start));
    EXPECT_TRUE (p.recPlaySidebarShown);
    p.mouseDrag (at (start - juce::Point<float> (31.0f, 0.0f), start));
    EXPECT_FALSE (p.recPlaySidebarShown);
    EXPECT_EQ (config().recPlaySidebarRequested, 0);
    p.mouseUp (at (start, start));

    p.recordPlaySidebarRequestFileBrowseToggle (&p.recordPlaySidebar);
    EXPECT_EQ (services.mediaFilesRequests, 1);
}

TEST_F (ToneGenPopupsTest, StatisticsAndTranspositionTaps)
{
    auto& p = showPage (TonePlayType::keyboard, 800, 1000);
    ASSERT_FALSE (p.statsTapArea.isEmpty());
    const auto stats = p.statsTapArea.getCentre();
    // The two sides of the limit: a press of 700 ms is a tap and opens the choice, 701 ms is a
    // hold and opens the options.
    for (auto [heldMs, options] : { std::pair{ 700u, false }, std::pair{ 701u, true } })
    {
        p.mouseDown (at (stats, stats));
        nowMs += heldMs;
        p.mouseUp (at (stats, stats));
    }
    // Comparing the whole lists also proves that each press made one request and not both.
    EXPECT_EQ (services.statsChoiceAnchors, std::vector<juce::Component*> ({ &p.pitchStatsBar }));
    EXPECT_EQ (services.pitchStatsOptionsAnchors, std::vector<juce::Component*> ({ &p.pitchStatsBar }));

    // A double tap opens nothing.
    p.mouseDown (at (stats, stats, 2));
    p.mouseUp (at (stats, stats, 2));
    EXPECT_EQ (services.statsChoiceAnchors.size(), 1u);

    ASSERT_FALSE (p.transposeTapArea.isEmpty());
    const auto info = p.transposeTapArea.getCentre();
    // A tap on the transposition text must lead to the same chooser as the transpose button.
    p.mouseDown (at (info, info));
    p.mouseUp (at (info, info));
    auto* chooser = openedContent<TransposeChooser>();
    ASSERT_NE (chooser, nullptr);
    // The page is 1000 high, so the full 386 - 26 = 360 applies.
    EXPECT_EQ (chooser->getHeight(), 360);
}

TEST_F (ToneGenPopupsTest, HintsRunOncePerShowingAndNotAfterThePageHasGone)
{
    auto& p = showPage (TonePlayType::keyboard, 800, 1000);
    EXPECT_TRUE (p.hintsShown);
    EXPECT_TRUE (p.keyDragLabel.isVisible());
    EXPECT_FALSE (p.keyDragHintPending);
    // The image being sent to its hidden place marks the end of its hint. The animator reports the
    // current bounds for a component that is not moving, so this also holds once the movement is
    // over.
    ASSERT_TRUE (kittest::runMessageLoopUntil (
        [&]
        {
            return juce::Desktop::getInstance().getAnimator().getComponentDestination (&p.hintImage) ==
                   p.hintImageHiddenBounds;
        }));

    // The keyboard's hint goes at its deadline and comes only the first time.
    nowMs += 8000;
    // The deadline is on the tests' clock, so the readout timer's callback is run by hand to make
    // the page notice it.
    p.timerCallback (ToneGenPage::readoutTimerId);
    EXPECT_FALSE (p.keyDragLabel.isVisible());
    // Hiding re-arms the hints as a whole, but the keyboard's hint has had its one showing and
    // must stay away.
    p.setVisible (false);
    EXPECT_FALSE (p.hintsShown);
    p.setVisible (true);
    EXPECT_FALSE (p.keyDragLabel.isVisible());

    // Deleted before its hint steps run: they find no page.
    p.hintTiming.mixerDelayMs = 20;
    p.setVisible (false);
    p.setVisible (true);
    p.removeFromDesktop();
    page = nullptr;
    kittest::runMessageLoop (80);
}

//==============================================================================
TEST_F (ToneGenPopupsTest, KeyboardOptionRowsWriteTheirSettingsAndRefreshThePages)
{
    auto& p = showPage (TonePlayType::keyboard, 800, 1000);
    // Each row names its setting through a member pointer. All start on, so every toggle below
    // goes from on to off.
    for (const auto& row : KeyboardOptionsView::rows)
        config().*row.setting = true;
    p.buttonClicked (p.keyOptionsButton.get());
    // This reference stays valid when the sheet is closed and reopened, because the page keeps the
    // sheet.
    auto& view = p.keyboardOptionsView->getOptionsView();
    widgettest::writeScreen (*p.keyboardOptionsView, p.keyboardOptionsView->getWidth(),
                             p.keyboardOptionsView->getHeight(), "KeyboardOptionsViewNav");

    auto& keys = p.pianoKeyboard.keyboard;
    for (const auto& row : KeyboardOptionsView::rows)
    {
        SCOPED_TRACE (row.title);
        // Reset for each row, so a false value afterwards can only come from the refresh in this
        // round.
        keys.showLiveNote = true;
        auto* toggle = view.getToggleButtonById (row.id);
        ASSERT_NE (toggle, nullptr);
        EXPECT_TRUE (toggle->getToggleState());
        const auto refreshes = services.updates.size();
        kittest::clickToggle (*toggle);
        EXPECT_FALSE (config().*row.setting);
        EXPECT_EQ (services.updates.size(), refreshes + 1);
        p.updateButtons(); // what the main window's refresh runs
        // Only the row for the note tuner setting may turn the live note off; for the others that
        // setting is still true.
        EXPECT_EQ (keys.showLiveNote, row.setting != &MVConfig::show_keyboard_note_tuner);
        // Switched back on so that no more than one setting is off at a time.
        config().*row.setting = true;
    }

    // Reopened, the sheet shows values changed elsewhere.
    p.keyboardOptionsCallout->dismiss();
    kittest::runMessageLoop (30);
    // Changed directly while the sheet is closed; its row, number 1, must show this when it opens,
    // and row 0 must be unaffected.
    config().show_keyboard_cents = false;
    p.buttonClicked (p.keyOptionsButton.get());
    EXPECT_FALSE (view.getToggleButtonById (1)->getToggleState());
    EXPECT_TRUE (view.getToggleButtonById (0)->getToggleState());
}

TEST_F (ToneGenPopupsTest, TheInstrumentChooserOpensWithTheLoadedPatchAndItsChoiceReachesTheLabels)
{
    auto* catalogue = new KavoAudio::PatchConfigManager(); // the controller deletes it
    for (auto [category, name] :
         { std::pair{ "Keyboard", "Piano" }, std::pair{ "Woodwind", "Flute" }, std::pair{ "Woodwind", "Oboe" } })
    {
        auto patch = std::make_shared<KavoAudio::PatchConfig> (name);
        patch->category = category;
        catalogue->patchesByCategory[category].push_back (patch);
        // Each patch goes into both indexes as the same shared object, so a lookup by category and
        // one by name agree.
        catalogue->patchesByName[name] = patch;
    }
    state().patchConfigManager = catalogue;
    usePatchRange (21.0f, 108.0f);
    state().currentPatch->name = "Flute";
    config().tone_play_type = (int)TonePlayType::pitchWheel;

    auto& p = showPage (TonePlayType::pitchWheel, 800, 1000);
    // Registered by hand so that the change notice following a choice reaches the page; it is
    // removed again at the end while the page still exists.
    state().tuningBroadcaster.addChangeListener (&p);
    p.updateButtons();
    EXPECT_EQ (p.instrumentLabel.getText(), "Flute");
    p.showInstrumentChooser();
    auto* chooser = openedContent<InstrumentChooser>();
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->getBounds().getWidth(), 280);
    EXPECT_EQ (chooser->getHeight(), 450);
    EXPECT_EQ (chooser->getNameForRow (chooser->lastSelectedRow), "Flute");

    // The category headings take up rows too: Keyboard 0, Piano 1, Woodwind 2, Flute 3, Oboe 4.
    kittest::clickListRow (chooser->listBox, 4);
    // Change broadcasts and the closing of the call-out are both delivered by the message loop.
    kittest::runMessageLoop (50);
    EXPECT_EQ (p.instrumentLabel.getText(), "Oboe");
    EXPECT_EQ (p.activeCallout.getComponent(), nullptr) << "the choice closed it";
    state().tuningBroadcaster.removeChangeListener (&p);
}
