#pragma once

#include "widgets/ConfigNavigationController.h"

/** The sheet "Tap Tempo Options" around its one page, TapTempoOptionsView, on a
    rounded black ground.

    Its opener (the metronome page's tap tempo button) builds it once, and before
    each showing calls sizeToFit for its top-level component and updateState, then
    shows it in a call-out box at the button. Closing refreshes nothing: the page
    has stored every change already. Message thread only. */
class TapTempoOptionsViewNav : public ConfigNavigationController
{
public:
    /** Builds the sheet with its page laid out, filled and pushed. */
    TapTempoOptionsViewNav();
    ~TapTempoOptionsViewNav() override;

    void paint (juce::Graphics&) override;
    /** Nothing: no other view needs to hear of these options. */
    void wasDismissed() override;

    /** Sizes the sheet for a top-level component of that size: 250 wide (10 less
        than a top-level narrower than 260) and its preferred height, at most the
        top-level's height less 24. */
    void sizeToFit (int topWidth, int topHeight);

    static constexpr float cornerSize = 8.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapTempoOptionsViewNav)
};
