// The analysis page's reactions: the plot options menu, the note tap through the
// controller's voice slots, the left-edge swipe, maximising, the metronome tip, the
// statistics tap and the call-outs' background dismissal.
#include "engine/Metronome.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/tonegen/TransposeChooser.h"
#include "pages/tuner/TunerOptionTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/MVXLookAndFeel.h"

#include <memory>

namespace
{
using R = juce::Rectangle<int>;
using P = juce::Point<float>;

// Builds a page on demand and feeds mouse events straight into its handlers, while the page's
// clock stands still until a test moves nowMs. A reference returned by makePage dies with the next
// makePage call, which deletes the page behind it.
class AnalysisPageInputTest : public tunertest::TunerControlTest
{
protected:
    AnalysisPageInputTest()
    {
        config().show_active_plot = AnalysisPage::waveformPitchPlot;
        config().show_time_streaks = true;
        config().recordingSidebarAlwaysOn = false;
        config().recPlaySidebarRequested = 0;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    }

    ~AnalysisPageInputTest() override
    {
        // The page goes first, then the call-outs it may have left on the desktop, and the default
        // look and feel is cleared last, before the lookAndFeel member it points to is destroyed.
        page.reset();
        // Counts down because deleting a box takes it off the desktop and moves the later
        // components to lower indices.
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i)))
                delete box;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    AnalysisPage& makePage (bool mainPage = true, bool full = true)
    {
        page.reset();
        page = std::make_unique<AnalysisPage> (mainPage, full);
        // The page wants seconds and nowMs holds milliseconds, so the starting value of 10000
        // reads as 10.0.
        page->hostClock = [this] { return (double)nowMs * 0.001; };
        page->setSize (1280, 800);
        page->updateButtons();
        return *page;
    }

    void press (P at, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        page->mouseDown (widgettest::mouseEvent (*page, mods, at));
    }
    void release (P at) { page->mouseUp (widgettest::mouseEvent (*page, {}, at)); }
    // The distance is measured from the press point and does not add up over calls: drags of 39
    // and then 40 end 40 pixels away, not 79.
    void dragTo (P from, float dx)
    {
        page->mouseDrag (widgettest::dragEvent (*page, from, from.translated (dx, 0.0f),
                                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    }

    /** A point in the left-edge zone that lies in no touch area. */
    P edgePoint() const
    {
        const P at (4.0f, (float)page->getHeight() * 0.5f);
        // If the layout changes so that a touch area covers this point, the swipe tests would
        // press that area instead; this check makes the cause visible.
        EXPECT_FALSE (page->statsArea.contains (at) || page->timeCounterArea.contains (at) ||
                      page->noteArea.contains (at) || page->transposeArea.contains (at));
        return at;
    }

    MVXLookAndFeel lookAndFeel;
    std::int64_t nowMs = 10000;
    std::unique_ptr<AnalysisPage> page;
};

//==============================================================================
TEST_F (AnalysisPageInputTest, ThePlotOptionsMenuNeverTurnsOffBothWaveformAndPitch)
{
    // The four settings the menu can change, compared as a whole so that a case also catches a
    // setting that should have stayed put.
    struct Settings
    {
        bool pitch, wave, timbre;
        int size;
        bool operator== (const Settings&) const = default;
    };
    // Row 0 stands for no pitch, rows 1 to 3 for pitch sizes 0 to 2, row 4 for the waveform and
    // row 5 for the timbre colouring. With pitch on at size 1 and the waveform on, rows 2 and 4
    // are marked; with pitch off, row 0 replaces the size row whatever the stored size is.
    const struct
    {
        const char* name;
        Settings before;
        int row;
        Settings after;
        std::initializer_list<int> marked;
    } cases[] = {
        { "no pitch", { true, true, false, 1 }, 0, { false, true, false, 1 }, { 0, 4 } },
        { "no pitch refused without the waveform", { true, false, false, 0 }, 0, { true, false, false, 0 }, { 1 } },
        { "normal line", { false, true, true, 2 }, 1, { true, true, true, 0 }, { 1, 4, 5 } },
        { "tall line", { true, true, false, 0 }, 2, { true, true, false, 1 }, { 2, 4 } },
        { "pitch bar", { true, false, false, 0 }, 3, { true, false, false, 2 }, { 3 } },
        { "waveform toggled off", { true, true, false, 0 }, 4, { true, false, false, 0 }, { 1 } },
        { "waveform stays on without pitch", { false, true, false, 0 }, 4, { false, true, false, 0 }, { 0, 4 } },
        { "tone toggled", { true, true, false, 0 }, 5, { true, true, true, 0 }, { 1, 4, 5 } },
    };
    auto& p = makePage();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        config().plot_pitch = c.before.pitch;
        config().plot_wave = c.before.wave;
        config().plot_timbre_wave = c.before.timbre;
        config().pitch_plot_size = c.before.size;
        // A fresh menu starts without the marks of the case before, so the selection read below
        // comes from this one call.
        GenericItemChooser menu (kittest::entries (6), 0, true);
        p.genericItemChooserSelected (&menu, c.row);

        const Settings after{ config().plot_pitch, config().plot_wave, config().plot_timbre_wave,
                              config().pitch_plot_size };
        EXPECT_TRUE (after == c.after);
        // The scrollers keep their own copies of the settings, so a stored value that did not
        // reach them would show here.
        EXPECT_EQ (p.waveformScroller.showPitch, after.pitch);
        EXPECT_EQ (p.waveformScroller.showWaveform, after.wave);
        EXPECT_EQ (p.waveformScroller.colourByTimbre, after.timbre);
        EXPECT_EQ (p.waveformScroller.getPitchPlotSize(), after.size);
        juce::SparseSet<int> marked;
        menu.getSelectionState (marked);
        EXPECT_EQ (marked, kittest::rows (c.marked)) << "the open menu follows at once";
    }

    // The staff plot has two rows, each a toggle.
    p.setActivePlotType (AnalysisPage::noteStaffPlot);
    config().plot_wave_staff = false;
    config().plot_timbre_staff = true;
    GenericItemChooser menu (kittest::entries (2), 0, true);
    // The same handler serves both plots and tells the menus apart by the active plot: row 0 means
    // no pitch on the waveform plot but toggles the waveform on the staff.
    p.genericItemChooserSelected (&menu, 0);
    EXPECT_TRUE (config().plot_wave_staff);
    EXPECT_TRUE (p.staffScroller.showWaveform);
    p.genericItemChooserSelected (&menu, 1);
    EXPECT_FALSE (config().plot_timbre_staff);
    EXPECT_FALSE (p.staffScroller.colourByTimbre);
    juce::SparseSet<int> marked;
    menu.getSelectionState (marked);
    EXPECT_EQ (marked, kittest::rows ({ 0 }));
}

