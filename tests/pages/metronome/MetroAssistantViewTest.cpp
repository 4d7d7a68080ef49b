// The metronome assistant: how the tempo-change mode shows, what each control
// stores in the active assistant preset and when the engine hears of it, the
// tempo bounds, the end of a timed run, the layout's heights and the screens.
#include "pages/metronome/MetroAssistantView.h"

#include "engine/MetroState.h"
#include "pages/metronome/ChooserTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"
#include "widgets/NumericEntryView.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace
{
const std::vector<int> untouched{ -4242 }; // no count-in the controller builds

// Starts each test in advanced mode with one group holding one preset, and with a fresh assistant
// preset for both modes, so no test sees what another stored. The view is built only after the
// config is filled in.
class AssistantTest : public choosertest::ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        auto& c = config();
        c.metronomeGroups.assign (1, MetronomePresetGroup());
        c.metronomeGroups.front().presets.assign (1, MetronomePreset (203, 104));
        c.current_met_group = 0;
        c.use_basic_met = false;
        c.metroAutoAdvance = false;
        c.automateMetroPreset = MetronomePreset (203, 104);
        c.basicAutomateMetroPreset = MetronomePreset (203, 104);
        view = std::make_unique<MetroAssistantView>();
        view->setSize (300, 600);
        open();
    }

    void TearDown() override
    {
        // The view goes first, while the look and feel and the base fixture's state that it was
        // built with still exist.
        view = nullptr;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ControllerTest::TearDown();
    }

    // Looked up on each call, so it stays right after a test switches the mode or replaces the
    // whole preset.
    MetronomePreset& preset() { return config().getActiveAutomatePreset(); }
    // The first entry of the tempo map holds the tempo-change settings; the map must not be empty.
    MetronomeTempoMapInfo& tempo() { return preset().tempoMap.front(); }

    /** As the opener does before each showing. */
    void open()
    {
        // The state comes first, because which sections are switched on decides the rows and
        // heights that the layout works with.
        view->updateState();
        view->updateLayout();
        view->resized();
    }

    // The click is posted as a message, so the loop has to run before the handler has done its
    // work.
    void click (juce::Button& b) { b.triggerClick(), kittest::runMessageLoop (5); }

    /** A new value in the slider, as a drag or the keypad gives it. */
    void enter (juce::Slider& s, double v)
    {
        // The slider is set silently and the handler is then called by hand, so the value is
        // stored by the time this returns.
        s.setValue (v, juce::dontSendNotification);
        view->valueChanged (s.getValueObject());
    }

    void type (juce::TextEditor& e, const juce::String& text)
    {
        // As with the sliders, the editor's own change message is suppressed and the handler is
        // called directly.
        e.setText (text, false);
        view->textEditorTextChanged (e);
    }

    // Puts a count-in list into the engine that a real update would replace. Call it before the
    // action under test; a list still unchanged afterwards means that nothing was pushed to the
    // engine.
    void markEngine() { metronome.setCountInDescriptorList (untouched); }
    bool reconfigured() { return metronome.getCountInDescriptorList() != untouched; }

    MVXLookAndFeel lookAndFeel;
    std::unique_ptr<MetroAssistantView> view;
};

TEST_F (AssistantTest, TheFirstTempoEntryEncodesTheMode)
{
    // A style and transition pair with the buttons and rows it should lead to.
    struct Case
    {
        int style, transition;
        bool changeEvery, tempoRange, startRow, changeByRow, overRow;
        const char* endLabel;
    };
    const Case cases[] = {
        { 2, 0, true, false, false, true, false, "End Tempo" }, // stepped
        { 1, 1, false, true, true, false, true, "End Tempo" },  // ramp
        { 1, 0, false, false, false, false, false, "Tempo" },   // none chosen yet
        { 2, 1, false, true, true, false, true, "End Tempo" },  // anything else: as the ramp
        { 3, 0, false, true, true, false, true, "End Tempo" },
    };
    // Two pairs are special: 2/0 is the stepped change, and 1/0 is no mode yet, with neither
    // button on and a single row labelled "Tempo". The other pairs show as a ramp, including 2/1
    // and 3/0, so a stored value outside the expected ones still gives a usable page.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.style) + "/" + juce::String (c.transition));
        preset().usetempo = true;
        tempo().tempo_style = c.style;
        tempo().transition = c.transition;
        open();
        EXPECT_EQ (view->changeEveryButton->getToggleState(), c.changeEvery);
        EXPECT_EQ (view->tempoRangeButton->getToggleState(), c.tempoRange);
        EXPECT_EQ (view->startTempoSlider.isVisible(), c.startRow);
        EXPECT_EQ (view->changeBySlider.isVisible(), c.changeByRow);
        // The step and the end tempo are never shown together. With no mode chosen the end tempo's
        // slider serves as the plain tempo.
        EXPECT_EQ (view->endTempoSlider.isVisible(), !c.changeByRow);
        EXPECT_EQ (view->overBarsSlider.isVisible(), c.overRow);
        EXPECT_EQ (view->everyBarsSlider.isVisible(), c.changeByRow);
        EXPECT_EQ (view->minTempoEditor.isVisible(), c.changeByRow);
        EXPECT_EQ (view->endTempoLabel.getText(), c.endLabel);
    }

    // A stepped change shows its stored step, also a step down.
    tempo().tempo_style = 2;
    tempo().transition = 0;
    tempo().tempo_adj = -5;
    open();
    EXPECT_EQ (view->changeBySlider.getValue(), -5.0);
    // The text must keep the minus sign, or a step down would read like a step up.
    EXPECT_EQ (view->changeBySlider.getTextFromValue (-5.0), "-5");
}

