// The sound page's layout: the orientation, the sidebar strip, the controls each
// play type shows, flex boxes built anew on every pass for the play type and
// orientation, then the children that hang off others, the readout fonts and the
// exercise panel's place. Every pass clears and refills its boxes, so two passes
// give the same arrangement.
#include "model/NotationType.h"
#include "pages/tonegen/ToneGenPage.h"
#include "state/AppState.h"
#include "widgets/FlexItemSpec.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
using S = FlexItemSpec;
using Align = juce::FlexItem::AlignSelf;
using Dir = juce::FlexBox::Direction;

// These stand outside Common because both a button's own box and the row's least width are
// computed from them. One button takes 40 plus a margin of 2 on either side, 44 in all, so
// changing either number moves both results together.
constexpr float quickButtonMinWidth = 40, quickButtonMargin = 2;

/** Boxes every play type shares. */
struct Common
{
    // The statistics row: practice time, streak icon, streak days.
    static constexpr S timeCounter{ .grow = 1, .minWidth = 34, .minHeight = 18 };
    static constexpr S streakIcon{ .grow = 0, .minWidth = 11, .minHeight = 18 };
    // Spare width goes 1 to 0.2 between the time and the days, while the icon, with no growth,
    // keeps its 11 pixels. With 60 pixels to spare the time gets 50 more and the days get 10.
    static constexpr S streakDays{ .grow = 0.2f, .minWidth = 34, .minHeight = 18 };
    // The statistics column: the row (with the streaks only), the bar, the duration.
    static constexpr S statsRow = S{ .grow = 1, .minWidth = 36 }.withHeight (20);
    static constexpr S statsBar = S{ .grow = 1, .minWidth = 36 }.withHeight (22);
    // The margin counts on both sides, so this line takes 18 + 2 * 2 = 22 pixels. With the bar's
    // 22 the column needs 44, and with the 20 pixel time row 64. TopBar's two statistics heights
    // have to stay above these sums.
    static constexpr S totalDuration = S{ .grow = 1, .minWidth = 36, .margin = 2 }.withHeight (18);

    static constexpr S interval{ .grow = 1, .minWidth = 20, .minHeight = 20 };

    static constexpr S quickButton{
        .grow = 1, .minWidth = quickButtonMinWidth, .minHeight = 32, .margin = quickButtonMargin
    };
    /** The row never narrower than its buttons side by side, margins included, and
        in the keyboard and grid rows never wider than this. */
    static constexpr float quickRowMinWidth =
        ToneGenPage::Layout::numQuickTransposeButtons * (quickButtonMinWidth + 2 * quickButtonMargin);
    static constexpr float quickRowMaxWidth = 480;

    static constexpr S topBar{ .minWidth = 80 }; // its height is fixed per pass

    // The wheel's note-name row: the name, and the accidental over the octave.
    static constexpr S noteName{ .grow = 2, .minWidth = 30, .minHeight = 40 };
    // The name takes two thirds of the spare width and this column one third, until the column
    // reaches 100 pixels. Its minimum height of 40 is that of the two accidental boxes stacked in
    // it, 20 each.
    static constexpr S accidentalColumn{ .grow = 1, .minWidth = 20, .maxWidth = 100, .minHeight = 40, .margin = 2 };
    static constexpr S accidental{ .grow = 1, .minWidth = 15, .minHeight = 20 };

    // Cents column of the wheel: offset, "cents", offset from equal temperament, a gap.
    static constexpr S wheelCentsOffset{ .grow = 2, .minWidth = 20, .minHeight = 20 };
    static constexpr S centsStatic{ .minWidth = 20, .minHeight = 12, .maxHeight = 24 };
    static constexpr S equalCents{ .minWidth = 20, .minHeight = 12, .maxHeight = 18 };
    // An empty strip at the bottom of the column, which lifts the three labels a little so that
    // the lowest stays clear of the column's end.
    static constexpr S centsGap{ .minHeight = 5 };
    // Cents column of the other play types: the equal-temperament offset above the offset.
    static constexpr S centsOffset{ .grow = 3, .minWidth = 20, .minHeight = 20 };

    // Information column (not the wheel): frequency, transposition, reference.
    static constexpr S infoSpacer{ .grow = 2 };
    static constexpr S hertz = S{ .grow = 1, .minWidth = 20, .margin = 1 }.withHeight (20);
    // Unlike the frequency line above, which has a fixed height, these lines can give way: between
    // 14 and 20 pixels each, as the readout row allows.
    static constexpr S infoLine{ .grow = 1, .minWidth = 20, .minHeight = 14, .maxHeight = 20, .margin = 1 };

    static constexpr float exerciseMaxHeight = 140; // where the panel lies in the wheel's tuner area
};

/** The top bar of full pages: temperament, statistics, metronome. */
struct TopBar
{
    // Vertical layout; the buttons' maximum height is the bar's.
    static constexpr S button{ .grow = 1, .minWidth = 80, .maxWidth = 120, .minHeight = 40 };
    static constexpr S spacer{ .grow = 0.25f, .minWidth = 2 };
    static constexpr S stats{ .grow = 2, .minWidth = 36, .maxWidth = 200, .margin = 2 };
    // Chosen by whether the time row is in the column. The contents need 64 pixels with it and 44
    // without, margins included, so each height leaves 6 over. A taller part in the statistics
    // column needs these raised as well.
    static constexpr float statsHeightWithTimes = 70, statsHeight = 50;
    // Horizontal layout.
    static constexpr S buttonWide{ .grow = 1, .minWidth = 60, .maxWidth = 120, .minHeight = 40 };
    // In the horizontal bar there is one spacer, left of the statistics. It grows at 1 against
    // their 0.35, so it takes most of the spare width and pushes the statistics towards the
    // metronome button.
    static constexpr S spacerWide{ .grow = 1, .minWidth = 10 };
    static constexpr S statsWide{ .grow = 0.35f, .minWidth = 50, .minHeight = 40, .maxHeight = 50, .margin = 2 };
};

// The vertical wheel page from top to bottom: the tuner area, the exercise panel when it is shown,
// then the controls. Spare height goes 5 to 2 between the first two, so 140 spare pixels become
// 100 and 40 while the panel is below its maximum. The controls do not grow.
struct WheelVertical
{
    static constexpr S tunerArea{ .grow = 5, .minWidth = 100, .minHeight = 100, .margin = 4 };
    static constexpr S wheelArea{ .grow = 1, .minWidth = 100, .minHeight = 100 };
    static constexpr S exercise{ .grow = 2, .minWidth = 100, .maxHeight = Common::exerciseMaxHeight };
    // With no growth the controls stay at the minimum composeWheel gives them from their rows. The
    // rows' own minimums add up to 50 + 3 + 22 + 3 + 56 = 134, so a new row has to fit under the
    // 300 limit too.
    static constexpr S controls{ .grow = 0, .minWidth = 100, .maxHeight = 300, .margin = 4 };
    static constexpr S micRow{ .minWidth = 80, .minHeight = 50 };
    static constexpr S micRowButton{ .minWidth = 60, .minHeight = 50, .margin = 2 }; // mic and mode
    static constexpr S growSpacer{ .grow = 1 };
    static constexpr S gap{ .minWidth = 80, .minHeight = 3 };
    static constexpr S referenceRow{ .minWidth = 80, .minHeight = 22 };
    static constexpr S aRef{ .grow = 1, .minWidth = 80, .minHeight = 18, .margin = 2 };
    static constexpr S hertz{ .grow = 1, .minWidth = 80, .minHeight = 20, .margin = 2 };
    // 56 covers the 50 pixel buttons and their margins of 2 above and below, 54 in all, with 2
    // left over.
    static constexpr S soundRow{ .minWidth = 80, .minHeight = 56 };
    static constexpr S instrument{ .grow = 2, .minWidth = 50, .minHeight = 50, .margin = 2 };
    static constexpr S transpose{ .grow = 1, .minWidth = 50, .minHeight = 50, .margin = 2 };
    static constexpr S quickRow{ .grow = 0, .minWidth = Common::quickRowMinWidth, .minHeight = 32 };
};

// The horizontal wheel page from left to right: the mic button, the tuner area and the column of
// controls. Spare width is shared 0.66 to 0.3, so of 96 spare pixels the tuner area takes 66 and
// the controls take 30.
struct WheelHorizontal
{
    // In a row the cross axis runs vertically, so flexEnd puts the mic button at the bottom of the
    // page. Stretched, it would fill the whole height, and Hold First, which is placed above it,
    // would leave the page.
    static constexpr S mic{ .grow = 0, .minWidth = 60, .minHeight = 44, .margin = 2, .alignSelf = Align::flexEnd };
    static constexpr S tunerArea{ .grow = 0.66f, .minWidth = 60, .minHeight = 100, .margin = 10 };
    static constexpr S wheelArea{ .grow = 1, .minWidth = 100, .minHeight = 100 };
    static constexpr S exercise{ .grow = 2, .maxHeight = Common::exerciseMaxHeight };
    static constexpr S controls{ .grow = 0.3f, .minWidth = 100, .margin = 4 };
    // The body is laid out over the whole content rectangle, top bar included. This spacer keeps
    // the first 56 pixels of the column free, where the metronome button lies on a full page.
    static constexpr S topSpacer{ .grow = 1, .minWidth = 80, .minHeight = 56 };
    // Equal minimum and maximum widths pin the button at 60, and centring keeps it in the middle
    // of the column, whatever width the column gets.
    static constexpr S mode{ .minWidth = 60, .maxWidth = 60, .minHeight = 40, .margin = 2, .alignSelf = Align::center };
    static constexpr S transpose{
        .minWidth = 120, .maxWidth = 140, .minHeight = 40, .margin = 1, .alignSelf = Align::center
    };
    static constexpr S quickRow{ .minWidth = Common::quickRowMinWidth, .minHeight = 40 };
    static constexpr S gap{ .minWidth = 80, .minHeight = 2 };
    static constexpr S aRef{ .minWidth = 80, .minHeight = 18 };
    static constexpr S hertz{ .minWidth = 80, .minHeight = 20 };
    static constexpr S growSpacer{ .grow = 1, .minWidth = 80 };
    // On a page with a temperament button this box just reserves room: placeFixedOffsets moves the
    // label beside that button afterwards. Without the button the label stays here.
    static constexpr S topInfo{ .minWidth = 80, .minHeight = 18, .margin = 2 };
    static constexpr S instrument{ .minWidth = 80, .minHeight = 44, .margin = 2, .alignSelf = Align::stretch };
};

