/*
 * Drives the number pad by calling its button and key handlers directly and comparing the label
 * with the juce::Value behind it. The typed entry is kept apart from the value: the label shows
 * the entry, or the value dimmed while nothing is typed, and only Done or Return writes the entry
 * back. The three flags of the constructor allow negatives, refuse zero and allow decimals, in
 * that order. Later tests cover changes of the value from outside, the launch in a call-out box
 * and the layout of the keys.
 */
#include "widgets/NumericEntryView.h"

#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Lets messages that are already posted, such as value changes and deferred deletions, be
// delivered. It blocks for the given time.
void runMessageLoop (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Presses the keys of a sequence: "0".."9", ".", "-", "del" and "done".
void press (NumericEntryView& pad, const juce::StringArray& keys)
{
    for (auto& k : keys)
    {
        // A name that matches none of the others is read as a number, and text that is no number
        // reads as 0, so a misspelt key would press "0".
        juce::Button* b = k == "."      ? &pad.decimalButton
                          : k == "-"    ? &pad.minusButton
                          : k == "del"  ? &pad.deleteButton
                          : k == "done" ? static_cast<juce::Button*> (&pad.doneButton)
                                        : pad.digitButtons[k.getIntValue()];
        pad.buttonClicked (b);
    }
}

// An empty string gives no tokens, so such a case presses nothing before Done.
juce::StringArray keys (const char* spaced)
{
    return juce::StringArray::fromTokens (spaced, " ", "");
}
} // namespace