TEST_F (AssistantTest, SwitchesStoreTheirFieldsAndTheTempoSwitchGivesATempo)
{
    // The entry starts without a tempo. The two switches for the same flag differ in this: the
    // toolbar icon leaves the 0 in place, while the section's switch fills in 120.
    ASSERT_EQ (tempo().tempo, 0.0);
    click (view->tempoChangeToolButton);
    EXPECT_TRUE (preset().usetempo);
    EXPECT_EQ (tempo().tempo, 0.0) << "the toolbar icon makes up no tempo";
    click (view->tempoChangeToolButton);
    EXPECT_FALSE (preset().usetempo);

    int refits = 0;
    // Set only now, so the toolbar clicks above are not counted; one click on the switch must ask
    // for a new layout exactly once.
    view->onLayoutChange = [&refits] { ++refits; };
    click (view->tempoChangeSwitch);
    EXPECT_TRUE (preset().usetempo);
    EXPECT_EQ (tempo().tempo, 120.0);
    EXPECT_EQ (view->endTempoSlider.getValue(), 120.0);
    EXPECT_EQ (refits, 1);

    // The 7s are marks: choosing the stepped change has to clear what a ramp left in these fields.
    tempo().transition_start = tempo().transition_len = tempo().transition_end_beat = 7;
    click (*view->changeEveryButton);
    EXPECT_EQ (tempo().tempo_style, 2);
    EXPECT_EQ (tempo().transition, 0);
    EXPECT_EQ (tempo().transition_start, 0);
    EXPECT_EQ (tempo().transition_len, 0);
    EXPECT_EQ (tempo().transition_end_beat, 0);
    click (*view->tempoRangeButton);
    EXPECT_EQ (tempo().tempo_style, 1);
    EXPECT_EQ (tempo().transition, 1);

    // Every section on, then "ALL OFF".
    click (view->barSilenceSwitch);
    // The random choice is stored as silence mode 2.
    click (*view->randomButton);
    EXPECT_EQ (preset().bar_silence_mode, 2);
    click (view->beatSilenceSwitch);
    click (view->timeLimitSwitch);
    EXPECT_TRUE (preset().bar_silence_enabled && preset().random_beat_silence && preset().overrideDuration);
    EXPECT_TRUE (view->allOffButton.isEnabled());
    click (view->allOffButton);
    EXPECT_FALSE (preset().usetempo || preset().bar_silence_enabled || preset().random_beat_silence ||
                  preset().overrideDuration);
    // With every section off there is nothing left to switch off, so the button disables itself,
    // and the toolbar icon follows the cleared flag.
    EXPECT_FALSE (view->allOffButton.isEnabled());
    EXPECT_FALSE (view->tempoChangeToolButton.getToggleState());
}

