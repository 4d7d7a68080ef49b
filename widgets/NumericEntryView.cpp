/*
 * Keeps the typed entry as text, apart from the text of the bound value, and parses it only when
 * it is committed. Clicks on the pad and presses on the computer keyboard end in the same few
 * editing methods, each of which changes the entry and then refreshes the label through showEntry.
 * The constructor creates and wires the keys before buildLayout, because the flex items refer to
 * them; afterwards resized only has to run the outermost flex box. launchEntry is the way in for
 * callers: it sizes the pad, hands it to a call-out box and gives it the focus.
 */
#include "widgets/NumericEntryView.h"

#include "widgets/KavoCallOutBox.h"
#include "widgets/PopupClosing.h"

namespace
{
constexpr juce::uint32 doneColour = 0xff0066cc;
constexpr float valueFontHeight = 34.0f;

// The pad never covers its whole window: it stays this much smaller, and no
// larger than maxPadSize.
constexpr int maxPadWidth = 300, maxPadHeight = 310;
constexpr int windowMarginX = 20, windowMarginY = 26;

// U+2B05 LEFTWARDS BLACK ARROW with U+FE0E, which asks for its text form
// rather than an emoji.
const char* const deleteText = "\xe2\xac\x85\xef\xb8\x8e";

// Every key, key row and action key: at least 30 x 30, sharing the room equally.
juce::FlexItem key (juce::FlexItem item)
{
    return item.withMinWidth (30.0f).withMinHeight (30.0f).withFlex (1.0f);
}
} // namespace

// The cap is applied before the margin: a 1000 x 800 window gives 280 x 284, and a 200 x 150 one
// gives 180 x 124. A window narrower than the margin gives 0 rather than a negative size.
juce::Rectangle<int> NumericEntryView::padSizeFor (juce::Rectangle<int> top)
{
    return { 0, 0, juce::jmax (0, juce::jmin (maxPadWidth, top.getWidth()) - windowMarginX),
             juce::jmax (0, juce::jmin (maxPadHeight, top.getHeight()) - windowMarginY) };
}

juce::CallOutBox* NumericEntryView::launchEntry (juce::Value& value, juce::Component* anchor, bool allowNegative,
                                                 bool nonZero, bool allowDecimal)
{
    if (anchor == nullptr)
        return nullptr;
    auto* top = anchor->getTopLevelComponent();

    auto pad = std::make_unique<NumericEntryView> (value, allowNegative, nonZero, allowDecimal);
    pad->setBounds (padSizeFor (top->getLocalBounds()));
    // Kept because the unique_ptr is empty once the box has taken the pad.
    auto* view = pad.get();

    // The anchor's bounds are converted to the top-level component's coordinates, since the box is
    // placed within that component.
    const auto target = top->getLocalArea (anchor, anchor->getLocalBounds());
    const auto fit = KavoCallOutBox::getSafeCalloutFitArea (top);
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (pad), target, top);
    // The click that closes the box is swallowed, so it does not also operate the control
    // underneath.
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.updatePosition (target, fit);
    // JUCE expects a component to be on screen before it grabs the focus.
    if (view->isShowing())
        view->grabKeyboardFocus();
    return &box;
}

