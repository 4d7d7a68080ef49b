#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** The control sheet: every control of the widget kit in its states, drawn
    into one PNG for a person to look at (build/control-sheet.png).

    Each part of the kit adds its own section from its test file:

        static const bool added = controlsheet::addSection ("Item chooser", [] (controlsheet::Panel& panel) {
            panel.add (std::make_unique<GenericItemChooser> (...), 200, 120, "three rows");
        });

    Sections appear in the order of their sort key, then of their titles. */
namespace controlsheet
{
/** A row of captioned controls that wraps at the sheet's width. */
class Panel : public juce::Component
{
public:
    /** Adds a control of w x h with a caption drawn under it; the panel owns it. */
    template <typename ComponentType>
    ComponentType& add (std::unique_ptr<ComponentType> control, int w, int h, const juce::String& caption)
    {
        auto& c = *control;
        addCell (std::move (control), w, h, caption);
        return c;
    }

    /** Owns something the controls need (a look-and-feel, a shown drawable). */
    template <typename T>
    T& keep (std::unique_ptr<T> thing)
    {
        auto& t = *thing;
        kept.push_back (std::shared_ptr<void> (std::move (thing)));
        return t;
    }

    /** Lays the cells out for the width; returns the height used. */
    int layOut (int width);
    void paint (juce::Graphics&) override;

    ~Panel() override;

private:
    struct Cell
    {
        std::unique_ptr<juce::Component> control;
        int w, h;
        juce::String caption;
    };
    void addCell (std::unique_ptr<juce::Component>, int w, int h, const juce::String& caption);
    std::vector<Cell> cells;
    std::vector<std::shared_ptr<void>> kept;
};

using Filler = std::function<void (Panel&)>;

/** Registers a section; call from a static initialiser. Always returns true. */
bool addSection (const juce::String& title, Filler fill, int sortKey = 100);

/** Builds every section under a title bar each, at the given width. */
std::unique_ptr<juce::Component> buildSheet (int width);
} // namespace controlsheet
