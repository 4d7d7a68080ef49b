// Touches on the tuner page itself: the statistics box, the information box, the
// note area's reference tone and the swipe from the left edge that opens the
// page's own record/play sidebar. The page also hears the presses on the
// mic-tracking, string-tuner and quick-transposition buttons, so every position
// is taken in page coordinates.
#include "controller/ActionBridge.h"
#include "engine/PatchConfig.h"
#include "pages/tonegen/TransposeChooser.h"
#include "pages/tuner/TunerPage.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

#include <cmath>

namespace
{
struct Gestures
{
    static constexpr juce::uint32 statsOptionsFromMs = 701; // a longer hold opens the statistics options
    static constexpr int swipeReachFromTemperament = 80;    // a swipe starts left of the temperament button's x + this
    static constexpr int hintFollowsFrom = 4, sidebarOpensAt = 40, sidebarClosesBelow = -30;
    static constexpr int transposeWidth = 300, transposeMaxHeight = 386, pageTopMargin = 26;
    static constexpr int releaseArea = 5;
    static constexpr int referenceVoice = 0, voiceSlots = 29;
};

/** Half-open containment, and nothing in an empty area. */
bool inArea (juce::Rectangle<float> r, juce::Point<float> p)
{
    return r.getWidth() > 0 && r.getHeight() > 0 && p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() &&
           p.y < r.getBottom();
}

/** The whole note nearest the pitch (half to even), moved by octaves into the
    patch's range; nothing for a pitch that is no note. */
std::optional<int> referenceNote (float pitch, const KavoAudio::PatchConfig& patch)
{
    // Beyond the MIDI range there is nothing the reference tone could sound.
    if (!std::isfinite (pitch) || pitch <= 0.0f || pitch > 256.0f)
        return std::nullopt;
    int n = (int)std::nearbyint (pitch);
    const float lowest = patch.min_pitch, highest = patch.max_pitch;
    if (std::isfinite (lowest) && std::isfinite (highest) && lowest <= highest)
    {
        while ((float)n < lowest)
            n += 12;
        while ((float)n > highest)
            n -= 12;
    }
    return n;
}
} // namespace

void TunerPage::mouseDown (const juce::MouseEvent& event)
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    auto* bridge = state.actionBridge;
    const auto e = event.getEventRelativeTo (this);
    const auto at = e.position;
    const bool blocked = isCurrentlyBlockedByAnotherModalComponent();

    if (config.show_time_streaks && inArea (statsArea, at) && !blocked)
    {
        statsPressed = true;
    }
    else if (inArea (transposeArea, at) && !blocked)
    {
        transposePressed = true;
    }
    else if (inArea (noteArea, at) && !blocked)
    {
        if (bridge != nullptr && bridge->isSustained())
        {
            // The held tone goes; the next press sounds one again.
            bridge->setSustained (false);
            wheelTouchTime = wheelRevealTime = 0.0;
        }
        else if (bridge != nullptr && state.currentPatch != nullptr)
        {
            if (const auto note = referenceNote (lastRelativePitch, *state.currentPatch))
            {
                octave = *note / 12 - 1;
                optionView.toneWheel.octave = octave;
                optionView.octaveLabel.setText (juce::String::formatted ("%d", octave), juce::dontSendNotification);
                bridge->playNoteWithVelocity ((float)*note, 1.0f, Gestures::referenceVoice, false, Gestures::voiceSlots,
                                              false);
                notePlaying = true;
                optionView.tonewheelPressed();
            }
        }
    }
    else if (!config.recordingSidebarAlwaysOn && mainTab && temperamentButton != nullptr &&
             at.x < (float)(temperamentButton->getX() + Gestures::swipeReachFromTemperament))
    {
        swiping = true;
        if (!sidebarShown && e.eventComponent != &pitchref && e.eventComponent != &tunermode)
        {
            recHintLabel.setVisible (true);
            juce::Desktop::getInstance().getAnimator().animateComponent (&recHintLabel, recHintShownBounds, 1.0f,
                                                                         Timing::hintSlideMs, false, 1.0, 1.0);
        }
    }
    mouseDownTime = millisecondCounter();
}

void TunerPage::mouseDrag (const juce::MouseEvent& event)
{
    if (!swiping)
        return;
    auto& state = *AppState::getInstance();
    const int dx = juce::roundToInt (event.getEventRelativeTo (this).getOffsetFromDragStart().x);

    if (sidebarShown)
    {
        if (dx >= Gestures::sidebarClosesBelow || (state.actionBridge != nullptr && state.actionBridge->isRecording()))
            return;
        state.config.recPlaySidebarRequested = 0;
        updateSidebarShownState();
        swiping = false;
        return;
    }

    if (dx < Gestures::hintFollowsFrom)
        return;
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&recHintLabel, false);
    recHintLabel.setBounds (
        recHintShownBounds.withX (recHintShownBounds.getX() + juce::jlimit (0, Gestures::sidebarOpensAt, dx)));
    if (dx >= Gestures::sidebarOpensAt)
    {
        state.config.recPlaySidebarRequested = 1;
        updateSidebarShownState();
        hideRecHint();
        swiping = false;
    }
}

void TunerPage::mouseUp (const juce::MouseEvent& event)
{
    auto& state = *AppState::getInstance();
    const auto e = event.getEventRelativeTo (this);
    const auto at = e.position;

    if (inArea (transposeArea, at) && transposePressed)
    {
        auto chooser = std::make_unique<TransposeChooser>();
        chooser->setSize (Gestures::transposeWidth,
                          juce::jmin (getHeight(), Gestures::transposeMaxHeight) - Gestures::pageTopMargin);
        chooser->refreshData();
        const juce::Rectangle<int> area ((int)at.x, (int)at.y, Gestures::releaseArea, Gestures::releaseArea);
        auto& box = KavoCallOutBox::launchAsynchronously (std::move (chooser), area, this);
        box.setDismissalMouseClicksAreAlwaysConsumed (true);
        activeCallOut = &box;
    }
    if (inArea (statsArea, at) && statsPressed && e.getNumberOfClicks() == 1)
    {
        if (auto* services = state.mainComponentServices)
        {
            if (millisecondCounter() - mouseDownTime >= Gestures::statsOptionsFromMs)
                services->showPitchStatsOptionsPopup (&statsBar);
            else
                services->showStatsChoicePopup (&statsBar);
        }
    }
    if (notePlaying)
    {
        optionView.tonewheelReleased();
        auto* bridge = state.actionBridge;
        if (bridge != nullptr && !bridge->isSustained())
            bridge->stopNote (Gestures::referenceVoice, false);
    }
    if (swiping)
        hideRecHint();
    transposePressed = notePlaying = swiping = statsPressed = false;
}

void TunerPage::hideRecHint()
{
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&recHintLabel, false);
    recHintLabel.setVisible (false);
    recHintLabel.setBounds (recHintHiddenBounds);
}
