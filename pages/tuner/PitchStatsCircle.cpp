/*
 * Shows three pitch shares as a disk with two split bands, or as a smiley when the in-tune share
 * is high. setInTuneRatio stores new values and calls refresh, which scales the shares to the
 * component's size, rebuilds the disk, has drawArc build the four half rings, and then picks which
 * child is visible and how strong the colours are. Child components do the drawing, so new values
 * or a new size must go through refresh to be seen.
 */
#include "pages/tuner/PitchStatsCircle.h"

namespace
{
struct Colours
{
    juce::uint32 disk = 0xff33b233;
    juce::uint32 near = 0xffcc801a;
    juce::uint32 far = 0xffb23333;
};
constexpr Colours colours;

// The smiley's face, face outline, mouth and eyes.
struct SmileyColours
{
    juce::uint32 faceFill = 0xffcfcfcf;
    juce::uint32 faceOutline = 0xff00ff33;
    juce::uint32 mouth = 0xff666666;
    juce::uint32 eyes = 0xff00ff33;
};
constexpr SmileyColours smileyColours;
} // namespace

PitchStatsCircle::PitchStatsCircle()
{
    smiley.face.setFill (juce::Colour (smileyColours.faceFill));
    smiley.face.setStrokeFill (juce::Colour (smileyColours.faceOutline));
    smiley.mouth.setStrokeFill (juce::Colour (smileyColours.mouth));
    smiley.eyes.setStrokeFill (juce::Colour (smileyColours.eyes));
    addChildComponent (smiley);

    rings.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (rings);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        auto path = std::make_unique<juce::DrawablePath>();
        paths[i] = path.get();
        parts[i] = DrawableComponent::create (std::move (path));
        parts[i]->setInterceptsMouseClicks (false, false);
        rings.addAndMakeVisible (*parts[i]);
    }
    getPath (disk).setFill (juce::Colour (colours.disk));
}

PitchStatsCircle::~PitchStatsCircle() = default;

PitchStatsCircle::HalfWeights PitchStatsCircle::directionWeights (int sharp, int flat)
{
    const int n = sharp + flat;
    const float s = n > 0 ? (float)sharp / (float)n : 0.0f;
    const float l = n > 0 ? (float)flat / (float)n : 0.0f;
    // The half that is not dominant keeps its share: 30 sharp and 10 flat give 1 above and 0.25
    // below, while 5 and 5 give 0.5 above and 1 below.
    return { s > l ? 1.0f : s, l < s ? l : 1.0f };
}

void PitchStatsCircle::setInTuneRatio (float newInTune, float newNear, float newFar, float newSharpOffset,
                                       float newFlatOffset, int newSharpAmount, int newFlatAmount)
{
    // Clamped before the comparison, so a share that goes from 1.0 to 1.2 counts as unchanged and
    // causes no redraw.
    newInTune = juce::jmin (newInTune, 1.0f);
    newNear = juce::jmin (newNear, 1.0f);
    newFar = juce::jmin (newFar, 1.0f);

    const bool same = newInTune == inTune && newNear == near && newFar == far && newSharpOffset == sharpOffset &&
                      newFlatOffset == flatOffset && newSharpAmount == sharpAmount && newFlatAmount == flatAmount;
    // A circle that was emptied while these values were stored must still be
    // drawn again once it may be.
    if (same && !refreshSkipped)
        return;

    inTune = newInTune;
    near = newNear;
    far = newFar;
    sharpOffset = newSharpOffset;
    flatOffset = newFlatOffset;
    sharpAmount = newSharpAmount;
    flatAmount = newFlatAmount;
    refresh();
}

