// The sound page's two panels: its own record/play sidebar at the left edge, and
// the exercise panel, which lies in the page or, on short horizontal pitch-wheel
// pages, in a call-out at the exercise button.
#include "controller/ActionBridge.h"
#include "pages/tonegen/ToneGenPage.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

namespace
{
/** Holds the exercise panel while it is popped out. The panel belongs to the
    page: it leaves the holder when the holder goes, and the page then hears that
    its call-out has gone. */
class ExercisePanelHolder : public juce::Component
{
public:
    ~ExercisePanelHolder() override
    {
        removeAllChildren();
        if (onGone)
            juce::MessageManager::callAsync (std::move (onGone));
    }

    void resized() override
    {
        for (auto* child : getChildren())
            child->setBounds (getLocalBounds());
    }

    std::function<void()> onGone;
};
} // namespace

//==============================================================================
void ToneGenPage::updateSidebarShownState()
{
    // The main window's own sidebar, when always on, serves every page.
    const auto& config = AppState::getInstance()->config;
    setRecPlaySidebarShown (!config.recordingSidebarAlwaysOn && config.recPlaySidebarRequested != 0);
}

void ToneGenPage::setRecPlaySidebarShown (bool shown)
{
    if (shown == recPlaySidebarShown)
        return;
    recPlaySidebarShown = shown;
    if (shown)
        recordPlaySidebar.updateState();
    else
        recordPlaybackView.setVisible (false);
    recordPlaySidebar.setVisible (shown);
    resized();
}

//==============================================================================
void ToneGenPage::showAutoExerciseView (bool show)
{
    if (show)
    {
        if (autoExerciseView == nullptr)
        {
            autoExerciseView = std::make_unique<AutoExerciseMainView>();
            autoExerciseView->setBounds (0, 0, Layout::exercisePanelWidth, Layout::exercisePanelHeight);
            addChildComponent (*autoExerciseView);
        }
        else
            takeExercisePanelBack();
        autoExerciseView->updateState();
        autoExerciseView->setVisible (true);
    }
    else if (autoExerciseView != nullptr)
    {
        takeExercisePanelBack();
        autoExerciseView->setVisible (false);
    }
    updateButtons();
    resized();
}

void ToneGenPage::takeExercisePanelBack()
{
    // Back into the page first, so that the closing call-out does not hide it.
    if (autoExerciseView != nullptr && autoExerciseView->getParentComponent() != this)
        addChildComponent (*autoExerciseView);
    if (auto* box = dynamic_cast<juce::CallOutBox*> (exerciseCallout.getComponent()))
        box->dismiss();
    exerciseCallout = nullptr;
}

void ToneGenPage::popOutExercisePanel()
{
    auto* topLevel = getTopLevelComponent();
    const auto anchor = topLevel->getLocalArea (&exerciseButton, exerciseButton.getLocalBounds());
    const auto fitArea = KavoCallOutBox::getSafeCalloutFitArea (topLevel);
    if (auto* box = dynamic_cast<juce::CallOutBox*> (exerciseCallout.getComponent()))
    {
        box->updatePosition (anchor, fitArea);
        return;
    }

    auto holder = std::make_unique<ExercisePanelHolder>();
    holder->setSize (juce::jmin (getWidth(), Layout::exerciseCalloutMaxWidth) - Layout::exerciseCalloutInset,
                     juce::jmin (autoExerciseView->preferredHeight, getHeight() - Layout::exerciseCalloutInset));
    holder->addChildComponent (*autoExerciseView);
    autoExerciseView->setBounds (holder->getLocalBounds());
    holder->onGone = [page = juce::Component::SafePointer<ToneGenPage> (this)]
    {
        if (page != nullptr)
            page->exerciseCalloutGone();
    };

    auto& box = KavoCallOutBox::launchAsynchronously (std::move (holder), anchor, topLevel);
    box.updatePosition (anchor, fitArea);
    exerciseCallout = &box;
}

void ToneGenPage::exerciseCalloutGone()
{
    // Taken back by the page, the panel is in place already; closed by the user,
    // it goes back hidden.
    if (autoExerciseView == nullptr || autoExerciseView->getParentComponent() == this)
        return;
    autoExerciseView->setVisible (false);
    addChildComponent (*autoExerciseView);
    exerciseButton.setToggleState (false, juce::dontSendNotification);
}

//==============================================================================
void ToneGenPage::recordPlaySidebarRequestsHidden (RecordPlaySidebar*)
{
    // A recording in progress keeps its controls on screen.
    auto& state = *AppState::getInstance();
    if (state.actionBridge != nullptr && state.actionBridge->isRecording())
        return;
    state.config.recPlaySidebarRequested = 0;
    updateSidebarShownState();
}

void ToneGenPage::recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar* sidebar)
{
    if (auto* services = AppState::getInstance()->mainComponentServices)
        services->recordPlaySidebarRequestFileBrowseToggle (sidebar);
}
