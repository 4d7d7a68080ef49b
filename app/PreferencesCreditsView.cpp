/*
 * Builds a page of one label row whose paragraph takes nearly the whole width, adding the row,
 * shrinking its title column and filling in the text before the page is laid out.
 */
#include "app/PreferencesCreditsView.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xff1a1a1a;
constexpr int creditGap = 12;
constexpr int creditHeight = 100;
constexpr float creditTitleShare = 0.05f; // the paragraph takes the rest of the row
constexpr float creditFontHeight = 13.0f;
} // namespace

PreferencesCreditsView::PreferencesCreditsView()
{
    title = TRANS ("Credits");
    shortTitle = TRANS ("Credits");

    creditLabel = addLabelRow (creditRow, {}, creditGap, creditHeight, creditTitleShare);
    auto* row = getRowById (creditRow);
    row->setDisclosureType (ConfigurationRowView::DisclosureNone);
    row->titleMinWidth = 0; // the empty title keeps only its small share
    // Runs after the mark and the title minimum have changed, so that the row's inner layout is
    // computed from both.
    row->updateLayout();
    creditLabel->setJustificationType (juce::Justification::centredLeft);
    creditLabel->setFont (juce::Font (creditFontHeight));
    // At 1.0 JUCE does not squeeze the letters sideways to fit, so a longer translated paragraph
    // keeps its letter shapes.
    creditLabel->setMinimumHorizontalScale (1.0f);
    creditLabel->setText (
        TRANS ("Audio file playback uses JUCE's audio formats (GPL 3 or commercial licence), FFmpeg's libavformat "
               "and libavcodec decoders (LGPL 2.1 or later) and the Rubber Band Library by Particular Programs Ltd. "
               "for tempo and pitch change (GPL 2 or later)."),
        juce::dontSendNotification);

    updateLayout();
}

PreferencesCreditsView::~PreferencesCreditsView() = default;

void PreferencesCreditsView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}
