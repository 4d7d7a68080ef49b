// The exercise panel opening the exercise collections browser.
#include "pages/exercises/AutoExerciseMainView.h"
#include "pages/exercises/AutoExercisePresetsView.h"
#include "pages/exercises/ExerciseChooserRows.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

namespace
{
/** The browser's size, and how much of the window it may take at most. */
struct BrowserSize
{
    static constexpr int width = 340, height = 400, maxWidth = 370, maxHeight = 426, widthMargin = 30,
                         heightMargin = 26;
};
} // namespace

void AutoExerciseMainView::showExercisePresets (juce::Component* anchor)
{
    auto* top = getTopLevelComponent();
    if (anchor == nullptr || top == nullptr)
        return;

    auto browser = std::make_unique<AutoExercisePresetsView>();
    browser->addListener (this);

    auto& config = AppState::getInstance()->config;
    const int current = config.current_seq_group;
    if (browser->groupEditView.groupIndex != current)
    {
        browser->groupEditView.groupIndex = current;
        browser->groupEditView.updateState();
    }
    // With no collections at all this restores the factory one before the browser shows.
    config.getDroneSeqGroup (current);

    browser->getPreset = &ExerciseChooserRows::currentExercise;
    browser->onDismiss = [panel = juce::Component::SafePointer<AutoExerciseMainView> (this)]
    {
        if (panel == nullptr)
            return;
        if (auto* box = dynamic_cast<juce::CallOutBox*> (panel->lastCallout.getComponent()))
            box->dismiss(); // posted: the box closes once this call has returned
    };

    browser->setSize (BrowserSize::width, BrowserSize::height);
    browser->setSize (juce::jmin (top->getWidth(), BrowserSize::maxWidth) - BrowserSize::widthMargin,
                      juce::jmin (top->getHeight(), BrowserSize::maxHeight) - BrowserSize::heightMargin);
    browser->updateState();

    presetsBrowser = browser.get();
    const auto area = top->getLocalArea (this, getLocalBounds());
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (browser), area, top);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.updatePosition (area, KavoCallOutBox::getSafeCalloutFitArea (top));
    lastCallout = &box;
}
