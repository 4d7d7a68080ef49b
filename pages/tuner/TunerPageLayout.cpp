// The tuner page's layout: flex boxes built anew on every pass for portrait or
// landscape, the font sizes that follow from them, then the children placed by
// rectangles derived from the laid-out ones, and the touch areas.
#include "pages/tuner/TunerPage.h"
#include "state/AppState.h"
#include "widgets/FlexItemSpec.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
/** One flex item: grow factor, width and height limits, and a margin on all four
    sides. A fixed height is a minimum and maximum of the same value. */
using Item = FlexItemSpec;

// The item is taken by value, so the shared constant it came from isn't altered. Being constexpr,
// this can serve in the tables below as well as during layout.
constexpr Item withHeight (Item item, float height)
{
    return item.withHeight (height);
}

juce::FlexItem make (const Item& spec, juce::Component& c)
{
    return spec.of (c);
}

// The flex item refers to the nested box rather than holding a copy. The box must therefore stay
// alive and in place until the layout has been performed.
juce::FlexItem make (const Item& spec, juce::FlexBox& box)
{
    return spec.of (box);
}

// A spacer has no component behind it; it takes up room and places nothing.
juce::FlexItem spacer (const Item& spec)
{
    return spec.spacer();
}

/** Boxes shared by both orientations. */
struct Common
{
    // Time row: the practice timer, the streak icon and the streak days.
    static constexpr Item timeCounter{ .grow = 1, .minWidth = 34, .minHeight = 18 };
    static constexpr Item streakIcon{ .grow = 0, .minWidth = 11, .minHeight = 18 };
    // The timer grows five times as strongly as the streak days, and the icon between them doesn't
    // grow.
    static constexpr Item streakDays{ .grow = 0.2f, .minWidth = 34, .minHeight = 18 };
    // Statistics box, a column: the time row (with the streaks only), the bar, the duration.
    static constexpr Item timeRow = withHeight ({ .grow = 1, .minWidth = 36 }, 20);
    static constexpr Item statsBar = withHeight ({ .grow = 1, .minWidth = 36 }, 22);
    static constexpr Item totalDuration = withHeight ({ .grow = 1, .minWidth = 36, .margin = 2 }, 18);
    // Each height covers its rows: 22 for the bar and 18 + 2 * 2 for the duration make 44 of 50,
    // and the time row's 20 makes it 64 of 70. Changing a row height means checking these two.
    static constexpr float statsHeightWithTimes = 70, statsHeight = 50;

    static constexpr Item optionView{ .grow = 1, .minWidth = 50, .minHeight = 50, .margin = 3 };
    // Note box, a row: the note name and a column of accidental over octave.
    static constexpr Item accidental{ .grow = 1, .minWidth = 20, .minHeight = 20 };
    static constexpr Item noteName{ .grow = 4, .minWidth = 60, .minHeight = 60 };
    // The name beside it grows at 4 against 1.5 here. At 120 this column stops, and further width
    // goes to the name.
    static constexpr Item accidentalColumn{
        .grow = 1.5f, .minWidth = 35, .maxWidth = 120, .minHeight = 60, .margin = 2
    };
    // Cents box, a column.
    static constexpr Item centsOffset{ .grow = 3, .minWidth = 20, .minHeight = 30 };
    // The caps on this line and the next keep the small labels small, so extra height goes to the
    // offset above and the spacer below.
    static constexpr Item centsStatic{ .grow = 1, .minWidth = 20, .minHeight = 12, .maxHeight = 24 };
    static constexpr Item equalCents{ .grow = 1, .minWidth = 20, .minHeight = 12, .maxHeight = 18 };
    static constexpr Item centsSpacer{ .grow = 1, .minHeight = 5 };
    // Information box, a column: frequency, reference, temperament and transposition
    // between two spacers (the lower one left out above the quick row in portrait).
    static constexpr Item infoSpacer{ .grow = 2 };
    static constexpr Item hertz{ .grow = 1, .minWidth = 20, .minHeight = 20, .maxHeight = 22, .margin = 1 };
    static constexpr Item infoLine{ .grow = 1, .minWidth = 20, .minHeight = 15, .maxHeight = 20, .margin = 1 };

