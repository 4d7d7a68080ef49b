/*
 * Runs a drop-down button: a click builds a GenericItemChooser from the entries, gives it the
 * present choice and hands it to a modal call-out box. The chooser reports back through its
 * listener calls, which tell the button's own listeners and, unless dismissOnSelect is off,
 * dismiss the box. items and ids grow together, so one index serves both. Code that runs after the
 * listeners must first learn from tellListeners() that the button still exists.
 */
#include "widgets/KavoChoiceButton.h"

#include "widgets/KavoCallOutBox.h"
#include "widgets/PopupClosing.h"

namespace
{
constexpr int minLabelWidth = 60; // narrower labels are hidden rather than squeezed to a letter
constexpr int arrowRoom = 30;     // the chevron's column at the right edge
constexpr juce::uint8 arrowAlphaEnabled = 0xe6;
constexpr juce::uint8 arrowAlphaDisabled = 0x33;
} // namespace

KavoChoiceButton::KavoChoiceButton (const juce::String& text)
    : KavoTextButton (juce::String())
{
    label.setJustificationType (juce::Justification::centredLeft);
    label.setText (text, juce::dontSendNotification);
    // Clicks on the text are clicks on the button.
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
    // The button listens to its own clicks. The call is qualified because this class's
    // addListener, meant for choice listeners, hides the base's.
    juce::Button::addListener (this);
}

KavoChoiceButton::~KavoChoiceButton()
{
    // The pointer is null once the chooser is gone. One still open would otherwise call back into
    // a destroyed button.
    if (openChooser != nullptr)
        openChooser->removeListener (this);
    juce::Button::removeListener (this);
}

void KavoChoiceButton::addItem (const juce::String& name, int id)
{
    items.add (GenericItemChooserItem (name));
    ids.add (id);
}

void KavoChoiceButton::addItem (const juce::String& name, int id, const juce::Image& image)
{
    items.add (GenericItemChooserItem (name, image));
    ids.add (id);
}

void KavoChoiceButton::setSelectedItemIndex (int index, juce::NotificationType)
{
    // Read before selectedIndex changes, to be compared with the new state below.
    const bool hadImage = hasImageAtSelection();
    selectedIndex = index;
    selection.clear();
    // Ranges exclude their end, so index 3 is stored as 3 to 4.
    if (index >= 0)
        selection.addRange ({ index, index + 1 });
    computeLabel();
    if (hadImage != hasImageAtSelection())
        resized(); // the label makes or gives back room for the image
    repaint();
}

void KavoChoiceButton::setSelectedId (int id, juce::NotificationType notification)
{
    const int index = ids.indexOf (id);
    if (index >= 0)
        setSelectedItemIndex (index, notification);
}

juce::String KavoChoiceButton::getItemText() const
{
    if (juce::isPositiveAndBelow (selectedIndex, items.size()))
        return items.getReference (selectedIndex).name;
    return {};
}

void KavoChoiceButton::computeLabel()
{
    if (!multipleSelection)
    {
        // An index outside the entries leaves the present text standing, whereas an empty multiple
        // selection blanks it.
        if (juce::isPositiveAndBelow (selectedIndex, items.size()))
            label.setText (items.getReference (selectedIndex).name, juce::dontSendNotification);
        return;
    }

    juce::String text;
    if (selection.getNumRanges() > 0)
    {
        // Ranges are kept in ascending order, so this is the topmost chosen entry, not the one
        // clicked first. With rows 2, 3 and 7 chosen, the label is row 2's name and " + 2".
        const int first = selection.getRange (0).getStart();
        if (juce::isPositiveAndBelow (first, items.size()))
            text = items.getReference (first).name;
        const int count = selection.size();
        if (count > 1)
            text << " + " << juce::String (count - 1);
    }
    label.setText (text, juce::dontSendNotification);
}

void KavoChoiceButton::setLabelText (const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
}

bool KavoChoiceButton::hasImageAtSelection() const
{
    return juce::isPositiveAndBelow (selectedIndex, items.size()) && items.getReference (selectedIndex).image.isValid();
}

