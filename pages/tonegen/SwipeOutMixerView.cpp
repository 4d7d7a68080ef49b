// The sound-levels panel: construction, painting and layout, and the level
// sliders' shared set-up and decibel text.
#include "pages/tonegen/SwipeOutMixerView.h"

#include "pages/tonegen/AlsaSystemVolume.h"
#include "widgets/ResourceDrawings.h"

#include <cmath>

namespace
{
// Raw ARGB words, wrapped in juce::Colour where they are used. The leading ff makes each of them
// fully opaque.
constexpr juce::uint32 panelColour = 0xff323232, lineColour = 0xff515151, titleColour = 0xffffffff,
                       handleColour = 0xffaaaaaa, playbackLabelColour = 0xffdada9a;

// Pixel sizes shared by the constructor, paint() and resized(). Together with titleBandHeight the
// fixed rows take 44 + 2 * 8 + 2 * (12 + 32) = 148 pixels of the panel's height; the channel
// strips get what is left, so a taller label or slider here makes the strips shorter.
struct PanelLayout
{
    static constexpr float cornerRadius = 8.0f;
    static constexpr int handleX = 14, handleWidth = 48;
    static constexpr int titleX = 36;
    static constexpr float titleFont = 18.0f, handleFont = 12.0f, systemLabelFont = 14.0f, playbackLabelFont = 12.0f;
    static constexpr int inset = 8;             // around everything below the title band
    static constexpr int labelHeight = 12;      // "System Volume" and "File Playback Level"
    static constexpr int sliderHeight = 32;     // the system and playback sliders
    static constexpr int stripMargin = 4;       // around each channel strip
    static constexpr int playbackBoxWidth = 64; // its decibel text, at the right
    static constexpr int playbackBoxHeight = 20;
    static constexpr int stripBoxHeight = 16; // the strips' decibel texts, above their sliders
    static constexpr int stripBoxWidth = 200; // as wide as the strip allows
};

// Gives a caption its text, font and colours, and makes it read-only. The border is emptied
// because JUCE's default one would take space from labels that are just 12 pixels high.
void setUpLabel (juce::Label& label, const juce::String& text, float fontHeight, juce::uint32 colour,
                 juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (fontHeight));
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setJustificationType (justification);
    label.setBorderSize ({});
    label.setEditable (false);
}
} // namespace

