// The metronome options page: what each row writes and what reaches the engine, the
// texts it shows, the A/V offset and its translucent call-out, and Ableton Link
// through a stand-in session.
#include "pages/metronome/MetronomeConfigMainView.h"

#include "controller/LinkSession.h"
#include "pages/metronome/MetronomeConfigTestSupport.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{
using metconfigtest::choiceOf;
using metconfigtest::toggleOf;
using Page = MetronomeConfigMainView;

// Drives the options page with clicks, picks and slider values, then checks what arrived in the
// stored configuration, the preset group and the engine. The other direction is tested by writing
// stored values first and calling updateState(), which copies them into the controls.
// Configuration, group and engine are shared with the page under test, so a test must put them in
// a known state before it builds or refreshes a page.
class OptionsPage : public metconfigtest::ConfigPageTest
{
protected:
    void SetUp() override
    {
        ConfigPageTest::SetUp();
        // Assigned through the returned reference, after the base set-up, so each test starts with
        // default preset fields whatever was in the group before.
        group() = MetronomePresetGroup();
    }
};

/** The engine flags the page may set, to see which one a row changed. */
struct EngineFlags
{
    // The order matters: of() fills these by position, and as all five are bool, a swapped pair
    // would still compile and compare the wrong flags.
    bool subdivBeatSound, singleAccent, atOnce, bodyBeat, countInEnabled;
    // Comparing all members makes a row fail when it changes a flag it should leave alone, not
    // only when it misses its own.
    bool operator== (const EngineFlags&) const = default;

    // Copies the values out, so a snapshot taken before a click stays as it was while the engine
    // moves on.
    static EngineFlags of (const KavoAudio::Metronome& m)
    {
        return { m.subdivUsesBeatSound, m.singleAccentSound, m.applyChangesAtOnce, m.bodyBeat, m.countInEnabled };
    }
};

/** A session that never touches the network. */
struct StandInLinkSession : LinkSession
{
    // Only records the request, which lets a test read the controller's last order straight from
    // the field.
    void enable (bool on) override { enabled = on; }
    bool isEnabled() const override { return enabled; }
    // Both callbacks are dropped, so this session never reports a tempo or a peer count back to
    // whoever registered them.
    void setTempoCallback (std::function<void (double)>) override {}
    void setNumPeersCallback (std::function<void (std::size_t)>) override {}
    std::size_t numPeers() const override { return 0; }
    void captureAudioSessionState() override {}
    double tempo() const override { return 120.0; }
    double beatAtTime (std::chrono::microseconds, double) const override { return 0.0; }
    void setTempo (double, std::chrono::microseconds) override {}
    void commitAudioSessionState() override {}
    bool enabled = false;
};
} // namespace

