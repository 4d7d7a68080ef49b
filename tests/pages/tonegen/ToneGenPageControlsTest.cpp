// The sound page's shaped controls (temperament, interval voices, vibrato), the
// quick transpositions, the sheets they open with their background rule, the back
// key, and the vibrato options sheet.
#include "ToneGenPageTestSupport.h"
#include "engine/AudioRecorder.h"
#include "engine/SynthEngine.h"
#include "model/MeterSubdivInfo.h"
#include "model/TuningManager.h"
#include "pages/tonegen/VibratoOptionsViewNav.h"
#include "pages/tuner/KeyTemperamentNavView.h"
#include "support/FakeMainComponentServices.h"
#include "support/TestEnvironment.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/ForegroundCheck.h"

using namespace tonegentest;

namespace
{
// Fixture that adds the tuning tables and meter data to the shared state and puts two hooks under
// the test's control: whether the app counts as in front, and what time the page's clock shows. A
// test opens a page with showPage, works its buttons, and looks for the resulting sheet with
// openedContent.
class ToneGenControlsTest : public ToneGenPageTest
{
protected:
    ToneGenControlsTest()
    {
        auto* tunings = new KavoAudio::TuningManager(); // the controller deletes it
        tunings->populateDefaults();
        state().tuningManager = tunings;
        state().meterSubdivInfo = new MeterSubdivInfo(); // deleted by the controller
        state().meterSubdivInfo->initMeterInfo();
        // The hook captures this fixture and reads the field at each call, so a test sends the app
        // to the background just by clearing foreground. The destructor has to unset the hook, or
        // it would point at a dead fixture.
        ForegroundCheck::check = [this] { return foreground; };
        // Tests that toggle the temperament count on starting from equal temperament.
        config().use_custom_temperament = false;
    }

    ~ToneGenControlsTest() override
    {
        // The order matters. Cancelled modal boxes finish through the message loop, so the loop
        // runs while the page they belong to still exists. Only then does the page leave the
        // desktop and go, and the foreground hook is cleared last.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        kittest::runMessageLoop (20);
        if (page != nullptr && page->isOnDesktop())
            page->removeFromDesktop();
        page = nullptr;
        ForegroundCheck::check = nullptr;
    }

    // Builds the page through the base fixture, then binds its clock to nowMs and shows it on the
    // desktop. With that clock, time stands still for the page until tick() is called.
    ToneGenPage& showPage (TonePlayType type, int w = 800, int h = 1000, bool fullPage = true)
    {
        auto& p = makePage (type, w, h, fullPage);
        p.millisecondClock = [this] { return nowMs; };
        p.addToDesktop (0);
        p.setVisible (true);
        return p;
    }

    /** The content of the call-out the page opened last. */
    template <typename T>
    T* openedContent()
    {
        // A call-out box holds its content as its first child. The result is null when no box is
        // open and also when the content is of another type, so a test can use null to say that a
        // given sheet did not open.
        auto* box = dynamic_cast<juce::CallOutBox*> (page->activeCallout.getComponent());
        return box != nullptr && box->getNumChildComponents() > 0 ? dynamic_cast<T*> (box->getChildComponent (0))
                                                                  : nullptr;
    }

    void closeCallOuts()
    {
        // dismiss() only posts a message, so the loop has to run before the box is really gone.
        // With no box open the cast gives null and this merely runs the loop.
        if (auto* box = dynamic_cast<juce::CallOutBox*> (page->activeCallout.getComponent()))
            box->dismiss();
        kittest::runMessageLoop (30);
    }

    // Moves the page's clock on by 50 ms and calls the readout timer's callback by hand, so that
    // work the page leaves to its timer happens at once, with no real waiting.
    void tick()
    {
        nowMs += 50;
        page->timerCallback (ToneGenPage::readoutTimerId);
    }

    // Records the tips the page asks for in popTips, with text, duration, width and anchor.
    mvtest::FakeMainComponentServices services;
    bool foreground = true;
    juce::uint32 nowMs = 700000;
};
} // namespace

