#pragma once

#include <juce_graphics/juce_graphics.h>
#include <optional>

/** The two-finger spread of the harmonics plot, fed with touches by index,
    position and time: once two touches are down and the first has been down
    for at least 401 ms, spreading them apart by a 72nd of the plot's width
    removes one partial from 12, down to 1; bringing them back restores them.

    On a desktop only touch screens report a second touch, so the plot also
    takes Ctrl with the mouse wheel as a stand-in (wheelStep). */
class PartialsPinch
{
public:
    static constexpr int maxPartials = 12;
    static constexpr int minPartials = 1;
    static constexpr juce::uint32 minHoldMs = 401; // of the first touch before a move counts
    static constexpr float partialsPerWidth = 72.0f;

    /** Touch 0 goes down: a new gesture; touch 1: the second finger, whose
        horizontal distance from the first is the spread's starting point.
        Other touches are ignored. */
    void touchDown (int index, juce::Point<float> position, juce::uint32 nowMs) noexcept;

    /** A touch moved; the partial count the spread asks for, or nothing when
        the move is not part of a pinch. width: of the plot, in pixels. */
    std::optional<int> touchMoved (int index, juce::Point<float> position, juce::uint32 nowMs, float width) noexcept;

    /** Touch 0 or 1 went up: the gesture ends. */
    void touchUp (int index) noexcept;

    bool isPinching() const noexcept { return pinching; }
    bool hasTwoTouches() const noexcept { return twoTouches; }

    /** The desktop stand-in: one wheel notch up removes a partial (as a spread
        does), down adds one, always within 1 to 12; a sideways scroll changes
        nothing. */
    static int wheelStep (int current, float deltaY) noexcept;

private:
    juce::Point<float> positions[2];
    juce::uint32 firstDownTime = 0;
    float startDistance = 0.0f;
    bool twoTouches = false;
    bool pinching = false;
};