/** String pads, keyboard and grid in the vertical layout. */
struct NotesVertical
{
    // Set against the lower column's growth of 8, this gives the tuner area very little of the
    // spare height: of 170 spare pixels it takes 10 and the pads or keys take 160. Its real height
    // comes from the minimum set in composeVerticalTunerArea.
    static constexpr S tunerArea{ .grow = 0.5f, .minWidth = 100, .margin = 2 };
    static constexpr float tunerAreaMinHeight = 70;
    static constexpr S readoutRow{ .grow = 0, .minWidth = 100, .minHeight = 60 };
    static constexpr S gap{ .minWidth = 5, .minHeight = 7 };
    static constexpr S exercise{ .grow = 1 };
    static constexpr S bar{ .grow = 1, .minWidth = 100, .minHeight = 50 };
    // The readout row beside the exercise panel: a short lead, the bar, cents, information.
    static constexpr S leadBesidePanel{ .grow = 0.1f, .minWidth = 50, .maxWidth = 100 };
    // The bar takes five parts of the spare width against one each for cents and information.
    // Those two have maximum widths, so on a wide page nearly all further width goes to the bar.
    static constexpr S barBesidePanel{ .grow = 5, .minWidth = 100, .minHeight = 60 };
    static constexpr S centsBesidePanel{ .grow = 1, .minWidth = 100, .maxWidth = 150, .minHeight = 32 };
    static constexpr S infoBesidePanel{ .grow = 1, .minWidth = 80, .maxWidth = 120, .minHeight = 42 };
    // The readout row over the bar.
    static constexpr S lead{ .grow = 1, .minWidth = 20, .minHeight = 120 };
    static constexpr S cents{ .grow = 1, .minWidth = 20, .minHeight = 32 };
    static constexpr S info{ .grow = 1.3f, .minWidth = 20, .minHeight = 42 };

    static constexpr S lowerColumn{ .grow = 8, .minWidth = 100, .minHeight = 80, .margin = 2 };
    static constexpr S controlRow{ .grow = 0, .minWidth = 80, .minHeight = 50, .margin = 2 };
    static constexpr S keysInputColumn{ .grow = 1, .minWidth = 80, .minHeight = 50, .margin = 2 };
    static constexpr S padsInputColumn{ .grow = 1, .minWidth = 80, .minHeight = 20 };
    static constexpr S soundRow{ .grow = 0, .minWidth = 80, .minHeight = 56 };

    static constexpr S controlButton{ .minWidth = 47, .minHeight = 30, .margin = 2 };
    static constexpr S controlMode{ .minWidth = 54, .minHeight = 30, .margin = 2 };
    // Two of these stand in the control row with the same growth. They split the buttons into a
    // left, a middle and a right group with equal gaps between them.
    static constexpr S controlSpacer{ .grow = 1 };

    static constexpr S keysInput{ .grow = 1, .minWidth = 80, .minHeight = 80, .margin = 2 };
    static constexpr S keysRecording{ .minWidth = 80, .minHeight = 14, .margin = 1 };
    static constexpr S pads{ .grow = 1, .minWidth = 80, .minHeight = 60, .margin = 2 };
    static constexpr S padsRecording{ .minWidth = 80, .minHeight = 16, .margin = 2 };

    // The sound row.
    static constexpr S mic{ .minWidth = 60, .minHeight = 50, .margin = 2 };
    static constexpr S keysInstrument{ .grow = 2, .minWidth = 50, .minHeight = 50, .margin = 2 };
    static constexpr S soundButton{ .grow = 1, .minWidth = 50, .minHeight = 50, .margin = 2 };
    static constexpr S quickRow{ .grow = 1,
                                 .minWidth = Common::quickRowMinWidth,
                                 .maxWidth = Common::quickRowMaxWidth,
                                 .minHeight = 50,
                                 .margin = 2 };
    static constexpr S padsMode{ .minWidth = 60, .minHeight = 50, .margin = 2 };
};

/** Keyboard and grid in the horizontal layout. */
struct KeysHorizontal
{
    static constexpr S tunerArea{ .grow = 0, .minWidth = 60, .margin = 5 };
    static constexpr float tunerAreaMinHeight = 65;
    // Clear of the temperament button on the left and the metronome button on the right.
    static constexpr S leftClearance{ .minWidth = 110 };
    // The top bar lies over the top of the body in this layout, so the tuner area runs between its
    // two outer buttons. Those are at most 120 wide, as TopBar::buttonWide sets; a wider button
    // there needs wider clearances here.
    static constexpr S rightClearance{ .minWidth = 116 };
    static constexpr S readoutRow{ .grow = 1, .minWidth = 100, .minHeight = 45 };
    static constexpr S info{ .grow = 1, .minHeight = 52 };
    static constexpr S cents{ .grow = 1, .minHeight = 32 };
    static constexpr S bar{ .grow = 2, .minWidth = 100, .minHeight = 45 };

    static constexpr S exerciseRow{ .grow = 0, .minWidth = 100 };
    // The two frames keep 120 pixels free on each side, which is enough for the top bar's outer
    // buttons, since the panel then stands at the top of the body.
    static constexpr S exerciseFrame{ .minWidth = 120, .minHeight = 10 }; // on short pages only
    static constexpr S exercise{ .grow = 1 };

    static constexpr S lowerColumn{ .grow = 1, .minWidth = 100, .minHeight = 120, .margin = 2 };
    static constexpr S controlRow{ .grow = 0, .minWidth = 80, .minHeight = 44, .margin = 2 };
    // The row above does not grow, so this column takes all the spare height and the keys or grid
    // get what the control row leaves.
    static constexpr S inputColumn{ .grow = 1, .minWidth = 80, .minHeight = 12, .margin = 1 };
    static constexpr S keyboard{ .grow = 1, .minWidth = 80, .minHeight = 80, .margin = 2 };
    static constexpr S grid{ .grow = 1, .minWidth = 80, .minHeight = 80 };
    static constexpr S recording{ .minWidth = 80, .minHeight = 10 };

    // The control row, left to right.
    static constexpr S lead{ .minWidth = 50, .margin = 2 };
    static constexpr S button{ .minWidth = 60, .minHeight = 36, .margin = 2 };
    static constexpr S exerciseButton{ .minWidth = 60, .minHeight = 30, .margin = 2 };
    static constexpr S growSpacer{ .grow = 1, .margin = 2 };
    static constexpr S instrument{ .grow = 2, .minWidth = 60, .minHeight = 36, .margin = 2 };
    static constexpr S transpose{ .grow = 1, .minWidth = 60, .minHeight = 36, .margin = 2 };
    static constexpr S quickRow{ .grow = 1,
                                 .minWidth = Common::quickRowMinWidth,
                                 .maxWidth = Common::quickRowMaxWidth,
                                 .minHeight = 36,
                                 .margin = 2 };
    static constexpr S quickTrail{ .minWidth = 3, .margin = 2 };
};

/** String pads in the horizontal layout. */
struct PadsHorizontal
{
    // 110 holds the 60 pixel readout row and the 45 pixel bar row, with 5 over. As the area has no
    // growth, any further height goes to the pads.
    static constexpr S tunerArea{ .grow = 0, .minWidth = 60, .minHeight = 110, .margin = 10 };
    static constexpr S readoutRow{ .grow = 0, .minWidth = 100, .minHeight = 60 };
    // The same width at both ends keeps the readouts away from the corners, where the top bar's
    // buttons lie over the body on a full page.
    static constexpr S clearance{ .minWidth = 100 };
    static constexpr S info{ .grow = 0.8f, .minHeight = 52 };
    static constexpr S cents{ .grow = 1, .minHeight = 32 };
    static constexpr S middle{ .grow = 1.2f, .minWidth = 10 };
    static constexpr S barRow{ .grow = 1, .minWidth = 100, .minHeight = 45 };
    static constexpr S barSide{ .minWidth = 60, .minHeight = 20, .margin = 2 };
    static constexpr S bar{ .grow = 1, .minWidth = 100, .minHeight = 45 };

