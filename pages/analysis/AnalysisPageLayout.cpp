// The analysis page's layout: nested flex boxes whose items are rebuilt on every
// pass for the page's shape (portrait or landscape, tall or not), the font heights
// that follow from the laid-out labels, the children placed by hand relative to
// laid-out ones, the plots with their control strip, and the touch areas.
#include "model/NotationType.h"
#include "pages/analysis/AnalysisPage.h"
#include "state/AppState.h"
#include "widgets/FlexItemSpec.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
using Item = FlexItemSpec;
constexpr auto unlimited = FlexItemSpec::unlimited;

/** The same item with a different grow factor or maximum width. */
constexpr Item grown (Item item, float grow)
{
    // The item came in by value, so the shared constant in Items keeps its own grow factor.
    item.grow = grow;
    return item;
}

constexpr Item widest (Item item, float maxWidth)
{
    item.maxWidth = maxWidth;
    return item;
}

/** The boxes' items, in the order they are added. */
struct Items
{
    // The streak group: practice time, streak icon, streak days.
    static constexpr Item timeCounter{ .grow = 1, .minWidth = 34, .minHeight = 18 };
    static constexpr Item streakImage{ .minWidth = 11, .minHeight = 18 };
    static constexpr Item streakDays{ .grow = 0.2f, .minWidth = 34, .minHeight = 18 };

    // The statistics bar between two spacers, its duration at its right.
    static constexpr Item statsSpacer{ .grow = 1, .minWidth = 1, .minHeight = 10 };
    // At 20 parts to the 1 of each spacer, the bar takes nearly all the spare width until it
    // reaches 200. From then on the spacers share what is left and centre the bar together with
    // its duration label.
    static constexpr Item pitchStatsBar{ .grow = 20,
                                         .minWidth = 40,
                                         .maxWidth = 200,
                                         .minHeight = 22,
                                         .maxHeight = 22,
                                         .alignSelf = juce::FlexItem::AlignSelf::flexEnd };
    static constexpr Item totalDuration{
        .minWidth = 36, .minHeight = 18, .maxHeight = 18, .margin = 2, .alignSelf = juce::FlexItem::AlignSelf::flexEnd
    };
    static constexpr Item infoText{ .minWidth = 20, .minHeight = 18 };
    static constexpr Item statsRow{ .grow = 1, .minWidth = 20, .minHeight = 22 };

    // The header row: plot chooser, status and statistics, mode button.
    static constexpr Item plotTypeChooser{ .minWidth = 70, .minHeight = 22 };
    static constexpr Item headerSpacer{ .grow = 1, .minWidth = 2, .minHeight = 10 };
    static constexpr Item infoColumn{ .grow = 20, .minWidth = 50, .minHeight = 22 };
    static constexpr Item modeButton{ .minWidth = 54, .minHeight = 22 };

    // The corner row: temperament button, the streak group, metronome button.
    static constexpr Item cornerButton{ .grow = 1, .minWidth = 80, .maxWidth = 120, .minHeight = 60 };
    // In portrait this spacer stands on both sides of the streak group. In landscape the left one
    // loses its grow factor, see fillBoxes().
    static constexpr Item streakSpacer{ .grow = 0.25f, .minWidth = 2, .minHeight = 40 };
    static constexpr Item streakGroup{ .grow = 2, .minWidth = 36, .minHeight = 22, .maxHeight = 22, .margin = 1 };
    // These are kept apart from streakGroup because the limit depends on the page's shape.
    // widest() puts the right one into a copy of the item.
    static constexpr float streakGroupMaxWidthPortrait = 200, streakGroupMaxWidthLandscape = 120;
    // The grow factor equals the group's 2 plus 0.25 for each of its two portrait spacers, so the
    // corner buttons get the same share of the spare width whether or not the streaks are shown.
    // Keep the sum in step when changing one of them.
    static constexpr Item noStreaks{ .grow = 2.5f, .minWidth = 40, .minHeight = 40 };

