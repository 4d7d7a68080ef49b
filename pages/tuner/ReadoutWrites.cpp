/*
 * Keeps live readouts current with four compare-then-write setters and two functions that build
 * the time and status lines. The text builders only read shared state, so their result can go
 * straight to setText, whose answer tells the caller whether a repaint is due.
 */
#include "pages/tuner/ReadoutWrites.h"

#include "controller/ActionBridge.h"
#include "engine/AudioRecorder.h"
#include "engine/MvxTransportSource.h"
#include "state/AppState.h"

namespace ReadoutWrites
{
bool setText (juce::Label& label, const juce::String& text)
{
    if (label.getText() == text)
        return false;
    label.setText (text, juce::dontSendNotification);
    return true;
}

bool setShown (juce::Component& c, bool shown)
{
    // isVisible is the component's own flag, so a hidden parent does not make this look like a
    // change.
    if (c.isVisible() == shown)
        return false;
    c.setVisible (shown);
    return true;
}

bool setAlpha (juce::Component& c, float alpha)
{
    // 0.8 and 0.801 both round to 204 and count as equal. The clamp makes a request of 1.2 on an
    // opaque component compare as 255 with 255, so it does not report a change on each call.
    if (juce::roundToInt (c.getAlpha() * 255.0f) == juce::roundToInt (juce::jlimit (0.0f, 1.0f, alpha) * 255.0f))
        return false;
    c.setAlpha (alpha);
    return true;
}

bool setTextColour (juce::Label& label, juce::Colour colour)
{
    // findColour falls back on the look-and-feel, so asking for the colour already inherited
    // stores no colour in the label.
    if (label.findColour (juce::Label::textColourId) == colour)
        return false;
    label.setColour (juce::Label::textColourId, colour);
    return true;
}

juce::String practiceTimeText (const ActionBridge& bridge, double hostNow)
{
    if (bridge.timedEventStartTime > 0.0)
    {
        const double start = bridge.timedEventStartHostTime;
        // hostNow must come from the same clock as the stored start. With a start of 100, now 160
        // and a target of 300, 60 s have elapsed and 240 s are left.
        const double elapsed = start > 0.0 ? hostNow - start : 0.0;
        const double target = bridge.timedEventTargetSeconds;
        auto text = ActionBridge::durationToString (elapsed, false, false);
        if (target > 0.0)
            text << " (-" << ActionBridge::durationToString (target - elapsed, false, false) << ")";
        return text;
    }
    const double resumed = bridge.sessionResumeHostTime;
    return ActionBridge::durationToString (resumed > 0.0 ? hostNow - resumed : 0.0, false, false);
}

juce::String recordingStatusText (const juce::String& playingText)
{
    auto& state = *AppState::getInstance();
    const auto* bridge = state.actionBridge;
    // Recording is tested first, so its line wins even while the transport plays.
    if (bridge != nullptr && bridge->isRecording())
    {
        const double seconds = state.audioRecorder != nullptr ? state.audioRecorder->getRecordedLengthSeconds() : 0.0;
        const auto what = bridge->isRecordingTone() ? juce::translate ("Recording Internal Sounds")
                                                    : juce::translate ("Recording from Mic");
        return what + " [" + ActionBridge::durationToString (seconds, false, true) + "]";
    }
    if (state.transportSource != nullptr && state.transportSource->isPlaying())
        return state.config.analyze_playback ? juce::translate ("Analyzing playback") : playingText;
    return {};
}
} // namespace ReadoutWrites