    static constexpr S lowerColumn{ .grow = 1, .minWidth = 100, .minHeight = 120, .margin = 4 };
    static constexpr S inputColumn{ .grow = 1, .minWidth = 80, .minHeight = 20 };
    static constexpr S pads{ .grow = 1, .minWidth = 80, .minHeight = 60, .margin = 2 };
    static constexpr S recording{ .minWidth = 80, .minHeight = 14, .margin = 1 };
};

/** The wheel's centre: sustain, the readout, the octave buttons. */
struct WheelCentre
{
    // A wheel 300 wide loses 69 pixels on each side and leaves an inner square of 162. Everything
    // in the centre is laid out in that square, and the curve of the buttons is taken from its
    // width.
    static constexpr float insetShare = 0.23f; // of the wheel's width and height, on each side
    static constexpr S sustain{ .grow = 0.3f, .minWidth = 50, .minHeight = 20 };
    // The three growths add up to 1, so of the spare height the readout takes four tenths and the
    // rows above and below it three tenths each.
    static constexpr S readout{ .grow = 0.4f, .minWidth = 50, .minHeight = 20 };
    static constexpr S octaves{ .grow = 0.3f, .minWidth = 50, .minHeight = 20 };
    static constexpr S readoutPart{ .grow = 1, .minWidth = 20, .minHeight = 30 }; // note, target, cents
    static constexpr S octaveButton{ .grow = 1, .minWidth = 20, .minHeight = 20 };
    static constexpr int hiddenInfoInset = 10;
    // At least twice hiddenInfoInset, so that taking the inset off both sides never gives the
    // label a negative size. An inner square of 12 counts as 20 and leaves 0.
    static constexpr int hiddenInfoMinSide = 20;
};

/** Children placed by rectangles derived from the laid-out ones, in pixels. */
struct Offsets
{
    static constexpr int holdFirstGap = 1, holdFirstHeight = 40, keyFollowWidth = 50;
    /** While listening, the band kept free above a sound row for Hold First: the
        button reaches this far above the row's top (the mic's margin is 2). */
    static constexpr float listeningBand = holdFirstGap + holdFirstHeight - 2;
    static constexpr int recommendedAbove = 30, recommendedImageRight = 60, recommendedLabelRight = 80;
    static constexpr int recommendedImageSide = 20, recommendedLabelWidth = 90, recommendedLabelHeight = 20;
    // The interval row is shorter than the mic button so that its information line fits beneath.
    // With a 50 pixel mic button at y = 100, the row ends at 135 and the line runs from 136 to
    // 148, just inside the button's lower edge at 150.
    static constexpr int intervalRowWidth = 144, intervalRowShorter = 15, intervalInfoGap = 1, intervalInfoHeight = 12;
    static constexpr int captionDown = 2;  // the static caption below a button's top
    static constexpr int valueShorter = 4; // the value label above a button's bottom
    static constexpr int skillInset = 4;
    static constexpr int temperamentLineMin = 16, temperamentLabelInset = 10;
    static constexpr float keyNoteWidthShare = 0.6f;
    static constexpr int octHoldGap = 6, octHoldHeight = 12;
    // Measured from the right edge, 46 less the side of 42 leaves a gap of 4 pixels. A new size
    // for the button means changing vibratoFromRight too.
    static constexpr int vibratoSide = 42, vibratoFromRight = 46, vibratoX = 1, vibratoBelow = 10;
    static constexpr int targetTunerSide = 48, targetTunerX = 4, targetTunerBelowVertical = 16,
                         targetTunerBelowHorizontal = 6;
    static constexpr int playRecSide = 40, playRecX = 4, playRecBelow = 6;
    static constexpr int recordingHeight = 16, recordingBelowWheel = 2, recordingFromBottom = 18;
    static constexpr int recordingMicGap = 2, recordingInstrumentGap = 4;
    static constexpr float recordingFont = 14, recordingFontKeysHorizontal = 10;
    // The hidden x lies one pixel further left than the width: -56 + 55 ends at -1, just outside
    // the page. A wider hint needs a lower value, or a strip of it would stay in view.
    static constexpr int recHintWidth = 55, recHintHeight = 48, recHintX = 4, recHintHiddenX = -56;
    static constexpr int recHintBelowTarget = 2, recHintBelowTemperament = 35, recHintPaneShift = 60;
    // Shown, the hint ends 4 pixels before the right edge, 52 less its side of 48. Hidden, it is
    // moved by 60 and so begins 8 pixels beyond the edge; the shift has to be larger than
    // hintFromRight.
    static constexpr int hintSide = 48, hintFromRight = 52, hintBelowTemperament = 45, hintHiddenShift = 60;
    static constexpr int keyDragHeight = 36;
    static constexpr int topInfoAbove = 16, topInfoHeight = 14, wheelTopInfoAboveBottom = 10;
    static constexpr int keyOptionsSide = 40, keyOptionsBelow = 10, keyOptionsInset = 2;
    // The exercise button.
    static constexpr int exerciseWidth = 50, exerciseHeight = 44, exerciseAbove = 50;
    // Both values of 54 are the button's width of 50 and a gap of 4. Above, exerciseAbove less
    // exerciseHeight leaves a gap of 6 in the vertical layout.
    static constexpr int exerciseFromPanelRight = 54, exerciseAbovePanel = 4, exerciseLeftOfInstrument = 54;
};

/** The readout fonts: shares of the laid-out label sizes. */
struct Fonts
{
    static constexpr float noteMin = 12, noteOfWidth = 1.2f, noteOfHeight = 0.8f;
    static constexpr float accidentalOfNote = 0.65f, octaveOfNote = 0.5f;
    static constexpr float centsMin = 6, centsOfWidth = 1.0f / 3.0f, centsOfHeight = 0.8f;
    static constexpr float lineOfHeight = 0.8f;
    static constexpr float octaveStaticOfHeight = 0.6f, sustainStaticOfHeight = 0.7f;
};

// Changes the height alone and keeps the typeface and style the label has. Heights are rounded to
// whole pixels, so 15.6 becomes 16.
void setFontHeight (juce::Label& label, float height)
{
    label.setFont (label.getFont().withHeight ((float)juce::roundToInt (height)));
}

/** Places a value label over the lower half of its button and its caption from
    just below the button's top. */
void placeOnButton (juce::Rectangle<int> b, juce::Label& caption, juce::Label& value)
{
    // For a button 50 high the caption runs from 2 to 27 and the value from 25 to 46, 4 short of
    // the lower edge. The two share a narrow band, which is harmless as long as the text does not
    // fill its label.
    caption.setBounds (b.getX(), b.getY() + Offsets::captionDown, b.getWidth(), b.getHeight() / 2);
    value.setBounds (b.getX(), b.getY() + b.getHeight() / 2, b.getWidth(), b.getHeight() / 2 - Offsets::valueShorter);
}
} // namespace

//==============================================================================
/** The boxes of one pass. Nested boxes point at each other, so they stay where
    they were built until the pass ends. */
struct ToneGenPage::LayoutPass
{
    // Copied from the page's state at the start of resized, so that every compose method decides
    // by the same values. applyLayoutFlags has to run first, because vertical is taken from what
    // it stores.
    bool wheel = false, pads = false, keyboard = false, grid = false;
    bool vertical = false;
    bool listening = false;      // mic tracking's controls show over the mic button
    bool timesShown = false;     // the statistics column has its time row
    float topBarHeight = 0;      // 0 on panes, which have no top bar
    // Filled in whenever a panel exists, even a hidden one. The compose methods therefore go by
    // their exercise arguments and not by a height above 0.
    float exerciseHeight = 0;    // the panel's preferred height
    juce::Rectangle<float> area; // the content rectangle

    // A FlexItem refers to its nested box by pointer, so a pass must not be copied once boxes have
    // been added to each other: the copy's items would still point into the first one.
    juce::FlexBox statsColumn, topBar, quickRow;
    juce::FlexBox noteNameRow, accidentalColumn, centsColumn, infoColumn;
    juce::FlexBox pageColumn, pageBody;
    juce::FlexBox tunerArea, controls, micRow, referenceRow, soundRow;
    juce::FlexBox readoutRow, barRow, exerciseRow, lowerColumn, controlRow, inputColumn;
    juce::FlexBox wheelCentre, wheelReadout, octaveRow;
};

bool ToneGenPage::isExercisePanelShown() const
{
    // Asks for the panel's own visible flag, not whether it is on screen, so the answer also holds
    // while the page itself is hidden. Any parent counts, this page or a call-out; resized tells
    // the two cases apart.
    return autoExerciseView != nullptr && autoExerciseView->isVisible() &&
           autoExerciseView->getParentComponent() != nullptr;
}

bool ToneGenPage::quickRowShown (int contentWidth) const
{
    // The string pads are ruled out here because composePads has no place for the row.
    if (!AppState::getInstance()->config.show_transpose_quick || playType == TonePlayType::stringTuner)
        return false;
    // Width and height must both reach the limits of the play type and orientation. The width is
    // that of the content, so opening the sidebar can remove the row; the height is the page's.
    // The orientation is read from verticalLayout, so applyLayoutFlags has to come first.
    const auto& rule = playType == TonePlayType::pitchWheel ? wheelQuickRow : keysQuickRow;
    return verticalLayout ? contentWidth >= rule.minWidthVertical && getHeight() >= rule.minHeightVertical
                          : contentWidth >= rule.minWidthHorizontal && getHeight() >= rule.minHeightHorizontal;
}

