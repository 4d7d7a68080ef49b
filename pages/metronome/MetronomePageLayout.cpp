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

/** One flex item of an arrangement: its size, which is also its minimum, its
    flex-grow, one margin for all four sides, its maximum width and height (0:
    none) and whether it centres itself across the box. */
struct ItemSpec
{
    // Zero defaults let each spec below name only the values it needs.
    float w = 0.0f, h = 0.0f;
    float grow = 0.0f;
    float margin = 0.0f;
    float maxW = 0.0f, maxH = 0.0f;
    bool centre = false;
};

// Turns a spec into the item's settings. Each with...() call returns a changed copy, hence the
// reassignments; zero margins and maxima are skipped, so JUCE's defaults stay in force.
Item make (Item item, const ItemSpec& s)
{
    // Setting the minimum to the size keeps an item from shrinking when space is short; it can
    // only grow, by its share of the spare room.
    item = item.withWidth (s.w).withHeight (s.h).withMinWidth (s.w).withMinHeight (s.h).withFlex (s.grow);
    if (s.margin != 0.0f)
        item = item.withMargin (s.margin);
    if (s.maxW > 0.0f)
        item = item.withMaxWidth (s.maxW);
    if (s.maxH > 0.0f)
        item = item.withMaxHeight (s.maxH);
    if (s.centre)
        item = item.withAlignSelf (juce::FlexItem::AlignSelf::center);
    return item;
}

Item item (juce::Component& c, const ItemSpec& s)
{
    return make (Item (c), s);
}

// The item keeps a pointer to the box, not a copy. The box has to outlive the layout, which is why
// the nested boxes are members of the page.
Item item (juce::FlexBox& box, const ItemSpec& s)
{
    return make (Item (box), s);
}

// An item without component or box: it takes up room and draws nothing.
Item spacer (const ItemSpec& s)
{
    return make (Item(), s);
}

/** A spacer whose height the arrangement decides. */
Item spacer (ItemSpec s, float height)
{
    s.h = height;
    return spacer (s);
}

/** Adds the item to the box. A stretched item keeps its cross size only as its
    minimum, so that it fills the row's height or the column's width: JUCE's flex
    layout no longer stretches an item whose cross size is set. */
void add (juce::FlexBox& box, Item i)
{
    using A = juce::FlexItem::AlignSelf;
    // An item on autoAlign follows its box's alignItems, while one with its own alignment, such as
    // the centred simple buttons, keeps the cross size it was given.
    const bool stretched = i.alignSelf == A::stretch ||
                           (i.alignSelf == A::autoAlign && box.alignItems == juce::FlexBox::AlignItems::stretch);
    if (stretched)
    {
        // The direction is read here, so a box needs its flexDirection before anything is added to
        // it. In a row, a 50 x 40 button keeps its width of 50, loses its set height and retains
        // 40 as its minimum height.
        const bool row = box.flexDirection == juce::FlexBox::Direction::row ||
                         box.flexDirection == juce::FlexBox::Direction::rowReverse;
        (row ? i.height : i.width) = juce::FlexItem::notAssigned;
    }
    box.items.add (i);
}

/** A box placed in its parent: margin and minimum sizes (0: none). */
struct BoxSpec
{
    float margin = 0.0f;
    float minW = 0.0f, minH = 0.0f;
    float grow = 0.0f;
};

// Unlike make(), sets no width or height: the box starts from its minimum and goes beyond it only
// through its grow factor or by being stretched across its parent.
Item place (juce::FlexBox& box, const BoxSpec& s)
{
    auto i = Item (box).withFlex (s.grow);
    if (s.margin != 0.0f)
        i = i.withMargin (s.margin);
    if (s.minW > 0.0f)
        i = i.withMinWidth (s.minW);
    if (s.minH > 0.0f)
        i = i.withMinHeight (s.minH);
    return i;
}

/** Which arrangement a page gets. */
struct Shape
{
    static constexpr int wideFrom = 801, tallFrom = 801; // width or height above 800
    // So 900 x 500 is landscape, while 900 x 700 and 500 x 500 both get the portrait arrangement.
    static constexpr int landscapeBelowHeight = 600;     // a wider than high page below this is landscape
};

/** By the page's kind: the compact pull-down page, a tall page, any other. */
struct ByKind
{
    float compact, tall, normal;
    // Compact is tested first, so a pull-down page gets its own value whatever the tall flag
    // holds.
    constexpr float pick (bool isCompact, bool isTall) const { return isCompact ? compact : isTall ? tall : normal; }
};

/** The mode row, shared by both arrangements; its spacers take the height the
    arrangement gives. */