TEST_F (AnalysisPageInputTest, ThePlotOptionsButtonOpensTheMenuWithItsRowsMarked)
{
    config().plot_pitch = true;
    config().pitch_plot_size = 2;
    config().plot_wave = true;
    config().plot_timbre_wave = false;
    auto& p = makePage();
    p.buttonClicked (&p.plotOptionsButton);
    // The call-out appears from the message loop and not within buttonClicked, so the test has to
    // let messages run before looking for it.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return kittest::findCallOut (p) != nullptr; }));
    auto* menu = kittest::findCallOutContent<GenericItemChooser> (p);
    ASSERT_NE (menu, nullptr);
    EXPECT_TRUE (menu->multipleSelection);
    EXPECT_EQ (menu->getRowHeight(), 32);
    EXPECT_EQ (menu->getItems().size(), 6);
    juce::SparseSet<int> marked;
    menu->getSelectionState (marked);
    // Size 2 with pitch on marks row 3, the waveform marks row 4, and row 5 stays clear because
    // the timbre colouring is off.
    EXPECT_EQ (marked, kittest::rows ({ 3, 4 }));
    EXPECT_EQ (p.openCallOut.getComponent(), kittest::findCallOut (p));

    // Picking a row changes the plot and the menu stays in step.
    kittest::clickRow (*menu, 5);
    EXPECT_TRUE (config().plot_timbre_wave);
}

