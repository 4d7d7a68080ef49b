#pragma once

#include "app/PageWindow.h"

class PreferencesView;

/** The main component's preferences, lent to a window of their own. The close box
    keeps the window's place and puts the preferences back into the Prefs tab at
    once, which deletes this window. Message thread only. */
class PreferencesWindow : public PageWindow
{
public:
    /** The view stays the main component's; the window only shows it. */
    PreferencesWindow (PreferencesView& view, juce::Rectangle<int> bounds);
    ~PreferencesWindow() override;

    void userTriedToCloseWindow() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesWindow)
};
