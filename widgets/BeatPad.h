#pragma once

#include "widgets/DrawableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One pad of a BeatToggleGrid: a rounded body, an inner highlight for the
    beat now playing, a number or name, and optionally an owner's component
    (a statistics ring) in its lower part.

    The grid sets the fields and draws the pad from them; the pad takes no
    mouse clicks, the grid handles every touch. Children back to front: body,
    highlight, label, display component. */
class BeatPad : public juce::Component
{
public:
    explicit BeatPad (int index);
    ~BeatPad() override;

    /** Fits the drawables to the pad and places the display component at
        (0.05, 0.35, 0.9, 0.6) of it, shown exactly when showDisplay. */
    void resized() override;

    /** Shows another of the owner's components in the pad (null: none); the
        previous one is taken out of the pad. */
    void setDisplayComponent (juce::Component*);

    bool active = false;    // the beat is playing now
    bool selected = false;  // the beat sounds
    bool accented = false;  // drawn in the accent colour, whatever selected says
    bool activeAlt = false; // highlight in the alternative colour (a silenced beat)
    bool enabled = true;    // a disabled pad is drawn at alpha 0.4

    juce::Label label;
    juce::DrawableRectangle activeRect;
    DrawableComponent activeRectComponent{ activeRect };
    juce::DrawableRectangle bodyRect;
    DrawableComponent bodyRectComponent{ bodyRect };
    /** The owner's component for this pad; not owned, and forgotten when the
        owner deletes it. */
    juce::Component::SafePointer<juce::Component> displayComponent;
    /** Position in the grid; pages that show one ring per pad use it as the
        ring's slot. */
    int index;
    bool showDisplay = false;
    /** The owner's number for the pad (the pitch grid keeps the MIDI note). */
    int value = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BeatPad)
};
