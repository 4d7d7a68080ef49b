#pragma once

#include "app/PageWindow.h"

class MetronomePage;

/** The main component's metronome page, lent to a window of its own. Its close
    box keeps the window's place and puts the page back into the Metro tab at once,
    which deletes this window. Message thread only. */
class MetronomeWindow : public PageWindow
{
public:
    /** The page stays the main component's; the window only shows it. */
    MetronomeWindow (MetronomePage& page, juce::Rectangle<int> bounds);
    ~MetronomeWindow() override;

    void userTriedToCloseWindow() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeWindow)
};
