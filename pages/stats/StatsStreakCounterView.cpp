/*
 * Shows a row of four children on a rounded strip and reports a mouse release through onTap. One
 * function computes the strip's rectangle for both paint and resized, so the background and the
 * row keep the same inset. The day count arrives as finished text through setDays, and the shown
 * flag is not read here.
 */
#include "pages/stats/StatsStreakCounterView.h"

#include "widgets/DisclosureImages.h"

namespace
{
/** The purple lightning bolt of the streak, 40 x 40, drawn once and cached. */
juce::Image lightningBolt()
{
    constexpr juce::int64 cacheKey = 0x5374726b426f6c74; // "StrkBolt"
    // The cache is shared by the whole process, so the key must differ from every other image's.
    // An image the cache has let go is simply drawn again.
    auto image = juce::ImageCache::getFromHashCode (cacheKey);
    if (image.isValid())
        return image;
    image = juce::Image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    juce::Path bolt;
    bolt.startNewSubPath (24.0f, 2.0f);
    bolt.lineTo (8.0f, 23.0f);
    bolt.lineTo (19.0f, 23.0f);
    bolt.lineTo (15.0f, 38.0f);
    bolt.lineTo (32.0f, 15.0f);
    bolt.lineTo (21.0f, 15.0f);
    bolt.closeSubPath();
    g.setColour (juce::Colour (0xff9b59f5));
    g.fillPath (bolt);
    juce::ImageCache::addImageToCache (image, cacheKey);
    return image;
}
} // namespace

StatsStreakCounterView::StatsStreakCounterView()
{
    titleLabel.setText (TRANS ("Current Streak"), juce::dontSendNotification);
    titleLabel.setFont (juce::Font (16.0f));
    titleLabel.setJustificationType (juce::Justification::centredRight);
    daysLabel.setText ("_ Days", juce::dontSendNotification);
    daysLabel.setFont (juce::Font (16.0f));
    boltPicture.setImage (lightningBolt(), juce::RectanglePlacement::centred);
    chevron.setImage (DisclosureImages::arrow(), juce::RectanglePlacement::centred);
    for (auto* child : std::initializer_list<juce::Component*>{ &titleLabel, &boltPicture, &daysLabel, &chevron })
    {
        // Without this a child would take the press, and mouseUp would not run for a tap on it.
        child->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (child);
    }
}

StatsStreakCounterView::~StatsStreakCounterView() = default;

void StatsStreakCounterView::setDays (const juce::String& text)
{
    daysLabel.setText (text, juce::dontSendNotification);
}

juce::Rectangle<int> StatsStreakCounterView::strip() const
{
    // A width of 300 gives an inset of 36 and a strip 228 wide.
    const int inset = juce::roundToInt (insetFraction * (float)getWidth());
    return { inset, 0, juce::jmax (getWidth() - 2 * inset, 0), getHeight() };
}

void StatsStreakCounterView::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (stripColour));
    g.fillRoundedRectangle (strip().toFloat(), 4.0f);
}

void StatsStreakCounterView::resized()
{
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.flexWrap = juce::FlexBox::Wrap::noWrap;
    row.alignContent = juce::FlexBox::AlignContent::stretch;
    row.alignItems = juce::FlexBox::AlignItems::stretch;
    row.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    const auto item = [] (juce::Component& c, float w, float h, float grow, float margin)
    { return juce::FlexItem (c).withMinWidth (w).withMinHeight (h).withFlex (grow, 1.0f, 0.0f).withMargin (margin); };
    // Only the two labels grow, so they take up the spare width. Minimum widths and side margins
    // need 160 px in all: 60 + 20 + 40 + 30, plus 2 + 4 + 2 + 2.
    row.items = { item (titleLabel, 60, 20, 1, 1), item (boltPicture, 20, 20, 0, 2), item (daysLabel, 40, 20, 1, 1),
                  item (chevron, 30, 30, 0, 1) };
    row.performLayout (strip());
}

void StatsStreakCounterView::mouseUp (const juce::MouseEvent&)
{
    // Calling an empty std::function throws, so a view without a handler ignores the tap.
    if (onTap)
        onTap();
}