// Takes ownership of the given volume and falls back to ALSA's for null, so systemVolume is set
// before the body runs; showSystemVolume() uses it without a check. No size is set in here:
// resized() dereferences the three strips, which do not exist until near the end.
SwipeOutMixerView::SwipeOutMixerView (std::unique_ptr<SystemVolume> volume)
    : systemVolume (volume != nullptr ? std::move (volume) : std::make_unique<AlsaSystemVolume>())
{
    setName ("Sound Levels");

    // The handle takes its own presses: a release on it closes the panel.
    setUpLabel (swipeHandle, ">>>>", PanelLayout::handleFont, handleColour, juce::Justification::topLeft);
    // A press on the handle arrives with the label as its eventComponent, so mouseDown() does not
    // arm the swipe for it and mouseUp() can tell it from a press on the panel itself.
    swipeHandle.addMouseListener (this, false);
    addAndMakeVisible (swipeHandle);

    setUpLabel (systemVolumeLabel, TRANS ("System Volume"), PanelLayout::systemLabelFont, titleColour,
                juce::Justification::centred);
    // A press on the caption falls through to the panel, where it lies below the title band and
    // arms nothing.
    systemVolumeLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (systemVolumeLabel);

    systemVolumeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    systemVolumeSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The same 0 to 1 scale as SystemVolume, so values pass between the two without conversion.
    systemVolumeSlider.setRange (0.0, 1.0);
    systemVolumeSlider.setTitle (TRANS ("System Volume"));
    // Brings the value changes, and the drag start and end that set systemSliderHeld and so hold
    // off the refresh.
    systemVolumeSlider.addListener (this);
    // Presses and drags set the volume themselves, so that it follows the finger at once.
    systemVolumeSlider.addMouseListener (this, false);
    addAndMakeVisible (systemVolumeSlider);

    setUpLabel (playbackLevelLabel, TRANS ("File Playback Level"), PanelLayout::playbackLabelFont, playbackLabelColour,
                juce::Justification::centredLeft);
    playbackLevelLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (playbackLevelLabel);

    playbackLevelSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    // Leaves the slider at unity with the default drag length of 250 pixels. The listener is added
    // afterwards, so the set-up reaches neither the settings nor the transport.
    setUpLevelSlider (playbackLevelSlider, juce::Slider::TextBoxRight);
    playbackLevelSlider.setTitle (TRANS ("File Playback Level"));
    playbackLevelSlider.addListener (this);
    addAndMakeVisible (playbackLevelSlider);

    // The first flag picks the drag length: the input monitor's level crosses its range in 90
    // pixels, the other two in 250. The second flag has no effect.
    instrumentChannel = std::make_unique<ChannelView> (ResourceDrawings::create ("mixer_instrument.svg"),
                                                       TRANS ("Instrument"), false, false);
    metronomeChannel = std::make_unique<ChannelView> (ResourceDrawings::create ("mixer_metronome.svg"),
                                                      TRANS ("Metronome"), false, false);
    inputChannel = std::make_unique<ChannelView> (ResourceDrawings::create ("mixer_input.svg"), TRANS ("Input Monitor"),
                                                  true, false);
    for (auto* channel : { instrumentChannel.get(), metronomeChannel.get(), inputChannel.get() })
    {
        // A plain back pointer. It stays valid because the panel owns the strips, so they cannot
        // outlive it.
        channel->owner = this;
        addAndMakeVisible (*channel);
    }

    // Without this the slider would stand at 0 until the first refresh. The other levels keep
    // their defaults until updateAll() is called.
    showSystemVolume();
}

// Stops the timer and withdraws the panel as mouse listener while the members that timerCallback()
// and the sliders rely on still exist; they are destroyed after this body.
SwipeOutMixerView::~SwipeOutMixerView()
{
    stopTimer();
    swipeHandle.removeMouseListener (this);
    systemVolumeSlider.removeMouseListener (this);
}

//==============================================================================
void SwipeOutMixerView::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (panelColour));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), PanelLayout::cornerRadius);

    g.setColour (juce::Colour (lineColour));
    // The line fills row 44, the first one under the title band. The controls start 8 pixels
    // further down, so it never touches them.
    g.fillRect (0, titleBandHeight, getWidth(), 1);

    // Below the handle, which sits at the top of the band.
    g.setColour (juce::Colour (titleColour));
    g.setFont (juce::Font (PanelLayout::titleFont));
    // Runs from x = 36 to 8 pixels before the right edge: 256 pixels on a panel 300 wide. The last
    // argument lets a longer translation end in an ellipsis.
    g.drawText (TRANS ("Sound Levels"), PanelLayout::titleX, 0, getWidth() - PanelLayout::titleX - PanelLayout::inset,
                titleBandHeight, juce::Justification::bottomLeft, true);
}

