#pragma once

#include "pages/tonegen/VibratoOptionsView.h"
#include "widgets/ConfigNavigationController.h"

/** The sheet "Vibrato Options" around its one page, on a rounded black ground.
    The sound page builds it afresh at each opening and shows it in a call-out at
    its vibrato button, which then owns it. Message thread only. */
class VibratoOptionsViewNav : public ConfigNavigationController
{
public:
    /** Builds the sheet with its page laid out, filled from the settings and pushed. */
    VibratoOptionsViewNav();
    ~VibratoOptionsViewNav() override;

    void paint (juce::Graphics&) override;
    /** Nothing: every change was applied as it was made. */
    void wasDismissed() override;

    VibratoOptionsView& getOptionsView() const noexcept { return *page; }

    static constexpr float cornerSize = 8.0f;

private:
    VibratoOptionsView* page = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VibratoOptionsViewNav)
};
