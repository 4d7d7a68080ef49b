// Presses, slides and releases on the pitch grid, played through the controller's
// voice slots into a synthesiser that runs without an audio device.
#include "ToneGridTestSupport.h"

using namespace tonegentest;
using DragMode = juce::Viewport::ScrollOnDragMode;

namespace
{
// Plays the grid by touch and checks the outcome in the synthesiser's note messages, the pads'
// active flags and the controller's voice slots. synthNotes() empties the MIDI collector as it
// reads, so an expectation sees only what was sent since the previous call, and moving or dropping
// one changes what the next one gets. The constructor fixes the range at 55 to 91 and then drains
// the collector once, so that a test starts from an empty list.
class ToneGridPlaying : public ToneGridViewTest
{
protected:
    ToneGridPlaying()
    {
        view->setNoteRange (55, 91);
        view->setBounds (0, 0, 610, 400);
        synthNotes();
    }
};
} // namespace

TEST_F (ToneGridPlaying, TapSoundsThePadAndHoldsTheScrollWhilePressed)
{
    EXPECT_EQ (view->getScrollOnDragMode(), DragMode::nonHover);
    press (0, 60);
    EXPECT_EQ (synthNotes(), Notes{ "on 60" });
    EXPECT_TRUE (pad (60).active);
    EXPECT_EQ (config().tone_octave, 4);
    EXPECT_EQ (view->getScrollOnDragMode(), DragMode::never) << "a drag now plays";

    lift (0);
    EXPECT_EQ (synthNotes(), Notes{ "off 60" });
    EXPECT_FALSE (pad (60).active);
    EXPECT_EQ (view->getScrollOnDragMode(), DragMode::nonHover);

    // The stored octave follows the pressed note: 79 / 12 - 1 = 5, where 60 gave 4.
    press (0, 79);
    EXPECT_EQ (config().tone_octave, 5);
    lift (0);
}

TEST_F (ToneGridPlaying, SlidesPlayAGlissandoAndStopAtTheRangesEnd)
{
    press (0, 90);
    slide (0, 91);
    EXPECT_EQ (synthNotes(), (Notes{ "on 90", "off 90", "on 91" }));
    EXPECT_FALSE (pad (90).active);
    EXPECT_TRUE (pad (91).active);

    slide (0, 92); // above the instrument's range
    EXPECT_EQ (synthNotes(), Notes{ "off 91" }) << "the note stops, nothing new starts";
    EXPECT_FALSE (pad (91).active);
    EXPECT_FALSE (pad (92).active);

    lift (0); // on the disabled pad: the press still ends
    EXPECT_EQ (view->pressCount, 0);
    EXPECT_EQ (view->getScrollOnDragMode(), DragMode::nonHover);
    EXPECT_TRUE (soundingNotes().empty());
}

TEST_F (ToneGridPlaying, SecondTapSilencesUnderSustainAndRestrikesWithout)
{
    bridge->setSustained (true);
    tap (60);
    EXPECT_EQ (synthNotes(), Notes{ "on 60" }) << "the sustain keeps it after the release";
    EXPECT_TRUE (pad (60).active);
    tap (60);
    EXPECT_EQ (synthNotes(), Notes{ "off 60" });
    EXPECT_FALSE (pad (60).active);
    EXPECT_TRUE (soundingNotes().empty());

    bridge->setSustained (false);
    press (0, 60);
    press (1, 60); // a second finger on the sounding pad
    // The off between the two ons shows that the old voice ends before the new one starts, so the
    // pad holds one voice.
    EXPECT_EQ (synthNotes(), (Notes{ "on 60", "off 60", "on 60" }));
    EXPECT_EQ (soundingNotes(), std::vector<int>{ 60 });
    lift (1);
    lift (0);
    EXPECT_TRUE (soundingNotes().empty());
}

TEST_F (ToneGridPlaying, AtMostSixteenVoices)
{
    // The notes 60 to 79 all lie inside the range, so only the voice limit can refuse the last
    // four.
    for (int touch = 0; touch < 20; ++touch)
        press (touch, 60 + touch);
    EXPECT_EQ (soundingNotes().size(), 16u);
    for (int s = 16; s < ActionBridge::numVoiceSlots; ++s)
        EXPECT_FALSE (slot (s).active) << s;
    // 60 + 15 = 75: the later presses have not taken over the last slot.
    EXPECT_EQ (slot (15).requestedNote, 75);
}

TEST_F (ToneGridPlaying, UnderATranspositionThePadOfTheWrittenNoteLights)
{
    config().transpose_note = -2;
    press (0, 60);
    EXPECT_EQ (synthNotes(), Notes{ "on 58" });
    EXPECT_EQ (config().tone_octave, 3) << "the octave of the sounding note";
    lift (0);

    bridge->setSustained (true);
    tap (60);
    // The refresh sets the pads again from the sounding note, 58, which must be led back to the
    // written 60.
    grid().setNotesAndLabels(); // the page's refresh
    EXPECT_TRUE (pad (60).active);
    EXPECT_FALSE (pad (58).active);

    tap (60);
    // The first off belongs to the lift before the sustain, as nothing has been drained since the
    // first press.
    EXPECT_EQ (synthNotes(), (Notes{ "off 58", "on 58", "off 58" })) << "the second tap silences it";
    grid().setNotesAndLabels();
    EXPECT_FALSE (pad (60).active);
}
