#pragma once

#include "pages/PlaceholderView.h"
#include "pages/VavaderAvazoPage.h"

/** Placeholder for the preferences page to come. */
class PreferencesView : public VavaderAvazoPage, public PlaceholderView
{
public:
    PreferencesView();
    ~PreferencesView() override;

    void visibilityChanged() override;
};
