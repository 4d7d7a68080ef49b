// The practice timer as a pop-up of its own, and the practice actions that the
// pop-up and the metronome's animated display both give the panel.
#include "controller/ActionBridge.h"
#include "pages/stats/TimerDisplayView.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

#include <cmath>

namespace
{
struct PopupSize
{
    int width = 320, height = 225;
    int narrowBelow = 340, lowBelow = 251; // main component sizes that shrink the pop-up
    int widthInset = 20, heightInset = 26;
};
constexpr PopupSize popup;

MetronomePreset& assistantPreset()
{
    return AppState::getInstance()->config.getActiveAutomatePreset();
}

/** What the pop-up shows of the controller: the running timed event's target and
    times, else the assistant preset's limit; running while an event runs or the
    preset overrides the duration. */
void showControllerState (TimerDisplayView& panel)
{
    auto* bridge = AppState::getInstance()->actionBridge;
    const auto& preset = assistantPreset();
    const bool eventRuns = bridge != nullptr && bridge->timedEventStartTime > 0.0;

    const double duration = eventRuns ? bridge->timedEventTargetSeconds : preset.overallTimeLimit;
    if (panel.duration != duration)
    {
        panel.duration = duration;
        panel.durationChooser.updateDuration (duration);
    }

    // The pop-up has no clock of its own: it shows the times as they are when it
    // opens, as the metronome display rounds them.
    const double elapsed = eventRuns ? juce::jmax (0.0, bridge->hostNow() - bridge->timedEventStartHostTime) : 0.0;
    panel.elapsedSeconds = (int)std::floor (elapsed);
    panel.remainingSeconds = (int)std::ceil (panel.duration - elapsed);

    const bool running = preset.overrideDuration || eventRuns;
    if (running != panel.running)
    {
        panel.running = running;
        panel.updateState();
    }
    panel.refresh();
}
} // namespace

juce::Rectangle<int> TimerDisplayView::popupSize (int mainWidth, int mainHeight)
{
    return { mainWidth < popup.narrowBelow ? juce::jmax (0, mainWidth - popup.widthInset) : popup.width,
             mainHeight < popup.lowBelow ? juce::jmax (0, mainHeight - popup.heightInset) : popup.height };
}

KavoCallOutBox* TimerDisplayView::showPopup (const juce::Component& mainComponent, juce::Component* anchor)
{
    if (anchor == nullptr)
        return nullptr;

    auto panel = std::make_unique<TimerDisplayView>();
    panel->dismissAfterStart = true;
    panel->titleLabel.setText (TRANS ("Practice Timer"), juce::dontSendNotification);
    const auto size = popupSize (mainComponent.getWidth(), mainComponent.getHeight());
    panel->setSize (size.getWidth(), size.getHeight());
    showControllerState (*panel);

    panel->onStart = [] (bool withMetronome) { startTimedPractice (withMetronome); };
    // The panel stays open after a cancel: it shows the state the cancel left.
    panel->onCancel = [shown = panel.get()] (bool stopMetronome)
    {
        cancelTimedPractice (stopMetronome);
        showControllerState (*shown);
    };
    panel->onDurationChanged = [] (double seconds) { storeDuration (seconds); };

    return &KavoCallOutBox::launchPointingAt (std::move (panel), *anchor);
}

//==============================================================================
void TimerDisplayView::startTimedPractice (bool withMetronome)
{
    auto* bridge = AppState::getInstance()->actionBridge;
    if (bridge == nullptr)
        return;
    const double limit = assistantPreset().overallTimeLimit;
    if (withMetronome)
    {
        bridge->startTimedEvent (limit);
        bridge->setMetronomeEnabled (true, 0);
    }
    else if (limit > 0.0)
    {
        // The timer alone needs a length to run to.
        bridge->startTimedEvent (limit);
    }
    bridge->updateMetronomeViews();
}

void TimerDisplayView::cancelTimedPractice (bool stopMetronome)
{
    auto* bridge = AppState::getInstance()->actionBridge;
    if (bridge == nullptr)
        return;
    bridge->cancelTimedEvent();
    if (stopMetronome)
        bridge->setMetronomeEnabled (false, 0);
    bridge->updateMetronomeViews();
}

void TimerDisplayView::storeDuration (double seconds)
{
    assistantPreset().overallTimeLimit = juce::jlimit (0.0, maxDurationSeconds, seconds);
}
