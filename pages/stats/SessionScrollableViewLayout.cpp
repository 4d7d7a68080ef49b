// The body's flex layout: top block, event box, performance bar, live block,
// header row and the note grid or list, one column.
#include "pages/stats/SessionScrollableView.h"

namespace
{
struct BodyLayout
{
    int timeRowHeight = 36, timeRowGap = 8;
    int startRowHeight = 48, startRowGap = 18, startButtonHeight = 40, startSpacerHeight = 30;
    int eventBoxHeight = 120, performanceHeight = 80;
    int liveBlockHeight = 80, tunerRowHeight = 48, statsRowHeight = 32, sideLabelWidth = 60;
    int headerRowHeight = 70, headerItemHeight = 30, headerMargin = 15;
    int gridRowMin = 50, gridRowMax = 64;
    // The backdrop starts 100 px above the live block and ends 190 - 100 = 90 px below its top,
    // which is 10 px past the block's 80 px.
    int backdropAbove = 100, backdropHeight = 190;
    float margin = 4.0f;
};
constexpr BodyLayout look;

// With grow at 0 an item claims none of the spare space; the minimums are floors that shrinking
// does not go below.
juce::FlexItem item (juce::Component& c, float w, float h, float grow = 0.0f, float margin = look.margin)
{
    return juce::FlexItem (c).withMinWidth (w).withMinHeight (h).withFlex (grow, 1.0f).withMargin (margin);
}

juce::FlexItem box (juce::FlexBox& b, float w, float h, float grow = 0.0f)
{
    return juce::FlexItem (b).withMinWidth (w).withMinHeight (h).withFlex (grow, 1.0f);
}

juce::FlexItem gap (float w, float h, float grow = 0.0f, float margin = 0.0f)
{
    return juce::FlexItem().withMinWidth (w).withMinHeight (h).withFlex (grow, 1.0f).withMargin (margin);
}

// Adds up minimum heights and vertical margins, which gives the height of a column but not of a
// row. The top block comes to 36 + 8 = 44, or with the start buttons to 44 + 48 + 18 = 110.
float itemsHeight (const juce::FlexBox& b)
{
    float h = 0.0f;
    for (const auto& i : b.items)
        h += i.minHeight + i.margin.top + i.margin.bottom;
    return h;
}
} // namespace

int SessionScrollableView::shownViewHeight() const
{
    if (gridMode)
    {
        const int rows = gridView.getPadRowCount();
        const int current = gridView.getHeight();
        // Keeps the grid's present height within 50 to 64 px per row. Four rows allow 200 to 256:
        // a height of 0 becomes 200, 230 stays and 300 becomes 256.
        return current < rows * look.gridRowMin ? rows * look.gridRowMin : juce::jmin (current, rows * look.gridRowMax);
    }
    return listView.getContentHeight();
}

