#pragma once

class MetronomePage;
class MetroPresetGroupView;

/** Copy and Paste of the command table over the metronome page's preset browsers:
    the two of its preset strip (the group browser and the preset-editing browser)
    and the one the page opens itself. Only a browser on screen takes part, and it
    acts only while its group editor is on screen. Message thread only. */
struct PresetBrowserCommands
{
    /** Some browser on screen shows its group editor; false without a page. */
    static bool isEnabled (const MetronomePage* page);

    /** While the strip is on screen: its group browser, and when that does not take
        it, its preset-editing browser; otherwise the page's own browser. True when
        a browser took the command. */
    static bool copy (MetronomePage* page);
    static bool paste (MetronomePage* page);

private:
    static bool tryBrowsers (MetronomePage* page, bool (MetroPresetGroupView::*attempt)());
};
