#pragma once

#include "pages/metronome/MetronomeAnimatedDisplayMode.h"
#include "pages/tuner/PitchTunerBar.h"
#include "widgets/BeatToggleGrid.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** Placeholder for the animated beat display to come. */
class MetronomeAnimatedDisplay : public juce::Component
{
public:
    MetronomeAnimatedDisplay();
    ~MetronomeAnimatedDisplay() override;

    void setDisplayMode (MetronomeAnimatedDisplayMode mode, juce::NotificationType notify);
    void setIdle (bool shouldBeIdle);
    void setAdvancedMode (bool advanced);
    void setPolyrhythmShown (bool shown);
    void updateModeState();
    void updateState();
    void updateTimerDisplayFromState();
    void showSwipeInfoLabel (int milliseconds);
    void showTockwellWithTimeout (int milliseconds);

    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void (MetronomeAnimatedDisplayMode)> onModeChange;
    int displayMode = metDisplayWiper;
    bool advancedMode = true;
    bool idle = true;
    bool polyrhythmShown = false;

    BeatToggleGrid beatGrid1, beatGrid2;
    PitchTunerBar tunerBar;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeAnimatedDisplay)
};