void SessionScrollableView::updateLayout (int width)
{
    // All boxes are rebuilt on each call; without clearing, the items of earlier passes would pile
    // up. The boxes are members because items refer to nested boxes by pointer.
    for (auto* b : { &timeRow, &startRow, &topBlock, &tunerRow, &statsRow, &liveBlock, &mainColumn, &headerRow })
        b->items.clear();
    const float w = 100.0f;
    const bool event = getEventId() > 0;

    timeRow.flexDirection = juce::FlexBox::Direction::row;
    timeRow.items.add (item (timeLabel, w, (float)look.timeRowHeight, 1.0f));
    timeRow.items.add (item (stopwatchLabel, w, (float)look.timeRowHeight, 1.0f));

    startRow.flexDirection = juce::FlexBox::Direction::row;
    if (liveSession)
    {
        startRow.items.add (gap (20, (float)look.startSpacerHeight, 0.0f, look.margin));
        startRow.items.add (item (useSessionStartTimeButton, w, (float)look.startButtonHeight));
        // The only growing item in this row: it takes the spare width and pushes the two buttons
        // towards the edges.
        startRow.items.add (gap (50, (float)look.startSpacerHeight, 1.0f, look.margin));
        startRow.items.add (item (setStartTimeToNowButton, w, (float)look.startButtonHeight));
        startRow.items.add (gap (20, (float)look.startSpacerHeight, 0.0f, look.margin));
    }

    topBlock.flexDirection = juce::FlexBox::Direction::column;
    topBlock.items.add (box (timeRow, w, (float)look.timeRowHeight));
    topBlock.items.add (gap (w, (float)look.timeRowGap));
    if (liveSession)
    {
        topBlock.items.add (box (startRow, w, (float)look.startRowHeight));
        topBlock.items.add (gap (w, (float)look.startRowGap));
    }

    for (juce::Component* c :
         std::initializer_list<juce::Component*>{ &useSessionStartTimeButton, &setStartTimeToNowButton, &tunerBar,
                                                  &centsLabel, &pitchStatsBar, &secondsLabel })
        c->setVisible (liveSession);

    // An event never gets the live block, even if the live flag is set.
    const bool liveRow = liveSession && !event;
    tunerRow.flexDirection = juce::FlexBox::Direction::row;
    statsRow.flexDirection = juce::FlexBox::Direction::row;
    liveBlock.flexDirection = juce::FlexBox::Direction::column;
    if (liveRow)
    {
        tunerRow.items.add (item (tunerBar, w, (float)look.tunerRowHeight, 1.0f));
        tunerRow.items.add (item (centsLabel, (float)look.sideLabelWidth, (float)look.tunerRowHeight));
        statsRow.items.add (item (pitchStatsBar, w, (float)look.statsRowHeight, 1.0f));
        statsRow.items.add (item (secondsLabel, (float)look.sideLabelWidth, (float)look.statsRowHeight));
        // The minimums 20, 10 and 20 leave 30 of the block's 80 px, shared as 15, 6 and 9, so the
        // rows get 35 and 29 px and the gap 16.
        liveBlock.items.add (box (tunerRow, w, 20.0f, 0.5f));
        liveBlock.items.add (gap (w, 10.0f, 0.2f));
        liveBlock.items.add (box (statsRow, w, 20.0f, 0.3f));
    }

    // Only an event found in the store has a name and notes to edit.
    const bool eventBox = event && query.shown().event.id > 0;
    textBox.setVisible (eventBox);

    headerRow.flexDirection = juce::FlexBox::Direction::row;
    headerRow.items.add (item (headerLabel, 60, (float)look.headerItemHeight, 1.0f, (float)look.headerMargin));
    // Built by hand because item() puts the same margin on all sides. With no margin between them,
    // the grid and list buttons touch along their connected edges.
    headerRow.items.add (juce::FlexItem (gridButton)
                             .withMinWidth (60)
                             .withMinHeight ((float)look.headerItemHeight)
                             .withFlex (0.0f, 1.0f)
                             .withMargin ({ (float)look.headerMargin, 0, (float)look.headerMargin, 0 }));
    headerRow.items.add (
        juce::FlexItem (listButton)
            .withMinWidth (60)
            .withMinHeight ((float)look.headerItemHeight)
            .withFlex (0.0f, 1.0f)
            .withMargin ({ (float)look.headerMargin, (float)look.headerMargin, (float)look.headerMargin, 0 }));

    mainColumn.flexDirection = juce::FlexBox::Direction::column;
    // The top block must be filled by now, as its height is summed from its items.
    mainColumn.items.add (box (topBlock, w, itemsHeight (topBlock)));
    if (eventBox)
        mainColumn.items.add (item (textBox, w, (float)look.eventBoxHeight));
    mainColumn.items.add (item (performanceBar, w, (float)look.performanceHeight));
    if (liveRow)
        mainColumn.items.add (box (liveBlock, w, (float)look.liveBlockHeight));
    mainColumn.items.add (box (headerRow, w, (float)look.headerRowHeight));
    juce::Component& shownView = gridMode ? static_cast<juce::Component&> (gridView) : listView;
    // Must stay the last item, since the content height is read from the bottom of the last one.
    mainColumn.items.add (
        juce::FlexItem (shownView).withMinWidth (w).withMinHeight ((float)shownViewHeight()).withFlex (0.0f, 1.0f));

    // The outer column goes first, because a nested box has no bounds until its item is placed.
    // The minimum heights hold even while the body is shorter than its content, so the column's
    // bottom still tells the height needed.
    mainColumn.performLayout (juce::Rectangle<float> (0.0f, 0.0f, (float)getWidth(), (float)getHeight()));
    // Nested boxes are laid out in the bounds their item was given.
    for (auto& i : mainColumn.items)
        if (i.associatedFlexBox != nullptr)
            i.associatedFlexBox->performLayout (i.currentBounds);
    // The rows inside the top and live blocks got their bounds in the pass above. Without a live
    // row liveBlock is empty and its loop does nothing.
    for (auto& i : topBlock.items)
        if (i.associatedFlexBox != nullptr)
            i.associatedFlexBox->performLayout (i.currentBounds);
    for (auto& i : liveBlock.items)
        if (i.associatedFlexBox != nullptr)
            i.associatedFlexBox->performLayout (i.currentBounds);

    if (gridMode)
    {
        const auto& r = query.shown();
        gridView.setNoteRange (r.lowOctave * 12 + 12, r.highOctave * 12 + 23);
    }
    // Called explicitly because setting unchanged bounds does not trigger resized, though the rows
    // or note range may have changed.
    shownView.resized();

    // The bottom edge is rounded up and 4 px are added, so 512.3 gives 517. The page then sets the
    // body to this height.
    contentHeight =
        mainColumn.items.isEmpty() ? 4 : (int)std::ceil (mainColumn.items.getLast().currentBounds.getBottom()) + 4;
    // The column was laid out in the body's own width; the argument is only recorded for
    // getContentWidth.
    contentWidth = width;

    backdrop.setVisible (liveRow);
    if (liveRow)
        for (auto& i : mainColumn.items)
            if (i.associatedFlexBox == &liveBlock)
            {
                const auto b = i.currentBounds.toNearestInt();
                // Placed by hand and kept out of the column, so it can reach behind the
                // neighbouring items without moving them.
                backdrop.setBounds (b.getX(), b.getY() - look.backdropAbove, b.getWidth(), look.backdropHeight);
            }
}

void SessionScrollableView::resized()
{
    // Reached when the page gives the body a new size. The layout moves only children and never
    // resizes the body, so it cannot call itself again.
    updateLayout (getWidth());
}