TEST_F (OptionsPage, EachToggleRowWritesItsSettingAndOnlyTheLiveOnesReachTheEngine)
{
    struct Case
    {
        int row;
        // Must read true after the first click and false after the second. Settings that start
        // switched on are therefore negated in the table.
        std::function<bool()> stored;
        // Applied to a copy of the flags taken before the click. With an empty function the copy
        // stays unchanged, so the engine must not have moved at all.
        std::function<void (EngineFlags&)> engineEffect; // of switching on; empty: none
    };
    auto& c = config();
    // The next-measure row is inverted on its way to the engine: storing quantize_metro_changes as
    // true must turn applyChangesAtOnce off. The pulse mode row stores bodybeat_metro but has no
    // engine effect here, so the engine's bodyBeat flag has to stay false.
    const Case cases[] = {
        { Page::subdivBeatSoundRow, [&] { return c.subdiv_beat_sound; },
          [] (EngineFlags& f) { f.subdivBeatSound = true; } },
        { Page::singleAccentRow, [&] { return group().secondary_accent_primary; },
          [] (EngineFlags& f) { f.singleAccent = true; } },
        { Page::nextMeasureRow, [&] { return c.quantize_metro_changes; }, [] (EngineFlags& f) { f.atOnce = false; } },
        { Page::visualCountInRow, [&] { return !c.showVisualCountIn; }, {} }, // on by default: the click turns it off
        { Page::presetsChangeTempoRow, [&] { return !c.restore_preset_tempo; }, {} },
        { Page::simpleOwnSettingsRow, [&] { return c.basic_keeps_state; }, {} },
        { Page::pulseModeRow, [&] { return c.bodybeat_metro; }, {} },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.row);
        // Every case starts from the same values, so the result does not depend on the order of
        // the table. Stored settings and engine flags are set in agreement, for instance
        // quantizing off together with changes applied at once.
        c.subdiv_beat_sound = c.quantize_metro_changes = c.basic_keeps_state = c.bodybeat_metro = false;
        c.showVisualCountIn = c.restore_preset_tempo = true;
        group().secondary_accent_primary = false;
        metronome.subdivUsesBeatSound = metronome.singleAccentSound = metronome.bodyBeat = false;
        metronome.applyChangesAtOnce = true;

        Page page;
        page.updateState();
        // Taken after updateState(), so anything that building or refreshing the page sends to the
        // engine is not counted as an effect of the click.
        const auto before = EngineFlags::of (metronome);
        kittest::clickToggle (toggleOf (page, testCase.row));
        EXPECT_TRUE (testCase.stored());
        auto expected = before;
        if (testCase.engineEffect)
            testCase.engineEffect (expected);
        EXPECT_EQ (EngineFlags::of (metronome), expected);

        // and back, with the page showing what is stored
        page.updateState();
        // A click inverts what the toggle shows. Had the refresh put back the wrong state, this
        // click would store the first value again and the check below would fail.
        kittest::clickToggle (toggleOf (page, testCase.row));
        EXPECT_FALSE (testCase.stored());
        EXPECT_EQ (EngineFlags::of (metronome), before);
    }
}

TEST_F (OptionsPage, TheCountInSwitchAndChoiceRebuildTheEnginesCountIn)
{
    Page page;
    page.updateState();
    // The row's switch lives in its title button, while the kind of count-in is a separate choice
    // control on the page.
    auto& onOff = page.getRowById (Page::countInRow)->titleButton;
    EXPECT_FALSE (onOff.getToggleState());

    kittest::clickToggle (onOff);
    EXPECT_TRUE (group().do_countin);
    EXPECT_TRUE (metronome.countInEnabled.load());
    EXPECT_FALSE (metronome.countInEachBar.load());

    // pick() takes the zero-based position in the list, but the group stores the item's id. The
    // two can differ: position 3 stores 3, while position 1 stores 4.
    kittest::pick (*page.countInChoice, 3); // "Each Bar", id 3
    EXPECT_EQ (group().countin_type, 3);
    EXPECT_TRUE (metronome.countInEachBar.load());
    // The engine has one flag for each of these kinds, so picking a new kind must also clear the
    // flag of the previous one.
    kittest::pick (*page.countInChoice, 1); // "Range Start", id 4
    EXPECT_EQ (group().countin_type, 4);
    EXPECT_TRUE (metronome.countInRangeStart.load());
    EXPECT_FALSE (metronome.countInEachBar.load());

    kittest::clickToggle (onOff);
    EXPECT_FALSE (group().do_countin);
    EXPECT_FALSE (metronome.countInEnabled.load());

    // Here position and stored value agree. The engine check after it makes sure that this
    // unrelated choice does not switch the count-in back on.
    kittest::pick (*page.tempoAdjusterChoice, 2); // "Slider"
    EXPECT_EQ (config().tempo_popup_mode, 2);
    EXPECT_EQ (EngineFlags::of (metronome).countInEnabled, false);
}

