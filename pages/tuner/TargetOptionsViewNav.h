#pragma once

#include "pages/tuner/TunerOptionTypes.h"
#include "widgets/ConfigNavigationController.h"

/** The navigation shell of the "Tuner Options" sheet, on a black rounded panel.
    It keeps the mode of the page it holds. Message thread only. */
class TargetOptionsViewNav : public ConfigNavigationController
{
public:
    TargetOptionsViewNav (const juce::String& title, TargetOptionsViewMode mode);
    ~TargetOptionsViewNav() override;

    void paint (juce::Graphics&) override;

    static constexpr float cornerSize = 8.0f;

    const TargetOptionsViewMode mode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TargetOptionsViewNav)
};
