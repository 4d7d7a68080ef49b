/*
 * Builds one row from a name button, a ring and a bar laid out left to right, and turns mouse
 * presses and releases on the button into callbacks that carry the row's current note.
 */
#include "pages/stats/SessionListCell.h"

namespace
{
struct CellLayout
{
    float minWidth = 100.0f, minHeight = 20.0f;
    float ringMargin = 3.0f;
    juce::uint32 buttonOn = 0xff333366;
};
constexpr CellLayout look;
} // namespace

SessionListCell::SessionListCell()
{
    noteButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    noteButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (look.buttonOn));
    noteButton.addListener (this);
    noteButton.addMouseListener (this, false);
    for (juce::Component* c : std::initializer_list<juce::Component*>{ &noteButton, &ring, &bar })
        addAndMakeVisible (c);
}

SessionListCell::~SessionListCell()
{
    noteButton.removeMouseListener (this);
    noteButton.removeListener (this);
}

void SessionListCell::setNote (int newNote, const juce::String& name)
{
    if (newNote == note)
        return;
    note = newNote;
    noteButton.setButtonText (name);
}

void SessionListCell::mouseDown (const juce::MouseEvent& e)
{
    // The row gets its own mouse events here as well, so eventComponent picks out those made on
    // the button; an unset callback is skipped.
    if (e.eventComponent == &noteButton && onNotePressed)
        onNotePressed (note);
}

void SessionListCell::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent == &noteButton && onNoteReleased)
        onNoteReleased (note);
}

void SessionListCell::resized()
{
    box.items.clear();
    box.flexDirection = juce::FlexBox::Direction::row;
    box.items.add (juce::FlexItem (noteButton).withMinWidth (look.minWidth).withMinHeight (look.minHeight));
    box.items.add (
        juce::FlexItem (ring).withMinWidth (look.minWidth).withMinHeight (look.minHeight).withMargin (look.ringMargin));
    // The bar alone grows: in a row 500 wide the name takes 100, the ring 100 plus 3 on each side,
    // and the bar the remaining 294.
    box.items.add (
        juce::FlexItem (bar).withMinWidth (look.minWidth).withMinHeight (look.minHeight).withFlex (1.0f, 1.0f));
    box.performLayout (getLocalBounds());
}
