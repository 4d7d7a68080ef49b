/*
 * Paints a black bar and places the preset editor's buttons on it in one flex row, which is
 * rebuilt at every resize from a small table of sizes. A button pointer may be null; its slot then
 * stays empty and the others keep their places. The nested look-and-feel splits the button's
 * height between the lines of text, asks its base class for a font and shrinks that until the
 * widest line fits.
 */
#include "pages/presets/MetroPresetToolbarView.h"

namespace
{
struct ToolbarItem
{
    float minWidth, minHeight, grow, margin;
};

constexpr ToolbarItem arrowItem{ 40.0f, 32.0f, 0.0f, 2.0f };
constexpr ToolbarItem spacerItem{ 4.0f, 0.0f, 1.0f, 0.0f };
constexpr ToolbarItem advanceItem{ 60.0f, 32.0f, 0.0f, 2.0f };
constexpr ToolbarItem loopItem{ 40.0f, 32.0f, 0.0f, 2.0f };
constexpr ToolbarItem metroWideItem{ 60.0f, 32.0f, 0.0f, 2.0f };
constexpr ToolbarItem metroNarrowItem{ 46.0f, 32.0f, 0.0f, 2.0f };
// Width beyond the minimums and margins is shared equally by this item and the two spacers, the
// only ones that grow. At 401 pixels the minimums take 332, so each gains 23.
constexpr ToolbarItem tempoItem{ 60.0f, 32.0f, 1.0f, 2.0f };

juce::FlexItem makeItem (const ToolbarItem& spec, juce::Component* c)
{
    auto item = c != nullptr ? juce::FlexItem (*c) : juce::FlexItem();
    return item.withMinWidth (spec.minWidth)
        .withMinHeight (spec.minHeight)
        .withFlex (spec.grow)
        .withMargin (spec.margin);
}
} // namespace

juce::Font MetroPresetToolbarView::TempoTextLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const auto lines = juce::StringArray::fromLines (button.getButtonText());
    // The text is drawn 4 pixels in from the top and the bottom and up to 30 % of
    // its height in from each side; one line may be squeezed to 70 %, lines
    // broken by the text are wrapped at their full width instead.
    const int count = juce::jmax (1, lines.size());
    const float squeeze = count > 1 ? 1.0f : 0.7f;
    // Two lines in a button 38 high ask for (38 - 8) / 2 / 0.8 = 18.75, cut to 18.
    const int height = count > 1 ? (int)(((float)buttonHeight - 8.0f) / (float)count / 0.8f) : buttonHeight;
    auto font = MVXBigTextLookAndFeel::getTextButtonFont (button, height);
    float widest = 0.0f;
    for (const auto& line : lines)
        widest = juce::jmax (widest, font.getStringWidthFloat (line) + 1.0f);
    // One line at font height 20 in a button 60 wide has (60 - 12) / 0.7, about 68.6 pixels,
    // before the font must shrink.
    const float room = ((float)button.getWidth() - 0.6f * font.getHeight()) / squeeze;
    // Without the second test a very narrow button would get a font height of zero or less.
    if (widest > room && room > 0.0f)
        font = font.withHeight (font.getHeight() * room / widest);
    return font;
}

MetroPresetToolbarView::MetroPresetToolbarView() = default;

MetroPresetToolbarView::~MetroPresetToolbarView()
{
    // The master tempo button uses the toolbar's look-and-feel, which goes first.
    if (masterTempoButton != nullptr)
        masterTempoButton->setLookAndFeel (nullptr);
}

void MetroPresetToolbarView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void MetroPresetToolbarView::resized()
{
    flexBox.items.clear();
    flexBox.flexDirection = juce::FlexBox::Direction::row;
    flexBox.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    flexBox.alignItems = juce::FlexBox::AlignItems::stretch;

    const bool wide = getWidth() >= wideToolbarWidth;
    flexBox.items.add (makeItem (arrowItem, prevPresetButton.get()));
    flexBox.items.add (makeItem (spacerItem, nullptr));
    flexBox.items.add (makeItem (advanceItem, autoAdvanceButton.get()));
    flexBox.items.add (makeItem (loopItem, autoLoopButton.get()));
    flexBox.items.add (makeItem (spacerItem, nullptr));
    flexBox.items.add (makeItem (wide ? metroWideItem : metroNarrowItem, metroToggleButton.get()));
    flexBox.items.add (makeItem (tempoItem, masterTempoButton.get()));
    flexBox.items.add (makeItem (arrowItem, nextPresetButton.get()));
    flexBox.performLayout (getLocalBounds());
}
