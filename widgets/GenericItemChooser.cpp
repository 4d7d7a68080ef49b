/*
 * Shows rows in a juce::ListBox whose model is the chooser itself, and turns clicks and Return
 * into picks. Both go through handlePick, which tells the listeners, then onItemSelected, and then
 * either dismisses the call-out box or marks the row as current. The list's selection, the
 * selection stored for restoring and currentIndex are three separate states, and painting combines
 * the first and the last. The static launchers configure a chooser completely before handing its
 * ownership to a call-out box.
 */
#include "widgets/GenericItemChooser.h"

#include "widgets/ColourSetting.h"
#include "widgets/DisclosureImages.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/PopupClosing.h"

namespace
{
// Colours are written alpha first: 0x803d70c8 is about half transparent, so what lies beneath a
// selected row shows through.
constexpr ColourSetting chooserColours[] = {
    { GenericItemChooser::textColourId, 0xccffffff },
    { GenericItemChooser::selectedBackgroundColourId, 0x803d70c8 },
    { GenericItemChooser::selectedTextColourId, 0xe666ccff },
    { GenericItemChooser::separatorColourId, 0x80ffffff },
    { GenericItemChooser::disabledTextColourId, 0xb2b2b2b2 },
    { GenericItemChooser::headerBackgroundColourId, 0xb2333333 },
};

constexpr ColourSetting listColours[] = {
    { juce::ListBox::outlineColourId, 0x00000000 },
    { juce::ListBox::backgroundColourId, 0xff1a1a1a },
    { juce::ListBox::textColourId, 0xccf5f5f5 },
};

// The same width that a list of very short names gets: 60 for the text plus 20 of padding.
constexpr int emptyWidth = 80;
constexpr int minimumTextWidth = 60;
constexpr int twoLineTextWidth = 20; // a wrapping name claims little: it may take a second line instead
constexpr int checkmarkAllowance = 21;
constexpr int widthPadding = 20;
constexpr int listInset = 2;
constexpr int markSize = 18;  // the checkmark and disclosure square at the row's right end
constexpr int markRight = 22; // its left edge, from the row's right end
constexpr float headerCorner = 8.0f;

// Centres an image in its area and shrinks it to fit, but never enlarges a small one.
const auto markPlacement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
} // namespace

GenericItemChooser::GenericItemChooser (const juce::Array<GenericItemChooserItem>& initialItems, int chooserTag,
                                        bool multiple)
    : tag (chooserTag)
    , multipleSelection (multiple)
    , items (initialItems)
    , numRows (initialItems.size())
{
    applyColours (*this, chooserColours);
    applyColours (list, listColours);

    list.setModel (this);
    list.setRowHeight (rowHeight);
    list.setOutlineThickness (0);
    if (auto* viewport = list.getViewport())
    {
        viewport->setScrollBarsShown (true, false);
        viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    }
    // With multiple selection a click toggles its row, and the selection changes on mouse up; with
    // single selection it changes on mouse down.
    list.setMultipleSelectionEnabled (multipleSelection);
    list.setClickingTogglesRowSelection (multipleSelection);
    list.setRowSelectedOnMouseDown (!multipleSelection);
    addAndMakeVisible (list);

    checkmarkImage = DisclosureImages::checkmark();
    disclosureImage = DisclosureImages::arrow();

    // Five rows of 42 give 5 * 42 + 4 = 214, the 4 being the list's inset above and below.
    // showCheckmarks is still false here, so its width allowance counts only when a later call
    // sizes the chooser again.
    setSize (getAutoWidth(), numRows * rowHeight + 2 * listInset);
}

GenericItemChooser::~GenericItemChooser()
{
    // Members are destroyed in reverse order, items before list, so the list has to let go of its
    // model first.
    list.setModel (nullptr);
}

void GenericItemChooser::setItems (const juce::Array<GenericItemChooserItem>& newItems)
{
    items = newItems;
    // Must precede updateContent, which asks getNumRows for the new count. getNumRows reads
    // numRows rather than items.size(), which is why the number of rows may not be changed through
    // getItems.
    numRows = items.size();
    list.updateContent();
    setSize (getAutoWidth(), numRows * rowHeight);
}

void GenericItemChooser::setRowHeight (int height)
{
    rowHeight = height;
    list.setRowHeight (height);
    setSize (getAutoWidth(), getRuleHeight());
}

void GenericItemChooser::setMaxHeight (int height)
{
    // setItems sizes without this limit, so call setMaxHeight again after it to have the limit
    // applied.
    maxHeight = height;
    setSize (getAutoWidth(), getRuleHeight());
}

int GenericItemChooser::getRuleHeight() const
{
    // Five rows of 42 give 5 * 44 = 220; a limit of 150 reduces that to 150, while a limit of 0 or
    // one above 220 leaves it.
    const int h = numRows * (rowHeight + 2);
    return (maxHeight > 0 && maxHeight < h) ? maxHeight : h;
}

