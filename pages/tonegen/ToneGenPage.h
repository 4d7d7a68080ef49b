#pragma once

#include "pages/PlaceholderView.h"
#include "pages/VavaderAvazoPage.h"
#include "pages/tonegen/TonePlayType.h"

/** Placeholder for the sound page to come. */
class ToneGenPage : public VavaderAvazoPage, public PlaceholderView
{
public:
    ToneGenPage (TonePlayType type, bool showTunerSection, bool fullPage);
    ~ToneGenPage() override;

    void updateMisc();
    void updateButtons();
    void resized() override;
    void visibilityChanged() override;
    void updateSidebarShownState();
    void showAutoExerciseView (bool show);
    /** Opens the instrument chooser in a call-out at the page's instrument button. */
    void showInstrumentChooser();
    void paint (juce::Graphics&) override;

    int playType; // a TonePlayType, as `tone_play_type`
    const bool showTunerSection;
    const bool fullPage;
};
