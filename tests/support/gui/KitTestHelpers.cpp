/*
 * Drives widgets for tests in two ways. The free functions call a component's handlers directly,
 * while DesktopMouse puts a component on the desktop and hands events to its peer, so that JUCE
 * works out the target itself. The gestures of DesktopMouse all end in send, which advances one
 * shared clock. The message-loop functions let timers and queued messages take effect in between.
 */
#include "support/gui/KitTestHelpers.h"

#include "support/gui/WidgetTestHelpers.h"
#include "widgets/SwitchButton.h"

namespace kittest
{
juce::ListBox& listOf (GenericItemChooser& chooser)
{
    for (auto* c : chooser.getChildren())
        if (auto* list = dynamic_cast<juce::ListBox*> (c))
            return *list;
    throw std::logic_error ("chooser without a list");
}

void clickRow (GenericItemChooser& chooser, int row)
{
    clickRow (listOf (chooser), row);
}

void clickRow (juce::ListBox& list, int row)
{
    // Rows the model has gained or lost since the last update must be known to the list before it
    // can scroll to one.
    list.updateContent();
    clickListRow (list, row);
}

void clickListRow (juce::ListBox& list, int row)
{
    // A ListBox keeps components only for rows around the visible part and reuses them, so the
    // scroll comes first and the component is then found by its current row number.
    list.scrollToEnsureRowIsOnscreen (row);
    juce::Component* rowComponent = nullptr;
    if (auto* content = list.getViewport()->getViewedComponent())
        for (auto* c : content->getChildren())
            if (list.getRowNumberOfComponent (c) == row)
                rowComponent = c;
    if (rowComponent == nullptr)
        throw std::logic_error ("row not on screen");
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    rowComponent->mouseDown (widgettest::mouseEvent (*rowComponent, left));
    rowComponent->mouseUp (widgettest::mouseEvent (*rowComponent, left));
}

void tap (juce::Component& c)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    c.mouseDown (widgettest::mouseEvent (c, left));
    c.mouseUp (widgettest::mouseEvent (c, left));
}

void clickToggle (juce::Button& b)
{
    b.setToggleState (!b.getToggleState(), juce::sendNotification);
}

void settleSwitches (juce::Component& root)
{
    if (auto* sw = dynamic_cast<SwitchButton*> (&root))
    {
        // Painting sets the knob's goal; ending the slide puts it there.
        juce::Image scratch (juce::Image::ARGB, juce::jmax (1, sw->getWidth()), juce::jmax (1, sw->getHeight()), true);
        juce::Graphics g (scratch);
        sw->paintButton (g, false, false);
        sw->animator.cancelAllAnimations (true);
    }
    for (auto* child : root.getChildren())
        settleSwitches (*child);
}

void pick (KavoChoiceButton& button, int index)
{
    // No chooser is passed: the button's callback has just the index to work with.
    button.genericItemChooserSelected (nullptr, index);
}

juce::CallOutBox* findCallOut (juce::Component& parent)
{
    for (auto* c : parent.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
            return box;
    return nullptr;
}

void runMessageLoop (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

bool runMessageLoopUntil (const std::function<bool()>& done, int maxMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)maxMs;
    while (!done() && juce::Time::getMillisecondCounter() < end)
        runMessageLoop (10);
    // Asked once more, so a condition met during the last 10 ms slice still counts.
    return done();
}

juce::SparseSet<int> rows (std::initializer_list<int> list)
{
    juce::SparseSet<int> set;
    // The end of a range is exclusive: row 3 goes in as 3 to 4. A repeated row changes nothing.
    for (int r : list)
        set.addRange ({ r, r + 1 });
    return set;
}

juce::Array<GenericItemChooserItem> entries (int n)
{
    juce::Array<GenericItemChooserItem> items;
    for (int i = 0; i < n; ++i)
        items.add (GenericItemChooserItem ("Entry " + juce::String (i)));
    return items;
}

DesktopMouse::DesktopMouse (juce::Component& c)
    : component (c)
{
    component.setVisible (true);
    component.addToDesktop (0);
}

DesktopMouse::~DesktopMouse()
{
    component.removeFromDesktop();
}

void DesktopMouse::send (juce::Point<float> at, juce::ModifierKeys mods)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        throw std::logic_error ("no window");
    // Each event is 20 ms after the one before. A click sends three, so the presses of two
    // successive clicks lie 60 ms apart, close enough for a double click unless pause() comes
    // between.
    time += 20;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

void DesktopMouse::drag (juce::Point<float> from, juce::Point<float> to)
{
    press (from);
    constexpr int steps = 10;
    // From x = 0 to x = 50 the moves land on 5, 10 and so on up to 50, so the button comes up
    // where the last move ended.
    for (int i = 1; i <= steps; ++i)
        moveTo (from + (to - from) * ((float)i / steps));
    release (to);
}

void DesktopMouse::click (juce::Point<float> at)
{
    press (at);
    release (at);
}

void DesktopMouse::press (juce::Point<float> at)
{
    // Brings the pointer to the spot with no button held, so the button goes down there without a
    // drag from the previous position.
    send (at, {});
    send (at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
}

void DesktopMouse::moveTo (juce::Point<float> at)
{
    send (at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
}

void DesktopMouse::release (juce::Point<float> at)
{
    send (at, {});
}
} // namespace kittest