// Runs one complete pass. The flags come first, since everything after reads them; the boxes are
// then filled and laid out, and only then can the children that follow other children's bounds be
// placed. Fonts come after that, because they are derived from the final label sizes. It can be
// called again without a change of size, for instance after a setting has changed.
void ToneGenPage::resized()
{
    const auto& config = AppState::getInstance()->config;
    const int w = getWidth(), h = getHeight();

    // 1. Orientation: from the page's own size, the sidebar included.
    applyLayoutFlags (h >= Layout::verticalFromHeight || (float)h > Layout::verticalHeightShare * (float)w ||
                          w < Layout::verticalBelowWidth,
                      h >= Layout::tallFrom);

    // 2. The sidebar strip and the content rectangle.
    auto content = getLocalBounds();
    // removeFromLeft cuts the strip off content as well as returning it, so everything below works
    // with the remaining rectangle. On a page narrower than the sidebar the strip takes the whole
    // width and content becomes empty, not negative.
    if (recPlaySidebarShown)
        recordPlaySidebar.setBounds (content.removeFromLeft (juce::jmin (w, Layout::sidebarWidth)));

    // The wheel's exercise panel pops out into a call-out on short horizontal
    // pages; everywhere else a shown panel lies in the page.
    const bool exerciseShown = isExercisePanelShown();
    const bool exercisePoppedOut =
        exerciseShown && playType == TonePlayType::pitchWheel && !verticalLayout && !tallLayout;
    const bool exerciseEmbedded = exerciseShown && !exercisePoppedOut;
    // A panel that was popped out can still belong to a call-out. Bounds are relative to the
    // parent, so the page has to be the parent again before its boxes place the panel.
    if (exerciseEmbedded && autoExerciseView->getParentComponent() != this)
        takeExercisePanelBack();
    // Set again on each pass, so a panel created since the last one is connected too. The button
    // is switched off without a notification, since the panel has already been closed here and the
    // button's listeners need not act on it.
    if (autoExerciseView != nullptr)
        autoExerciseView->closeFunction = [this]
        {
            showAutoExerciseView (false);
            exerciseButton.setToggleState (false, juce::dontSendNotification);
        };

    LayoutPass pass;
    pass.wheel = playType == TonePlayType::pitchWheel;
    pass.pads = playType == TonePlayType::stringTuner;
    pass.keyboard = playType == TonePlayType::keyboard;
    pass.grid = playType == TonePlayType::pitchGrid;
    pass.vertical = verticalLayout;
    // The mic state is also kept in the page, as a record of what the current arrangement was made
    // for.
    pass.listening = layoutListening = micButton.getToggleState();
    pass.timesShown = config.show_time_streaks;
    pass.topBarHeight = fullPage ? (float)(tallLayout ? Layout::topBarTall : Layout::topBarShort) : 0.0f;
    pass.exerciseHeight = autoExerciseView != nullptr ? (float)autoExerciseView->preferredHeight : 0.0f;
    pass.area = content.toFloat();

    // 3. The statistics column and the top bar.
    composeTopBar (pass);

    // 4. The controls of the play type, and its boxes.
    showControlsForPlayType (exerciseEmbedded);
    // Worked out once, after the orientation is known, and then used in three places: to fill the
    // box, to reserve its place in a row and to show the buttons. All three must agree, or buttons
    // would show at old positions.
    const bool quickRow = quickRowShown (content.getWidth());
    if (quickRow)
        for (auto& b : quickTransposeButtons)
            pass.quickRow.items.add (Common::quickButton.of (*b));

    // The keys and grid are given exerciseShown where the wheel gets exerciseEmbedded. For them
    // the two are equal, because the panel pops out on the wheel page alone.
    if (pass.wheel)
        composeWheel (pass, quickRow, exerciseEmbedded);
    else if (pass.pads)
        composePads (pass);
    else
        composeKeysOrGrid (pass, quickRow, exerciseShown);

    // 5. Both boxes in the content rectangle, the grid keeping its scroll position.
    const auto gridPosition = toneGridView.getViewPosition();
    // Both boxes get the same rectangle on purpose. In the vertical layout everything is in
    // pageColumn and pageBody is empty. In the horizontal one pageColumn holds at most the top
    // bar, and the body runs beneath it, with spacers keeping its contents clear of the bar's
    // buttons.
    pass.pageColumn.performLayout (pass.area);
    pass.pageBody.performLayout (pass.area);
    toneGridView.setViewPosition (gridPosition);
    if (pass.pads)
        updateKeyStringGrid();

    // The statistics column is a nested box and not a component, so taps on it are matched against
    // this rectangle, which can be read only after the layout. An empty rectangle contains no
    // point, so without a top bar no tap matches.
    statsTapArea = fullPage ? FlexLayout::boundsOf (pass.topBar, pass.statsColumn) : juce::Rectangle<float>();
    transposeTapArea = !pass.wheel && showTunerSection ? FlexLayout::boundsOf (pass.readoutRow, pass.infoColumn)
                                                       : juce::Rectangle<float>();

    // Needs the wheel area from the layout above, and must come before placeFixedOffsets, which
    // puts labels over the octave and sustain buttons placed here.
    if (pass.wheel)
        placeWheelCentre (pass);
    placeFixedOffsets (content);
    fitReadoutFonts();

    // 6. The exercise panel's button, and the panel itself when it pops out.
    placeExerciseButton (exerciseEmbedded);
    if (exercisePoppedOut)
        popOutExercisePanel();

    // showControlsForPlayType has hidden these buttons; they come back when the row had a place in
    // this pass.
    for (auto& b : quickTransposeButtons)
        b->setVisible (quickRow);
}

//==============================================================================
void ToneGenPage::applyLayoutFlags (bool vertical, bool tall)
{
    // Most resizes keep both flags and stop here, which spares the grid a new note range.
    // layoutFlagsApplied lets the very first call through even if its values equal the members'
    // initial ones.
    if (layoutFlagsApplied && vertical == verticalLayout && tall == tallLayout)
        return;
    layoutFlagsApplied = true;
    verticalLayout = vertical;
    tallLayout = tall;

    // The target sits at the right of its box beside the readout in the
    // horizontal layout; the grid takes full rows there.
    pitchTargetView.alignment = vertical ? 0 : 2;
    pitchTargetView.repaint();
    // The grid gets its own range back, so the limits do not change. The call has to follow the
    // new fullRows value, so that whatever it sets up is based on that value.
    auto& grid = toneGridView.getGrid();
    grid.fullRows = !vertical;
    toneGridView.setNoteRange (grid.lowNote, grid.highNote);
}

// Sets visibility and no bounds. It runs on every pass and for every play type, so a control that
// one type shows must be switched off here for the others, or it would stay on the page after a
// change of type.
void ToneGenPage::showControlsForPlayType (bool exerciseEmbedded)
{
    const auto& config = AppState::getInstance()->config;
    const bool wheel = playType == TonePlayType::pitchWheel, pads = playType == TonePlayType::stringTuner,
               keyboard = playType == TonePlayType::keyboard, grid = playType == TonePlayType::pitchGrid;

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &toneWheel, &sustainButton, &sustainStaticLabel, &octaveUpButton, &octaveDownButton, &octaveButtonNumLabel,
             &pitchTargetView, &octaveStaticLabel, &noteNameLabel, &sharpFlatLabel, &octaveNumLabel })
        c->setVisible (wheel);
    centsStaticLabel.setVisible (wheel && config.show_cents_display);
    // Hidden here for the other play types but not shown for the wheel, whose layout leaves the
    // label's state alone.
    if (!wheel)
        octHoldLabel.setVisible (false);

    toneGridView.setVisible (grid);
    liveStatsButton.setVisible (grid);
    susButton.setVisible (keyboard || grid);
    scrollLockButton.setVisible (keyboard || grid);
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{ &transposeButton, &transposeLabel, &transpositionStaticLabel })
        c->setVisible (!pads);
    transposeInfoLabel.setVisible (!wheel);
    // Depends on the sustain button's state as well as the play type, so this has to be evaluated
    // again when that button is switched.
    chordHoldButton.setVisible (keyboard && susButton.getToggleState());
    pianoKeyboard.setVisible (keyboard);
    // The keyboard's drag hint stays as it is while it is showing for its time.
    if (!(keyboard && keyDragHideTime != 0))
        keyDragLabel.setVisible (false);
    for (juce::Component* c : std::initializer_list<juce::Component*>{ &keyStringGrid, &stringTuningButton,
                                                                       &tuningLabel, &tuningStaticLabel })
        c->setVisible (pads);
    // Every layout but the horizontal keyboard and grid has a place for it; a
    // switch from those must bring it back.
    micButton.setVisible (wheel || pads || verticalLayout);
    // The string pads have no place for the exercise button.
    exerciseButton.setVisible (!pads);

    // On a page that is not tall an embedded panel takes the bar tuner's place, while a tall page
    // has room for both. composeKeysOrGrid leaves out the horizontal tuner area on the same
    // condition, so the two should be changed together.
    pitchTunerBar.setVisible (!wheel && config.showVisualTuner && (tallLayout || !exerciseEmbedded));

    // The horizontal keyboard and grid pages put the bar tuner where the statistics
    // would stand: they show none there.
    const bool statsRoom = fullPage && (!(keyboard || grid) || verticalLayout);
    pitchStatsBar.setVisible (statsRoom && config.show_percent_intune);
    totalDurationLabel.setVisible (statsRoom && config.show_percent_intune);
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{ &timeCounterLabel, &streakIcon, &streakDaysLabel })
        c->setVisible (statsRoom && config.show_time_streaks);

    if (keyOptionsButton != nullptr && !wheel)
        keyOptionsButton->setVisible (keyboard && verticalLayout);

    // Hidden first, whatever the outcome: when the row is left out the buttons get no new bounds
    // and would otherwise show where an earlier pass put them. The end of resized shows them
    // again.
    for (auto& b : quickTransposeButtons)
        b->setVisible (false);
}