TEST_F (OptionsPage, ShowsTheSoundInUseTheCountInLengthAndTheCountInType)
{
    install ({ "Clave" }, KavoAudio::SampleSetCategories::metronome);
    install ({ "Female" }, KavoAudio::SampleSetCategories::metronomeCount);
    // Loaded straight into the engine without writing a name to the group, so the label has to
    // take "Clave" from what is loaded.
    metronome.loadSampleSet (*catalogue.findSampleSet ("Clave"), KavoAudio::Metronome::mainSlot);
    metronome.loadCountSampleSet (*catalogue.findSampleSet ("Female"));
    Page page;

    struct SoundCase
    {
        bool useCount, countOnly;
        const char* shown;
    };
    // The first case has countOnly set while counting is off and still shows the click, so
    // countOnly matters only when useCount is true.
    for (const auto& c : { SoundCase{ false, true, "Clave" }, SoundCase{ true, true, "Female Voice" },
                           SoundCase{ true, false, "Clave + Female Voice" } })
    {
        group().metro_use_count = c.useCount;
        group().metro_count_only = c.countOnly;
        page.updateState();
        EXPECT_EQ (page.soundLabel->getText(), c.shown);
    }

    struct LengthCase
    {
        int unit, bars, beats, eighths;
        const char* shown;
    };
    // Each case gives its three counts different values where it matters, so reading the wrong
    // field shows. Unit 0 takes bars, 1 beats and 2 eighths: { 2, 1, 4, 3 } gives "3 eighths". The
    // unknown unit 9 falls back to beats, giving "2 beats" from a beat count of 2. Zero uses the
    // singular, "0 bar".
    for (const auto& c :
         { LengthCase{ 1, 3, 1, 5, "1 beat" }, LengthCase{ 0, 0, 4, 8, "0 bar" }, LengthCase{ 0, 2, 4, 8, "2 bars" },
           LengthCase{ 2, 1, 4, 3, "3 eighths" }, LengthCase{ 9, 1, 2, 8, "2 beats" } })
    {
        auto& countIn = group().countIn;
        countIn.unit = c.unit;
        countIn.barcount = c.bars;
        countIn.beatcount = c.beats;
        countIn.eighthcount = c.eighths;
        page.updateState();
        EXPECT_EQ (page.countInLengthLabel->getText(), c.shown);
    }

    // Type 0 has no text of its own and shows the same as type 1. Types 3 and 4 are covered by the
    // picks in the count-in test.
    for (const auto& [type, shown] : { std::pair{ 0, "Start" }, std::pair{ 1, "Start" },
                                       std::pair{ 5, "Count-In Only" }, std::pair{ 2, "Each Preset" } })
    {
        group().countin_type = type;
        page.updateState();
        EXPECT_EQ (page.countInChoice->getItemText(), shown) << type;
    }
}

TEST_F (OptionsPage, TheAvOffsetIsShownInMillisecondsAndStoredInSeconds)
{
    // 0.0404 s is 40.4 ms, which the slider rounds to 40. Were the refresh to write the slider's
    // value back, the setting would become 0.04, so the untouched 0.0404 shows that updateState()
    // does not store.
    config().avsync_offset = 0.0404;
    Page page;
    page.updateState();
    EXPECT_DOUBLE_EQ (page.avSyncSlider->getValue(), 40.0);
    EXPECT_EQ (page.avSyncSlider->getTextFromValue (40.0), "40 ms");
    EXPECT_DOUBLE_EQ (config().avsync_offset, 0.0404); // showing it stores nothing

    // The synchronous notification runs the slider's callback inside this call, so the setting can
    // be checked on the next line.
    page.avSyncSlider->setValue (-35.0, juce::sendNotificationSync);
    EXPECT_NEAR (config().avsync_offset, -0.035, 1e-12);
    // Beyond the slider's range: the value is held at -2000 ms and stored as -2.0 s.
    page.avSyncSlider->setValue (-5000.0, juce::sendNotificationSync);
    EXPECT_NEAR (config().avsync_offset, -2.0, 1e-12);
}

