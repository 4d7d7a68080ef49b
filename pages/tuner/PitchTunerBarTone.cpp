// The bar's reference tone: a press sounds the shown note, a long press keeps it.
#include "controller/ActionBridge.h"
#include "pages/tuner/PitchTunerBar.h"
#include "state/AppState.h"

namespace
{
constexpr float toneVelocity = 1.0f;
constexpr int anyFreeSlot = -1;
constexpr int slotsToSearch = 29;
constexpr float playingCorner = 10.0f;
} // namespace

MidiVoiceOperations* PitchTunerBar::voices() const
{
    if (voiceOperations != nullptr)
        return voiceOperations;
    // Without creating the state: the bar may go after it at shut-down.
    auto* state = AppState::getInstanceWithoutCreating();
    return state != nullptr && state->actionBridge != nullptr ? &state->actionBridge->midiVoiceAdapter : nullptr;
}

void PitchTunerBar::mouseDown (const juce::MouseEvent& e)
{
    LongPressableComponent::mouseDown (e);
    if (sustaining)
    {
        cancelNotePlay();
    }
    else if (shownNote && !playingVoice)
    {
        if (auto* v = voices())
        {
            const int slot =
                v->playNoteWithVelocity ((float)*shownNote, toneVelocity, anyFreeSlot, false, slotsToSearch, false);
            if (slot >= 0)
            {
                playingVoice = slot;
                hintLabel.setText (juce::translate ("Long press to sustain"), juce::dontSendNotification);
                hintLabel.setVisible (true);
                requestRepaint();
            }
        }
    }
    sustaining = false;
}

void PitchTunerBar::mouseUp (const juce::MouseEvent& e)
{
    LongPressableComponent::mouseUp (e);
    if (sustaining)
        hintLabel.setText (juce::translate ("Tap to silence note"), juce::dontSendNotification);
}

void PitchTunerBar::onLongPress()
{
    // Only a sounding tone can be sustained; a long press that started no tone
    // (the press that silenced the last one) must not swallow the next press.
    sustaining = playingVoice.has_value();
}

void PitchTunerBar::onShortPress()
{
    cancelNotePlay();
}

void PitchTunerBar::cancelNotePlay()
{
    if (!playingVoice)
        return;
    if (auto* v = voices())
        v->stopNote (*playingVoice, false);
    playingVoice.reset();
    hintLabel.setVisible (false);
    requestRepaint();
}

void PitchTunerBar::paint (juce::Graphics& g)
{
    if (playingVoice)
    {
        g.setColour (juce::Colour (Palette::playingFill));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), playingCorner);
    }
}
