/*
 * Routes the copy and paste commands to whichever preset browser can take them. Both pass a member
 * function pointer to tryBrowsers, which calls it on the visible browsers in turn until one
 * returns true. A missing page, strip or browser counts as not taking the command.
 */
#include "app/PresetBrowserCommands.h"

#include "pages/metronome/MetronomePage.h"

namespace
{
bool onScreen (const std::unique_ptr<MetroPresetGroupView>& browser)
{
    // isShowing also needs every parent to be visible, so a browser inside a hidden strip does not
    // count.
    return browser != nullptr && browser->isShowing();
}
} // namespace

bool PresetBrowserCommands::isEnabled (const MetronomePage* page)
{
    if (page == nullptr)
        return false;
    auto editing = [] (const std::unique_ptr<MetroPresetGroupView>& browser)
    { return onScreen (browser) && browser->isGroupEditorShowing(); };
    if (const auto* strip = page->presetsView.get();
        strip != nullptr && (editing (strip->groupBrowser) || editing (strip->editBrowser)))
        return true;
    return editing (page->presetGroupView);
}

bool PresetBrowserCommands::tryBrowsers (MetronomePage* page, bool (MetroPresetGroupView::*attempt)())
{
    if (page == nullptr)
        return false;
    if (auto* strip = page->presetsView.get(); strip != nullptr && strip->isShowing())
    {
        if (onScreen (strip->groupBrowser) && ((*strip->groupBrowser).*attempt)())
            return true;
        // Ends the search: the page's own browser is not tried while the strip is showing.
        return onScreen (strip->editBrowser) && ((*strip->editBrowser).*attempt)();
    }
    return onScreen (page->presetGroupView) && ((*page->presetGroupView).*attempt)();
}

bool PresetBrowserCommands::copy (MetronomePage* page)
{
    return tryBrowsers (page, &MetroPresetGroupView::attemptCopyItem);
}

bool PresetBrowserCommands::paste (MetronomePage* page)
{
    return tryBrowsers (page, &MetroPresetGroupView::attemptPasteItem);
}
