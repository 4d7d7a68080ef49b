// How the exercise panel shows its choosers: in call-outs parented to its
// top-level component, inside that component's safe fit area.
#include "pages/exercises/AutoExerciseMainView.h"

juce::Component& AutoExerciseMainView::calloutParent()
{
    // getTopLevelComponent gives the panel itself when it has no parent, so the dereference holds
    // even for a panel that is not yet placed in a window.
    return *getTopLevelComponent();
}

juce::Rectangle<int> AutoExerciseMainView::areaInCalloutParent (juce::Component& c)
{
    return calloutParent().getLocalArea (&c, c.getLocalBounds());
}

juce::Rectangle<int> AutoExerciseMainView::rowAreaInCalloutParent (GenericItemChooser& chooser, int row)
{
    return calloutParent().getLocalArea (&chooser, chooser.getRowArea (row));
}

void AutoExerciseMainView::limitChooserSize (GenericItemChooser& chooser, juce::Rectangle<int> area, int maxHeight)
{
    // Sizes only shrink here. With an area 480 high and a maxHeight of 500, a chooser 600 high
    // becomes 456 (480 less the margin of 24), while one 200 high stays at 200.
    const int width = juce::jmin (chooser.getWidth(), area.getWidth() - chooserWidthMargin);
    const int height = juce::jmin (chooser.getHeight(), area.getHeight() - chooserHeightMargin, maxHeight);
    // An area smaller than the margins gives a negative size, which is raised to 0.
    chooser.setSize (juce::jmax (0, width), juce::jmax (0, height));
}

GenericItemChooser& AutoExerciseMainView::showChooser (const juce::Array<GenericItemChooserItem>& rows,
                                                       const juce::SparseSet<int>& marks, ChooserFlags flags,
                                                       juce::Component& anchor, ChooserCallback onChosen)
{
    auto chooser = std::make_unique<GenericItemChooser> (rows, 0, false);
    chooser->dismissOnSelect = flags.closesOnChoice;
    chooser->showCheckmarks = flags.checkmarks;
    chooser->disabledRowsAsHeaders = flags.headerRows;
    // The callbacks decide what is marked, from the exercise after the choice.
    chooser->keepSelectionOnClick = true;
    chooser->setRowHeight (chooserRowHeight);
    if (flags.sizeLimit)
        limitChooserSize (*chooser, safeFitArea (&calloutParent()), chooserMaxHeight);
    // Marked once the list has its final size, so that the first mark scrolls into view.
    chooser->setSelectionState (marks, true);

    // The reference has to be taken before the move below, which leaves the unique_ptr empty. It
    // stays valid only as long as the box that now owns the chooser.
    auto& shown = *chooser;
    auto& box = launchChooser (std::move (chooser), areaInCalloutParent (anchor), std::move (onChosen));
    lastCallout = &box;
    return shown;
}

KavoCallOutBox& AutoExerciseMainView::launchChooser (std::unique_ptr<GenericItemChooser> chooser,
                                                     juce::Rectangle<int> target, ChooserCallback onChosen)
{
    // Installed while this function still owns the chooser; the launch below moves it into the
    // box.
    chooser->onItemSelected = std::move (onChosen);
    auto& parent = calloutParent();
    const auto fitArea = safeFitArea (&parent);
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (chooser), target, &parent);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.setDismissedInBackground (true);
    // Places the box by the area from safeFitArea, so that a replaced safeFitArea function also
    // decides where the box may lie.
    box.updatePosition (target, fitArea);
    return box;
}