struct ModeRow
{
    static constexpr ItemSpec modeButton{ .w = 50, .h = 40, .margin = 4 };
    static constexpr ItemSpec polyButton{ .w = 50, .h = 40, .margin = 4 };
    // At the advanced level only this button and the subdivision button grow, by 0.4 and 0.6: of
    // 100 px to spare they get 40 and 60, until the latter reaches its maximum width.
    static constexpr ItemSpec meterButton{ .w = 80, .h = 40, .grow = 0.4f, .margin = 4 };
    static constexpr ItemSpec simpleGap{ .w = 10, .grow = 0.1f };
    static constexpr ItemSpec subdivButton{ .w = 80, .h = 40, .grow = 0.6f, .margin = 4, .maxW = 300 };
    static constexpr ItemSpec simpleGapAfterSubdiv{ .w = 4, .grow = 0.1f };
    // Centred, so it is not stretched to the row's height as the other buttons are.
    static constexpr ItemSpec simpleButton{ .w = 50, .h = 40, .margin = 2, .maxH = 46, .centre = true };
    static constexpr float spacerHeightPortrait = 16, spacerHeightLandscape = 4;
    static constexpr ByKind minHeight{ 44, 70, 52 };
    static constexpr float margin = 2;
};

/** The animated display between two gaps, shared by both arrangements. */
struct DisplayRow
{
    static constexpr ItemSpec sideGap{ .w = 6, .h = 2 };
    static constexpr ItemSpec display{ .w = 100, .h = 60, .grow = 1 };
    static constexpr ItemSpec gap{ .w = 5, .grow = 0.1f }; // its height by the level
    static constexpr float gapSimple = 8, gapAdvanced = 2;
    static constexpr BoxSpec box{ .minH = 60, .grow = 1 };
    // Limits the display's height in proportion to the width: a portrait page 400 px wide allows a
    // display 300 px high.
    static constexpr float maxShare = 0.75f; // of the page's width (less the tempo column in landscape)
};

/** The preset strip under its caption. */
struct PresetsColumn
{
    static constexpr ItemSpec caption{ .w = 100, .h = 19 };
    static constexpr float margin = 2;
};

struct Portrait
{
    static constexpr ItemSpec topSpacer{ .w = 40, .h = 16 };
    static constexpr BoxSpec topSpacerRow{ .minH = 16 };

    static constexpr ItemSpec strip{ .w = 100, .h = 80, .grow = 1 };
    // Heights for the caption and the strip together; the compact page uses the sum of their own
    // heights instead.
    static constexpr float presetsMinHeightTall = 140, presetsMinHeight = 130;

    static constexpr ItemSpec tapButton{ .w = 80, .h = 74, .grow = 1, .margin = 4 };
    static constexpr ItemSpec middleColumn{ .w = 90, .h = 74, .grow = 1, .margin = 4 };
    static constexpr ItemSpec startButton{ .w = 80, .h = 74, .grow = 1, .margin = 4 };
    static constexpr ItemSpec labelRow{ .w = 30, .h = 36, .grow = 1 };
    static constexpr ItemSpec middleGap{ .w = 3, .h = 3 };
    static constexpr ItemSpec plusMinusRow{ .w = 30, .h = 36, .grow = 1 };
    static constexpr ItemSpec plusMinus{ .w = 30, .h = 35, .grow = 1 };
    static constexpr ItemSpec plusMinusGap{ .w = 3, .h = 3 };
    static constexpr ItemSpec badge{ .w = 44, .h = 35 };
    static constexpr ItemSpec badgeGap{ .w = 2, .h = 3 };
    static constexpr ItemSpec tempoLabel{ .w = 40, .h = 35, .grow = 1 };
    static constexpr ByKind tempoMinHeight{ 80, 140, 100 };

    static constexpr ItemSpec option{ .w = 40, .h = 40, .grow = 1, .margin = 4, .maxW = 50 };
    static constexpr ItemSpec arrow{ .w = 15, .h = 40, .grow = 1, .maxW = 50 };
    static constexpr ItemSpec volumeColumn{ .w = 40, .h = 48, .grow = 1, .margin = 4, .maxW = 50 };
    static constexpr ItemSpec volume{ .w = 50, .h = 40, .grow = 1 };
    static constexpr ItemSpec volumeCaption{ .w = 50, .h = 12 };
    static constexpr float optionsMinHeightCompact = 48, optionsMinHeight = 60;

    static constexpr ItemSpec bottomSpacer{ .w = 5, .h = 4 };
    static constexpr float boxMargin = 2;
};

struct Landscape
{
    static constexpr BoxSpec leftColumn{ .margin = 2, .minW = 100, .grow = 1 };
    static constexpr ItemSpec topSpacer{ .w = 40, .h = 5 };
    static constexpr BoxSpec topSpacerRow{ .minH = 16 };
    // Taken off the page's width before the display's maximum height is worked out: a full
    // landscape page 1000 px wide gives (1000 - 200) * 0.75 = 600.
    static constexpr int displayCutWide = 200, displayCut = 150; // the tempo column's share of the width

