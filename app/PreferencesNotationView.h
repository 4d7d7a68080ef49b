#pragma once

#include "widgets/ConfigBaseView.h"

/** "Notation": the note-name notations offered for choice, grouped under
    headers, one select row per notation with its NotationType as the row id.
    The row whose notation is in force carries the check mark. Choosing a row
    stores the notation, its title as shown and the process-wide notation.
    Message thread only. */
class PreferencesNotationView : public ConfigBaseView
{
public:
    PreferencesNotationView();
    ~PreferencesNotationView() override;

    void paint (juce::Graphics&) override;
    /** Marks exactly the row of notation_type, without notifying. */
    void updateState() override;
    void configurationRowViewSelected (ConfigurationRowView*) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesNotationView)
};
