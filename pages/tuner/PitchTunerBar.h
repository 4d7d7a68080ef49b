#pragma once

#include "model/NotationType.h"
#include "pages/tuner/LongPressableComponent.h"
#include "pages/tuner/PitchTunerBarLegend.h"
#include "pages/tuner/TunerDisplayState.h"

#include <optional>

class DrawableComponent;
class MidiVoiceOperations;
class MVConfig;

/** The horizontal "bar" tuner display. A coloured indicator slides left (flat)
    or right (sharp) of the centre of a dark track in proportion to the offset;
    a centred in-tune zone lights up while the offset is within the in-tune
    range; a translucent marker shows the offset at the note's start in the
    colour of its timbre; a legend labels the track in cents; the note name,
    accidental and octave sit in the middle.

    Pressing the bar sounds the shown note; holding it for a second keeps the
    tone sounding until the next press.

    Owners push values at their own poll rate and write the public fields
    directly, then call updateState. Message thread only. */
class PitchTunerBar : public LongPressableComponent, public TunerDisplayState
{
public:
    PitchTunerBar();
    ~PitchTunerBar() override;

    /** Loads one family's (0 wind, 1 strings, 2 voice) limits for all four levels from
        the settings, makes the family's stored level current and updates the legend. */
    void setupCentThresholds (MVConfig& config, int family);

    /** The display ratio of an offset: 0 at the centre, 1 at the ends of the track,
        more beyond; an offset that gives no finite ratio shows at the centre. */
    float centsToRadiusRatio (float cents) const;

    /** A new current offset; recolours and moves the indicator only when its ratio or
        side changed. */
    void setOffsetCents (float cents);

    /** A new note-start offset and its timbre (the third argument is not used); the
        marker moves at the next updateState. */
    void setOnsetOffsetCents (float cents, float timbre, float unused = 0.0f);

    /** Shows a note's name, accidental and octave; nothing happens for the note already
        shown in the notation already in use. */
    void setNote (int midiNote);

    /** Enters or leaves the look without a detected pitch. */
    void setIdle (bool shouldBeIdle);

    /** Recomputes indicator, zone and marker from the current values and repaints. */
    void updateState();

    /** Applies the active level to the legend and the in-tune zone. */
    void updateLegendView();

    /** Stops the reference tone when the bar started one. */
    void cancelNotePlay();

    void onLongPress() override;
    void onShortPress() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    // Settings owners write directly (then updateState).
    bool showLabels = true;
    bool showOnsetMarker = true;
    bool idle = false;
    /** Doubles the indicator's width beyond the thinking limit (ratio above 1). */
    bool wideIndicatorBeyondRange = true;
    /** Values other displays keep beside the bar; the drawing does not use them. */
    float stabilityRatio = 0.0f; // 0..1, written before setOffsetCents
    float holdProgress = 0.0f;   // 0..1, how long the note has been held
    float styleOption = 3.0f;
    bool showTuner = true;

    /** Where the reference tone plays; null: the controller's voices. */
    MidiVoiceOperations* voiceOperations = nullptr;

    //==============================================================================
    // State, readable by owners and tests.
    float inTuneRatio = 1.0f; // the in-tune limit's display ratio
    std::optional<int> shownNote;
    bool idleDrawn = false;
    std::optional<int> playingVoice;
    bool sustaining = false;

    struct Palette
    {
        static constexpr juce::uint32 text = 0xffcfcfcf;
        static constexpr juce::uint32 darkFill = 0xff262626;
        static constexpr juce::uint32 zoneOutline = 0xff666666;
        static constexpr juce::uint32 idleOutline = 0xb24c4c4c;
        static constexpr juce::uint32 zoneStartOutline = 0x80666666;
        static constexpr juce::uint32 trackFill = 0xb21a1a1a;
        static constexpr juce::uint32 trackOutline = 0x80808080;
        static constexpr juce::uint32 playingFill = 0xff808080;
        static constexpr juce::uint8 onsetFillAlpha = 0x59;
    };

    /** Indicator and marker geometry for a bar of the given size. */
    struct Layout
    {
        static constexpr float indicatorShare = 0.035f; // of the width, at most maxIndicatorWidth
        static constexpr float maxIndicatorWidth = 16.0f;
        static constexpr float top = 0.15f, bottom = 0.85f; // shares of the height
        static constexpr float cornerSize = 8.0f;
    };

    /** Component alphas of the lit zone by |offset|. */
    struct ZoneAlpha
    {
        static constexpr float centred = 0.95f;  // within centredCents
        static constexpr float smiling = 0.625f; // within the smile limit
        static constexpr float inTune = 0.35f;   // within the in-tune limit
        static constexpr float outside = 0.5f;   // dark zone
        static constexpr float centredCents = 0.5f;
    };

    static constexpr float idleLabelAlpha = 0.4f;

    /** How many repaints the setters and updates have asked for: quiet updates must ask none. */
    int getRepaintCount() const noexcept { return repaintCount; }

    PitchTunerBarLegend legend;
    juce::Label noteLabel, hintLabel, accidentalLabel, octaveLabel;

private:
    void layOutZone();
    void placeMarker (DrawableComponent&, float markerRatio, float cents, float width);
    void applyNoteFont();
    void requestRepaint();
    MidiVoiceOperations* voices() const;

    std::unique_ptr<DrawableComponent> zone, track, indicator, onsetMarker;
    NotationType shownNotation = kNumNotationTypes;
    int repaintCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchTunerBar)
};
