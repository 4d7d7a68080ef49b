#pragma once

#include "pages/PlaceholderView.h"
#include "pages/VavaderAvazoPage.h"

/** Placeholder for the tuner page to come. */
class TunerPage : public VavaderAvazoPage, public PlaceholderView
{
public:
    explicit TunerPage (bool fullPage);
    ~TunerPage() override;

    void visibilityChanged() override;
    void updateSidebarShownState();

    const bool fullPage;
};
