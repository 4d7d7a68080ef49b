/*
 * Turns requests for message boxes into JUCE alert windows, or hands them to `answerer` when one
 * is set. showOkCancel and showMessage pack their arguments into a Request for show, while
 * runModal takes a window that already exists. Both paths first make the callback callable, then
 * choose between answerer and screen, so the two behave alike for the caller.
 */
#include "widgets/AlertBoxes.h"

void AlertBoxes::showOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                               const juce::String& okText, const juce::String& cancelText, juce::Component* associated,
                               std::function<void (int)> onResult)
{
    show ({ icon, title, message, { okText, cancelText }, associated }, std::move (onResult));
}

void AlertBoxes::showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                              const juce::String& buttonText, juce::Component* associated,
                              std::function<void()> onClosed)
{
    // The button's result is dropped here, and an empty onClosed is tolerated inside the lambda.
    show ({ icon, title, message, { buttonText }, associated },
          [onClosed = std::move (onClosed)] (int)
          {
              if (onClosed)
                  onClosed();
          });
}

void AlertBoxes::show (const Request& box, std::function<void (int)> onResult)
{
    // Replaced before the branch, since calling an empty std::function throws, on either path.
    if (!onResult)
        onResult = [] (int) {};

    if (answerer)
    {
        answerer (box, std::move (onResult));
        return;
    }

    auto options = juce::MessageBoxOptions()
                       .withIconType (box.icon)
                       .withTitle (box.title)
                       .withMessage (box.message)
                       .withAssociatedComponent (box.associated);
    // withButton returns a changed copy, so the result must be assigned back.
    for (const auto& text : box.buttons)
        options = options.withButton (text);
    juce::AlertWindow::showAsync (options, std::move (onResult));
}

void AlertBoxes::runModal (juce::AlertWindow& window, Request box, std::function<void (int)> onResult)
{
    if (!onResult)
        onResult = [] (int) {};

    if (answerer)
    {
        box.window = &window;
        answerer (box, std::move (onResult));
        return;
    }

    // On this path the request is not read: title, text and buttons come from the window itself.
    // The final false leaves deletion to the caller, so the window must outlive its modal state.
    window.enterModalState (true, juce::ModalCallbackFunction::create (std::move (onResult)), false);
}
