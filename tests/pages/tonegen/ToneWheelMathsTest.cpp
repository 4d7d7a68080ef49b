// Where a touch lands on the pitch wheel and which note it plays there.
#include "ToneGenTestSupport.h"

using namespace tonegentest;

using ToneWheelMaths = ToneGenTest;

// Checks the way from a touch to a note with tables of cases. getNoteIndexFromTouchPoint() turns
// the point into one of twelve sectors and keeps its distance from the centre; getNoteFromIndex()
// then makes a note of the sector, using the octave, the previous pitch class and the patch's
// range. The second call depends on the distance left by the first, so their order matters. The
// outline that accepts touches at all is checked apart from this, through hitTest().
TEST_F (ToneWheelMaths, PointToSector)
{
    ToneWheel wheel; // 638 x 638
    struct Case
    {
        float degrees; // clockwise from the top
        int sector;
    };
    // A sector reaches 15 degrees to either side of its note: sector 1 covers 15 to 45, and sector
    // 0 runs across the top from 345 to 15.
    const Case cases[] = {
        { 0.0f, 0 },    { 90.0f, 3 },  { 180.0f, 6 }, { 270.0f, 9 }, // the four directions
        { 14.0f, 0 },   { 16.0f, 1 },                                // border of C and C♯
        { 344.0f, 11 }, { 346.0f, 0 },                               // border of B and C
        { 194.0f, 6 },  { 196.0f, 7 },                               // border of F♯ and G
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (wheel.getNoteIndexFromTouchPoint (pointOnWheel (wheel, c.degrees, 0.4f)), c.sector)
            << c.degrees << " degrees";
        EXPECT_NEAR (wheel.touchDistance, 0.4f * 638.0f, 0.01f);
    }
}

TEST_F (ToneWheelMaths, OctaveFollowsThePreviousNoteWithinTheInstrumentsRange)
{
    struct Case
    {
        const char* what;
        int previousPitchClass, octave, sector;
        float lowest, highest; // patch range; 0, 0: no patch loaded
        int transpose;
        int notation;
        float key;
        int expectedNote;
    };
    // A after C would be 9 semitones up, so the octave drops and 57 lies 3 below 60. C after F
    // would be 5 down, so the octave rises and 72 lies 7 above 65. The range has the last word: in
    // 62 to 73 the 72 stands, but a transposition of 2 makes that 60 to 71, and the note falls
    // back to 60.
    const Case cases[] = {
        { "a fifth up stays", 0, 4, 7, 0, 0, 0, kNotationEnglish, 0, 67 },
        { "a fourth up stays", 0, 4, 5, 0, 0, 0, kNotationEnglish, 0, 65 },
        { "the tritone stays", 0, 4, 6, 0, 0, 0, kNotationEnglish, 0, 66 },
        { "a sixth up goes down a third", 0, 4, 9, 0, 0, 0, kNotationEnglish, 0, 57 },
        { "B4 then C gives C5", 11, 4, 0, 0, 0, 0, kNotationEnglish, 0, 72 },
        { "a fourth down turns into a fifth up", 5, 4, 0, 0, 0, 0, kNotationEnglish, 0, 72 },
        { "no previous pitch class: the octave as it is", -1, 4, 9, 0, 0, 0, kNotationEnglish, 0, 69 },
        { "no previous pitch class: no clamp", -1, 7, 2, 60, 71, 0, kNotationEnglish, 0, 98 },
        { "clamped at the bottom of a one-octave range", 0, 4, 9, 60, 71, 0, kNotationEnglish, 0, 69 },
        { "clamped at the top of a one-octave range", 11, 4, 0, 60, 71, 0, kNotationEnglish, 0, 60 },
        { "the same range written a tone lower", 11, 4, 0, 62, 73, 0, kNotationEnglish, 0, 72 },
        { "a transposition moves the written range", 11, 4, 0, 62, 73, 2, kNotationEnglish, 0, 60 },
        { "a movable-Do key moves it too", 0, 4, 9, 57, 68, 0, kNotationMoveableDo, 9, 69 },
        { "the same range in a fixed notation", 0, 4, 9, 57, 68, 0, kNotationEnglish, 9, 57 },
    };
    for (const auto& c : cases)
    {
        ToneWheel wheel;
        if (c.highest > 0)
            usePatchRange (c.lowest, c.highest);
        else
        {
            // The patch of an earlier case would otherwise go on limiting the notes.
            delete state().currentPatch;
            state().currentPatch = nullptr;
        }
        config().transpose_note = c.transpose;
        config().notation_type = c.notation;
        config().key_note = c.key;
        wheel.previousPitchClass = c.previousPitchClass;
        wheel.octave = c.octave;

        // Called for the distance it stores: the stop area is switched on below, and the point
        // must count as outside the centre disc.
        wheel.getNoteIndexFromTouchPoint (sectorPoint (wheel, c.sector));
        const float note = wheel.getNoteFromIndex (c.sector, true);
        EXPECT_EQ (note, (float)c.expectedNote) << c.what;
        // Choosing the note also updates the wheel's octave: for 57 it becomes 57 / 12 - 1 = 3.
        EXPECT_EQ (wheel.octave, c.expectedNote / 12 - 1) << c.what;
    }
}

TEST_F (ToneWheelMaths, TheCentreDiscPlaysNothingOnlyWhenPressed)
{
    ToneWheel wheel;
    struct Case
    {
        float radius;
        bool useStopArea;
        float expected;
    };
    // The disc's edge lies between 0.26 and 0.28 of the width. The exact centre has no direction
    // of its own and counts as sector 3, hence 60 + 3 = 63.
    const Case cases[] = {
        { 0.26f, true, -1.0f },
        { 0.28f, true, 60.0f },
        { 0.26f, false, 60.0f },
        { 0.0f, false, 63.0f },
    };
    for (const auto& c : cases)
    {
        const int sector = wheel.getNoteIndexFromTouchPoint (pointOnWheel (wheel, 0.0f, c.radius));
        EXPECT_EQ (wheel.getNoteFromIndex (sector, c.useStopArea), c.expected) << c.radius << " " << c.useStopArea;
    }
}

TEST_F (ToneWheelMaths, HitTestIsTheCircle)
{
    ToneWheel wheel;
    wheel.setSize (638, 638);
    struct Case
    {
        int x, y;
        bool inside;
    };
    // The circle has radius 319 about (319, 319), and its edge counts as inside. On the diagonal,
    // 94 is 225 away on both axes, about 318.2 in all; 93 is 226 away, about 319.6, and falls
    // outside.
    const Case cases[] = {
        { 319, 319, true }, { 319, 0, true },  { 0, 319, true }, { 638, 319, true }, { 639, 319, false },
        { 0, 0, false },    { 93, 93, false }, { 94, 94, true }, { 544, 544, true }, { 545, 545, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (wheel.hitTest (c.x, c.y), c.inside) << c.x << ", " << c.y;
}