    // The note and its accidental over its octave, the cents under them.
    static constexpr Item accidentalLine{ .grow = 1, .minWidth = 20, .minHeight = 20 };
    static constexpr Item noteName{ .grow = 4, .minWidth = 30, .minHeight = 40 };
    static constexpr Item accidentalColumn{ .grow = 1, .minWidth = 20, .maxWidth = 100, .minHeight = 40, .margin = 2 };
    static constexpr Item centsOffset{ .grow = 3, .minWidth = 20, .minHeight = 22 };
    static constexpr Item equalCentsOffset{ .grow = 1, .minWidth = 20, .minHeight = 12, .maxHeight = 22 };
    static constexpr Item centsSpacer{ .grow = 0.5f, .minWidth = 20, .minHeight = 2 };

    // The frequency, reference and transposition lines.
    static constexpr Item leadPortrait{ .grow = 1, .minWidth = 20, .minHeight = 80 };
    // Landscape needs no height here, because the side spacers of the tuner row keep the text away
    // from the corner buttons sideways.
    static constexpr Item leadLandscape{ .grow = 1, .minWidth = 20, .minHeight = 0 };
    static constexpr Item hertz{ .grow = 1, .minWidth = 20, .minHeight = 20, .maxHeight = 22 };
    static constexpr Item referenceLine{ .grow = 1, .minWidth = 20, .minHeight = 15, .maxHeight = 20 };
    static constexpr Item readoutEnd{ .grow = 2, .minWidth = 20, .minHeight = 0 };

    // The readout panel: the lines over the quick transpositions.
    static constexpr Item readoutColumn{ .grow = 2, .minWidth = 80, .minHeight = 68 };
    static constexpr Item quickAbove{ .minWidth = 4, .minHeight = 5 };
    // With its margins a button needs 44 by 36 pixels. The 44 feeds the width sum in fillBoxes(),
    // and the 36 must stay within the row's minimum height of 38.
    static constexpr Item quickButton{ .grow = 1, .minWidth = 40, .minHeight = 32, .maxHeight = 50, .margin = 2 };
    static constexpr Item quickRowHeight{ .grow = 1, .minHeight = 38, .maxHeight = 50 }; // its width: the buttons'
    static constexpr Item quickBelow{ .grow = 2, .minWidth = 20, .minHeight = 0 };

    // The note column.
    static constexpr Item noteRow{ .grow = 1, .minWidth = 50, .minHeight = 40 };
    static constexpr Item centsColumn{ .grow = 0.5f, .minWidth = 40, .minHeight = 36 };
    static constexpr Item noteEnd{ .grow = 1, .minWidth = 20, .minHeight = 5 };

    // This item only reserves the space for the plots. placePlots() reads its laid-out bounds and
    // gives them to the plot views, which are in no flex box themselves.
    static constexpr Item dummyParent{ .grow = 1, .minWidth = 100, .minHeight = 80 };

    // The strip of plot controls over the plot's top edge.
    static constexpr Item plotOptions{ .minWidth = 40, .minHeight = 32, .margin = 1 };
    static constexpr Item plotSlider{ .grow = 1, .minWidth = 50, .maxWidth = 80, .minHeight = 32 };
    static constexpr Item sliderGap{ .minWidth = 5, .minHeight = 10 };
    static constexpr Item clefChooser{ .grow = 1, .minWidth = 50, .maxWidth = 60, .minHeight = 32, .margin = 1 };
    static constexpr Item themeButton{ .minWidth = 38, .minHeight = 32, .margin = 1 };
    static constexpr Item controlsGap{ .grow = 1, .minWidth = 2, .minHeight = 10 };
    static constexpr Item colourKey{ .minWidth = 50, .minHeight = 32, .margin = 1 };

    // The tuner row: readouts, the tuner block, the note.
    static constexpr Item tunerSideSpacer{ .grow = 1, .minWidth = 80, .minHeight = 10 }; // landscape only
    static constexpr Item readoutPanel{ .grow = 1, .margin = 2 }; // its minimum: what its items need
    static constexpr Item tunerOptionsPortrait{ .grow = 3, .minWidth = 40, .minHeight = 40 };
    static constexpr Item tunerOptionsLandscape{ .grow = 3, .minWidth = 50, .minHeight = 40 };
    static constexpr Item noteColumn{ .grow = 1, .minWidth = 50, .minHeight = 40, .margin = 2 };

