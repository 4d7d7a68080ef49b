/*
 * Gives each tree row its look and passes the user's actions on. The sign of tuningIndex alone
 * separates tunings from groups and drives painting, selection and clicks. Tuning rows hand both
 * selection and click to the owning chooser, which sorts out the overlap, so the owner must
 * outlive its rows.
 */
#include "pages/tuner/StringTuningTreeItem.h"

#include "pages/tuner/StringTuningChooser.h"

StringTuningTreeItem::StringTuningTreeItem (StringTuningChooser& o, int group, int tuning, const juce::String& text)
    : groupIndex (group)
    , tuningIndex (tuning)
    , name (text)
    , owner (o)
{
}

bool StringTuningTreeItem::mightContainSubItems()
{
    // A group answers true even when it has no tunings, so it still counts as a row that can be
    // opened.
    return !isTuning();
}

void StringTuningTreeItem::itemOpennessChanged (bool) {}

int StringTuningTreeItem::getItemHeight() const
{
    return rowHeight;
}

bool StringTuningTreeItem::canBeSelected() const
{
    return isTuning();
}

void StringTuningTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    const bool tuning = isTuning();
    g.setColour (juce::Colour (tuning ? tuningColour : groupColour));
    g.setFont (juce::Font (tuning ? tuningFontHeight : groupFontHeight));
    g.drawText (name, textIndent, 0, width - textIndent, height, juce::Justification::centredLeft, true);
}

void StringTuningTreeItem::itemClicked (const juce::MouseEvent&)
{
    if (isTuning())
        owner.tuningClicked (*this);
    else
        setOpen (!isOpen());
}

void StringTuningTreeItem::itemSelectionChanged (bool isNowSelected)
{
    // The program selects without notification, so this is the user's choice.
    if (isNowSelected && isTuning())
        owner.tuningSelected (*this);
}
