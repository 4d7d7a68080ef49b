#pragma once

#include "state/CustomWindowLayoutState.h"

#include <juce_graphics/juce_graphics.h>
#include <string>
#include <vector>

/** Screen bounds of a window, in pixels. */
struct MVWindowBounds
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    juce::Rectangle<int> toRectangle() const { return { left, top, width, height }; }
    static MVWindowBounds fromRectangle (juce::Rectangle<int> r)
    {
        return { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
    }

    std::unique_ptr<juce::XmlElement> getState (const juce::String& elementName) const;
    /** Missing or unreadable values (a negative size among them) keep theirs. */
    void setState (const juce::XmlElement& element);

    bool operator== (const MVWindowBounds&) const = default;
};

/** A page that can leave the main window: in its tab (attached) or in a window of
    its own at the stored bounds. For the layout manager, attached means closed. */
struct MVWindowState
{
    bool attached = true;
    int left = 100;
    int top = 100;
    int width = 480;
    int height = 500;

    juce::Rectangle<int> getBounds() const { return { left, top, width, height }; }
    void setBounds (juce::Rectangle<int> r);

    std::unique_ptr<juce::XmlElement> getState (const juce::String& elementName) const;
    void setState (const juce::XmlElement& element);

    bool operator== (const MVWindowState&) const = default;
};

/** One open analysis plot window. */
struct MVAnalysisWindowState
{
    int plotType = 0; // AnalysisPage::PlotType, 0 to 4
    bool plotMaximised = false;
    int left = 100;
    int top = 100;
    int width = 500;
    int height = 650;

    juce::Rectangle<int> getBounds() const { return { left, top, width, height }; }

    static constexpr const char* elementName = "AnalysisWindowState";
    std::unique_ptr<juce::XmlElement> getState() const;
    void setState (const juce::XmlElement& element);

    bool operator== (const MVAnalysisWindowState&) const = default;
};

/** One open custom layout window: its pane tree and its bounds. Stored as the tree's
    root element with the bounds as extra attributes. */
struct MVCustomLayoutWindowState
{
    MVCustomWindowLayoutState paneTree;
    int left = 100;
    int top = 100;
    int width = 480;
    int height = 500;

    juce::Rectangle<int> getBounds() const { return { left, top, width, height }; }

    static constexpr const char* elementName = "CustomLayoutWindowState";
    std::unique_ptr<juce::XmlElement> getState() const;
    void setState (const juce::XmlElement& element);

    bool operator== (const MVCustomLayoutWindowState&) const = default;
};

/** A whole window arrangement: the current one of the settings and every named
    layout preset. Element "WindowLayout". */
class MVWindowLayout
{
public:
    class Presets;

    MVWindowBounds mainWindowBounds; // "MainWindowBounds"
    MVWindowState tunerWindowState;
    MVWindowState soundWheelWindowState;
    MVWindowState soundStringWindowState;
    MVWindowState soundGridWindowState;
    MVWindowState soundKeysWindowState;
    MVWindowState metronomeWindowState;
    MVWindowState preferencesWindowState;
    MVWindowState layoutManagerWindowState;
    MVCustomWindowLayoutState customLayoutDetailState; // the Custom tab's pane tree
    int mainWindowTab = 0; // current tab of the main window; checked against the tab count where used
    std::vector<MVAnalysisWindowState> analysisWindowStates;
    std::vector<MVCustomLayoutWindowState> customLayoutWindowStates;

    static constexpr const char* elementName = "WindowLayout";

    std::unique_ptr<juce::XmlElement> getState() const;
    /** Reads the children found; anything missing keeps its value, the two lists are
        replaced by what the element holds. */
    void setState (const juce::XmlElement& element);

    bool operator== (const MVWindowLayout&) const = default;
};

/** The named window layouts in their stored order ("WindowLayoutPresets"). The
    layout preset manager renames, reorders and erases entries in place. */
class MVWindowLayout::Presets
{
public:
    struct Entry
    {
        std::string name; // UTF-8
        MVWindowLayout layout;

        bool operator== (const Entry&) const = default;
    };

    std::vector<Entry> entries;

    /** The preset names in stored order. */
    std::vector<std::string> names() const;

    /** The position of the first preset of exactly that name (case-sensitive), or -1. */
    int indexOf (const std::string& name) const;

    static constexpr const char* elementName = "WindowLayoutPresets";
    std::unique_ptr<juce::XmlElement> getState() const;
    /** Replaces the list by the "WindowLayout" children of the element. */
    void setState (const juce::XmlElement& element);

    bool operator== (const Presets&) const = default;
};
