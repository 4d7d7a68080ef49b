// What the sound page's note inputs play through the controller's voice slots
// (a controller that was never started): the piano keyboard and its mirror of
// every sounding note, Chord Hold, the string pads, the octaves, the note-name
// tap, the listen intervals and the range of a newly loaded instrument.
#include "ToneGenPageTestSupport.h"
#include "ToneGenSettingsTestSupport.h"
#include "model/TuningManager.h"
#include "support/FakeMainComponentServices.h"
#include "support/SineSynth.h"
#include "support/TestEnvironment.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/WidgetTestHelpers.h"

#include <algorithm>
#include <map>
#include <set>

using namespace tonegentest;

namespace
{
// Drives a page through its key, touch, mouse and button handlers, then reads back the
// controller's voice slots, the drawn state of the widgets and the config. makePage installs the
// page under test in the fixture, while the controller and its state stay in place when a page is
// replaced. Notes are judged on two sides: the written pitch that was requested and the pitch that
// was sent after transposition. The string pad fixture adds scripted gestures on a hand-moved
// clock, so hold times are exact and no test waits for them. Tables of cases share one fixture, so
// each loop sets or clears what the next case depends on.
class ToneGenPageNotesTest : public ToneGenPageTest
{
protected:
    // A wide range, so that the ordinary notes in these tests are playable as written; tests about
    // range limits set a narrower one themselves.
    ToneGenPageNotesTest() { usePatchRange (21.0f, 108.0f); }

    /** The pages's keys as the keyboard component plays them. */
    void pressKey (int note) { page->keyboardState.noteOn (1, note, 0.7f); }
    void releaseKey (int note) { page->keyboardState.noteOff (1, note, 0.7f); }

    // Sets the new toggle state silently and then calls the handler once, because the handler
    // reads the state the button has after the click. Sending a notification as well could run the
    // handler a second time.
    void click (juce::Button& button, bool toggleState)
    {
        button.setToggleState (toggleState, juce::dontSendNotification);
        page->buttonClicked (&button);
    }

    // Walks MIDI's 128 notes upwards on channel 1, so the result is sorted; expected lists must be
    // in ascending order to match.
    std::vector<int> keysDown() const
    {
        std::vector<int> keys;
        for (int n = 0; n < 128; ++n)
            if (page->keyboardState.isNoteOn (1, n))
                keys.push_back (n);
        return keys;
    }

    /** A synthesiser that takes the controller's messages, playing a sine set. */
    KavoAudio::SynthEngine& startSynth (bool looping)
    {
        // A non-fatal check, because a fatal gtest assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE (synthfixtures::useSineInstrument (state(), sets.get(), looping));
        // Set by hand because nothing in these tests starts the controller.
        bridge->engineRunning = true;
        return *state().synthEngine;
    }

    // A member rather than a local of startSynth, so the folder of the generated set lasts as long
    // as the test that plays it.
    mvtest::TempFolder sets;
};
} // namespace

