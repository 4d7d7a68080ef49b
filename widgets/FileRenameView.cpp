/*
 * Builds the rename form with the TextPrompt helpers and turns clicks on its two buttons into
 * action messages. The typed name stays in textEditor for the owner to read.
 */
#include "widgets/FileRenameView.h"

#include "widgets/TextPrompt.h"

FileRenameView::FileRenameView()
{
    TextPrompt::setUp (*this, *this, *this, textEditor, promptLabel, confirmButton, cancelButton);
    promptLabel.setText (TRANS ("Rename File"), juce::dontSendNotification);
    confirmButton.setButtonText (TRANS ("Rename"));
    cancelButton.setButtonText (TRANS ("Cancel"));
    setSize (300, 170);
}

FileRenameView::~FileRenameView() = default;

void FileRenameView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff303030));
    g.setColour (juce::Colour (0xff7e7e7e));
    g.drawRect (getLocalBounds(), 1);
}

void FileRenameView::resized()
{
    TextPrompt::layOut (getWidth(), textEditor, promptLabel, confirmButton, cancelButton);
}

void FileRenameView::buttonClicked (juce::Button* b)
{
    // ActionBroadcaster posts its messages, so listeners hear them after this handler has
    // returned.
    if (b == &confirmButton)
        sendActionMessage ("rename");
    else if (b == &cancelButton)
        sendActionMessage ("cancel");
}

void FileRenameView::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // No message goes out here: the user still has to press the button to rename.
    textEditor.giveAwayKeyboardFocus();
}
