/*
 * Shows one feature's totals as a rounded panel with a face, a title, two texts and a goal button.
 * The row type is fixed at construction and decides the title, the kind of value label, the face's
 * ring and the button's goal. setData() then uses it to pick which statistics fill the two texts
 * and which accessory the face wears, while resized() places the children on a grid.
 */
#include "pages/stats/StatsAggregatedResultsRow.h"

#include "pages/stats/StatsProgressPanel.h"
#include "pages/stats/StatsTextFormat.h"
#include "pages/stats/StopwatchIconLabel.h"

namespace
{
juce::String rowTitle (StatsAggregatedResultsRow::RowType type)
{
    switch (type)
    {
    case StatsAggregatedResultsRow::soundRow:
        return TRANS ("Sound");
    case StatsAggregatedResultsRow::recordRow:
        return TRANS ("Record");
    case StatsAggregatedResultsRow::analysisRow:
        return TRANS ("Analysis");
    // The metronome is the default case so that every path returns a title.
    default:
        return TRANS ("Metronome");
    }
}
} // namespace

// The casts hold only while the three enumerations keep matching numbers; a change in one needs
// the same change in the others.
StatsAggregatedResultsRow::StatsAggregatedResultsRow (RowType type)
    : valueLabel (type == recordRow ? std::make_unique<juce::Label>()
                                    : std::make_unique<StopwatchIconLabel> (juce::String(), juce::String()))
    , goalButton (StatsSetPracticeGoalButton::compactGoal, static_cast<StatsSetPracticeGoalButton::Goal> (type))
    , face (true, static_cast<ActivityRingType> (type), false)
    , rowType (type)
{
    titleLabel.setText (rowTitle (type), juce::dontSendNotification);
    titleLabel.setFont (juce::Font (18.0f));
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    valueLabel->setFont (juce::Font (16.0f));
    valueLabel->setJustificationType (juce::Justification::centredRight);
    valueLabel->setText ("2m 17s", juce::dontSendNotification);
    detailLabel.setFont (juce::Font (14.0f));
    detailLabel.setJustificationType (juce::Justification::topLeft);
    detailLabel.setText (formatWithUnit (10, "use"), juce::dontSendNotification);
    face.showInactive = true;
    face.updateFromData();
    for (auto* child :
         std::initializer_list<juce::Component*>{ &titleLabel, valueLabel.get(), &detailLabel, &goalButton, &face })
        addAndMakeVisible (child);
}

StatsAggregatedResultsRow::~StatsAggregatedResultsRow() = default;

void StatsAggregatedResultsRow::setData (const StatsOverviewPageDataModel::Data& d)
{
    face.setData (d);
    juce::String value, detail;
    // accessoryMask is a plain field, so changing it lays nothing out. The setData() call above
    // still used the former mask, and the updateFromData() after the switch applies the new one.
    switch (rowType)
    {
    case metronomeRow:
        face.accessoryMask = SessionStatsCircle::metronomeAccessory;
        value = formatDuration (d.metStats.duration);
        detail = formatWithUnit (d.metStats.count, "use");
        break;
    case soundRow:
        face.accessoryMask = SessionStatsCircle::soundAccessory;
        value = formatDuration (d.tonegenStats.duration);
        detail = formatWithUnit (d.tonegenStats.count, "use");
        break;
    case recordRow:
        face.accessoryMask = SessionStatsCircle::recordAccessory;
        value = formatWithUnit (d.recordStats.count, "recording");
        detail = formatDuration (d.recordStats.duration);
        break;
    case analysisRow:
        face.accessoryMask = SessionStatsCircle::analysisAccessory;
        // detail stays empty here, which clears the second text.
        value = formatDuration (d.sessionStats.analysisPageDuration);
        break;
    }
    face.updateFromData();
    valueLabel->setText (value, juce::dontSendNotification);
    detailLabel.setText (detail, juce::dontSendNotification);
}

void StatsAggregatedResultsRow::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (StatsProgressPanel::fillColour));
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setColour (juce::Colour (StatsProgressPanel::outlineColour));
    g.drawRoundedRectangle (bounds, 8.0f, 1.0f);
}

void StatsAggregatedResultsRow::resized()
{
    using Track = juce::Grid::TrackInfo;
    using Fr = juce::Grid::Fr;
    using Px = juce::Grid::Px;
    using Item = juce::GridItem;
    juce::Grid grid;
    grid.templateColumns = { Track (Px (80)), Track (Fr (1)), Track (Px (100)) };
    grid.templateRows = { Track (Px (20)), Track (Fr (1)) };
    grid.columnGap = Px (6);
    grid.rowGap = Px (6);
    // Title and value share the whole top line over columns 2 and 3 and are kept apart by their
    // left and right justification.
    grid.items = { Item (face).withArea (1, 1, 3, 2), Item (titleLabel).withArea (1, 2, 2, 4),
                   Item (*valueLabel).withArea (1, 2, 2, 4), Item (detailLabel).withArea (2, 2),
                   Item (goalButton).withArea (2, 3) };
    grid.performLayout ({ 4, 6, juce::jmax (getWidth() - 16, 0), juce::jmax (getHeight() - 12, 0) });
}
