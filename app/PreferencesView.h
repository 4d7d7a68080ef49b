#pragma once

#include "pages/VavaderAvazoPage.h"
#include "widgets/ConfigNavigationController.h"

class PreferencesMainView;

/** The preferences: a navigation shell titled "Preferences" with the main page
    as its root (no "Done" button there: the tab and the preferences window stay
    open) and the sub-pages pushed over it. The main component makes one and
    shows it in the Prefs tab or lends it to the preferences window. Becoming
    visible makes the top page re-read the settings. Message thread only. */
class PreferencesView : public VavaderAvazoPage, public ConfigNavigationController
{
public:
    PreferencesView();
    ~PreferencesView() override;

    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

    /** The root page; it lives as long as the view. */
    PreferencesMainView& getMainView() const noexcept { return *mainView; }

private:
    PreferencesMainView* mainView = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesView)
};
