/*
 * Builds a one-line prompt with the TextPrompt helpers and reports the outcome through onConfirm
 * or onCancel. The confirm button and, if enabled, Return share confirm(); either outcome runs its
 * callback first and closes the view afterwards.
 */
#include "widgets/GenericTextEntryView.h"

#include "widgets/PopupClosing.h"
#include "widgets/TextPrompt.h"

GenericTextEntryView::GenericTextEntryView (const juce::String& prompt, const juce::String& confirmText)
{
    TextPrompt::setUp (*this, *this, *this, textEditor, promptLabel, confirmButton, cancelButton);
    promptLabel.setText (prompt, juce::dontSendNotification);
    confirmButton.setButtonText (confirmText);
    cancelButton.setButtonText (TRANS ("Cancel"));
    setSize (300, 150);
}

GenericTextEntryView::~GenericTextEntryView() = default;

void GenericTextEntryView::resized()
{
    TextPrompt::layOut (getWidth(), textEditor, promptLabel, confirmButton, cancelButton);
}

void GenericTextEntryView::confirm()
{
    // The callback may delete this view, so a SafePointer, which turns null in that case, decides
    // whether there is still something to close. An unset callback just closes.
    juce::Component::SafePointer<GenericTextEntryView> alive (this);
    if (onConfirm)
        onConfirm (textEditor.getText());
    if (alive != nullptr)
        close();
}

void GenericTextEntryView::buttonClicked (juce::Button* b)
{
    if (b == &confirmButton)
    {
        confirm();
    }
    else if (b == &cancelButton)
    {
        // Guards against deletion by onCancel in the same way as confirm().
        juce::Component::SafePointer<GenericTextEntryView> alive (this);
        if (onCancel)
            onCancel();
        if (alive != nullptr)
            close();
    }
}

void GenericTextEntryView::textEditorReturnKeyPressed (juce::TextEditor&)
{
    textEditor.giveAwayKeyboardFocus();
    // Comes last because the view may no longer exist once confirm() returns.
    if (returnConfirms)
        confirm();
}

void GenericTextEntryView::close()
{
    PopupClosing::closeEnclosingSheet (*this);
}
