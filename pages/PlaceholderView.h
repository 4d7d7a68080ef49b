#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** What the placeholders of the pages and panels still to come share: each draws
    its own name and records, by name, the operations the shell calls on it, so the
    shell's tests can follow them. A page that replaces its placeholder stops
    deriving from this. Message thread only. */
class PlaceholderView : public juce::Component
{
public:
    explicit PlaceholderView (const juce::String& name);
    ~PlaceholderView() override;

    /** Notes one call of the named operation. */
    void record (const juce::String& operation) { calls.add (operation); }
    /** How often the named operation was called. */
    int countOf (const juce::String& operation) const;

    void paint (juce::Graphics&) override;

    /** The operations called, oldest first. */
    juce::StringArray calls;

    /** Called at the start of every placeholder's construction, with its name; tests
        watch through it in which order and in which state the shell builds its
        pages. Empty in the program. */
    static inline std::function<void (const juce::String& name)> onCreated;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaceholderView)
};