int GenericItemChooser::getAutoWidth()
{
    if (items.isEmpty())
        return emptyWidth;

    int w = minimumTextWidth;
    for (auto& item : items)
    {
        // A 100 pixel name with an image in a 42 pixel row needs 100 + 34 = 134, or 155 with
        // checkmarks, and the chooser becomes 175 wide. A two-line name counts as 20 however long
        // it is.
        int t = item.twoLines ? twoLineTextWidth : (int)rowFont.getStringWidthFloat (item.name);
        if (item.image.isValid())
            t += rowHeight - 8;
        if (showCheckmarks)
            t += checkmarkAllowance;
        w = juce::jmax (w, t);
    }
    return w + widthPadding;
}

void GenericItemChooser::setSelectionState (const juce::SparseSet<int>& rows, bool scrollToFirst)
{
    // Kept apart from the list's own selection, which clicks change, so that listBoxItemClicked
    // can bring these rows back.
    storedSelection = rows;
    list.setSelectedRows (rows, juce::dontSendNotification);
    list.updateContent();
    // A SparseSet is sorted, so rows[0] is the topmost selected row.
    if (scrollToFirst && !rows.isEmpty())
        list.scrollToEnsureRowIsOnscreen (rows[0]);
}

void GenericItemChooser::getSelectionState (juce::SparseSet<int>& rows) const
{
    rows = list.getSelectedRows();
}

juce::Rectangle<int> GenericItemChooser::getRowArea (int row) const
{
    // The list reports the position relative to itself, so its own offset inside the chooser is
    // added.
    return list.getRowPosition (row, true) + list.getPosition();
}

int GenericItemChooser::getScrollY() const
{
    return list.getViewport()->getViewPositionY();
}

void GenericItemChooser::setScrollY (int y)
{
    auto* viewport = list.getViewport();
    viewport->setViewPosition (viewport->getViewPositionX(), y);
}

// Nothing is drawn here: the list fills its own background and has the rows painted by
// paintListBoxItem.
void GenericItemChooser::paint (juce::Graphics&) {}

void GenericItemChooser::resized()
{
    list.setBounds (getLocalBounds().reduced (listInset));
    touchOverlay.layOut();
}

int GenericItemChooser::getNumRows()
{
    return numRows;
}

juce::String GenericItemChooser::getNameForRow (int row)
{
    if (juce::isPositiveAndBelow (row, items.size()))
        return items.getReference (row).name;
    return juce::ListBoxModel::getNameForRow (row);
}

void GenericItemChooser::deleteKeyPressed (int) {}

void GenericItemChooser::buttonClicked (juce::Button*) {}

void GenericItemChooser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (!juce::isPositiveAndBelow (row, items.size()))
        return;
    const auto& item = items.getReference (row);

    // Painted first, so a selection or header background goes over the line.
    if (item.separator)
    {
        g.setColour (findColour (separatorColourId));
        g.drawHorizontalLine (0, 0.0f, (float)width);
    }

    // In a 42 pixel row the square starts 12 down and 22 from the right end, leaving 4 pixels free
    // beside it. The checkmark and the disclosure mark share it.
    const juce::Rectangle<int> markArea (width - markRight, (height - markSize) / 2, markSize, markSize);
    // A disabled row shows no selection even when the list has it selected.
    if (rowIsSelected && !item.disabled)
    {
        if (showCheckmarks)
            g.drawImageWithin (checkmarkImage, markArea.getX(), markArea.getY(), markSize, markSize, markPlacement);
        else
            g.fillAll (findColour (selectedBackgroundColourId));
    }
    if (item.accessory == GenericItemChooserItem::disclosureAccessory)
        g.drawImageWithin (disclosureImage, markArea.getX(), markArea.getY(), markSize, markSize, markPlacement);

    // Picks the colour for both texts below, so it must be set after the header fill, which uses
    // its own. Disabled wins over current, and current over selected; with checkmarks currentIndex
    // is ignored and only selection counts.
    if (item.disabled)
    {
        if (disabledRowsAsHeaders)
        {
            juce::Path header;
            header.addRoundedRectangle (0.0f, 0.0f, (float)width, (float)height, headerCorner, headerCorner, true, true,
                                        false, false);
            g.setColour (findColour (headerBackgroundColourId));
            g.fillPath (header);
        }
        g.setColour (findColour (disabledTextColourId));
    }
    else if (row == currentIndex && !showCheckmarks)
    {
        g.setColour (findColour (selectedTextColourId));
    }
    else
    {
        g.setColour (findColour (rowIsSelected ? selectedTextColourId : textColourId));
    }

    int iw = 0;
    // JUCE draws images with the current colour's opacity, so the image fades with the text colour
    // just chosen. In a 42 pixel row a 100 x 50 image gets an 80 x 40 area when its aspect is
    // kept, capped at width - 6, and otherwise a 36 pixel square.
    if (item.image.isValid())
    {
        const int inset = keepImageAspect ? 2 : 6;
        const int ih = height - inset;
        iw = keepImageAspect
                 ? juce::jmin ((int)((float)item.image.getWidth() / (float)item.image.getHeight() * (float)ih),
                               width - 6)
                 : ih;
        g.drawImageWithin (item.image, 2, inset / 2, iw, ih, markPlacement);
    }

    // Room kept free at the right: 26 clears the mark square, which starts 22 from the end. A
    // secondary text 50 wide raises 8 to 58, so it ends 8 before the row's end and the name stops
    // 2 pixels before it.
    int m = showCheckmarks ? 26 : 8;
    if (item.secondaryText.isNotEmpty())
    {
        const float sw = secondaryFont.getStringWidthFloat (item.secondaryText);
        m = (int)((float)m + sw);
        g.setFont (secondaryFont);
        g.drawFittedText (item.secondaryText, width - m, 0, (int)sw, height, juce::Justification::centredRight, 1);
    }

    g.setFont (rowFont);
    g.drawFittedText (item.name, iw + 8, 0, width - (m + iw) - 10, height, juce::Justification::centredLeft,
                      item.twoLines ? 2 : 1);
}

