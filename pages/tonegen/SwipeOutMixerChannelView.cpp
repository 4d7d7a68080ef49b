// One channel strip of the sound-levels panel and what its sliders write.
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "pages/tonegen/SwipeOutMixerView.h"
#include "state/AppState.h"

namespace
{
// Measures in pixels, apart from buttonShare, which is a fraction of the height.
struct StripLayout
{
    static constexpr int inset = 4;
    static constexpr int nameHeight = 12;
    static constexpr float nameFont = 10.0f, panTextFont = 12.0f;
    // The button gives up height first in a low strip, so that the level slider keeps a usable track.
    static constexpr int buttonMinHeight = 20, buttonMaxHeight = 36;
    static constexpr float buttonShare = 0.15f; // of the strip's height
    static constexpr int gap = 2;
    static constexpr int panHeight = 16;
    static constexpr int panTextWidth = 12; // "L" and "R", inside the pan slider's ends
    static constexpr int panTextInset = 2;
};

void setUpPanText (juce::Label& label, const juce::String& text, juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (StripLayout::panTextFont));
    label.setColour (juce::Label::textColourId, juce::Colour (SwipeOutMixerView::ChannelView::panTextColour));
    label.setJustificationType (justification);
    label.setBorderSize ({});
    // Over the slider: presses go through to it.
    label.setInterceptsMouseClicks (false, false);
}
} // namespace

// Builds the strip without tying it to a channel. Until owner is set, its slider and button
// callbacks do nothing; afterwards the strip finds out which channel it is by comparing itself
// with the owner's three strips. The icon may be null, which leaves the button without a picture.
SwipeOutMixerView::ChannelView::ChannelView (std::unique_ptr<juce::Drawable> icon, const juce::String& name,
                                             bool shortLevelDrag, bool)
    : iconButton (name, juce::DrawableButton::ImageOnButtonBackground)
    , iconImage (std::move (icon))
{
    setName (name);

    outline.setFill (juce::Colours::transparentBlack);
    outline.setStrokeFill (juce::Colour (outlineColour));
    outline.setStrokeThickness (outlineThickness);
    // Added first, so the outline lies behind the other children.
    addAndMakeVisible (outline);

    nameLabel.setText (name, juce::dontSendNotification);
    nameLabel.setFont (juce::Font (StripLayout::nameFont));
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (nameColour));
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setBorderSize ({});
    // A long name is squeezed to as little as 60% of its width before it is cut short.
    nameLabel.setMinimumHorizontalScale (0.6f);
    nameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (nameLabel);

    if (iconImage != nullptr)
        iconButton.setImages (iconImage.get());
    iconButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    // Shown while the button's toggle state is on; the off state stays transparent, so the strip's
    // background shows through.
    iconButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (buttonOnColour));
    iconButton.addListener (this);
    addAndMakeVisible (iconButton);

    levelSlider.setSliderStyle (juce::Slider::LinearVertical);
    setUpLevelSlider (levelSlider, juce::Slider::TextBoxAbove, shortLevelDrag ? shortDragPixels : normalDragPixels);
    levelSlider.setTitle (TRANS ("Volume"));
    levelSlider.addListener (this);
    addAndMakeVisible (levelSlider);

    panSlider.setSliderStyle (juce::Slider::LinearBar);
    panSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    panSlider.setRange (0.0, 1.0);
    // 0 is the left end, 1 the right and 0.5 the centre. The starting value is set silently and
    // before the listener is added, so building a strip writes no setting.
    panSlider.setValue (0.5, juce::dontSendNotification);
    panSlider.setDoubleClickReturnValue (true, 0.5);
    panSlider.setTitle (TRANS ("Pan"));
    panSlider.addListener (this);
    addAndMakeVisible (panSlider);

    setUpPanText (leftLabel, "L", juce::Justification::centredLeft);
    setUpPanText (rightLabel, "R", juce::Justification::centredRight);
    // Added after the slider, so that the letters lie on top of it.
    addAndMakeVisible (leftLabel);
    addAndMakeVisible (rightLabel);
}

SwipeOutMixerView::ChannelView::~ChannelView() = default;

void SwipeOutMixerView::ChannelView::setGain (double gain)
{
    // Silent, so showing a stored value does not write it back through sliderValueChanged. The
    // value is on the slider's gain scale for the instrument too, although that setting is kept in
    // decibels.
    levelSlider.setValue (gain, juce::dontSendNotification);
}

