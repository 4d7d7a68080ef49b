#pragma once

#include "pages/analysis/ArrowComponent.h"
#include "pages/tuner/PitchTargetView.h"

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

class MVConfig;

namespace KavoAudio
{
class TuningManager;
}

/** One note of the interval trainer's strip: its name, a tuner target for how
    well it was pitched and, from the second note on, an arrow, the interval
    from the previous note and how far that interval was off in cents.

    The cell takes no mouse input itself: presses go through to the strip,
    which plays the cell's note. Its children are laid out only while it lies
    in the viewport (the strip says so through setVisibleInStrip). Message
    thread only. */
class IntervalTrainerCell : public juce::Component
{
public:
    /** Interval names by semitones within the octave; the tritone has no
        quality letter, so a space keeps the names equally wide. */
    static constexpr std::array<const char*, 12> intervalNames{ "P1", "m2", "M2", "m3", "M3", "P4",
                                                                " T", "P5", "m6", "M6", "m7", "M7" };

    struct Colours
    {
        static constexpr juce::uint32 inRange = 0xff00ff33, outOfRange = 0xffe6e6e6;
        static constexpr juce::uint32 centsUncoloured = 0xff808080;
        static constexpr juce::uint32 highlight = 0x80333333;
    };

    struct Layout
    {
        static constexpr float largeNameFont = 30.0f, smallNameFont = 20.0f;
        static constexpr int largeNameFromHeight = 150;
        static constexpr int labelHeight = 20, labelMaxWidth = 60;
        static constexpr float nameRow = 1.0f, middleRow = 3.0f, bottomRow = 2.0f;
        static constexpr float arrowShare = 4.0f, targetShare = 5.0f;
        static constexpr float minItem = 10.0f;
        static constexpr float highlightCorner = 5.0f;
    };

    /** How notes are tempered and named: the custom temperament in its key, when
        it is on, and the name offset of the analysis plots. */
    struct Tuning
    {
        const KavoAudio::TuningManager* temperament = nullptr; // null: equal temperament
        float key = 60.0f;
        int nameOffset = 0;

        /** The settings and temperament in force now. */
        static Tuning current();

        /** A whole note moved by the temperament. */
        double temper (double wholeNote) const;
    };

    /** What a cell shows of a note start, and of the one before it when there is one. */
    struct Content
    {
        int note = 0;       // the written note: what the name shows and a tap plays
        float cents = 0.0f; // of the pitch from its tempered target
        bool hasInterval = false;
        juce::String intervalText;  // sign and name, "+P5", "- T"
        float intervalCents = 0.0f; // of the interval from the tempered one
        int arrow = ArrowComponent::none;
    };

    /** The content for a pitch (fractional MIDI note) after an optional previous pitch. */
    static Content describe (double pitch, std::optional<double> previous, const Tuning&);

    IntervalTrainerCell();
    ~IntervalTrainerCell() override;

    /** Shows a content; a text is green while its deviation is within the in-tune
        limit (cents). */
    void show (const Content&, float inTuneLimit);

    void setHighlighted (bool shouldBeHighlighted);
    bool isHighlighted() const noexcept { return highlighted; }

    /** The strip's word on whether the cell lies in the viewport: only then is it
        visible and its children laid out. */
    void setVisibleInStrip (bool shouldBeVisible);
    bool isVisibleInStrip() const noexcept { return visibleInStrip; }

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Label nameLabel;
    ArrowComponent arrow;
    PitchTargetView target;
    juce::Label intervalLabel, centsLabel;

    int noteNumber = 0;  // the note a tap plays
    int recordIndex = 0; // how many cells the strip had made before this one

private:
    bool visibleInStrip = false, highlighted = false;
    juce::FlexBox column, middleRow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IntervalTrainerCell)
};
