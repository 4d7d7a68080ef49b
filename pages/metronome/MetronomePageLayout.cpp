// The metronome page's arrangements: the portrait and landscape trees of flex boxes
// (refilled for every layout), and the controls placed by hand over the others.
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/metronome/TempoFlasher.h"
#include "pages/metronome/TempoSliderView.h"
#include "pages/metronome/TempoWheelView.h"
#include "pages/presets/MetroPresetsViewComponent.h"
#include "pages/tuner/PitchStatsCircle.h"
#include "state/AppState.h"
#include "widgets/DrawableComponent.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/TouchOverlayHook.h"

namespace
{
using Item = juce::FlexItem;

/** An item of w x h that is also its minimum size. */
Item sized (Item item, float w, float h)
{
    return item.withWidth (w).withHeight (h).withMinWidth (w).withMinHeight (h);
}

Item item (juce::Component& c, float w, float h)
{
    return sized (Item (c), w, h);
}

Item spacer (float w, float h)
{
    return sized (Item(), w, h);
}

/** Adds the item to the box. A stretched item keeps its cross size only as its
    minimum, so that it fills the row's height or the column's width: JUCE's flex
    layout no longer stretches an item whose cross size is set. */
void add (juce::FlexBox& box, Item i)
{
    using A = juce::FlexItem::AlignSelf;
    const bool stretched = i.alignSelf == A::stretch ||
                           (i.alignSelf == A::autoAlign && box.alignItems == juce::FlexBox::AlignItems::stretch);
    if (stretched)
    {
        const bool row = box.flexDirection == juce::FlexBox::Direction::row ||
                         box.flexDirection == juce::FlexBox::Direction::rowReverse;
        (row ? i.height : i.width) = juce::FlexItem::notAssigned;
    }
    box.items.add (i);
}

/** The sizes of the arrangements, in pixels. */
struct Sizes
{
    static constexpr int wideFrom = 801, tallFrom = 801; // width or height above 800
    static constexpr int landscapeBelowHeight = 600;     // a wider than high page below this is landscape
    static constexpr float modeRowHeightCompact = 44.0f, modeRowHeightTall = 70.0f, modeRowHeight = 52.0f;
    static constexpr float topSpacerMinHeight = 16.0f;
    static constexpr float displayGapSimple = 8.0f, displayGapAdvanced = 2.0f;
    static constexpr float displayMinHeight = 60.0f, displayMaxShare = 0.75f;
    static constexpr int landscapeDisplayCutWide = 200, landscapeDisplayCut = 150;
    static constexpr float presetsMinHeightTall = 140.0f, presetsMinHeight = 130.0f;
    static constexpr float landscapePresetsMinHeightCompact = 120.0f, landscapePresetsMinHeightTall = 100.0f,
                           landscapePresetsMinHeight = 74.0f;
    static constexpr float tempoMinHeightCompact = 80.0f, tempoMinHeightTall = 140.0f, tempoMinHeight = 100.0f;
    static constexpr float optionsMinHeightCompact = 48.0f, optionsMinHeight = 60.0f;
    static constexpr float landscapeOptionsMinHeightCompact = 50.0f, landscapeOptionsMinWidth = 54.0f;
    static constexpr float landscapeTempoMinWidthWide = 150.0f, landscapeTempoMinWidth = 100.0f;
    static constexpr float leftColumnMinWidth = 100.0f;
    static constexpr float boxMargin = 2.0f, controlMargin = 4.0f;
};

/** The hand-placed controls. */
struct Floating
{
    static constexpr int labelMinHeight = 18, labelHeightDivisor = 6;
    static constexpr int circleInset = 10;
    static constexpr int flasherBelowTap = 4;
    static constexpr float wheelShare = 0.75f, choiceShare = 0.6f;
    static constexpr int wheelMin = 100, wheelMax = 400, choiceMin = 100, choiceMax = 300;
    static constexpr int wheelBelowButton = 8;
    static constexpr int choiceHeight = 46, choiceAboveWidget = 52, choiceInset = 8;
    static constexpr int countInHintHeight = 10;
    static constexpr int staticLabelHeight = 16, staticLabelAbove = 18;
    static constexpr int streakSize = 16, streakGap = 2, timeCounterShorter = 16;
    static constexpr int modeInfoWidth = 200, modeInfoHeight = 30, modeInfoAboveSimple = 34, modeInfoBelowAdvanced = 16;
    static constexpr int mixerHintSize = 48, mixerHintShownFromRight = 52, mixerHintHiddenPastRight = 8;
    static constexpr float characterMinSize = 80.0f, characterShare = 1.5f;
};
} // namespace