TEST_F (AssistantTest, SlidersStoreTheirValues)
{
    preset().usetempo = preset().random_beat_silence = preset().overrideDuration = true;
    // Both limits are set to run by time instead of by bars, which is what the minute and second
    // sliders below belong to.
    preset().useOverallTimeLimit = preset().usetimelimit = true;
    tempo().transition = 1;
    open();

    enter (view->silenceChanceSlider, 37);
    // The slider counts in percent and the preset stores a ratio, so 37 becomes 0.37.
    EXPECT_EQ (preset().random_beat_silence_ratio, 0.37f);
    enter (view->silenceChanceSlider, 2);
    EXPECT_EQ (view->silenceChanceSlider.getValue(), 5.0) << "no lower than 5 %";
    enter (view->silenceChanceSlider, 99);
    EXPECT_EQ (view->silenceChanceSlider.getValue(), 95.0);

    enter (view->rampMinutesSlider, 2);
    enter (view->rampSecondsSlider, 30);
    // Both sliders go into one number of seconds: 2 * 60 + 30 = 150.
    EXPECT_EQ (preset().timelimit, 150.0);

    enter (view->limitHoursSlider, 1);
    enter (view->limitMinutesSlider, 0);
    enter (view->limitSecondsSlider, 5);
    // 1 * 3600 + 0 * 60 + 5 = 3605; a zero in the middle must not lose the hours.
    EXPECT_EQ (preset().overallTimeLimit, 3605.0);

    preset().usetimelimit = false;
    // A count of 0 must not upset the refresh, and the next edit replaces it with the value
    // entered.
    preset().meterMap.front().barcount = 0; // as a stored preset may hold
    open();
    enter (view->overBarsSlider, 8);
    EXPECT_EQ (preset().meterMap.front().barcount, 8);

    // A refresh's own value news is no edit: the preset keeps a value the
    // sliders cannot show exactly.
    preset().random_beat_silence_ratio = 0.333f;
    open();
    // Sliders report value changes through the message loop. It has to run here, or a late report
    // that overwrote the preset would go unnoticed.
    kittest::runMessageLoop (20);
    EXPECT_EQ (preset().random_beat_silence_ratio, 0.333f);
}

TEST_F (AssistantTest, SimpleModeCountsBeats)
{
    // Set before preset() is used, because this flag decides which of the two assistant presets is
    // the active one.
    config().use_basic_met = true;
    preset().usetempo = preset().overrideDuration = true;
    tempo().transition = 1;
    open();
    EXPECT_EQ (view->rampBarsButton->getButtonText(), "Beats");
    EXPECT_EQ (view->limitBarsButton->getButtonText(), "Beats");
    EXPECT_EQ (view->limitBarsLabel.getText(), "Beats");

    click (view->barSilenceSwitch);
    EXPECT_TRUE (config().basicAutomateMetroPreset.bar_silence_enabled) << "the simple mode's preset";
    // The advanced mode's preset must stay as it was; the two modes share no settings.
    EXPECT_FALSE (config().automateMetroPreset.bar_silence_enabled);
}

TEST_F (AssistantTest, TempoBoundsAreStoredWithoutReachingTheEngine)
{
    preset().usetempo = true;
    tempo().tempo_style = 2;
    open();
    // The bounds before the edit, which editor is typed in, and both bounds afterwards, since an
    // edit of one can move the other.
    struct Case
    {
        double min, max; // before
        bool editMin;
        const char* text;
        double wantMin, wantMax;
    };
    const Case cases[] = {
        { 1, 100, true, "150", 150, 160 },        { 8, 10000, false, "5", 0, 5 },
        { 1, 100, true, "abc", 0, 100 },          { 1, 100, true, "-5", 0, 100 },
        { 1, 100, false, "2000000", 1, 1000000 }, { 1, 100, true, "42 bpm", 42, 100 },
    };
    // A minimum of 150 above the maximum of 100 pushes the maximum to 160, and a maximum of 5
    // below the minimum of 8 takes the minimum down to 0. Text without a number and negative
    // numbers count as 0, "42 bpm" is read as 42, and 2000000 is held at 1000000.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        preset().minTempoLimit = c.min;
        preset().maxTempoLimit = c.max;
        markEngine();
        type (c.editMin ? view->minTempoEditor : view->maxTempoEditor, c.text);
        EXPECT_EQ (preset().minTempoLimit, c.wantMin);
        EXPECT_EQ (preset().maxTempoLimit, c.wantMax);
        // Gives a delayed update the time to arrive, so that finding none means something.
        kittest::runMessageLoop (5);
        EXPECT_FALSE (reconfigured()) << "the bounds wait for the next change";
    }
    // The mark from the last case is still in place, so this also shows that the check above can
    // detect an update at all.
    enter (view->changeBySlider, 3);
    EXPECT_TRUE (reconfigured());
}

TEST_F (AssistantTest, AFinishedRunEndsTheTimeLimitOnlyWhenAsked)
{
    preset().overrideDuration = true;
    open();
    for (bool disable : { false, true })
    {
        SCOPED_TRACE (disable);
        // Switched on again for each round, since a finished run may have ended it.
        preset().overrideDuration = true;
        open();
        // Set silently and after open(), so only the end of the run reads it.
        view->disableAfterUseSwitch.setToggleState (disable, juce::dontSendNotification);
        markEngine();
        // The synchronous message calls the view before it returns, so no message loop is needed.
        bridge.runFinishedBroadcaster.sendSynchronousChangeMessage();
        EXPECT_EQ (preset().overrideDuration, !disable);
        // The switch on the page has to follow the preset without another open().
        EXPECT_EQ (view->timeLimitSwitch.getToggleState(), !disable);
        EXPECT_FALSE (reconfigured()) << "nothing is pushed";
    }
}

