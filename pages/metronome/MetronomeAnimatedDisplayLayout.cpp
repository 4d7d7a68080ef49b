/*
 * Fits the display's children into the current bounds, renders the pictures at their shown size
 * and paints the flat shapes. resized() first derives area, which the layout steps after it read,
 * and calls updateState() last. updatePictures() asks for new images only when a size has changed.
 * paint() makes no choice of its own about what is visible: it reads the opacities in alphas,
 * which the per-frame update methods set, and draws the retained shapes back to front with the
 * smiley on top.
 */
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "pages/metronome/MetronomeDisplayPictures.h"

namespace
{
/** The largest size of the given aspect (width / height) inside the bounds. */
juce::Point<int> fitted (juce::Rectangle<int> bounds, float aspect)
{
    const float w = (float)bounds.getWidth(), h = (float)bounds.getHeight();
    // Also keeps the division by the height below away from zero.
    if (w <= 0.0f || h <= 0.0f)
        return {};
    // The tighter side decides, and truncation keeps the result inside the bounds. With aspect
    // 0.5, 400 x 200 gives 2 > 0.5, so the height limits it to 100 x 200; 100 x 400 gives 0.25, so
    // the width limits it to 100 x 200 too.
    return w / h > aspect ? juce::Point<int> ((int)(h * aspect), (int)h) : juce::Point<int> ((int)w, (int)(w / aspect));
}
} // namespace

void MetronomeAnimatedDisplay::resized()
{
    // A set layoutPending forces a full pass although the bounds are the same.
    if (!layoutPending && getLocalBounds() == laidOutBounds)
        return;
    layoutPending = false;
    laidOutBounds = getLocalBounds();

    const int width = getWidth(), height = getHeight();
    const bool tall = height >= Layout::tallFrom;
    const int margin = tall ? Layout::tallMargin : Layout::shortMargin;
    // Never negative, even when the display is shorter than its margin.
    area = { 0, 0, width, juce::jmax (0, height - margin) };

    timerPanel.setBounds (0, 0, area.getWidth(), area.getHeight());
    tunerBar.setBounds (area);
    tunerLabel.setBounds (area);

    if (polyrhythmShown)
    {
        // The lower grid takes the odd pixel: a height of 201 splits into 100 and 101.
        const int upper = area.getHeight() / 2;
        beatGrid1.setBounds (area.withHeight (upper));
        beatGrid2.setBounds (area.withTrimmedTop (upper));
        beatGrid1.refreshGrid (false);
        beatGrid2.refreshGrid (false);
    }
    else
    {
        beatGrid1.setBounds (area);
    }

    const float side = Layout::faceShare * (float)area.getHeight();
    faceBounds = juce::Rectangle<float> (side, side).withCentre (area.toFloat().getCentre());
    buildSmiley();

    // The idle frames tip and move this face by transforms worked out from its old centre, so the
    // transform is dropped before the new bounds are set.
    sleepingFace.setTransform ({});
    const int faceSide = area.getHeight() / 2;
    sleepingFace.setBounds (juce::Rectangle<int> (faceSide, faceSide).withCentre (area.getCentre()));

    updateShoeSizes();
    updateHandSizes();

    for (auto* character : { &characterLit, &characterDark, &characterAsleep })
        character->setBounds (area);
    // Has to follow sleepingFace.setBounds(), because the face picture is sized from that
    // component's width.
    updatePictures();

    pageDots.setBounds (
        tall ? juce::Rectangle<int> (0, height - Layout::tallDotsOffset, width, Layout::tallDotsHeight)
             : juce::Rectangle<int> (0, height - Layout::shortDotsOffset, width, Layout::shortDotsHeight));
    infoLabel.setBounds (pageDots.getX(), pageDots.getBottom() - Layout::infoHeight, pageDots.getWidth(),
                         Layout::infoHeight);

    updateState();
}

void MetronomeAnimatedDisplay::updatePictures()
{
    // Drawn at the size shown: the drawings' own sizes are far larger than any display.
    const auto characterSize = fitted (area, MetronomeDisplayPictures::characterAspect);
    if (characterSize != characterPictureSize)
    {
        using Look = MetronomeDisplayPictures::Character;
        characterPictureSize = characterSize;
        const std::pair<juce::ImageComponent*, Look> characters[] = { { &characterLit, Look::lit },
                                                                      { &characterDark, Look::dark },
                                                                      { &characterAsleep, Look::asleep } };
        for (auto [component, look] : characters)
            component->setImage (MetronomeDisplayPictures::character (look, characterSize.x, characterSize.y));
    }
    const int faceSide = sleepingFace.getWidth();
    if (faceSide != sleepingPictureSide)
    {
        sleepingPictureSide = faceSide;
        sleepingFace.setImage (MetronomeDisplayPictures::sleepingFace (faceSide));
    }
}

void MetronomeAnimatedDisplay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    // The order is the stacking order: a later shape covers an earlier one.
    const std::pair<const juce::DrawablePath*, float> shapes[] = {
        { &whipLine, alphas.whip },
        { &pendulumRod, alphas.pendulum },
        { &box, alphas.box },
        { &leftPaddle, alphas.leftPaddle },
        { &rightPaddle, alphas.rightPaddle },
        { &bouncerFrame, alphas.bouncerFrame },
        { &wiperBar, alphas.wiper },
        { &timerBorder, alphas.timerBorder },
    };
    for (const auto& [shape, alpha] : shapes)
        if (alpha > 0.0f)
            shape->draw (g, alpha);
    if (alphas.smiley > 0.0f)
    {
        // Each shape with its own transform, then the face's, all in the display's
        // coordinates; drawn through one layer so that the features do not show the
        // face through them when the face is translucent.
        const bool translucent = alphas.smiley < 1.0f;
        // A fully opaque face needs no layer, so its cost is paid only during translucency.
        if (translucent)
            g.beginTransparencyLayer (alphas.smiley);
        for (const auto* shape : { faceDisc, mouthCurve, openMouth, eyes })
            shape->draw (g, 1.0f, smiley.getTransform());
        if (translucent)
            g.endTransparencyLayer();
    }
}
