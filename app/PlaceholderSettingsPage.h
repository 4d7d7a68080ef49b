#pragma once

#include "widgets/ConfigBaseView.h"

/** Placeholder for the settings pages to come. */
class PlaceholderSettingsPage : public ConfigBaseView
{
public:
    /** pageTitle: the page's title and short title, already translated. */
    explicit PlaceholderSettingsPage (const juce::String& pageTitle);
    ~PlaceholderSettingsPage() override;

    bool getUnscrolled() override { return true; }
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaceholderSettingsPage)
};
