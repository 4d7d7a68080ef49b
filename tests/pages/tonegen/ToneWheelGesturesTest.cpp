// Presses, glides and releases on the pitch wheel, played through the
// controller's voice slots (no audio device).
#include "ToneGenTestSupport.h"
#include "support/gui/WidgetTestHelpers.h"

using namespace tonegentest;

namespace
{
/** Counts the notes the controller starts on its keyboard mirror. */
struct NoteOnCounter : juce::MidiKeyboardState::Listener
{
    void handleNoteOn (juce::MidiKeyboardState*, int, int, float) override { ++count; }
    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}
    // Tells a note that is held on from one that is started again, which soundingNotes() reports
    // alike.
    int count = 0;
};

// Drives a wheel by touch id and sector and watches it from three sides: the controller's slots,
// the calls recorded for the wheel's owner and the note-ons on the keyboard mirror. calls.take()
// empties the record, so a list holds what came since the last take, including releases from an
// earlier step.
class ToneWheelGestures : public ToneGenTest
{
protected:
    ToneWheelGestures()
    {
        wheel.addListener (&calls);
        // Were the second registration kept, the listener would record its calls twice and the
        // lists expected below would not match.
        wheel.addListener (&calls); // once only
        bridge->keyboardState.addListener (&noteOns);
    }
    // The counter is a member of this fixture and dies before the base fixture's controller, which
    // must not keep a pointer to it.
    ~ToneWheelGestures() override { bridge->keyboardState.removeListener (&noteOns); }

    void press (int touch, int sector) { wheel.touchPressed (touch, sectorPoint (wheel, sector)); }
    // Sectors are 30 degrees apart, so sector 2 is aimed at 60 degrees. The radius is a fraction
    // of the wheel's width, which puts the rim at 0.5.
    void glide (int touch, int sector, float radius = 0.4f)
    {
        wheel.touchMoved (touch, pointOnWheel (wheel, 30.0f * (float)sector, radius));
    }

    ToneWheel wheel;
    RecordingWheelListener calls;
    NoteOnCounter noteOns;
};
} // namespace

TEST_F (ToneWheelGestures, PressGlideAndReleaseOneTouch)
{
    press (0, 0);
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 60 });
    EXPECT_EQ (slot (0).holder, 0);
    EXPECT_EQ (wheel.touchVoices[0], 0);
    EXPECT_EQ (config().tone_octave, 4);
    EXPECT_EQ (calls.take(), (std::vector<std::string>{ "pressed", "started 0" })) << "no octave change, no call";

    // 10 degrees is still within the 15 degrees that sector 0 reaches to either side.
    wheel.touchMoved (0, pointOnWheel (wheel, 10.0f, 0.45f)); // within the sector
    EXPECT_EQ (noteOns.count, 1) << "nothing sent";

    glide (0, 2);
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 62 }) << "the note moves in its slot";
    EXPECT_TRUE (slot (0).active);
    EXPECT_EQ (slot (0).holder, 0) << "still held by the touch";
    // The glide sends a second note-on, yet the slot and its holder stay the same.
    EXPECT_EQ (noteOns.count, 2);

    glide (0, 6, 0.1f); // across the centre disc: no stop area while sliding
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 66 });

    // The point lies straight under the centre, at 180 degrees, so it still belongs to sector 6
    // and the count stays at 3.
    wheel.touchMoved (0, { 319.0f, 700.0f }); // below the wheel
    EXPECT_EQ (noteOns.count, 3);
    EXPECT_TRUE (calls.take().empty());

    wheel.touchReleased (0);
    EXPECT_TRUE (soundingNotes().empty());
    EXPECT_EQ (slot (0).holder, -1);
    EXPECT_EQ (wheel.touchVoices[0], -1);
    EXPECT_EQ (wheel.previousPitchClass, -1) << "without the automatic octave the next press starts afresh";
    EXPECT_EQ (calls.take(), std::vector<std::string>{ "released" });
}

