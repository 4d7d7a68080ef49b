/*
 * Checks how alert boxes deliver their answers, on two routes. Without an answerer a real JUCE
 * alert opens modally, the call returns at once and the result arrives once the message loop has
 * run. With AlertBoxes::answerer set, the box is described in a Request and handed to that
 * function, and no window becomes modal. The answerer is shared state, so the tests that set it
 * clear it again.
 */
#include "widgets/AlertBoxes.h"

#include "support/gui/KitTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
juce::AlertWindow* openAlert()
{
    // Index 0 is the topmost modal component, so counting down meets the oldest alert first. The
    // tests have at most one open at a time.
    for (int i = juce::ModalComponentManager::getInstance()->getNumModalComponents(); --i >= 0;)
        if (auto* w =
                dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (i)))
            return w;
    return nullptr;
}

TEST (AlertBoxes, OkCancelAnswersOneForTheFirstButtonAndZeroForCancel)
{
    // Pairs of button position and expected result: the first button, at 0, answers 1, and Cancel,
    // at 1, answers 0.
    for (const auto& [button, expected] : { std::pair{ 0, 1 }, std::pair{ 1, 0 } })
    {
        // -1 is neither of the two answers, so it shows that the callback has not run yet.
        int result = -1;
        AlertBoxes::showOkCancel (juce::MessageBoxIconType::WarningIcon, {}, "Are you sure you want to quit?", "Quit",
                                  "Cancel", nullptr, [&] (int r) { result = r; });
        auto* box = openAlert();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (result, -1); // the call returned before any answer
        juce::Array<juce::TextButton*> buttons;
        for (auto* child : box->getChildren())
            if (auto* t = dynamic_cast<juce::TextButton*> (child))
                buttons.add (t);
        // Fatal on a mismatch, because the lines below index the array.
        ASSERT_EQ (buttons.size(), 2);
        EXPECT_EQ (buttons[0]->getButtonText(), "Quit");
        // triggerClick posts the click instead of carrying it out, so nothing happens until the
        // message loop runs.
        buttons[button]->triggerClick();
        kittest::runMessageLoop (50);
        EXPECT_EQ (result, expected) << "button " << button;
        // The box must be gone, or the next round would find this one in place of its own.
        EXPECT_EQ (openAlert(), nullptr);
    }
}

TEST (AlertBoxes, TheAnswererTakesTheBoxInPlaceOfTheScreen)
{
    AlertBoxes::Request asked;
    bool closed = false;
    AlertBoxes::answerer = [&] (const AlertBoxes::Request& box, std::function<void (int)> answer)
    {
        asked = box;
        // Answers from inside the call, which is why closed can be checked below without running
        // the message loop.
        answer (0);
    };
    AlertBoxes::showMessage (juce::MessageBoxIconType::InfoIcon, "Title", "Saved.", "OK", nullptr,
                             [&] { closed = true; });
    // Cleared before the checks: the lambda refers to locals of this test and must not outlive
    // them.
    AlertBoxes::answerer = nullptr;

    EXPECT_EQ (openAlert(), nullptr);
    EXPECT_TRUE (closed);
    EXPECT_EQ (asked.title, "Title");
    EXPECT_EQ (asked.message, "Saved.");
    EXPECT_EQ (asked.buttons, juce::StringArray ({ "OK" }));
    EXPECT_EQ (asked.icon, juce::MessageBoxIconType::InfoIcon);
}
} // namespace

TEST (AlertBoxes, ABoxTheCallerBuiltRunsModallyOrGoesToTheAnswererWithItsEditors)
{
    juce::AlertWindow prompt ("Save Layout", "Save new layout named:", juce::MessageBoxIconType::NoIcon);
    prompt.addTextEditor ("name", "My layout");
    // The results belong to the buttons, not to their positions: Cancel comes first with 0 and Ok
    // second with 1.
    prompt.addButton ("Cancel", 0);
    prompt.addButton ("Ok", 1);

    int result = -1;
    AlertBoxes::runModal (prompt, { {}, "Save Layout", "Save new layout named:", { "Cancel", "Ok" } },
                          [&] (int r) { result = r; });
    EXPECT_EQ (openAlert(), &prompt);
    EXPECT_TRUE (prompt.isCurrentlyModal());
    // Ends the modal state as a button would, but the callback comes from the message loop, hence
    // the run below.
    prompt.exitModalState (1);
    kittest::runMessageLoop (50);
    EXPECT_EQ (result, 1);
    EXPECT_TRUE (prompt.isOnDesktop()) << "the caller keeps the box";

    AlertBoxes::answerer = [] (const AlertBoxes::Request& box, std::function<void (int)> answer)
    {
        ASSERT_NE (box.window, nullptr);
        // The answerer gets the caller's own window, so text typed here is what the caller reads
        // from prompt afterwards.
        box.window->getTextEditor ("name")->setText ("Typed");
        answer (1);
    };
    // Back to -1, or the 1 left from the first run would satisfy the check.
    result = -1;
    AlertBoxes::runModal (prompt, { {}, "Save Layout", {}, { "Cancel", "Ok" } }, [&] (int r) { result = r; });
    AlertBoxes::answerer = nullptr;
    EXPECT_EQ (result, 1);
    EXPECT_EQ (prompt.getTextEditorContents ("name"), "Typed");
    EXPECT_FALSE (prompt.isCurrentlyModal());
}