TEST_F (AssistantTest, PreferredHeightFollowsTheSections)
{
    // A description for the trace, a change to a fresh preset, and the content height that should
    // follow.
    struct Case
    {
        const char* what;
        std::function<void (MetronomePreset&)> set;
        int height;
    };
    const Case cases[] = {
        { "all off", [] (MetronomePreset&) {}, 197 },
        { "stepped by bars",
          [] (MetronomePreset& p)
          {
              p.usetempo = true;
              p.tempoMap.front().tempo_style = 2;
          },
          453 },
        { "no mode yet", [] (MetronomePreset& p) { p.usetempo = true; }, 197 + 48 + 44 + 4 },
        { "ramp by time",
          [] (MetronomePreset& p)
          {
              p.usetempo = p.usetimelimit = true;
              p.tempoMap.front().transition = 1;
          },
          197 + 48 + 44 + 44 + 66 + 4 },
        { "random bar silencing", [] (MetronomePreset& p) { p.bar_silence_enabled = true, p.bar_silence_mode = 2; },
          197 + 44 + 62 + 62 },
        { "beat silencing", [] (MetronomePreset& p) { p.random_beat_silence = true; }, 197 + 44 + 44 },
        { "time limit by duration", [] (MetronomePreset& p) { p.overrideDuration = p.useOverallTimeLimit = true; },
          197 + 66 + 44 },
    };
    // The sums keep the parts apart: 197 is the height with all sections closed, and each open
    // section adds its rows. A tempo change with no mode yet gives 197 + 48 + 44 + 4 = 293, and a
    // ramp by time adds rows of 44 and 66 to reach 403.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new preset for each case, so sections opened by the one before do not add to the
        // height.
        config().automateMetroPreset = MetronomePreset (203, 104);
        c.set (preset());
        open();
        EXPECT_EQ (view->getPreferredHeight(), c.height);
    }

    // The limit lies at 700: a view of 701 gets the tall toolbar, and one of exactly 700 the low
    // one.
    view->setSize (300, 701);
    view->updateLayout();
    EXPECT_EQ (view->toolbarHeight, 68);
    view->setSize (300, 700);
    view->updateLayout();
    EXPECT_EQ (view->toolbarHeight, 46);
}

TEST_F (AssistantTest, ATallContentScrollsNarrowerAndKeepsItsPlace)
{
    auto& p = preset();
    p.usetempo = p.bar_silence_enabled = p.random_beat_silence = p.overrideDuration = true;
    p.tempoMap.front().tempo_style = 2;
    p.bar_silence_mode = 2;
    view->setSize (300, 300);
    open();
    // The content has to be taller than the viewport, otherwise there is no scroll bar and the
    // checks below prove nothing.
    ASSERT_GT (view->getPreferredHeight(), view->contentViewport.getHeight());
    // The scroll bar takes its width from the content, so it does not cover the controls.
    EXPECT_EQ (view->content->getWidth(),
               view->contentViewport.getWidth() - view->contentViewport.getScrollBarThickness());
    view->contentViewport.setViewPosition (0, 120);
    // A refresh lays everything out again and must not throw the user back to the top.
    open();
    EXPECT_EQ (view->contentViewport.getViewPositionY(), 120);

    // The bands lie in the gaps before the later sections.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (view->separators[i]->isVisible());
        EXPECT_EQ (view->separators[i]->getHeight(), MetroAssistantView::sectionGap);
        EXPECT_EQ (view->separators[i]->getWidth(), view->content->getWidth());
    }
    // The first band comes before the bar silencing and the third before the time limit.
    EXPECT_LT (view->separators[0]->getY(), view->barSilenceSwitch.getY());
    EXPECT_LT (view->separators[2]->getY(), view->timeLimitSwitch.getY());
}

