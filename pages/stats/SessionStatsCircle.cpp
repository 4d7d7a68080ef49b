/*
 * Draws a face whose accessories and rings show which activities a set of statistics holds. The
 * geometry is computed in updateFromData(), which setData() and resized() also call: it reads the
 * component's size, the data and the accessory settings, rebuilds the paths and places the two
 * pictures. paint() recomputes none of that; it draws the stored parts and lays the rings outward
 * from the stored head diameter and centre. The layout and paint() must agree on ring width and
 * gap, because the layout shrinks the face by the same sums that paint() uses to place the rings.
 */
#include "pages/stats/SessionStatsCircle.h"

#include "widgets/ResourceDrawings.h"

namespace
{
struct RingSize
{
    float radius, arcWidth;
};
constexpr RingSize largeRings{ 50.0f, 16.0f };
constexpr RingSize smallRings{ 28.0f, 10.0f };

// Zero alpha makes that half of PathPart::paint() invisible. The smile needs it because filling an
// open curve closes it with a straight edge, the glasses so that the lenses do not cover the eyes.
struct PartColours
{
    juce::uint32 fill, stroke;
};
constexpr PartColours headColours{ 0xff33ff33, 0xff33ff33 };
constexpr PartColours smileColours{ 0x00000000, 0xff000000 };
constexpr PartColours openMouthColours{ 0xff000000, 0xff000000 };
constexpr PartColours eyeColours{ 0xff000000, 0x00000000 };
constexpr PartColours headphoneColours{ 0x00000000, 0xff00ffff };
constexpr PartColours glassesColours{ 0x00000000, 0xffa622ff };

// The pictures are drawn at twice their size so that large faces stay sharp.
struct Picture
{
    const char* file;
    int width, height;
};
constexpr Picture metronomePictureFile{ "stats_face_metronome.svg", 152, 152 };
constexpr Picture microphonePictureFile{ "stats_face_microphone.svg", 248, 176 };

// Rings around the face in the order they are laid from the inside out; the
// total ring outermost.
constexpr ActivityRingType ringOrder[] = { activityRingSound, activityRingRecord, activityRingMetronome,
                                           activityRingAnalysis, activityRingTotal };

constexpr float ringInsetPerRing = 20.0f; // px of inset per feature ring
constexpr float ringInsetBack = 5.0f;
constexpr float ringGap = 2.0f;
constexpr float smallestSize = 2.0f; // px; a tiny face still draws

void setUp (SessionStatsCircle::PathPart& part, PartColours colours)
{
    part.fill = juce::Colour (colours.fill);
    part.stroke = juce::Colour (colours.stroke);
}

// The pictures are child components without a PathPart flag, so alpha hides them while they keep
// their bounds. Both values, 0 and 1, are exact, so comparing floats with != works.
void setPictureAlpha (juce::ImageComponent& picture, bool shown)
{
    const float alpha = shown ? 1.0f : 0.0f;
    if (picture.getAlpha() != alpha)
        picture.setAlpha (alpha);
}

juce::Rectangle<int> squareAround (float cx, float cy, float side)
{
    return juce::Rectangle<float> (side, side).withCentre ({ cx, cy }).toNearestInt();
}
} // namespace

void SessionStatsCircle::PathPart::paint (juce::Graphics& g) const
{
    if (!visible)
        return;
    g.setColour (fill);
    g.fillPath (path);
    g.setColour (stroke);
    g.strokePath (path, strokeType);
}

//==============================================================================
SessionStatsCircle::SessionStatsCircle (bool shouldShowRings, std::optional<ActivityRingType> ringType, bool large)
    : showRings (shouldShowRings)
{
    setUp (head, headColours);
    setUp (smile, smileColours);
    setUp (openMouth, openMouthColours);
    setUp (eyes, eyeColours);
    setUp (headphones, headphoneColours);
    setUp (glasses, glassesColours);

    const auto size = large ? largeRings : smallRings;
    // With a ring type given, only singleRing is built and rings keeps its default;
    // updateFromData() and paint() then test singleRing to choose between the two styles. Nothing
    // is laid out here, so the face parts stay invisible until the first updateFromData().
    if (ringType.has_value())
        singleRing = ActivityRing{
            showRings, activityRingImage (*ringType), activityRingColour (*ringType), size.radius, size.arcWidth, true,
            *ringType
        };
    else
        rings = { size.radius, size.arcWidth };

    metronomePicture.setImage (ResourceDrawings::getImage (metronomePictureFile.file, metronomePictureFile.width,
                                                           metronomePictureFile.height));
    microphonePicture.setImage (ResourceDrawings::getImage (microphonePictureFile.file, microphonePictureFile.width,
                                                            microphonePictureFile.height));
    for (auto* picture : { &metronomePicture, &microphonePicture })
    {
        // Taps go to whoever shows the face.
        picture->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*picture);
    }
}