    static constexpr ItemSpec strip{ .w = 100, .h = 52, .grow = 1 };
    static constexpr ByKind presetsMinHeight{ 120, 100, 74 };

    static constexpr BoxSpec optionsInLeftColumn{ .margin = 2, .minH = 50 };
    static constexpr BoxSpec optionsColumn{ .margin = 2, .minW = 54 };
    static constexpr ItemSpec option{ .w = 50, .h = 40, .margin = 4 };
    static constexpr ItemSpec arrow{ .w = 50, .h = 40, .grow = 1 };
    static constexpr ItemSpec volumeColumn{ .w = 50, .h = 52, .margin = 4 };
    static constexpr ItemSpec volume{ .w = 50, .h = 40, .grow = 1, .margin = 1 };
    static constexpr ItemSpec volumeCaption{ .w = 50, .h = 12, .margin = 1 };

    static constexpr float tempoMinWidthWide = 150, tempoMinWidth = 100, tempoMargin = 2;
    static constexpr ItemSpec startButton{ .w = 80, .h = 70, .grow = 1, .margin = 4 };
    static constexpr ItemSpec middleColumn{ .w = 80, .h = 74, .grow = 1, .margin = 4 };
    static constexpr ItemSpec tapButton{ .w = 80, .h = 70, .grow = 1, .margin = 4 };
    static constexpr ItemSpec labelRow{ .w = 30, .h = 36, .grow = 1, .margin = 4 };
    static constexpr ItemSpec plusMinusRow{ .w = 30, .h = 36, .grow = 1, .margin = 1 };
    static constexpr ItemSpec plusMinus{ .w = 30, .h = 35, .grow = 1, .margin = 1 };
    // Both arrangements need members of these names, as fillTempoLabelRow is a template that looks
    // them up in either.
    static constexpr ItemSpec badge = Portrait::badge, badgeGap = Portrait::badgeGap;
    static constexpr ItemSpec tempoLabel{ .w = 40, .h = 35, .grow = 1, .margin = 1 };
};

/** The hand-placed controls. */
struct Floating
{
    static constexpr int listMaxWidth = 250, listAboveBottom = 90;
    static constexpr int labelMinHeight = 18, labelHeightDivisor = 6;
    static constexpr int circleInset = 10;
    static constexpr int flasherBelowTap = 4;
    static constexpr float wheelShare = 0.75f, choiceShare = 0.6f;
    static constexpr int wheelMin = 100, wheelMax = 400, choiceMin = 100, choiceMax = 300;
    static constexpr int wheelBelowButton = 8;
    // The choice sits 52 px above the widget's top and is 46 px high, which leaves 6 px between
    // them, the same as beside the widget.
    static constexpr int choiceHeight = 46, choiceAboveWidget = 52, choiceBesideWidget = 6, choiceInset = 8;
    static constexpr int countInHintHeight = 10;
    static constexpr int staticLabelHeight = 16, staticLabelAbove = 18;
    static constexpr int streakSize = 16, streakGap = 2, timeCounterShorter = 16;
    static constexpr int modeInfoWidth = 200, modeInfoHeight = 30, modeInfoAboveSimple = 34, modeInfoBelowAdvanced = 16;
    static constexpr int mixerHintSize = 48, mixerHintShownFromRight = 52, mixerHintHiddenPastRight = 8;
    static constexpr float characterMinSize = 80.0f, characterShare = 1.5f;
};

/** The preset strip and its caption, at the advanced level only: the strip's band
    is the presetsView item. */
void fillPresetsColumn (MetronomePage& p, juce::FlexBox& into, const ItemSpec& strip, float minHeight)
{
    const bool advanced = !AppState::getInstance()->config.use_basic_met;
    // At the simple level the strip gets no place in the layout and would stay where it last was,
    // so it has to be hidden as well as left out.
    p.presetStaticLabel->setVisible (advanced);
    p.presetsView->setVisible (advanced);
    if (!advanced)
        return;
    p.presetsColumn.flexDirection = juce::FlexBox::Direction::column;
    add (p.presetsColumn, item (*p.presetStaticLabel, PresetsColumn::caption));
    add (p.presetsColumn, item (*p.presetsView, strip));
    // The column has no grow factor and so keeps to its minimum height. The strip takes what the
    // caption leaves: of 130 px, 130 - 19 = 111.
    add (into, place (p.presetsColumn, { .margin = PresetsColumn::margin, .minH = minHeight }));
}

/** The master tempo badge while it shows, its gap, and the tempo read-out. */
template <typename Arrangement>
void fillTempoLabelRow (MetronomePage& p)
{
    // The read-out is the only part of this row that grows, so it gives up 46 px (44 for the
    // badge, 2 for the gap) while the badge shows. A change of masterBadgeShown takes effect with
    // the next layout.
    p.tempoLabelRow.flexDirection = juce::FlexBox::Direction::row;
    if (p.masterBadgeShown)
    {
        add (p.tempoLabelRow, item (*p.masterTempoAdj, Arrangement::badge));
        add (p.tempoLabelRow, spacer (Arrangement::badgeGap));
    }
    add (p.tempoLabelRow, item (*p.tempolabel, Arrangement::tempoLabel));
}
} // namespace

