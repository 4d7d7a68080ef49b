#pragma once

#include "pages/tuner/TunerDisplayState.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The smiling face an owner may lay over the target display: a green disk of
    the given diameter, centred, with the closed smile while the note has been
    held up to half of its hold time and the open one after that. It smiles only
    while the offset is inside the smile limit and the smile setting is on.
    Takes no mouse clicks; the target display sets its diameter and visibility. */
class TargetSmiley : public juce::Component
{
public:
    TargetSmiley();
    ~TargetSmiley() override;

    void paint (juce::Graphics&) override;

    /** Whether the face smiles now; the setting comes from the application state. */
    bool smiles() const;

    TunerDisplayState::LevelValues smileRangeCents = TunerDisplayState::placeholderSmileCents;
    float holdAmount = 0.0f;
    float offsetCents = 0.0f;
    float diameter = 0.0f;
    int skillMode = 0;

    static constexpr juce::uint32 diskColour = 0xcc00ff00;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TargetSmiley)
};
