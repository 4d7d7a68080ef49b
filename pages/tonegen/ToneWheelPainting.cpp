// The pitch wheel's drawing: the face (made once per size), a highlight for the
// sector of every sounding note, and the arc at the detected pitch.
#include "controller/ActionBridge.h"
#include "pages/tonegen/ToneWheel.h"
#include "state/AppState.h"

#include <cmath>
#include <vector>

namespace
{
// Radii as fractions of the width (and of the height, for a wheel that is not square).
struct FaceGeometry
{
    float centreDisc = 0.27f;  // presses inside play nothing
    float trackOuter = 0.325f; // the dark ring the live arc runs in
    float highlightOuter = 0.493f;
    float rim = 0.497f;
    float rimThickness = 0.006f;
    float separatorThickness = 0.004f;
    float centreRimThickness = 0.005f;
};
constexpr FaceGeometry face;

struct FaceColours
{
    juce::uint32 ringTop = 0xfff5f5f5;
    juce::uint32 ringBottom = 0xffdcdcdc;
    juce::uint32 blackKeySector = 0x1f000000; // over the ring
    juce::uint32 separator = 0x33000000;
    juce::uint32 rim = 0xff7a7a7a;
    juce::uint32 track = 0xff3a3a3a;
    juce::uint32 centreInner = 0xff2e2e2e;
    juce::uint32 centreOuter = 0xff1a1a1a;
    juce::uint32 centreRim = 0xff5c5c5c;
    juce::uint32 highlight = 0x8c66ccff;    // a sounding note
    juce::uint32 keyHighlight = 0x99ffa040; // a sounding note on the key, under a custom temperament
    juce::uint32 liveInTune = 0xff22ff11;
    juce::uint32 liveOutOfTune = 0xffffff44;
};
constexpr FaceColours colours;

constexpr bool blackKey[12] = { false, true, false, true, false, false, true, false, true, false, true, false };

constexpr float sectorHalfAngle = 0.2617994f; // 15 degrees
constexpr float liveArcRadius = 0.299f;
constexpr float liveArcThickness = 0.03f; // of the height

float sectorAngle (int pitchClass)
{
    return (float)pitchClass * 2.0f * sectorHalfAngle;
}

/** The ring between two radii over one sector, in a unit square (centre 0.5, 0.5);
    angle 0 at the top, clockwise. */
juce::Path ringSector (float inner, float outer, float centreAngle)
{
    juce::Path p;
    p.addCentredArc (0.5f, 0.5f, outer, outer, 0.0f, centreAngle - sectorHalfAngle, centreAngle + sectorHalfAngle,
                     true);
    p.addCentredArc (0.5f, 0.5f, inner, inner, 0.0f, centreAngle + sectorHalfAngle, centreAngle - sectorHalfAngle,
                     false);
    p.closeSubPath();
    return p;
}

juce::Path unitEllipse (float radius)
{
    juce::Path p;
    p.addEllipse (0.5f - radius, 0.5f - radius, 2.0f * radius, 2.0f * radius);
    return p;
}

/** Bands of rows of the ellipse inscribed in w x h: in each band the part inside
    the ellipse in every row goes to interior, the rest of the band's extent (where
    the outline crosses it) to edge. */
void findDiscBands (int w, int h, std::vector<juce::Rectangle<int>>& interior, std::vector<juce::Rectangle<int>>& edge)
{
    constexpr int bandRows = 16; // fewer draws against fewer blended pixels
    const double cx = w * 0.5, cy = h * 0.5, rx = w * 0.5, ry = h * 0.5;
    auto halfWidthAt = [&] (double dy) { return dy >= ry ? -1.0 : rx * std::sqrt (1.0 - (dy / ry) * (dy / ry)); };
    for (int y0 = 0; y0 < h; y0 += bandRows)
    {
        const int y1 = juce::jmin (h, y0 + bandRows);
        const double top = std::abs (y0 - cy), bottom = std::abs (y1 - cy);
        const double nearest = (y0 <= cy && cy <= y1) ? 0.0 : std::min (top, bottom);
        const double outer = halfWidthAt (nearest), inner = halfWidthAt (std::max (top, bottom));
        if (outer < 0.0)
            continue;
        const int outerLeft = juce::jmax (0, (int)std::floor (cx - outer));
        const int outerRight = juce::jmin (w, (int)std::ceil (cx + outer));
        const int innerLeft = inner < 0.0 ? outerRight : juce::jmax (outerLeft, (int)std::ceil (cx - inner));
        const int innerRight = inner < 0.0 ? outerRight : juce::jmin (outerRight, (int)std::floor (cx + inner));
        if (innerRight > innerLeft)
        {
            interior.push_back ({ innerLeft, y0, innerRight - innerLeft, y1 - y0 });
            edge.push_back ({ outerLeft, y0, innerLeft - outerLeft, y1 - y0 });
            edge.push_back ({ innerRight, y0, outerRight - innerRight, y1 - y0 });
        }
        else
        {
            edge.push_back ({ outerLeft, y0, outerRight - outerLeft, y1 - y0 });
        }
    }
}

int positiveModulo (int value, int modulus)
{
    return ((value % modulus) + modulus) % modulus;
}
} // namespace