//==============================================================================
TEST_F (ToneGenPageNotesTest, ChordHoldLetsANewChordReplaceTheSustainedOne)
{
    struct Case
    {
        bool chordHold;
        // The notes expected once 62 is pressed while 60, 64 and 67 sound on the sustain alone.
        std::vector<int> soundingAfterD;
    };
    for (const auto& c : { Case{ true, { 62 } }, Case{ false, { 60, 64, 67, 62 } } })
    {
        SCOPED_TRACE (c.chordHold ? "Chord Hold on" : "Chord Hold off");
        auto& p = makePage (TonePlayType::keyboard, 1001, 600);
        click (p.chordHoldButton, c.chordHold);
        // The stored mode runs opposite to the button: 0 lets a new chord replace the sustained
        // one, 1 lets notes pile up.
        EXPECT_EQ (config().piano_sustain_mode, c.chordHold ? 0 : 1);
        click (p.sustainButton, true);
        // Fatal, since without the sustain the releases below would end the notes and the later
        // checks would prove nothing.
        ASSERT_TRUE (bridge->isSustained());

        for (int n : { 60, 64, 67 })
            pressKey (n);
        EXPECT_EQ (slot (2).holder, 1) << "a key holds its slot";
        for (int n : { 60, 64, 67 })
            releaseKey (n);
        EXPECT_EQ (soundingNotes(), (std::vector<int>{ 60, 64, 67 }));
        EXPECT_EQ (slot (0).holder, -1) << "released: the sustain alone keeps it";
        EXPECT_EQ (keysDown(), (std::vector<int>{ 60, 64, 67 })) << "sustained keys stay drawn down";

        // No key is held at this point, so 62 begins a new chord. With Chord Hold on it ends the
        // three sustained notes; with it off it becomes the fourth.
        pressKey (62);
        auto sounding = soundingNotes();
        auto expected = c.soundingAfterD;
        // The order of the slots depends on which of them is reused, so both lists are sorted. The
        // sorted list also suits keysDown, which is ascending.
        std::sort (sounding.begin(), sounding.end());
        std::sort (expected.begin(), expected.end());
        EXPECT_EQ (sounding, expected);
        EXPECT_EQ (keysDown(), expected) << "the keyboard follows the sounding notes";
        EXPECT_EQ (config().tone_octave, 4);

        // Released while the sustain is still on, so all the remaining notes hang on the sustain
        // alone when it is switched off next.
        releaseKey (62);
        click (p.sustainButton, false);
        EXPECT_TRUE (soundingNotes().empty()) << "sustain off lets every released note go";
        EXPECT_TRUE (keysDown().empty());
        page = nullptr;
    }
}

TEST_F (ToneGenPageNotesTest, WheelNotesShowOnTheKeyboardAtWrittenPitch)
{
    // Written and sent pitch now differ by two semitones: a written 69 must leave the controller
    // as 69 - 2 = 67, while the keyboard still shows 69.
    config().transpose_note = -2;
    auto& p = makePage (TonePlayType::pitchWheel, 600, 900);
    // Sector 9 counts semitones up from the octave's C, so in octave 4 it gives 60 + 9 = 69.
    p.toneWheel.touchPressed (0, sectorPoint (p.toneWheel, 9)); // written A4
    // The mirror marks its key in the same keyboardState that real presses use. If that mark were
    // taken for a press, a second note would appear in this list.
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 69 }) << "the mirrored key plays nothing of its own";
    EXPECT_EQ (slot (0).sentNote, 67);
    EXPECT_EQ (keysDown(), std::vector<int>{ 69 });

    p.toneWheel.touchReleased (0);
    EXPECT_TRUE (soundingNotes().empty());
    EXPECT_TRUE (keysDown().empty());
}

//==============================================================================
namespace
{
// One scripted action. Which fields count depends on the kind: repress and segment use none, and
// the rest keep their defaults.
struct PadStep
{
    enum Kind
    {
        press,
        slide,
        release,
        repress,
        segment,
        wait
    } kind;
    // For a press, pad is where the finger lands; for a slide, it is where the finger ends up.
    int touch = 0, pad = 0;
    double seconds = 0.0; // wait
};

PadStep press (int touch, int pad)
{
    return { PadStep::press, touch, pad };
}
PadStep slide (int touch, int toPad)
{
    return { PadStep::slide, touch, toPad };
}
// Takes no pad, because run looks up where the finger is now, which a slide may have changed.
PadStep release (int touch)
{
    return { PadStep::release, touch };
}
PadStep wait (double seconds)
{
    // The two zeros fill touch and pad, since seconds is the fourth member in the aggregate's
    // order.
    return { PadStep::wait, 0, 0, seconds };
}
const PadStep repress{ PadStep::repress };
const PadStep segmentSwitch{ PadStep::segment };

class StringPadsTest : public ToneGenPageNotesTest
{
protected:
    StringPadsTest()
    {
        auto& p = makePage (TonePlayType::stringTuner, 600, 900);
        fillPads (p);
        // Reads the member at each call, so a wait step between press and release becomes the hold
        // time the page measures.
        p.noteClock = [this] { return now; };
    }