//==============================================================================
void MetronomePage::setupLayout (bool)
{
    // The arrangement follows from the page itself; the argument is not read. The pull-down page
    // goes by its quickPortrait flag and every other page by its size.
    bool portrait = true;
    if (isQuickMetronome)
    {
        portrait = quickPortrait;
    }
    else
    {
        // Has to be settled before either arrangement is filled, since both choose their minimum
        // sizes by these flags.
        wide = getWidth() >= Shape::wideFrom;
        tall = getHeight() >= Shape::tallFrom;
        portrait = !(getWidth() > getHeight() && getHeight() < Shape::landscapeBelowHeight);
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

// Has to run before every refill. The boxes are members and the fill code only appends, so without
// this each resize would add the same controls once more.
void MetronomePage::clearLayoutBoxes()
{
    for (auto* box : { &mainBox, &leftColumn, &tempoBox, &tempoMiddleColumn, &tempoLabelRow, &plusMinusRow,
                       &topSpacerRow, &modeRow, &displayRow, &presetsColumn, &optionsBox, &volumeColumn })
    {
        box->items.clear();
        // Put back to JUCE's default, as the options box is centred later. The flexDirection needs
        // no reset: each arrangement sets it for every box it uses.
        box->justifyContent = juce::FlexBox::JustifyContent::flexStart;
    }
}

// Simple level: mode, subdivision, assistant and count-in, with gaps between. Advanced level:
// mode, poly, meter and subdivision. The row goes into the main box in portrait and into the left
// column in landscape.
void MetronomePage::fillModeRow (float spacerHeight, juce::FlexBox& into)
{
    using M = ModeRow;
    const bool simple = AppState::getInstance()->config.use_basic_met;
    modeRow.flexDirection = juce::FlexBox::Direction::row;
    add (modeRow, item (*metmodeButton, M::modeButton));
    if (!simple)
    {
        add (modeRow, item (*polyButton, M::polyButton));
        add (modeRow, item (*meterButton, M::meterButton));
    }
    else
    {
        // A growing gap stands in for the two missing buttons. Its height is only a minimum, since
        // add() lets it stretch with the row.
        add (modeRow, spacer (M::simpleGap, spacerHeight));
    }
    add (modeRow, item (*subdivButton, M::subdivButton));
    if (simple)
    {
        add (modeRow, spacer (M::simpleGapAfterSubdiv, spacerHeight));
        add (modeRow, item (*assistantButton, M::simpleButton));
        add (modeRow, item (*countInButton, M::simpleButton));
    }
    add (into, place (modeRow, { .margin = M::margin, .minH = M::minHeight.pick (isQuickMetronome, tall) }));

    for (auto* c : { (juce::Component*)polyButton.get(), (juce::Component*)meterButton.get(),
                     (juce::Component*)meterStaticLabel.get() })
        c->setVisible (!simple);
    // These two mirror the buttons above: at either level, a control left out of the row must not
    // stay visible at its old bounds.
    assistantButton->setVisible (simple);
    countInButton->setVisible (simple);
}

// Adds the one part of the column that takes up spare height, so the controls below it are pushed
// to the bottom. The caller gives the height limit because it depends on the arrangement.
void MetronomePage::fillDisplayRow (juce::FlexBox& into, float maxHeight)
{
    using D = DisplayRow;
    // The animated display between two gaps, on a full page only.
    const bool compact = isQuickMetronome;
    animatedDisplay->setVisible (!compact);
    if (compact)
    {
        // The label goes with the display. A full page leaves its visibility untouched here.
        beatsStaticLabel->setVisible (false);
        return;
    }
    const float gap = AppState::getInstance()->config.use_basic_met ? D::gapSimple : D::gapAdvanced;
    displayRow.flexDirection = juce::FlexBox::Direction::row;
    add (displayRow, spacer (D::sideGap));
    add (displayRow, item (*animatedDisplay, D::display));
    add (displayRow, spacer (D::sideGap));
    add (into, spacer (D::gap, gap));
    // The row grows by 1 and each gap by 0.1: of 120 px to spare the display gets 100 and the gaps
    // 10 each. Once the display reaches its maximum height, the gaps take the rest.
    add (into, place (displayRow, D::box).withMaxHeight (maxHeight));
    add (into, spacer (D::gap, gap));
}

// Fills one column from top to bottom: spacer, mode row, display, presets, tempo controls,
// options. The order of the add() calls is the order on the page, and nothing gets its bounds
// until resized() performs the layout.
void MetronomePage::setupPortraitLayout()
{
    using P = Portrait;
    const bool simple = AppState::getInstance()->config.use_basic_met;
    const bool compact = isQuickMetronome;

    clearLayoutBoxes();
    using D = juce::FlexBox::Direction;
    mainBox.flexDirection = D::column;

    topSpacerRow.flexDirection = D::row;
    add (topSpacerRow, spacer (P::topSpacer));
    add (mainBox, place (topSpacerRow, P::topSpacerRow));

    fillModeRow (ModeRow::spacerHeightPortrait, mainBox);

    // The inner cast cuts the limit to whole pixels: a width of 375 gives 281.25 and so 281. The
    // compact page passes a value too, but returns before using it.
    fillDisplayRow (mainBox, (float)(int)(DisplayRow::maxShare * (float)getWidth()));
    // The pull-down page (340 px at most) keeps the strip at its own size.
    fillPresetsColumn (*this, mainBox, P::strip,
                       compact ? PresetsColumn::caption.h + P::strip.h
                       : tall  ? P::presetsMinHeightTall
                               : P::presetsMinHeight);

    // Tap tempo, the read-out with "-" and "+", the start button.
    fillTempoLabelRow<P> (*this);
    plusMinusRow.flexDirection = D::row;
    add (plusMinusRow, item (*tempoDecreaseButton, P::plusMinus));
    add (plusMinusRow, spacer (P::plusMinusGap));
    add (plusMinusRow, item (*tempoIncreaseButton, P::plusMinus));
    tempoMiddleColumn.flexDirection = D::column;
    // The read-out and the "-" and "+" rows have equal heights and grow factors, so they split the
    // column evenly around the small gap.
    add (tempoMiddleColumn, item (tempoLabelRow, P::labelRow));
    add (tempoMiddleColumn, spacer (P::middleGap));
    add (tempoMiddleColumn, item (plusMinusRow, P::plusMinusRow));
    tempoBox.flexDirection = D::row;
    add (tempoBox, item (*tapTempoButton, P::tapButton));
    add (tempoBox, item (tempoMiddleColumn, P::middleColumn));
    add (tempoBox, item (*metronomeToggleButton, P::startButton));
    add (mainBox, place (tempoBox, { .margin = P::boxMargin, .minH = P::tempoMinHeight.pick (compact, tall) }));

    // The option buttons and the volume.
    optionsBox.flexDirection = D::row;
    // The options stop growing at 50 px each; on a wide page the room left over then lies in equal
    // parts at both ends.
    optionsBox.justifyContent = juce::FlexBox::JustifyContent::center;
    add (optionsBox, item (*configMetButton, P::option));
    if (!simple)
        add (optionsBox, item (*eighthIsEighthButton, P::option));
    add (optionsBox, item (*accentButton, P::option));
    if (compact)
        add (optionsBox, item (*arrowLabel, P::arrow));
    if (!simple)
        add (optionsBox, item (*visualMetButton, P::option));
    add (optionsBox, item (*soundButton, P::option));
    volumeColumn.flexDirection = D::column;
    add (volumeColumn, item (*volumeSlider, P::volume));
    add (volumeColumn, item (*volumeStaticLabel, P::volumeCaption));
    add (optionsBox, item (volumeColumn, P::volumeColumn));
    add (mainBox, place (optionsBox, { .margin = P::boxMargin,
                                       .minH = compact ? P::optionsMinHeightCompact : P::optionsMinHeight }));
    // Set even though it is constant here, because the compact landscape arrangement hides this
    // button and the page may have come from there.
    configMetButton->setVisible (true);
    eighthIsEighthButton->setVisible (!simple);
    visualMetButton->setVisible (!simple);
    arrowLabel->setVisible (compact);

    add (mainBox, spacer (P::bottomSpacer));

    presetsView->setPortrait (true);
    // placeFloatingControls reads this to tell where the tap and start buttons are, so it has to
    // match the arrangement just filled.
    portraitActive = true;
}

// Fills a row of columns: mode row, display and presets on the left, then the options, then the
// tempo controls at the right edge. On the compact page the options move into the left column,
// under the presets.
void MetronomePage::setupLandscapeLayout()
{
    using L = Landscape;
    const bool simple = AppState::getInstance()->config.use_basic_met;
    const bool compact = isQuickMetronome;

    clearLayoutBoxes();
    using D = juce::FlexBox::Direction;
    mainBox.flexDirection = D::row;

    leftColumn.flexDirection = D::column;
    topSpacerRow.flexDirection = D::row;
    add (topSpacerRow, spacer (L::topSpacer));
    add (leftColumn, place (topSpacerRow, L::topSpacerRow));

    fillModeRow (ModeRow::spacerHeightLandscape, leftColumn);

    // Stands for the room the right-hand side takes, so that the height limit follows the width
    // that is left for the display.
    const int cut = wide ? L::displayCutWide : L::displayCut;
    fillDisplayRow (leftColumn, (float)(int)(DisplayRow::maxShare * (float)(getWidth() - cut)));
    fillPresetsColumn (*this, leftColumn, L::strip, L::presetsMinHeight.pick (compact, tall));

    // The option buttons: a row under the compact page's display, else a column.
    optionsBox.flexDirection = compact ? D::row : D::column;
    // Centres along the box's own direction: sideways in the compact row, up and down in the
    // column of a full page.
    optionsBox.justifyContent = juce::FlexBox::JustifyContent::center;
    if (!simple)
        add (optionsBox, item (*eighthIsEighthButton, L::option));
    add (optionsBox, item (*accentButton, L::option));
    if (compact)
        add (optionsBox, item (*arrowLabel, L::arrow));
    if (!simple)
        add (optionsBox, item (*visualMetButton, L::option));
    add (optionsBox, item (*soundButton, L::option));
    volumeColumn.flexDirection = D::column;
    add (volumeColumn, item (*volumeSlider, L::volume));
    add (volumeColumn, item (*volumeStaticLabel, L::volumeCaption));
    add (optionsBox, item (volumeColumn, L::volumeColumn));
    // The settings button comes last in the column of a full page. The compact page has no place
    // for it and hides it below.
    if (!compact)
        add (optionsBox, item (*configMetButton, L::option));
    configMetButton->setVisible (!compact);
    eighthIsEighthButton->setVisible (!simple);
    visualMetButton->setVisible (!simple);
    arrowLabel->setVisible (compact);

    if (compact)
        add (leftColumn, place (optionsBox, L::optionsInLeftColumn));
    add (mainBox, place (leftColumn, L::leftColumn).withMinHeight (0.0f));
    if (!compact)
        add (mainBox, place (optionsBox, L::optionsColumn));

    // The tempo column: start button, read-out with "-" and "+", tap tempo.
    fillTempoLabelRow<L> (*this);
    plusMinusRow.flexDirection = D::row;
    add (plusMinusRow, item (*tempoDecreaseButton, L::plusMinus));
    add (plusMinusRow, item (*tempoIncreaseButton, L::plusMinus));
    tempoMiddleColumn.flexDirection = D::column;
    add (tempoMiddleColumn, item (tempoLabelRow, L::labelRow));
    add (tempoMiddleColumn, item (plusMinusRow, L::plusMinusRow));
    tempoBox.flexDirection = D::column;
    add (tempoBox, item (*metronomeToggleButton, L::startButton));
    add (tempoBox, item (tempoMiddleColumn, L::middleColumn));
    add (tempoBox, item (*tapTempoButton, L::tapButton));
    // The column has no grow factor, so it stays at its minimum width while the left column, which
    // grows by 1, takes the rest of the page.
    add (mainBox,
         place (tempoBox, { .margin = L::tempoMargin, .minW = wide ? L::tempoMinWidthWide : L::tempoMinWidth }));

    // The pull-down page is only as high as its owner makes it (225 px for the
    // simple metronome): its tempo column gives way rather than run off its
    // bottom edge.
    if (compact)
        for (auto* box : { &tempoBox, &tempoMiddleColumn })
            for (auto& i : box->items)
                i.minHeight = 0.0f;

    // The strip's own orientation does not follow portraitActive here: on the compact page it
    // stays in portrait form even in the landscape arrangement.
    presetsView->setPortrait (compact);
    portraitActive = false;
}

//==============================================================================
void MetronomePage::resized()
{
    setupLayout (portraitActive);
    // Works through the nested boxes and sets the bounds of every control in them. The floating
    // controls are placed from those bounds, so this step cannot come after the next one.
    mainBox.performLayout (getLocalBounds().toFloat());
    placeFloatingControls();
    ++layoutCount;
    // Last, so that open pop-ups are placed against the final bounds of the buttons they belong
    // to.
    layoutPopups();
}

// Places whatever overlaps the flex layout, all of it measured from controls that already have
// their bounds. Later steps also build on earlier ones here, such as the character's area on the
// tempo slider's bounds.
void MetronomePage::placeFloatingControls()
{
    const int w = getWidth(), h = getHeight();
    using F = Floating;

    // The lists keep their place and reach down to near the window's bottom.
    if (auto* top = getTopLevelComponent())
        for (auto [list, button] : { std::pair{ meterList.get(), (juce::Component*)meterButton.get() },
                                     std::pair{ subdivList.get(), (juce::Component*)subdivButton.get() } })
        {
            const auto inTop = top->getLocalArea (button, button->getLocalBounds());
            // Only the size is changed. With a window 700 px high and the button's bottom at 200
            // the list may be 700 - 200 - 90 = 410 high; the lower limit of 0 covers a button
            // close to the window's bottom.
            list->setSize (juce::jmin (button->getWidth(), F::listMaxWidth),
                           juce::jmax (0, top->getHeight() - inTop.getBottom() - F::listAboveBottom));
        }

    // Labels over the start and tap buttons, and the tap result's circle.
    const auto b = metronomeToggleButton->getBounds();
    // A sixth of the button's height but at least 18: a button 74 px high gives 12 and so 18, one
    // 150 px high gives 25.
    const int bh = juce::jmax (b.getHeight() / F::labelHeightDivisor, F::labelMinHeight);
    barLabel->setBounds (b.getX(), b.getY() + 3, b.getWidth(), bh);
    // The same place as the bar label on purpose: showTapTempoStatCircle shows either the one or
    // the other.
    tapTempoStatLabel->setBounds (barLabel->getBounds());
    elapsedTimeLabel->setBounds (b.getX(), b.getBottom() - bh - 2, b.getWidth(), bh);
    const auto elapsed = elapsedTimeLabel->getBounds();
    // Shares its bottom edge with the elapsed time label but starts 8 px higher, to make room for
    // the two lines of the percent text.
    tapTempoStatPercentLabel->setBounds (elapsed.getX(), elapsed.getY() - 8, elapsed.getWidth(),
                                         elapsed.getHeight() + 8);
    // The inset never exceeds half a side, so on a very small button the circle shrinks to nothing
    // around the centre and does not slide out of it.
    tapTempoStatCircle->setBounds (
        b.reduced (juce::jmin (F::circleInset, b.getWidth() / 2), juce::jmin (F::circleInset, b.getHeight() / 2)));

    const auto t = tapTempoButton->getBounds();
    const int th = juce::jmax (t.getHeight() / F::labelHeightDivisor, F::labelMinHeight);
    tapTempoLongPressLabel->setBounds (t.getX(), t.getBottom() - th - 2, t.getWidth(), th);
    tapTempoStatusLabel->setBounds (tapTempoLongPressLabel->getBounds());

    // Reaches from the page's top across the full width to just below the tap button.
    tempoFlasher->setBounds (0, 0, w, t.getBottom() + F::flasherBelowTap);
    presetInfoStaticLabel->setBounds (presetStaticLabel->getBounds());

    // The tempo wheel and slider, the choice between them, and the area the tap
    // character rises from.
    const int wheelBase = isQuickMetronome ? juce::jmin (w, h) : portraitActive ? w : h;
    // Portrait goes by the width, landscape by the height, the compact page by the smaller of the
    // two. A base of 375 gives 281, one of 100 is raised to 100 px from 75, and one of 800 is cut
    // from 600 to 400.
    const int s = juce::jlimit (F::wheelMin, F::wheelMax, (int)(F::wheelShare * (float)wheelBase));
    const int c = juce::jlimit (F::choiceMin, F::choiceMax, (int)(F::choiceShare * (float)w));
    if (portraitActive)
    {
        const auto minus = tempoDecreaseButton->getBounds();
        // Centred across the page, with its bottom edge 8 px below that of the "-" button.
        tempoWheel->setBounds (w / 2 - s / 2, minus.getBottom() - s + F::wheelBelowButton, s, s);
        // In portrait the tap button is on the left and the start button on the right, so the
        // slider covers the whole tempo row between their outer edges.
        tempoSliderView->setBounds (t.getX(), t.getY(), b.getRight() - t.getX(), t.getHeight());
    }
    else
    {
        tempoWheel->setBounds (b.getRight() - s, h / 2 - s / 2, s, s);
        // In landscape the start button is on top and the tap button at the bottom, so the slider
        // runs down the column from the one to the other. The wheel above lines up with the
        // column's right edge.
        tempoSliderView->setBounds (t.getX(), b.getY(), b.getWidth(), t.getBottom() - b.getY());
    }
    // Mode 1 stands for the wheel, any other value for the slider; the choice is placed next to
    // the one in use.
    const auto& widget = AppState::getInstance()->config.tempo_popup_mode == 1 ? (juce::Component&)*tempoWheel
                                                                               : (juce::Component&)*tempoSliderView;
    // Above the widget; where that leaves the page (the landscape slider starts at
    // the page's top) it goes beside the widget instead, level with its top, since
    // pushed down onto the page it would hide the very values being dragged.
    auto choice = juce::Rectangle<int> (widget.getBounds().getCentreX() - c / 2, widget.getY() - F::choiceAboveWidget,
                                        c, F::choiceHeight);
    // A widget at y = 20 would put the choice at 20 - 52 = -32, so it moves to the left of the
    // widget, its right edge 6 px away.
    if (choice.getY() < 0)
        choice.setPosition (widget.getX() - F::choiceBesideWidget - c, widget.getY());
    // Catches what is left, such as a choice beside the widget that would begin left of the page.
    tempoChoiceView->setBounds (choice.constrainedWithin (getLocalBounds()));
    // From here to the choice box's layout, coordinates start at 0, 0 because they are relative to
    // the choice view and not to the page.
    tempoChoiceBackground->setBounds (0, 0, c, F::choiceHeight);
    // Null if the background holds some other kind of drawable; then only its bounds are set. The
    // shape itself has to be resized as well, to fill the new bounds.
    if (auto* shape = tempoChoiceBackground->getDrawableAs<juce::DrawableRectangle>())
        shape->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> ((float)c, (float)F::choiceHeight)));
    // An inset of 8 on each side leaves 46 - 16 = 30 px of height for the contents.
    choiceBox.performLayout (juce::Rectangle<int> (c, F::choiceHeight).reduced (F::choiceInset).toFloat());
    // The character's position below is worked out from this area, so the slider's bounds must be
    // set by now.
    tapTempoCharacterArea->setBounds (tempoSliderView->getBounds());

    countInHintLabel->setBounds (w / 2, countInButton->getY() - F::countInHintHeight, w / 2, F::countInHintHeight);

    // Starting 18 px above its button and being 16 px high, each caption ends 2 px short of it.
    for (auto [label, button] : { std::pair{ subdivStaticLabel.get(), (juce::Component*)subdivButton.get() },
                                  std::pair{ meterStaticLabel.get(), (juce::Component*)meterButton.get() } })
        label->setBounds (button->getX(), button->getY() - F::staticLabelAbove, button->getWidth(),
                          F::staticLabelHeight);
    const auto mode = metmodeButton->getBounds();
    timeStreakImage->setBounds (mode.getX(), mode.getY() - F::staticLabelAbove, F::streakSize, F::streakSize);
    // With both buttons at 50 px the width is 50 + 50 - 16 = 84, the 16 making up for the image in
    // front.
    timeCounterLabel->setBounds (timeStreakImage->getRight() + F::streakGap, timeStreakImage->getY(),
                                 polyButton->getWidth() + mode.getWidth() - F::timeCounterShorter, F::streakSize);

    const auto display = animatedDisplay->getBounds();
    const bool simple = AppState::getInstance()->config.use_basic_met;
    // At the simple level the label stands above the display, 4 px clear of it (34 less its height
    // of 30). At the advanced level it lies over the display, 16 px below its top.
    modeInfoLabel->setBounds (display.getCentreX() - F::modeInfoWidth / 2,
                              simple ? display.getY() - F::modeInfoAboveSimple
                                     : display.getY() + F::modeInfoBelowAdvanced,
                              F::modeInfoWidth, F::modeInfoHeight);

    // Two resting places at the same height: the shown one ends 4 px inside the page's right edge
    // (52 - 48), the hidden one starts 8 px beyond it.
    mixerHintShown = { w - F::mixerHintShownFromRight, display.getBottom(), F::mixerHintSize, F::mixerHintSize };
    mixerHintHidden = { w + F::mixerHintHiddenPastRight, display.getBottom(), F::mixerHintSize, F::mixerHintSize };
    // Every layout puts the hint back to its hidden place, even if it was showing.
    mixerHintImage->setBounds (mixerHintHidden);

    // The tap character stands above its area in portrait, left of it in landscape.
    const auto area = tapTempoCharacterArea->getBounds().toFloat();
    // Judged from the page's present size and not from portraitActive, so the compact page's own
    // flag plays no part here.
    const bool landscape = w >= h && h < Shape::landscapeBelowHeight;
    // One and a half times the area's height in portrait or its width in landscape: 74 px gives
    // 111, while 50 px would give 75 and is raised to 80.
    const float d =
        juce::jmax (F::characterMinSize, F::characterShare * (landscape ? area.getWidth() : area.getHeight()));
    // Half the size away from the area's edge, so the square just touches the area and does not
    // cover the control being tapped or dragged.
    const auto centre = landscape ? juce::Point<float> (area.getX() - d / 2.0f, area.getCentreY())
                                  : juce::Point<float> (area.getCentreX(), area.getY() - d / 2.0f);
    const auto square = juce::Rectangle<float> (d, d).withCentre (centre);
    tapTempoCharacterBackdrop->setBounds (square.toNearestInt());
    if (auto* shape = tapTempoCharacterBackdrop->getDrawableAs<juce::DrawableRectangle>())
        shape->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (d, d)));
    const int side = juce::roundToInt (d);
    // The character and its three faces share one square, so whichever face is shown lies exactly
    // over the character.
    for (auto* image :
         { tapTempoCharacterImage.get(), tapTempoGreenImage.get(), tapTempoAmberImage.get(), tapTempoRedImage.get() })
        image->setBounds (juce::Rectangle<int> (side, side).withCentre (centre.roundToInt()));

    // Over the whole page, above every other child.
    if (touchIndicator != nullptr)
        touchIndicator->layOut();
}