    // The main column.
    static constexpr Item topGap{ .minWidth = 40, .minHeight = 15 };
    // The 0.4 here and the 0.6 of plotRowPortrait share the spare height: of 100 spare pixels the
    // tuner row gets 40 and the plot 60.
    static constexpr Item tunerRowPortrait{ .grow = 0.4f, .minWidth = 40, .minHeight = 40, .margin = 2 };
    static constexpr Item headerRowPortrait{ .minWidth = 40, .minHeight = 50, .maxHeight = 50, .margin = 2 };
    static constexpr Item plotGapPortrait{ .minWidth = 80, .minHeight = 2 };
    static constexpr Item plotRowPortrait{ .grow = 0.6f, .minWidth = 40, .minHeight = 40 };
    static constexpr Item tunerRowLandscape{ .minWidth = 60, .minHeight = 40, .margin = 1 };
    // A short landscape page gives more of its spare height to the plot, 0.2 to 0.8 instead of 0.4
    // to 0.6. Each pair adds up to 1 with its plotRowGrow counterpart, so change them together.
    static constexpr float tunerRowGrowTall = 0.4f, tunerRowGrowShort = 0.2f;
    static constexpr Item headerRowLandscape{ .minWidth = 60, .minHeight = 40, .maxHeight = 50, .margin = 4 };
    static constexpr Item plotRowLandscape{ .minWidth = 60, .minHeight = 40 };
    static constexpr float plotRowGrowTall = 0.6f, plotRowGrowShort = 0.8f;

    // The corner column: the corner row over a filler.
    static constexpr Item cornerRow{ .minWidth = 80 };
    // The short height equals the minimum height of the corner buttons, so it cannot go lower
    // without lowering cornerButton.minHeight too.
    static constexpr float cornerRowTall = 72, cornerRowShort = 60;
    static constexpr Item cornerFiller{ .grow = 5, .minWidth = 80, .minHeight = 34 };
};

/** The font rule: shares of the laid-out label sizes. */
struct Fonts
{
    static constexpr float noteOfHeight = 0.8f, noteMinWidth = 12;
    static constexpr float accidentalOfNote = 0.65f, octaveOfNote = 0.5f;
    static constexpr float centsOfHeight = 0.8f, centsWidthDivisor = 3, centsMin = 6;
    static constexpr float equalCentsOfHeight = 0.9f, referenceOfHeight = 0.72f, hertzOfHeight = 0.8f;
};

/** The hand placements, in pixels. */
struct Placement
{
    // Hidden at x = -56 with a width of 55, the hint ends one pixel left of the page, so a wider
    // hint needs a smaller recHintHiddenX.
    static constexpr int recHintX = 4, recHintHiddenX = -56, recHintBelow = 3, recHintWidth = 55, recHintHeight = 48;
    // The shown image leaves 52 - 48 = 4 pixels to the right edge of the page. Hidden, it starts 8
    // pixels beyond that edge.
    static constexpr int mixerFromRight = 52, mixerHiddenBeyond = 8, mixerBelow = 5, mixerSide = 48;
    static constexpr int hiddenShift = 60; // of the hints of a page without the corner buttons
    static constexpr int metroStaticDown = 2;
    static constexpr int temperamentLineMin = 16, temperamentLabelInset = 10;
    static constexpr float keyNoteOfWidth = 0.6f;
    static constexpr int skillInset = 4;
    // The inset comes off both sides, so the strip is at most 48 - 2 * 6 = 36 high. A plot only 30
    // high leaves 18, and one under 12 gives a height of 0 rather than a negative one.
    static constexpr int plotControlsInset = 6, plotControlsMaxHeight = 48;
};

juce::FlexItem spacer (const Item& spec)
{
    return spec.spacer();
}

/** The laid-out bounds of the item of parent that holds box or component, in page
    coordinates; empty when there is none. */
juce::Rectangle<float> itemBounds (const juce::FlexBox& parent, const void* held)
{
    // The item is found by the address of what it holds, so this works only for boxes and
    // components added during the current pass. The bounds are meaningful only once the parent has
    // been laid out; nested boxes are laid out in the coordinates of their parent, which makes
    // these page coordinates.
    for (const auto& item : parent.items)
        if (item.associatedFlexBox == held || item.associatedComponent == held)
            return item.currentBounds;
    return {};
}