void KavoChoiceButton::resized()
{
    KavoTextButton::resized();

    const int w = getWidth(), h = getHeight();
    const int iw = hasImageAtSelection() ? h - 8 : 0;
    // The label starts after the image and keeps the button's height.
    const int labelWidth = showArrow ? w - iw - arrowRoom : w - iw - 8;
    // Only decides whether the label shows. With the arrow and no image, a width of 95 gives a
    // room of 61 and a label 65 wide; at 94 the room is 60 and the label is hidden.
    const int room = showArrow ? w - iw - 34 : w - iw - 4;
    if (room > minLabelWidth)
        label.setBounds (iw + 4, 2, labelWidth, h - 4);
    else
        label.setSize (0, 0);
}

void KavoChoiceButton::paint (juce::Graphics& g)
{
    KavoTextButton::paint (g);

    const float w = (float)getWidth();
    const int h = getHeight();
    if (showArrow)
    {
        const float mid = (float)(h / 2);
        juce::Path chevron;
        chevron.startNewSubPath (w - 27.0f, mid - 2.0f);
        chevron.lineTo (w - 20.0f, mid + 3.0f);
        chevron.lineTo (w - 13.0f, mid - 2.0f);
        g.setColour (findColour (juce::ComboBox::arrowColourId)
                         .withAlpha (isEnabled() ? arrowAlphaEnabled : arrowAlphaDisabled));
        g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // Uses the same h - 8 square that resized() keeps free; a smaller image is centred, not
    // enlarged.
    if (hasImageAtSelection())
        g.drawImageWithin (items.getReference (selectedIndex).image, 2, 4, h - 8, h - 8,
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
}

void KavoChoiceButton::buttonClicked (juce::Button* b)
{
    if (b != this)
        return;

    auto chooser = std::make_unique<GenericItemChooser> (items, 0, multipleSelection);
    chooser->setRowHeight (chooserRowHeight);
    chooser->addListener (this);
    chooser->currentIndex = selectedIndex;
    chooser->setSelectionState (selection, true);

    auto* top = getTopLevelComponent();
    // Shrinks the chooser to the window but never widens it: 300 wide becomes 184 in a window of
    // 200 and stays 300 in one of 400.
    chooser->setSize (juce::jlimit (0, chooser->getWidth(), top->getWidth() - 16),
                      juce::jlimit (0, chooser->getHeight(), top->getHeight() - 20));

    // Must be taken before the move below empties chooser.
    openChooser = chooser.get();
    const auto target = top->getLocalArea (this, getLocalBounds());
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (chooser), target, top);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.updatePosition (target, KavoCallOutBox::getSafeCalloutFitArea (top));
}

template <typename Call>
bool KavoChoiceButton::tellListeners (Call&& call)
{
    // A listener may delete this button (a page rebuilding its rows).
    juce::Component::BailOutChecker checker (this);
    // The checker is asked between listeners, so the round stops once the button is deleted. It
    // lives on the stack and can still be asked afterwards.
    listeners.callChecked (checker, call);
    return !checker.shouldBailOut();
}

void KavoChoiceButton::closeChooser (GenericItemChooser* chooser)
{
    if (dismissOnSelect && chooser != nullptr)
        PopupClosing::dismissEnclosingCallOutBox (*chooser);
}

void KavoChoiceButton::genericItemChooserSelected (GenericItemChooser* chooser, int row)
{
    // Done before the listeners are told, so they already see the new index and label.
    if (!multipleSelection)
        setSelectedItemIndex (row);

    const int id = juce::isPositiveAndBelow (row, ids.size()) ? ids[row] : 0;
    if (!tellListeners ([this, row, id] (Listener& l) { l.choiceButtonSelected (this, row, id); }))
        return;

    // Relabelling after the listeners replaces any text they set through setLabelText(); in single
    // selection such text stands.
    if (multipleSelection)
        computeLabel();
    closeChooser (chooser);
}

void KavoChoiceButton::genericItemChooserSelectionChanged (GenericItemChooser* chooser, int lastRow)
{
    if (chooser != nullptr)
        chooser->getSelectionState (selection);

    if (!tellListeners ([this, lastRow] (Listener& l) { l.choiceButtonSelectionChanged (this, lastRow); }))
        return;

    // In single selection, genericItemChooserSelected() does the relabelling and closing.
    if (multipleSelection)
    {
        computeLabel();
        closeChooser (chooser);
    }
}
