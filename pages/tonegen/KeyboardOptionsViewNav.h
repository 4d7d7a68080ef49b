#pragma once

#include "pages/tonegen/KeyboardOptionsView.h"
#include "widgets/ConfigNavigationController.h"

/** The sheet "Keyboard Options" around its one page, on a rounded black ground.
    The sound page builds it once, refreshes its rows at every opening and shows
    it in a call-out at its keyboard-options button. Message thread only. */
class KeyboardOptionsViewNav : public ConfigNavigationController
{
public:
    /** Builds the sheet with its page laid out and pushed. */
    KeyboardOptionsViewNav();
    ~KeyboardOptionsViewNav() override;

    void paint (juce::Graphics&) override;
    /** Nothing: every change was applied as it was made. */
    void wasDismissed() override;

    /** The one page; it lives as long as the sheet. */
    KeyboardOptionsView& getOptionsView() const noexcept { return *page; }

    static constexpr float cornerSize = 8.0f;

private:
    KeyboardOptionsView* page = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardOptionsViewNav)
};
