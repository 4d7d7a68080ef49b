/*
 * Lays out the exercise options panel and paints its background. resized() puts a title row above
 * a viewport, then collects one column of rows from the exercise's settings, leaving out the
 * detail rows of sections that are switched off. It measures that column, lays out the outer
 * boxes, fits the row container to the viewport and places the rows inside it. updateState()
 * decides visibility from the same settings but places nothing, so a change that opens or closes a
 * section needs both calls. contentHeight ends up as the height of the rows plus the title and
 * gaps.
 */
#include "pages/exercises/AutoExerciseOptionsView.h"

#include <deque>

namespace
{
constexpr juce::uint32 backgroundColour = 0xff0f0f0f;

/** Layout numbers (pixels). */
struct Layout
{
    // Outer column.
    static constexpr float titleMinW = 160.0f, titleH = 40.0f, titleMargin = 2.0f;
    static constexpr float titleSideW = 50.0f, titleLabelMinW = 60.0f, titleItemMargin = 1.0f;
    // The title row with its margins (40 + 2 * 2) and the gaps of 4 and 8 come to 56; chromeH adds
    // 2 of slack. It is a plain number, so a change to one of these heights has to be carried into
    // it by hand.
    static constexpr float gapBelowTitle = 4.0f, viewportMinW = 160.0f, viewportMinH = 40.0f, gapAtBottom = 8.0f;
    static constexpr int paintBelowClose = 4;
    // The height the panel needs beyond its rows: title row, gaps and the viewport's slack.
    static constexpr int chromeH = 58;

    // Row column.
    static constexpr float sectionSwitchH = 40.0f, sectionSwitchMargin = 3.0f;
    // A row takes its height plus the margin above and below: 40 + 2 * 2 = 44 for a switch row, 32
    // + 2 * 2 = 36 for a slider row.
    static constexpr float switchRowH = 40.0f, sliderRowH = 32.0f, rowMargin = 2.0f;
    static constexpr float separatorH = 10.0f, gapAfterSeparator = 4.0f, gapAfterSwitch = 2.0f, gapBetweenRows = 6.0f;

    // Inside the rows.
    static constexpr float itemMinH = 20.0f, itemMargin = 1.0f;
    static constexpr float switchMinW = 60.0f, labelMinW = 80.0f, wideLabelMinW = 100.0f;
    static constexpr float sliderMinW = 80.0f, stepSliderMinW = 60.0f, textButtonMinW = 80.0f;
    static constexpr float stepLabelGrow = 3.0f, stepSliderGrow = 2.0f;
};

/** An empty item: a fixed width, 20 high. */
juce::FlexItem space (float width)
{
    return juce::FlexItem().withMinWidth (width).withMinHeight (Layout::itemMinH).withFlex (0.0f, 1.0f, width);
}

/** A control whose minimum width is its base width; growing items share what is left. */
juce::FlexItem part (juce::Component& c, float minWidth, float grow = 0.0f, float margin = Layout::itemMargin)
{
    // Shrink is 1, but the base width is also the minimum, so a narrow row cannot squeeze the
    // control below it.
    return juce::FlexItem (c)
        .withMinWidth (minWidth)
        .withMinHeight (Layout::itemMinH)
        .withFlex (grow, 1.0f, minWidth)
        .withMargin (margin);
}

/** The rows' boxes, kept until the layout has run (items point at them). */
class RowColumn
{
public:
    RowColumn() { column.flexDirection = juce::FlexBox::Direction::column; }

    // Returns an empty box for the caller to fill. The column's item only points at the box, so
    // parts added after this call are still laid out.
    juce::FlexBox& addRow (float height, float margin = Layout::rowMargin)
    {
        auto& row = rows.emplace_back();
        row.flexDirection = juce::FlexBox::Direction::row;
        column.items.add (juce::FlexItem (row).withMinHeight (height).withMargin (margin));
        return row;
    }

    void addGap (float height) { column.items.add (juce::FlexItem().withMinHeight (height)); }

    void addSeparator (juce::Component& c)
    {
        column.items.add (juce::FlexItem (c).withMinHeight (Layout::separatorH).withMargin (0.0f));
    }

    // Adds up minimum heights and margins, so the result is known before any layout has run. It
    // holds as long as the column's items have no flexible height.
    int height() const
    {
        float h = 0.0f;
        for (const auto& item : column.items)
            h += item.minHeight + item.margin.top + item.margin.bottom;
        return juce::roundToInt (h);
    }

