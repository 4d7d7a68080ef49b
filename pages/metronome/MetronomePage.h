#pragma once

#include "pages/PlaceholderView.h"
#include "pages/VavaderAvazoPage.h"

/** Placeholder for the metronome page to come. */
class MetronomePage : public VavaderAvazoPage, public PlaceholderView
{
public:
    MetronomePage();
    ~MetronomePage() override;

    /** Lays the page out for portrait or landscape and remembers which. */
    void setupLayout (bool portrait);
    void visibilityChanged() override;

    bool portrait = true;
    bool layoutDone = false; // setupLayout has run at least once
};