void PitchStatsCircle::drawArc (juce::DrawablePath& arc, float radius, juce::Colour colour, float thickness,
                                bool upperHalf)
{
    const float cx = (float)getWidth() * 0.5f, cy = (float)getHeight() * 0.5f;
    // JUCE measures arc angles clockwise from twelve o'clock, so the upper half starts at nine
    // o'clock and the lower at three, and adding pi sweeps half a turn.
    const float from = upperHalf ? -juce::MathConstants<float>::halfPi : juce::MathConstants<float>::halfPi;
    juce::Path path;
    // A band of no thickness is left out rather than drawn as a hairline.
    if (thickness > 0.0f && radius > 0.0f)
        path.addCentredArc (cx, cy, radius, radius, 0.0f, from, from + juce::MathConstants<float>::pi, true);
    arc.setPath (path);
    arc.setFill (juce::Colours::transparentBlack);
    arc.setStrokeFill (colour);
    arc.setStrokeType (juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void PitchStatsCircle::refresh()
{
    if (suspendRefresh)
    {
        refreshSkipped = true;
        return;
    }
    refreshSkipped = false;

    const float w = (float)getWidth(), h = (float)getHeight();
    const auto weights = directionWeights (sharpAmount, flatAmount);

    const float d = juce::jmin (w - 2.0f, h - 2.0f);
    float i = inTune * d, m = near * d, f = far * d;
    // Scales the shares to fill the diameter even when they add up to less than 1: with d at 100,
    // shares of 0.4, 0.2 and 0.2 give 40, 20 and 20, and dividing by 0.8 makes them 50, 25 and 25.
    const float total = d > 0.0f ? (i + m + f) / d : 0.0f;
    if (total > 0.0f)
    {
        i /= total;
        m /= total;
        f /= total;
    }

    juce::Path diskPath;
    if (i > 0.0f)
        diskPath.addEllipse (w * 0.5f - i * 0.5f, h * 0.5f - i * 0.5f, i, i);
    getPath (disk).setPath (diskPath);

    // Each band lies outside the disk, near first, as thick as half its share,
    // so at full weight the disk and both bands fill the diameter exactly.
    const float halfWeight[2] = { weights.upper, weights.lower };
    for (int half = 0; half < 2; ++half)
    {
        const bool upper = half == 0;
        // An arc's radius is the middle of its stroke. With i at 50 and m and f at 25, a full near
        // band has radius 31.25 and thickness 12.5, covering 25 to 37.5 from the centre; the far
        // band continues to 50. A smaller weight thins both bands and moves the far one inwards.
        const float mw = m * halfWeight[half];
        const float fw = f * halfWeight[half];
        drawArc (getPath (upper ? nearUpper : nearLower), i * 0.5f + mw * 0.25f, juce::Colour (colours.near), mw * 0.5f,
                 upper);
        drawArc (getPath (upper ? farUpper : farLower), i * 0.5f + mw * 0.5f + fw * 0.25f, juce::Colour (colours.far),
                 fw * 0.5f, upper);
    }

    // Tests the ratio as stored, not the scaled share: 0.5 in tune with nothing near or far fills
    // the whole disk but shows no smiley.
    const bool showSmiley = inTune >= smileyShare;
    smiley.openMouth = inTune > bigSmileShare;
    smiley.setVisible (showSmiley);
    rings.setVisible (!showSmiley);
    getPart (disk).setVisible (true);
    smiley.repaint();

    // The largest share stands out; the rest are drawn a little quieter.
    float diskAlpha = quietAlpha, nearAlpha = quietAlpha, farAlpha = quietAlpha;
    if (inTune > near && inTune > far)
        diskAlpha = 1.0f;
    else if (near > inTune && near > far)
        nearAlpha = 1.0f;
    else
        farAlpha = 1.0f;
    getPart (disk).setAlpha (diskAlpha);
    getPart (nearUpper).setAlpha (nearAlpha);
    getPart (nearLower).setAlpha (nearAlpha);
    getPart (farUpper).setAlpha (farAlpha);
    getPart (farLower).setAlpha (farAlpha);

    rings.repaint();
}

void PitchStatsCircle::resized()
{
    const auto area = getLocalBounds();
    smiley.setBounds (area);
    rings.setBounds (area);
    // The paths use this component's coordinates, so the parts must cover the same area.
    for (auto& part : parts)
        part->setBounds (area);
    refresh();
}