//==============================================================================
TEST_F (ToneGenControlsTest, TemperamentGesturesShowTheTipToggleOrOpenTheSheet)
{
    // Each value stands for one of the temperament button's callbacks: onPlainClick, onLongPress
    // or onPopupClick.
    enum Gesture
    {
        plain,
        hold,
        popup
    };
    // The first three fields are the settings and the gesture, the last three the expected
    // outcome. Exactly one outcome is true in each case.
    struct Case
    {
        bool tipShown, tapSwitches;
        Gesture gesture;
        bool tip, toggled, sheet;
    };
    // While the tip has not been shown, a plain click shows it, whatever tapSwitches says. After
    // that a plain click toggles if tapSwitches is true and opens the sheet if not. A hold or
    // pop-up click does the opposite, and does so even before the tip was shown, as the third case
    // has it.
    const Case cases[] = {
        { false, false, plain, true, false, false }, { false, true, plain, true, false, false },
        { false, false, hold, false, true, false },  { true, false, plain, false, false, true },
        { true, true, plain, false, true, false },   { true, true, hold, false, false, true },
        { true, false, popup, false, true, false },  { true, true, popup, false, false, true },
    };
    auto& p = showPage (TonePlayType::pitchWheel);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int)c.tipShown) + juce::String ((int)c.tapSwitches) +
                      juce::String ((int)c.gesture));
        config().shown_temp_tip = c.tipShown;
        config().tap_switch_temperament = c.tapSwitches;
        config().use_custom_temperament = false;
        // The page is shared by all cases, so what an earlier one toggled is undone in the setting
        // and in the button. No notification is sent, as this must not count as a click.
        p.temperamentButton->setToggleState (false, juce::dontSendNotification);
        services.popTips.clear();

        auto& b = *p.temperamentButton;
        (c.gesture == plain ? b.onPlainClick : c.gesture == hold ? b.onLongPress : b.onPopupClick)();

        ASSERT_EQ (services.popTips.size(), c.tip ? 1u : 0u);
        if (c.tip)
        {
            EXPECT_TRUE (services.popTips[0].text.startsWith ("This button toggles between Equal temperament"));
            EXPECT_EQ (services.popTips[0].durationMs, 20000);
            EXPECT_EQ (services.popTips[0].width, 100);
            EXPECT_EQ (services.popTips[0].anchor, &b);
        }
        // Showing the tip also marks it as shown, so the next plain click acts. The other gestures
        // are left out here because they need not set the mark.
        EXPECT_TRUE (config().shown_temp_tip || c.gesture != plain);
        EXPECT_EQ (config().use_custom_temperament, c.toggled);
        EXPECT_EQ (b.getToggleState(), c.toggled);
        EXPECT_EQ (openedContent<KeyTemperamentNavView>() != nullptr, c.sheet);
        if (c.sheet)
        {
            auto* box = dynamic_cast<KavoCallOutBox*> (p.activeCallout.getComponent());
            EXPECT_TRUE (box->isDismissedInBackground());
            // While it is open no gesture acts.
            b.onPlainClick();
            b.onLongPress();
            // For either value of tapSwitches, exactly one of the two gestures above would toggle.
            // They cannot cancel each other out, so a setting that is still false proves that both
            // were ignored.
            EXPECT_FALSE (config().use_custom_temperament);
            closeCallOuts();
        }
    }

    // A pane has no temperament button; the operations that use it do nothing.
    ToneGenPage pane (TonePlayType::pitchWheel, true, false);
    ASSERT_EQ (pane.temperamentButton, nullptr);
    pane.toggleTemperament();
    pane.showKeyTemperamentChooser();
    EXPECT_EQ (pane.activeCallout.getComponent(), nullptr);
}

TEST_F (ToneGenControlsTest, IntervalButtonsToggleTheirVoicesAndHoldsOpenTheChooser)
{
    auto& p = showPage (TonePlayType::pitchWheel);
    config().listenIntervalEnabled = { true, true, true };
    // The fractions tell truncation from rounding: 4.9 must show as 4, not 5, and -4.9 as -4, not
    // -5.
    config().listenInterval = { 4.9f, -4.9f, 7.0f };
    // The interval buttons belong to listening, so tracking has to be on before updateButtons()
    // for them to show.
    bridge->micTrackingEnabled = true;
    p.updateButtons();
    ASSERT_TRUE (p.interval2Button.isVisible());

    // Voice 1 sounds in slot 14; a click switches it off and stops that slot.
    bridge->playNoteWithVelocity (62.0f, 1.0f, 14, false, 29, false);
    ASSERT_TRUE (slot (14).active);
    p.interval2Button.onPlainClick();
    EXPECT_FALSE (config().listenIntervalEnabled[1]);
    EXPECT_FALSE (p.interval2Button.getToggleState());
    EXPECT_FALSE (slot (14).active);
    // Again: on, and the next tracking step sounds it (the tracked note is forgotten).
    bridge->trackedNote = 60.0f;
    p.interval2Button.onPlainClick();
    EXPECT_TRUE (config().listenIntervalEnabled[1]);
    EXPECT_TRUE (p.interval2Button.getToggleState());
    EXPECT_EQ (bridge->trackedNote, 0.0f);

    // A hold or a pop-up click opens the chooser at the next tick, truncating the interval.
    for (auto [button, voice, shown] :
         { std::tuple{ &p.interval1Button, 0, 4 }, std::tuple{ &p.interval2Button, 1, -4 } })
    {
        // Opening the chooser must not also switch the voice, so the button's state is kept for
        // comparison.
        const bool before = button->getToggleState();
        (voice == 0 ? button->onLongPress : button->onPopupClick)();
        // The gesture alone does not open the chooser; the timer callback does.
        tick();
        auto* chooser = openedContent<IntervalChooser>();
        ASSERT_NE (chooser, nullptr) << voice;
        EXPECT_EQ (chooser->slot, voice);
        EXPECT_EQ (chooser->interval, shown);
        EXPECT_EQ (chooser->getWidth(), 70);
        EXPECT_EQ (chooser->getHeight(), 250);
        EXPECT_EQ (button->getToggleState(), before);
        closeCallOuts();
    }
}

