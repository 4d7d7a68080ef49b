#pragma once

#include "app/PageWindow.h"

class TunerPage;

/** The target tuner in a window of its own, with a tuner page of its own (the main
    window's stays in its tab). Its close box keeps the window's place for the next
    opening and then invokes the tuner's window command asynchronously, which puts
    the tuner back into the main window and deletes this window. Message thread only. */
class TunerWindow : public PageWindow
{
public:
    explicit TunerWindow (juce::Rectangle<int> bounds);
    ~TunerWindow() override;

    void userTriedToCloseWindow() override;

    TunerPage& getPage() const noexcept { return *page; }

private:
    std::unique_ptr<TunerPage> page;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerWindow)
};
