#pragma once

#include "pages/PlaceholderView.h"

/** Placeholder for the streaks card to come. */
class StreaksOnboardView : public PlaceholderView
{
public:
    explicit StreaksOnboardView (std::function<void()> onClose);
    ~StreaksOnboardView() override;

    /** A click closes the card through onClose. */
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onClose;
    juce::String startText; // "Let's Get Started" or "Get Back To It"
};
