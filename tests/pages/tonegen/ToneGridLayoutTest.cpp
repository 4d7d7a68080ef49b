// The pitch grid's pads: which note each pad holds, which pads play, the row
// width by the view's width, the rows' height limits and the key marks.
#include "ToneGridTestSupport.h"
#include "support/gui/ScreenShots.h"

#include <set>

using namespace tonegentest;

namespace
{
// The view is 10 pixels wider than its grid: 610 gives a grid of 600, 50 a pad.
constexpr int fullRowViewWidth = 610;

struct RangeCase
{
    int low, high;
    int rows, topLeft, bottomLeft;
    const char* topLeftLabel;
    std::vector<int> disabled, enabled;
};

// The range is widened to whole rows starting at a multiple of 12: 55..91 becomes 48..95, which is
// 4 rows with 84 at the top left, and 0..127 becomes 0..131, which is 11 rows with 120 there. The
// disabled notes are the pads this adds.
const RangeCase rangeCases[] = {
    { 0, 127, 11, 120, 0, "C9", { 128, 131 }, { 0, 127 } },
    { 55, 91, 4, 84, 48, "C6", { 48, 54, 92, 95 }, { 55, 91 } },
};

class ToneGridLayout : public ToneGridViewTest
{
};
} // namespace

TEST_F (ToneGridLayout, RangesAtTwelveARow)
{
    for (const auto& c : rangeCases)
    {
        SCOPED_TRACE (std::to_string (c.low) + ".." + std::to_string (c.high));
        view->setNoteRange (c.low, c.high);
        view->setBounds (0, 0, fullRowViewWidth, 600);
        auto& g = grid();
        ASSERT_EQ (g.notesPerRow, 12);
        EXPECT_EQ (g.rowCount, c.rows);
        EXPECT_EQ (g.padCount, c.rows * 12);
        EXPECT_EQ (g.pads[0]->value, c.topLeft);
        EXPECT_EQ (g.pads[0]->label.getText(), c.topLeftLabel);
        // The last 12 pads form the bottom row, so this index is its leftmost pad.
        EXPECT_EQ (g.pads[g.padCount - 12]->value, c.bottomLeft);
        EXPECT_EQ (g.pads[g.padCount - 1]->value, c.bottomLeft + 11) << "rows run left to right";
        EXPECT_LT (g.getItemRect (0).getY(), g.getItemRect (g.padCount - 12).getY()) << "highest notes on top";

        for (int note : c.enabled)
            EXPECT_TRUE (pad (note).enabled) << note;
        for (int note : c.disabled)
        {
            EXPECT_FALSE (pad (note).enabled) << note;
            EXPECT_FLOAT_EQ (pad (note).getAlpha(), 0.4f);
            // The tap must neither reach the synth nor count as a press of the view.
            tap (note);
            EXPECT_TRUE (synthNotes().empty()) << "a disabled pad ignores touches: " << note;
            EXPECT_EQ (view->pressCount, 0);
        }
    }
}

TEST_F (ToneGridLayout, TheRowWidthSwitchAtTheBreakpointKeepsTheNotes)
{
    view->setNoteRange (55, 91);
    // Stats mode is on before the first layout, so the width changes below have rings to carry
    // over.
    view->setStatsMode (true);

    view->setBounds (0, 0, fullRowViewWidth - 1, 600);
    // This reference stays valid through the resizes, as the grid remains and only its pads are
    // replaced. A reference to a pad would not.
    auto& g = grid();
    EXPECT_EQ (g.notesPerRow, 6);
    // Rows of 6 start at multiples of 6, so 55..91 widens to 54..95: 42 notes in 7 rows, the top
    // one starting at 90.
    EXPECT_EQ (g.rowCount, 7) << "notes 54..95";
    EXPECT_EQ (g.pads[0]->value, 90);

    view->setSize (fullRowViewWidth, 600);
    EXPECT_EQ (g.notesPerRow, 12);
    EXPECT_EQ (g.rowCount, 4);
    EXPECT_EQ (g.pads.size(), 48) << "the pads were rebuilt";
    EXPECT_EQ (g.lowNote, 55);
    EXPECT_EQ (g.highNote, 91);
    EXPECT_EQ (g.pads[0]->value, 84);
    EXPECT_EQ (pad (60).label.getText(), "C4");
    // The rebuilt pads carry the rings of their own notes again.
    EXPECT_EQ (view->getRing (60).getParentComponent(), &pad (60));
    EXPECT_EQ (view->getRing (55).getParentComponent(), &pad (55));
    EXPECT_EQ (view->getRing (84).getParentComponent(), &pad (84));
    // Note 92 only fills up the top row, 84..95, and lies outside the range, so its pad gets no
    // ring.
    EXPECT_EQ (pad (92).displayComponent, nullptr);

    view->setSize (fullRowViewWidth - 1, 600);
    EXPECT_EQ (g.notesPerRow, 6);
    EXPECT_EQ (view->getRing (60).getParentComponent(), &pad (60));
}

