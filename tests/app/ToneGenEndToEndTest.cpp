// From a key of the Sound tab to the synthesiser's output: the whole program
// (main component, started controller without an audio device, the sound page in
// its keyboard play type) with the synthesiser playing a sine set, its output
// rendered block by block on the test's thread instead of by a device.
#include "app/ShellTestSupport.h"
#include "engine/PatchConfig.h"
#include "model/NotationType.h"
#include "pages/tonegen/ToneGenPage.h"
#include "support/SineSynth.h"
#include "support/gui/KitTestHelpers.h"

#include <cmath>

namespace
{
using namespace shelltest;

constexpr double sampleRate = 48000.0;

double hzAt (double midiNote)
{
    return 440.0 * std::pow (2.0, (midiNote - 69.0) / 12.0);
}

class ToneGenEndToEndTest : public ShellTest
{
protected:
    ToneGenEndToEndTest()
    {
        writeSettings ({
            { "show_streaks_mode", "0" }, // no streaks card over the window
            { "check_new_version", "0" }, // no network
            { "tone_play_type", "2" },    // the keyboard
            // One note at a time, never a key change from what is played.
            { "double_tap_key_change", "0" },
            { "auto_root_detect", "0" },
        });
        makeController();
        makeMainComponent();
        main->setSize (1100, 760);
        main->setVisible (true);
        main->addToDesktop (0);
    }

    ~ToneGenEndToEndTest() override
    {
        if (main != nullptr && main->isOnDesktop())
            main->removeFromDesktop();
    }

    /** Runs the program until its engine has started and its first instrument load
        has been answered, then gives the synthesiser the sine set. */
    bool startSound()
    {
        if (!kittest::runMessageLoopUntil ([this] { return bridge->engineRunning && !bridge->instrumentLoadedRequest; },
                                           10000))
            return false;
        kittest::runMessageLoop (200);
        auto& state = *AppState::getInstance();
        if (!synthfixtures::useSineInstrument (state, sets.get(), true, sampleRate))
            return false;
        synth = state.synthEngine;
        synth->setReverbEnabled (false); // the dry tone alone
        synthfixtures::takeCollected (*synth);
        main->tabbedComponent->setCurrentTabIndex (MainComponent::soundTab);
        page = main->soundPage.get();
        return page != nullptr && page->isShowing();
    }

    /** A press or release of the mouse on a key of the page's keyboard. */
    void mouseOnKey (int note, bool down)
    {
        auto& keyboard = page->pianoKeyboard.keyboard;
        const auto key = keyboard.getRectangleForKey (note);
        const juce::Point<float> lowOnTheKey (key.getCentreX(), key.getBottom() - 8.0f);
        const auto e = widgettest::mouseEvent (keyboard, juce::ModifierKeys::leftButtonModifier, lowOnTheKey);
        if (down)
            keyboard.mouseDown (e);
        else
            keyboard.mouseUp (e);
    }

    const ActionBridge::VoiceSlot& slot (int index) const { return bridge->voiceSlots[(size_t)index]; }

    /** Cents from the expected frequency of what the synthesiser sounds a second
        after its messages, measured over its last 0.6 s. */
    double centsOff (double expectedHz)
    {
        const auto out = synthfixtures::renderCollected (*synth, (int)sampleRate);
        const double hz =
            synthfixtures::zeroCrossingFrequency (out, (int)(0.4 * sampleRate), (int)sampleRate, sampleRate);
        return hz > 0.0 ? 1200.0 * std::log2 (hz / expectedHz) : 1.0e9;
    }

    /** The loudest sample of the next half second. */
    float nextHalfSecondPeak()
    {
        const auto out = synthfixtures::renderCollected (*synth, (int)(0.5 * sampleRate));
        return synthfixtures::peak (out, 0, (int)out.size());
    }

    mvtest::TempFolder sets;
    KavoAudio::SynthEngine* synth = nullptr;
    ToneGenPage* page = nullptr;
};
} // namespace

