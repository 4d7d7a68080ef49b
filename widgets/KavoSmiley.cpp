#include "widgets/KavoSmiley.h"

namespace
{
constexpr juce::uint32 faceGreen = 0xff00ff33;
constexpr float faceShare = 0.8f;   // of the smaller side
constexpr float dotLength = 0.001f; // a round-capped segment this short draws a dot
} // namespace

KavoSmiley::KavoSmiley()
{
    setInterceptsMouseClicks (false, false);

    face.setFill (juce::Colour (faceGreen));
    face.setStrokeFill (juce::Colour (faceGreen));

    mouth.setStrokeFill (juce::Colours::black);
    mouth.setFill (juce::Colours::transparentBlack);
    mouth.setStrokeType (juce::PathStrokeType (0.0f, juce::PathStrokeType::beveled, juce::PathStrokeType::butt));

    eyes.setStrokeFill (juce::Colours::black);
    eyes.setFill (juce::Colours::transparentBlack);
    eyes.setStrokeType (juce::PathStrokeType (0.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

KavoSmiley::~KavoSmiley() = default;

void KavoSmiley::resized()
{
    updateShapes();
}

void KavoSmiley::updateShapes()
{
    // Rebuilt when the size or a feature flag changed since the last build:
    // owners flip openMouth and only ask for a repaint.
    const Built now{ getLocalBounds(), showFeatures, openMouth };
    if (built == now)
        return;
    built = now;

    const float w = (float)getWidth(), h = (float)getHeight();
    const float m = juce::jmin (w, h);
    const float d = faceShare * m;
    const float x = w / 2.0f - faceShare / 2.0f * m;
    const float y = h / 2.0f - faceShare / 2.0f * m;

    juce::Path facePath;
    facePath.addEllipse (x, y, d, d);
    face.setPath (facePath);

    if (!showFeatures)
        return;
    faceRect = { x, y, d, d };

    // The curve's figures are nudged by 4 % so the smile sits a little low and wide.
    const juce::Point<float> mouthStart (x + 0.2f * d / 1.04f, y + 0.6f * d * 1.04f);
    juce::Path mouthPath;
    mouthPath.startNewSubPath (mouthStart);
    mouthPath.quadraticTo (x + 0.52f * d, y + 1.04f * d, x + 0.832f * d, mouthStart.y);
    if (openMouth)
        mouthPath.closeSubPath();
    mouth.setPath (mouthPath);
    mouth.setFill (openMouth ? juce::Colours::black : juce::Colours::transparentBlack);
    mouth.setStrokeThickness (0.04f * d);

    const float eyeY = y + 0.3333f * d / 1.04f;
    juce::Path eyePath;
    for (auto eyeX : { x + 0.3333f * d / 1.04f, x + 0.666667f * d * 1.04f - dotLength })
    {
        eyePath.startNewSubPath (eyeX, eyeY);
        eyePath.lineTo (eyeX + dotLength, eyeY);
    }
    eyes.setPath (eyePath);
    eyes.setStrokeThickness ((openMouth ? 0.15f : 0.1f) * d);
}

void KavoSmiley::paint (juce::Graphics& g)
{
    updateShapes();
    face.draw (g, 1.0f);
    if (showFeatures)
    {
        mouth.draw (g, 1.0f);
        eyes.draw (g, 1.0f);
    }
}
