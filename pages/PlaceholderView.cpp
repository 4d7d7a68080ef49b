/*
 * Draws a framed name and counts recorded operations by scanning the call list for exact matches.
 */
#include "pages/PlaceholderView.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xff14181d;
constexpr juce::uint32 outlineColour = 0xff2c343d;
constexpr juce::uint32 nameColour = 0xff8797a6;
constexpr float nameHeight = 20.0f;
constexpr int margin = 6;
} // namespace

PlaceholderView::PlaceholderView (const juce::String& name)
    : juce::Component (name)
{
    // Runs in the base constructor, before any member of a derived class exists; calling an empty
    // std::function would throw.
    if (onCreated)
        onCreated (name);
}

PlaceholderView::~PlaceholderView() = default;

int PlaceholderView::countOf (const juce::String& operation) const
{
    int n = 0;
    for (const auto& call : calls)
        if (call == operation)
            ++n;
    return n;
}

void PlaceholderView::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().reduced (margin);
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (outlineColour));
    g.drawRect (area, 1);
    g.setColour (juce::Colour (nameColour));
    g.setFont (juce::Font (nameHeight));
    // The margin is taken twice, so the name starts 12 pixels from each edge, 6 inside the
    // outline.
    g.drawFittedText (getName(), area.reduced (margin), juce::Justification::centred, 2, 0.5f);
}
