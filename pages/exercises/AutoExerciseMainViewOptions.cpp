/*
 * Opens the options of the current exercise in a call-out beside the anchor. The view reports back
 * through hooks: a change commits and restarts the exercise and refreshes the panel, while
 * dismissal and resizing reach the box through lastCallout. That pointer is set once the box is
 * launched, and the hooks test it before use.
 */
#include "pages/exercises/AutoExerciseMainView.h"
#include "pages/exercises/AutoExerciseOptionsView.h"
#include "pages/exercises/ExerciseChooserRows.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

namespace
{
/** Sizes of the options call-out (pixels). */
struct OptionsSize
{
    static constexpr int first = 400;    // square, so that the first layout yields the content height
    static constexpr int maxW = 420;     // then at most this wide,
    static constexpr int sideGap = 20;   // less this,
    static constexpr int bottomGap = 26; // and at most the height less this
};

juce::CallOutBox* asCallOut (juce::Component* c)
{
    return dynamic_cast<juce::CallOutBox*> (c);
}
} // namespace

void AutoExerciseMainView::showExerciseOptions (juce::Component* anchor)
{
    if (anchor == nullptr)
        return;

    auto view = std::make_unique<AutoExerciseOptionsView>();
    // The call-out may outlive the panel (the sound page can drop it): each hook checks.
    const juce::Component::SafePointer<AutoExerciseMainView> panel (this);
    view->onChanged = [panel]
    {
        if (panel == nullptr)
            return;
        panel->commitAutoScaleSettingsAndRestart();
        panel->updateState();
    };
    view->getPreset = &ExerciseChooserRows::currentExercise;
    view->onDismiss = [panel]
    {
        if (panel != nullptr)
            if (auto* box = asCallOut (panel->lastCallout.getComponent()))
                box->dismiss();
    };
    view->onResizeNeeded = [panel] (AutoExerciseOptionsView* v)
    {
        // Without a live call-out there is nothing to fit, so the view keeps its size.
        if (panel == nullptr || v == nullptr || asCallOut (panel->lastCallout.getComponent()) == nullptr)
            return;
        const auto& top = panel->calloutParent();
        v->setSize (juce::jmin (top.getWidth(), OptionsSize::maxW) - OptionsSize::sideGap,
                    juce::jmax (0, juce::jmin (top.getHeight() - OptionsSize::bottomGap, v->contentHeight)));
    };

    auto& topLevel = calloutParent();
    const auto safeArea = safeFitArea (&topLevel);
    const auto target = areaInCalloutParent (*anchor);
    view->setSize (OptionsSize::first, OptionsSize::first);
    // The first size makes the view measure its content, and this one applies it. In an area of
    // 1000 by 600 with content 700 high, the width is 420 - 20 = 400 and the height is 600 - 26 =
    // 574.
    view->setSize (juce::jmin (safeArea.getWidth(), OptionsSize::maxW) - OptionsSize::sideGap,
                   juce::jmax (0, juce::jmin (safeArea.getHeight() - OptionsSize::bottomGap, view->contentHeight)));
    view->updateState();

    auto& box = KavoCallOutBox::launchAsynchronously (std::move (view), target, &topLevel);
    box.setDismissedInBackground (true);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.updatePosition (target, safeArea);
    // The box is remembered so that the dismiss and resize hooks can find it.
    lastCallout = &box;
}
