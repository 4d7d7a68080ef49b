#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class RecordPlaybackView;
class RemoteControlKeyListener;

/** The "Media Files" window: the recordings browser and player in a window of
    its own, opened from the record/play sidebar's show-files control. The main
    component makes it once; its close box only hides it, so that it comes back
    where it was left. Learnt remote-control keys work while it has the focus.
    Message thread only. */
class PlayFilesWindow : public juce::ResizableWindow
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff000000;

    /** Made at the given bounds, on the desktop but hidden until shown. */
    explicit PlayFilesWindow (juce::Rectangle<int> bounds);
    ~PlayFilesWindow() override;

    /** Refreshes the browser each time the window shows. */
    void visibilityChanged() override;
    /** Hides the window; it stays for the next use. */
    void userTriedToCloseWindow() override;
    int getDesktopWindowStyleFlags() const override;

    RecordPlaybackView& getView() const noexcept { return *view; }

private:
    RecordPlaybackView* view; // the content, owned by the window
    std::unique_ptr<RemoteControlKeyListener> remoteControlKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayFilesWindow)
};
