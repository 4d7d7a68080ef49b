#pragma once

#include "app/PageWindow.h"
#include "pages/tonegen/TonePlayType.h"

class MVWindowLayout;
class ToneGenPage;

/** A sound page of one play type (pitch wheel, string tuner, keyboard or pitch
    grid) in a window of its own, with a page of its own. Its close box keeps the
    window's place in the state of its play type and then invokes that play type's
    window command asynchronously, which puts it back into the main window and
    deletes this window. Message thread only. */
class SoundWindow : public PageWindow
{
public:
    SoundWindow (TonePlayType type, juce::Rectangle<int> bounds);
    ~SoundWindow() override;

    void userTriedToCloseWindow() override;

    /** Makes the page lay itself out again at its unchanged size. */
    void doResized();

    /** The state that keeps a play type's window in a layout. */
    static MVWindowState& stateFor (MVWindowLayout& layout, TonePlayType type);

    TonePlayType getType() const noexcept { return type; }
    ToneGenPage& getPage() const noexcept { return *page; }

private:
    const TonePlayType type;
    std::unique_ptr<ToneGenPage> page;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundWindow)
};
