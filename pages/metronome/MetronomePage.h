#pragma once

#include "pages/PlaceholderView.h"
#include "pages/VavaderAvazoPage.h"
#include "pages/presets/MetroPresetsViewComponent.h"

#include <memory>

/** Placeholder for the metronome page to come. */
class MetronomePage : public VavaderAvazoPage, public PlaceholderView
{
public:
    MetronomePage();
    ~MetronomePage() override;

    /** Lays the page out for portrait or landscape and remembers which. */
    void setupLayout (bool portrait);
    void visibilityChanged() override;
    /** Opens the metronome options in a call-out at the page's configure button. */
    void showMetroConfig();

    bool portrait = true;
    bool layoutDone = false; // setupLayout has run at least once

    /** The preset strip, and the preset browser the page opens itself (made on
        first use; the strip holds browsers of its own). */
    std::unique_ptr<MetroPresetsViewComponent> presetsView;
    std::unique_ptr<MetroPresetGroupView> presetGroupView;
};