void setFontHeight (juce::Label& label, float height)
{
    // Only the height changes; typeface and style stay those the label already has.
    label.setFont (label.getFont().withHeight (height));
}

float rounded (float x)
{
    return (float)juce::roundToInt (x);
}
} // namespace

//==============================================================================
bool AnalysisPage::quickTransposeVisible() const
{
    // The width that counts is what the open sidebar leaves over, so opening the sidebar can hide
    // the quick transpositions. The height limit is the one that makes a page tall in resized(),
    // so a short page never has them.
    const int sidebar = sidebarShown ? juce::jmin (getWidth(), Layout::sidebarWidth) : 0;
    return AppState::getInstance()->config.show_transpose_quick && getWidth() - sidebar > Layout::quickAboveWidth &&
           getHeight() > Layout::tallAbove;
}

// The order matters: the boxes are filled, then both columns are laid out, and only then do the
// fonts, the hand placements, the plots and the touch areas follow, because each of them reads
// bounds the layout has just set.
void AnalysisPage::resized()
{
    auto& config = AppState::getInstance()->config;
    const bool portrait = getWidth() < getHeight();
    const bool tall = getHeight() > Layout::tallAbove;
    if (portrait != lastLayoutPortrait || tall != lastLayoutTall)
    {
        // The new shape is stored before updateMisc() runs, so a layout pass started from there
        // would find nothing changed and not call it again.
        lastLayoutPortrait = portrait;
        lastLayoutTall = tall;
        updateMisc();
    }

    // The sidebar is never wider than the page. On a page narrower than Layout::sidebarWidth it
    // takes the full width and the content is left with a width of 0.
    const int sidebar = sidebarShown ? juce::jmin (getWidth(), Layout::sidebarWidth) : 0;
    const juce::Rectangle<int> content (sidebar, 0, getWidth() - sidebar, getHeight());
    if (sidebarShown)
        recordPlaySidebar.setBounds (0, 0, sidebar, getHeight());

    // The style is read from the configuration on every pass, so a changed setting takes effect
    // with the next layout.
    tunerStyle = config.analysis_page_tuner_style;
    tunerOptions.setTunerStyle ((TunerStyle)tunerStyle, false);
    setActivePlotType (activePlot);

    const bool quickVisible = quickTransposeVisible();
    // readoutPanel refers to this local row by address, so the row must live until
    // mainColumn.performLayout() below has laid it out. The panel must not be laid out again after
    // this method returns without being refilled first.
    juce::FlexBox quickTransposeRow;
    for (auto& b : quickTransposeButtons)
    {
        quickTransposeRow.items.add (Items::quickButton.of (*b));
        b->setVisible (quickVisible);
    }

    fillBoxes (portrait, tall, quickVisible, quickTransposeRow);

    // The readout panel joins the tuner row only on a page with full controls. Elsewhere the
    // buttons get no place from the layout and must stay hidden even where the size would allow
    // them.
    for (auto& b : quickTransposeButtons)
        b->setVisible (quickVisible && fullControls);

    // Both columns get the same rectangle and overlap on purpose: the corner row lies over the top
    // of the main column, whose spacers keep its contents out of the way.
    cornerColumn.performLayout (content);
    mainColumn.performLayout (content);

    fitFonts();
    placeByHand (content);
    placePlots (content);
    storeTouchAreas();

    // targetView's bounds are relative to tunerOptions and are converted to page coordinates, so
    // this has to follow the layout that sizes tunerOptions.
    targetSmiley.setBounds (getLocalArea (&tunerOptions, tunerOptions.targetView.getBounds()));
    particles.setBounds (getLocalBounds());
}

