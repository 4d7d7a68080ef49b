#pragma once

#include "widgets/ConfigBaseView.h"

/** A placeholder for the count-in page to come. */
class MetronomeConfigCountinView : public ConfigBaseView
{
public:
    MetronomeConfigCountinView();
    ~MetronomeConfigCountinView() override;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeConfigCountinView)
};