    juce::FlexBox column;

private:
    // A deque leaves its elements in place when it grows at the end. A vector could move the boxes
    // and leave the column's items pointing at freed memory.
    std::deque<juce::FlexBox> rows;
};

void switchFirst (juce::FlexBox& row, juce::Component& button, juce::Component& label)
{
    row.items.addArray (
        { space (6.0f), part (button, Layout::switchMinW), part (label, Layout::labelMinW, 1.0f), space (4.0f) });
}

void switchLast (juce::FlexBox& row, juce::Component& label, juce::Component& button)
{
    row.items.addArray (
        { space (6.0f), part (label, Layout::labelMinW, 1.0f), part (button, Layout::switchMinW), space (10.0f) });
}

// Label and slider share the spare width 3 to 2. In a row 320 wide, the spaces, base widths and
// margins take 6 + 82 + 62 + 10 = 160; of the other 160 the label gets 96 and the slider 64,
// making them 176 and 124 wide.
void stepSliderRow (juce::FlexBox& row, juce::Component& label, juce::Component& slider)
{
    row.items.addArray ({ space (6.0f), part (label, Layout::labelMinW, Layout::stepLabelGrow),
                          part (slider, Layout::stepSliderMinW, Layout::stepSliderGrow), space (10.0f) });
}

// The down button stands before the up button, in the arguments and on screen. Only the label
// grows; with spaces of 6 and 10 the row needs at least 6 + 100 + 80 + 80 + 10 = 276.
void directionRow (juce::FlexBox& row, juce::Component& label, juce::Component& down, juce::Component& up,
                   float leftSpace, float rightSpace)
{
    row.items.addArray ({ space (leftSpace), part (label, Layout::wideLabelMinW, 1.0f, 0.0f),
                          part (down, Layout::textButtonMinW, 0.0f, 0.0f),
                          part (up, Layout::textButtonMinW, 0.0f, 0.0f), space (rightSpace) });
}
} // namespace

void AutoExerciseOptionsView::paint (juce::Graphics& g)
{
    // The title area stays unpainted: the call-out's background shows there.
    g.setColour (juce::Colour (backgroundColour));
    // withTop keeps the bottom edge, so the fill runs from just below the close button to the end
    // of the panel. It relies on the bounds resized() gave the button.
    g.fillRect (getLocalBounds().withTop (closeButton.getBottom() + Layout::paintBelowClose));
}

