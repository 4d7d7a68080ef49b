/*
 * Draws a legend of five horizontal bars with two captions over it. The constructor sets the
 * default colours and prepares the labels; paint asks barTops for the bar positions, and resized
 * splits the height between the labels. The bar colours are public fields read at each paint, so a
 * changed one shows only after a repaint.
 */
#include "pages/analysis/ColourKey.h"

#include <array>
#include <cmath>

namespace
{
struct KeyColours
{
    static constexpr juce::uint32 background = 0xff000000;
    static constexpr juce::uint32 mid = 0xff00e600, upper = 0xffb566c4, lower = 0xffffa61a;
    static constexpr juce::uint32 top = 0xffff00af, bottom = 0xffff1a1a;
    static constexpr juce::uint32 labelText = 0xffffffff;
};

constexpr float labelFontHeight = 12.0f;
constexpr int barHeight = 2;

/** To the nearest whole pixel, halves to the even one. */
int roundHalfEven (float x) noexcept
{
    const float below = std::floor (x);
    const float rest = x - below;
    const int whole = (int)below;
    if (rest > 0.5f)
        return whole + 1;
    if (rest < 0.5f)
        return whole;
    // Exactly half way: 12.5 gives 12 and 37.5 gives 38. An odd negative whole has remainder -1,
    // so it moves up to the even number too.
    return whole % 2 == 0 ? whole : whole + 1;
}

/** Top edge of each bar, top to bottom, in a key of that height. */
std::array<int, 5> barTops (int height) noexcept
{
    const auto h = (float)height;
    // The inner bars start one pixel early, which centres their two rows on the quarter lines.
    // Height 50 gives 0, 11, 24, 37 and 48.
    return { 0, roundHalfEven (h * 0.25f) - 1, roundHalfEven (h * 0.5f) - 1, roundHalfEven (h * 0.75f) - 1,
             height - barHeight };
}
} // namespace

ColourKey::ColourKey()
    : midColour (KeyColours::mid)
    , upperColour (KeyColours::upper)
    , lowerColour (KeyColours::lower)
    , topColour (KeyColours::top)
    , bottomColour (KeyColours::bottom)
{
    const std::pair<juce::Label*, const char*> labels[] = { { &sharpLabel, NEEDS_TRANS ("Sharp") },
                                                            { &flatLabel, NEEDS_TRANS ("Flat") } };
    sharpLabel.setText (juce::translate ("sharp"), juce::dontSendNotification);
    flatLabel.setText (juce::translate ("flat"), juce::dontSendNotification);
    for (auto [label, title] : labels)
    {
        // NEEDS_TRANS only marks the text for translation; the lookup happens here, when the key
        // is built.
        label->setTitle (juce::translate (title));
        label->setFont (juce::Font (labelFontHeight).withTypefaceStyle ("Regular"));
        label->setJustificationType (juce::Justification::centred);
        label->setEditable (false, false, false);
        label->setColour (juce::Label::textColourId, juce::Colour (KeyColours::labelText));
        // Child components are drawn over their parent's paint, so an opaque label would cover the
        // bars.
        label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        addAndMakeVisible (*label);
    }
}

ColourKey::~ColourKey() = default;

void ColourKey::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (KeyColours::background));
    const auto tops = barTops (getHeight());
    // Must stay in the top-to-bottom order of barTops, since the loop pairs the two by index.
    const juce::Colour colours[] = { topColour, upperColour, midColour, lowerColour, bottomColour };
    for (size_t i = 0; i < tops.size(); ++i)
    {
        g.setColour (colours[i]);
        g.fillRect (0, tops[i], getWidth(), barHeight);
    }
}

void ColourKey::resized()
{
    // Each label takes the whole half; of an odd height the middle row is left to neither.
    const int w = getWidth(), h = getHeight();
    const int half = juce::jmin (h, (int)(h * 0.5));
    sharpLabel.setBounds (0, 0, w, half);
    flatLabel.setBounds (0, h - half, w, half);
}
