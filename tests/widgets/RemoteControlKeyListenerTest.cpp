#include "widgets/RemoteControlKeyListener.h"

#include "controller/RemoteControlManager.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace mvtest
{
// Keys reach the manager as the key code, modifier flags and text of the key press,
// so a learnt key is the same juce::KeyPress again when it is read back.
TEST (RemoteControlKeyListener, HandsWindowKeysToTheRemoteControl)
{
    ScopedDataRoot root;
    RemoteControlManager manager;
    RemoteControlKeyListener listener (manager);
    juce::Component window;
    const juce::KeyPress key ('r', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

    EXPECT_FALSE (listener.keyPressed (key, &window)) << "an unbound key goes on to the window";

    manager.learnCommand = recordInstrumentsCommand;
    manager.learnMode = true;
    EXPECT_TRUE (listener.keyPressed (key, &window)) << "a key being learnt is not passed on";
    ASSERT_EQ (manager.bindings[recordInstrumentsCommand].size(), 1u);
    EXPECT_EQ (manager.bindings[recordInstrumentsCommand][0].textDescription, key.getTextDescription());

    int code = 0, modifiers = 0;
    ASSERT_TRUE (manager.findFirstKeybindingForCommand (recordInstrumentsCommand, code, modifiers));
    EXPECT_EQ (juce::KeyPress (code, juce::ModifierKeys (modifiers), 0), key);

    EXPECT_TRUE (listener.keyPressed (key, &window)) << "a bound key is used";
    EXPECT_FALSE (listener.keyPressed (juce::KeyPress ('r'), &window)) << "modifiers must match exactly";
}
} // namespace mvtest