void ToneGenPage::composeTopBar (LayoutPass& p)
{
    // This box belongs to the page and outlives the pass, unlike those in LayoutPass, so it has to
    // be emptied or each pass would add the three items again.
    statsRowBox.items.clear();
    statsRowBox.items.add (Common::timeCounter.of (timeCounterLabel));
    statsRowBox.items.add (Common::streakIcon.of (streakIcon));
    statsRowBox.items.add (Common::streakDays.of (streakDaysLabel));

    p.statsColumn.flexDirection = Dir::column;
    if (p.timesShown)
        p.statsColumn.items.add (Common::statsRow.of (statsRowBox));
    p.statsColumn.items.add (Common::statsBar.of (pitchStatsBar));
    p.statsColumn.items.add (Common::totalDuration.of (totalDurationLabel));

    // Set before the early return, because a pane has no top bar but the vertical layouts still
    // stack their parts in this column.
    p.pageColumn.flexDirection = Dir::column;
    if (!fullPage)
        return;

    if (p.vertical)
    {
        // A copy of the constant, since the maximum height depends on the pass: the bar is either
        // tall or short. The two spacers have equal growth and keep the statistics evenly spaced
        // between the buttons.
        auto button = TopBar::button;
        button.maxHeight = p.topBarHeight;
        const auto stats = TopBar::stats.withHeight (p.timesShown ? TopBar::statsHeightWithTimes : TopBar::statsHeight);
        p.topBar.items.add (button.of (*temperamentButton));
        p.topBar.items.add (TopBar::spacer.spacer());
        p.topBar.items.add (stats.of (p.statsColumn));
        p.topBar.items.add (TopBar::spacer.spacer());
        p.topBar.items.add (button.of (*metronomeToggleButton));
    }
    else
    {
        p.topBar.items.add (TopBar::buttonWide.of (*temperamentButton));
        p.topBar.items.add (TopBar::spacerWide.spacer());
        p.topBar.items.add (TopBar::statsWide.of (p.statsColumn));
        p.topBar.items.add (TopBar::buttonWide.of (*metronomeToggleButton));
    }
    p.pageColumn.items.add (Common::topBar.withHeight (p.topBarHeight).of (p.topBar));
}

// Fills the nested boxes from the inside out. The note-name row and the cents column are only
// filled here; placeWheelCentre lays them out inside the wheel later, once the wheel's size is
// known.
void ToneGenPage::composeWheel (LayoutPass& p, bool quickRow, bool exerciseEmbedded)
{
    // The note-name row and the cents column of the wheel's centre.
    p.accidentalColumn.flexDirection = Dir::column;
    p.accidentalColumn.items.add (Common::accidental.of (sharpFlatLabel));
    p.accidentalColumn.items.add (Common::accidental.of (octaveNumLabel));
    p.noteNameRow.items.add (Common::noteName.of (noteNameLabel));
    p.noteNameRow.items.add (Common::accidentalColumn.of (p.accidentalColumn));
    p.centsColumn.flexDirection = Dir::column;
    p.centsColumn.items.add (Common::wheelCentsOffset.of (centsOffsetLabel));
    p.centsColumn.items.add (Common::centsStatic.of (centsStaticLabel));
    p.centsColumn.items.add (Common::equalCents.of (equalCentsOffsetLabel));
    p.centsColumn.items.add (Common::centsGap.spacer());

    p.tunerArea.flexDirection = Dir::column;
    p.controls.flexDirection = Dir::column;
    const auto exerciseMin = juce::jmax (0.0f, p.exerciseHeight);

    if (p.vertical)
    {
        using L = WheelVertical;
        // Justification stays with a label between passes, so each orientation sets its own. Here
        // the reference and the frequency stand at the two ends of one row; in the horizontal
        // layout they are stacked and centred.
        aRefLabel.setJustificationType (juce::Justification::centredLeft);
        hertzLabel.setJustificationType (juce::Justification::centredRight);

        p.tunerArea.items.add (L::wheelArea.of (wheelArea));

        p.micRow.items.add (L::micRowButton.of (micButton));
        p.micRow.items.add (L::growSpacer.spacer());
        p.micRow.items.add (L::micRowButton.of (modeButton));
        p.referenceRow.items.add (L::aRef.of (aRefLabel));
        p.referenceRow.items.add (L::growSpacer.spacer());
        p.referenceRow.items.add (L::hertz.of (hertzLabel));
        p.soundRow.items.add (L::instrument.of (instrumentButton));
        p.soundRow.items.add (L::transpose.of (transposeButton));
        if (quickRow)
            p.soundRow.items.add (L::quickRow.of (p.quickRow));

        p.controls.items.add (L::micRow.of (p.micRow));
        p.controls.items.add (L::gap.spacer());
        p.controls.items.add (L::referenceRow.of (p.referenceRow));
        p.controls.items.add (L::gap.spacer());
        p.controls.items.add (L::soundRow.of (p.soundRow));

        // A hidden tuner section is left out of the column altogether, so its height goes to the
        // remaining items and no gap is left.
        if (showTunerSection)
            p.pageColumn.items.add (L::tunerArea.of (p.tunerArea));
        if (exerciseEmbedded)
            p.pageColumn.items.add (L::exercise.withMinHeight (exerciseMin).of (*autoExerciseView));
        // The minimum is measured after the rows have been added; taken earlier, it would miss
        // them. It keeps the controls from being squeezed when the wheel and the panel want more
        // height than there is.
        p.pageColumn.items.add (L::controls.withMinHeight (FlexLayout::minimumHeightOf (p.controls)).of (p.controls));
        return;
    }

    using L = WheelHorizontal;
    aRefLabel.setJustificationType (juce::Justification::centred);
    hertzLabel.setJustificationType (juce::Justification::centred);

    p.tunerArea.items.add (L::wheelArea.of (wheelArea));
    // In this orientation the panel goes under the wheel inside the tuner area, not between it and
    // the controls. It gets here on tall pages; on short ones it pops out instead.
    if (exerciseEmbedded)
        p.tunerArea.items.add (L::exercise.withMinHeight (exerciseMin).of (*autoExerciseView));

    p.controls.items.add (L::topSpacer.spacer());
    p.controls.items.add (L::mode.of (modeButton));
    p.controls.items.add (L::transpose.of (transposeButton));
    if (quickRow)
        p.controls.items.add (L::quickRow.of (p.quickRow));
    p.controls.items.add (L::gap.spacer());
    p.controls.items.add (L::aRef.of (aRefLabel));
    p.controls.items.add (L::hertz.of (hertzLabel));
    p.controls.items.add (L::growSpacer.spacer());
    p.controls.items.add (L::topInfo.of (topInfoLabel));
    p.controls.items.add (L::instrument.of (instrumentButton));

    // The body is a row here, while the pads, keys and grid make it a column. As pageColumn then
    // holds at most the top bar, the body gets the full content height.
    p.pageBody.flexDirection = Dir::row;
    p.pageBody.items.add (L::mic.of (micButton));
    if (showTunerSection)
        p.pageBody.items.add (L::tunerArea.of (p.tunerArea));
    p.pageBody.items.add (L::controls.withMinHeight (FlexLayout::minimumHeightOf (p.controls)).of (p.controls));
}

/** Hold First stands over the mic button of a sound row, where the pads or the
    keys would otherwise lie above it and cover it or be covered. */
void ToneGenPage::addListeningBand (LayoutPass& p)
{
    // The band is 1 + 40 - 2 = 39 pixels high. The mic button begins 2 below its row's top and
    // Hold First ends 1 above the button, so it begins 39 above the row. Without the band it would
    // lie over the input column's lower edge.
    if (p.listening)
        p.lowerColumn.items.add (juce::FlexItem().withHeight (Offsets::listeningBand));
}

/** The cents and information columns of the play types other than the wheel. */
static void composeReadoutColumns (juce::FlexBox& cents, juce::FlexBox& info, ToneGenPage& page)
{
    cents.flexDirection = Dir::column;
    cents.items.add (Common::equalCents.of (page.equalCentsOffsetLabel));
    cents.items.add (Common::centsOffset.of (page.centsOffsetLabel));

    // The equal spacers above and below keep the three lines together in the middle of the row's
    // height. A line with no text still keeps its place, so the others do not jump.
    info.flexDirection = Dir::column;
    info.items.add (Common::infoSpacer.spacer());
    info.items.add (Common::hertz.of (page.hertzLabel));
    info.items.add (Common::infoLine.of (page.transposeInfoLabel));
    info.items.add (Common::infoLine.of (page.aRefLabel));
    info.items.add (Common::infoSpacer.spacer());

    // The wheel page may have left these two labels centred or left-justified, so they are set
    // again.
    page.aRefLabel.setJustificationType (juce::Justification::centredRight);
    page.hertzLabel.setJustificationType (juce::Justification::centredRight);
}