NumericEntryView::NumericEntryView (juce::Value& v, bool negative, bool zeroRejected, bool decimal)
    : allowNegative (negative)
    , nonZero (zeroRejected)
    , allowDecimal (decimal)
{
    // Clicks on the gaps between the keys pass through the pad, while the keys themselves still
    // receive theirs.
    setInterceptsMouseClicks (false, true);
    setWantsKeyboardFocus (true);

    // Adding the digits in order makes each index equal its digit, which buildLayout and
    // buttonClicked rely on.
    for (int i = 0; i <= 9; ++i)
        digitButtons.add (std::make_unique<KavoTextButton> (juce::String (i)));

    minusButton.setName (TRANS ("Minus"));
    doneButton.setName (TRANS ("Done"));
    doneButton.setButtonText (TRANS ("Done"));
    doneButton.setColour (juce::TextButton::buttonColourId, juce::Colour (doneColour));
    deleteButton.setName (TRANS ("Delete"));
    deleteButton.setButtonText (juce::String::fromUTF8 (deleteText));

    juce::Array<KavoTextButton*> keys (digitButtons.getRawDataPointer(), digitButtons.size());
    keys.addArray ({ &decimalButton, &minusButton, &deleteButton });
    for (auto* b : keys)
    {
        b->setLookAndFeel (&keyLookAndFeel);
        // The keys refuse focus so that it stays with the pad and keyPressed goes on receiving the
        // computer keyboard.
        b->setWantsKeyboardFocus (false);
    }
    // Done joins the list only now, so it shares the setup below but not the look of the other
    // keys.
    keys.add (&doneButton);
    for (auto* b : keys)
    {
        b->cornerRadius = 0.0f;
        b->resized();
        b->addListener (this);
        addAndMakeVisible (b);
    }
    // Has to follow the loop, whose addAndMakeVisible would show a hidden key again.
    minusButton.setVisible (allowNegative);
    decimalButton.setVisible (allowDecimal);

    valueLabel.setFont (juce::Font (valueFontHeight));
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    addAndMakeVisible (valueLabel);

    buildLayout();

    // Shares the caller's source instead of copying the number, so commit reaches the caller and
    // outside changes reach valueChanged.
    value.referTo (v);
    value.addListener (this);
    currentText = juce::String::formatted ("%g", (double)value.getValue());
    showEntry();
}

// Undoes the constructor's registrations: the listener, and the look and feel on each key that was
// given one.
NumericEntryView::~NumericEntryView()
{
    value.removeListener (this);
    for (auto* b : digitButtons)
        b->setLookAndFeel (nullptr);
    for (auto* b : { &decimalButton, &minusButton, &deleteButton })
        b->setLookAndFeel (nullptr);
}

// Nests the flex boxes from the inside out. Items hold references to the member boxes and buttons,
// so these must live as long as the layout is used. The method appends, so it must run just once
// per pad.
void NumericEntryView::buildLayout()
{
    auto row = [this] (juce::FlexBox& box, std::initializer_list<int> digits)
    {
        for (int d : digits)
            box.items.add (key (juce::FlexItem (*digitButtons[d])));
    };
    row (keyRow1, { 1, 2, 3 });
    row (keyRow2, { 4, 5, 6 });
    row (keyRow3, { 7, 8, 9 });
    // Without negatives the minus key's place stays empty; the decimal key's
    // place stays even while the key is hidden, so 0 keeps its column.
    keyRow4.items.add (allowNegative ? key (juce::FlexItem (minusButton)) : key (juce::FlexItem()));
    keyRow4.items.add (key (juce::FlexItem (*digitButtons[0])));
    keyRow4.items.add (key (juce::FlexItem (decimalButton)));

    keyColumn.flexDirection = juce::FlexBox::Direction::column;
    for (auto* r : { &keyRow1, &keyRow2, &keyRow3, &keyRow4 })
        keyColumn.items.add (key (juce::FlexItem (*r)));

    actionColumn.flexDirection = juce::FlexBox::Direction::column;
    actionColumn.items.add (key (juce::FlexItem (deleteButton)));
    actionColumn.items.add (key (juce::FlexItem (doneButton)));

    // The digit block grows four times as fast as the action column, whose two keys share the
    // height of four digit rows.
    mainRow.items.add (
        juce::FlexItem (keyColumn).withMinWidth (40.0f).withMinHeight (40.0f).withFlex (4.0f).withMargin (2.0f));
    mainRow.items.add (juce::FlexItem().withMinWidth (4.0f).withMinHeight (40.0f));
    mainRow.items.add (
        juce::FlexItem (actionColumn).withMinWidth (40.0f).withMinHeight (50.0f).withFlex (1.0f).withMargin (2.0f));

    outerColumn.flexDirection = juce::FlexBox::Direction::column;
    // The label has no flex and so keeps its 40-pixel height; the keys take whatever remains.
    outerColumn.items.add (juce::FlexItem (valueLabel).withMinWidth (40.0f).withMinHeight (40.0f).withMargin (2.0f));
    outerColumn.items.add (
        juce::FlexItem (mainRow).withMinWidth (40.0f).withMinHeight (50.0f).withFlex (1.0f).withMargin (2.0f));
}