TEST_F (OptionsPage, DraggingTheAvOffsetWhileRunningMakesTheCallOutTranslucentUntilTheDragEnds)
{
    metconfigtest::OptionsInCallOut sheet;
    auto& box = sheet.box;
    auto& slider = *sheet.options().avSyncSlider;

    // Runs the given check between the drag and the release, the only time at which the
    // translucent state can be seen. Press, move and release go straight to the slider's mouse
    // handlers, with the left button held and a move of five pixels.
    auto drag = [&] (std::function<void()> during)
    {
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseDown (widgettest::mouseEvent (slider, left, centre));
        slider.mouseDrag (widgettest::mouseEvent (slider, left, centre + juce::Point<float> (5.0f, 0.0f)));
        during();
        slider.mouseUp (widgettest::mouseEvent (slider, left, centre + juce::Point<float> (5.0f, 0.0f)));
    };

    drag ([&] { EXPECT_FLOAT_EQ (box.getAlpha(), 1.0f); }); // stopped: stays opaque
    EXPECT_FLOAT_EQ (box.getAlpha(), 1.0f);

    bridge.setMetronomeEnabled (true, 0);
    // JUCE keeps a component's alpha in eight bits, so the value read back may differ from the
    // requested one by up to one step of 1/255.
    drag ([&] { EXPECT_NEAR (box.getAlpha(), Page::draggingCallOutAlpha, 1.0f / 255); });
    EXPECT_FLOAT_EQ (box.getAlpha(), 1.0f);

    // A drag that began while running ends opaque even when the metronome stopped.
    drag (
        [&]
        {
            // Stopping in the middle of a drag leaves the box translucent. The release must
            // restore it without asking whether the metronome is still running, or the call-out
            // would stay see-through.
            bridge.setMetronomeEnabled (false, 0);
            EXPECT_NEAR (box.getAlpha(), Page::draggingCallOutAlpha, 1.0f / 255);
        });
    EXPECT_FLOAT_EQ (box.getAlpha(), 1.0f);

    // Outside a call-out nothing happens.
    bridge.setMetronomeEnabled (true, 0);
    // This page has no call-out above it. The metronome is running, so the drag callbacks get as
    // far as they would in a real drag and must cope with finding no box to fade.
    Page loose;
    loose.setSize (280, loose.getContentHeight());
    EXPECT_NO_THROW (loose.avSyncSlider->onDragStart());
    EXPECT_NO_THROW (loose.avSyncSlider->onDragEnd());
    bridge.setMetronomeEnabled (false, 0);
}

TEST_F (OptionsPage, TheLinkRowSwitchesTheControllersSession)
{
    // Only observes the session; the bridge receives ownership through the returned pointer. It
    // stays null until the factory has run, which is how the test knows that the click created a
    // session.
    StandInLinkSession* made = nullptr;
    bridge.createLinkSession = [&made] (double)
    {
        auto session = std::make_unique<StandInLinkSession>();
        made = session.get();
        return session;
    };
    Page page;
    page.updateState();
    auto& link = toggleOf (page, Page::abletonLinkRow);
    EXPECT_FALSE (link.getToggleState());

    kittest::clickToggle (link);
    // An ASSERT, because the lines after it dereference the pointer.
    ASSERT_NE (made, nullptr);
    EXPECT_TRUE (made->enabled);
    EXPECT_TRUE (config().ableton_link_enabled);

    kittest::clickToggle (link);
    // Switching off disables the session but must not destroy it, since it is read and changed
    // here through the raw pointer.
    EXPECT_FALSE (made->enabled);
    // The last click left Link off, so the toggle can only come back on if updateState() asks the
    // session itself.
    made->enabled = true; // the session enabled from elsewhere
    page.updateState();
    EXPECT_TRUE (link.getToggleState());
}

TEST_F (OptionsPage, BeforeTheEngineExistsUpdateStateLeavesTheControlsAsBuilt)
{
    // The values stored below all differ from the controls' initial state, so a refresh that went
    // ahead without an engine would show: 0.5 s, for instance, would appear as 500 ms.
    AppState::getInstance()->metronome = nullptr;
    config().avsync_offset = 0.5;
    config().subdiv_beat_sound = true;
    group().countin_type = 3;
    Page page;
    page.updateState();
    EXPECT_DOUBLE_EQ (page.avSyncSlider->getValue(), 0.0);
    EXPECT_FALSE (toggleOf (page, Page::subdivBeatSoundRow).getToggleState());
    EXPECT_EQ (page.countInChoice->getSelectedItemIndex(), 0);
    EXPECT_EQ (page.soundLabel->getText(), "");

    // Changes are still stored.
    kittest::clickToggle (toggleOf (page, Page::singleAccentRow));
    EXPECT_TRUE (group().secondary_accent_primary);
    // AppState is a singleton that outlives this test, so the pointer has to be put back for
    // whatever runs next. The checks above are EXPECTs, which do not end the test early, so this
    // line is reached.
    AppState::getInstance()->metronome = &metronome;
}