TEST_F (ToneWheelGestures, AloneNoteGlidesIntoTheNearestOctaveAndTellsTheOwner)
{
    config().auto_octave_shift = true;
    press (0, 9); // A4
    // From A4, 69, C5 is 3 semitones up at 72, while C4 is 9 down at 60.
    glide (0, 0); // C5 is nearer than C4
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 72 });
    // From 72, B4 is 1 semitone down at 71, while B5 would be 11 up.
    glide (0, 11); // back down to B4
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 71 });
    EXPECT_EQ (calls.take(), (std::vector<std::string>{ "pressed", "started 0", "octave 5", "octave 4" }));
    wheel.touchReleased (0);
    EXPECT_EQ (wheel.previousPitchClass, 11) << "the automatic octave remembers the last note";

    press (0, 0); // C5 after B4
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 72 });
    EXPECT_EQ (config().tone_octave, 5);
    // The release comes from the first gesture. The octave call precedes the start because the
    // note is worked out before a slot is asked for it.
    EXPECT_EQ (calls.take(), (std::vector<std::string>{ "released", "pressed", "octave 5", "started 0" }));
}

TEST_F (ToneWheelGestures, TwoTouchesEachHoldTheirOwnSlot)
{
    config().auto_octave_shift = true;
    press (0, 0);
    // Touch 3 gets slot 1, so touch ids and slot numbers must not be mixed up: touchVoices leads
    // from the touch to the slot, holder from the slot back to the touch.
    press (3, 4);
    EXPECT_EQ (soundingNotes(), (std::vector<int>{ 60, 64 }));
    EXPECT_EQ (slot (1).holder, 3);
    EXPECT_EQ (wheel.touchVoices[3], 1);

    glide (3, 9); // in a chord the octave stays: A4, not A3
    EXPECT_EQ (soundingNotes(), (std::vector<int>{ 60, 69 }));

    wheel.touchReleased (0);
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 69 });
    wheel.touchReleased (3);
    EXPECT_TRUE (soundingNotes().empty());
}

TEST_F (ToneWheelGestures, ReleaseUnderTheSustainLeavesTheNoteToTheSustain)
{
    bridge->setSustained (true);
    press (0, 4);
    glide (0, 5);
    // The holder is what keeps the note here, as touch 0 is still down.
    bridge->setSustained (false);
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 65 }) << "a held note outlives the sustain's release";

    bridge->setSustained (true);
    wheel.touchReleased (0);
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 65 });
    // The touch lets go of the slot at once, although the note in it sounds on. With no holder
    // left, the end of the sustain below stops it.
    EXPECT_EQ (slot (0).holder, -1);
    EXPECT_EQ (wheel.touchVoices[0], -1);

    bridge->setSustained (false);
    EXPECT_TRUE (soundingNotes().empty());
}

TEST_F (ToneWheelGestures, APressThatGetsNoSlotLeavesTheTouchIdle)
{
    config().auto_octave_shift = true;
    bridge->setSustained (true);
    press (0, 4);
    wheel.touchReleased (0);
    press (0, 7);
    wheel.touchReleased (0);
    // E and G now ring on under the sustain with no touch on them; their calls are dropped so that
    // the list below starts with the third press.
    calls.take();

    press (1, 4); // the sustained E again: the controller silences it instead of starting one
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 67 });
    EXPECT_EQ (wheel.touchVoices[1], -1);
    // The refused press leaves the memory at G, so the next octave choice is not measured from an
    // E that did not start.
    EXPECT_EQ (wheel.previousPitchClass, 7);
    // The owner hears of the press, but no start follows because no slot was given.
    EXPECT_EQ (calls.take(), std::vector<std::string>{ "pressed" });
}

TEST_F (ToneWheelGestures, TheCentreStopsEverythingOnlyOnASingleVoiceWheel)
{
    const auto centre = pointOnWheel (wheel, 0.0f, 0.1f);
    struct Case
    {
        int maxVoices;
        bool clearsSustain;
        bool stopsNotes, endsSustain;
    };
    // The first case shows that the sustain flag has no effect on a wheel with several voices; the
    // other two show that a single voice stops the notes and that the flag decides about the
    // sustain.
    const Case cases[] = {
        { 8, true, false, false },
        { 1, false, true, false },
        { 1, true, true, true },
    };
    for (const auto& c : cases)
    {
        // The first case leaves its note sounding, so a case has to begin from silence.
        bridge->stopAllNotes();
        // The note does not come from the wheel, which shows that the centre stops more than the
        // wheel's own touches.
        bridge->playNoteWithVelocity (62.0f, 1.0f, -1, false, 29, false); // from elsewhere: MIDI, a drone
        bridge->setSustained (true);
        wheel.maxVoices = c.maxVoices;
        wheel.clearsSustain = c.clearsSustain;

        wheel.touchPressed (0, centre);
        EXPECT_EQ (soundingNotes().empty(), c.stopsNotes) << c.maxVoices << " " << c.clearsSustain;
        EXPECT_EQ (bridge->isSustained(), !c.endsSustain) << c.maxVoices << " " << c.clearsSustain;
        wheel.touchReleased (0);
        EXPECT_EQ (calls.take(), (std::vector<std::string>{ "pressed", "released" }));
        // The sustain outlasts the first two cases and would otherwise carry over into the next
        // one.
        bridge->setSustained (false);
    }
}