TEST_F (ToneGenControlsTest, TheVibratoButtonTogglesOncePerClickAndTheSynthesiserFollows)
{
    auto* synth = new KavoAudio::SynthEngine(); // the controller deletes it
    state().synthEngine = synth;
    config().autovib_enabled = false;
    auto& p = showPage (TonePlayType::pitchWheel);
    p.updateButtons();
    ASSERT_TRUE (p.vibratoButton.isVisible());

    // If both listeners acted on one click, the state would flip and flip straight back, and the
    // first pass would already fail. Three passes cover switching on, off and on again.
    for (bool expected : { true, false, true })
    {
        // A real click: the button's callback and the page's dispatcher both hear it.
        kittest::tap (p.vibratoButton);
        EXPECT_EQ (p.vibratoButton.getToggleState(), expected);
        EXPECT_EQ (config().autovib_enabled, expected);
        EXPECT_EQ (synth->getVoiceEngine().isAutoVibratoEnabled(), expected);
    }

    // Without a synthesiser only the setting changes.
    state().synthEngine = nullptr;
    // The loop above ended with vibrato on, so this click has to turn the setting off.
    p.vibratoButton.onPlainClick();
    EXPECT_FALSE (config().autovib_enabled);
    // The controller can delete only what the state points to, so the synthesiser is put back
    // before the fixture ends.
    state().synthEngine = synth;
}

TEST_F (ToneGenControlsTest, QuickTranspositionSetsRefreshesAndAnnounces)
{
    // Counts how often listeners hear that the tuning changed.
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++heard; }
        int heard = 0;
    } counter;
    state().tuningBroadcaster.addChangeListener (&counter);
    // One value for each quick button, in order, so button 1 transposes by -2.
    config().quick_transpose = { 0, -2, -9, -7 };
    config().transpose_note = 0;
    auto& p = showPage (TonePlayType::keyboard);

    p.quickTransposeButtons[1]->onClick();
    EXPECT_EQ (config().transpose_note, -2);
    // Two semitones below C is B flat; the escaped bytes are the flat sign in UTF-8.
    EXPECT_EQ (p.transposeLabel.getText(), juce::String::fromUTF8 ("B\xe2\x99\xad (-2)"));
    EXPECT_TRUE (p.quickTransposeButtons[1]->getToggleState());
    EXPECT_FALSE (p.quickTransposeButtons[0]->getToggleState());
    // A change broadcaster delivers its messages later, from the message loop, so nothing has been
    // counted before this runs.
    kittest::runMessageLoop (30);
    EXPECT_EQ (counter.heard, 1);
    // The counter lives on this test's stack while the broadcaster belongs to the state, so it
    // must be taken off before it goes out of scope.
    state().tuningBroadcaster.removeChangeListener (&counter);
}

