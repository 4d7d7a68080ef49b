/*
 * Shows one answer of the data model as a title, a session count, a total time and the activity
 * face. setData fills the children and sets the face's opacity; resized places them in a
 * two-column grid. The two are independent, so new data needs no new layout here.
 */
#include "pages/stats/StatsDailyOverviewGridView.h"

#include "pages/stats/StatsTextFormat.h"

#include <cmath>
#include <sstream>

namespace
{
// Tones count only with both a positive count and a positive duration; for the other features the
// duration alone decides.
bool nothingPractised (const StatsOverviewPageDataModel::Data& d)
{
    const bool tonesPlayed = d.tonegenStats.count > 0 && d.tonegenStats.duration > 0.0;
    return d.sessionStats.analysisPageDuration <= 0.0 && d.sessionStats.duration <= 0.0 && d.metStats.duration <= 0.0 &&
           d.recordStats.duration <= 0.0 && !tonesPlayed;
}
} // namespace

StatsDailyOverviewGridView::StatsDailyOverviewGridView()
{
    titleLabel.setFont (juce::Font (18.0f, juce::Font::bold));
    titleLabel.setJustificationType (juce::Justification::centredBottom);
    sessionsLabel.setFont (juce::Font (15.0f));
    sessionsLabel.setJustificationType (juce::Justification::centredBottom);
    // Only the plain face: the accessories belong to the feature rows.
    face.accessoryMask = 16;
    face.updateFromData();
    for (auto* child :
         std::initializer_list<juce::Component*>{ &titleLabel, &sessionsLabel, &totalTime, &goalButton, &face })
        addAndMakeVisible (child);
}

StatsDailyOverviewGridView::~StatsDailyOverviewGridView() = default;

void StatsDailyOverviewGridView::setData (const StatsOverviewPageDataModel::Data& d)
{
    // A default answer has no range, and no date to show.
    std::ostringstream range;
    if (!d.range.isEmpty())
        range << d.range;
    titleLabel.setText (juce::String::fromUTF8 (range.str().c_str()), juce::dontSendNotification);
    sessionsLabel.setText (formatWithUnit (d.sessionStats.count, TRANS ("Session"), TRANS ("Sessions")),
                           juce::dontSendNotification);
    totalTime.setValue (formatDuration (d.sessionStats.duration));
    // Half opacity marks a range without practice. Read back from 8 bits, 0.5 can be off by up to
    // 1/255, about 0.004, which the tolerance of 0.01 absorbs; an exact comparison could set the
    // alpha again on each call.
    const float alpha = nothingPractised (d) ? idleAlpha : 1.0f;
    // The component keeps its alpha in 8 bits, so compare within that step.
    if (std::abs (face.getAlpha() - alpha) > 0.01f)
        face.setAlpha (alpha);
    face.setData (d);
}

void StatsDailyOverviewGridView::resized()
{
    using Track = juce::Grid::TrackInfo;
    using Fr = juce::Grid::Fr;
    using Px = juce::Grid::Px;
    using Item = juce::GridItem;
    juce::Grid grid;
    grid.templateColumns = { Track (Fr (1)), Track (Px (115)) };
    grid.templateRows = { Track (Px (35)), Track (Fr (1)), Track (Px (60)) };
    grid.columnGap = Px (8);
    grid.rowGap = Px (8);
    // Areas are given as row, column, then end row, end column: the face takes column 1 of rows 2
    // and 3, beside the total time and the goal button.
    grid.items = { Item (titleLabel).withArea (1, 1), Item (face).withArea (2, 1, 4, 2),
                   Item (sessionsLabel).withArea (1, 2), Item (totalTime).withArea (2, 2),
                   Item (goalButton).withArea (3, 2) };
    // Leaves 20 px free on each side. A width of 400 gives a grid of 360, of which the face column
    // gets 360 - 8 - 115 = 237 px.
    grid.performLayout ({ 20, 0, juce::jmax (getWidth() - 40, 0), getHeight() });
    const auto cell = face.getBounds();
    // Insets the face by 12 px on each side of its cell, so 237 px become 213. The limits keep the
    // size from going negative in a very small view.
    face.setBounds (cell.getX() + 12, cell.getY() + 12, juce::jmax (cell.getWidth() - 24, 0),
                    juce::jmax (cell.getHeight() - 24, 0));
}