    void run (const PadStep& step)
    {
        auto& grid = page->keyStringGrid;
        // Aims at the centre of the pad in the grid's coordinates, so the grid's own hit test
        // finds the pad.
        auto at = [&] (int pad)
        { return widgettest::mouseEvent (grid, {}, grid.pads[pad]->getBounds().getCentre().toFloat()); };
        switch (step.kind)
        {
        case PadStep::press:
            grid.touchDown (step.touch, at (step.pad));
            break;
        case PadStep::slide:
            grid.touchDrag (step.touch, at (step.pad));
            break;
        case PadStep::release:
            // The touch must be down, as its pad is looked up by touch number. The clean-up in
            // GestureSequences checks for an entry before it releases.
            grid.touchUp (step.touch, at (grid.touchPads[step.touch]));
            break;
        case PadStep::repress:
            // Runs the timer's callback directly instead of waiting out its interval; each repress
            // step is one tick.
            page->timerCallback (ToneGenPage::padRepressTimerId);
            break;
        case PadStep::segment:
            page->segmentChanged (&grid, 1);
            break;
        case PadStep::wait:
            // Moves only the clock: no timer fires, so ticks have to be scripted as repress steps.
            now += step.seconds;
            break;
        }
    }

    // Reads the pad number from each active slot's item. Being a set, it shows which pads sound,
    // not how many voices each one has; strikes are counted separately.
    std::set<int> soundingPads() const
    {
        std::set<int> pads;
        for (const auto& v : bridge->voiceSlots)
            if (v.active)
                pads.insert (v.item);
        return pads;
    }

    std::set<int> selectedPads() const
    {
        std::set<int> pads;
        for (int i = 0; i < page->keyStringGrid.pads.size(); ++i)
            if (page->keyStringGrid.pads[i]->selected)
                pads.insert (i);
        return pads;
    }

    static std::set<int> setOf (const juce::SortedSet<int>& s) { return { s.begin(), s.end() }; }

    // Starts away from zero, so a press time that is still 0.0 proves that no press was recorded.
    double now = 100.0;
};
} // namespace