SessionStatsCircle::~SessionStatsCircle() = default;

void SessionStatsCircle::setData (const StatsOverviewPageDataModel::Data& newData)
{
    data = newData;
    updateFromData();
}

void SessionStatsCircle::resized()
{
    updateFromData();
}

void SessionStatsCircle::updateFromData()
{
    const float width = (float)getWidth();
    const float height = (float)getHeight();

    // Feature rings drawn around the face take room from it.
    juce::Rectangle<float> area (width, height);
    if (showRings && !singleRing.has_value())
    {
        const int n = ConcentricActivityRings::arcCount (data);
        if (n > 0 && width > ringInsetPerRing * n && height > ringInsetPerRing * n)
        {
            // For two feature rings k is 2 * 20 - 5 = 35, so a 200 by 200 component leaves a 130
            // by 130 area for the face.
            const float k = ringInsetPerRing * n - ringInsetBack;
            area = { k, k, juce::jmax (width - 2.0f * k, 0.0f), juce::jmax (height - 2.0f * k, 0.0f) };
        }
    }
    const float cx = area.getCentreX();
    const float cy = area.getCentreY();
    const float d = juce::jmin (area.getWidth(), area.getHeight()) - 2.0f;
    // At 0.3 of the side the headphones still fit: their cups reach 1.14r + 0.3r plus half a
    // stroke, about 1.49r or 0.45d from the centre. For an empty component d is -2, and the floor
    // keeps r at 2.
    float r = juce::jmax (0.3f * d, smallestSize);
    // The inset above leaves room for about one ring fewer than are drawn (the total
    // ring is not counted), and the component clips what does not fit: where the
    // rings would run past its edge the face gets smaller instead, down to half its
    // size. Where even that is not enough the rings cannot fit, and the face stays.
    if (showRings && !singleRing.has_value())
    {
        const int drawn = ConcentricActivityRings::arcCount (data) + (amount (activityRingTotal, data) > 0.0f ? 1 : 0);
        const float room = juce::jmin (cx, width - cx, cy, height - cy) - 1.0f;
        // Each ring takes arcWidth + ringGap beyond the head, so this is the largest radius with
        // which they all fit. With large rings, four features and the total in 200 by 200, r
        // starts at 14.4, room is 99 and fitting is 99 - 5 * 18 = 9; that is at least 7.2, so r
        // becomes 9.
        const float fitting = room - (float)drawn * (rings.arcWidth + ringGap);
        if (drawn > 0 && fitting < r && fitting >= 0.5f * r)
            r = juce::jmax (fitting, smallestSize);
    }
    const float u = 2.0f * r;
    faceCentre = { cx, cy };
    headDiameter = u;

    const auto& session = data.sessionStats;
    // Sound needs both a count and a duration to pass as used; the other features go by duration
    // alone.
    const bool soundUsed = data.tonegenStats.count > 0 && data.tonegenStats.duration > 0.0f;
    const bool metronomeUsed = data.metStats.duration > 0.0;
    const bool recordUsed = data.recordStats.duration > 0.0;
    const bool analysisUsed = session.analysisPageDuration > 0.0;

    auto shown = [this] (int bit, bool used)
    {
        if ((accessoryMask & bit) == 0)
            return false;
        return used || showInactive;
    };
    // The open mouth goes with a recording actually made, not with showing the
    // inactive microphone.
    const bool mouthOpen = (accessoryMask & recordAccessory) != 0 && recordUsed;

    head.visible = true;
    head.path.clear();
    head.path.addEllipse (cx - r, cy - r, u, u);

    smile.visible = !mouthOpen;
    smile.strokeType.setStrokeThickness (0.04f * u);
    smile.path.clear();
    smile.path.startNewSubPath (cx - 0.3f * u, cy + 0.1f * u);
    smile.path.quadraticTo (cx, cy + 0.5f * u, cx + 0.3f * u, cy + 0.1f * u);

    openMouth.visible = mouthOpen;
    openMouth.strokeType.setStrokeThickness (0.04f * u);
    openMouth.path.clear();
    openMouth.path.addEllipse (cx - 0.25f * u, cy + 0.075f * u, 0.5f * u, 0.25f * u);

    const float eyeY = cy - u / 6.0f;
    const float eyeSize = 0.1f * u;
    eyes.visible = true;
    eyes.strokeType.setStrokeThickness (0.1f * u);
    eyes.path.clear();
    eyes.path.addEllipse (cx - u / 6.0f - eyeSize / 2.0f, eyeY - eyeSize / 2.0f, eyeSize, eyeSize);
    eyes.path.addEllipse (cx + u / 6.0f - eyeSize / 2.0f, eyeY - eyeSize / 2.0f, eyeSize, eyeSize);

    // Angles clockwise from 12 o'clock, as JUCE's arcs take them.
    headphones.visible = shown (soundAccessory, soundUsed);
    headphones.strokeType.setStrokeThickness (0.09f * 1.15f * r);
    headphones.path.clear();
    // The band runs from -99 to 99 degrees over the top. Each cup is a half circle bulging
    // outward, the left one from 9 back to -171 degrees. The final true starts a new subpath,
    // without which straight lines would join the arcs.
    headphones.path.addCentredArc (cx, cy, 1.15f * r, 1.15f * r, 0.0f, -1.727876f, 1.727876f, true);
    headphones.path.addCentredArc (cx - 0.57f * u, cy - 0.15f * r, 0.3f * r, 0.3f * r, 0.0f, 0.15707964f, -2.984513f,
                                   true);
    headphones.path.addCentredArc (cx + 0.57f * u, cy - 0.15f * r, 0.3f * r, 0.3f * r, 0.0f, -0.15707964f, 2.984513f,
                                   true);

    setPictureAlpha (metronomePicture, shown (metronomeAccessory, metronomeUsed));
    metronomePicture.setBounds (
        squareAround (cx + 0.4f * u, cy + 0.4f * u, 2.0f * juce::jmax (0.7f * r, smallestSize)));

    setPictureAlpha (microphonePicture, shown (recordAccessory, recordUsed));
    microphonePicture.setBounds (squareAround (cx - 0.45f * u, cy + 0.5f * u, juce::jmax (0.95f * u, smallestSize)));

    // Each eye sits v from its lens's inner edge and 1.4v from the outer one. For u = 60, v is 8.4
    // and the eyes are 10 px off centre, so the lenses leave 2 * (10 - 8.4) = 3.2 px for the
    // bridge.
    const float v = 0.14f * u;
    const float lensWidth = 2.4f * v;
    const float lensHeight = 2.0f * v;
    const float leftLens = cx - u / 6.0f - 1.4f * v;
    const float rightLens = cx + u / 6.0f - v;
    glasses.visible = shown (analysisAccessory, analysisUsed);
    glasses.strokeType.setStrokeThickness (0.04f * u);
    glasses.path.clear();
    glasses.path.addRoundedRectangle (leftLens, eyeY - v, lensWidth, lensHeight, 0.3f * v);
    glasses.path.addRoundedRectangle (rightLens, eyeY - v, lensWidth, lensHeight, 0.3f * v);
    glasses.path.startNewSubPath (rightLens + lensWidth, eyeY);
    glasses.path.lineTo (cx + 0.95f * r, eyeY);
    glasses.path.startNewSubPath (leftLens, eyeY);
    glasses.path.lineTo (cx - 0.95f * r, eyeY);
    glasses.path.startNewSubPath (leftLens + lensWidth, eyeY);
    glasses.path.lineTo (rightLens, eyeY);

    repaint();
}

void SessionStatsCircle::paint (juce::Graphics& g)
{
    if (showRings)
    {
        if (singleRing.has_value())
        {
            singleRing->paint (g, data, faceCentre);
        }
        else
        {
            // The radius is meant for the middle of the arc, hence half an arc width. For a head
            // radius of 9 and large rings the radii are 19, 37, 55, 73 and 91, the last arc ending
            // at 99. It grows only when paintIfNeeded() returns true, so a skipped ring leaves no
            // empty band.
            float radius = headDiameter / 2.0f + rings.arcWidth / 2.0f + ringGap;
            for (auto type : ringOrder)
                if (rings.paintIfNeeded (g, type, radius, data, faceCentre))
                    radius += rings.arcWidth + ringGap;
        }
    }

    // The order matters: the face covers the rings and the glasses lie over the eyes. The
    // pictures, being children, are drawn on top of all this.
    for (const auto* part : { &head, &smile, &openMouth, &eyes, &headphones, &glasses })
        part->paint (g);
}
