// The sound-levels panel: its level sliders and decibel texts, what the strips
// write, the refresh, the system volume, the swipe that closes it, the icon
// buttons' pop-ups and its screens.
#include "pages/tonegen/SwipeOutMixerView.h"

#include "SwipeOutMixerTestSupport.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "pages/tonegen/InstrumentChooser.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/RunningProgramState.h"
#include "support/gui/ScreenShots.h"

#include <functional>

using mixertest::MixerTest;

namespace
{
/** The controller numbers and values of the control changes the synthesiser was sent. */
std::vector<std::pair<int, int>> controlChanges (KavoAudio::SynthEngine& synth)
{
    // Taking the messages empties the collector, so a second call for the same synthesiser would
    // return only what was sent in between.
    juce::MidiBuffer buffer;
    // The block is 1,048,576 samples long, about 21.8 s at the 48 kHz that addEngines prepares, so
    // that changes queued earlier in a test still fit in it.
    synth.midiCollector.removeNextBlockOfMessages (buffer, 1 << 20);
    std::vector<std::pair<int, int>> changes;
    // Notes and other messages are dropped; the control changes keep the order of the buffer.
    for (const auto metadata : buffer)
        if (const auto m = metadata.getMessage(); m.isController())
            changes.emplace_back (m.getControllerNumber(), m.getControllerValue());
    return changes;
}
} // namespace

