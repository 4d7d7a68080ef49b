#pragma once

namespace juce
{
class Component;
}

/** The common base of the pages. It marks a component as a page: a widget finds
    the page it lives in by walking up its parents to the nearest one, for example
    to size its pop-ups to the page. Message thread only. */
class VavaderAvazoPage
{
public:
    virtual ~VavaderAvazoPage() = default;

    /** The nearest component from c upwards (c included) that is a page, or null. */
    static juce::Component* findPageOf (juce::Component* c);

    /** The sound page's hint animation has run since the page was last shown. */
    bool hintsShown = false;
};