TEST_F (ToneGenEndToEndTest, AKeyOfTheSoundTabSoundsItsNote)
{
    ASSERT_TRUE (startSound());
    ASSERT_EQ (page->playType, TonePlayType::keyboard);
    page->pianoKeyboard.scrollToKey (60);

    // The press reaches the synthesiser's collector as the slot's note-on.
    mouseOnKey (69, true);
    EXPECT_TRUE (slot (0).active);
    EXPECT_EQ (slot (0).requestedNote, 69);
    EXPECT_EQ (slot (0).holder, 1) << "held by the keyboard";
    EXPECT_TRUE (page->keyboardState.isNoteOn (1, 69));
    auto collected = synthfixtures::takeCollected (*synth);
    int noteOns = 0;
    for (const auto m : collected)
        if (m.getMessage().isNoteOn())
        {
            ++noteOns;
            EXPECT_EQ (m.getMessage().getNoteNumber(), 69);
            EXPECT_EQ (m.getMessage().getChannel(), 1);
        }
    EXPECT_EQ (noteOns, 1);
    const auto held = synthfixtures::renderOffline (*synth, collected, (int)sampleRate);
    const double hz = synthfixtures::zeroCrossingFrequency (held, (int)(0.4 * sampleRate), (int)sampleRate, sampleRate);
    EXPECT_NEAR (1200.0 * std::log2 (hz / 440.0), 0.0, 0.1) << hz << " Hz";
    const float level = synthfixtures::peak (held, (int)(0.4 * sampleRate), (int)sampleRate);
    EXPECT_GT (level, 0.05f);

    mouseOnKey (69, false);
    EXPECT_FALSE (slot (0).active);
    EXPECT_FALSE (page->keyboardState.isNoteOn (1, 69));
    nextHalfSecondPeak();
    EXPECT_LT (nextHalfSecondPeak(), level * 0.001f) << "released, the note dies away";
}

TEST_F (ToneGenEndToEndTest, TheTranspositionMovesTheSoundButNotTheKey)
{
    ASSERT_TRUE (startSound());
    page->pianoKeyboard.scrollToKey (60);
    struct Case
    {
        const char* what;
        int transpose, notation;
        float key;
        int sounding;
    };
    const Case cases[] = {
        { "B flat instrument", -2, kNotationEnglish, 60.0f, 67 },
        { "movable Do in D", 0, kNotationMoveableDo, 62.0f, 71 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& config = AppState::getInstance()->config;
        config.transpose_note = c.transpose;
        config.notation_type = c.notation;
        config.key_note = c.key;

        mouseOnKey (69, true); // written A4
        EXPECT_EQ (slot (0).requestedNote, 69);
        EXPECT_EQ (slot (0).sentNote, c.sounding);
        EXPECT_TRUE (page->keyboardState.isNoteOn (1, 69)) << "the keyboard shows the written key";
        EXPECT_FALSE (page->keyboardState.isNoteOn (1, c.sounding));
        EXPECT_NEAR (centsOff (hzAt (c.sounding)), 0.0, 0.1);

        mouseOnKey (69, false);
        EXPECT_FALSE (page->keyboardState.isNoteOn (1, 69));
        nextHalfSecondPeak();
    }
}

TEST_F (ToneGenEndToEndTest, UnderTheSustainAReleasedKeySoundsOnAndStaysDown)
{
    ASSERT_TRUE (startSound());
    page->pianoKeyboard.scrollToKey (60);
    page->sustainButton.setToggleState (true, juce::dontSendNotification);
    page->buttonClicked (&page->sustainButton);
    ASSERT_TRUE (bridge->isSustained());

    mouseOnKey (69, true);
    const float level = nextHalfSecondPeak();
    mouseOnKey (69, false);
    EXPECT_TRUE (slot (0).active);
    EXPECT_EQ (slot (0).holder, -1);
    EXPECT_TRUE (page->keyboardState.isNoteOn (1, 69)) << "drawn down while the sustain keeps it";
    EXPECT_GT (nextHalfSecondPeak(), level * 0.5f);

    page->sustainButton.setToggleState (false, juce::dontSendNotification);
    page->buttonClicked (&page->sustainButton);
    EXPECT_FALSE (page->keyboardState.isNoteOn (1, 69));
    nextHalfSecondPeak();
    EXPECT_LT (nextHalfSecondPeak(), level * 0.001f);
}

TEST_F (ToneGenEndToEndTest, ANewInstrumentsRangeReachesEverySoundPage)
{
    ASSERT_TRUE (startSound());
    auto& state = *AppState::getInstance();
    delete state.currentPatch;
    state.currentPatch = new KavoAudio::PatchConfig();
    state.currentPatch->min_pitch = 28.0f; // a written octave range of 1..3
    state.currentPatch->max_pitch = 55.0f;
    state.currentPatch->default_octave = 2.0f;
    for (auto* p : { main->soundPage.get(), main->stringTunerPage.get() })
        p->setWheelOctave (6);

    bridge->instrumentLoadedRequest = true;
    bridge->handleAsyncUpdate();
    for (auto* p : { main->soundPage.get(), main->stringTunerPage.get() })
    {
        EXPECT_EQ (p->wheelOctave, 2);
        EXPECT_EQ (p->toneGridView.getGrid().lowNote, 28);
        EXPECT_EQ (p->toneGridView.getGrid().highNote, 55);
    }
}