    static constexpr Item interval{ .grow = 1, .minWidth = 20, .minHeight = 20 };
    // One button needs 40 plus a margin of 2 on both sides, thus 44; the minimum width of the
    // whole row below is that times the number of buttons.
    static constexpr Item quickButton{ .grow = 1, .minWidth = 40, .minHeight = 32, .maxHeight = 50, .margin = 2 };
    /** What the quick buttons need side by side, margins included. */
    static constexpr float quickBoxMinWidth =
        TunerPage::Layout::numQuickTransposeButtons * (quickButton.minWidth + 2 * quickButton.margin);

    /** The page column's top row: fixed at 72 on a tall page, else 60. */
    static constexpr float topRowTall = 72, topRowShort = 60;
    // The height is missing on purpose: both orientations add 72 or 60 with withHeight() when they
    // build the page column.
    static constexpr Item topRow{ .grow = 0, .minWidth = 80 };
};

// The limits for a page taller than wide, where the readouts stand side by side under the visual
// tuner. layOutPortrait() puts them together.
struct Portrait
{
    // Top row: temperament, statistics and metronome.
    static constexpr Item topButtonTall{ .grow = 1, .minWidth = 80, .maxWidth = 120, .minHeight = 60, .maxHeight = 72 };
    // The two button heights go with the two row heights in Common: up to 72 in the tall row,
    // exactly 60 in the short one. They have to change together.
    static constexpr Item topButtonShort = withHeight ({ .grow = 1, .minWidth = 80, .maxWidth = 120 }, 60);
    // One of these stands on each side of the statistics box, which keeps it between the two
    // buttons.
    static constexpr Item topSpacer{ .grow = 0.25f, .minWidth = 2, .minHeight = 60 };
    // No height here, since it depends on whether the time row is shown; Boxes::statsHeight
    // supplies it.
    static constexpr Item statsBox{ .grow = 2, .minWidth = 36, .maxWidth = 200, .margin = 2 };
    // Side box, a column: the information box, the quick row under it when shown.
    static constexpr Item infoBox{ .grow = 2, .minWidth = 80, .minHeight = 68 };
    static constexpr Item quickAbove{ .grow = 0, .minWidth = 4, .minHeight = 3 };
    static constexpr Item quickLead{ .grow = 0.5f, .minWidth = 5 };
    // The minimum width keeps the buttons from being squeezed below their own minimum, whatever
    // the side box would otherwise get.
    static constexpr Item quickBox{ .grow = 1, .minWidth = Common::quickBoxMinWidth, .minHeight = 38, .maxHeight = 50 };
    static constexpr Item quickBelow{ .grow = 0, .minWidth = 4, .minHeight = 4 };
    // Readout row: note, cents, side box.
    static constexpr Item noteBox{ .grow = 1.4f, .minWidth = 95, .minHeight = 60, .margin = 2 };
    static constexpr Item centsBox{ .grow = 1, .minWidth = 80, .minHeight = 60, .margin = 2 };
    static constexpr Item sideBox{ .grow = 1, .minWidth = 80, .minHeight = 62, .margin = 2 };
    // Page column: top row, visual tuner, a gap, readout row.
    static constexpr Item optionViewBox{ .grow = 5, .minWidth = 100, .minHeight = 100, .margin = 4 };
    // Belongs to the strip above the readouts where placeExplicitly() puts the mode and mic
    // buttons, which end at the top of the note name.
    static constexpr Item gap{ .grow = 0, .minWidth = 100, .minHeight = 30 };
    // Beyond 180 the row stops growing, and the rest of a tall page goes to the visual tuner.
    static constexpr Item readoutRow{ .grow = 1, .minWidth = 100, .minHeight = 60, .maxHeight = 180, .margin = 4 };
};

