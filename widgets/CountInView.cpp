/*
 * Draws a rounded, slightly see-through panel with a heading, a large count and a bar. The
 * constructor fills a column flex box once, and resized only runs it again for the new size. The
 * bar is then fitted to its area by layOutBar, which updateProgress also calls, so a new fraction
 * and a new size take the same path.
 */
#include "widgets/CountInView.h"

namespace
{
constexpr float cornerSize = 8.0f;
} // namespace

CountInView::CountInView()
{
    // NEEDS_TRANS only marks the text for translation; the lookup happens in the loop, with the
    // language active at construction.
    const std::tuple<juce::Label*, const char*, float, juce::uint32> labels[] = {
        { &titleLabel, NEEDS_TRANS ("METRONOME\nCOUNT-IN"), 18.0f, 0xffcfcfcf },
        { &countLabel, "1", 65.0f, 0xccffffa3 },
    };
    for (auto [label, text, height, colour] : labels)
    {
        label->setText (juce::translate (text), juce::dontSendNotification);
        label->setFont (juce::Font (height));
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colour (colour));
        label->setMinimumHorizontalScale (0.5f);
        // Taps go to the panel, which hides.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    trackRect.setFill (juce::Colour (0xff0f1f2c));
    fillRect.setFill (juce::Colour (0xff54b5e8));
    // The track goes in first so that the fill is drawn over it.
    for (auto* c : { &trackRectComponent, &fillRectComponent })
        progressArea.addAndMakeVisible (c);
    progressArea.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (progressArea);

    // The count takes the height the others leave: in a panel 160 pixels high, 72 remain after the
    // heading, the bar and the margins.
    flexBox.flexDirection = juce::FlexBox::Direction::column;
    flexBox.items.add (juce::FlexItem (titleLabel).withMinWidth (60.0f).withMinHeight (40.0f).withMargin (8.0f));
    flexBox.items.add (
        juce::FlexItem (countLabel).withMinWidth (60.0f).withMinHeight (50.0f).withFlex (1.0f).withMargin (8.0f));
    flexBox.items.add (juce::FlexItem (progressArea).withMinWidth (60.0f).withMinHeight (16.0f));
}

CountInView::~CountInView() = default;

void CountInView::updateProgress (float fraction)
{
    progress = fraction;
    layOutBar();
}

// Both components cover the whole bar and only the fill's rectangle varies. The width is cut to
// whole pixels: 101 pixels at 0.5 gives 50.
void CountInView::layOutBar()
{
    const auto area = progressArea.getLocalBounds();
    trackRectComponent.setBounds (area);
    fillRectComponent.setBounds (area);
    trackRect.setRectangle (juce::Parallelogram<float> (area.toFloat()));
    fillRect.setRectangle (juce::Parallelogram<float> (
        juce::Rectangle<int> (0, 0, (int)((float)area.getWidth() * progress), area.getHeight()).toFloat()));
}

void CountInView::mouseDown (const juce::MouseEvent&)
{
    // Set before hiding, so code that reacts to the visibility change already finds it true.
    dismissed = true;
    setVisible (false);
}

void CountInView::resized()
{
    flexBox.performLayout (getLocalBounds());
    // Needs the size that performLayout has just given progressArea.
    layOutBar();
}

void CountInView::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xf030353a));
    g.fillRoundedRectangle (area, cornerSize);
    g.setColour (juce::Colour (0x4c808080));
    g.drawRoundedRectangle (area, cornerSize, 1.0f);
}