void SwipeOutMixerView::ChannelView::setPan (double pan)
{
    panSlider.setValue (pan, juce::dontSendNotification);
}

//==============================================================================
void SwipeOutMixerView::ChannelView::sliderValueChanged (juce::Slider* slider)
{
    // Without an owner the strip cannot tell which channel it stands for, so a change is dropped.
    if (owner == nullptr)
        return;

    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* bridge = state.actionBridge;
    const auto value = (float)slider->getValue();

    if (slider == &levelSlider)
    {
        if (this == owner->instrumentChannel.get())
        {
            // The instrument's level is stored and passed on in decibels, whereas the metronome
            // and the input take the slider's value as it is.
            const auto dB = (float)gainToDecibels (value);
            config.instrument_level = dB;
            if (bridge != nullptr)
                bridge->setInstrumentVolumeDb (dB);
        }
        else if (this == owner->metronomeChannel.get())
        {
            // The setting is kept even when no metronome exists; a running one gets the same value
            // directly.
            config.metro_gain = value;
            if (state.metronome != nullptr)
                state.metronome->gain = value;
        }
        else if (this == owner->inputChannel.get())
        {
            // The controller applies whether monitoring may sound at all.
            if (bridge != nullptr)
                bridge->setInputMonitorLevel (value);
            else
                config.inputmon_level = value;
        }
    }
    else if (slider == &panSlider)
    {
        if (this == owner->instrumentChannel.get())
        {
            // With a bridge the pan goes only to its call; config is written here just when there
            // is none. The instrument level above differs: it is written to config in both cases.
            if (bridge != nullptr)
                bridge->setInstrumentPan (value);
            else
                config.instrument_pan = value;
        }
        else if (this == owner->metronomeChannel.get())
        {
            config.metro_pan = value;
            // The target only: the metronome glides there instead of jumping.
            if (state.metronome != nullptr)
                state.metronome->targetPan = value;
        }
        else if (this == owner->inputChannel.get())
        {
            if (bridge != nullptr)
                bridge->setInputMonitorPan (value);
            else
                config.inputmon_pan = value;
        }
    }
}

void SwipeOutMixerView::ChannelView::buttonClicked (juce::Button* button)
{
    // The strip decides nothing about the tap: it passes itself along, so the owner can tell which
    // channel's button it was.
    if (owner != nullptr && button == &iconButton)
        owner->buttonTapped (*this, iconButton);
}

//==============================================================================
void SwipeOutMixerView::ChannelView::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (backgroundColour));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerRadius);
}

void SwipeOutMixerView::ChannelView::resized()
{
    juce::Path shape;
    // A stroke is centred on its path and reaches half its thickness outwards; drawing the path
    // one full thickness inside keeps the line from being clipped at the strip's edge.
    shape.addRoundedRectangle (getLocalBounds().toFloat().reduced (outlineThickness), cornerRadius);
    outline.setPath (shape);

    // The order of the cuts fixes the layout: name and button come off the top, pan off the
    // bottom, and the level slider gets what is left. A strip 200 high leaves 192 after the inset,
    // then 192 - 12 - 2 - 30 - 2 - 16 - 2 = 128 for the slider.
    auto area = getLocalBounds().reduced (StripLayout::inset);
    nameLabel.setBounds (area.removeFromTop (StripLayout::nameHeight));
    area.removeFromTop (StripLayout::gap);
    // 15% of the full height, held between 20 and 36: a strip 200 high gives 30, one of 100 gives
    // 20 instead of 15, and one of 300 gives 36 instead of 45.
    const int buttonHeight = juce::jlimit (StripLayout::buttonMinHeight, StripLayout::buttonMaxHeight,
                                           juce::roundToInt (StripLayout::buttonShare * (float)getHeight()));
    iconButton.setBounds (area.removeFromTop (buttonHeight));
    area.removeFromTop (StripLayout::gap);

    const auto pan = area.removeFromBottom (StripLayout::panHeight);
    panSlider.setBounds (pan);
    const auto text = pan.reduced (StripLayout::panTextInset, 0);
    leftLabel.setBounds (text.withWidth (StripLayout::panTextWidth));
    // Trimming all but the last 12 pixels puts the letter at the right end. In a strip 80 wide,
    // text runs from x 6 to 74, so L takes 6 to 18 and R 62 to 74.
    rightLabel.setBounds (text.withTrimmedLeft (text.getWidth() - StripLayout::panTextWidth));

    area.removeFromBottom (StripLayout::gap);
    levelSlider.setBounds (area);
}