TEST_F (OptionsPage, Screen)
{
    install ({ "Default Click" }, KavoAudio::SampleSetCategories::metronome);
    install ({ "Female" }, KavoAudio::SampleSetCategories::metronomeCount);
    metronome.loadSampleSet (*catalogue.findSampleSet ("Default Click"), KavoAudio::Metronome::mainSlot);
    metronome.loadCountSampleSet (*catalogue.findSampleSet ("Female"));
    group().metro_use_count = true;
    group().do_countin = true;
    group().countin_type = 4;
    config().avsync_offset = -0.025;

    // Has no expectations; its result is the picture, drawn from the group, settings and loaded
    // sets prepared above.
    MetronomeConfigView view (metConfigOptions, false);
    view.updateState();
    widgettest::writeScreen (view, 280, view.getPreferredHeight(), "metronome-options");
}

TEST_F (OptionsPage, TableTextsShowInTheChosenLanguage)
{
    install ({ "Default Click" }, KavoAudio::SampleSetCategories::metronome);
    install ({ "Female" }, KavoAudio::SampleSetCategories::metronomeCount);
    metronome.loadSampleSet (*catalogue.findSampleSet ("Default Click"), KavoAudio::Metronome::mainSlot);
    // Unit 0 with two bars yields the length text that both languages expect on both pages, "2
    // Takte" and "2 小節".
    group().countIn.unit = 0;
    group().countIn.barcount = 2;
    // Position 1 of the tempo adjuster choice, which the tables expect as "Rad" and "ホイール".
    config().tempo_popup_mode = 1;

    // Row titles, a footer, a choice and the count-in length of the options page;
    // the unit, the length and the voice of the count-in page.
    const struct
    {
        const char* folder;
        std::initializer_list<const char*> options, countIn;
    } languages[] = {
        { "de",
          { "Wechsel im nächsten Takt", "Pulsmodus", "Rad", "2 Takte",
            "Gleicht das Metronomtempo mit den teilnehmenden Geräten im WLAN ab." },
          { "Einheit der Dauer", "Takte", "2 Takte", "Zählstimme", "Weiblich" } },
        { "ja",
          { "次の小節で切り替える", "パルスモード", "ホイール", "2 小節",
            "Wi-Fiネットワーク上の参加デバイスとメトロノームのテンポを同期します。" },
          { "長さの単位", "小節", "2 小節", "カウントの音声", "女性" } },
    };
    for (const auto& language : languages)
    {
        SCOPED_TRACE (language.folder);
        // Has to exist before the views are built, so that their texts are looked up in this
        // language. It ends with the loop pass, before the next language is installed.
        widgettest::ScopedTranslation translation (language.folder);
        const juce::String suffix = juce::String ("-") + language.folder;

        MetronomeConfigView options (metConfigOptions, false);
        options.updateState();
        widgettest::writeScreen (options, 280, options.getPreferredHeight(), "metronome-options" + suffix);
        EXPECT_TRUE (widgettest::showsTexts (options, language.options));

        // Built from the same group as the options page, so the length must read the same on both.
        // The voice is expected by its translated name, although the installed set is called
        // "Female".
        MetronomeConfigView countIn (metConfigCountIn, false);
        countIn.updateState();
        widgettest::writeScreen (countIn, 280, countIn.getPreferredHeight(), "metronome-options-countin" + suffix);
        EXPECT_TRUE (widgettest::showsTexts (countIn, language.countIn));
    }
}