TEST_F (AnalysisPageInputTest, TheNoteTapPlaysTheDetectedNoteFoldedIntoThePatchRange)
{
    auto& p = makePage();
    usePatchRange (48.0f, 72.0f);
    const P note = p.noteArea.getCentre();
    ASSERT_FALSE (p.noteArea.isEmpty());

    const struct
    {
        // The pitch is rounded to a note and moved by octaves into 48 to 72: 30.2 becomes 30, then
        // 42, then 54, while 90.6 becomes 91, then 79, then 67.
        float detected;
        int played;
    } folds[] = { { 30.2f, 54 }, { 60.0f, 60 }, { 90.6f, 67 } };
    for (const auto& f : folds)
    {
        SCOPED_TRACE (f.detected);
        p.lastDetectedPitch = f.detected;
        press (note);
        EXPECT_EQ (soundingNotes(), std::vector<int>{ f.played });
        // The clock stands still between calls, so the page sees a press of exactly this length,
        // the longest that still stops the note.
        nowMs += 999; // released within 999 ms: the note stops
        release (note);
        EXPECT_TRUE (soundingNotes().empty());
        EXPECT_FALSE (p.notePlaying);
    }

    // A longer press keeps it sounding; the next press only stops it.
    press (note);
    nowMs += 1000;
    release (note);
    // The pitch left over from the last fold, 90.6, still applies and gives 67 again.
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 67 });
    press (note);
    EXPECT_TRUE (soundingNotes().empty());
    // The press above has already stopped the note; its release must not start another.
    release (note);
    EXPECT_TRUE (soundingNotes().empty());

    // A held sustain is released instead; without a detected note nothing sounds.
    bridge->setSustained (true);
    // The first tap is spent on ending the sustain, so it sounds nothing even though a pitch is
    // still detected.
    press (note);
    EXPECT_FALSE (bridge->isSustained());
    EXPECT_TRUE (soundingNotes().empty());
    release (note);
    // Zero stands for no detected pitch.
    p.lastDetectedPitch = 0.0f;
    press (note);
    EXPECT_TRUE (soundingNotes().empty());
    EXPECT_FALSE (p.notePlaying);
}

TEST_F (AnalysisPageInputTest, TheLeftEdgeSwipeMovesTheHintAndOpensAndClosesTheSidebar)
{
    auto& p = makePage();
    const P at = edgePoint();

    press (at);
    EXPECT_TRUE (p.recHintLabel.isVisible());
    // One pixel short of the 40 that open the sidebar: the hint follows the finger by the same 39
    // pixels, and the release puts it back.
    dragTo (at, 39.0f);
    EXPECT_EQ (p.recHintLabel.getX(), p.recHintShownBounds.getX() + 39);
    EXPECT_FALSE (p.sidebarShown);
    release (at);
    EXPECT_FALSE (p.recHintLabel.isVisible());
    EXPECT_EQ (p.recHintLabel.getBounds(), p.recHintHiddenBounds);

    press (at);
    // Reaching 40 acts during the drag, without waiting for the release, and stores the request in
    // the settings as well.
    dragTo (at, 40.0f);
    EXPECT_TRUE (p.sidebarShown);
    EXPECT_EQ (config().recPlaySidebarRequested, 1);
    EXPECT_FALSE (p.recHintLabel.isVisible());
    dragTo (at, 80.0f); // the swipe has ended
    release (at);

    press (at);
    // Closing needs more than 30 pixels to the left, so -30 still leaves the sidebar open and -31
    // closes it.
    dragTo (at, -30.0f);
    EXPECT_TRUE (p.sidebarShown);
    dragTo (at, -31.0f);
    EXPECT_FALSE (p.sidebarShown);
    EXPECT_EQ (config().recPlaySidebarRequested, 0);
    release (at);

    // A press on the plot in the zone that never moves leaves no hint behind.
    const P onPlot (4.0f, (float)p.waveformScroller.getBounds().getCentreY());
    p.mouseDown (widgettest::mouseEvent (p.waveformScroller,
                                         juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                         p.waveformScroller.getLocalPoint (&p, onPlot)));
    EXPECT_TRUE (p.recHintLabel.isVisible());
    p.mouseUp (widgettest::mouseEvent (p.waveformScroller, {}, p.waveformScroller.getLocalPoint (&p, onPlot)));
    EXPECT_FALSE (p.recHintLabel.isVisible());
    // The press and release on the plot must not be taken for the tap that maximises it.
    EXPECT_FALSE (p.plotMaximised);

    // A page without full controls has no zone.
    auto& pane = makePage (false, false);
    // The earlier page is gone, so p is dangling from here on; press and dragTo go through the
    // member and reach the new pane, and the point is a plain copy.
    press (at);
    dragTo (at, 60.0f);
    EXPECT_FALSE (pane.sidebarShown);
    EXPECT_FALSE (pane.recHintLabel.isVisible());
    release (at);
}