// Shared by the pads, the keyboard and the grid. The caller must have filled the cents and
// information columns already, because the minimum height at the end is measured through the
// nested boxes.
void ToneGenPage::composeVerticalTunerArea (LayoutPass& p, bool exercise)
{
    // The readout row, and under it the bar tuner; beside a shown exercise panel the
    // bar moves up into the row and the panel takes its place.
    using L = NotesVertical;
    // The bar tuner goes into exactly one box on either path, in the row or under it.
    if (exercise)
    {
        p.readoutRow.items.add (L::leadBesidePanel.spacer());
        p.readoutRow.items.add (L::barBesidePanel.of (pitchTunerBar));
        p.readoutRow.items.add (L::centsBesidePanel.of (p.centsColumn));
        p.readoutRow.items.add (L::infoBesidePanel.of (p.infoColumn));
    }
    else
    {
        p.readoutRow.items.add (L::lead.spacer());
        p.readoutRow.items.add (L::cents.of (p.centsColumn));
        p.readoutRow.items.add (L::info.of (p.infoColumn));
    }
    p.tunerArea.flexDirection = Dir::column;
    p.tunerArea.items.add (L::readoutRow.of (p.readoutRow));
    p.tunerArea.items.add (L::gap.spacer());
    if (exercise)
        p.tunerArea.items.add (L::exercise.withMinHeight (p.exerciseHeight).of (*autoExerciseView));
    else
        p.tunerArea.items.add (L::bar.of (pitchTunerBar));

    // The area gets the larger of 70 pixels and what its contents need, so a panel with a large
    // preferred height pushes the pads or keys down instead of being cut off.
    if (showTunerSection)
        p.pageColumn.items.add (
            L::tunerArea.withMinHeight (juce::jmax (L::tunerAreaMinHeight, FlexLayout::minimumHeightOf (p.tunerArea)))
                .of (p.tunerArea));
}

void ToneGenPage::composePads (LayoutPass& p)
{
    composeReadoutColumns (p.centsColumn, p.infoColumn, *this);
    const bool exercise = isExercisePanelShown();

    // The input column and the sound row are the same in both orientations but
    // for the pads' recording line.
    p.inputColumn.flexDirection = Dir::column;
    // The mic button has no growth and keeps its width; the instrument and tuning buttons share
    // what is left equally. The vertical layout's boxes serve both orientations here.
    p.soundRow.items.add (NotesVertical::mic.of (micButton));
    p.soundRow.items.add (NotesVertical::soundButton.of (instrumentButton));
    p.soundRow.items.add (NotesVertical::soundButton.of (stringTuningButton));
    p.soundRow.items.add (NotesVertical::padsMode.of (modeButton));
    p.lowerColumn.flexDirection = Dir::column;

    if (p.vertical)
    {
        using L = NotesVertical;
        composeVerticalTunerArea (p, exercise);
        p.inputColumn.items.add (L::pads.of (keyStringGrid));
        p.inputColumn.items.add (L::padsRecording.of (recordingInfoLabel));
        p.lowerColumn.items.add (L::padsInputColumn.of (p.inputColumn));
        // Between the pads and the sound row, since that is where Hold First appears. Added after
        // the row, the band would leave the button over the pads.
        addListeningBand (p);
        p.lowerColumn.items.add (L::soundRow.of (p.soundRow));
        p.pageColumn.items.add (L::lowerColumn.of (p.lowerColumn));
        return;
    }

    using L = PadsHorizontal;
    p.readoutRow.items.add (L::clearance.spacer());
    p.readoutRow.items.add (L::info.of (p.infoColumn));
    p.readoutRow.items.add (L::cents.of (p.centsColumn));
    p.readoutRow.items.add (L::middle.spacer());
    p.readoutRow.items.add (L::clearance.spacer());
    // The two 60 pixel sides, 64 with margins, centre the bar and keep it away from the page's
    // edges.
    p.barRow.items.add (L::barSide.spacer());
    p.barRow.items.add (L::bar.of (pitchTunerBar));
    p.barRow.items.add (L::barSide.spacer());
    p.tunerArea.flexDirection = Dir::column;
    p.tunerArea.items.add (L::readoutRow.of (p.readoutRow));
    p.tunerArea.items.add (L::barRow.of (p.barRow));

    p.inputColumn.items.add (L::pads.of (keyStringGrid));
    p.inputColumn.items.add (L::recording.of (recordingInfoLabel));
    p.lowerColumn.items.add (L::inputColumn.of (p.inputColumn));
    addListeningBand (p);
    p.lowerColumn.items.add (NotesVertical::soundRow.of (p.soundRow));

    p.pageBody.flexDirection = Dir::column;
    if (showTunerSection)
        p.pageBody.items.add (L::tunerArea.of (p.tunerArea));
    p.pageBody.items.add (L::lowerColumn.of (p.lowerColumn));
}

void ToneGenPage::composeKeysOrGrid (LayoutPass& p, bool quickRow, bool exercise)
{
    composeReadoutColumns (p.centsColumn, p.infoColumn, *this);
    // The casts give both branches one type, a reference to the common base; the keyboard and the
    // grid view are otherwise different types, which the conditional operator could not combine.
    juce::Component& input = p.keyboard ? (juce::Component&)pianoKeyboard : (juce::Component&)toneGridView;
    p.inputColumn.flexDirection = Dir::column;
    p.lowerColumn.flexDirection = Dir::column;
    p.tunerArea.flexDirection = Dir::column;

    if (p.vertical)
    {
        using L = NotesVertical;
        composeVerticalTunerArea (p, exercise);
        p.controlRow.items.add (L::controlButton.of (susButton));
        p.controlRow.items.add (L::controlButton.of (chordHoldButton));
        p.controlRow.items.add (L::controlSpacer.spacer());
        p.controlRow.items.add (L::controlButton.of (scrollLockButton));
        p.controlRow.items.add (L::controlButton.of (exerciseButton));
        // Just the grid has this button. Leaving the item out, instead of only hiding the button,
        // avoids an empty slot, since a flex box also makes room for hidden components.
        if (p.grid)
            p.controlRow.items.add (L::controlButton.of (liveStatsButton));
        p.controlRow.items.add (L::controlSpacer.spacer());
        p.controlRow.items.add (L::controlMode.of (modeButton));

        p.inputColumn.items.add (L::keysInput.of (input));
        p.inputColumn.items.add (L::keysRecording.of (recordingInfoLabel));

        p.soundRow.items.add (L::mic.of (micButton));
        p.soundRow.items.add (L::keysInstrument.of (instrumentButton));
        p.soundRow.items.add (L::soundButton.of (transposeButton));
        if (quickRow)
            p.soundRow.items.add (L::quickRow.of (p.quickRow));

        p.lowerColumn.items.add (L::controlRow.of (p.controlRow));
        p.lowerColumn.items.add (L::keysInputColumn.of (p.inputColumn));
        addListeningBand (p);
        p.lowerColumn.items.add (L::soundRow.of (p.soundRow));
        p.pageColumn.items.add (L::lowerColumn.of (p.lowerColumn));
        return;
    }

    using L = KeysHorizontal;
    p.readoutRow.items.add (L::info.of (p.infoColumn));
    p.readoutRow.items.add (L::cents.of (p.centsColumn));
    // In this orientation the readouts and the bar tuner stand side by side. Beside the readout
    // row's growth of 1 the bar's 2 gives it two thirds of the spare width.
    p.tunerArea.flexDirection = Dir::row;
    p.tunerArea.items.add (L::leftClearance.spacer());
    p.tunerArea.items.add (L::readoutRow.of (p.readoutRow));
    p.tunerArea.items.add (L::bar.of (pitchTunerBar));
    p.tunerArea.items.add (L::rightClearance.spacer());

    // On a short page the panel takes the tuner's place, framed by two spacers.
    const bool shortPage = !tallLayout;
    if (exercise)
    {
        // On a tall page the panel stands below the tuner area, away from the top bar, and can use
        // the full width.
        if (shortPage)
            p.exerciseRow.items.add (L::exerciseFrame.spacer());
        p.exerciseRow.items.add (L::exercise.withMinHeight (p.exerciseHeight).of (*autoExerciseView));
        if (shortPage)
            p.exerciseRow.items.add (L::exerciseFrame.spacer());
    }

    p.controlRow.items.add (L::lead.spacer());
    p.controlRow.items.add (L::button.of (susButton));
    p.controlRow.items.add (L::button.of (chordHoldButton));
    p.controlRow.items.add (L::growSpacer.spacer());
    p.controlRow.items.add (L::button.of (scrollLockButton));
    p.controlRow.items.add (L::exerciseButton.of (exerciseButton));
    if (p.grid)
        p.controlRow.items.add (L::button.of (liveStatsButton));
    p.controlRow.items.add (L::growSpacer.spacer());
    p.controlRow.items.add (L::instrument.of (instrumentButton));
    p.controlRow.items.add (L::transpose.of (transposeButton));
    if (quickRow)
    {
        // The quick row's box and the small spacer after it are added together, so no stray gap
        // remains before the mode button without the row.
        p.controlRow.items.add (L::quickRow.of (p.quickRow));
        p.controlRow.items.add (L::quickTrail.spacer());
    }
    p.controlRow.items.add (L::button.of (modeButton));

    p.inputColumn.items.add ((p.keyboard ? L::keyboard : L::grid).of (input));
    p.inputColumn.items.add (L::recording.of (recordingInfoLabel));
    // No listening band in this layout: the mic button is not shown on horizontal keyboard and
    // grid pages, so Hold First needs no room above it.
    p.lowerColumn.items.add (L::controlRow.of (p.controlRow));
    p.lowerColumn.items.add (L::inputColumn.of (p.inputColumn));

    p.pageBody.flexDirection = Dir::column;
    // On a short page with a panel the tuner area is left out and the panel stands first in the
    // column; a tall page has the tuner area above the panel.
    if (showTunerSection && (tallLayout || !exercise))
        p.pageBody.items.add (
            L::tunerArea.withMinHeight (juce::jmax (L::tunerAreaMinHeight, FlexLayout::minimumHeightOf (p.tunerArea)))
                .of (p.tunerArea));
    if (exercise)
        p.pageBody.items.add (L::exerciseRow.withMinHeight (p.exerciseHeight).of (p.exerciseRow));
    p.pageBody.items.add (L::lowerColumn.of (p.lowerColumn));
}

