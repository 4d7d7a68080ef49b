/*
 * Shows the tuning catalogue as a two-level tree and turns a row press or key selection into one
 * stored choice. Rows report to tuningSelected and tuningClicked, which make sure a single press
 * chooses once, and both lead to tuningChosen. Row positions equal catalogue indices, and lookup,
 * selection and scrolling all rely on that. Work that must wait for the tree, or for the end of
 * the current press, is posted to the message loop through a SafePointer, because the chooser may
 * be gone by then.
 */
#include "pages/tuner/StringTuningChooser.h"

#include "model/TuningManager.h"
#include "state/AppState.h"
#include "widgets/PopupClosing.h"

#include <utility>

namespace
{
constexpr int inset = 4;
constexpr int titleHeight = 24;
constexpr int gapBelowTree = 4;
} // namespace

StringTuningChooser::StringTuningChooser()
{
    addAndMakeVisible (tree);
    // The name of the catalogue, as in the resource file; not translated.
    titleLabel.setText ("String Tunings", juce::dontSendNotification);
    addAndMakeVisible (titleLabel);

    root = makeItems();
    tree.setRootItemVisible (false);
    tree.setDefaultOpenness (false);
    tree.setMultiSelectEnabled (false);
    tree.setOpenCloseButtonsVisible (true);
    tree.setRootItem (root.get());

    tree.setColour (juce::TreeView::backgroundColourId, juce::Colour (backgroundColour));
    tree.setColour (juce::TreeView::selectedItemBackgroundColourId, juce::Colour (selectedRowColour));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (titleColour));
    titleLabel.setFont (juce::Font (titleFontHeight));
    titleLabel.setJustificationType (juce::Justification::centredLeft);
}

StringTuningChooser::~StringTuningChooser()
{
    // TreeView does not own its root, and root is declared after tree, so it is destroyed first.
    // Detaching it here keeps the tree from holding a dangling pointer.
    tree.setRootItem (nullptr);
}

std::unique_ptr<StringTuningTreeItem> StringTuningChooser::makeItems()
{
    const auto* manager = AppState::getInstance()->tuningManager;
    if (manager == nullptr)
        return nullptr;

    auto top = std::make_unique<StringTuningTreeItem> (*this, -1, -1, "String Tunings");
    for (int g = 0; g < manager->stringTuningGroups.size(); ++g)
    {
        auto group = std::make_unique<StringTuningTreeItem> (*this, g, -1, manager->stringTuningGroups[g]);
        // A group without a tuning list still gets its row, so later groups keep row numbers equal
        // to their indices. A null tuning likewise gets a row with an empty name.
        if ((size_t)g < manager->stringTunings.size())
        {
            const auto& tunings = manager->stringTunings[(size_t)g];
            for (size_t t = 0; t < tunings.size(); ++t)
                group->addSubItem (new StringTuningTreeItem (
                    *this, g, (int)t, tunings[t] != nullptr ? tunings[t]->name : juce::String()));
        }
        // addSubItem takes ownership, hence the release.
        top->addSubItem (group.release());
    }
    return top;
}

StringTuningTreeItem* StringTuningChooser::getGroupItem (int group) const
{
    if (root == nullptr || !juce::isPositiveAndBelow (group, root->getNumSubItems()))
        return nullptr;
    return dynamic_cast<StringTuningTreeItem*> (root->getSubItem (group));
}

void StringTuningChooser::setSelectedGroupItem (int group, int tuning)
{
    // The tuning manager may have been absent at construction, so the rows are tried again here.
    if (root == nullptr)
    {
        root = makeItems();
        tree.setRootItem (root.get());
    }
    requestedGroup = group;
    requestedTuning = tuning;

    auto* groupItem = getGroupItem (group);
    if (groupItem == nullptr)
        return;
    groupItem->setOpen (true);
    // Deselects the other rows and sends no notification, so itemSelectionChanged does not run and
    // showing the stored tuning is not taken for a new choice.
    if (juce::isPositiveAndBelow (tuning, groupItem->getNumSubItems()))
        groupItem->getSubItem (tuning)->setSelected (true, true, juce::dontSendNotification);

    // The tree places newly opened rows on its next message, and scrolling
    // before that reads their old places: scroll once they are placed.
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<StringTuningChooser> (this), group, tuning]
        {
            // The rows are looked up again by index, so the message holds no row pointer that
            // could go stale.
            if (auto* chooser = safe.getComponent())
                chooser->scrollToTuning (group, tuning);
        });
}

void StringTuningChooser::scrollToTuning (int group, int tuning)
{
    auto* groupItem = getGroupItem (group);
    if (groupItem == nullptr)
        return;
    if (juce::isPositiveAndBelow (tuning, groupItem->getNumSubItems()))
        tree.scrollToKeepItemVisible (groupItem->getSubItem (tuning));
    else
        tree.scrollToKeepItemVisible (groupItem);
}

// The order matters: the settings are written first, so both the callback and the broadcaster's
// listeners read the new tuning. The callback runs at once, while sendChangeMessage delivers later
// from the message loop. Closing comes last, when nothing is left to do with the chooser.
void StringTuningChooser::tuningChosen (int group, int tuning)
{
    auto& state = *AppState::getInstance();
    state.config.selected_tuning_group = group;
    state.config.selected_tuning_group_item = tuning;
    if (onTuningChosen)
        onTuningChosen();
    state.tuningBroadcaster.sendChangeMessage();

    if (!PopupClosing::dismissEnclosingCallOutBox (*this))
        setVisible (false);
}

void StringTuningChooser::tuningSelected (const StringTuningTreeItem& item)
{
    justSelected = &item;
    // A selection made with the keys has no press after it to clear the mark.
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<StringTuningChooser> (this)]
        {
            if (auto* chooser = safe.getComponent())
                chooser->justSelected = nullptr;
        });
    tuningChosen (item.groupIndex, item.tuningIndex);
}

void StringTuningChooser::tuningClicked (const StringTuningTreeItem& item)
{
    // The exchange clears the mark whichever row was pressed. On a newly selected row it matches
    // and the press ends here; on a row that was already selected the mark is null, so the press
    // chooses that tuning again.
    if (std::exchange (justSelected, nullptr) == &item)
        return;
    tuningChosen (item.groupIndex, item.tuningIndex);
}

void StringTuningChooser::resized()
{
    const int iw = juce::jmax (0, getWidth() - 2 * inset);
    const int ih = juce::jmax (0, getHeight() - 2 * inset);
    const int th = juce::jmin (ih, titleHeight);
    titleLabel.setBounds (inset, inset, iw, th);
    // At height 200 the inner height is 192: the title takes 24, the tree 164, and 4 stay free
    // below it. At height 30 the title takes all 22 and the tree gets 0, never a negative height.
    tree.setBounds (inset, inset + th, iw, ih - th - juce::jmin (ih - th, gapBelowTree));
}