// Only describes the boxes; nothing is laid out here. Boxes refer to one another by address, so an
// inner box may be filled before or after it is added to its parent. The exception is
// readoutPanel, whose items must be complete before its minimum size is added up. The caller must
// have filled quickTransposeRow already, as its width is summed here.
void AnalysisPage::fillBoxes (bool portrait, bool tall, bool quickVisible, juce::FlexBox& quickTransposeRow)
{
    using I = Items;
    using Dir = juce::FlexBox::Direction;
    const auto& config = AppState::getInstance()->config;

    // The boxes are members and keep their items between passes. Without clearing, every resize
    // would add each item once more. A new box member belongs in this list.
    for (auto* box :
         { &cornerColumn, &cornerRow, &streakRow, &mainColumn, &tunerRow, &readoutPanel, &readoutColumn, &noteColumn,
           &noteRow, &accidentalColumn, &centsColumn, &headerRow, &infoColumn, &statsRow, &plotRow, &plotControlsRow })
        box->items.clear();
    // Boxes not listed here keep the default direction of a flex box, a row.
    for (auto* column : { &cornerColumn, &mainColumn, &readoutPanel, &readoutColumn, &noteColumn, &accidentalColumn,
                          &centsColumn, &infoColumn })
        column->flexDirection = Dir::column;

    streakRow.items.add (I::timeCounter.of (timeCounterLabel));
    streakRow.items.add (I::streakImage.of (streakImage));
    streakRow.items.add (I::streakDays.of (streakdayslabel));

    statsRow.items.add (spacer (I::statsSpacer));
    statsRow.items.add (I::pitchStatsBar.of (pitchStatsBar));
    statsRow.items.add (I::totalDuration.of (totalDurationLabel));
    statsRow.items.add (spacer (I::statsSpacer));

    infoColumn.items.add (I::infoText.of (infoTextLabel));
    infoColumn.items.add (I::statsRow.of (statsRow));

    // The chooser and, further down, the two corner buttons are held by pointer and dereferenced
    // only with full controls. Without them the header row stays empty and is not added to the
    // main column.
    if (fullControls)
    {
        headerRow.items.add (I::plotTypeChooser.of (*plotTypeChooser));
        headerRow.items.add (spacer (I::headerSpacer));
        headerRow.items.add (I::infoColumn.of (infoColumn));
        headerRow.items.add (spacer (I::headerSpacer));
        headerRow.items.add (I::modeButton.of (modeButton));
    }

    if (fullControls)
        cornerRow.items.add (I::cornerButton.of (*temperamentButton));
    if (config.show_time_streaks)
    {
        // In landscape the left spacer does not grow and stays at its 2 pixels, so the group sits
        // next to the temperament button and the right spacer takes up the slack. In portrait
        // equal spacers centre it.
        cornerRow.items.add (spacer (grown (I::streakSpacer, portrait ? I::streakSpacer.grow : 0.0f)));
        cornerRow.items.add (
            widest (I::streakGroup, portrait ? I::streakGroupMaxWidthPortrait : I::streakGroupMaxWidthLandscape)
                .of (streakRow));
        cornerRow.items.add (spacer (I::streakSpacer));
    }
    else
    {
        cornerRow.items.add (spacer (I::noStreaks));
    }
    if (fullControls)
        cornerRow.items.add (I::cornerButton.of (*metronomeButton));

    accidentalColumn.items.add (I::accidentalLine.of (sharpFlatLabel));
    accidentalColumn.items.add (I::accidentalLine.of (octaveNumLabel));
    noteRow.items.add (I::noteName.of (noteNameLabel));
    noteRow.items.add (I::accidentalColumn.of (accidentalColumn));

    centsColumn.items.add (I::centsOffset.of (centsOffsetLabel));
    centsColumn.items.add (I::equalCentsOffset.of (equalCentsOffsetLabel));
    centsColumn.items.add (spacer (I::centsSpacer));

    // The readouts and the note column start with the same spacer, so that they begin at a
    // matching height.
    const auto& lead = portrait ? I::leadPortrait : I::leadLandscape;
    readoutColumn.items.add (spacer (lead));
    readoutColumn.items.add (I::hertz.of (hertzLabel));
    readoutColumn.items.add (I::referenceLine.of (aRefLabel));
    readoutColumn.items.add (I::referenceLine.of (transposeLabel));
    // With the quick transpositions shown, quickBelow takes up the spare height under the buttons
    // instead.
    if (!quickVisible)
        readoutColumn.items.add (spacer (I::readoutEnd));

    readoutPanel.items.add (I::readoutColumn.of (readoutColumn));
    if (quickVisible)
    {
        // The row's minimum width follows the number of buttons: three of them would need 3 * (40
        // + 2 + 2) = 132 pixels.
        float quickWidth = 0.0f;
        for (const auto& item : quickTransposeRow.items)
            quickWidth += item.minWidth + item.margin.left + item.margin.right;
        auto row = I::quickRowHeight;
        row.minWidth = quickWidth;
        readoutPanel.items.add (spacer (I::quickAbove));
        readoutPanel.items.add (row.of (quickTransposeRow));
        readoutPanel.items.add (spacer (I::quickBelow));
    }
    // The panel needs the widest of its items and the sum of their heights.
    float panelWidth = 0.0f, panelHeight = 0.0f;
    // With the quick transpositions the heights add up to 68 + 5 + 38 + 0 = 111, while the width
    // is the larger of the column's 80 and the button row's sum. A box does not pass its items'
    // minima up to its parent, so they are worked out here.
    for (const auto& item : readoutPanel.items)
    {
        panelWidth = juce::jmax (panelWidth, item.minWidth + item.margin.left + item.margin.right);
        panelHeight += item.minHeight + item.margin.top + item.margin.bottom;
    }
    auto panel = I::readoutPanel;
    panel.minWidth = panelWidth;
    panel.minHeight = panelHeight;

    noteColumn.items.add (spacer (lead));
    noteColumn.items.add (I::noteRow.of (noteRow));
    noteColumn.items.add (I::centsColumn.of (centsColumn));
    noteColumn.items.add (spacer (I::noteEnd));

    plotRow.items.add (I::dummyParent.of (dummyParent));

    // This row is added to no other box. placePlots() lays it out separately, since it lies over
    // the plot and has to follow it when the plot is maximised.
    plotControlsRow.items.add (I::plotOptions.of (plotOptionsButton));
    plotControlsRow.items.add (I::plotSlider.of (timeSpanSlider));
    plotControlsRow.items.add (spacer (I::sliderGap));
    plotControlsRow.items.add (I::clefChooser.of (clefChooser));
    plotControlsRow.items.add (I::themeButton.of (themeButton));
    plotControlsRow.items.add (spacer (I::controlsGap));
    plotControlsRow.items.add (I::plotSlider.of (ampScaleSlider));
    plotControlsRow.items.add (I::colourKey.of (colourKey));

    if (fullControls)
    {
        if (!portrait)
            tunerRow.items.add (spacer (I::tunerSideSpacer));
        tunerRow.items.add (panel.of (readoutPanel));
        tunerRow.items.add ((portrait ? I::tunerOptionsPortrait : I::tunerOptionsLandscape).of (tunerOptions));
        tunerRow.items.add (I::noteColumn.of (noteColumn));
        if (!portrait)
            tunerRow.items.add (spacer (I::tunerSideSpacer));
    }

    // Added on every page, with or without full controls, so the first row never touches the top
    // edge.
    mainColumn.items.add (spacer (I::topGap));
    if (portrait)
    {
        if (fullControls)
        {
            mainColumn.items.add (I::tunerRowPortrait.of (tunerRow));
            mainColumn.items.add (I::headerRowPortrait.of (headerRow));
        }
        mainColumn.items.add (spacer (I::plotGapPortrait));
        mainColumn.items.add (I::plotRowPortrait.of (plotRow));
    }
    else
    {
        if (fullControls)
        {
            mainColumn.items.add (
                grown (I::tunerRowLandscape, tall ? I::tunerRowGrowTall : I::tunerRowGrowShort).of (tunerRow));
            mainColumn.items.add (I::headerRowLandscape.of (headerRow));
        }
        mainColumn.items.add (
            grown (I::plotRowLandscape, tall ? I::plotRowGrowTall : I::plotRowGrowShort).of (plotRow));
    }

    // The corner row has a fixed height and the filler below it takes the rest of the column.
    const float cornerHeight = tall ? I::cornerRowTall : I::cornerRowShort;
    cornerColumn.items.add (I::cornerRow.withHeight (cornerHeight).of (cornerRow));
    cornerColumn.items.add (spacer (I::cornerFiller));
}

