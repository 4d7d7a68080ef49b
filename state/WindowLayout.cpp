/*
 * Converts window arrangements to XML elements and back. Writing runs from the preset list through
 * each layout down to its windows, with every getState handing its new element to the caller,
 * which hangs it into the parent tree. Reading walks the same element names and passes each child
 * found to the matching setState. A single window's values survive when their attributes are
 * missing, while the lists are emptied before they are refilled. Both directions share the names
 * declared at the top, so the two sides have to change together.
 */
#include "state/WindowLayout.h"

#include "state/SettingsText.h"

namespace
{
using SettingsText::formatBool;
using SettingsText::formatInt;
using SettingsText::readAttribute;

constexpr int maxSize = std::numeric_limits<int>::max();

// Bounds attributes shared by every window record; sizes are never negative.
void writeBounds (juce::XmlElement& e, int left, int top, int width, int height)
{
    e.setAttribute ("left", formatInt (left));
    e.setAttribute ("top", formatInt (top));
    e.setAttribute ("width", formatInt (width));
    e.setAttribute ("height", formatInt (height));
}

// Each attribute goes into its own variable, so a width of "-5" keeps the old width while the
// other three are still taken over. Left and top carry no range, because a window on a monitor
// left of or above the primary one has negative coordinates.
void readBounds (const juce::XmlElement& e, int& left, int& top, int& width, int& height)
{
    readAttribute (e, "left", left);
    readAttribute (e, "top", top);
    readAttribute (e, "width", width, 0, maxSize);
    readAttribute (e, "height", height, 0, maxSize);
}

// The eight detachable windows of a layout, by element name.
struct WindowStateSlot
{
    const char* name;
    // A pointer to member lets getState and setState of the layout run through all the windows in
    // one loop each; a further window needs its member and one row in the table.
    MVWindowState MVWindowLayout::*state;
};

// The order of the rows sets only the order of the written children, as reading looks them up by
// name. Changing a name here would leave that window's stored state unread, and the window would
// keep the values it already has.
constexpr WindowStateSlot windowStateSlots[] = {
    { "TunerWindowState", &MVWindowLayout::tunerWindowState },
    { "SoundWheelWindowState", &MVWindowLayout::soundWheelWindowState },
    { "SoundStringWindowState", &MVWindowLayout::soundStringWindowState },
    { "SoundGridWindowState", &MVWindowLayout::soundGridWindowState },
    { "SoundKeysWindowState", &MVWindowLayout::soundKeysWindowState },
    { "MetronomeWindowState", &MVWindowLayout::metronomeWindowState },
    { "PreferencesWindowState", &MVWindowLayout::preferencesWindowState },
    { "LayoutManagerWindowState", &MVWindowLayout::layoutManagerWindowState },
};

constexpr const char* mainWindowBoundsName = "MainWindowBounds";
constexpr const char* customLayoutDetailName = "CustomLayoutDetailState";
constexpr const char* mainWindowTabKey = "mainWindowTab";
constexpr const char* analysisListName = "AnalysisWindowStates";
constexpr const char* customWindowListName = "CustomLayoutWindowStates";
constexpr const char* presetNameKey = "name";
} // namespace

std::unique_ptr<juce::XmlElement> MVWindowBounds::getState (const juce::String& elementName) const
{
    auto e = std::make_unique<juce::XmlElement> (elementName);
    writeBounds (*e, left, top, width, height);
    return e;
}

void MVWindowBounds::setState (const juce::XmlElement& element)
{
    readBounds (element, left, top, width, height);
}

void MVWindowState::setBounds (juce::Rectangle<int> r)
{
    left = r.getX();
    top = r.getY();
    width = r.getWidth();
    height = r.getHeight();
}

std::unique_ptr<juce::XmlElement> MVWindowState::getState (const juce::String& elementName) const
{
    auto e = std::make_unique<juce::XmlElement> (elementName);
    e->setAttribute ("attached", formatBool (attached));
    writeBounds (*e, left, top, width, height);
    return e;
}

void MVWindowState::setState (const juce::XmlElement& element)
{
    readAttribute (element, "attached", attached);
    readBounds (element, left, top, width, height);
}

std::unique_ptr<juce::XmlElement> MVAnalysisWindowState::getState() const
{
    auto e = std::make_unique<juce::XmlElement> (elementName);
    e->setAttribute ("plotType", formatInt (plotType));
    e->setAttribute ("plotMaximised", formatBool (plotMaximised));
    writeBounds (*e, left, top, width, height);
    return e;
}