TEST_F (AssistantTest, ReleasingOnATempoOrCountOpensTheKeypadWithItsFlags)
{
    // A parent for the view and for the keypad's call-out, which is then searched for in here.
    juce::Component window;
    window.setSize (800, 900);
    window.addAndMakeVisible (*view);
    // The defaulted comparison lets a whole set of flags be checked at once, also inside an
    // optional.
    struct Flags
    {
        bool negative, nonZero, decimal;
        bool operator== (const Flags&) const = default;
    };
    // The release on the slider's text box; the flags of the keypad it opened.
    const auto release = [this, &window] (juce::Slider& s) -> std::optional<Flags>
    {
        // A slider's text box is its child Label. The event is given that child, as a real release
        // on the number would be, so the view has to work out which slider it belongs to.
        juce::Component* textBox = nullptr;
        for (auto* child : s.getChildren())
            if (dynamic_cast<juce::Label*> (child) != nullptr)
                textBox = child;
        view->mouseUp (widgettest::mouseEvent (textBox != nullptr ? *textBox : s, {}));
        kittest::runMessageLoop (20);
        // Stays empty when no keypad opened, which keeps that apart from a keypad with all flags
        // false.
        std::optional<Flags> flags;
        if (auto* pad = kittest::findCallOutContent<NumericEntryView> (window))
            flags = Flags{ pad->allowNegative, pad->nonZero, pad->allowDecimal };
        if (auto* box = kittest::findCallOut (window))
        {
            // Closed before returning, and the loop run again, because a keypad left open would be
            // found by the next release.
            box->exitModalState (0);
            kittest::runMessageLoop (20);
        }
        return flags;
    };

    EXPECT_EQ (release (view->endTempoSlider), std::nullopt) << "not while the tempo change is off";
    // A bar count takes whole numbers above zero, so the keypad refuses minus, zero and decimals.
    EXPECT_EQ (release (view->overBarsSlider), (Flags{ false, true, false })) << "bar counts open at any time";
    preset().usetempo = true;
    tempo().tempo_style = 2;
    open();
    // A step can go down and can be fractional, so minus and decimals are allowed here, and zero
    // is not refused.
    EXPECT_EQ (release (view->changeBySlider), (Flags{ true, false, true }));
    EXPECT_EQ (release (view->limitBarsSlider), std::nullopt) << "its own text box edits it";
}

TEST_F (AssistantTest, BeforeTheCatalogueOnlyTheToolbarFollows)
{
    // The view was built while the catalogue was there; only the refresh below runs without it.
    choosertest::ScopedNoCatalogue noCatalogue;
    preset().usetempo = true;
    open();
    EXPECT_TRUE (view->tempoChangeToolButton.getToggleState());
    // The preset has the tempo change on, but the refresh stops before the sections, so this
    // switch still shows its old state.
    EXPECT_FALSE (view->tempoChangeSwitch.getToggleState());
}

TEST_F (AssistantTest, Screens)
{
    // A name for the image file and the settings to show, applied to a fresh preset.
    struct Case
    {
        const char* name;
        std::function<void (MetronomePreset&)> set;
    };
    const Case cases[] = {
        { "all-off", [] (MetronomePreset&) {} },
        { "ramp-over-bars",
          [] (MetronomePreset& p)
          {
              p.usetempo = true;
              p.tempoMap.front().transition = 1;
              p.tempoMap.front().starting_tempo = 80;
              p.tempoMap.front().tempo = 120;
              p.meterMap.front().barcount = 16;
          } },
        { "ramp-by-time",
          [] (MetronomePreset& p)
          {
              p.usetempo = p.usetimelimit = true;
              p.tempoMap.front().transition = 1;
              p.tempoMap.front().tempo = 140;
              p.timelimit = 150;
          } },
        { "stepped-with-bounds",
          [] (MetronomePreset& p)
          {
              p.usetempo = true;
              p.tempoMap.front().tempo_style = 2;
              p.tempoMap.front().tempo_adj = 4;
              p.minTempoLimit = 60;
              p.maxTempoLimit = 180;
          } },
        { "random-bar-and-beat-silencing",
          [] (MetronomePreset& p)
          {
              p.bar_silence_enabled = p.random_beat_silence = true;
              p.bar_silence_mode = 2;
              p.bar_silence_audible_bars = 4;
              p.bar_silence_silent_bars = 2;
          } },
        { "time-limit-by-duration",
          [] (MetronomePreset& p)
          {
              p.overrideDuration = p.useOverallTimeLimit = true;
              p.overallTimeLimit = 3605;
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        config().automateMetroPreset = MetronomePreset (203, 104);
        c.set (preset());
        open();
        // The page is opened twice: the first time to learn how tall the content and toolbar are
        // for these settings, then again at that height so that the layout fills the image.
        const int h = view->getPreferredHeight() + view->toolbarHeight;
        view->setSize (300, h);
        open();
        const auto image = widgettest::writeScreen (*view, 300, h, juce::String ("assistant-") + c.name);
        // Only the existence of the image is checked; its look is not compared with anything.
        EXPECT_TRUE (image.isValid());
    }
}
} // namespace