bool GenericItemChooser::isPickable (int row) const
{
    // Also turns away row -1, which Return passes when nothing is selected.
    return juce::isPositiveAndBelow (row, items.size()) && !items.getReference (row).disabled;
}

void GenericItemChooser::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // The list has already applied the click to its selection. Restoring before handlePick lets
    // listeners read the stored rows and set new ones that stay; no selection change is reported
    // for it.
    if (keepSelectionOnClick)
        list.setSelectedRows (storedSelection, juce::dontSendNotification);
    handlePick (row, false);
}

void GenericItemChooser::returnKeyPressed (int lastRowSelected)
{
    handlePick (lastRowSelected, true);
}

void GenericItemChooser::handlePick (int row, bool fromReturnKey)
{
    if (!isPickable (row))
        return;

    // A listener may delete this chooser (an owner that embeds it rebuilding its page).
    juce::Component::BailOutChecker checker (this);
    // The checked call stops as soon as the chooser is gone, leaving the remaining listeners
    // uncalled.
    listeners.callChecked (checker, [this, row] (Listener& l) { l.genericItemChooserSelected (this, row); });
    if (checker.shouldBailOut())
        return;
    // Works on a copy, so the function being run survives if it deletes the chooser or replaces
    // onItemSelected.
    if (auto callback = onItemSelected)
    {
        callback (this, row);
        if (checker.shouldBailOut())
            return;
    }

    // Returns without touching currentIndex or repainting, since the chooser is on its way out.
    if (dismissOnSelect)
    {
        if (fromReturnKey)
            if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
                box->giveAwayKeyboardFocus();
        PopupClosing::dismissEnclosingCallOutBox (*this);
        return;
    }

    // A click leaves currentIndex to the owner when keepSelectionOnClick is set; Return moves it
    // in either case.
    if (fromReturnKey || !keepSelectionOnClick)
    {
        currentIndex = row;
        list.updateContent();
    }
    repaint();
}

void GenericItemChooser::selectedRowsChanged (int lastRowSelected)
{
    // A listener may delete the chooser here too; nothing after the call touches it, so no further
    // check is needed.
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this, lastRowSelected] (Listener& l)
                           { l.genericItemChooserSelectionChanged (this, lastRowSelected); });
}

namespace
{
std::unique_ptr<GenericItemChooser> makePopupChooser (const juce::Array<GenericItemChooserItem>& items, int tag,
                                                      int selectedIndex)
{
    auto chooser = std::make_unique<GenericItemChooser> (items, tag, false);
    chooser->dismissOnSelect = true;
    // Sets only the current row, not the list's selection: the row gets the selected text colour
    // but no selected background. A negative index leaves currentIndex at -1.
    if (selectedIndex >= 0)
        chooser->currentIndex = selectedIndex;
    return chooser;
}

void showInCallOut (std::unique_ptr<GenericItemChooser> chooser, juce::Rectangle<int> target, juce::Component* parent)
{
    // The chooser pointer is empty after the move, so everything that configures the chooser has
    // to happen before this call.
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (chooser), target, parent);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
}
} // namespace

void GenericItemChooser::launchPopupChooser (const juce::Array<GenericItemChooserItem>& items,
                                             juce::Rectangle<int> target, juce::Component* parent, Listener* listener,
                                             int tag, int selectedIndex, int maxHeight)
{
    auto chooser = makePopupChooser (items, tag, selectedIndex);
    if (listener != nullptr)
        chooser->addListener (listener);
    // Also switches to the height rule: three rows of 42 under a limit of 500 become 132 high,
    // against 130 from the constructor.
    if (maxHeight > 0)
        chooser->setMaxHeight (maxHeight);
    showInCallOut (std::move (chooser), target, parent);
}

void GenericItemChooser::launchPopupChooser (const juce::Array<GenericItemChooserItem>& items,
                                             juce::Rectangle<int> target, juce::Component* parent,
                                             std::function<void (GenericItemChooser*, int)> onSelected,
                                             int selectedIndex)
{
    auto chooser = makePopupChooser (items, 0, selectedIndex);
    chooser->onItemSelected = std::move (onSelected);
    showInCallOut (std::move (chooser), target, parent);
}