void MVAnalysisWindowState::setState (const juce::XmlElement& element)
{
    // A plot type outside 0 to 4 is refused like an unreadable one: "7" leaves plotType as it was,
    // which is 0 for a window just added by the layout's setState.
    readAttribute (element, "plotType", plotType, 0, 4);
    readAttribute (element, "plotMaximised", plotMaximised);
    readBounds (element, left, top, width, height);
}

std::unique_ptr<juce::XmlElement> MVCustomLayoutWindowState::getState() const
{
    // The pane tree creates the element and the bounds are added to that same element, so the
    // tree's root must not use left, top, width or height for attributes of its own.
    auto e = paneTree.getState (elementName);
    writeBounds (*e, left, top, width, height);
    return e;
}

void MVCustomLayoutWindowState::setState (const juce::XmlElement& element)
{
    paneTree.setState (element);
    readBounds (element, left, top, width, height);
}

std::unique_ptr<juce::XmlElement> MVWindowLayout::getState() const
{
    auto e = std::make_unique<juce::XmlElement> (elementName);
    e->setAttribute (mainWindowTabKey, formatInt (mainWindowTab));
    // addChildElement takes ownership of a raw pointer, hence the release(); the parent deletes
    // its children with itself.
    e->addChildElement (mainWindowBounds.getState (mainWindowBoundsName).release());
    for (const auto& slot : windowStateSlots)
        e->addChildElement ((this->*(slot.state)).getState (slot.name).release());
    e->addChildElement (customLayoutDetailState.getState (customLayoutDetailName).release());

    // The list element is written even when there are no windows. On reading, an empty list means
    // "no windows", whereas a missing one leaves the present windows alone.
    auto* analysis = e->createNewChildElement (analysisListName);
    for (const auto& window : analysisWindowStates)
        analysis->addChildElement (window.getState().release());

    auto* custom = e->createNewChildElement (customWindowListName);
    for (const auto& window : customLayoutWindowStates)
        custom->addChildElement (window.getState().release());
    return e;
}

void MVWindowLayout::setState (const juce::XmlElement& element)
{
    readAttribute (element, mainWindowTabKey, mainWindowTab);
    if (const auto* bounds = element.getChildByName (mainWindowBoundsName))
        mainWindowBounds.setState (*bounds);
    for (const auto& slot : windowStateSlots)
        if (const auto* child = element.getChildByName (slot.name))
            (this->*(slot.state)).setState (*child);
    if (const auto* detail = element.getChildByName (customLayoutDetailName))
        customLayoutDetailState.setState (*detail);

    if (const auto* analysis = element.getChildByName (analysisListName))
    {
        analysisWindowStates.clear();
        // Each window starts from a default-constructed entry, so an attribute missing from the
        // file yields the default, for example 500 by 650, and not a value of the window that
        // stood at that position before.
        for (const auto* child : analysis->getChildWithTagNameIterator (MVAnalysisWindowState::elementName))
            analysisWindowStates.emplace_back().setState (*child);
    }
    if (const auto* custom = element.getChildByName (customWindowListName))
    {
        customLayoutWindowStates.clear();
        for (const auto* child : custom->getChildWithTagNameIterator (MVCustomLayoutWindowState::elementName))
            customLayoutWindowStates.emplace_back().setState (*child);
    }
}

std::vector<std::string> MVWindowLayout::Presets::names() const
{
    std::vector<std::string> result;
    result.reserve (entries.size());
    for (const auto& entry : entries)
        result.push_back (entry.name);
    return result;
}

int MVWindowLayout::Presets::indexOf (const std::string& name) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return static_cast<int> (i);
    return -1;
}

std::unique_ptr<juce::XmlElement> MVWindowLayout::Presets::getState() const
{
    auto e = std::make_unique<juce::XmlElement> (elementName);
    for (const auto& entry : entries)
    {
        auto child = entry.layout.getState();
        // The name sits on the layout's own element, beside mainWindowTab. It is converted as
        // UTF-8 explicitly, because juce::String's plain char constructor expects ASCII.
        child->setAttribute (presetNameKey, juce::String::fromUTF8 (entry.name.c_str()));
        e->addChildElement (child.release());
    }
    return e;
}

void MVWindowLayout::Presets::setState (const juce::XmlElement& element)
{
    entries.clear();
    for (const auto* child : element.getChildWithTagNameIterator (MVWindowLayout::elementName))
    {
        // The reference holds only until the next emplace_back, which may move the entries, so
        // both parts are filled within this pass. An element without a name still becomes a
        // preset, with an empty name.
        auto& entry = entries.emplace_back();
        entry.name = child->getStringAttribute (presetNameKey).toStdString();
        entry.layout.setState (*child);
    }
}
