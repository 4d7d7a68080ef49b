// The tuner control block's layout: everything is placed around the centre of the
// view in whole pixels, each size truncated as it is worked out.
#include "pages/tuner/TunerOptionView.h"
#include "state/AppState.h"

void TunerOptionView::resized()
{
    using L = Layout;
    const int w = getWidth(), h = getHeight();
    const int cx = w / 2, cy = h / 2;
    const juce::Point<int> centre (cx, cy);

    targetView.alignment = 0;
    targetView.setBounds (0, 0, w, h);
    const auto target = targetView.getBounds();

    const int barHeight = (int)(L::barHeight * h);
    tunerBar.setBounds (0, h - (int)(L::barTop * h), w, barHeight < 1 ? 0 : barHeight);

    centsOffsetLabel.setBounds (juce::Rectangle<int> (target.getWidth() / 4, L::centsLabelHeight).withCentre (centre));
    hiddenInfoLabel.setBounds (juce::Rectangle<int> (target.getWidth() / 2, L::hiddenInfoHeight).withCentre (centre));

    // The octave controls fill the lower third of a square around the centre, the
    // label spanning both buttons.
    const int side = juce::jmin (target.getWidth(), target.getHeight());
    const float r = L::octaveSquare * (float)side;
    const int ri = (int)r;
    const int half = ri / 2;
    const int twoThirds = (int)(2.0f * (float)ri / 3.0f);
    const int top = cy - half + twoThirds;
    const int controlHeight = ri - twoThirds;
    octaveDownButton.setBounds (cx - half, top, half, controlHeight);
    octaveUpButton.setBounds (cx, top, half, controlHeight);
    octaveLabel.setBounds (cx - half, top, ri, controlHeight);

    const int wheelSide = (int)(L::wheelShare * side);
    const auto wheelBounds = juce::Rectangle<int> (wheelSide, wheelSide).withCentre (centre);
    toneWheel.setBounds (wheelBounds);
    spotlightMask.setTransform ({});
    spotlightMask.setBounds (wheelBounds);
    if (auto* mask = spotlightMask.getDrawable())
        mask->setTransformToFit (spotlightMask.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    // The gear sits at the upper right corner of the octave square, kept inside the view.
    const int gear = w > L::largeGearFromWidth ? L::largeGearSide : L::gearSide;
    optionsButton.setBounds ((int)((float)cx + juce::jmin ((float)w / 2.0f - (float)gear, r)), (int)((float)cy - r),
                             gear, gear);

    layOutLevelLabel (target, cx, cy, side);
}

void TunerOptionView::layOutLevelLabel (juce::Rectangle<int> target, int cx, int cy, int side)
{
    using L = Layout;
    const auto& config = AppState::getInstance()->config;
    const int h = getHeight();

    if (showVolumeInCentre (config))
    {
        const int s = (int)(L::centredLevelShare * target.getHeight());
        levelLabel.setBounds ((int)(cx - s / 2.0), (int)(cy - s / 2.0), s, s);
        levelLabel.setFont (juce::Font ((float)(L::centredLevelFont * s / 2.0), juce::Font::plain));
        return;
    }

    // Under the target, against its right edge.
    const int width = (int)(L::levelWidthShare * target.getWidth());
    int height = L::tunerLevelHeight;
    int y = 0;
    if (mode == targetOptionsTunerPage)
    {
        y = (int)juce::jmin (cy + L::tunerLevelBelow * side, (double)(h - height));
    }
    else
    {
        height =
            (int)juce::jlimit (L::analysisLevelMin, L::analysisLevelMax, L::analysisLevelShare * target.getHeight());
        y = (int)juce::jmin (cy + L::analysisLevelBelow * side, (double)(h - height));
    }
    levelLabel.setBounds (target.getRight() - width, y, width, height);
    levelLabel.setFont (juce::Font ((float)juce::roundToInt (height * L::levelFontShare), juce::Font::plain));
}