// The limits for a page at least as wide as tall, where the readouts form a column between the
// visual tuner and the statistics box. layOutLandscape() puts them together.
struct Landscape
{
    // Top row: the two buttons in the upper corners of the main row.
    static constexpr Item topButton{ .grow = 1, .minWidth = 60, .maxWidth = 120, .minHeight = 60 };
    // Takes the width between the two buttons and so pushes them into the corners.
    static constexpr Item topSpacer{ .grow = 2, .minWidth = 10, .minHeight = 60 };
    // Side box, a row: the information box, the quick buttons in a column beside it.
    static constexpr Item infoBox{ .grow = 1, .minWidth = 80, .minHeight = 62 };
    static constexpr Item quickSpacer{ .grow = 0, .minWidth = 4, .minHeight = 4 };
    // Used above and below the buttons with the same growth, which centres them in the column.
    static constexpr Item quickEnd{ .grow = 1, .minWidth = 2 };
    static constexpr Item quickBox{ .grow = 0, .minWidth = 50, .minHeight = 32 };
    // Readout column: cents above the note, the side box below.
    static constexpr Item centsBox{ .grow = 1, .minWidth = 80, .minHeight = 60, .margin = 2 };
    static constexpr Item noteBox{ .grow = 1, .minWidth = 100, .minHeight = 60, .margin = 2 };
    static constexpr Item sideBox{ .grow = 1, .minWidth = 80, .minHeight = 62, .margin = 2 };
    // Main row: visual tuner, readout column, statistics box centred on the height.
    static constexpr Item optionViewBox{ .grow = 0.65f, .minWidth = 60, .minHeight = 100, .margin = 10 };
    // The three shares of the main row add up to 1: 0.65, 0.15 and 0.2. The width limits can shift
    // the real proportions.
    static constexpr Item readoutColumn{ .grow = 0.15f, .minWidth = 60, .maxWidth = 200, .minHeight = 60, .margin = 4 };
    static constexpr Item statsBox{ .grow = 0.2f, .minWidth = 60, .maxWidth = 120, .margin = 8 };
};

/** The font rule: shares of the laid-out label sizes. */
struct Fonts
{
    // The minimum applies to the width term alone; the share of the height can still bring the
    // size below it.
    static constexpr float noteMin = 12, noteOfHeight = 0.8f; // of the note name's width and height
    static constexpr float accidentalOfNote = 0.65f, octaveOfNote = 0.5f;
    static constexpr float centsMin = 6, centsOfWidth = 1.0f / 3.0f, centsOfHeight = 0.75f;
    static constexpr float centsStaticOfHeight = 0.8f, infoLineOfHeight = 0.75f, hertzOfHeight = 0.82f;
};

/** The explicit placements, in pixels. */
struct Placement
{
    static constexpr int recordingInset = 30, recordingFromBottom = 18, recordingHeight = 16;
    static constexpr int playRecFromRight = 52, playRecBelowMetronome = 8, playRecSide = 48;
    static constexpr int metroStaticDown = 2;
    static constexpr int temperamentLineMin = 16, temperamentLabelInset = 10;
    // Kept in whole tenths so that the width can be worked out in integers: 90 * 6 / 10 = 54.
    static constexpr int keyNoteWidthTenths = 6; // of the temperament button's width
    static constexpr int modeFromRight = 60, modeWidth = 56, modeHeight = 48;
    static constexpr int pitchrefInset = 4, pitchrefSide = 48;
    // Equal to modeHeight and pitchrefSide, which is what makes the buttons' lower edges meet the
    // note's upper edge. A new button height needs a new value here.
    static constexpr int aboveNote = 48;           // portrait: mode and mic tracking end where the note begins
    // The 48 high buttons leave 10 pixels free under them.
    static constexpr int landscapeFromBottom = 58; // landscape: both sit this far above the bottom edge
    static constexpr int tunerModeBelowPortrait = 16, tunerModeBelowLandscape = 6;
    // Starting 41 above the mic button with a height of 40 leaves one pixel between the two.
    static constexpr int holdFirstAbove = 41, holdFirstHeight = 40;
    static constexpr int intervalRowWidth = 144, intervalRowShorter = 15, intervalInfoBelow = 1,
                         intervalInfoHeight = 12;
    static constexpr int keyFollowWidth = 50;
    static constexpr int recommendedIconRight = 60, recommendedIconAbove = 24, recommendedIconSide = 20;
    static constexpr int recommendedLabelRight = 80, recommendedLabelAbove = 20, recommendedLabelWidth = 90,
                         recommendedLabelHeight = 20;
    // At x = -56 and 55 wide, the hidden hint ends at -1, just off the left edge.
    static constexpr int recHintX = 4, recHintHiddenX = -56, recHintBelow = 2, recHintWidth = 55, recHintHeight = 48;
    // The shift must exceed mixerFromRight: the hidden hint starts at w - 52 + 60, 8 pixels beyond
    // the right edge.
    static constexpr int mixerFromRight = 52, mixerBelowTemperament = 45, mixerSide = 48, mixerHiddenShift = 60;
    static constexpr int skillInset = 4;
};

