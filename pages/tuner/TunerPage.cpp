#include "pages/tuner/TunerPage.h"

TunerPage::TunerPage (bool isFullPage)
    : PlaceholderView ("Tuner")
    , fullPage (isFullPage)
{
}

TunerPage::~TunerPage() = default;

void TunerPage::visibilityChanged()
{
    record ("visibilityChanged");
}

void TunerPage::updateSidebarShownState()
{
    record ("updateSidebarShownState");
}