//==============================================================================
void MetronomePage::setupLayout (bool)
{
    bool portrait = true;
    if (isQuickMetronome)
    {
        portrait = quickPortrait;
    }
    else
    {
        wide = getWidth() >= Sizes::wideFrom;
        tall = getHeight() >= Sizes::tallFrom;
        portrait = !(getWidth() > getHeight() && getHeight() < Sizes::landscapeBelowHeight);
    }
    if (portrait)
        setupPortraitLayout();
    else
        setupLandscapeLayout();

    const bool timeShown = !isQuickMetronome && AppState::getInstance()->config.show_time_streaks;
    timeCounterLabel->setVisible (timeShown);
    timeStreakImage->setVisible (timeShown);
    layoutDone = true;
}

void MetronomePage::clearLayoutBoxes()
{
    for (auto* box : { &mainBox, &leftColumn, &tempoBox, &tempoMiddleColumn, &tempoLabelRow, &plusMinusRow,
                       &topSpacerRow, &modeRow, &displayRow, &presetsColumn, &optionsBox, &volumeColumn })
    {
        box->items.clear();
        box->justifyContent = juce::FlexBox::JustifyContent::flexStart;
    }
}

void MetronomePage::fillModeRow (float spacerHeight, juce::FlexBox& into)
{
    const bool simple = AppState::getInstance()->config.use_basic_met;
    modeRow.flexDirection = juce::FlexBox::Direction::row;
    add (modeRow, item (*metmodeButton, 50, 40).withMargin (Sizes::controlMargin));
    if (!simple)
    {
        add (modeRow, item (*polyButton, 50, 40).withMargin (Sizes::controlMargin));
        add (modeRow, item (*meterButton, 80, 40).withFlex (0.4f).withMargin (Sizes::controlMargin));
    }
    else
    {
        add (modeRow, spacer (10, spacerHeight).withFlex (0.1f));
    }
    add (modeRow, item (*subdivButton, 80, 40).withFlex (0.6f).withMaxWidth (300).withMargin (Sizes::controlMargin));
    if (simple)
    {
        add (modeRow, spacer (4, spacerHeight).withFlex (0.1f));
        for (auto* c : { (juce::Component*)assistantButton.get(), (juce::Component*)countInButton.get() })
            add (modeRow,
                 item (*c, 50, 40).withMargin (2).withAlignSelf (juce::FlexItem::AlignSelf::center).withMaxHeight (46));
    }
    const float minHeight = isQuickMetronome ? Sizes::modeRowHeightCompact
                            : tall           ? Sizes::modeRowHeightTall
                                             : Sizes::modeRowHeight;
    add (into, Item (modeRow).withMargin (Sizes::boxMargin).withMinHeight (minHeight));

    for (auto* c : { (juce::Component*)polyButton.get(), (juce::Component*)meterButton.get(),
                     (juce::Component*)meterStaticLabel.get() })
        c->setVisible (!simple);
    assistantButton->setVisible (simple);
    countInButton->setVisible (simple);
}

void MetronomePage::fillDisplayRow (juce::FlexBox& into, float maxHeight)
{
    // The animated display between two gaps, on a full page only.
    const bool compact = isQuickMetronome;
    animatedDisplay->setVisible (!compact);
    if (compact)
    {
        beatsStaticLabel->setVisible (false);
        return;
    }
    const float gap =
        AppState::getInstance()->config.use_basic_met ? Sizes::displayGapSimple : Sizes::displayGapAdvanced;
    displayRow.flexDirection = juce::FlexBox::Direction::row;
    add (displayRow, spacer (6, 2));
    add (displayRow, item (*animatedDisplay, 100, 60).withFlex (1.0f));
    add (displayRow, spacer (6, 2));
    add (into, spacer (5, gap).withFlex (0.1f));
    add (into, Item (displayRow).withFlex (1.0f).withMinHeight (Sizes::displayMinHeight).withMaxHeight (maxHeight));
    add (into, spacer (5, gap).withFlex (0.1f));
}

