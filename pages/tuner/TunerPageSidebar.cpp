// The tuner page's own record/play sidebar: shown when the user asked for it,
// never while the main window's sidebar is always on.
#include "pages/tuner/TunerPage.h"
#include "state/AppState.h"

void TunerPage::updateSidebarShownState()
{
    const auto& config = AppState::getInstance()->config;
    if (config.recordingSidebarAlwaysOn)
        setRecPlaySidebarShown (false);
    else if (config.recPlaySidebarRequested != 0 && !sidebarShown)
        setRecPlaySidebarShown (true);
    else if (config.recPlaySidebarRequested == 0 && sidebarShown)
        setRecPlaySidebarShown (false);
}

void TunerPage::setRecPlaySidebarShown (bool shown)
{
    if (shown == sidebarShown)
        return;
    sidebarShown = shown;
    if (shown)
        sidebar.updateState();
    else
        playRecView.setVisible (false);
    sidebar.setVisible (shown);
    resized();
}