TEST_F (StringPadsTest, GestureSequences)
{
    struct Case
    {
        const char* what;
        bool loopingInstrument;
        std::vector<PadStep> steps;
        // Both are the state after the last step. A latched pad sounds with no finger on it, so a
        // pad still under a finger is in sounding only.
        std::set<int> sounding, latched;
        int strikes; // note-ons the controller sent in all
        bool repressTimer = false;
    };
    // Holds of 0.4 and 0.5 seconds end with the finger and 1.5 seconds latches. Strikes add up
    // presses, slides to a free pad and repeats: one press and two ticks on the decaying set make
    // 3. Where two pads are latched and all fingers lifted, the next press counts as a first
    // finger, clears both and makes strike 2 + 1 = 3. The repress timer starts with a latch and is
    // expected to run on after the latches are cleared, or when a looping set needs no repeat; the
    // segment switch stops it.
    const Case cases[] = {
        { "a short strike ends on release", false, { press (0, 2), wait (0.4), release (0) }, {}, {}, 1 },
        { "a long hold latches", false, { press (0, 2), wait (1.5), release (0) }, { 2 }, { 2 }, 1, true },
        { "a decaying set is struck again",
          false,
          { press (0, 2), wait (1.5), release (0), repress, repress },
          { 2 },
          { 2 },
          3,
          true },
        { "a looping set is not", true, { press (0, 2), wait (1.5), release (0), repress }, { 2 }, { 2 }, 1, true },
        { "a finger on a sounding pad silences it",
          false,
          { press (0, 2), wait (1.5), release (0), press (0, 2), release (0) },
          {},
          {},
          1,
          true },
        { "a second finger joins; lifting the first stops only its pad",
          false,
          { press (0, 1), press (1, 3), wait (0.5), release (0) },
          { 3 },
          {},
          2 },
        { "a first finger elsewhere clears two latched pads",
          false,
          { press (0, 1), press (1, 3), wait (1.5), release (0), release (1), press (0, 4) },
          { 4 },
          {},
          3,
          true },
        { "a slide moves the note", false, { press (0, 2), slide (0, 3) }, { 3 }, {}, 2 },
        { "sliding onto a held pad silences both", false, { press (0, 2), press (1, 3), slide (0, 3) }, {}, {}, 2 },
        { "a segment switch stops everything",
          false,
          { press (0, 1), press (1, 3), wait (1.5), release (0), release (1), segmentSwitch },
          {},
          {},
          2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Loaded anew for each case, because looping or decaying is a property of the set.
        auto& synth = startSynth (c.loopingInstrument);
        // Created inside the loop so its count starts at zero. It listens to the controller's
        // keyboardState, which is separate from the page's own one that draws the keys.
        NoteLog noteOns (bridge->keyboardState);
        for (const auto& step : c.steps)
            run (step);

        EXPECT_EQ (soundingPads(), c.sounding);
        EXPECT_EQ (selectedPads(), c.sounding) << "a pad is drawn sounding exactly while it sounds";
        EXPECT_EQ (setOf (page->latchedPads), c.latched);
        EXPECT_EQ (noteOns.countOf ("on"), c.strikes);
        EXPECT_EQ (page->isTimerRunning (ToneGenPage::padRepressTimerId), c.repressTimer);
        if (c.repressTimer)
            EXPECT_EQ (page->getTimerInterval (ToneGenPage::padRepressTimerId), 2250);

        // Clean slate for the next case.
        page->segmentChanged (&page->keyStringGrid, 0);
        // Some cases end with a finger down, for example touch 1 after the first finger is lifted.
        // The segment change has already stopped the notes, so these releases only clear the touch
        // records and cannot leave a pad latched.
        for (int touch : { 0, 1 })
            if (page->keyStringGrid.touchPads.count (touch) > 0)
                run (release (touch));
        EXPECT_TRUE (page->padTouches.isEmpty());
        // Empties what the synthesiser has received, so nothing carries over to the next case.
        synthfixtures::takeCollected (synth);
    }
}

TEST_F (StringPadsTest, EachFingerHoldsItsOwnPad)
{
    run (press (0, 1));
    run (press (1, 3));
    std::map<int, int> holders; // pad to touch
    for (const auto& v : bridge->voiceSlots)
        if (v.active)
            holders[v.item] = v.holder;
    // For pads the slot's holder is the touch number, which is what lets one lifted finger stop
    // its own pad and no other.
    EXPECT_EQ (holders, (std::map<int, int>{ { 1, 0 }, { 3, 1 } }));
    EXPECT_EQ (setOf (page->padTouches), (std::set<int>{ 0, 1 }));
}

TEST_F (StringPadsTest, ANoteTheControllerRefusesRecordsNothing)
{
    // Past MIDI's top under the transposition: no slot starts.
    config().transpose_note = 70;
    // With no string tuning in use pad 2 is note 62, and 62 + 70 = 132 lies above 127.
    run (press (0, 2));
    EXPECT_TRUE (soundingPads().empty());
    EXPECT_TRUE (selectedPads().empty());
    EXPECT_TRUE (page->padTouches.isEmpty()) << "the touch is not recorded";
    // The clock stands at 100, so a recorded press would have left 100 here.
    EXPECT_EQ (page->lastPadPressTime, 0.0);
}

TEST_F (StringPadsTest, PadNotesComeFromTheChosenStringTuning)
{
    auto* tunings = new KavoAudio::TuningManager();
    state().tuningManager = tunings; // the controller deletes it
    auto tuning = std::make_unique<KavoAudio::StringTuning>();
    tuning->notes = { 40.0f, 45.0f, 50.0f };
    // One group with one tuning of three strings, so item 1, group 1 and pad 3 all lie past the
    // end.
    tunings->stringTunings.resize (1);
    tunings->stringTunings[0].push_back (std::move (tuning));

    struct Case
    {
        int group, item, pad;
        float note;
    };
    // Pad 1 takes the second string, 45. Whenever the group, the item or the string does not
    // exist, the note falls back to 60 plus the pad number: pad 3 gives 63, and group -1 with pad
    // 2 gives 62.
    const Case cases[] = {
        { 0, 0, 1, 45.0f }, { 0, 0, 3, 63.0f }, { 0, 1, 1, 61.0f }, { 1, 0, 0, 60.0f }, { -1, 0, 2, 62.0f },
    };
    for (const auto& c : cases)
    {
        // Only the config changes between cases and the page is not told, so the choice has to be
        // read at each call.
        config().selected_tuning_group = c.group;
        config().selected_tuning_group_item = c.item;
        EXPECT_EQ (page->getNoteFromGridIndex (c.pad), c.note) << c.group << "/" << c.item << " pad " << c.pad;
    }
}

//==============================================================================
TEST_F (ToneGenPageNotesTest, OctaveButtonsStayWithinTheOctavesOrScrollTheKeyboard)
{
    auto& p = makePage (TonePlayType::pitchWheel, 600, 900);
    // Six steps up from octave 4 would reach 10, so the top limit of 8 is hit; the ten steps down
    // then run past 0 in the same way.
    for (int i = 0; i < 6; ++i)
        p.buttonClicked (&p.octaveUpButton);
    EXPECT_EQ (p.wheelOctave, 8);
    EXPECT_EQ (p.toneWheel.octave, 8);
    EXPECT_EQ (config().tone_octave, 8);
    for (int i = 0; i < 10; ++i)
        p.buttonClicked (&p.octaveDownButton);
    EXPECT_EQ (p.wheelOctave, 0);
    EXPECT_EQ (p.toneWheel.octave, 0);
    EXPECT_EQ (config().tone_octave, 0);

    // The wheel reporting its own change takes the opposite path to the buttons: page and config
    // must follow the wheel.
    p.tonewheelOctaveUpdated (6);
    EXPECT_EQ (p.wheelOctave, 6);
    EXPECT_EQ (config().tone_octave, 6);

    // This replaces the fixture's page, so p must not be used from here on.
    auto& k = makePage (TonePlayType::keyboard, 1001, 600);
    const int first = k.pianoKeyboard.getLowestVisibleKey();
    k.buttonClicked (&k.octaveUpButton);
    EXPECT_EQ (k.pianoKeyboard.getLowestVisibleKey(), first + 12);
    // Twelve octaves are 144 keys, more than the keyboard has, so the scroll must stop at key 0.
    for (int i = 0; i < 12; ++i)
        k.buttonClicked (&k.octaveDownButton);
    EXPECT_EQ (k.pianoKeyboard.getLowestVisibleKey(), 0);
    EXPECT_EQ (k.wheelOctave, 4) << "the keyboard's octave buttons leave the octave alone";
}

TEST_F (ToneGenPageNotesTest, AnInstrumentThatCannotPlayTheOctaveResetsIt)
{
    struct Case
    {
        // The range is in sounding pitch, while octave and expected are written octaves; transpose
        // links the two.
        float lowest, highest, defaultOctave;
        int transpose, octave, expected;
    };
    // An octave stays if at least one of its notes, once transposed, is in range. Octave 7 begins
    // at 96, above 84, and is reset to 3. Octave 2 covers 36 to 47: it reaches a lowest note of 40
    // but not one of 48. Transposed by 12 it sounds as 48 to 59 and stays.
    const Case cases[] = {
        { 40.0f, 84.0f, 3.0f, 0, 8, 3 },                                   // above
        { 40.0f, 84.0f, 3.0f, 0, 7, 3 },  { 40.0f, 84.0f, 3.0f, 0, 6, 6 }, // its C, 84, is the top note
        { 40.0f, 84.0f, 3.0f, 0, 2, 2 },  { 48.0f, 84.0f, 3.0f, 0, 2, 3 }, // below
        { 48.0f, 84.0f, 3.0f, 12, 2, 2 },                                  // written an octave lower than it sounds
    };
    auto& p = makePage (TonePlayType::pitchWheel, 600, 900);
    for (const auto& c : cases)
    {
        usePatchRange (c.lowest, c.highest);
        state().currentPatch->default_octave = c.defaultOctave;
        config().transpose_note = c.transpose;
        // Setting the octave does not check it against the instrument, so an unreachable one can
        // be put in place here for the notice to correct.
        p.setWheelOctave (c.octave);
        // The page tells notices apart by the broadcaster's address, so the same callback is tried
        // with both.
        p.changeListenerCallback (&state().suspendedBroadcaster);
        EXPECT_EQ (p.wheelOctave, c.octave) << "not on a suspend notice";
        p.changeListenerCallback (&state().tuningBroadcaster);
        EXPECT_EQ (p.wheelOctave, c.expected) << c.lowest << ".." << c.highest << " octave " << c.octave;
        EXPECT_EQ (p.toneWheel.octave, c.expected);
        EXPECT_EQ (config().tone_octave, c.expected);
    }
}

TEST_F (ToneGenPageNotesTest, TheInstrumentLoadedHookBringsThePageIntoTheNewRange)
{
    mvtest::FakeMainComponentServices services;
    auto& p = makePage (TonePlayType::keyboard, 1001, 600);
    // Passes the controller's request on to the page, so the whole path from the loaded flag to
    // the page is exercised.
    services.onApplyInstrumentRange = [&] { p.applyInstrumentRange(); };

    usePatchRange (40.7f, 76.9f); // a written octave range of 2..5
    state().currentPatch->default_octave = 3.0f;
    p.setWheelOctave (7);
    bridge->instrumentLoadedRequest = true;
    // Called directly, so the pending request is handled now and no message loop is needed.
    bridge->handleAsyncUpdate();

    EXPECT_EQ (services.instrumentRangeRequests, 1);
    EXPECT_EQ (p.wheelOctave, 3);
    EXPECT_EQ (config().tone_octave, 3);
    // Fractional limits are cut to whole notes: 40.7 becomes 40 and 76.9 becomes 76.
    EXPECT_EQ (p.toneGridView.getGrid().lowNote, 40);
    EXPECT_EQ (p.toneGridView.getGrid().highNote, 76);
    // The view starts at the C at or below the lowest note: 40 lies four semitones above 36.
    EXPECT_EQ (p.pianoKeyboard.getLowestVisibleKey(), 36);
    EXPECT_EQ (p.pianoKeyboard.keyboard.getRangeStart(), 0) << "the keyboard keeps every key";
    EXPECT_EQ (p.pianoKeyboard.keyboard.getRangeEnd(), 127);

    // An octave within reach stays; a default octave far outside is not used.
    p.setWheelOctave (5);
    state().currentPatch->default_octave = 10.0f;
    p.applyInstrumentRange();
    EXPECT_EQ (p.wheelOctave, 5);
}

//==============================================================================
TEST_F (ToneGenPageNotesTest, TheNoteNameTapSoundsTheDetectedNote)
{
    struct Case
    {
        const char* what;
        float detected;
        int transpose;
        // The sounding pitch after transposition, while requested is the written pitch kept in the
        // slot.
        std::vector<int> received; // by the synthesiser
        int requested = 0;
    };
    // The detected pitch is rounded and then moved by octaves into 21 to 108: 112 drops to 100,
    // and 14.4 becomes 14 and rises to 26. Under -2, 68.8 rounds to a sounding 69, which is
    // written 69 + 2 = 71.
    const Case cases[] = {
        { "nothing detected yet", -1.0f, 0, {} },
        { "at concert pitch", 69.3f, 0, { 69 }, 69 },
        { "under a B flat transposition", 68.8f, -2, { 69 }, 71 },
        { "folded into the instrument's range", 112.0f, 0, { 100 }, 100 },
        { "folded up", 14.4f, 0, { 26 }, 26 },
    };
    auto& synth = startSynth (true);
    auto& p = makePage (TonePlayType::pitchWheel, 600, 900);
    ASSERT_TRUE (p.noteNameLabel.isVisible());
    double now = 50.0;
    p.noteClock = [&] { return now; };
    // The event carries the label as its component although the page's handler receives it; that
    // is how a tap on the name differs from the press on the page further down.
    const auto tap = widgettest::mouseEvent (p.noteNameLabel, juce::ModifierKeys::leftButtonModifier);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        usePatchRange (21.0f, 108.0f);
        config().transpose_note = c.transpose;
        p.lastDetectedNote = c.detected;
        // Emptied just before the tap, so the note-ons read next belong to this tap alone.
        synthfixtures::takeCollected (synth);
        p.mouseDown (tap);
        EXPECT_EQ (synthfixtures::takeNoteOns (synth), c.received);
        EXPECT_EQ (p.tappedNoteSounding, !c.received.empty());
        if (!c.received.empty())
            EXPECT_EQ (slot (0).requestedNote, c.requested);
        now += 0.3;
        p.mouseUp (tap);
        EXPECT_TRUE (soundingNotes().empty()) << "a short tap ends its note";
        EXPECT_FALSE (p.tappedNoteSounding);
    }

    // A long press keeps the note until the next press anywhere, which does nothing else.
    p.lastDetectedNote = 69.0f;
    config().transpose_note = 0;
    p.mouseDown (tap);
    now += 1.2;
    p.mouseUp (tap);
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 69 });
    // Emptied here so that the list checked below spans two presses: the one that ends the held
    // note and the one that plays.
    synthfixtures::takeCollected (synth);
    p.mouseDown (widgettest::mouseEvent (p, juce::ModifierKeys::leftButtonModifier, juce::Point<float> (2.0f, 2.0f)));
    EXPECT_TRUE (soundingNotes().empty());
    p.mouseUp (tap);
    p.mouseDown (tap);
    EXPECT_EQ (synthfixtures::takeNoteOns (synth), std::vector<int>{ 69 }) << "only this press plays";
    p.mouseUp (tap);

    // Under the sustain a tap ends the sustain instead.
    bridge->setSustained (true);
    p.mouseDown (tap);
    EXPECT_FALSE (bridge->isSustained());
    EXPECT_TRUE (synthfixtures::takeNoteOns (synth).empty());
}

