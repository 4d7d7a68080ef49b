#include "pages/tuner/TuningItemRow.h"

#include "pages/tuner/TemperamentTuningEditTable.h"
#include "widgets/ColourSetting.h"
#include "widgets/NumericEntryView.h"

namespace
{
struct Layout
{
    int sliderWidth = 170;
    int textBoxWidth = 70;
    int textBoxHeight = 36;
};
constexpr Layout layout;

constexpr ColourSetting sliderColours[] = {
    { juce::Slider::textBoxBackgroundColourId, 0xff000000 },
    { juce::Slider::textBoxTextColourId, 0xfff5f5f5 },
    { juce::Slider::textBoxHighlightColourId, 0xff808080 },
};
constexpr juce::uint32 captionTextColour = 0xffffffff;
} // namespace

TuningItemRow::TuningItemRow (TemperamentTuningEditTable& owner)
    : table (owner)
{
    // The row itself lets clicks through to the list; only the slider takes them.
    setInterceptsMouseClicks (false, true);

    caption.setColour (juce::Label::textColourId, juce::Colour (captionTextColour));
    caption.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    caption.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (caption);

    slider.setSliderStyle (juce::Slider::IncDecButtons);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, layout.textBoxWidth, layout.textBoxHeight);
    applyColours (slider, sliderColours);
    slider.setTitle (TRANS ("cents"));
    slider.setWantsKeyboardFocus (true);
    // The step also gives the text its four decimals.
    slider.setRange (minCents, maxCents, centsStep);
    slider.setTextBoxIsEditable (false);
    slider.addListener (this);
    // The number is a label inside the slider, so the row listens to the
    // slider's children too; the step buttons are told apart in mouseUp.
    slider.addMouseListener (this, true);
    addAndMakeVisible (slider);

    keypadValue.addListener (this);
}

TuningItemRow::~TuningItemRow()
{
    keypadValue.removeListener (this);
    slider.removeMouseListener (this);
    slider.removeListener (this);
}

void TuningItemRow::update (int rowIndex)
{
    row = rowIndex;
    caption.setText (TemperamentTuningEditTable::getRowName (row), juce::dontSendNotification);
    slider.setValue (table.getCents (row), juce::dontSendNotification);
    slider.setEnabled (table.isEditable());
}

void TuningItemRow::resized()
{
    const int w = getWidth(), h = getHeight();
    caption.setBounds (0, 0, w - layout.sliderWidth, h);
    slider.setBounds (w - layout.sliderWidth, 0, layout.sliderWidth, h);
}

void TuningItemRow::sliderValueChanged (juce::Slider* s)
{
    if (s == &slider && row >= 0)
        table.setCents (row, slider.getValue());
}

void TuningItemRow::valueChanged (juce::Value& v)
{
    // Through the slider, so the entry is held to its range and step and the
    // working copy hears of it as of any slider move.
    if (v.refersToSameSourceAs (keypadValue))
        slider.setValue ((double)keypadValue.getValue(), juce::sendNotificationSync);
}

void TuningItemRow::mouseUp (const juce::MouseEvent& e)
{
    if (!table.isEditable() || !slider.isEnabled() || dynamic_cast<juce::Button*> (e.eventComponent) != nullptr)
        return;
    keypadValue.setValue (slider.getValue());
    NumericEntryView::launchEntry (keypadValue, &slider, true, false, true);
}
