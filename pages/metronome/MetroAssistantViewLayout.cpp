// The assistant's layout: one flex box per row, the content column that follows
// the preset's sections, the toolbar, and the bands between the sections.
#include "model/MetronomePreset.h"
#include "pages/metronome/MetroAssistantView.h"
#include "state/AppState.h"
#include "widgets/FlexItemSpec.h"

namespace
{
// JUCE declares notAssigned as an integer enum value while the size fields are floats, hence the
// cast.
constexpr float none = (float)juce::FlexItem::notAssigned;

/** An item of w x h that is also its minimum size. */
struct Item
{
    // The constants below fill these by position. Thus { 60, 20, 2, 1, 100, 32 } is 60 by 20 with
    // a margin of 2, grows with weight 1 and stops at 100 by 32.
    float w, h, margin = 0.0f, grow = 0.0f, maxW = none, maxH = none;

    // Takes over the content of the item passed in, be it a component, a nested box or nothing,
    // and sets its sizes. The minimum equals the size, so the shrink factor cannot take an item
    // below it.
    juce::FlexItem shaped (juce::FlexItem item) const
    {
        item = item.withWidth (w).withHeight (h).withMinWidth (w).withMinHeight (h).withMargin (margin);
        item.flexGrow = grow;
        item.flexShrink = 1.0f;
        item.maxWidth = maxW;
        item.maxHeight = maxH;
        return item;
    }
    // The flex item refers to the component or box and does not own or copy it. The boxes must
    // therefore be members that live until performLayout has run, not locals of updateLayout.
    juce::FlexItem of (juce::Component& c) const { return shaped (juce::FlexItem (c)); }
    juce::FlexItem of (juce::FlexBox& b) const { return shaped (juce::FlexItem (b)); }
    // Takes up room without placing anything.
    juce::FlexItem spacer() const { return shaped (juce::FlexItem()); }
};

// Rows of a switch and its label, and of a label above its control.
constexpr Item switchItem{ 52, 20, 2 };
constexpr Item switchLabel{ 100, 20, 2, 1 };
constexpr Item valueLabel{ 60, 20, 2, 1, 100, 32 };
constexpr Item valueSlider{ 100, 20, 2, 1, 240 };
constexpr Item boundLabel{ 80, 15, 2 };
constexpr Item boundEditor{ 52, 20, 2, 1 };
// Holds a label above an editor, which need 15 + 20 plus a margin of 2 above and below each, 43 in
// all. The editor grows into what is left of the 54.
constexpr Item boundColumn{ 80, 54, 2, 1, 150 };
constexpr Item countLabel{ 80, 18, 2 };
constexpr Item countSlider{ 52, 20, 2, 1 };
constexpr Item countColumn{ 80, 54, 2, 1 };
constexpr Item segment{ 40, 36, 0, 1 };
constexpr Item unitSegment{ 40, 20, 0, 1, 120 };
constexpr Item limitSegment{ 50, 20 };
constexpr Item timeSlider{ 66, 40, 0, 1, 200 };
constexpr Item toolButton{ 40, 32, 2 };
// Only the spacers grow, so they share the spare width equally and spread the buttons. Five
// buttons of 44 with margins and six spacers of 4 need 244; a 320 wide toolbar gives each spacer
// about 12.7 more.
constexpr Item toolSpacer{ 4, 0, 0, 1 };

// The rows of the content column.
constexpr Item header{ 68, 38, 2 };
// The cap of 450 keeps the two segments from stretching over the full width of a wide panel.
constexpr Item modeRow{ 90, 36, 6, 0, 450 };
constexpr Item valueRow{ 90, 36, 4 };
constexpr Item rampRow{ 90, 46, 4 };
// Taller than rampRow because the time sliders have their text box above the buttons rather than
// beside them.
constexpr Item rampTimeRow{ 90, 58, 4 };
constexpr Item boundsRow{ 90, 54, 4 };
constexpr Item barModeRow{ 90, 36, 4, 0, 450 };
constexpr Item countsRow{ 68, 58, 2 };
constexpr Item wideRow{ 90, 36, 4, 0, 450 };
constexpr Item limitTimeRow{ 90, 58, 4, 0, 450 };
constexpr Item topSpacer{ 10, 5 };
constexpr Item endSpacer{ 10, 4 };

// Replaces the box's items instead of appending, so updateLayout can run any number of times
// without piling up duplicates.
void fill (juce::FlexBox& box, juce::FlexBox::Direction direction, std::initializer_list<juce::FlexItem> items)
{
    box.flexDirection = direction;
    box.items.clearQuick();
    box.items.addArray (items);
}

/** The items keep their size along the box and fill it across, within their limits:
    a flex box stretches only items without a size of their own across. */
void stretchAcross (std::initializer_list<juce::FlexBox*> boxes)
{
    // Changes the items in place, so it has to follow the fill calls; a later fill would bring the
    // fixed sizes back. Minimum and maximum sizes are left as they were.
    for (auto* box : boxes)
        for (auto& item : box->items)
        {
            if (box->flexDirection == juce::FlexBox::Direction::column)
                item.width = none;
            else
                item.height = none;
        }
}

constexpr auto row = juce::FlexBox::Direction::row;
constexpr auto column = juce::FlexBox::Direction::column;
} // namespace

