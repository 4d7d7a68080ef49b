#pragma once

#include "pages/tuner/KeyTemperamentView.h"
#include "widgets/ConfigNavigationController.h"

/** The key and temperament sheet: KeyTemperamentView in a navigation shell of
    its own, with "Done" on the root page and a dark rounded background. The
    pages that open it (tuner, custom layout, sound, analysis) size it from
    getPreferredHeight and show it in a call-out box, which owns it; the shell
    owns its page stack.

    Each time it becomes visible the top page re-reads the settings, so changes
    made elsewhere while it was hidden show. Message thread only. */
class KeyTemperamentNavView : public ConfigNavigationController
{
public:
    KeyTemperamentNavView();
    ~KeyTemperamentNavView() override;

    void paint (juce::Graphics&) override;
    /** Becoming visible re-reads the settings into the top page. */
    void visibilityChanged() override;

    /** The root page; it lives as long as the shell. */
    KeyTemperamentView& getKeyTemperamentView() const noexcept { return *rootPage; }

    static constexpr juce::uint32 backgroundColour = 0xff070707;
    static constexpr float cornerSize = 8.0f;

private:
    KeyTemperamentView* rootPage = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyTemperamentNavView)
};
