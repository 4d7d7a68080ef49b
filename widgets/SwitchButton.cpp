#include "widgets/SwitchButton.h"

namespace
{
struct ColourDefault
{
    int id;
    juce::uint32 argb;
};

constexpr ColourDefault colourDefaults[] = {
    { SwitchButton::knobColourId, 0xffdddddd },
    { SwitchButton::trackOnColourId, 0xe61a6699 },
    { SwitchButton::trackOffColourId, 0xff202020 },
};

constexpr juce::uint32 trackShadow = 0x1a000000;
constexpr int trackInset = 4;

struct Geometry
{
    int rw, rh, knobSize;
};

// A switch inside a component with a private look-and-feel must not fall back
// to that look-and-feel's "unknown colour" black: the ids live on the default one.
juce::Colour switchColour (const juce::Component& c, int id)
{
    if (c.isColourSpecified (id) || c.getLookAndFeel().isColourSpecified (id))
        return c.findColour (id);
    auto& fallback = juce::LookAndFeel::getDefaultLookAndFeel();
    if (fallback.isColourSpecified (id))
        return fallback.findColour (id);
    for (auto& d : colourDefaults)
        if (d.id == id)
            return juce::Colour (d.argb);
    return {};
}

Geometry geometryFor (const juce::Component& c)
{
    const int rw = juce::jmax (0, c.getWidth() - 2 * trackInset);
    const int rh = juce::jmax (0, c.getHeight() - 2 * trackInset);
    return { rw, rh, juce::roundToInt (juce::jmax (0.0f, (float)rh - 2.0f)) };
}
} // namespace

SwitchButton::SwitchCircle::SwitchCircle()
{
    setInterceptsMouseClicks (false, false);
}

void SwitchButton::SwitchCircle::paint (juce::Graphics& g)
{
    g.setColour (switchColour (*this, knobColourId));
    g.fillEllipse (getLocalBounds().toFloat());
}

SwitchButton::SwitchButton (const juce::String& name)
    : juce::Button (name)
{
    auto& lf = juce::LookAndFeel::getDefaultLookAndFeel();
    for (auto& c : colourDefaults)
        if (!lf.isColourSpecified (c.id))
            lf.setColour (c.id, juce::Colour (c.argb));

    setClickingTogglesState (true);
    addAndMakeVisible (knob);
}

SwitchButton::~SwitchButton() = default;

void SwitchButton::resized()
{
    const auto g = geometryFor (*this);
    const int x = getToggleState() ? juce::roundToInt ((float)(g.rw - g.rh) + 5.0f) : 5;
    knob.setBounds (x, 5, g.knobSize, g.knobSize);
}

void SwitchButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto geometry = geometryFor (*this);
    const bool on = getToggleState();
    const juce::Rectangle<float> track ((float)trackInset, (float)trackInset, (float)geometry.rw, (float)geometry.rh);
    const float corner = (float)geometry.rh / 2.0f;

    g.setColour (juce::Colour (trackShadow));
    g.drawRoundedRectangle (track, corner, 2.0f);

    // Laid down twice on purpose: the translucent track colours are chosen
    // for that double coat.
    g.setColour (switchColour (*this, on ? trackOnColourId : trackOffColourId));
    g.fillRoundedRectangle (track, corner);
    juce::Path coat;
    coat.addRoundedRectangle (track, corner);
    g.fillPath (coat);

    // The painted goal lies a pixel or so further out than the laid-out place,
    // closer to the track's ends.
    const juce::Rectangle<int> target (on ? juce::roundToInt ((float)(geometry.rw - geometry.rh) + 6.5f) : 4, 5,
                                       geometry.knobSize, geometry.knobSize);
    // Painting follows every knob move, so only start when the goal changes.
    if (animator.getComponentDestination (&knob) != target)
        animator.animateComponent (&knob, target, 1.0f, animationMs, false, 0.5, 0.5);
}