void AutoExerciseOptionsView::resized()
{
    // Read before anything is moved, because placing the row container at 0, 0 further down would
    // lose the scroll position.
    const int viewY = viewport.getViewPositionY();
    const auto& e = exercise();

    juce::FlexBox titleRow;
    titleRow.flexDirection = juce::FlexBox::Direction::row;
    titleRow.items.addArray ({ juce::FlexItem()
                                   .withMinWidth (Layout::titleSideW)
                                   .withMinHeight (Layout::titleH)
                                   .withFlex (0.0f, 1.0f, Layout::titleSideW)
                                   .withMargin (Layout::titleItemMargin),
                               juce::FlexItem (*titleLabel)
                                   .withMinWidth (Layout::titleLabelMinW)
                                   .withMinHeight (Layout::titleH)
                                   .withFlex (1.0f, 1.0f, Layout::titleLabelMinW)
                                   .withMargin (Layout::titleItemMargin),
                               juce::FlexItem (closeButton)
                                   .withMinWidth (Layout::titleSideW)
                                   .withMinHeight (Layout::titleH)
                                   .withFlex (0.0f, 1.0f, Layout::titleSideW)
                                   .withMargin (Layout::titleItemMargin) });

    // The title item points at titleRow, which therefore has to live until performLayout. The
    // viewport is the only item that grows, so it takes the height the title and gaps leave.
    juce::FlexBox outer;
    outer.flexDirection = juce::FlexBox::Direction::column;
    outer.items.addArray ({ juce::FlexItem (titleRow)
                                .withMinWidth (Layout::titleMinW)
                                .withMinHeight (Layout::titleH)
                                .withMargin (Layout::titleMargin),
                            juce::FlexItem().withMinHeight (Layout::gapBelowTitle),
                            juce::FlexItem (viewport)
                                .withMinWidth (Layout::viewportMinW)
                                .withMinHeight (Layout::viewportMinH)
                                .withFlex (1.0f),
                            juce::FlexItem().withMinHeight (Layout::gapAtBottom) });

    RowColumn rows;
    switchFirst (rows.addRow (Layout::sectionSwitchH, Layout::sectionSwitchMargin), useDronesSwitch, *useDronesLabel);
    if (e.enable_drones)
    {
        rows.addGap (Layout::gapAfterSwitch);
        // Labels and switches share the index of droneRows. The gap follows the last drone row
        // too, since the level slider comes after it.
        for (size_t i = 0; i < droneRows.size(); ++i)
        {
            switchLast (rows.addRow (Layout::switchRowH), *droneLabels[i], *droneSwitches[i]);
            rows.addGap (Layout::gapBetweenRows);
        }
        rows.addRow (Layout::sliderRowH)
            .items.addArray ({ space (6.0f), part (*droneLevelLabel, Layout::wideLabelMinW),
                               part (droneLevelSlider, Layout::sliderMinW, 1.0f), space (10.0f) });
    }

    rows.addSeparator (*separators[0]);
    rows.addGap (Layout::gapAfterSeparator);
    switchFirst (rows.addRow (Layout::sectionSwitchH, Layout::sectionSwitchMargin), transposeSwitch, *transposeLabel);
    // An open section adds 314 to the column in each mode: the direction row and the interval row
    // are both 36 high, so changing the mode does not shift the rows below.
    if (const int mode = e.auto_trans_mode; mode != 0)
    {
        rows.addGap (Layout::gapAfterSwitch);
        auto& modes = rows.addRow (Layout::switchRowH);
        modes.items.add (space (3.0f));
        // The buttons grow equally: three of them in a row 306 wide get (306 - 2 * 3) / 3 = 100
        // each.
        for (auto& b : transposeModeButtons)
            modes.items.add (part (*b, Layout::textButtonMinW, 1.0f, 0.0f));
        modes.items.add (space (3.0f));
        rows.addGap (Layout::gapBetweenRows);
        // Must match isStepwise() in the state code, which shows the direction buttons or the
        // interval slider. If the two differed, a visible control would have no row.
        if (mode == 2 || mode == 3)
            directionRow (rows.addRow (Layout::sliderRowH), *transposeDirectionLabel, *transposeDownButton,
                          *transposeUpButton, 6.0f, 10.0f);
        else
            stepSliderRow (rows.addRow (Layout::sliderRowH), *intervalLabel, intervalSlider);
        rows.addGap (Layout::gapBetweenRows);
        stepSliderRow (rows.addRow (Layout::sliderRowH), *transposeOctaveLabel, transposeOctaveSlider);
        rows.addGap (Layout::gapBetweenRows);
        stepSliderRow (rows.addRow (Layout::sliderRowH), *countLimitLabel, countLimitSlider);
        rows.addGap (Layout::gapBetweenRows);
        switchLast (rows.addRow (Layout::switchRowH), *lockKeyLabel, lockKeySwitch);
        rows.addGap (Layout::gapBetweenRows);
        switchLast (rows.addRow (Layout::switchRowH), *ignoreFermataLabel, ignoreFermataSwitch);
        rows.addGap (Layout::gapBetweenRows);
        stepSliderRow (rows.addRow (Layout::sliderRowH), *repeatLabel, repeatSlider);
    }

    rows.addSeparator (*separators[1]);
    rows.addGap (Layout::gapAfterSeparator);
    switchFirst (rows.addRow (Layout::sectionSwitchH, Layout::sectionSwitchMargin), degreeSwitch, *degreeLabel);
    if (e.incr_degree != 0)
    {
        rows.addGap (Layout::gapAfterSwitch);
        directionRow (rows.addRow (Layout::sliderRowH), *degreeDirectionLabel, *degreeDownButton, *degreeUpButton, 3.0f,
                      3.0f);
        rows.addGap (Layout::gapBetweenRows);
        stepSliderRow (rows.addRow (Layout::sliderRowH), *degreeOctaveLabel, degreeOctaveSlider);
    }

    // With the three sections off this is 3 * 46 for the switch rows plus 2 * 14 for the
    // separators and their gaps, 166 in all.
    const int rowsHeight = rows.height();
    // Has to come before the viewport's size is read below, as this call sets it.
    outer.performLayout (getLocalBounds());

    // The rows make room for the scroll bar only when they overflow.
    int width = viewport.getWidth();
    if (rowsHeight > viewport.getHeight())
        width -= viewport.getScrollBarThickness();
    // The width is kept from going negative when the viewport is narrower than its scroll bar.
    rowContainer.setBounds (0, 0, juce::jmax (0, width), rowsHeight);
    rows.column.performLayout (rowContainer.getLocalBounds());

    // The separators' sizes are known only once the column has been laid out, so their rectangles
    // are set last.
    for (size_t i = 0; i < separators.size(); ++i)
        separatorRects[i].setRectangle (juce::Parallelogram<float> (separators[i]->getLocalBounds().toFloat()));

    // The viewport limits the position to its content, so after a section closes the view may end
    // up higher than before.
    viewport.setViewPosition (0, viewY);
    contentHeight = rowsHeight + Layout::chromeH;
}
