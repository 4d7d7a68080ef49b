#include "widgets/KavoCallOutBox.h"

#include "widgets/ForegroundCheck.h"

namespace
{
// The modal callback of a launched box: owns the content, holds the box, and
// is deleted by the modal component manager when the box's modal state ends,
// which destroys the box and then the content. Unlike JUCE's own it does not
// dismiss the box when the program goes to the background.
struct KavoCallOutBoxCallback : public juce::ModalComponentManager::Callback
{
    KavoCallOutBoxCallback (std::unique_ptr<juce::Component> c, juce::Rectangle<int> area, juce::Component* parent,
                            KavoCallOutBox::EventFilter filter)
        : content (std::move (c))
        , box (*content, area, parent, std::move (filter))
    {
    }

    void modalStateFinished (int) override {}

    std::unique_ptr<juce::Component> content;
    KavoCallOutBox box;
};
} // namespace

// Polls the foreground check for a box that closes when the program goes to the
// background (JUCE's own boxes always do; ours only when asked).
class KavoCallOutBox::BackgroundWatch : private juce::Timer
{
public:
    explicit BackgroundWatch (KavoCallOutBox& b)
        : box (b)
    {
        startTimer (backgroundCheckMs);
    }

private:
    void timerCallback() override
    {
        if (ForegroundCheck::isForeground())
            return;
        // One dismissal is enough: it closes the box asynchronously.
        stopTimer();
        box.dismiss();
    }

    KavoCallOutBox& box;
};

KavoCallOutBox::KavoCallOutBox (juce::Component& content, juce::Rectangle<int> area, juce::Component* parent,
                                EventFilter filter)
    : juce::CallOutBox (content, area, parent)
    , canSendModalEvent (std::move (filter))
{
}

KavoCallOutBox::~KavoCallOutBox() = default;

void KavoCallOutBox::setDismissedInBackground (bool shouldDismiss)
{
    if (!shouldDismiss)
        backgroundWatch.reset();
    else if (backgroundWatch == nullptr)
        backgroundWatch = std::make_unique<BackgroundWatch> (*this);
}

void KavoCallOutBox::setVisible (bool shouldBeVisible)
{
    const bool wasVisible = isVisible();
    juce::CallOutBox::setVisible (shouldBeVisible);
    if (wasVisible && !shouldBeVisible && onHide)
        onHide();
}

bool KavoCallOutBox::canModalEventBeSentToComponent (const juce::Component* target)
{
    return canSendModalEvent ? canSendModalEvent (target) : false;
}

KavoCallOutBox& KavoCallOutBox::launchAsynchronously (std::unique_ptr<juce::Component> content,
                                                      juce::Rectangle<int> area, juce::Component* parent,
                                                      EventFilter filter)
{
    jassert (content != nullptr);
    auto* callback = new KavoCallOutBoxCallback (std::move (content), area, parent, std::move (filter));
    auto& box = callback->box;
    box.setVisible (true);
    box.enterModalState (true, callback, false);
    return box;
}

KavoCallOutBox& KavoCallOutBox::launchPointingAt (std::unique_ptr<juce::Component> content, juce::Component& anchor)
{
    auto* topLevel = anchor.getTopLevelComponent();
    const auto anchorArea = topLevel->getLocalArea (&anchor, anchor.getLocalBounds());
    const auto fitArea = getSafeCalloutFitArea (topLevel);
    auto& box = launchAsynchronously (std::move (content), anchorArea, topLevel);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.updatePosition (anchorArea, fitArea);
    return box;
}

std::optional<juce::Rectangle<int>>
KavoCallOutBox::getSafeFitAreaOnScreen (juce::Rectangle<int> screenBounds,
                                        const juce::Array<juce::Displays::Display>& displays)
{
    const juce::Displays::Display* best = nullptr;
    int bestOverlap = 0;
    for (auto& d : displays)
    {
        auto overlap = d.totalArea.getIntersection (screenBounds);
        auto size = overlap.getWidth() * overlap.getHeight();
        if (size > bestOverlap)
        {
            best = &d;
            bestOverlap = size;
        }
    }
    if (best == nullptr)
        return std::nullopt;

    auto area = best->userArea;
    area = best->safeAreaInsets.subtractedFrom (area);
    area = best->keyboardInsets.subtractedFrom (area);
    return area.getIntersection (screenBounds);
}

juce::Rectangle<int> KavoCallOutBox::getSafeCalloutFitArea (const juce::Component* component)
{
    if (component == nullptr)
        return {};

    const auto screenBounds = component->getScreenBounds();
    const auto onScreen = getSafeFitAreaOnScreen (screenBounds, juce::Desktop::getInstance().getDisplays().displays);
    if (!onScreen)
        return component->getLocalBounds();
    return component->getLocalArea (nullptr, *onScreen);
}
