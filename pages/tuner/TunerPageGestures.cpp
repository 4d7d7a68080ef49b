// Touches on the tuner page itself: the statistics box, the information box, the
// note area's reference tone and the swipe from the left edge that opens the
// page's own record/play sidebar. The page also hears the presses on the
// mic-tracking, string-tuner and quick-transposition buttons, so every position
// is taken in page coordinates.
#include "controller/ActionBridge.h"
#include "engine/PatchConfig.h"
#include "pages/tuner/PageTouch.h"
#include "pages/tuner/TunerPage.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

using PageTouch::inArea;

namespace
{
// The voice is named once because mouseDown() starts the tone on it and mouseUp() has to stop the
// same one.
struct Gestures
{
    static constexpr juce::uint32 statsOptionsFromMs = 701; // a longer hold opens the statistics options
    static constexpr int swipeReachFromTemperament = 80;    // a swipe starts left of the temperament button's x + this
    static constexpr int referenceVoice = 0, voiceSlots = 29;
};

} // namespace

// Decides what a press begins and notes it in a flag; mouseUp() acts on the flags and clears them.
// The areas are tested in order and the first match wins. They are set by placeExplicitly(), so
// they follow the last layout pass.
void TunerPage::mouseDown (const juce::MouseEvent& event)
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    auto* bridge = state.actionBridge;
    const auto e = event.getEventRelativeTo (this);
    const auto at = e.position;
    const bool blocked = isCurrentlyBlockedByAnotherModalComponent();

    // With the streaks hidden, a press on the statistics box isn't taken as one.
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
            // No note comes back when there is none to play; the press then makes no sound and
            // leaves notePlaying false.
            if (const auto note = PageTouch::referenceNote (lastRelativePitch, *state.currentPatch))
            {
                // MIDI numbering with middle C in octave 4: note 60 gives 60 / 12 - 1 = 4, and so
                // does 69.
                octave = *note / 12 - 1;
                optionView.toneWheel.octave = octave;
                optionView.octaveLabel.setText (juce::String::formatted ("%d", octave), juce::dontSendNotification);
                bridge->playNoteWithVelocity ((float)*note, 1.0f, Gestures::referenceVoice, false, Gestures::voiceSlots,
                                              false);
                // Set just when a tone has been started, so that mouseUp() doesn't stop a voice
                // this press never used.
                notePlaying = true;
                optionView.tonewheelPressed();
            }
        }
    }
    else if (!config.recordingSidebarAlwaysOn && mainTab && temperamentButton != nullptr &&
             at.x < (float)(temperamentButton->getX() + Gestures::swipeReachFromTemperament))
    {
        // Set even when the sidebar is open, because the same drag can close it; the hint is for
        // opening and is skipped then.
        swiping = true;
        if (!sidebarShown && e.eventComponent != &pitchref && e.eventComponent != &tunermode)
        {
            recHintLabel.setVisible (true);
            juce::Desktop::getInstance().getAnimator().animateComponent (&recHintLabel, recHintShownBounds, 1.0f,
                                                                         Timing::hintSlideMs, false, 1.0, 1.0);
        }
    }
    // Taken for each press, whichever branch ran. mouseUp() measures the hold on the statistics
    // box from here.
    mouseDownTime = millisecondCounter();
}

void TunerPage::mouseDrag (const juce::MouseEvent& event)
{
    if (!swiping)
        return;
    // The horizontal distance since the press, positive to the right, not the step since the last
    // drag event.
    const int dx = juce::roundToInt (event.getEventRelativeTo (this).getOffsetFromDragStart().x);
    const auto step = PageTouch::followEdgeSwipe (dx, sidebarShown, recHintLabel, recHintShownBounds,
                                                  [this] { updateSidebarShownState(); });
    if (step == PageTouch::EdgeSwipe::open)
        hideRecHint();
    // The swipe ends as soon as the sidebar has opened or closed. Otherwise further movement in
    // the same press could turn it back.
    if (step == PageTouch::EdgeSwipe::open || step == PageTouch::EdgeSwipe::close)
        swiping = false;
}

// The sheet and the popups need press and release in the same area; sliding off before letting go
// cancels them.
void TunerPage::mouseUp (const juce::MouseEvent& event)
{
    auto& state = *AppState::getInstance();
    const auto e = event.getEventRelativeTo (this);
    const auto at = e.position;

    if (inArea (transposeArea, at) && transposePressed)
    {
        auto& box = KavoCallOutBox::launchAsynchronously (PageTouch::makeTransposeSheet (getHeight()),
                                                          PageTouch::releaseArea (at), this);
        box.setDismissalMouseClicksAreAlwaysConsumed (true);
        activeCallOut = &box;
    }
    // The click count keeps the second release of a double click from opening another popup.
    if (inArea (statsArea, at) && statsPressed && e.getNumberOfClicks() == 1)
    {
        if (auto* services = state.mainComponentServices)
        {
            // A hold of 700 ms still opens the choice, 701 ms the options.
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
        // A tone that became sustained during the press goes on sounding; the next press on the
        // note area ends it.
        if (bridge != nullptr && !bridge->isSustained())
            bridge->stopNote (Gestures::referenceVoice, false);
    }
    if (swiping)
        hideRecHint();
    // Cleared wherever the finger was lifted, so a press abandoned outside its area leaves nothing
    // armed for the next one.
    transposePressed = notePlaying = swiping = statsPressed = false;
}

void TunerPage::hideRecHint()
{
    PageTouch::hideSwipeHint (recHintLabel, recHintHiddenBounds);
}