void MetronomePage::fillPresetsColumn (juce::FlexBox& into, float stripHeight, float minHeight)
{
    // The preset strip and its label, at the advanced level only.
    const bool advanced = !AppState::getInstance()->config.use_basic_met;
    presetStaticLabel->setVisible (advanced);
    presetsView->setVisible (advanced);
    if (!advanced)
        return;
    presetsColumn.flexDirection = juce::FlexBox::Direction::column;
    add (presetsColumn, item (*presetStaticLabel, 100, 19));
    add (presetsColumn, item (*presetsView, 100, stripHeight).withFlex (1.0f));
    add (into, Item (presetsColumn).withMargin (Sizes::boxMargin).withMinHeight (minHeight));
}

void MetronomePage::fillTempoLabelRow (float labelMargin)
{
    tempoLabelRow.flexDirection = juce::FlexBox::Direction::row;
    if (masterBadgeShown)
    {
        add (tempoLabelRow, item (*masterTempoAdj, 44, 35));
        add (tempoLabelRow, spacer (2, 3));
    }
    add (tempoLabelRow, item (*tempolabel, 40, 35).withFlex (1.0f).withMargin (labelMargin));
}

void MetronomePage::setupPortraitLayout()
{
    const bool simple = AppState::getInstance()->config.use_basic_met;
    const bool compact = isQuickMetronome;

    clearLayoutBoxes();
    using D = juce::FlexBox::Direction;
    mainBox.flexDirection = D::column;

    topSpacerRow.flexDirection = D::row;
    add (topSpacerRow, spacer (40, 16));
    add (mainBox, Item (topSpacerRow).withMinHeight (Sizes::topSpacerMinHeight));

    fillModeRow (16.0f, mainBox);

    fillDisplayRow (mainBox, (float)(int)(Sizes::displayMaxShare * (float)getWidth()));
    fillPresetsColumn (mainBox, 80.0f, tall ? Sizes::presetsMinHeightTall : Sizes::presetsMinHeight);

    // Tap tempo, the read-out with "-" and "+", the start button.
    fillTempoLabelRow (0.0f);
    plusMinusRow.flexDirection = D::row;
    add (plusMinusRow, item (*tempoDecreaseButton, 30, 35).withFlex (1.0f));
    add (plusMinusRow, spacer (3, 3));
    add (plusMinusRow, item (*tempoIncreaseButton, 30, 35).withFlex (1.0f));
    tempoMiddleColumn.flexDirection = D::column;
    add (tempoMiddleColumn, sized (Item (tempoLabelRow), 30, 36).withFlex (1.0f));
    add (tempoMiddleColumn, spacer (3, 3));
    add (tempoMiddleColumn, sized (Item (plusMinusRow), 30, 36).withFlex (1.0f));
    tempoBox.flexDirection = D::row;
    add (tempoBox, item (*tapTempoButton, 80, 74).withFlex (1.0f).withMargin (Sizes::controlMargin));
    add (tempoBox, sized (Item (tempoMiddleColumn), 90, 74).withFlex (1.0f).withMargin (Sizes::controlMargin));
    add (tempoBox, item (*metronomeToggleButton, 80, 74).withFlex (1.0f).withMargin (Sizes::controlMargin));
    const float tempoMinHeight = compact ? Sizes::tempoMinHeightCompact
                                 : tall  ? Sizes::tempoMinHeightTall
                                         : Sizes::tempoMinHeight;
    add (mainBox, Item (tempoBox).withMargin (Sizes::boxMargin).withMinHeight (tempoMinHeight));

    // The option buttons and the volume.
    optionsBox.flexDirection = D::row;
    optionsBox.justifyContent = juce::FlexBox::JustifyContent::center;
    const auto option = [] (juce::Component& c)
    { return item (c, 40, 40).withFlex (1.0f).withMaxWidth (50).withMargin (Sizes::controlMargin); };
    add (optionsBox, option (*configMetButton));
    if (!simple)
        add (optionsBox, option (*eighthIsEighthButton));
    add (optionsBox, option (*accentButton));
    if (compact)
        add (optionsBox, item (*arrowLabel, 15, 40).withFlex (1.0f).withMaxWidth (50));
    if (!simple)
        add (optionsBox, option (*visualMetButton));
    add (optionsBox, option (*soundButton));
    volumeColumn.flexDirection = D::column;
    add (volumeColumn, item (*volumeSlider, 50, 40).withFlex (1.0f));
    add (volumeColumn, item (*volumeStaticLabel, 50, 12));
    add (optionsBox,
         sized (Item (volumeColumn), 40, 48).withFlex (1.0f).withMaxWidth (50).withMargin (Sizes::controlMargin));
    add (mainBox, Item (optionsBox)
                      .withMargin (Sizes::boxMargin)
                      .withMinHeight (compact ? Sizes::optionsMinHeightCompact : Sizes::optionsMinHeight));
    configMetButton->setVisible (true);
    eighthIsEighthButton->setVisible (!simple);
    visualMetButton->setVisible (!simple);
    arrowLabel->setVisible (compact);

    add (mainBox, spacer (5, 4));

    presetsView->setPortrait (true);
    portraitActive = true;
}