void NumericEntryView::resized()
{
    outerColumn.performLayout (getLocalBounds());
    touchOverlay.layOut();
}

// Stores the text without touching the label, which picks it up at the next showEntry, for example
// when the entry is deleted down to nothing.
void NumericEntryView::valueChanged (juce::Value&)
{
    currentText = juce::String ((double)value.getValue());
}

// Chooses between the two texts. The label's enabled state carries the dimming: disabled means
// that the bound value is showing.
void NumericEntryView::showEntry()
{
    const bool editing = enteredText.isNotEmpty();
    valueLabel.setText (editing ? enteredText : currentText, juce::dontSendNotification);
    if (valueLabel.isEnabled() != editing)
        valueLabel.setEnabled (editing);
}

void NumericEntryView::insertValue (const juce::String& text)
{
    enteredText += text;
    showEntry();
}

// Works on an empty entry too: "-" alone counts as typed text, and a following 5 makes "-5".
// Pressed on "-12", it gives "12".
void NumericEntryView::doNegative()
{
    if (enteredText.startsWithChar ('-'))
        enteredText = enteredText.substring (1);
    else
        enteredText = "-" + enteredText;
    showEntry();
}

// Removing the last character empties the entry, so showEntry returns to the dimmed bound value.
void NumericEntryView::doBackspace()
{
    if (enteredText.isEmpty())
        return;
    enteredText = enteredText.dropLastCharacters (1);
    showEntry();
}

void NumericEntryView::commit()
{
    if (enteredText.isEmpty())
        return;
    const double number = enteredText.getDoubleValue();
    // Tests the parsed number rather than the text, so "0.0" and "-0" are turned down as well as
    // "0".
    if (nonZero && number == 0.0)
        return;
    value = number;
}

// Closes even when commit wrote nothing, so Done on an empty or refused entry leaves the value as
// it was.
void NumericEntryView::commitAndClose()
{
    commit();
    if (!PopupClosing::dismissEnclosingCallOutBox (*this))
        setVisible (false);
}

void NumericEntryView::buttonClicked (juce::Button* b)
{
    if (b == &doneButton)
        commitAndClose();
    else if (b == &deleteButton)
        doBackspace();
    else if (b == &minusButton)
        doNegative();
    else if (b == &decimalButton)
        insertValue (".");
    else if (const int digit = digitButtons.indexOf (static_cast<KavoTextButton*> (b)); digit >= 0)
        insertValue (juce::String (digit));
}

bool NumericEntryView::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto character = key.getTextCharacter();

    if (code >= '0' && code <= '9')
    {
        insertValue (juce::String::charToString ((juce::juce_wchar)code));
        return true;
    }
    // Number pad keys have codes of their own, so they are looked up here and the index gives the
    // digit.
    const int padDigits[] = { juce::KeyPress::numberPad0, juce::KeyPress::numberPad1, juce::KeyPress::numberPad2,
                              juce::KeyPress::numberPad3, juce::KeyPress::numberPad4, juce::KeyPress::numberPad5,
                              juce::KeyPress::numberPad6, juce::KeyPress::numberPad7, juce::KeyPress::numberPad8,
                              juce::KeyPress::numberPad9 };
    for (int d = 0; d <= 9; ++d)
        if (code == padDigits[d])
        {
            insertValue (juce::String (d));
            return true;
        }
    // Compared by character, so any key that types a point counts. When decimals are not allowed
    // the key falls through and ends as unhandled.
    if (character == '.' && allowDecimal)
    {
        insertValue (".");
        return true;
    }
    // Delete acts like Backspace, as the entry has no cursor and is edited only at its end.
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey ||
        code == juce::KeyPress::numberPadDelete)
    {
        doBackspace();
        return true;
    }
    if (character == '-' && allowNegative)
    {
        doNegative();
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        commitAndClose();
        return true;
    }
    return false;
}
