/*
 * Wraps the options page in a navigation sheet. The constructor lays the page out before its
 * ownership moves to the navigation base, and sizeToFit later fits the inherited preferred height
 * into the top-level component.
 */
#include "pages/metronome/TapTempoOptionsViewNav.h"

#include "pages/metronome/TapTempoOptionsView.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xff000000;
constexpr int narrowTopWidth = 260, fullWidth = 250, narrowMargin = 10;
constexpr int heightMargin = 24;
} // namespace

TapTempoOptionsViewNav::TapTempoOptionsViewNav()
    : ConfigNavigationController (TRANS ("Tap Tempo Options"))
{
    auto page = std::make_unique<TapTempoOptionsView>();
    page->updateLayout();
    pushBaseView (nullptr, std::move (page));
}

TapTempoOptionsViewNav::~TapTempoOptionsViewNav() = default;

void TapTempoOptionsViewNav::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (backgroundColour));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);
}

void TapTempoOptionsViewNav::wasDismissed() {}

void TapTempoOptionsViewNav::sizeToFit (int topWidth, int topHeight)
{
    const int width = topWidth < narrowTopWidth ? topWidth - narrowMargin : fullWidth;
    // The outer jmax keeps both sizes from going negative: a top-level 20 high gives 20 - 24 = -4,
    // so the height becomes 0.
    setSize (juce::jmax (0, width), juce::jmax (0, juce::jmin (topHeight - heightMargin, getPreferredHeight())));
}
