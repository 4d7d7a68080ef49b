#pragma once

#include "pages/tuner/PitchTunerBar.h"
#include "widgets/BeatToggleGrid.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** The presentations of the animated beat display, by number. */
enum MetronomeAnimatedDisplayMode
{
    metDisplayNone = 0,
    metDisplayCharacter = 1,
    metDisplayBox = 2,
    metDisplayWiper = 3,
    metDisplaySmileWiper = 4,
    metDisplaySmileBouncer = 5,
    metDisplayPendulum = 6,
    metDisplayWhip = 7,
    metDisplayShoeTap = 8,
    metDisplayHandClap = 9,
    metDisplayTimer = 10,
    metDisplayTuner = 11
};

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

    BeatToggleGrid& getBeatGrid() noexcept { return beatGrid1; }
    BeatToggleGrid& getPolyBeatGrid() noexcept { return beatGrid2; }
    PitchTunerBar& getTunerBar() noexcept { return tunerBar; }

    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void (MetronomeAnimatedDisplayMode)> onModeChange;
    int displayMode = metDisplayWiper;
    bool advancedMode = true;
    bool idle = true;
    bool polyrhythmShown = false;

private:
    BeatToggleGrid beatGrid1, beatGrid2;
    PitchTunerBar tunerBar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeAnimatedDisplay)
};
