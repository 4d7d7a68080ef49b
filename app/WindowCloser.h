#pragma once

namespace juce
{
class ResizableWindow;
}

/** Closes the windows that have no attached state of their own (analysis and
    custom layout windows): they call it from their close box. */
class WindowCloser
{
public:
    virtual ~WindowCloser() = default;

    /** Forgets and deletes the window. */
    virtual void closeWindow (juce::ResizableWindow* window) = 0;
};