TEST_F (ToneWheelGestures, TheVoiceLimitBoundsTheSlots)
{
    wheel.maxVoices = 1;
    press (0, 0);
    press (1, 7); // the single voice moves to the new note
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 67 });
    // Touch 0 is still down, yet slot 0 now belongs to touch 1, as the limit leaves no other slot.
    EXPECT_EQ (wheel.touchVoices[1], 0);
}

TEST_F (ToneWheelGestures, TouchIdsOutsideTheTableAreIgnored)
{
    press (0, 0);
    calls.take();
    // 16 is the first id past the table's end and 15, pressed below, the last one inside it.
    for (int id : { 16, 40, -1 })
    {
        press (id, 7);
        glide (id, 9);
        wheel.touchReleased (id);
        EXPECT_EQ (soundingNotes(), std::vector<int>{ 60 }) << id;
    }
    EXPECT_TRUE (calls.take().empty());
    press (15, 7);
    EXPECT_EQ (soundingNotes(), (std::vector<int>{ 60, 67 }));
}

TEST_F (ToneWheelGestures, MouseEventsPlayAsTouchZero)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    wheel.mouseDown (widgettest::mouseEvent (wheel, left, sectorPoint (wheel, 3)));
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 63 });
    EXPECT_EQ (slot (0).holder, 0);
    wheel.mouseDrag (widgettest::mouseEvent (wheel, left, sectorPoint (wheel, 4)));
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 64 });
    wheel.mouseUp (widgettest::mouseEvent (wheel, {}, sectorPoint (wheel, 4)));
    EXPECT_TRUE (soundingNotes().empty());
}

TEST_F (ToneWheelGestures, TheSpaceBarPlaysTheFocusedLabelOncePerPress)
{
    bool spaceDown = false;
    // The real keyboard is replaced by a flag, so the test decides when the key counts as
    // released.
    wheel.isSpaceBarDown = [&spaceDown] { return spaceDown; };
    const juce::KeyPress space (juce::KeyPress::spaceKey);

    EXPECT_FALSE (wheel.keyPressed (space)) << "no label focused";

    // A press on the centre before must not turn the space bar into one.
    wheel.touchPressed (0, pointOnWheel (wheel, 0.0f, 0.1f));
    wheel.touchReleased (0);
    calls.take();

    // The focus change is handed over directly, so no window or real focus is needed.
    // playingLabelIndex leads from the pitch class to the position of its label.
    wheel.globalFocusChanged (&wheel.labels[(size_t)ToneWheel::playingLabelIndex[7]]);
    EXPECT_EQ (wheel.focusedLabel, 7);
    spaceDown = true;
    // A held key arrives as repeated presses. They must all be reported as handled, but only the
    // first may start a note.
    for (int repeat = 0; repeat < 4; ++repeat)
        EXPECT_TRUE (wheel.keyPressed (space));
    EXPECT_FALSE (wheel.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 67 }) << "repeats start nothing";
    EXPECT_EQ (slot (0).holder, 7) << "the pitch class is the touch id";

    // The callback does not say which key changed, so the wheel has to ask whether the space bar
    // is still down before it ends the note.
    wheel.keyStateChanged (true); // another key: the space bar still down
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 67 });

    spaceDown = false;
    wheel.keyStateChanged (false);
    EXPECT_TRUE (soundingNotes().empty());
    EXPECT_EQ (calls.take(), (std::vector<std::string>{ "pressed", "started 0", "released" }));

    wheel.globalFocusChanged (nullptr);
    EXPECT_EQ (wheel.focusedLabel, -1);
}