// Only describes the layout; positions are assigned in resized(). The row boxes are filled first,
// then the column that refers to them, then the height is measured and last the cross sizes are
// released.
void MetroAssistantView::updateLayout()
{
    // A view 700 high gets the 46 toolbar, one of 701 the 68 one. resized() repeats this test, so
    // the two must stay alike.
    toolbarHeight = getHeight() >= tallFrom ? tallToolbarHeight : toolbarHeightLow;

    fill (tempoHeaderBox, row, { switchItem.of (tempoChangeSwitch), switchLabel.of (tempoChangeLabel) });
    fill (endTempoBox, row, { valueLabel.of (endTempoLabel), valueSlider.of (endTempoSlider) });
    fill (changeByBox, row, { valueLabel.of (changeByLabel), valueSlider.of (changeBySlider) });
    fill (startTempoBox, row, { valueLabel.of (startTempoLabel), valueSlider.of (startTempoSlider) });
    fill (minBoundBox, column, { boundLabel.of (minTempoLabel), boundEditor.of (minTempoEditor) });
    fill (maxBoundBox, column, { boundLabel.of (maxTempoLabel), boundEditor.of (maxTempoEditor) });
    fill (boundsBox, row,
          { boundColumn.of (minBoundBox), Item{ 10, 20, 0, 0.5f }.spacer(), boundColumn.of (maxBoundBox) });
    fill (stopAtLimitBox, row, { switchItem.of (stopAtLimitSwitch), switchLabel.of (stopAtLimitLabel) });
    fill (barHeaderBox, row, { switchItem.of (barSilenceSwitch), switchLabel.of (barSilenceLabel) });
    fill (maxAudibleBox, column, { countLabel.of (maxAudibleLabel), countSlider.of (maxAudibleSlider) });
    fill (maxSilentBox, column, { countLabel.of (maxSilentLabel), countSlider.of (maxSilentSlider) });
    fill (minAudibleBox, column, { countLabel.of (minAudibleLabel), countSlider.of (minAudibleSlider) });
    fill (minSilentBox, column, { countLabel.of (minSilentLabel), countSlider.of (minSilentSlider) });
    fill (maxCountsBox, row, { countColumn.of (maxAudibleBox), countColumn.of (maxSilentBox) });
    fill (minCountsBox, row, { countColumn.of (minAudibleBox), countColumn.of (minSilentBox) });
    fill (barModeBox, row, { segment.of (*consistentButton), segment.of (*randomButton) });
    fill (beatHeaderBox, row, { switchItem.of (beatSilenceSwitch), switchLabel.of (beatSilenceLabel) });
    fill (chanceBox, row,
          { Item{ 14, 20 }.spacer(), Item{ 70, 20, 2 }.of (silenceChanceLabel),
            Item{ 100, 20, 2, 1 }.of (silenceChanceSlider) });
    fill (downbeatBox, row, { switchLabel.of (downbeatLabel), switchItem.of (downbeatSwitch) });
    fill (timeHeaderBox, row,
          { switchItem.of (timeLimitSwitch), Item{ 80, 20, 2, 1 }.of (timeLimitLabel),
            limitSegment.of (*limitBarsButton), limitSegment.of (*limitTimeButton) });
    fill (toolbarBox, row,
          { toolSpacer.spacer(), toolButton.of (tempoChangeToolButton), toolSpacer.spacer(),
            toolButton.of (barSilenceToolButton), toolSpacer.spacer(), toolButton.of (beatSilenceToolButton),
            toolSpacer.spacer(), toolButton.of (timeLimitToolButton), toolSpacer.spacer(), toolButton.of (allOffButton),
            toolSpacer.spacer() });

    // The rows that follow the preset.
    const auto& p = AppState::getInstance()->config.getActiveAutomatePreset();
    // The preset must hold at least one tempo entry, since front() on an empty container is
    // undefined. The first entry alone decides which tempo rows appear.
    const auto& tempo = p.tempoMap.front();
    const bool stepped = tempoModeOf (tempo) == TempoMode::stepped;
    const bool noMode = tempoModeOf (tempo) == TempoMode::none;

    fill (tempoModeBox, row, { segment.of (*changeEveryButton), segment.of (*tempoRangeButton) });
    fill (rampUnitBox, row, { unitSegment.of (*rampBarsButton), unitSegment.of (*rampTimeButton) });
    fill (overEveryLabelBox, column, { Item{ 40, 14 }.of (overEveryLabel), Item{ 80, 20, 0, 1 }.of (rampUnitBox) });
    // This flag chooses minutes and seconds or bars for the tempo change. The run's own limit has
    // a separate flag, useOverallTimeLimit, tested below.
    if (p.usetimelimit)
        fill (overEveryBox, row,
              { Item{ 50, 20, 2, 1, 120 }.of (overEveryLabelBox), Item{ 2, 20 }.spacer(),
                timeSlider.of (rampMinutesSlider), Item{ 4, 20 }.spacer(), timeSlider.of (rampSecondsSlider) });
    else
        fill (overEveryBox, row,
              { Item{ 50, 20, 2, 1, 120 }.of (overEveryLabelBox),
                Item{ 100, 20, 2, 1, 200 }.of (stepped ? everyBarsSlider : overBarsSlider) });
    // Chooses between a duration and a bar count for the whole run; overrideDuration further down
    // decides whether the row appears at all.
    if (p.useOverallTimeLimit)
        fill (limitBox, row,
              { countLabel.of (durationLabel), Item{ 2, 20 }.spacer(), timeSlider.of (limitHoursSlider),
                Item{ 2, 20 }.spacer(), timeSlider.of (limitMinutesSlider), Item{ 4, 20 }.spacer(),
                timeSlider.of (limitSecondsSlider) });
    else
        fill (limitBox, row, { countLabel.of (limitBarsLabel), countSlider.of (limitBarsSlider) });
    fill (disableAfterUseBox, row, { switchItem.of (disableAfterUseSwitch), switchLabel.of (disableAfterUseLabel) });

    // The content column, section by section.
    auto& items = contentBox.items;
    contentBox.flexDirection = column;
    items.clearQuick();
    const auto gap = Item{ 10, (float)sectionGap }.spacer();
    items.add (topSpacer.spacer());
    items.add (header.of (tempoHeaderBox));
    // A section that is switched off keeps its header, so it can be switched on again, and loses
    // the rows below it.
    if (p.usetempo)
    {
        items.add (modeRow.of (tempoModeBox));
        if (stepped)
            items.add (valueRow.of (changeByBox));
        else if (noMode)
            items.add (valueRow.of (endTempoBox));
        else
        {
            items.add (valueRow.of (startTempoBox));
            items.add (valueRow.of (endTempoBox));
        }
        // Without a chosen mode the interval row is left out, and the end tempo is the one value
        // shown.
        if (!noMode)
            items.add ((p.usetimelimit ? rampTimeRow : rampRow).of (overEveryBox));
        if (stepped)
        {
            items.add (boundsRow.of (boundsBox));
            items.add (valueRow.of (stopAtLimitBox));
        }
        items.add (endSpacer.spacer());
    }
    // The size before adding is the index the gap is about to get. With all sections off the
    // spacer and header take 0 and 1, so the three gaps land at 2, 4 and 6.
    separatorRows[0] = items.size();
    items.add (gap);
    items.add (header.of (barHeaderBox));
    if (p.bar_silence_enabled)
    {
        items.add (barModeRow.of (barModeBox));
        items.add (countsRow.of (maxCountsBox));
        if (p.bar_silence_mode == 2)
            items.add (countsRow.of (minCountsBox));
    }
    separatorRows[1] = items.size();
    items.add (gap);
    items.add (header.of (beatHeaderBox));
    if (p.random_beat_silence)
    {
        items.add (wideRow.of (chanceBox));
        items.add (wideRow.of (downbeatBox));
    }
    separatorRows[2] = items.size();
    items.add (gap);
    items.add (header.of (timeHeaderBox));
    if (p.overrideDuration)
    {
        items.add ((p.useOverallTimeLimit ? limitTimeRow : wideRow).of (limitBox));
        items.add (wideRow.of (disableAfterUseBox));
    }
    // Measured while the items still carry their own sizes, before stretchAcross removes some of
    // them. With all sections off the rows add up to 5 + 4 x 42 + 3 x 8 = 197.
    preferredHeight = juce::roundToInt (FlexLayout::minimumHeightOf (contentBox));
    stretchAcross ({ &contentBox,    &tempoHeaderBox, &endTempoBox,       &changeByBox,    &startTempoBox,
                     &minBoundBox,   &maxBoundBox,    &boundsBox,         &stopAtLimitBox, &barHeaderBox,
                     &maxAudibleBox, &maxSilentBox,   &minAudibleBox,     &minSilentBox,   &maxCountsBox,
                     &minCountsBox,  &barModeBox,     &beatHeaderBox,     &chanceBox,      &downbeatBox,
                     &timeHeaderBox, &toolbarBox,     &tempoModeBox,      &rampUnitBox,    &overEveryLabelBox,
                     &overEveryBox,  &limitBox,       &disableAfterUseBox });

    // The viewport is the item that grows, so it takes whatever height the toolbar leaves: 354 of
    // 400 beside a 46 toolbar.
    fill (outerBox, column, { Item{ 100, 100, 0, 1 }.of (contentViewport) });
    if (toolbarVisible)
    {
        auto bar = Item{ 100, (float)toolbarHeight }.of (toolbar);
        outerBox.items.add (bar);
    }
    stretchAcross ({ &outerBox });
    toolbar.setVisible (toolbarVisible);
    toolbarBackground->setVisible (toolbarVisible);
}