using FlexLayout::boundsOf;

// Changes the size alone; the label keeps its typeface and style.
void setFontHeight (juce::Label& label, float height)
{
    label.setFont (label.getFont().withHeight (height));
}
} // namespace

//==============================================================================
/** The boxes of one layout pass. They point at each other, so they stay where they
    were built until the pass ends. */
struct TunerPage::Boxes
{
    // Fills the boxes that are the same in both orientations. The top row, side box, readout and
    // outer boxes stay empty until layOutPortrait() or layOutLandscape() fills them, so a fresh
    // object is needed for each pass.
    Boxes (TunerPage& page, bool timesShown, bool infoBoxClosed)
        : statsHeight (timesShown ? Common::statsHeightWithTimes : Common::statsHeight)
    {
        using C = Common;
        using Dir = juce::FlexBox::Direction;

        timeRow.items.add (make (C::timeCounter, page.timeCounterLabel));
        timeRow.items.add (make (C::streakIcon, page.streakIcon));
        timeRow.items.add (make (C::streakDays, page.streakdayslabel));

        statsBox.flexDirection = Dir::column;
        // Without the times, the row isn't part of the layout and its labels keep their old
        // bounds; updateButtons() hides them by the same setting.
        if (timesShown)
            statsBox.items.add (make (C::timeRow, timeRow));
        statsBox.items.add (make (C::statsBar, page.statsBar));
        statsBox.items.add (make (C::totalDuration, page.totalDurationLabel));

        optionViewBox.items.add (make (C::optionView, page.optionView));

        accidentalColumn.flexDirection = Dir::column;
        accidentalColumn.items.add (make (C::accidental, page.sharpFlatLabel));
        accidentalColumn.items.add (make (C::accidental, page.octaveNumLabel));
        noteBox.items.add (make (C::noteName, page.noteNameLabel));
        noteBox.items.add (make (C::accidentalColumn, accidentalColumn));

        centsBox.flexDirection = Dir::column;
        centsBox.items.add (make (C::centsOffset, page.centsOffsetLabel));
        centsBox.items.add (make (C::centsStatic, page.centsStaticLabel));
        centsBox.items.add (make (C::equalCents, page.equalCentsOffsetLabel));
        centsBox.items.add (spacer (C::centsSpacer));

        infoBox.flexDirection = Dir::column;
        infoBox.items.add (spacer (C::infoSpacer));
        infoBox.items.add (make (C::hertz, page.hertzLabel));
        for (auto* line : { &page.aRefLabel, &page.topTemperamentLabel, &page.transposeLabel })
            infoBox.items.add (make (C::infoLine, *line));
        // With spacers at both ends the lines sit in the middle of the box. Without the lower one
        // they move down, next to the quick row.
        if (infoBoxClosed)
            infoBox.items.add (spacer (C::infoSpacer));

        // This row goes into no other box: placeExplicitly() lays it out by itself, once the mic
        // button has its place.
        for (auto* b : { &page.interval1, &page.interval2, &page.interval3 })
            intervalRow.items.add (make (C::interval, *b));
    }

    // Separate from the constructor because the spacers around the buttons differ: portrait puts
    // one before them, landscape one at each end.
    void addQuickButtons (TunerPage& page)
    {
        for (auto* b : page.quickTransposeButtons)
            quickBox.items.add (make (Common::quickButton, *b));
    }

    juce::FlexBox timeRow, statsBox, optionViewBox, accidentalColumn, noteBox, centsBox, infoBox, intervalRow, quickBox;
    juce::FlexBox topRow, sideBox, readout, pageColumn, mainRow;
    // Chosen in the constructor, and later used by both orientations as the fixed height of the
    // statistics box.
    const float statsHeight;

    // Laid out, in page coordinates.
    juce::Rectangle<float> stats, note, info;

