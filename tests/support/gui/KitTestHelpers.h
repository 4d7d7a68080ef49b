#pragma once

#include "widgets/GenericItemChooser.h"
#include "widgets/KavoChoiceButton.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

// Helpers of the chooser, choice-button and settings-page tests.
namespace kittest
{
/** The chooser's list. */
juce::ListBox& listOf (GenericItemChooser&);

/** A press and release on the row's component, as the list receives a click
    (the row must be on screen in the list). */
void clickRow (GenericItemChooser&, int row);

/** The same for any list box: the click reaches the list's model as a user's does. */
void clickRow (juce::ListBox&, int row);
/** The same on any list box, scrolled first so that the row is on screen. */
void clickListRow (juce::ListBox&, int row);

/** A press and release at the component's centre, delivered to the component
    itself (for components that take taps in their own mouse handlers, such as
    settings rows). */
void tap (juce::Component&);

/** What a click does to a button that toggles (a toggle row, a switch): its
    state flips and its listeners hear of it at once. */
void clickToggle (juce::Button&);

/** Every switch inside the component (itself included) with its knob where its
    slide ends, as a screen shows it once the slides are over: a switch set
    without a click slides its knob only when it is next painted. */
void settleSwitches (juce::Component&);

/** The entry picked in the choice button's opened list, as a user's pick reaches it. */
void pick (KavoChoiceButton&, int index);

/** The first call-out box among the component's children, or null. */
juce::CallOutBox* findCallOut (juce::Component& parent);

/** What the first call-out box among the component's children shows, when it is
    a T; null otherwise. */
template <typename T>
T* findCallOutContent (juce::Component& parent)
{
    auto* box = findCallOut (parent);
    return box != nullptr && box->getNumChildComponents() > 0 ? dynamic_cast<T*> (box->getChildComponent (0)) : nullptr;
}

void runMessageLoop (int ms);

/** Runs the message loop until done() answers true or maxMs have passed;
    returns done()'s last answer. For waits on timers, which a loaded machine
    delivers late but never early. */
bool runMessageLoopUntil (const std::function<bool()>& done, int maxMs = 2000);

/** The set of the given row numbers. */
juce::SparseSet<int> rows (std::initializer_list<int>);

/** Rows "Entry 0" ... "Entry n-1". */
juce::Array<GenericItemChooserItem> entries (int n);

/** Real mouse input through a desktop window holding the component: events
    pass through JUCE's whole dispatch, mouse listeners included. */
class DesktopMouse
{
public:
    /** Puts the component on the desktop at its size. */
    explicit DesktopMouse (juce::Component&);
    ~DesktopMouse();

    /** Press at from, move to to in steps, release there; positions in the
        component's coordinates. */
    void drag (juce::Point<float> from, juce::Point<float> to);
    void click (juce::Point<float> at);

    /** The steps of a gesture, for paths drag() cannot take: the left button goes
        down at a point, moves with the button held, and comes up. */
    void press (juce::Point<float> at);
    void moveTo (juce::Point<float> at);
    void release (juce::Point<float> at);

    /** Moves the events' clock on, so that the next press is not taken for the
        second click of a double click. */
    void pause (int ms) { time += ms; }

private:
    void send (juce::Point<float> at, juce::ModifierKeys);
    juce::Component& component;
    juce::int64 time = 1000;
};
} // namespace kittest
