#pragma once

#include "widgets/ConfigBaseView.h"

/** "Credits": one paragraph naming the libraries that play audio files, with
    their licence notices. Nothing on it reacts. Message thread only. */
class PreferencesCreditsView : public ConfigBaseView
{
public:
    static constexpr int creditRow = 1;

    PreferencesCreditsView();
    ~PreferencesCreditsView() override;

    void paint (juce::Graphics&) override;

    juce::Label* creditLabel = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesCreditsView)
};