//==============================================================================
TEST_F (ToneGenControlsTest, SheetsAreSizedForThePage)
{
    // With the tip already shown and tapSwitches off, a plain click opens the key sheet.
    config().shown_temp_tip = true;
    config().tap_switch_temperament = false;
    struct Case
    {
        int w, h, width;
    };
    // The width is the page's less 20, up to 300: 319 gives 299, and from 320 on it stays 300. The
    // last page is low, so its sheets may be at most 200 - 26 = 174 high.
    for (const auto& c :
         { Case{ 319, 1000, 299 }, Case{ 320, 1000, 300 }, Case{ 900, 1000, 300 }, Case{ 600, 200, 300 } })
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        auto& p = showPage (TonePlayType::pitchWheel, c.w, c.h);
        p.temperamentButton->onPlainClick();
        auto* keySheet = openedContent<KeyTemperamentNavView>();
        ASSERT_NE (keySheet, nullptr);
        EXPECT_EQ (keySheet->getWidth(), c.width);
        EXPECT_EQ (keySheet->getHeight(), juce::jmin (c.h - 26, keySheet->getPreferredHeight()));
        closeCallOuts();

        p.showVibratoOptionsView();
        auto* vibrato = openedContent<VibratoOptionsViewNav>();
        ASSERT_NE (vibrato, nullptr);
        EXPECT_EQ (vibrato->getWidth(), c.width);
        EXPECT_EQ (vibrato->getHeight(), juce::jmin (c.h - 26, vibrato->getPreferredHeight()));
        closeCallOuts();
        // Each page leaves the desktop before the next pass builds another.
        p.removeFromDesktop();
    }
}

TEST_F (ToneGenControlsTest, InTheBackgroundTheKeySheetAndIntervalChooserCloseTheVibratoSheetStays)
{
    config().shown_temp_tip = true;
    config().tap_switch_temperament = false;
    auto& p = showPage (TonePlayType::pitchWheel);

    // The openers stand in the same order as the flags in closes, and both are read with the same
    // index.
    const std::function<void()> openers[] = {
        [&] { p.temperamentButton->onPlainClick(); },
        [&]
        {
            p.interval1Button.onLongPress();
            tick();
        },
        [&] { p.vibratoButton.onLongPress(); },
    };
    const bool closes[] = { true, true, false };
    for (size_t i = 0; i < std::size (openers); ++i)
    {
        SCOPED_TRACE (i);
        foreground = true;
        openers[i]();
        // A safe pointer turns null when its component is deleted, so the test can see the box
        // close without touching freed memory.
        juce::Component::SafePointer<juce::Component> box (p.activeCallout.getComponent());
        ASSERT_NE (box, nullptr);
        foreground = false;
        // Waits for one full interval of the box's own background check, with 150 ms to spare for
        // the box to go.
        kittest::runMessageLoop (KavoCallOutBox::backgroundCheckMs + 150);
        EXPECT_EQ (box == nullptr, closes[i]);
        // Back in front before the next opener runs. The vibrato sheet, which stayed open, is
        // closed here as well.
        foreground = true;
        closeCallOuts();
    }
}

TEST_F (ToneGenControlsTest, TheBackKeyClosesTheCallOutThenTheSidebarStoppingTheRecording)
{
    auto& p = showPage (TonePlayType::pitchWheel);
    // The sidebar shows because the settings ask for it, so the request has to be set before the
    // page updates its state.
    config().recPlaySidebarRequested = 1;
    p.updateSidebarShownState();
    ASSERT_TRUE (p.recPlaySidebarShown);
    auto* recorder = new AudioRecorder(); // the controller deletes it
    state().audioRecorder = recorder;
    mvtest::TempFolder folder;
    // A real recording into a temporary folder, so that the second press has something to stop. A
    // non-empty result means it started.
    ASSERT_FALSE (recorder->startRecording (juce::URL (folder.get()), "take").isEmpty());
    p.showVibratoOptionsView();
    juce::Component::SafePointer<juce::Component> box (p.activeCallout.getComponent());

    // The first press takes only the topmost thing, the call-out. The sidebar and the recording
    // must come through untouched.
    EXPECT_TRUE (p.backButtonPressed());
    kittest::runMessageLoop (30);
    EXPECT_EQ (box, nullptr);
    EXPECT_TRUE (p.recPlaySidebarShown);
    EXPECT_TRUE (recorder->isRecording());

    EXPECT_TRUE (p.backButtonPressed());
    EXPECT_FALSE (p.recPlaySidebarShown);
    EXPECT_FALSE (recorder->isRecording());
    // The request is withdrawn too; left at 1, the next updateSidebarShownState() would bring the
    // sidebar back.
    EXPECT_EQ (config().recPlaySidebarRequested, 0);

    // With nothing left to close, the page reports that it did not use the key.
    EXPECT_FALSE (p.backButtonPressed());
    kittest::runMessageLoop (50);
}