void AnalysisPage::fitFonts()
{
    using F = Fonts;
    const auto note = noteNameLabel.getBounds().toFloat();
    // The height normally decides, but a narrow label limits the size to its width: 100 high and
    // 120 wide gives 80, 100 high and 60 wide gives 60. The floor of 12 applies to the width only,
    // so a very low label can still give a smaller font.
    const float s =
        rounded (juce::jmin (F::noteOfHeight * note.getHeight(), juce::jmax (note.getWidth(), F::noteMinWidth)));
    // The Japanese notations need a font that draws their script.
    const bool universal =
        gNotationType >= Layout::firstUniversalFontNotation && gNotationType <= Layout::lastUniversalFontNotation;
    noteNameLabel.setFont ((universal ? MVXLookAndFeel::getUniversalFont() : noteNameLabel.getFont()).withHeight (s));
    // The accidental and the octave follow the note's size rather than their own labels, so the
    // three keep their proportions: a note of 60 gives 39 and 30.
    setFontHeight (sharpFlatLabel, rounded (F::accidentalOfNote * s));
    setFontHeight (octaveNumLabel, rounded (F::octaveOfNote * s));

    const auto cents = centsOffsetLabel.getBounds().toFloat();
    // A third of the width leaves room for several characters. A label 40 high and 60 wide gives
    // the smaller of 32 and 20, so 20.
    setFontHeight (centsOffsetLabel,
                   rounded (juce::jmin (F::centsOfHeight * cents.getHeight(),
                                        juce::jmax (cents.getWidth() / F::centsWidthDivisor, F::centsMin))));
    setFontHeight (equalCentsOffsetLabel, rounded (F::equalCentsOfHeight * (float)equalCentsOffsetLabel.getHeight()));
    for (auto* line : { &transposeLabel, &aRefLabel })
        setFontHeight (*line, rounded (F::referenceOfHeight * (float)line->getHeight()));
    setFontHeight (hertzLabel, rounded (F::hertzOfHeight * (float)hertzLabel.getHeight()));
}