void MetroAssistantView::resized()
{
    // A call-out that grew past the threshold gets the taller toolbar at once.
    if (toolbarHeight != (getHeight() >= tallFrom ? tallToolbarHeight : toolbarHeightLow))
        updateLayout();
    // Remembered because the new bounds below can move the viewport's position. It is restored
    // after the content has its new height, and the viewport limits it to what can still be
    // scrolled.
    const auto scrolledTo = contentViewport.getViewPositionY();
    outerBox.performLayout (getLocalBounds());

    // Room for the vertical scroll bar is set aside only when the content is taller than the
    // viewport, so that the bar does not cover the controls.
    const int bar = contentViewport.getHeight() < preferredHeight ? contentViewport.getScrollBarThickness() : 0;
    // The width is kept from going negative when the viewport is narrower than the bar, as it can
    // be before the view has a size.
    content->setBounds (0, 0, juce::jmax (0, contentViewport.getWidth() - bar), preferredHeight);
    // Must precede layoutSeparators, which reads the bounds this call stores in the items.
    contentBox.performLayout (content->getLocalBounds());
    toolbarBox.performLayout (toolbar.getLocalBounds());
    layoutSeparators();

    contentViewport.setViewPosition (0, scrolledTo);
    // Both are children of this view, so the toolbar's bounds can be used without conversion.
    toolbarBackground->setBounds (toolbar.getBounds());
    touchOverlay.layOut();
}

// Lays each band over the gap recorded for it in separatorRows. It relies on contentBox having
// been filled by updateLayout and then laid out at its current size.
void MetroAssistantView::layoutSeparators()
{
    for (size_t i = 0; i < separators.size(); ++i)
    {
        const int index = separatorRows[i];
        if (index < 0)
            continue;
        // An index past the end gives an empty area, which collapses the band instead of reading
        // outside the array.
        const auto area = index < contentBox.items.size()
                              ? contentBox.items.getReference (index).currentBounds.toNearestInt()
                              : juce::Rectangle<int>();
        auto& band = *separators[i];
        if (band.getBounds() == area)
            continue; // the path stays as it is
        band.setBounds (area);
        // The shape is drawn in the band's own coordinates, hence the zero origin. With all
        // sections off and content 320 wide, the first band sits at y 47, below the 5 spacer and
        // the 42 header, while its rectangle is 0, 0, 320, 8.
        if (auto* shape = band.getDrawableAs<juce::DrawableRectangle>())
            shape->setRectangle (juce::Parallelogram<float> (area.withZeroOrigin().toFloat()));
    }
}