//==============================================================================
TEST_F (ToneGenControlsTest, VibratoSheetStoresEachValueAndResetsToTheDefaults)
{
    auto* synth = new KavoAudio::SynthEngine(); // the controller deletes it
    state().synthEngine = synth;
    // Starting values that differ from the defaults, so that each later change shows. Depth is
    // stored as a fraction and shown in percent: 0.4 stands at 40 on the slider.
    config().autovib_onset_delay = 0.5f;
    config().autovib_depth = 0.4f;
    config().autovib_rate = 12.0f;
    config().autovib_rate_auto = false;
    auto& p = showPage (TonePlayType::pitchWheel, 600, 900);
    p.showVibratoOptionsView();
    auto* sheet = openedContent<VibratoOptionsViewNav>();
    ASSERT_NE (sheet, nullptr);
    auto& view = sheet->getOptionsView();
    EXPECT_TRUE (widgettest::showsTexts (*sheet, { "Vibrato Options", "AUTO VIBRATO", "Start Delay", "Depth", "Rate",
                                                   "Auto-adjust with pitch", "Reset to Default" }));
    EXPECT_DOUBLE_EQ (view.depthSlider->getValue(), 40.0);
    EXPECT_DOUBLE_EQ (view.delaySlider->getValue(), 0.5);
    EXPECT_FALSE (view.depthSlider->isTextBoxEditable());
    EXPECT_EQ (view.delaySlider->getTextFromValue (0.5), "0.5 s");
    widgettest::writeScreen (*sheet, sheet->getWidth(), sheet->getHeight(), "VibratoOptionsViewNav");

    const auto& voices = synth->getVoiceEngine();
    // Synchronous notification runs the slider's handlers before setValue returns, so the setting
    // and the synthesiser can be read at once. 15 percent is stored as 0.15.
    view.depthSlider->setValue (15.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (config().autovib_depth, 0.15f);
    EXPECT_FLOAT_EQ (voices.getAutoVibratoDepth(), 0.15f);
    view.delaySlider->setValue (1.2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (voices.getAutoVibratoOnsetDelay(), 1.2f);
    kittest::clickToggle (*view.rateAutoToggle);
    EXPECT_TRUE (config().autovib_rate_auto);
    EXPECT_TRUE (voices.isAutoVibratoRateAuto());

    // A double-click on the rate returns it to its default.
    juce::Component& rate = *view.rateSlider;
    // Called through a reference to the base class, where the handler is public whatever the
    // slider's own class declares.
    rate.mouseDoubleClick (widgettest::mouseEvent (rate, juce::ModifierKeys::leftButtonModifier));
    EXPECT_DOUBLE_EQ (view.rateSlider->getValue(), 30.0);
    EXPECT_FLOAT_EQ (config().autovib_rate, 30.0f);

    // Reopened afresh, the sheet shows the stored depth.
    closeCallOuts();
    p.showVibratoOptionsView();
    // The variable view belongs to the sheet just closed and must not be used from here on;
    // everything below goes through the new sheet.
    sheet = openedContent<VibratoOptionsViewNav>();
    ASSERT_NE (sheet, nullptr);
    EXPECT_DOUBLE_EQ (sheet->getOptionsView().depthSlider->getValue(), 15.0);

    // Reset: the three defaults in the settings and the synthesiser; the toggle stays.
    sheet->getOptionsView().configurationRowViewSelected (
        sheet->getOptionsView().getRowById (VibratoOptionsView::resetRow));
    EXPECT_FLOAT_EQ (config().autovib_onset_delay, MVConfig::factoryVibratoOnsetDelay);
    EXPECT_FLOAT_EQ (config().autovib_depth, MVConfig::factoryVibratoDepth);
    EXPECT_FLOAT_EQ (config().autovib_rate, MVConfig::factoryVibratoRate);
    EXPECT_FLOAT_EQ (voices.getAutoVibratoOnsetDelay(), MVConfig::factoryVibratoOnsetDelay);
    EXPECT_FLOAT_EQ (voices.getAutoVibratoDepth(), MVConfig::factoryVibratoDepth);
    EXPECT_FLOAT_EQ (voices.getAutoVibratoRate(), MVConfig::factoryVibratoRate);
    // Switched on earlier in this test, and not one of the values that a reset touches.
    EXPECT_TRUE (config().autovib_rate_auto);
    EXPECT_TRUE (voices.isAutoVibratoRateAuto());
    // The open sheet follows the reset as well: its depth slider moves from 15 to 27.
    EXPECT_DOUBLE_EQ (sheet->getOptionsView().depthSlider->getValue(), 27.0);
}