void MetronomePage::setupLandscapeLayout()
{
    const bool simple = AppState::getInstance()->config.use_basic_met;
    const bool compact = isQuickMetronome;

    clearLayoutBoxes();
    using D = juce::FlexBox::Direction;
    mainBox.flexDirection = D::row;

    leftColumn.flexDirection = D::column;
    topSpacerRow.flexDirection = D::row;
    add (topSpacerRow, spacer (40, 5));
    add (leftColumn, Item (topSpacerRow).withMinHeight (Sizes::topSpacerMinHeight));

    fillModeRow (4.0f, leftColumn);

    const int cut = wide ? Sizes::landscapeDisplayCutWide : Sizes::landscapeDisplayCut;
    fillDisplayRow (leftColumn, (float)(int)(Sizes::displayMaxShare * (float)(getWidth() - cut)));
    fillPresetsColumn (leftColumn, 52.0f,
                       compact ? Sizes::landscapePresetsMinHeightCompact
                       : tall  ? Sizes::landscapePresetsMinHeightTall
                               : Sizes::landscapePresetsMinHeight);

    // The option buttons: a row under the compact page's display, else a column.
    optionsBox.flexDirection = compact ? D::row : D::column;
    optionsBox.justifyContent = juce::FlexBox::JustifyContent::center;
    const auto option = [] (juce::Component& c) { return item (c, 50, 40).withMargin (Sizes::controlMargin); };
    if (!simple)
        add (optionsBox, option (*eighthIsEighthButton));
    add (optionsBox, option (*accentButton));
    if (compact)
        add (optionsBox, item (*arrowLabel, 50, 40).withFlex (1.0f));
    if (!simple)
        add (optionsBox, option (*visualMetButton));
    add (optionsBox, option (*soundButton));
    volumeColumn.flexDirection = D::column;
    add (volumeColumn, item (*volumeSlider, 50, 40).withFlex (1.0f).withMargin (1));
    add (volumeColumn, item (*volumeStaticLabel, 50, 12).withMargin (1));
    add (optionsBox, sized (Item (volumeColumn), 50, 52).withMargin (Sizes::controlMargin));
    if (!compact)
        add (optionsBox, option (*configMetButton));
    configMetButton->setVisible (!compact);
    eighthIsEighthButton->setVisible (!simple);
    visualMetButton->setVisible (!simple);
    arrowLabel->setVisible (compact);

    if (compact)
        add (leftColumn,
             Item (optionsBox).withMargin (Sizes::boxMargin).withMinHeight (Sizes::landscapeOptionsMinHeightCompact));
    add (mainBox, Item (leftColumn)
                      .withFlex (1.0f)
                      .withMinWidth (Sizes::leftColumnMinWidth)
                      .withMinHeight (0.0f)
                      .withMargin (Sizes::boxMargin));
    if (!compact)
        add (mainBox, Item (optionsBox).withMinWidth (Sizes::landscapeOptionsMinWidth).withMargin (Sizes::boxMargin));

    // The tempo column: start button, read-out with "-" and "+", tap tempo.
    fillTempoLabelRow (1.0f);
    plusMinusRow.flexDirection = D::row;
    add (plusMinusRow, item (*tempoDecreaseButton, 30, 35).withFlex (1.0f).withMargin (1));
    add (plusMinusRow, item (*tempoIncreaseButton, 30, 35).withFlex (1.0f).withMargin (1));
    tempoMiddleColumn.flexDirection = D::column;
    add (tempoMiddleColumn, sized (Item (tempoLabelRow), 30, 36).withFlex (1.0f).withMargin (Sizes::controlMargin));
    add (tempoMiddleColumn, sized (Item (plusMinusRow), 30, 36).withFlex (1.0f).withMargin (1));
    tempoBox.flexDirection = D::column;
    add (tempoBox, item (*metronomeToggleButton, 80, 70).withFlex (1.0f).withMargin (Sizes::controlMargin));
    add (tempoBox, sized (Item (tempoMiddleColumn), 80, 74).withFlex (1.0f).withMargin (Sizes::controlMargin));
    add (tempoBox, item (*tapTempoButton, 80, 70).withFlex (1.0f).withMargin (Sizes::controlMargin));
    add (mainBox, Item (tempoBox)
                      .withMinWidth (wide ? Sizes::landscapeTempoMinWidthWide : Sizes::landscapeTempoMinWidth)
                      .withMargin (Sizes::boxMargin));

    presetsView->setPortrait (compact);
    portraitActive = false;
}

