#include "pages/tonegen/ToneGenPage.h"

namespace
{
constexpr const char* playTypeNames[] = { "Pitch Wheel", "String Tuner", "Keyboard", "Pitch Grid" };
constexpr juce::uint32 playTypeColour = 0xff5d6d7c;
} // namespace

ToneGenPage::ToneGenPage (TonePlayType type, bool withTunerSection, bool isFullPage)
    : PlaceholderView ("Sound")
    , playType ((int)type)
    , showTunerSection (withTunerSection)
    , fullPage (isFullPage)
{
}

ToneGenPage::~ToneGenPage() = default;

void ToneGenPage::updateMisc()
{
    record ("updateMisc");
}

void ToneGenPage::updateButtons()
{
    record ("updateButtons");
}

void ToneGenPage::resized()
{
    record ("resized");
}

void ToneGenPage::visibilityChanged()
{
    record ("visibilityChanged");
}

void ToneGenPage::updateSidebarShownState()
{
    record ("updateSidebarShownState");
}

void ToneGenPage::showAutoExerciseView (bool show)
{
    record (show ? "showAutoExerciseView on" : "showAutoExerciseView off");
}

void ToneGenPage::showInstrumentChooser()
{
    record ("showInstrumentChooser");
}

void ToneGenPage::paint (juce::Graphics& g)
{
    PlaceholderView::paint (g);
    if (playType >= 0 && playType < (int)std::size (playTypeNames))
    {
        g.setColour (juce::Colour (playTypeColour));
        g.setFont (juce::Font (15.0f));
        g.drawText (playTypeNames[playType], getLocalBounds().withTrimmedTop (getHeight() / 2 + 14).withHeight (20),
                    juce::Justification::centred);
    }
}
