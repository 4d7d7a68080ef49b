#include "pages/analysis/IntervalTrainerViewport.h"

IntervalTrainerViewport::IntervalTrainerViewport()
{
    setOpaque (true);
    setScrollBarsShown (false, true);
    // A slide across the strip plays its cells: only the scroll bar and the wheel scroll.
    setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
}

void IntervalTrainerViewport::visibleAreaChanged (const juce::Rectangle<int>&)
{
    if (onVisibleAreaChanged)
        onVisibleAreaChanged();
}

void IntervalTrainerViewport::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (background));
}