TEST_F (ToneGridLayout, GridHeightStaysWithinItsRowLimits)
{
    view->setNoteRange (55, 91); // 4 rows of 12
    const struct
    {
        // With 4 rows the heights work out at 50, 75 and 100 pixels a row: a low view gets a grid
        // taller than itself, and a high one leaves space below the grid.
        int viewHeight, gridHeight;
    } cases[] = { { 100, 200 }, { 300, 300 }, { 1000, 400 } };
    for (const auto& c : cases)
    {
        view->setBounds (0, 0, fullRowViewWidth, c.viewHeight);
        EXPECT_EQ (grid().getBounds(), juce::Rectangle<int> (0, 0, 600, c.gridHeight)) << c.viewHeight;
    }

    // From 12 a row to 6 the rows double, and so do the limits.
    view->setBounds (0, 0, fullRowViewWidth - 1, 100);
    // The 7 rows of 54..95 at the lower limit of 50 pixels each.
    EXPECT_EQ (grid().getHeight(), 7 * 50);
}

TEST_F (ToneGridLayout, KeyOfDMarksTonicAndScaleByPitchClass)
{
    // 2 + 48 is 50, and 50 modulo 12 is 2, the pitch class of D.
    config().key_note = 2.0f + 12.0f * 4; // read modulo 12
    view->setNoteRange (21, 108);
    view->setBounds (0, 0, fullRowViewWidth, 600);
    // The D major scale without its tonic, pitch class 2, which is checked separately because it
    // alone is accented.
    const std::set<int> scale{ 4, 6, 7, 9, 11, 1 };
    auto& g = grid();
    for (int i = 0; i < g.padCount; ++i)
    {
        const auto& p = *g.pads[i];
        const int pitchClass = p.value % 12;
        SCOPED_TRACE (p.value);
        EXPECT_EQ (p.accented, pitchClass == 2);
        EXPECT_EQ (p.selected, pitchClass == 2 || scale.count (pitchClass) > 0);
    }
    EXPECT_EQ (pad (14).bodyRect.getFill().colour, juce::Colour (0xe61a6699))
        << "a D below the range, in the lowest row";
    // E belongs to the scale: the same blue as the tonic, but with alpha 0x80 instead of 0xe6. The
    // C below is outside the scale and grey.
    EXPECT_EQ (pad (64).bodyRect.getFill().colour, juce::Colour (0x801a6699));
    EXPECT_EQ (pad (60).bodyRect.getFill().colour, juce::Colour (0x994c4c4c));
}

TEST_F (ToneGridLayout, Screens)
{
    view->setNoteRange (21, 108);
    const juce::Colour pageGround (0xff141414);
    for (const int width : { fullRowViewWidth - 1, fullRowViewWidth })
    {
        view->setBounds (0, 0, width, 420);
        // Scrolls the row of note 71 to 4 pixels below the top edge. At 12 a row it holds both 64
        // and 67; at 6 a row 64 is in the next row down.
        view->setViewPosition (0, grid().getItemRect (padOf (71)).getY() - 4);
        press (0, 64); // a held pad, and a note sounding from elsewhere
        bridge->playNoteWithVelocity (67.0f, 1.0f, -1, false, 16, false);
        // Note 67 went straight to the bridge and touched no pad, so the pads are updated by hand
        // before the picture is taken.
        grid().setNotesAndLabels();
        const auto name = "ToneGridView-" + juce::String (width) + "x420";
        widgettest::writeScreen (*view, width, 420, name, pageGround);
        lift (0);
        // Lifting the finger does not end note 67, which would otherwise sound on into the next
        // width.
        bridge->stopAllNotes();
    }
}