// A gain g is shown as 20 x log10 (g), so 0.5 gives -6.02 and reads "-6.0 dB". Zero and negative
// gains have no finite decibel value and share the text for silence.
TEST (SwipeOutMixerText, DecibelsWithOneDecimalAndMinusInfinityAtOrBelowMinus100)
{
    struct Case
    {
        double gain;
        const char* text;
    };
    // 0.00001 is exactly -100 dB and still counts as silence, while 0.0000102 is -99.83 dB and
    // gets a number. 0.99999 is a hair below 0 dB, and its text must not become "-0.0 dB".
    const Case cases[] = {
        { 0.0, "-INF dB" },     { -0.5, "-INF dB" },       { 0.0000099, "-INF dB" }, // below -100 dB
        { 0.00001, "-INF dB" }, { 0.0000102, "-99.8 dB" },                           // just above -100 dB
        { 0.5, "-6.0 dB" },     { 0.99999, "+0.0 dB" },    { 1.0, "+0.0 dB" },       { 2.0, "+6.0 dB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SwipeOutMixerView::decibelText (c.gain), c.text) << c.gain;
}

// The three strips and the playback slider must agree in range, skew, text and double-click value;
// only the place of the text box and the title differ.
TEST_F (MixerTest, TheFourLevelSlidersShareOneSetUpAndTheirTitles)
{
    struct Case
    {
        const char* name;
        juce::Slider& slider;
        juce::Slider::TextEntryBoxPosition box;
        const char* title;
    };
    const Case cases[] = {
        { "instrument", instrument().levelSlider, juce::Slider::TextBoxAbove, "Volume" },
        { "metronome", metronome().levelSlider, juce::Slider::TextBoxAbove, "Volume" },
        { "input", input().levelSlider, juce::Slider::TextBoxAbove, "Volume" },
        { "playback", panel->playbackLevelSlider, juce::Slider::TextBoxRight, "File Playback Level" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The range is a linear gain, not decibels. A gain g sits at (g / 2) to the power 0.3 of
        // the track, which puts 1.0 at about 0.81 of its length and leaves the rest for the 6 dB
        // above unity.
        EXPECT_EQ (c.slider.getMinimum(), 0.0);
        EXPECT_EQ (c.slider.getMaximum(), 2.0);
        // Unity far up the track.
        EXPECT_NEAR (c.slider.valueToProportionOfLength (1.0), std::pow (0.5, 0.3), 1e-9);
        EXPECT_EQ (c.slider.getTextBoxPosition(), c.box);
        EXPECT_FALSE (c.slider.isTextBoxEditable());
        EXPECT_TRUE (c.slider.isDoubleClickReturnEnabled());
        EXPECT_EQ (c.slider.getDoubleClickReturnValue(), 1.0);
        // Asking the slider rather than decibelText shows that the slider itself is set up to use
        // the decibel texts.
        EXPECT_EQ (c.slider.getTextFromValue (0.5), "-6.0 dB");
        EXPECT_EQ (c.slider.getTextFromValue (0.0), "-INF dB");
        EXPECT_EQ (c.slider.getTitle(), c.title);
    }
    // The pan sliders are checked apart from the levels because they have their own style and
    // carry no decibel text.
    for (auto* strip : { &instrument(), &metronome(), &input() })
    {
        EXPECT_EQ (strip->panSlider.getTitle(), "Pan");
        EXPECT_EQ (strip->panSlider.getSliderStyle(), juce::Slider::LinearBar);
        EXPECT_EQ (strip->leftLabel.getText(), "L");
        EXPECT_EQ (strip->rightLabel.getText(), "R");
    }
    EXPECT_EQ (panel->systemVolumeSlider.getTitle(), "System Volume");
}

TEST_F (MixerTest, DoubleClicksReturnLevelsToUnityAndPansToTheCentre)
{
    kittest::DesktopMouse mouse (main);
    for (auto* strip : { &instrument(), &metronome(), &input() })
    {
        // Both values start away from their defaults, so that a double click which does nothing
        // fails the test.
        strip->levelSlider.setValue (1.8);
        strip->panSlider.setValue (0.1);
        const auto level = centreInMain (strip->levelSlider);
        // Two clicks at one point make the double click. The first may move the slider by itself,
        // so only the value after the second counts.
        mouse.click (level);
        mouse.click (level);
        EXPECT_EQ (strip->levelSlider.getValue(), 1.0) << strip->getName();
        // The point lies 8 px from the left end on purpose: a bar slider jumps to where it is
        // pressed, and in the middle a plain click could give 0.5 without any double-click return.
        const auto pan = inMain (strip->panSlider, { 8.0f, 10.0f });
        mouse.click (pan);
        mouse.click (pan);
        EXPECT_EQ (strip->panSlider.getValue(), 0.5) << strip->getName();
    }
}

// The input strip takes 90 px of travel for its whole range where the other two take 250 px, so
// the same drag moves it further.
TEST_F (MixerTest, TheInputLevelCoversItsRangeInAShorterDrag)
{
    kittest::DesktopMouse mouse (main);
    // 45 px upwards from the bottom of the range: half of 90 px, 18 % of 250 px.
    for (auto [strip, share] : { std::pair{ &instrument(), 0.18 }, { &metronome(), 0.18 }, { &input(), 0.5 } })
    {
        // Starting at the bottom makes the proportion reached equal to the share of the travel.
        // The press at the centre must not make the slider jump, or the shares would come out far
        // larger.
        strip->levelSlider.setValue (0.0);
        const auto from = centreInMain (strip->levelSlider);
        mouse.drag (from, from.translated (0.0f, -45.0f));
        // The comparison is made along the track because the value is skewed: half of the track is
        // a gain of only about 0.2, not 1.0.
        EXPECT_NEAR (strip->levelSlider.valueToProportionOfLength (strip->levelSlider.getValue()), share, 0.005)
            << strip->getName();
    }
}

// The same table runs twice, first with no engines and then with them, so a strip has to store its
// setting whether or not there is an engine to tell.
TEST_F (MixerTest, StripsAndThePlaybackSliderWriteTheirSettingsAndTheEnginesThatExist)
{
    struct Case
    {
        const char* name;
        // The slider, the setting and the engine value are looked up when called. The table is
        // built while the engine pointers are still null, so reading them here at once would fail.
        std::function<juce::Slider&()> slider;
        double value;
        std::function<float()> setting;
        float expectedSetting;
        std::function<float()> engine; // null: checked separately
        float expectedEngine;
    };
    auto& s = state();
    // The instrument level is stored in decibels, unlike the other levels, which are stored as
    // gains: 0.5 becomes -6.0206 and silence becomes the floor of -100. The synthesiser still
    // receives the plain gain, 0.5 or 0.0.
    const std::vector<Case> cases = {
        { "instrument level", [&]() -> juce::Slider& { return instrument().levelSlider; }, 0.5,
          [] { return config().instrument_level; }, -6.0206f, [&] { return s.synthEngine->getTargetGain(); }, 0.5f },
        { "instrument silent", [&]() -> juce::Slider& { return instrument().levelSlider; }, 0.0,
          [] { return config().instrument_level; }, -100.0f, [&] { return s.synthEngine->getTargetGain(); }, 0.0f },
        { "instrument pan", [&]() -> juce::Slider& { return instrument().panSlider; }, 1.0,
          [] { return config().instrument_pan; }, 1.0f, nullptr, 0.0f },
        { "metronome level", [&]() -> juce::Slider& { return metronome().levelSlider; }, 0.7,
          [] { return config().metro_gain; }, 0.7f, [&] { return s.metronome->gain.load(); }, 0.7f },
        { "metronome pan", [&]() -> juce::Slider& { return metronome().panSlider; }, 0.2,
          [] { return config().metro_pan; }, 0.2f, [&] { return s.metronome->targetPan.load(); }, 0.2f },
        { "input level", [&]() -> juce::Slider& { return input().levelSlider; }, 0.8,
          [] { return config().inputmon_level; }, 0.8f, [&] { return bridge->passthroughCallback->targetGain.load(); },
          0.8f },
        { "input pan", [&]() -> juce::Slider& { return input().panSlider; }, 0.3, [] { return config().inputmon_pan; },
          0.3f, [&] { return bridge->passthroughCallback->targetPan.load(); }, 0.3f },
        { "playback level", [&]() -> juce::Slider& { return panel->playbackLevelSlider; }, 1.5,
          [] { return config().file_playback_level; }, 1.5f, [&] { return s.transportSource->getGain(); }, 1.5f },
    };

    // Before the engine start: the settings change all the same.
    for (const auto& c : cases)
    {
        // Synchronous notification runs the strip's handler before setValue returns, so the
        // setting can be read on the next line.
        c.slider().setValue (c.value, juce::sendNotificationSync);
        EXPECT_NEAR (c.setting(), c.expectedSetting, 0.001) << c.name;
    }

    // The first pass left the expected values in the settings. Going back to the defaults makes
    // the second pass prove its own writes.
    config() = MVConfig();
    // The pass-through is given the level only while monitoring is on; with it off, the input
    // level case would find 0 instead of 0.8.
    config().inputmon_enabled = true;
    addEngines();
    for (const auto& c : cases)
    {
        // The slider still holds the value from the first pass, and setting an equal value
        // notifies nobody. Moving it silently to 0.25, which no case uses, makes the next call a
        // real change.
        c.slider().setValue (0.25, juce::dontSendNotification);
        c.slider().setValue (c.value, juce::sendNotificationSync);
        EXPECT_NEAR (c.setting(), c.expectedSetting, 0.001) << c.name;
        // The instrument's pan has no engine value to read here; it is checked below through the
        // control changes.
        if (c.engine)
        {
            EXPECT_NEAR (c.engine(), c.expectedEngine, 0.001) << c.name;
        }
    }
    // The instrument's pan reached the synthesiser as a pan control change.
    const auto changes = controlChanges (*s.synthEngine);
    // Controller 10 is pan in MIDI, and 127 is the top of its 7-bit range, which matches the
    // slider's 1.0. The list is searched because other control changes may be queued as well.
    EXPECT_NE (std::find (changes.begin(), changes.end(), std::pair{ 10, 127 }), changes.end());

    // A strip without an owner changes nothing.
    config() = MVConfig();
    // The null owner is the case under test: the strip has to check for it before it passes a
    // value on.
    SwipeOutMixerView::ChannelView loose (nullptr, "Loose", false, false);
    loose.levelSlider.setValue (0.3, juce::sendNotificationSync);
    // The slider was moved to 0.3, so a stray write to the metronome would show as 0.3 instead of
    // the default 1.0.
    EXPECT_EQ (config().metro_gain, 1.0f);
    EXPECT_EQ (config().inputmon_level, MVConfig().inputmon_level);
}

// The button changes the stored wish to monitor; whether sound passes also depends on
// inputMonitorAllowed. The wish must flip in both rounds, while the gain leaves 0 only in the
// first.
TEST_F (MixerTest, TheInputButtonFlipsMonitoringAndThePassThroughSoundsOnlyWhenAllowed)
{
    addEngines();
    kittest::DesktopMouse mouse (main);
    auto& passthrough = *bridge->passthroughCallback;
    for (const bool allowed : { true, false })
    {
        SCOPED_TRACE (allowed ? "allowed" : "not allowed");
        bridge->inputMonitorAllowed = allowed;
        // Both rounds start with monitoring off and a level of 0.6, whatever the round before
        // left. updateAll then brings the button and slider in line, since these calls go to the
        // controller and not through the panel.
        bridge->setInputMonitorEnabled (false);
        bridge->setInputMonitorLevel (0.6f);
        panel->updateAll();
        ASSERT_FALSE (input().iconButton.getToggleState());

        mouse.click (centreInMain (input().iconButton));
        EXPECT_TRUE (config().inputmon_enabled);
        EXPECT_TRUE (input().iconButton.getToggleState());
        // Switching on restores the stored level of 0.6 at once, without the slider being touched.
        // When monitoring is not allowed, the gain stays 0 although the button shows on.
        EXPECT_EQ (passthrough.targetGain.load(), allowed ? 0.6f : 0.0f);

        // The level follows the slider only while monitoring may sound.
        input().levelSlider.setValue (1.2, juce::sendNotificationSync);
        EXPECT_NEAR (passthrough.targetGain.load(), allowed ? 1.2f : 0.0f, 1e-6);

        mouse.click (centreInMain (input().iconButton));
        EXPECT_FALSE (config().inputmon_enabled);
        EXPECT_FALSE (input().iconButton.getToggleState());
        // Switching off silences the pass-through even though the slider was left at 1.2.
        EXPECT_EQ (passthrough.targetGain.load(), 0.0f);
    }
}

// With engines present, the instrument level, the metronome's values and the playback level come
// from the engines; without them the sliders keep to the settings or to unity.
TEST_F (MixerTest, UpdateAllReadsTheEnginesAndTheSettings)
{
    // Without engines: only what the settings hold.
    config().inputmon_level = 0.4f;
    config().inputmon_pan = 0.9f;
    config().inputmon_enabled = true;
    config().instrument_pan = 0.25f;
    volume->gain = 0.3f;
    panel->updateAll();
    EXPECT_FLOAT_EQ ((float)input().levelSlider.getValue(), 0.4f);
    EXPECT_FLOAT_EQ ((float)input().panSlider.getValue(), 0.9f);
    EXPECT_TRUE (input().iconButton.getToggleState());
    EXPECT_FLOAT_EQ ((float)instrument().panSlider.getValue(), 0.25f);
    // No engine can tell these two levels yet, so they rest at 1.0.
    EXPECT_EQ (instrument().levelSlider.getValue(), 1.0);
    EXPECT_EQ (metronome().levelSlider.getValue(), 1.0);
    EXPECT_FLOAT_EQ ((float)panel->systemVolumeSlider.getValue(), 0.3f);

    addEngines();
    auto& s = state();
    // The state only points at this local patch, and the fixture's TearDown sets the pointer back
    // to null.
    KavoAudio::PatchConfig patch ("Oboe");
    s.currentPatch = &patch;
    // These values go straight into the engines and leave the settings as they were, so the
    // sliders can have got them only from the engines.
    s.metronome->gain = 0.3f;
    s.metronome->targetPan = 0.8f;
    s.transportSource->setGain (1.4f);

    struct Case
    {
        float synthGain;
        double shown;
        const char* text;
    };
    // A gain of 0.00001 is exactly -100 dB and must be shown as 0.0. The tolerance of 1e-6 is
    // tight enough to fail if 0.00001 itself reached the slider.
    for (const auto& c : { Case{ 0.5f, 0.5, "-6.0 dB" }, Case{ 2.0f, 2.0, "+6.0 dB" }, Case{ 0.00001f, 0.0, "-INF dB" },
                           Case{ 0.0f, 0.0, "-INF dB" } })
    {
        // The level it is set to, not where the ramp has got to.
        s.synthEngine->setTargetGain (c.synthGain);
        panel->updateAll();
        EXPECT_NEAR (instrument().levelSlider.getValue(), c.shown, 1e-6) << c.synthGain;
        EXPECT_EQ (instrument().levelSlider.getTextFromValue (instrument().levelSlider.getValue()), c.text);
    }
    EXPECT_EQ (instrument().nameLabel.getText(), "Oboe");
    EXPECT_FLOAT_EQ ((float)metronome().levelSlider.getValue(), 0.3f);
    EXPECT_FLOAT_EQ ((float)metronome().panSlider.getValue(), 0.8f);
    EXPECT_FLOAT_EQ ((float)panel->playbackLevelSlider.getValue(), 1.4f);

    // Refreshing writes nothing back.
    EXPECT_TRUE (volume->sets.empty());
    // The metronome slider went to 0.3 during the refresh. Had that move notified the strip, 0.3
    // would have replaced the default here.
    EXPECT_EQ (config().metro_gain, 1.0f);
}

// The tests call timerCallback themselves, so a refresh happens exactly where it is wanted and
// nothing has to wait for the timer.
TEST_F (MixerTest, TheRefreshFollowsTheSystemVolumeBeyondItsToleranceExceptWhileDragged)
{
    auto& slider = panel->systemVolumeSlider;
    EXPECT_FLOAT_EQ ((float)slider.getValue(), 0.5f); // read at construction

    volume->gain = 0.50005f; // within the tolerance
    panel->timerCallback();
    // The comparison is exact: a difference of 0.00005 must not move the slider at all.
    EXPECT_EQ (slider.getValue(), 0.5);

    volume->gain = 0.7f;
    panel->timerCallback();
    EXPECT_FLOAT_EQ ((float)slider.getValue(), 0.7f);
    EXPECT_TRUE (volume->sets.empty());

    // A press sets the volume at once, and so does every step of the drag; the
    // refresh leaves the slider alone until the release.
    kittest::DesktopMouse mouse (main);
    // A quarter along the track gives a value near 0.25, clearly below the 0.7 it held; moving on
    // by half the width brings it near 0.75. The bounds of 0.4 and 0.6 leave room for the slider's
    // margins.
    const auto left = inMain (slider, { slider.getWidth() * 0.25f, slider.getHeight() * 0.5f });
    mouse.press (left);
    ASSERT_FALSE (volume->sets.empty());
    EXPECT_NEAR (volume->gain, slider.getValue(), 1e-6);
    EXPECT_LT (volume->gain, 0.4f);

    mouse.moveTo (left.translated (slider.getWidth() * 0.5f, 0.0f));
    EXPECT_GT (volume->gain, 0.6f);
    EXPECT_NEAR (volume->gain, slider.getValue(), 1e-6);

    // The held value is compared exactly, because a refresh during the drag would pull the slider
    // from under the finger to 0.1.
    const double held = slider.getValue();
    volume->gain = 0.1f; // changed outside while the finger is down
    panel->timerCallback();
    EXPECT_EQ (slider.getValue(), held);

    mouse.release (left.translated (slider.getWidth() * 0.5f, 0.0f));
    // The outside volume is set once more, so that the result does not depend on whether the
    // release itself wrote one.
    volume->gain = 0.1f;
    panel->timerCallback();
    EXPECT_FLOAT_EQ ((float)slider.getValue(), 0.1f);
}

// Without a mixer the fake reports a gain of 1.0 and ignores what it is told to set, which is why
// full volume is expected whatever was shown before.
TEST_F (MixerTest, WithoutASystemMixerTheSliderShowsFullVolumeDimmedAndDisabled)
{
    auto& slider = panel->systemVolumeSlider;
    EXPECT_TRUE (slider.isEnabled());

    // The mixer goes away while the panel shows: the next refresh notices.
    volume->available = false;
    panel->timerCallback();
    EXPECT_FALSE (slider.isEnabled());
    EXPECT_EQ (slider.getValue(), 1.0);
    EXPECT_LT (slider.getAlpha(), 1.0f);

    // Further refreshes of either kind must leave this state as it is.
    panel->timerCallback();
    panel->updateAll();
    EXPECT_EQ (slider.getValue(), 1.0);
    EXPECT_TRUE (volume->sets.empty());

    // A panel built without one starts that way; the rest of it works.
    auto none = std::make_unique<mixertest::FakeSystemVolume>();
    // This has to be set before the panel is built, because the constructor already reads the
    // volume.
    none->available = false;
    SwipeOutMixerView other (std::move (none));
    EXPECT_FALSE (other.systemVolumeSlider.isEnabled());
    EXPECT_EQ (other.systemVolumeSlider.getValue(), 1.0);
    // The strips do not depend on the system mixer, so a level still reaches the settings.
    other.metronomeChannel->levelSlider.setValue (0.4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (config().metro_gain, 0.4f);
}

// Where the press lands decides whether a drag may close the panel, and the direction decides
// whether it does. The handle closes on a plain tap.
TEST_F (MixerTest, ARightwardSwipeFromTheTitleBandOrAReleaseOnTheHandleCloses)
{
    struct Case
    {
        const char* name;
        juce::Point<float> from; // in the panel
        float dx, dy;
        bool closes;
    };
    // The starts at y 43 and y 46 lie on either side of the band's lower edge. The second case
    // ends far below the band and still closes, since only its start has to be inside.
    const Case cases[] = {
        { "right from the title band", { 120.0f, 20.0f }, 80.0f, 0.0f, true },
        { "right and down from the title band", { 120.0f, 43.0f }, 60.0f, 100.0f, true },
        { "right from just below the band", { 120.0f, 46.0f }, 80.0f, 0.0f, false },
        { "left from the title band", { 120.0f, 20.0f }, -60.0f, 0.0f, false },
        { "a tap in the title band", { 120.0f, 20.0f }, 0.0f, 0.0f, false },
        { "a tap on the handle", { 30.0f, 20.0f }, 0.0f, 0.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A drag moves the panel, so a new one at x 380 is made for the next case. The close
        // function only counts, which leaves the panel there to be examined after the release.
        makePanel();
        closes = 0;
        kittest::DesktopMouse mouse (main);
        const auto from = inMain (*panel, c.from);
        mouse.press (from);
        // The move stops halfway so that the panel's position can be checked during the drag: 80
        // px to the right puts it at 380 + 40 = 420, while a drag to the left leaves it at 380.
        mouse.moveTo (from.translated (c.dx / 2.0f, c.dy / 2.0f));
        // An armed drag follows the finger to the right only.
        const bool follows = c.closes && c.dx > 0.0f;
        EXPECT_EQ (panel->getX(), 380 + (follows ? juce::roundToInt (c.dx / 2.0f) : 0));
        EXPECT_EQ (panel->getY(), 90);
        mouse.moveTo (from.translated (c.dx, c.dy));
        mouse.release (from.translated (c.dx, c.dy));
        EXPECT_EQ (closes, c.closes ? 1 : 0);
        // The armed state must end with the release, whether or not the panel closed, or the next
        // drag would start armed.
        EXPECT_FALSE (panel->swipeArmed);
    }
}

// The width of the pop-up is fixed at 280, while its height depends on the page: a page 500 high
// gives 420, and one 700 high gives 500.
TEST_F (MixerTest, IconButtonsOpenTheirPopUpsSizedToThePageAndInsideIt)
{
    struct Case
    {
        int mainHeight, popUpHeight;
    };
    for (const auto& c : { Case{ 500, 420 }, Case{ 700, 500 } })
    {
        SCOPED_TRACE (c.mainHeight);
        makePanel (c.mainHeight);
        kittest::DesktopMouse mouse (main);
        for (auto* strip : { &instrument(), &metronome() })
        {
            SCOPED_TRACE (strip->getName().toStdString());
            mouse.click (centreInMain (strip->iconButton));
            auto* box = kittest::findCallOut (main);
            ASSERT_NE (box, nullptr);
            EXPECT_TRUE (main.getLocalBounds().contains (box->getBounds()));
            // The call-out box holds its content as its first child.
            auto* content = box->getChildComponent (0);
            ASSERT_NE (content, nullptr);
            EXPECT_EQ (content->getWidth(), 280);
            EXPECT_EQ (content->getHeight(), c.popUpHeight);
            if (strip == &instrument())
                EXPECT_NE (dynamic_cast<InstrumentChooser*> (content), nullptr);
            else
            {
                auto* options = dynamic_cast<MetronomeConfigView*> (content);
                ASSERT_NE (options, nullptr);
                EXPECT_EQ (options->mode, metConfigSounds);
            }
            // It stays open although the program is not in front.
            kittest::runMessageLoop (50);
            // The same box must still be there after 50 ms of messages; a later check on its
            // content would mean nothing if it had closed by itself.
            ASSERT_EQ (kittest::findCallOut (main), box);
            // Cancelling takes effect through the message queue, so the loop has to run before the
            // next strip is clicked. Otherwise the old box could be found again or could swallow
            // the click.
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            kittest::runMessageLoop (20);
        }
    }
}

TEST_F (MixerTest, Screens)
{
    // The running program's engines, instrument and levels; only the system volume
    // is the fixture's, with a mixer and without one.
    mvtest::RunningProgramState program;
    for (const bool withVolume : { true, false })
    {
        auto volume = std::make_unique<mixertest::FakeSystemVolume>();
        volume->available = withVolume;
        // This shows only in the first picture; without a mixer the fake answers 1.0 whatever is
        // stored here.
        volume->gain = 0.65f;
        SwipeOutMixerView shown (std::move (volume));
        shown.updateAll();
        // The heights of 400 and 300 are those makePanel would give for main components 700 and
        // 400 high, so the pictures cover the full panel and a shortened one.
        widgettest::writeScreen (shown, 220, withVolume ? 400 : 300,
                                 withVolume ? "sound-levels-mixer" : "sound-levels-mixer-no-volume",
                                 juce::Colours::black);
    }
}
