#pragma once

#include "pages/analysis/PitchStretchView.h"
#include "widgets/ConfigNavigationController.h"

/** The tempo and pitch panel: a PitchStretchView as the root page of a navigation
    shell on a black rounded panel, shown in a call-out next to the control that
    asked for it. The view follows playbackFileBroadcaster from construction on.
    Message thread only. */
class PitchStretchViewNav : public ConfigNavigationController
{
public:
    PitchStretchViewNav();
    ~PitchStretchViewNav() override;

    void paint (juce::Graphics&) override;

    static constexpr float cornerSize = 8.0f;

    /** The root page, owned by the shell. */
    PitchStretchView* view = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchStretchViewNav)
};
