#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** The program's asynchronous alert and OK/Cancel boxes. They are "native"
    boxes, which JUCE draws on Linux as its own AlertWindow; each call returns at
    once and the answer arrives later on the message thread.

    Tests answer the boxes through `answerer`: while it is set, no box reaches the
    screen and every request goes to it instead. Message thread only. */
class AlertBoxes
{
public:
    /** A box as it was asked for. */
    struct Request
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
        juce::String title;
        juce::String message;
        juce::StringArray buttons;             // in order; the first is the OK button of an OK/Cancel box
        juce::Component* associated = nullptr; // the box is shown over this component's window
        juce::AlertWindow* window = nullptr;   // a box the caller built (runModal); its text
                                               // editors can be filled in before answering
    };

    /** An OK/Cancel box. onResult receives 1 for the OK button and 0 for Cancel
        (also for a box closed by other means), as JUCE's boxes answer. */
    static void showOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                              const juce::String& okText, const juce::String& cancelText, juce::Component* associated,
                              std::function<void (int result)> onResult);

    /** A message with one button; onClosed (may be empty) runs when it is dismissed. */
    static void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                             const juce::String& buttonText, juce::Component* associated,
                             std::function<void()> onClosed = {});

    /** A box the caller built itself (with text editors, say) and keeps owning: run
        modally with the keyboard focus, not deleted when dismissed. onResult receives
        the return value of the button pressed (0 for a box closed by other means). The
        request describes the box to the answerer; its window is set to this one. */
    static void runModal (juce::AlertWindow& window, Request box, std::function<void (int result)> onResult);

    /** Tests: takes every box in place of the screen. Call answer with the result
        the box would give (at once or later); not calling it leaves the box
        unanswered, as a box the user never closes. */
    static inline std::function<void (const Request& box, std::function<void (int result)> answer)> answerer;

private:
    static void show (const Request& box, std::function<void (int)> onResult);
};