//==============================================================================
void ToneGenPage::placeWheelCentre (LayoutPass& p)
{
    using C = WheelCentre;
    const auto area = wheelArea.getBounds();
    // The wheel is a square of the shorter side, centred in its area. An area of 300 by 400 gives
    // a wheel of 300 with 50 pixels free above and below.
    const int side = juce::jmin (area.getWidth(), area.getHeight());
    toneWheel.setBounds (juce::Rectangle<int> (side, side).withCentre (area.getCentre()));

    const auto wheel = toneWheel.getBounds();
    const int insetX = (int)(C::insetShare * (float)wheel.getWidth());
    const int insetY = (int)(C::insetShare * (float)wheel.getHeight());
    // Widths and heights are held at 0 or above, so a page too small for a wheel still gives a
    // valid rectangle.
    const juce::Rectangle<int> inner (wheel.getX() + insetX, wheel.getY() + insetY,
                                      juce::jmax (0, wheel.getWidth() - 2 * insetX),
                                      juce::jmax (0, wheel.getHeight() - 2 * insetY));

    p.wheelReadout.items.add (C::readoutPart.of (p.noteNameRow));
    p.wheelReadout.items.add (C::readoutPart.of (pitchTargetView));
    p.wheelReadout.items.add (C::readoutPart.of (p.centsColumn));
    p.octaveRow.items.add (C::octaveButton.of (octaveDownButton));
    p.octaveRow.items.add (C::octaveButton.of (octaveUpButton));
    p.wheelCentre.flexDirection = Dir::column;
    p.wheelCentre.items.add (C::sustain.of (sustainButton));
    p.wheelCentre.items.add (C::readout.of (p.wheelReadout));
    p.wheelCentre.items.add (C::octaves.of (p.octaveRow));
    // A separate layout from the page's two boxes, because its rectangle comes from the wheel they
    // have just placed.
    p.wheelCentre.performLayout (inner);

    // The three buttons follow the wheel's inner circle.
    for (auto* b : { &octaveDownButton, &octaveUpButton, &sustainButton })
    {
        // The radius is half the inner width, 81 for an inner square of 162. JUCE calls resized
        // when a component's size changes, and the layout above did so with the old radius, so it
        // is called directly to make the buttons take up the new one.
        b->arcRadius = (float)inner.getWidth() / 2.0f;
        b->resized();
    }

    hiddenInfoLabel.setBounds (inner.getX() + C::hiddenInfoInset, inner.getY() + C::hiddenInfoInset,
                               juce::jmax (inner.getWidth(), C::hiddenInfoMinSide) - 2 * C::hiddenInfoInset,
                               juce::jmax (inner.getHeight(), C::hiddenInfoMinSide) - 2 * C::hiddenInfoInset);
}