//==============================================================================
void MetronomePage::resized()
{
    setupLayout (portraitActive);
    mainBox.performLayout (getLocalBounds().toFloat());
    placeFloatingControls();
    layoutPopups();
}

void MetronomePage::placeFloatingControls()
{
    const int w = getWidth(), h = getHeight();
    using F = Floating;

    // Labels over the start and tap buttons, and the tap result's circle.
    const auto b = metronomeToggleButton->getBounds();
    const int bh = juce::jmax (b.getHeight() / F::labelHeightDivisor, F::labelMinHeight);
    barLabel->setBounds (b.getX(), b.getY() + 3, b.getWidth(), bh);
    tapTempoStatLabel->setBounds (barLabel->getBounds());
    elapsedTimeLabel->setBounds (b.getX(), b.getBottom() - bh - 2, b.getWidth(), bh);
    const auto elapsed = elapsedTimeLabel->getBounds();
    tapTempoStatPercentLabel->setBounds (elapsed.getX(), elapsed.getY() - 8, elapsed.getWidth(),
                                         elapsed.getHeight() + 8);
    tapTempoStatCircle->setBounds (
        b.reduced (juce::jmin (F::circleInset, b.getWidth() / 2), juce::jmin (F::circleInset, b.getHeight() / 2)));

    const auto t = tapTempoButton->getBounds();
    const int th = juce::jmax (t.getHeight() / F::labelHeightDivisor, F::labelMinHeight);
    tapTempoLongPressLabel->setBounds (t.getX(), t.getBottom() - th - 2, t.getWidth(), th);
    tapTempoStatusLabel->setBounds (tapTempoLongPressLabel->getBounds());

    tempoFlasher->setBounds (0, 0, w, t.getBottom() + F::flasherBelowTap);
    presetInfoStaticLabel->setBounds (presetStaticLabel->getBounds());

    // The tempo wheel and slider, the choice between them, and the area the tap
    // character rises from.
    const int wheelBase = isQuickMetronome ? juce::jmin (w, h) : portraitActive ? w : h;
    const int s = juce::jlimit (F::wheelMin, F::wheelMax, (int)(F::wheelShare * (float)wheelBase));
    const int c = juce::jlimit (F::choiceMin, F::choiceMax, (int)(F::choiceShare * (float)w));
    if (portraitActive)
    {
        const auto minus = tempoDecreaseButton->getBounds();
        tempoWheel->setBounds (w / 2 - s / 2, minus.getBottom() - s + F::wheelBelowButton, s, s);
        tempoSliderView->setBounds (t.getX(), t.getY(), b.getRight() - t.getX(), t.getHeight());
    }
    else
    {
        tempoWheel->setBounds (b.getRight() - s, h / 2 - s / 2, s, s);
        tempoSliderView->setBounds (t.getX(), b.getY(), b.getWidth(), t.getBottom() - b.getY());
    }
    const auto& widget = AppState::getInstance()->config.tempo_popup_mode == 1 ? (juce::Component&)*tempoWheel
                                                                               : (juce::Component&)*tempoSliderView;
    tempoChoiceView->setBounds (widget.getBounds().getCentreX() - c / 2, widget.getY() - F::choiceAboveWidget, c,
                                F::choiceHeight);
    tempoChoiceBackground->setBounds (0, 0, c, F::choiceHeight);
    if (auto* shape = tempoChoiceBackground->getDrawableAs<juce::DrawableRectangle>())
        shape->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> ((float)c, (float)F::choiceHeight)));
    choiceBox.performLayout (juce::Rectangle<int> (c, F::choiceHeight).reduced (F::choiceInset).toFloat());
    tapTempoCharacterArea->setBounds (tempoSliderView->getBounds());

    countInHintLabel->setBounds (w / 2, countInButton->getY() - F::countInHintHeight, w / 2, F::countInHintHeight);

    for (auto [label, button] : { std::pair{ subdivStaticLabel.get(), (juce::Component*)subdivButton.get() },
                                  std::pair{ meterStaticLabel.get(), (juce::Component*)meterButton.get() } })
        label->setBounds (button->getX(), button->getY() - F::staticLabelAbove, button->getWidth(),
                          F::staticLabelHeight);
    const auto mode = metmodeButton->getBounds();
    timeStreakImage->setBounds (mode.getX(), mode.getY() - F::staticLabelAbove, F::streakSize, F::streakSize);
    timeCounterLabel->setBounds (timeStreakImage->getRight() + F::streakGap, timeStreakImage->getY(),
                                 polyButton->getWidth() + mode.getWidth() - F::timeCounterShorter, F::streakSize);

    const auto display = animatedDisplay->getBounds();
    const bool simple = AppState::getInstance()->config.use_basic_met;
    modeInfoLabel->setBounds (display.getCentreX() - F::modeInfoWidth / 2,
                              simple ? display.getY() - F::modeInfoAboveSimple
                                     : display.getY() + F::modeInfoBelowAdvanced,
                              F::modeInfoWidth, F::modeInfoHeight);

    mixerHintShown = { w - F::mixerHintShownFromRight, display.getBottom(), F::mixerHintSize, F::mixerHintSize };
    mixerHintHidden = { w + F::mixerHintHiddenPastRight, display.getBottom(), F::mixerHintSize, F::mixerHintSize };
    mixerHintImage->setBounds (mixerHintHidden);

    // The tap character stands above its area in portrait, left of it in landscape.
    const auto area = tapTempoCharacterArea->getBounds().toFloat();
    const bool landscape = w >= h && h < Sizes::landscapeBelowHeight;
    const float d =
        juce::jmax (F::characterMinSize, F::characterShare * (landscape ? area.getWidth() : area.getHeight()));
    const auto centre = landscape ? juce::Point<float> (area.getX() - d / 2.0f, area.getCentreY())
                                  : juce::Point<float> (area.getCentreX(), area.getY() - d / 2.0f);
    const auto square = juce::Rectangle<float> (d, d).withCentre (centre);
    tapTempoCharacterBackdrop->setBounds (square.toNearestInt());
    if (auto* shape = tapTempoCharacterBackdrop->getDrawableAs<juce::DrawableRectangle>())
        shape->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (d, d)));
    const int side = juce::roundToInt (d);
    for (auto* image :
         { tapTempoCharacterImage.get(), tapTempoGreenImage.get(), tapTempoAmberImage.get(), tapTempoRedImage.get() })
        image->setBounds (juce::Rectangle<int> (side, side).withCentre (centre.roundToInt()));

    // Over the whole page, above every other child.
    if (touchIndicator != nullptr)
        touchIndicator->layOut();
}