void AnalysisPage::placeByHand (juce::Rectangle<int> content)
{
    using P = Placement;
    const int w = getWidth();

    if (fullControls)
    {
        const auto tb = temperamentButton->getBounds();
        // mouseDown() slides the hint to this rectangle and mouseDrag() moves it from there with
        // the finger, while hideRecHint() puts it back to the hidden one.
        recHintShownBounds = { P::recHintX, tb.getBottom() + P::recHintBelow, P::recHintWidth, P::recHintHeight };
        recHintHiddenBounds = recHintShownBounds.withX (P::recHintHiddenX);
        mixerHintShownBounds = { w - P::mixerFromRight, tb.getBottom() + P::mixerBelow, P::mixerSide, P::mixerSide };
        mixerHintHiddenBounds = mixerHintShownBounds.withX (w + P::mixerHiddenBeyond);
    }
    else
    {
        // No corner buttons to place them by: the shown places stay empty, so the
        // hints never show on such a page.
        recHintHiddenBounds = recHintShownBounds.translated (-P::hiddenShift, 0);
        mixerHintHiddenBounds = mixerHintShownBounds.translated (P::hiddenShift, 0);
    }
    // Every pass puts both hints back to their hidden places, which move with the page's size.
    recHintLabel.setBounds (recHintHiddenBounds);
    mixerHintImage.setBounds (mixerHintHiddenBounds);

    playRecView.setBounds (content);
    // Both the holder and what it holds may be null; the overlay is placed only when both exist.
    // It covers the whole page, sidebar included.
    if (auto* overlay = touchOverlay != nullptr ? touchOverlay->get() : nullptr)
        overlay->setBounds (getLocalBounds());

    if (fullControls)
    {
        const auto mb = metronomeButton->getBounds();
        tempoFlasher.setBounds (0, 0, w, mb.getHeight());
        // The two labels share the button's height, the static text in the upper half and the
        // tempo in the lower. The upper one is shifted down by 2 pixels and so reaches slightly
        // into the lower half.
        metroStaticLabel.setBounds (mb.getX(), mb.getY() + P::metroStaticDown, mb.getWidth(), mb.getHeight() / 2);
        metroTempoLabel.setBounds (mb.getX(), mb.getY() + mb.getHeight() / 2, mb.getWidth(), mb.getHeight() / 2);

        const auto tb = temperamentButton->getBounds();
        // Three lines fill the button: 72 high gives 24 each, 60 gives 20. Under a height of 48
        // the minimum of 16 takes over and the last line runs past the bottom edge.
        const int line = juce::jmax (tb.getHeight() / 3, P::temperamentLineMin);
        temperamentStaticLabel.setBounds (tb.getX(), tb.getY(), tb.getWidth(), line);
        temperamentLabel.setBounds (tb.getX(), temperamentStaticLabel.getBottom(),
                                    tb.getWidth() - P::temperamentLabelInset, line);
        keyNoteLabel.setBounds (tb.getX() + 1, temperamentLabel.getBottom(),
                                (int)(P::keyNoteOfWidth * (float)tb.getWidth()), line);
    }

    const auto md = modeButton.getBounds();
    const int half = md.getHeight() / 2;
    // Each label loses the inset on its outer side only, so the two meet in the middle. For a
    // button 50 high both are 21 high, starting 4 and 25 below its top. The lower limit of 0
    // avoids negative heights on a very low button.
    familyLabel.setBounds (md.getX(), md.getY() + P::skillInset, md.getWidth(), juce::jmax (half - P::skillInset, 0));
    rangeLabel.setBounds (md.getX(), md.getY() + half, md.getWidth(), juce::jmax (half - P::skillInset, 0));
}

