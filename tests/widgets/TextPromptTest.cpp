/*
 * Checks two text prompts that share a look but close differently: GenericTextEntryView reports
 * through callbacks and closes itself along with the pop-up holding it, while FileRenameView only
 * sends action messages and stays open. HeldPrompt puts the first view in a call-out box, a dialog
 * or no holder, logs its callbacks and tells through open() whether it closed. Button and return
 * handlers are called directly, and the message loop then runs where closing or messages arrive
 * later.
 */
#include "widgets/FileRenameView.h"
#include "widgets/GenericTextEntryView.h"

#include <gtest/gtest.h>

namespace
{
void runMessageLoop (int ms)
{
    // JUCE posts action messages and the dismissal of a call-out box to the message queue, so they
    // take effect only once the loop has run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

enum class Holder
{
    none,
    callOutBox,
    modalDialog,
    dialogNotModal
};

// A prompt inside one of the pop-ups it can be shown in, with a log of its callbacks.
struct HeldPrompt
{
    explicit HeldPrompt (Holder h)
    {
        view.onConfirm = [this] (const juce::String& text) { log.add ("confirm " + text); };
        view.onCancel = [this] { log.add ("cancel"); };
        view.textEditor.setText ("My preset");
        window.setBounds (0, 0, 600, 400);
        if (h == Holder::callOutBox)
            box = std::make_unique<juce::CallOutBox> (view, juce::Rectangle<int> (10, 10, 20, 20), &window);
        if (h == Holder::modalDialog || h == Holder::dialogNotModal)
        {
            dialog = std::make_unique<juce::DialogWindow> ("prompt", juce::Colours::black, true, false);
            dialog->setContentNonOwned (&view, true);
            // result stays 0 until the modal state ends, then takes the value it ended with.
            if (h == Holder::modalDialog)
                dialog->enterModalState (false, juce::ModalCallbackFunction::create ([this] (int r) { result = r; }));
        }
        view.setVisible (true);
    }

    ~HeldPrompt()
    {
        if (dialog != nullptr)
            dialog->clearContentComponent();
    }

    // Whether the holder, or the view itself when alone, is still open.
    bool open() const
    {
        if (box != nullptr)
            return box->isVisible();
        // A dialog that was never modal keeps result at 0 and so counts as open. A modal one
        // counts as closed only when its modal state has ended and a nonzero result has arrived.
        if (dialog != nullptr)
            return dialog->isCurrentlyModal (false) || result == 0;
        return view.isVisible();
    }

    // Members go in reverse order, so dialog and box are destroyed before the view and window they
    // refer to.
    juce::Component window;
    GenericTextEntryView view{ "Save Preset", "Save" };
    std::unique_ptr<juce::CallOutBox> box;
    std::unique_ptr<juce::DialogWindow> dialog;
    juce::StringArray log;
    int result = 0;
};
} // namespace

TEST (GenericTextEntryView, ConfirmAndCancelReportThenCloseWhateverHoldsThePrompt)
{
    struct Case
    {
        Holder holder;
        bool cancel;
        bool closes;
    };
    const Case cases[] = {
        { Holder::none, false, true },
        { Holder::none, true, true },
        { Holder::callOutBox, false, true },
        { Holder::callOutBox, true, true },
        { Holder::modalDialog, false, true },
        { Holder::modalDialog, true, true },
        { Holder::dialogNotModal, false, false }, // nothing to end: it stays
    };
    for (auto& c : cases)
    {
        // Gives each case its own number in a failure, such as 2 * 2 + 1 = 5 for cancelling in a
        // modal dialog.
        SCOPED_TRACE ((int)c.holder * 2 + (int)c.cancel);
        HeldPrompt p (c.holder);
        ASSERT_TRUE (p.open());
        p.view.buttonClicked (c.cancel ? &p.view.cancelButton : &p.view.confirmButton);
        runMessageLoop (30);
        EXPECT_EQ (p.log, juce::StringArray (c.cancel ? "cancel" : "confirm My preset"));
        EXPECT_EQ (p.open(), !c.closes);
        if (c.holder == Holder::modalDialog)
        {
            // Cancelling also ends the modal state with 1, so only the callbacks tell the two
            // choices apart.
            EXPECT_EQ (p.result, 1);
        }
    }
}

TEST (GenericTextEntryView, ReturnConfirmsUnlessSwitchedOffAndMissingCallbacksStillClose)
{
    HeldPrompt p (Holder::none);
    p.view.returnConfirms = false;
    p.view.textEditorReturnKeyPressed (p.view.textEditor);
    EXPECT_TRUE (p.log.isEmpty());
    EXPECT_TRUE (p.open());

    p.view.returnConfirms = true;
    p.view.textEditorReturnKeyPressed (p.view.textEditor);
    EXPECT_EQ (p.log, juce::StringArray ("confirm My preset"));
    // No message loop is needed here, because a view without a holder hides at once.
    EXPECT_FALSE (p.open());

    GenericTextEntryView bare ("Name", "OK");
    bare.setVisible (true);
    bare.buttonClicked (&bare.confirmButton);
    EXPECT_FALSE (bare.isVisible());

    // a confirm callback may delete the prompt
    auto owned = std::make_unique<GenericTextEntryView> ("Name", "OK");
    // The view is destroyed inside its own handler, so buttonClicked must not touch a member once
    // this callback has returned.
    owned->onConfirm = [&owned] (const juce::String&) { owned.reset(); };
    owned->buttonClicked (&owned->confirmButton);
    EXPECT_EQ (owned, nullptr);
}

TEST (TextPrompts, ShareTheirLookAndLayout)
{
    GenericTextEntryView entry ("Save Exercise", "Save");
    FileRenameView rename;
    EXPECT_EQ (entry.getBounds(), juce::Rectangle<int> (0, 0, 300, 150));
    EXPECT_EQ (rename.getBounds(), juce::Rectangle<int> (0, 0, 300, 170));
    EXPECT_EQ (rename.promptLabel.getText(), "Rename File");
    EXPECT_EQ (rename.confirmButton.getButtonText(), "Rename");
    EXPECT_EQ (entry.cancelButton.getButtonText(), "Cancel");
    EXPECT_EQ (entry.confirmButton.getButtonText(), "Save");

    for (auto* parts : { &entry.textEditor, &rename.textEditor })
    {
        EXPECT_EQ (parts->getName(), "textEditor");
        EXPECT_EQ (parts->getText(), "sample file");
        EXPECT_FALSE (parts->isMultiLine());
        // The editor keeps 16 free at each side of the 300 wide view: 16 + 268 + 16.
        EXPECT_EQ (parts->getBounds(), juce::Rectangle<int> (16, 40, 268, 40));
    }
    EXPECT_EQ (rename.promptLabel.getBounds(), juce::Rectangle<int> (16, 8, 268, 24));
    EXPECT_EQ (rename.confirmButton.getBounds(), juce::Rectangle<int> (16, 96, 128, 40));
    EXPECT_EQ (entry.cancelButton.getBounds(), juce::Rectangle<int> (180, 96, 104, 40));
    EXPECT_EQ (entry.cancelButton.getName(), "cancelButton");
}

TEST (FileRenameView, SendsItsChoiceAndLeavesClosingToItsOwner)
{
    struct Listener : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& m) override { messages.add (m); }
        juce::StringArray messages;
    } listener;

    FileRenameView view;
    view.addActionListener (&listener);
    view.setVisible (true);
    view.textEditorReturnKeyPressed (view.textEditor);
    view.buttonClicked (&view.confirmButton);
    view.buttonClicked (&view.cancelButton);
    runMessageLoop (30);
    // Three handlers ran but two messages came: the return key sends nothing here.
    EXPECT_EQ (listener.messages, juce::StringArray ({ "rename", "cancel" }));
    EXPECT_TRUE (view.isVisible());
    view.removeActionListener (&listener);
}