    // A copy's flex items would still point at the boxes of the original.
    JUCE_DECLARE_NON_COPYABLE (Boxes)
};

//==============================================================================
bool TunerPage::quickRowFits (int areaWidth, int pageHeight) const
{
    // Depends on portrait, so resized() must have set it for the current size. The width is what
    // the sidebar leaves, the height that of the whole page, and both must exceed their limit.
    return portrait ? areaWidth > Layout::quickMinWidthPortrait && pageHeight > Layout::quickMinHeightPortrait
                    : areaWidth > Layout::quickMinWidthLandscape && pageHeight > Layout::quickMinHeightLandscape;
}

// The order matters. Orientation and sidebar settle the area, the flex pass gives the labels their
// bounds, fitFonts() derives the sizes from those, and placeExplicitly() puts the remaining
// children beside what has been laid out.
void TunerPage::resized()
{
    auto& config = AppState::getInstance()->config;
    // A square page counts as landscape.
    portrait = getWidth() < getHeight();
    tall = getHeight() >= Layout::tallFrom;

    auto area = getLocalBounds();
    // The sidebar cuts its strip off the left of the area, so the rest of the layout moves right
    // by itself. The smaller of the two widths keeps it within a narrow page.
    if (config.recPlaySidebarRequested != 0)
        sidebar.setBounds (area.removeFromLeft (juce::jmin (getWidth(), Layout::sidebarWidth)));

    // The style may have changed while the page was away.
    optionView.setTunerStyle ((TunerStyle)config.tuner_page_tuner_style, false);

    const bool quickRow = config.show_transpose_quick && quickRowFits (area.getWidth(), getHeight());
    // Buttons that don't fit are hidden, not just left out of the layout, or they would stay at
    // the place of an earlier pass.
    for (auto* b : quickTransposeButtons)
        b->setVisible (quickRow);

    // The last argument closes the information box with its lower spacer, except in portrait with
    // the quick row beneath it.
    Boxes boxes (*this, config.show_time_streaks, !(portrait && quickRow));
    if (portrait)
        layOutPortrait (boxes, area.toFloat(), quickRow);
    else
        layOutLandscape (boxes, area.toFloat(), quickRow);

    fitFonts();
    placeExplicitly (area, boxes);
}

void TunerPage::layOutPortrait (Boxes& b, juce::Rectangle<float> area, bool quickRow)
{
    using P = Portrait;
    using Dir = juce::FlexBox::Direction;

    const auto& button = tall ? P::topButtonTall : P::topButtonShort;
    // The main tab must have its temperament and metronome buttons, as they are dereferenced here.
    // Elsewhere the row consists of the statistics box between its spacers.
    if (mainTab)
        b.topRow.items.add (make (button, *temperamentButton));
    b.topRow.items.add (spacer (P::topSpacer));
    b.topRow.items.add (make (withHeight (P::statsBox, b.statsHeight), b.statsBox));
    b.topRow.items.add (spacer (P::topSpacer));
    if (mainTab)
        b.topRow.items.add (make (button, *metronomeButton));

    b.sideBox.flexDirection = Dir::column;
    b.sideBox.items.add (make (P::infoBox, b.infoBox));
    // Without the quick row, the information box is the side box's sole item and takes its full
    // height.
    if (quickRow)
    {
        b.quickBox.items.add (spacer (P::quickLead));
        b.addQuickButtons (*this);
        b.sideBox.items.add (spacer (P::quickAbove));
        b.sideBox.items.add (make (P::quickBox, b.quickBox));
        b.sideBox.items.add (spacer (P::quickBelow));
    }

    b.readout.items.add (make (P::noteBox, b.noteBox));
    b.readout.items.add (make (P::centsBox, b.centsBox));
    b.readout.items.add (make (P::sideBox, b.sideBox));

    b.pageColumn.flexDirection = Dir::column;
    b.pageColumn.items.add (
        make (withHeight (Common::topRow, tall ? Common::topRowTall : Common::topRowShort), b.topRow));
    b.pageColumn.items.add (make (P::optionViewBox, b.optionViewBox));
    b.pageColumn.items.add (spacer (P::gap));
    b.pageColumn.items.add (make (P::readoutRow, b.readout));
    // One call lays out the nested boxes as well, so they have to be complete by now.
    b.pageColumn.performLayout (area);

    // These rectangles exist only after the layout above. They become the touch areas of the page,
    // and the first also frames the statistics box.
    b.stats = boundsOf (b.topRow, b.statsBox);
    b.note = boundsOf (b.readout, b.noteBox);
    b.info = boundsOf (b.sideBox, b.infoBox);
}