// Places the children that no flex box holds, from the bounds of those already laid out. Order
// matters within it too: keyFollowButton follows holdFirstButton, intervalInfoLabel follows the
// interval buttons, and the vibrato button follows the recording hint. Positions at the left start
// from x0, so they move right with the sidebar open.
void ToneGenPage::placeFixedOffsets (juce::Rectangle<int> content)
{
    using O = Offsets;
    const bool wheel = playType == TonePlayType::pitchWheel, pads = playType == TonePlayType::stringTuner,
               keyboard = playType == TonePlayType::keyboard;
    const int w = getWidth(), h = getHeight(), x0 = content.getX();
    // A pane has neither button: what is placed by them starts at the content's top.
    const auto t = temperamentButton != nullptr ? temperamentButton->getBounds() : juce::Rectangle<int> (x0, 0, 0, 0);
    const auto m = metronomeToggleButton != nullptr ? metronomeToggleButton->getBounds() : juce::Rectangle<int>();

    recordPlaybackView.setBounds (content);
    // Covers the full page width, sidebar included, and is as high as the metronome button.
    if (fullPage)
        tempoFlasher.setBounds (0, 0, w, m.getHeight());

    // Mic tracking's controls, around the mic button.
    const auto mic = micButton.getBounds();
    holdFirstButton.setBounds (mic.getX(), mic.getY() - O::holdFirstGap - O::holdFirstHeight, mic.getWidth(),
                               O::holdFirstHeight);
    const auto hold = holdFirstButton.getBounds();
    keyFollowButton.setBounds (hold.getRight(), hold.getY(), O::keyFollowWidth, hold.getHeight());
    recommendedImage.setBounds (mic.getX() + hold.getWidth() + O::recommendedImageRight,
                                mic.getY() - O::recommendedAbove, O::recommendedImageSide, O::recommendedImageSide);
    recommendedLabel.setBounds (mic.getX() + hold.getWidth() + O::recommendedLabelRight,
                                mic.getY() - O::recommendedAbove, O::recommendedLabelWidth, O::recommendedLabelHeight);
    intervalRowBox.items.clear();
    for (auto* b : { &interval1Button, &interval2Button, &interval3Button })
        intervalRowBox.items.add (Common::interval.of (*b));
    // Three equal shares of 144 pixels give each interval button 48. The box belongs to the page,
    // so it is emptied above before it is filled again.
    intervalRowBox.performLayout (juce::Rectangle<int> (mic.getRight(), mic.getY(), O::intervalRowWidth,
                                                        mic.getHeight() - O::intervalRowShorter));
    // Twice as wide as the three buttons together, which lets the text run on past the last of
    // them.
    intervalInfoLabel.setBounds (interval1Button.getX(), interval1Button.getBottom() + O::intervalInfoGap,
                                 2 * (interval3Button.getRight() - interval1Button.getX()), O::intervalInfoHeight);

    // Labels over their buttons.
    if (metronomeToggleButton != nullptr)
    {
        metroStaticLabel.setBounds (m.getX(), m.getY() + O::captionDown, m.getWidth(), m.getHeight() / 2);
        tempoLabel.setBounds (m.getX(), m.getY() + m.getHeight() / 2, m.getWidth(), m.getHeight() / 2);
    }
    placeOnButton (instrumentButton.getBounds(), instrumentStaticLabel, instrumentLabel);
    placeOnButton (transposeButton.getBounds(), transpositionStaticLabel, transposeLabel);
    placeOnButton (stringTuningButton.getBounds(), tuningStaticLabel, tuningLabel);
    const auto mode = modeButton.getBounds();
    // For a button 40 high the mode's name runs from 4 to 20 and the range from 20 to 36, so the
    // text keeps 4 pixels from both edges.
    skillModeLabel.setBounds (mode.getX(), mode.getY() + O::skillInset, mode.getWidth(),
                              mode.getHeight() / 2 - O::skillInset);
    skillRangeLabel.setBounds (mode.getX(), mode.getY() + mode.getHeight() / 2, mode.getWidth(),
                               mode.getHeight() / 2 - O::skillInset);
    if (temperamentButton != nullptr)
    {
        // Three lines share the button: at a height of 60 each gets 20. Below a height of 48 the
        // minimum of 16 applies instead.
        const int line = juce::jmax (O::temperamentLineMin, t.getHeight() / 3);
        temperamentStaticLabel.setBounds (t.getX(), t.getY(), t.getWidth(), line);
        temperamentLabel.setBounds (t.getX(), temperamentStaticLabel.getBottom(),
                                    t.getWidth() - O::temperamentLabelInset, line);
        keyNoteLabel.setBounds (t.getX() + 1, temperamentLabel.getBottom(),
                                (int)(O::keyNoteWidthShare * (float)t.getWidth()), line);
    }
    if (wheel)
    {
        // The number belongs to both octave buttons, so its caption and value are placed over the
        // rectangle that encloses the two, in its upper and lower halves. These buttons get bounds
        // on the wheel page alone, hence the test.
        const auto octaves = octaveDownButton.getBounds().getUnion (octaveUpButton.getBounds());
        octaveStaticLabel.setBounds (octaves.withHeight (octaves.getHeight() / 2));
        octHoldLabel.setBounds (octaves.getX(), octaveStaticLabel.getY() - O::octHoldGap - O::octHoldHeight,
                                octaves.getWidth(), O::octHoldHeight);
        octaveButtonNumLabel.setBounds (octaves.withTrimmedTop (octaves.getHeight() / 2));
        const auto sustain = sustainButton.getBounds();
        sustainStaticLabel.setBounds (sustain.getX(), sustain.getY() + sustain.getHeight() / 3, sustain.getWidth(),
                                      sustain.getHeight() / 2);
    }
    tapStatsLabel.setBounds (pitchStatsBar.getBounds());

    if (fullPage)
    {
        targetTunerButton.setBounds (x0 + O::targetTunerX,
                                     t.getBottom() +
                                         (verticalLayout ? O::targetTunerBelowVertical : O::targetTunerBelowHorizontal),
                                     O::targetTunerSide, O::targetTunerSide);
        // On a pane t is an empty rectangle at the top, so positions like this are set for full
        // pages, where the temperament button exists.
        showPlayRecButton.setBounds (x0 + O::playRecX, t.getBottom() + O::playRecBelow, O::playRecSide, O::playRecSide);
    }

    // The recording line: in the flex boxes of the other play types.
    const auto instrument = instrumentButton.getBounds();
    if (wheel)
    {
        if (verticalLayout)
            recordingInfoLabel.setBounds (x0, toneWheel.getBottom() + O::recordingBelowWheel, content.getWidth(),
                                          O::recordingHeight);
        else
        {
            // In the horizontal layout the line fills the gap at the bottom of the page between
            // the mic and instrument buttons, 2 pixels after the one and 4 before the other. It
            // begins 18 above the page's end and is 16 high, so 2 stay free below.
            const int left = mic.getRight() + O::recordingMicGap;
            recordingInfoLabel.setBounds (left, h - O::recordingFromBottom,
                                          instrument.getX() - O::recordingInstrumentGap - left, O::recordingHeight);
        }
    }
    // The horizontal keyboard's recording line has a minimum height of just 10, so a font of 14
    // could be cut off there.
    setFontHeight (recordingInfoLabel, keyboard && !verticalLayout ? O::recordingFontKeysHorizontal : O::recordingFont);

    // The recording hint slides in from the left, the mixer hint from the right;
    // both rest at their hidden places between animations.
    const int recHintY =
        pads ? targetTunerButton.getBottom() + O::recHintBelowTarget : t.getBottom() + O::recHintBelowTemperament;
    recHintShownBounds = { x0 + O::recHintX, recHintY, O::recHintWidth, O::recHintHeight };
    // Full pages and string pads hide the hint beyond the page's left edge, wherever the content
    // starts. On other panes it is moved 60 from its shown place, so it stays relative to the
    // content.
    recHintHiddenBounds = fullPage || pads ? recHintShownBounds.withX (O::recHintHiddenX)
                                           : recHintShownBounds.translated (-O::recHintPaneShift, 0);
    // Every pass puts the hint back at its hidden place, including one that was out when the page
    // was laid out. The same holds for the mixer hint below.
    recHintLabel.setBounds (recHintHiddenBounds);
    if (fullPage)
        hintImageBounds = { w - O::hintFromRight, t.getBottom() + O::hintBelowTemperament, O::hintSide, O::hintSide };
    hintImageHiddenBounds = hintImageBounds.translated (O::hintHiddenShift, 0);
    hintImage.setBounds (hintImageHiddenBounds);

    // After the recording hint, which it stands below in the horizontal layout.
    if (fullPage)
        vibratoButton.setBounds (verticalLayout ? w - O::vibratoFromRight : x0 + O::vibratoX,
                                 (verticalLayout ? m.getBottom() : recHintShownBounds.getBottom()) + O::vibratoBelow,
                                 O::vibratoSide, O::vibratoSide);

    // Overlays of the other play types.
    const auto bar = pitchTunerBar.getBounds();
    // The wheel has its own place for this label, set by placeWheelCentre earlier in the pass, so
    // it must not be overwritten here.
    if (!wheel)
        hiddenInfoLabel.setBounds (bar);
    if (keyboard)
    {
        const auto keys = pianoKeyboard.getBounds();
        keyDragLabel.setBounds (keys.withHeight (O::keyDragHeight));
    }
    if (keyboard || playType == TonePlayType::pitchGrid)
    {
        const auto sus = susButton.getBounds();
        topInfoLabel.setJustificationType (juce::Justification::centredLeft);
        // Stands 16 above the sustain button and is 14 high, which leaves a gap of 2. It ends at
        // the middle of the bar tuner.
        topInfoLabel.setBounds (sus.getX(), sus.getY() - O::topInfoAbove, bar.getCentreX() - sus.getX(),
                                O::topInfoHeight);
    }
    if (keyboard && verticalLayout && keyOptionsButton != nullptr)
        keyOptionsButton->setBounds (t.getX() + O::keyOptionsInset, t.getBottom() + O::keyOptionsBelow,
                                     O::keyOptionsSide, O::keyOptionsSide);
    if (wheel && temperamentButton != nullptr)
    {
        topInfoLabel.setJustificationType (juce::Justification::centred);
        // Starting at the button's centre and narrower by the button's width, the label is centred
        // in the content when the button stands at its left. With 400 pixels of content and a
        // button of 100 it runs from 50 to 350. This replaces the place the horizontal wheel
        // layout gave it.
        topInfoLabel.setBounds (t.getCentreX(), t.getBottom() - O::wheelTopInfoAboveBottom,
                                content.getWidth() - t.getWidth(), O::topInfoHeight);
    }

    if (touchOverlay != nullptr)
        touchOverlay->layOut();
}

void ToneGenPage::fitReadoutFonts()
{
    using F = Fonts;
    const auto note = noteNameLabel.getBounds().toFloat();
    // The smaller of a width and a height limit. A label of 60 by 50 allows 72 by width and 40 by
    // height, so the font is 40, the accidental 26 and the octave 20. The minimum of 12 applies to
    // the width limit alone; a very low label still gets a smaller font.
    const float h = (float)juce::roundToInt (
        juce::jmin (juce::jmax (F::noteMin, F::noteOfWidth * note.getWidth()), F::noteOfHeight * note.getHeight()));
    // The Japanese notations need a font that draws their script.
    const bool universal = gNotationType >= kNotationJapanese1 && gNotationType <= kNotationJapanese2Flat;
    // The test above is on a range, so the Japanese notations have to keep consecutive values
    // between its two ends; one added elsewhere would miss the font.
    noteNameLabel.setFont ((universal ? MVXLookAndFeel::getUniversalFont() : noteNameLabel.getFont()).withHeight (h));
    setFontHeight (sharpFlatLabel, F::accidentalOfNote * h);
    setFontHeight (octaveNumLabel, F::octaveOfNote * h);

    const auto cents = centsOffsetLabel.getBounds().toFloat();
    // A third of the width leaves room for a sign and several digits. A label of 90 by 40 allows
    // 30 by width and 32 by height, so it gets 30.
    setFontHeight (centsOffsetLabel, juce::jmin (juce::jmax (F::centsMin, cents.getWidth() * F::centsOfWidth),
                                                 F::centsOfHeight * cents.getHeight()));
    // Some of these labels are placed by the flex boxes and one by placeFixedOffsets, so both must
    // have run. A label 20 high gets a font of 16.
    for (auto* label : { &equalCentsOffsetLabel, &centsStaticLabel, &transposeInfoLabel, &aRefLabel, &hertzLabel,
                         &octaveButtonNumLabel })
        setFontHeight (*label, F::lineOfHeight * (float)label->getHeight());
    setFontHeight (octaveStaticLabel, F::octaveStaticOfHeight * (float)octaveStaticLabel.getHeight());
    setFontHeight (sustainStaticLabel, F::sustainStaticOfHeight * (float)sustainStaticLabel.getHeight());
}

void ToneGenPage::placeExerciseButton (bool exerciseEmbedded)
{
    using O = Offsets;
    if (playType != TonePlayType::pitchWheel)
        return; // in the control row, or (string pads) not shown

    const auto instrument = instrumentButton.getBounds();
    if (verticalLayout)
    {
        const auto mode = modeButton.getBounds();
        // In the vertical layout the panel lies above the mode button, so with a panel shown the
        // button moves up to stand over the panel instead of on it.
        const int top = exerciseEmbedded ? autoExerciseView->getY() : mode.getY();
        // Right-aligned with the mode button. It begins 50 above the chosen edge and is 44 high,
        // so it ends 6 pixels above it.
        exerciseButton.setBounds (mode.getRight() - O::exerciseWidth, top - O::exerciseAbove, O::exerciseWidth,
                                  O::exerciseHeight);
    }
    else if (exerciseEmbedded)
    {
        // Here the button stands above the panel's right end, 4 pixels in from its edge and 4
        // above it, and takes the instrument button's height. Without an embedded panel it goes to
        // the left of the instrument button, with the same gap of 4.
        const auto panel = autoExerciseView->getBounds();
        exerciseButton.setBounds (panel.getRight() - O::exerciseFromPanelRight,
                                  panel.getY() - O::exerciseAbovePanel - instrument.getHeight(), O::exerciseWidth,
                                  instrument.getHeight());
    }
    else
        exerciseButton.setBounds (instrument.getX() - O::exerciseLeftOfInstrument, instrument.getY(), O::exerciseWidth,
                                  instrument.getHeight());
}