// Cuts rows off the top and bottom and gives the rest to the strips. For a 300 x 600 panel the
// area is 284 x 540 at (8, 52): system label 52 to 64, its slider to 96, playback label 548 to
// 560, its slider to 592, strips 96 to 548.
void SwipeOutMixerView::resized()
{
    swipeHandle.setBounds (PanelLayout::handleX, 0, PanelLayout::handleWidth, titleBandHeight);

    auto area = getLocalBounds().withTrimmedTop (titleBandHeight).reduced (PanelLayout::inset);
    systemVolumeLabel.setBounds (area.removeFromTop (PanelLayout::labelHeight));
    systemVolumeSlider.setBounds (area.removeFromTop (PanelLayout::sliderHeight));
    // Cut from the bottom up, so the slider has to go first for its label to end up above it.
    playbackLevelSlider.setBounds (area.removeFromBottom (PanelLayout::sliderHeight));
    playbackLevelLabel.setBounds (area.removeFromBottom (PanelLayout::labelHeight));

    juce::FlexBox strips;
    strips.flexDirection = juce::FlexBox::Direction::row;
    strips.alignItems = juce::FlexBox::AlignItems::stretch;
    for (auto* channel : { instrumentChannel.get(), metronomeChannel.get(), inputChannel.get() })
        strips.items.add (juce::FlexItem (*channel).withFlex (1.0f).withMargin ((float)PanelLayout::stripMargin));
    // Equal flex shares the width evenly: 284 pixels make about 94.7 per strip, or 86.7 once the
    // margin of 4 is taken off each side.
    strips.performLayout (area);

    // Comes last, when the panel's own controls have their new bounds.
    touchOverlay.layOut();
}

//==============================================================================
void SwipeOutMixerView::setUpLevelSlider (juce::Slider& slider, juce::Slider::TextEntryBoxPosition box, int dragPixels)
{
    slider.setRange (0.0, maxLevelGain);
    // JUCE raises the share of the range to this power to get the place on the track. Unity is
    // half of 0..2, and 0.5 to the power 0.3 is 0.81, so it sits 81% of the way up; a gain of 0.1
    // (-20 dB) still gets 41%.
    slider.setSkewFactor (levelSkew);
    slider.setValue (1.0, juce::dontSendNotification);
    slider.setDoubleClickReturnValue (true, 1.0);
    slider.textFromValueFunction = [] (double gain) { return decibelText (gain); };
    // A box beside the slider has a fixed 64 x 20; any other position gets the strip's flat, wide
    // box. Both are read-only, so no function that parses typed text is needed.
    if (box == juce::Slider::TextBoxRight || box == juce::Slider::TextBoxLeft)
        slider.setTextBoxStyle (box, true, PanelLayout::playbackBoxWidth, PanelLayout::playbackBoxHeight);
    else
        slider.setTextBoxStyle (box, true, PanelLayout::stripBoxWidth, PanelLayout::stripBoxHeight);
    // Drags move the value by distance, not to the finger, so a fine change needs no aim.
    slider.setSliderSnapsToMousePosition (false);
    // The distance counts along the skewed track: from unity down to silence takes about 203
    // pixels at 250, and about 73 at 90.
    slider.setMouseDragSensitivity (dragPixels);
    // The value was set before the decibel text function was, so the text is made again here;
    // unity then reads "+0.0 dB".
    slider.updateText();
}

double SwipeOutMixerView::gainToDecibels (double gain)
{
    if (!(gain > 0.0))
        return silenceDb;
    return juce::jmax (20.0 * std::log10 (gain), silenceDb);
}

// Rounds to tenths before choosing the sign: 0.5 gives -6.0206 and "-6.0 dB", 2.0 gives "+6.0 dB".
// The minus comes from the number itself, so only the plus is added.
juce::String SwipeOutMixerView::decibelText (double gain)
{
    const double dB = gainToDecibels (gain);
    if (dB <= silenceDb)
        return "-INF dB";
    double rounded = std::round (dB * 10.0) / 10.0;
    // A gain of 0.999 is -0.0087 dB and rounds to negative zero, which compares equal to zero; the
    // assignment drops its sign.
    if (rounded == 0.0)
        rounded = 0.0; // no "-0.0" for a gain just below unity
    return (rounded >= 0.0 ? "+" : "") + juce::String (rounded, 1) + " dB";
}

// The two cases meet without a jump: a page 580 high gives 500, one of 579 gives 499. Pages of 80
// or less give 0 and never a negative height.
int SwipeOutMixerView::popUpHeightFor (int pageHeight)
{
    return pageHeight < popUpLowPageLimit ? juce::jmax (0, pageHeight - popUpLowPageMargin) : popUpHeight;
}
