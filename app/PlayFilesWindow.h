#pragma once

#include "app/PageWindow.h"

class RecordPlaybackView;

/** The "Media Files" window: the recordings browser and player in a window of
    its own, opened from the record/play sidebar's show-files control. The main
    component makes it once; its close box only hides it, so that it comes back
    where it was left. Learnt remote-control keys work while it has the focus.
    Message thread only. */
class PlayFilesWindow : public PageWindow
{
public:
    /** Made at the given bounds, on the desktop but hidden until shown. */
    explicit PlayFilesWindow (juce::Rectangle<int> bounds);
    ~PlayFilesWindow() override;

    /** Shows and hides the browser with the window, so that it refreshes each
        time the window shows and polls only while it shows. */
    void visibilityChanged() override;
    /** Hides the window; it stays for the next use. */
    void userTriedToCloseWindow() override;

    RecordPlaybackView& getView() const noexcept { return *view; }

private:
    RecordPlaybackView* view; // the content, owned by the window

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayFilesWindow)
};