// Minus is a switch on the whole entry and not a character at the end: "2 . 5 -" gives "-2.5", and
// pressing it twice leaves the entry empty. Where zero is refused, an entry that reads as 0 leaves
// the 120 alone, and that includes a lone "-".
TEST (NumericEntryView, KeySequencesBuildTheEntryAndDoneWritesIt)
{
    struct Case
    {
        bool allowNegative, nonZero, allowDecimal;
        const char* typed;
        const char* shown;
        bool dimmed;
        double written; // after Done; 120 means left alone
    };
    const Case cases[] = {
        { false, false, false, "9 6", "96", false, 96.0 },
        { false, false, false, "", "120", true, 120.0 }, // Done with nothing typed
        { false, false, false, "del", "120", true, 120.0 },
        { false, false, false, "4 del 5", "5", false, 5.0 },
        { false, false, false, "4 del", "120", true, 120.0 },
        { false, true, false, "0", "0", false, 120.0 }, // a zero is not written
        { false, true, true, "0 . 0", "0.0", false, 120.0 },
        { true, false, false, "- -", "120", true, 120.0 }, // minus twice: back to the value
        { true, false, false, "-", "-", false, 0.0 },      // "-" alone reads as 0
        { true, true, false, "-", "-", false, 120.0 },
        { true, false, true, "2 . 5 -", "-2.5", false, -2.5 },
        { false, false, true, ". 5", ".5", false, 0.5 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        juce::Value value (120.0);
        NumericEntryView pad (value, c.allowNegative, c.nonZero, c.allowDecimal);
        EXPECT_EQ (pad.valueLabel.getText(), "120");
        // A disabled label is how the pad dims the value while nothing has been typed.
        EXPECT_FALSE (pad.valueLabel.isEnabled());

        press (pad, keys (c.typed));
        EXPECT_EQ (pad.valueLabel.getText(), c.shown);
        EXPECT_EQ (pad.valueLabel.isEnabled(), !c.dimmed);

        // A new component starts out invisible, so without this the check that Done hides the pad
        // would pass by itself.
        pad.setVisible (true);
        press (pad, { "done" });
        EXPECT_EQ ((double)value.getValue(), c.written);
        EXPECT_FALSE (pad.isVisible()); // outside a call-out box it hides itself
    }
}

// The entry runs through "1", "12", "1", "1.", "1.7", "1.79" and back to "1.7": backspace and
// delete both take off the last character. keyPressed returns true only for keys the pad uses.
TEST (NumericEntryView, KeyboardTypingFollowsTheSameRules)
{
    juce::Value value (1.0);
    NumericEntryView pad (value, false, false, true);
    const juce::KeyPress typed[] = {
        juce::KeyPress ('1', {}, '1'),
        juce::KeyPress (juce::KeyPress::numberPad2, {}, '2'),
        juce::KeyPress (juce::KeyPress::backspaceKey),
        juce::KeyPress ('.', {}, '.'),
        juce::KeyPress ('7', {}, '7'),
        juce::KeyPress ('9', {}, '9'),
        juce::KeyPress (juce::KeyPress::deleteKey),
    };
    for (auto& k : typed)
        EXPECT_TRUE (pad.keyPressed (k)) << k.getTextDescription();
    EXPECT_EQ (pad.valueLabel.getText(), "1.7");

    // "-" without negatives is left to the parents, as is any other key
    EXPECT_FALSE (pad.keyPressed (juce::KeyPress ('-', {}, '-')));
    EXPECT_FALSE (pad.keyPressed (juce::KeyPress ('a', {}, 'a')));
    EXPECT_EQ (pad.valueLabel.getText(), "1.7");

    EXPECT_TRUE (pad.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_DOUBLE_EQ ((double)value.getValue(), 1.7);

    NumericEntryView whole (value, true, false, false);
    EXPECT_FALSE (whole.keyPressed (juce::KeyPress ('.', {}, '.')));
    EXPECT_TRUE (whole.keyPressed (juce::KeyPress ('-', {}, '-')));
    EXPECT_EQ (whole.valueLabel.getText(), "-");
}

TEST (NumericEntryView, AChangeOfTheValueShowsOnlyOnceTheEntryIsEmpty)
{
    juce::Value value (120.0);
    NumericEntryView pad (value, false, false, false);
    press (pad, { "5" });
    value = 80.0;
    // Without this wait the pad would not have heard of the change yet, and the next check would
    // prove nothing.
    runMessageLoop (20); // value listeners hear asynchronously
    EXPECT_EQ (pad.valueLabel.getText(), "5");
    press (pad, { "del" });
    EXPECT_EQ (pad.valueLabel.getText(), juce::String (80.0));
    EXPECT_FALSE (pad.valueLabel.isEnabled());
}

// The large window leaves the pad at its full 280 x 284. The small one limits it to the window's
// size less 20 in width and 26 in height: 250 - 20 = 230 and 200 - 26 = 174.
TEST (NumericEntryView, LaunchSizesThePadFromItsWindowAndDoneClosesTheBox)
{
    struct Case
    {
        int windowW, windowH, padW, padH;
    };
    for (auto c : { Case{ 1000, 800, 280, 284 }, Case{ 250, 200, 230, 174 } })
    {
        juce::Component window;
        window.setBounds (0, 0, c.windowW, c.windowH);
        juce::Component holder, anchor;
        window.addAndMakeVisible (holder);
        holder.setBounds (10, 10, 200, 100);
        holder.addAndMakeVisible (anchor);
        anchor.setBounds (20, 30, 60, 20);

        juce::Value value (120.0);
        auto* box = NumericEntryView::launchEntry (value, &anchor, true, false, false);
        ASSERT_NE (box, nullptr);
        // The box goes into the top-level window and not into the anchor's parent, which may be
        // too small to hold it.
        EXPECT_EQ (box->getParentComponent(), &window);
        auto* pad = dynamic_cast<NumericEntryView*> (box->getChildComponent (0));
        ASSERT_NE (pad, nullptr);
        EXPECT_EQ (pad->getWidth(), c.padW);
        EXPECT_EQ (pad->getHeight(), c.padH);
        EXPECT_TRUE (pad->minusButton.isVisible());
        EXPECT_FALSE (pad->decimalButton.isVisible());

        // The pointer turns null when the box is deleted. That happens only after Done, from the
        // message loop, so the loop has to run before the check.
        juce::Component::SafePointer<juce::Component> watched (box);
        press (*pad, { "9", "done" });
        EXPECT_EQ ((double)value.getValue(), 9.0);
        runMessageLoop (50);
        EXPECT_EQ (watched, nullptr);
    }
    juce::Value value;
    // Without an anchor there is no place to open the box, and nothing is created.
    EXPECT_EQ (NumericEntryView::launchEntry (value, nullptr, false, false, false), nullptr);
}

TEST (NumericEntryView, KeysAreLaidOutAsAPhonePadWithTheActionsBesideUnderTheTouchOverlay)
{
    // The hook is set only while the pad is constructed, which is when the overlay is made. It is
    // cleared at once so that pads built later get none.
    TouchOverlayHook::makeOverlay = [] { return std::make_unique<juce::Component> ("overlay"); };
    juce::Value value (3.0);
    NumericEntryView pad (value, false, false, true);
    TouchOverlayHook::makeOverlay = nullptr;
    pad.setSize (280, 284);

    // JUCE draws the last child on top, so the overlay must come last to lie above the keys.
    auto* top = pad.getChildComponent (pad.getNumChildComponents() - 1);
    EXPECT_EQ (top->getName(), "overlay");
    EXPECT_EQ (top->getBounds(), pad.getLocalBounds());

    EXPECT_EQ (pad.valueLabel.getBounds(), juce::Rectangle<int> (2, 2, 276, 40));
    auto one = pad.digitButtons[1]->getBounds();
    auto three = pad.digitButtons[3]->getBounds();
    auto seven = pad.digitButtons[7]->getBounds();
    auto zero = pad.digitButtons[0]->getBounds();
    EXPECT_EQ (one.getY(), three.getY());
    EXPECT_LT (one.getX(), three.getX());
    EXPECT_LT (seven.getBottom(), zero.getBottom());
    EXPECT_EQ (zero.getX(), pad.digitButtons[8]->getX()); // the empty minus place keeps 0 in the middle
    EXPECT_EQ (pad.decimalButton.getX(), pad.digitButtons[9]->getX());
    EXPECT_GT (pad.deleteButton.getX(), three.getRight());
    // The bottom edge is exclusive, so the two buttons may touch but not overlap.
    EXPECT_LT (pad.deleteButton.getBottom(), pad.doneButton.getY() + 1);
    EXPECT_EQ (pad.doneButton.getBottom(), zero.getBottom());
}