void ToneWheel::renderFace()
{
    const int w = getWidth(), h = getHeight();
    const auto toSize = juce::AffineTransform::scale ((float)w, (float)h);
    for (int pc = 0; pc < 12; ++pc)
    {
        sectorHighlights[(size_t)pc] = ringSector (face.trackOuter, face.highlightOuter, sectorAngle (pc));
        sectorHighlights[(size_t)pc].applyTransform (toSize);
    }

    faceInterior.clear();
    faceEdge.clear();
    if (w <= 0 || h <= 0)
    {
        faceImage = opaqueFaceImage = {};
        return;
    }
    findDiscBands (w, h, faceInterior, faceEdge);

    faceImage = juce::Image (juce::Image::ARGB, w, h, true);
    drawFace (faceImage);
    opaqueFaceImage = faceImage.convertedToFormat (juce::Image::RGB);
}

void ToneWheel::drawFace (juce::Image& image) const
{
    const int w = image.getWidth(), h = image.getHeight();
    const auto toSize = juce::AffineTransform::scale ((float)w, (float)h);
    juce::Graphics g (image);
    const float fw = (float)w, fh = (float)h;
    const float unit = juce::jmin (fw, fh);

    g.setGradientFill (juce::ColourGradient (juce::Colour (colours.ringTop), 0.0f, 0.0f,
                                             juce::Colour (colours.ringBottom), 0.0f, fh, false));
    g.fillPath (unitEllipse (0.5f), toSize);

    g.setColour (juce::Colour (colours.blackKeySector));
    for (int pc = 0; pc < 12; ++pc)
        if (blackKey[pc])
            g.fillPath (ringSector (face.trackOuter, 0.5f, sectorAngle (pc)), toSize);

    g.setColour (juce::Colour (colours.separator));
    for (int pc = 0; pc < 12; ++pc)
    {
        const float a = sectorAngle (pc) + sectorHalfAngle;
        const float dx = std::sin (a), dy = -std::cos (a);
        g.drawLine ((0.5f + face.trackOuter * dx) * fw, (0.5f + face.trackOuter * dy) * fh, (0.5f + face.rim * dx) * fw,
                    (0.5f + face.rim * dy) * fh, face.separatorThickness * unit);
    }

    g.setColour (juce::Colour (colours.rim));
    {
        auto rim = unitEllipse (face.rim);
        rim.applyTransform (toSize);
        g.strokePath (rim, juce::PathStrokeType (face.rimThickness * unit));
    }

    g.setColour (juce::Colour (colours.track));
    g.fillPath (unitEllipse (face.trackOuter), toSize);

    g.setGradientFill (juce::ColourGradient (juce::Colour (colours.centreInner), fw * 0.5f, fh * 0.4f,
                                             juce::Colour (colours.centreOuter), fw * 0.5f,
                                             fh * 0.5f + face.centreDisc * fh, true));
    g.fillPath (unitEllipse (face.centreDisc), toSize);
    g.setColour (juce::Colour (colours.centreRim));
    {
        auto centreRim = unitEllipse (face.centreDisc);
        centreRim.applyTransform (toSize);
        g.strokePath (centreRim, juce::PathStrokeType (face.centreRimThickness * unit));
    }
}

void ToneWheel::paint (juce::Graphics& g)
{
    // Made at this size by resized(). Scaled, the bands would be resampled one by
    // one and could show their seams: then the face is drawn whole.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        g.drawImageAt (faceImage, 0, 0);
    else
        for (auto [bands, image] : { std::pair (&faceInterior, &opaqueFaceImage), std::pair (&faceEdge, &faceImage) })
            for (const auto& r : *bands)
                g.drawImage (*image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), r.getX(), r.getY(), r.getWidth(),
                             r.getHeight());
    if (g.isClipEmpty())
        return;

    // What the highlights need is copied under the lock and drawn after it.
    std::array<int, ActionBridge::numVoiceSlots> notes{};
    int sounding = 0;
    const auto* b = bridge();
    if (b != nullptr)
    {
        const juce::ScopedLock voices (b->voiceLock);
        for (const auto& v : b->voiceSlots)
            if (v.active)
                notes[(size_t)sounding++] = v.requestedNote;
    }

    const auto& config = AppState::getInstance()->config;
    const int offset = b != nullptr ? (int)b->getTransposeOffset() : 0;
    const int keyPitchClass = positiveModulo (juce::roundToInt (config.key_note) - offset, 12);
    for (int i = 0; i < sounding; ++i)
    {
        const int pc = positiveModulo (notes[(size_t)i], 12);
        const bool onKey = config.use_custom_temperament && pc == keyPitchClass;
        g.setColour (juce::Colour (onKey ? colours.keyHighlight : colours.highlight));
        g.fillPath (sectorHighlights[(size_t)pc]);
    }

    if (liveShown && config.show_pitch_wheel_tuner)
    {
        const int pc = positiveModulo (liveNote, 12);
        const float a = (liveCents * 0.01f + (float)pc) * 2.0f * sectorHalfAngle;
        const float w = (float)getWidth(), h = (float)getHeight();
        juce::Path arc;
        arc.addCentredArc (w * 0.5f, h * 0.5f, liveArcRadius * w, liveArcRadius * h, 0.0f, a - sectorHalfAngle,
                           a + sectorHalfAngle, true);
        const bool inTune = std::abs (liveCents) <= liveInTuneCents;
        g.setColour (juce::Colour (inTune ? colours.liveInTune : colours.liveOutOfTune));
        g.strokePath (arc, juce::PathStrokeType (liveArcThickness * h));
    }
}