TEST_F (AnalysisPageInputTest, TheTranspositionTapOpensTheSheetAtTheReleaseUnlessASwipeTookIt)
{
    auto& p = makePage();
    ASSERT_FALSE (p.transposeArea.isEmpty());
    const P at = p.transposeArea.getCentre();
    press (at);
    release (at);
    // Handling the release schedules the sheet, which opens once messages run.
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return p.openCallOut != nullptr; }));
    EXPECT_NE (kittest::findCallOutContent<TransposeChooser> (p), nullptr);
    auto* box = dynamic_cast<KavoCallOutBox*> (p.openCallOut.getComponent());
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isDismissedInBackground());
    EXPECT_FALSE (p.transposeTapArmed);
}

TEST_F (AnalysisPageInputTest, MaximisingAnimatesThePlotAndRelaysOutTheMsLater)
{
    auto& p = makePage();
    // Kept to check at the end that restoring brings the plot back to exactly this place.
    const auto plotArea = p.dummyParent.getBounds();
    // The right button on a plot stands for the two-finger tap.
    p.mouseDown (
        widgettest::mouseEvent (p.waveformScroller, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    p.mouseUp (widgettest::mouseEvent (p.waveformScroller, {}));
    EXPECT_TRUE (p.plotMaximised);
    EXPECT_FALSE (p.maximiseTapArmed);
    // Starting from 10000, the relayout is due at 10200 on the page's clock.
    EXPECT_EQ (p.relayoutAt, (juce::uint32) (nowMs + 200));
    for (const bool expanded : { p.waveformScroller.isExpanded(), p.staffScroller.isExpanded(),
                                 p.spectralView.isExpanded(), p.harmonicsView.isExpanded() })
        EXPECT_TRUE (expanded);
    // The enlarged plot covers the page, so the slider has to lie in front of it to stay within
    // reach.
    EXPECT_GT (p.getIndexOfChildComponent (&p.timeSpanSlider), p.getIndexOfChildComponent (&p.waveformScroller));
    EXPECT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating (&p.waveformScroller));
    // The animator runs on real time and needs the message loop, whereas the relayout below
    // follows nowMs.
    ASSERT_TRUE (kittest::runMessageLoopUntil (
        [&] { return !juce::Desktop::getInstance().getAnimator().isAnimating (&p.waveformScroller); }));
    EXPECT_EQ (p.waveformScroller.getBounds(), p.getLocalBounds());

    // At 10199 the relayout is still pending; one millisecond later it runs and resets relayoutAt
    // to 0, the value for none pending.
    nowMs += 199;
    p.timerCallback();
    EXPECT_NE (p.relayoutAt, 0u);
    nowMs += 1;
    p.timerCallback();
    EXPECT_EQ (p.relayoutAt, 0u);

    p.toggleMaximizePlot();
    EXPECT_FALSE (p.plotMaximised);
    EXPECT_FALSE (p.waveformScroller.isExpanded());
    ASSERT_TRUE (kittest::runMessageLoopUntil (
        [&] { return !juce::Desktop::getInstance().getAnimator().isAnimating (&p.waveformScroller); }));
    EXPECT_EQ (p.waveformScroller.getBounds(), plotArea);
}

TEST_F (AnalysisPageInputTest, TheSlidersStoreTheirValuesInTheScrollers)
{
    auto& p = makePage();
    // The synchronous notification runs the page's handler inside setValue, so the results can be
    // checked on the next line.
    p.timeSpanSlider.setValue (4.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (config().waveform_timespan, 4.0);
    p.ampScaleSlider.setValue (2.5, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (config().waveform_ampscale, 2.5);
    EXPECT_FLOAT_EQ (p.waveformScroller.ampScale, 2.5f);
    EXPECT_FLOAT_EQ (p.staffScroller.ampScale, 2.5f);

    config().staff_color_mode = 0;
    p.buttonClicked (&p.themeButton);
    EXPECT_EQ (config().staff_color_mode, 1);
}

TEST_F (AnalysisPageInputTest, MetronomeTipStatisticsTapAndBackgroundDismissal)
{
    // The state holds a plain pointer to this object, which dies at the end of the test body,
    // before the fixture's destructor. That is why the page and the pointer are cleared at the
    // bottom.
    auto metronome = std::make_unique<KavoAudio::Metronome>();
    state().metronome = metronome.get();
    config().shown_met_tip = false;
    auto& p = makePage();

    // The first press spends itself on the tip and leaves the metronome off; the second, with
    // shown_met_tip set, switches it on without another tip.
    p.buttonClicked (p.metronomeButton.get());
    ASSERT_EQ (services->popTips.size(), 1u);
    EXPECT_EQ (services->popTips[0].anchor, p.metronomeButton.get());
    EXPECT_EQ (services->popTips[0].durationMs, 20000);
    EXPECT_EQ (services->popTips[0].width, 100);
    EXPECT_TRUE (config().shown_met_tip);
    EXPECT_FALSE (bridge->isMetronomeEnabled());
    p.buttonClicked (p.metronomeButton.get());
    EXPECT_TRUE (bridge->isMetronomeEnabled());
    EXPECT_EQ (services->popTips.size(), 1u);
    bridge->setMetronomeEnabled (false, 0);

    // The statistics bar and the time counter each open the chooser on their own anchor.
    press (p.statsArea.getCentre());
    release (p.statsArea.getCentre());
    ASSERT_FALSE (p.timeCounterArea.isEmpty());
    press (p.timeCounterArea.getCentre());
    release (p.timeCounterArea.getCentre());
    EXPECT_EQ (services->statsChoiceAnchors, (std::vector<juce::Component*>{ &p.pitchStatsBar, &p.timeCounterLabel }));

    // The mode sheet closes once the program is no longer in front.
    bool foreground = true;
    // The answer follows the variable, which is changed further down while the sheet is open.
    widgettest::ScopedForegroundAnswer answer (foreground);
    p.buttonClicked (&p.modeButton);
    ASSERT_TRUE (kittest::runMessageLoopUntil ([&] { return p.openCallOut != nullptr; }));
    // Waits past one background check with the program in front, which shows that the check itself
    // does not close the sheet.
    kittest::runMessageLoop (KavoCallOutBox::backgroundCheckMs + 50);
    EXPECT_NE (p.openCallOut, nullptr);
    foreground = false;
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return p.openCallOut == nullptr; }));

    page.reset();
    state().metronome = nullptr;
}
} // namespace