TEST_F (ToneGenPageNotesTest, AChosenIntervalReArmsItsVoiceAndClosesTheChooser)
{
    auto& p = makePage (TonePlayType::pitchWheel, 600, 900);
    config().listenIntervalEnabled = { true, false, true };
    struct Case
    {
        int index, interval;
        size_t stored;
        bool reArmed;
    };
    // Index 9 is limited to the last voice, 2. A voice that is switched off stores its interval
    // but leaves the tracked note alone; an enabled one sets it to 0 so that listening starts
    // afresh.
    for (const auto& c : { Case{ 0, 7, 0, true }, Case{ 1, -5, 1, false }, Case{ 9, 4, 2, true } })
    {
        // Restored for each case, since a re-armed voice has just cleared it.
        bridge->trackedNote = 64.0f;
        p.intervalChooserChanged (nullptr, c.index, c.interval);
        EXPECT_EQ (config().listenInterval[c.stored], (float)c.interval) << c.index;
        EXPECT_EQ (bridge->trackedNote, c.reArmed ? 0.0f : 64.0f) << c.index;
    }

    // Declared before the box, which shows the chooser without owning it, so the box is destroyed
    // first.
    IntervalChooser chooser;
    chooser.setSize (200, 300);
    juce::CallOutBox box (chooser, { 10, 10, 20, 20 }, &p);
    ASSERT_TRUE (box.isVisible());
    p.intervalChooserChanged (&chooser, 0, 3);
    // A call-out is dismissed through a posted message, so the box stays visible until the message
    // loop has run.
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return !box.isVisible(); }));
}

TEST_F (ToneGenPageNotesTest, TheListeningButtonsSetTheirFlags)
{
    auto& p = makePage (TonePlayType::pitchWheel, 600, 900);
    // On and then off, so a flag that merely happened to hold the right value at the start cannot
    // pass.
    for (bool on : { true, false })
    {
        click (p.holdFirstButton, on);
        EXPECT_EQ (bridge->listenHold, on);
        click (p.keyFollowButton, on);
        EXPECT_EQ (config().listen_key_follow, on);
        click (p.micButton, on);
        EXPECT_EQ (bridge->micTrackingEnabled, on);
    }
}
