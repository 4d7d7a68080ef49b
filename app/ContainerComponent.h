#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The content of one tab of the main window: it holds the tab's page as its
    first child (none while the page is detached) and passes its visibility and
    size on to it. */
class ContainerComponent : public juce::Component
{
public:
    ContainerComponent();
    ~ContainerComponent() override;

    void setVisible (bool shouldBeVisible) override;
    void visibilityChanged() override;
    void resized() override;

private:
    juce::Component* page() const { return getNumChildComponents() > 0 ? getChildComponent (0) : nullptr; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContainerComponent)
};