void AnalysisPage::placePlots (juce::Rectangle<int> content)
{
    using P = Placement;
    // A maximised plot takes the whole content area but still leaves the sidebar uncovered.
    const auto plot = plotMaximised ? content : dummyParent.getBounds();
    // All plot views get the same bounds, so whichever is active is already in place. The casts
    // give the list one common pointer type.
    for (auto* c :
         { (juce::Component*)&spectralView, (juce::Component*)&harmonicsView, (juce::Component*)&waveformScroller,
           (juce::Component*)&staffScroller, (juce::Component*)&intervalTrainerView })
        c->setBounds (plot);

    // The controls form a strip at most 36 high over the plot's top edge.
    plotControlsRow.performLayout (juce::Rectangle<int> (
        plot.getX() + P::plotControlsInset, plot.getY() + P::plotControlsInset,
        juce::jmax (plot.getWidth() - 2 * P::plotControlsInset, 0),
        juce::jmax (juce::jmin (plot.getHeight(), P::plotControlsMaxHeight) - 2 * P::plotControlsInset, 0)));

    tapstats.setBounds (pitchStatsBar.getBounds());
}

void AnalysisPage::storeTouchAreas()
{
    const bool streaks = AppState::getInstance()->config.show_time_streaks;
    // Without the streak display the group was not added to the corner row, so the area stays
    // empty.
    const auto streakGroup = streaks ? itemBounds (cornerRow, &streakRow) : juce::Rectangle<float>();
    if (streaks)
    {
        // The frame behind the streak group; its path changes only with its size.
        const auto frame = streakGroup.getSmallestIntegerContainer();
        if (frame != timedEventIcon.getBounds())
        {
            timedEventIcon.setBounds (frame);
            // The path is in the icon's own coordinates, hence the frame moved to the origin. An
            // icon that holds another kind of drawable is only moved and resized.
            if (auto* rect = timedEventIcon.getDrawableAs<juce::DrawableRectangle>())
                rect->setRectangle (juce::Parallelogram<float> (frame.withZeroOrigin().toFloat()));
        }
    }

    // Covers the note name, accidental and octave; the cents below them do not sound the note.
    noteArea = itemBounds (noteColumn, &noteRow);
    // Takes in the whole readout column with its spacers, but not the quick transposition buttons,
    // which are separate items of the panel.
    transposeArea = itemBounds (readoutPanel, &readoutColumn);
    // infoColumn is filled on every page but laid out only as part of the header row. Without full
    // controls its items hold no bounds of this pass, so the area is emptied explicitly.
    statsArea = fullControls ? itemBounds (infoColumn, &statsRow) : juce::Rectangle<float>();
    timeCounterArea = streakGroup;
}