// Unlike portrait, this needs two layouts over one area: the page column holds just the top row,
// and the main row holds the rest.
void TunerPage::layOutLandscape (Boxes& b, juce::Rectangle<float> area, bool quickRow)
{
    using L = Landscape;
    using Dir = juce::FlexBox::Direction;

    if (mainTab)
        b.topRow.items.add (make (L::topButton, *temperamentButton));
    b.topRow.items.add (spacer (L::topSpacer));
    if (mainTab)
        b.topRow.items.add (make (L::topButton, *metronomeButton));

    // The side box keeps the default row direction here, so the quick buttons stand beside the
    // information box instead of below it.
    b.sideBox.items.add (make (L::infoBox, b.infoBox));
    if (quickRow)
    {
        b.quickBox.flexDirection = Dir::column;
        b.quickBox.items.add (spacer (L::quickEnd));
        b.addQuickButtons (*this);
        b.quickBox.items.add (spacer (L::quickEnd));
        b.sideBox.items.add (spacer (L::quickSpacer));
        b.sideBox.items.add (make (L::quickBox, b.quickBox));
    }

    b.readout.flexDirection = Dir::column;
    b.readout.items.add (make (L::centsBox, b.centsBox));
    b.readout.items.add (make (L::noteBox, b.noteBox).withAlignSelf (juce::FlexItem::AlignSelf::stretch));
    b.readout.items.add (make (L::sideBox, b.sideBox));

    b.mainRow.items.add (make (L::optionViewBox, b.optionViewBox));
    b.mainRow.items.add (make (L::readoutColumn, b.readout));
    b.mainRow.items.add (
        make (withHeight (L::statsBox, b.statsHeight), b.statsBox).withAlignSelf (juce::FlexItem::AlignSelf::center));

    // The top row is laid out over the same area as the main row, so that its two
    // buttons sit in the main row's upper corners.
    b.pageColumn.flexDirection = Dir::column;
    b.pageColumn.items.add (
        make (withHeight (Common::topRow, tall ? Common::topRowTall : Common::topRowShort), b.topRow));
    b.pageColumn.performLayout (area);
    // The side box hangs in the readout and the readout in the main row, so the bounds read below
    // are settled by this call.
    b.mainRow.performLayout (area);

    b.stats = boundsOf (b.mainRow, b.statsBox);
    b.note = boundsOf (b.readout, b.noteBox);
    b.info = boundsOf (b.sideBox, b.infoBox);
}

// Works from the bounds the labels have just been given, so it has to follow the flex layout.
// Sizes are rounded to whole pixels.
void TunerPage::fitFonts()
{
    using F = Fonts;
    const auto& config = AppState::getInstance()->config;

    const auto note = noteNameLabel.getBounds().toFloat();
    // The smaller of the width and four fifths of the height wins. A label 60 wide and 100 high
    // gets 60, one 200 wide and 100 high gets 80. The accidental and octave follow from it: for 60
    // they are 39 and 30.
    const float h = (float)juce::roundToInt (
        juce::jmin (juce::jmax (F::noteMin, note.getWidth()), F::noteOfHeight * note.getHeight()));
    // The Japanese notations need a font that draws their script.
    const bool universal = config.notation_type >= Layout::firstUniversalFontNotation &&
                           config.notation_type <= Layout::lastUniversalFontNotation;
    // For the other notations the label keeps its present typeface; the change back to the plain
    // one is made in updateButtons().
    noteNameLabel.setFont ((universal ? MVXLookAndFeel::getUniversalFont() : noteNameLabel.getFont()).withHeight (h));
    setFontHeight (sharpFlatLabel, (float)juce::roundToInt (F::accidentalOfNote * h));
    setFontHeight (octaveNumLabel, (float)juce::roundToInt (F::octaveOfNote * h));

    const auto cents = centsOffsetLabel.getBounds().toFloat();
    // A third of the width against three quarters of the height: 90 by 60 gives the smaller of 30
    // and 45, so 30. Under 18 pixels of width the minimum of 6 takes over from the third.
    setFontHeight (centsOffsetLabel,
                   (float)juce::roundToInt (juce::jmin (juce::jmax (F::centsMin, cents.getWidth() * F::centsOfWidth),
                                                        F::centsOfHeight * cents.getHeight())));
    setFontHeight (centsStaticLabel,
                   (float)juce::roundToInt (F::centsStaticOfHeight * (float)centsStaticLabel.getHeight()));
    for (auto* line : { &topTemperamentLabel, &transposeLabel, &aRefLabel })
        setFontHeight (*line, (float)juce::roundToInt (F::infoLineOfHeight * (float)line->getHeight()));
    setFontHeight (hertzLabel, (float)juce::roundToInt (F::hertzOfHeight * (float)hertzLabel.getHeight()));
}

