/*
 * Draws the panel, lays out its children and turns a press and release into a call of the
 * subclass's tapped. The two mouse handlers set the pressed flag, which the fill colour depends on
 * when paint runs. A subclass's resized is expected to call layOut with its own measures;
 * setTapHintVisible relies on that, since it goes through the virtual resized to fit the bar to
 * the chevron's new state.
 */
#include "pages/stats/StatsProgressPanel.h"

#include "state/AppState.h"
#include "state/MainComponentServices.h"
#include "widgets/DisclosureImages.h"

StatsProgressPanel::StatsProgressPanel()
{
    detailLabel.setColour (juce::Label::textColourId, juce::Colour (greyText));
    tapLabel.setColour (juce::Label::textColourId, juce::Colour (greyText));
    tapLabel.setText (TRANS ("Tap for details"), juce::dontSendNotification);
    inTuneBar.setInterceptsMouseClicks (false, false);
    chevron.setImage (DisclosureImages::arrow(), juce::RectanglePlacement::centred);
    chevron.setInterceptsMouseClicks (false, false);
    // Clicks pass through every child so that the panel itself gets the press and the release. The
    // cast gives the list one pointer type, without which it could not be deduced.
    for (auto* label : { &titleLabel, static_cast<juce::Label*> (&activeTimeLabel), &detailLabel, &tapLabel })
        label->setInterceptsMouseClicks (false, false);
    for (auto* child : std::initializer_list<juce::Component*>{ &titleLabel, &activeTimeLabel, &inTuneBar, &detailLabel,
                                                                &tapLabel, &chevron })
        addAndMakeVisible (child);
}

StatsProgressPanel::~StatsProgressPanel() = default;

juce::Colour StatsProgressPanel::getFillColour() const
{
    return juce::Colour (pressed && chevron.isVisible() ? pressedColour : fillColour);
}

void StatsProgressPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (getFillColour());
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setColour (juce::Colour (outlineColour));
    g.drawRoundedRectangle (bounds, 8.0f, 1.0f);
}

void StatsProgressPanel::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void StatsProgressPanel::mouseUp (const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    // JUCE sends the release to the component that took the press, wherever the pointer ends up,
    // so dragging out of the panel cancels the tap.
    if (at.x >= 0 && at.x < getWidth() && at.y >= 0 && at.y < getHeight())
        if (auto* services = AppState::getInstance()->mainComponentServices)
            tapped (*services);
    pressed = false;
    repaint();
}

void StatsProgressPanel::showRatios (const PitchStatsAggrResults& p)
{
    inTuneBar.inTuneRatio = p.inTuneRatio;
    inTuneBar.nearRatio = p.outTuneRatio;
    inTuneBar.farRatio = p.farOutTuneRatio;
    inTuneBar.updateState();
}

void StatsProgressPanel::setTapHintVisible (bool shown)
{
    tapLabel.setVisible (shown);
    chevron.setVisible (shown);
    resized(); // the bar's width depends on the chevron
    repaint();
}

void StatsProgressPanel::layOut (int titleRowHeight, bool detailAcross, int side, int chevronSize, int chevronRight)
{
    using Track = juce::Grid::TrackInfo;
    using Fr = juce::Grid::Fr;
    using Px = juce::Grid::Px;
    using Item = juce::GridItem;
    juce::Grid grid;
    grid.templateColumns = { Track (Fr (2)), Track (Fr (1)) };
    grid.templateRows = { Track (Px (titleRowHeight)), Track (Fr (1)), Track (Px (16)) };
    grid.rowGap = Px (4);
    grid.columnGap = Px (0);
    grid.items = { Item (titleLabel).withArea (1, 1), Item (activeTimeLabel).withArea (1, 2),
                   Item (inTuneBar).withArea (2, 1, 3, 3) };
    if (detailAcross)
        grid.items.add (Item (detailLabel).withArea (3, 1, 4, 3));
    else
        grid.items.addArray ({ Item (detailLabel).withArea (3, 1), Item (tapLabel).withArea (3, 2) });
    // In a panel 80 high with a title row of 24, the grid gets 76, and the bar's row keeps 28
    // after the 24, the 16 and two gaps of 4.
    grid.performLayout ({ side, 2, juce::jmax (getWidth() - 2 * side, 0), juce::jmax (getHeight() - 4, 0) });
    // Placed before the bar is trimmed, because the bar's new right edge is measured from it. That
    // edge only moves left and stops at the bar's own left edge, so a narrow panel gives an empty
    // bar, not a negative width.
    chevron.setBounds (getWidth() - chevronRight, getHeight() / 2 - chevronSize / 2, chevronSize, chevronSize);
    // The chevron sits beside the bar's row, further in than the grid's edge: the
    // bar stops short of it rather than running under it.
    if (chevron.isVisible())
        inTuneBar.setBounds (inTuneBar.getBounds().withRight (
            juce::jmax (inTuneBar.getX(), juce::jmin (inTuneBar.getRight(), chevron.getX() - chevronGap))));
    // The bar lays its segments out for its width, which the grid just set.
    inTuneBar.updateState();
}
