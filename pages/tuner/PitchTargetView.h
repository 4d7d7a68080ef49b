#pragma once

#include "pages/tuner/TunerDisplayState.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MVConfig;
class TargetSmiley;

/** The round "target" tuner display. The offset from the nearest note is a
    ring growing from the centre of a circular target: inside the in-tune range
    the centre is a filled green disk (smiling once the note is held close
    enough), outside it a half ring opens upward for sharp and downward for flat
    notes, coloured from green through orange to red (pink to magenta when
    sharp). The level can show as a translucent band behind the target, the
    timbre as a short gauge under it, the note-start offset as a second ring,
    and "thinking" faces when the note is far off.

    Owners write the public fields and push values at their poll rate; the
    setters repaint only when what is shown changes. Message thread only. */
class PitchTargetView : public juce::Component, public TunerDisplayState
{
public:
    PitchTargetView();
    ~PitchTargetView() override;

    /** Loads one family's (0 wind, 1 strings, 2 voice) limits for every level, each level's
        table putting the in-tune limit at 0.25 and the thinking limit at 1, and makes the
        family's stored level current. */
    void setupCentThresholds (MVConfig& config, int family);

    /** The display ratio of an offset, 0 to 2: a result that is not a finite number is 0. */
    float centsToRadiusRatio (float cents) const;

    /** A new offset and level. A negative magnitude means "no new level": the stored
        one stays. */
    void setOffsetCentsWithMagnitude (float cents, float magnitude);

    /** A new note-start offset and its timbre (the third argument is not used). */
    void setOnsetOffsetCents (float cents, float timbre, float unused = 0.0f);

    /** New timbre values; changes of 0.000001 or less are ignored. Never repaints: the
        next offset or the owner's repaint shows them. */
    void setTimbre (float timbre, float secondary);

    void paint (juce::Graphics&) override;

    //==============================================================================
    // Settings owners write directly (then repaint).
    bool showOnset = false;
    bool showVolume = true;
    bool showVolumeInPlainStyle = true;
    bool showTimbre = true;
    /** The look without faces and timbre gauge, also the look while no note is detected. */
    bool plainStyle = true;
    int alignment = 0; // 0 centred, 2 pushed to the right edge
    float scale = 0.890625f;
    float lineScale = 1.0f;
    bool thickenBeyondRange = true;
    /** How long the note has been held in tune (0..1); the owner copies it into the smiley. */
    float holdAmount = 0.0f;
    /** The note the owner shows with the target; the drawing does not use it. */
    int displayedNote = -1;
    /** The face an owner lays over the target; not owned, may be null. */
    TargetSmiley* smiley = nullptr;

    //==============================================================================
    // State, readable by owners and tests.
    float magnitude = 0.0f; // the level, linear full scale
    float timbre = 0.0f, timbreSecondary = 0.0f;
    juce::Colour timbreColour;

    /** Where the target sits in the view. */
    struct Geometry
    {
        float side = 0.0f;                 // the smaller side of the view
        float diameter = 0.0f;             // scale × side
        juce::Point<float> centre;         // of the target
        juce::Rectangle<float> target;     // the target's square (diameter × diameter)
        juce::Rectangle<float> faceSquare; // 0.4 × diameter, centred
    };
    Geometry getGeometry() const;

    struct Look
    {
        static constexpr float inTuneRatio = 0.251f; // ratios up to this draw the in-tune disk
        static constexpr float faceShare = 0.4f;     // of the diameter
        static constexpr float halfFaceFrom = 0.4f, halfFaceTo = 1.0f;
        static constexpr float halfFaceAlpha = 0.6f;
        static constexpr float diskFrom = 0.3f, diskGrowth = 0.7f; // disk share = from + growth × hold
        static constexpr float diskOpacity = 0.9f;
        static constexpr float ringShare = 0.035f; // of the side, times lineScale
        static constexpr float thickenWithVolume = 1.4f, thickenAlone = 2.0f;
        static constexpr float onsetInTuneShare = 0.3f; // of the diameter
        static constexpr float smallTarget = 80.0f;     // px: below, thin onset outline
        static constexpr float bandHeightShare = 0.75f; // of the side at magnitude 1
        static constexpr float bandOpacity = 0.8f;
        static constexpr float gaugeShare = 0.03f; // of the side
        static constexpr float gaugeOpacity = 0.9f;
        static constexpr juce::uint32 secondaryTimbreColour = 0xffcc00ff;
        static constexpr float scaleOpacity = 0.1f;
        static constexpr juce::uint32 outline = 0x33b2b2b2;
    };

    /** How many repaints the setters and updates have asked for: quiet updates must ask none. */
    int getRepaintCount() const noexcept { return repaintCount; }

private:
    struct Settings; // the application settings the drawing reads

    void paintVolumeBand (juce::Graphics&, const Geometry&) const;
    void paintTimbreGauge (juce::Graphics&, const Geometry&) const;
    void paintScaleAndOutline (juce::Graphics&, const Geometry&) const;
    void paintFaces (juce::Graphics&, const Geometry&, const Settings&) const;
    void paintMainRing (juce::Graphics&, const Geometry&, const Settings&, bool smile) const;
    void paintOnsetRing (juce::Graphics&, const Geometry&) const;
    void updateSmiley (const Geometry&, bool shown);
    float ringWidth (const Geometry& g) const noexcept { return Look::ringShare * g.side * lineScale; }
    void requestRepaint();

    int repaintCount = 0;

    /** The colour scale and outline as last drawn, for the target's place and the
        display's pixel scale. */
    struct ScaleCache
    {
        juce::Image image;
        juce::Rectangle<float> target;
        float pixelScale = 0.0f;
    };
    mutable ScaleCache scaleCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchTargetView)
};