// Places what the flex boxes don't, partly in a chain: the mic button gives the hold button its
// place, and that one the key-follow button. A control must be placed before its bounds are read
// for the next.
void TunerPage::placeExplicitly (juce::Rectangle<int> area, Boxes& b)
{
    using P = Placement;
    // Controls on the left count from x0 and so make way for the sidebar. Those on the right count
    // from the page's full width, which the sidebar doesn't change.
    const int w = getWidth(), h = getHeight(), x0 = area.getX();
    // A missing button yields an empty rectangle. The placements that need a real one are kept to
    // the main tab.
    const auto m = metronomeButton != nullptr ? metronomeButton->getBounds() : juce::Rectangle<int>();
    const auto t = temperamentButton != nullptr ? temperamentButton->getBounds() : juce::Rectangle<int>();

    if (mainTab)
        tempoFlasher.setBounds (x0, 0, w, m.getHeight());
    recordingInfoLabel.setBounds (x0 + P::recordingInset, h - P::recordingFromBottom,
                                  area.getWidth() - 2 * P::recordingInset, P::recordingHeight);
    if (mainTab)
        showPlayRecButton.setBounds (w - P::playRecFromRight, m.getBottom() + P::playRecBelowMetronome, P::playRecSide,
                                     P::playRecSide);
    playRecView.setBounds (area);

    if (mainTab)
    {
        // The two labels share the button's height, the caption in the upper half and the tempo in
        // the lower.
        metroStaticLabel.setBounds (m.getX(), m.getY() + P::metroStaticDown, m.getWidth(), m.getHeight() / 2);
        metroTempoLabel.setBounds (m.getX(), m.getY() + m.getHeight() / 2, m.getWidth(), m.getHeight() / 2);

        // Three lines fill the button: 72 high gives 24 each and 60 gives 20. The minimum takes
        // effect below 48.
        const int line = juce::jmax (P::temperamentLineMin, t.getHeight() / 3);
        temperamentStaticLabel.setBounds (t.getX(), t.getY(), t.getWidth(), line);
        temperamentLabel.setBounds (t.getX(), temperamentStaticLabel.getBottom(),
                                    t.getWidth() - P::temperamentLabelInset, line);
        keyNoteLabel.setBounds (t.getX() + 1, temperamentLabel.getBottom(), t.getWidth() * P::keyNoteWidthTenths / 10,
                                line);
    }

    // In portrait this needs the note name's final position, which the flex layout has set by now.
    const int controlsY = portrait ? noteNameLabel.getY() - P::aboveNote : h - P::landscapeFromBottom;
    modeButton.setBounds (w - P::modeFromRight, controlsY, P::modeWidth, P::modeHeight);
    pitchref.setBounds (x0 + P::pitchrefInset, controlsY, P::pitchrefSide, P::pitchrefSide);
    if (mainTab)
        tunermode.setBounds (x0 + P::pitchrefInset,
                             t.getBottom() + (portrait ? P::tunerModeBelowPortrait : P::tunerModeBelowLandscape),
                             P::pitchrefSide, P::pitchrefSide);

    const auto mic = pitchref.getBounds();
    holdFirstButton.setBounds (mic.getX(), mic.getY() - P::holdFirstAbove, mic.getWidth(), P::holdFirstHeight);
    const auto hold = holdFirstButton.getBounds();

    // The interval row goes beside the mic button.
    b.intervalRow.performLayout (juce::Rectangle<int> (mic.getRight(), mic.getY(), P::intervalRowWidth,
                                                       mic.getHeight() - P::intervalRowShorter));
    // Has to follow the layout of the interval row, whose buttons it measures. Beside the 48 high
    // mic button the row takes 48 - 15 = 33, then come 1 of distance and 12 of text, 46 in all.
    // The text may run on to twice the row's width.
    intervalinfolabel.setBounds (interval1.getX(), interval1.getBottom() + P::intervalInfoBelow,
                                 2 * (interval3.getRight() - interval1.getX()), P::intervalInfoHeight);

    // Continues the hold button's line to the right, above the interval row.
    keyFollowButton.setBounds (hold.getRight(), hold.getY(), P::keyFollowWidth, hold.getHeight());
    recommendedIcon.setBounds (mic.getX() + hold.getWidth() + P::recommendedIconRight,
                               mic.getY() - P::recommendedIconAbove, P::recommendedIconSide, P::recommendedIconSide);
    recommendedLabel.setBounds (mic.getX() + hold.getWidth() + P::recommendedLabelRight,
                                mic.getY() - P::recommendedLabelAbove, P::recommendedLabelWidth,
                                P::recommendedLabelHeight);

    recHintShownBounds = { P::recHintX, tunermode.getBottom() + P::recHintBelow, P::recHintWidth, P::recHintHeight };
    // Differs from the shown place in x alone, so the hint slides sideways.
    recHintHiddenBounds = recHintShownBounds.withX (P::recHintHiddenX);
    // Each layout pass puts the hint away, also one that comes while a swipe is showing it.
    recHintLabel.setBounds (recHintHiddenBounds);

    // A pane has no temperament button to place it by: its mixer hint keeps its place.
    if (mainTab)
        mixerHintShownBounds = { w - P::mixerFromRight, t.getBottom() + P::mixerBelowTemperament, P::mixerSide,
                                 P::mixerSide };
    // Derived from the shown place on each pass, also where that place has been kept from before.
    mixerHintHiddenBounds = mixerHintShownBounds.translated (P::mixerHiddenShift, 0);
    mixerHint.setBounds (mixerHintHiddenBounds);

    const auto mode = modeButton.getBounds();
    // With a 48 high button both labels are 20 high: the family from 4 to 24, the level from 24 to
    // 44. They meet in the middle and leave 4 pixels at either edge.
    skillFamilyLabel.setBounds (mode.getX(), mode.getY() + P::skillInset, mode.getWidth(),
                                mode.getHeight() / 2 - P::skillInset);
    skillLevelLabel.setBounds (mode.getX(), mode.getY() + mode.getHeight() / 2, mode.getWidth(),
                               mode.getHeight() / 2 - P::skillInset);

    // Lies exactly over the statistics bar, so it has to be set after the bar has its bounds.
    tapStatsLabel.setBounds (statsBar.getBounds());
    // Rounded outwards, so the frame encloses the whole box even when its edges fall between
    // pixels.
    const auto statsBounds = b.stats.getSmallestIntegerContainer();
    timedEventFrame.setBounds (statsBounds);
    // The rectangle is drawn in the frame's own coordinates, hence the move to the origin.
    if (auto* frame = timedEventFrame.getDrawableAs<juce::DrawableRectangle>())
        frame->setRectangle (juce::Parallelogram<float> (statsBounds.withZeroOrigin().toFloat()));

    // The areas keep their fractional edges. mouseDown() and mouseUp() test against them in page
    // coordinates, so they must be renewed on each pass.
    statsArea = b.stats;
    noteArea = b.note;
    transposeArea = b.info;

    // Both levels may be empty: the pointer to the overlay's holder and the holder itself.
    if (auto* overlay = touchOverlay != nullptr ? touchOverlay->get() : nullptr)
        overlay->setBounds (getLocalBounds());
    // The target's bounds count from the option view, so they are converted to the page's
    // coordinates. This belongs at the end, when the option view has its final place.
    face.setBounds (getLocalArea (&optionView, optionView.targetView.getBounds()));
    burst.setBounds (getLocalBounds());
}
