// The polyrhythm view's layout: a fixed title row over a scrolling column of
// sections whose rows come and go with the two polyrhythms and the count or meter
// form.
#include "pages/metronome/MetroPolyrhythmConfigView.h"
#include "state/AppState.h"

#include <span>

namespace
{
using View = MetroPolyrhythmConfigView;

/** The control an item holds; none for a spacer or a box of items. */
enum class Slot
{
    // Also the slot of an item that nests a box. componentOf gives null for it, so without a box
    // such an item is empty room of its minimum size.
    none,
    doneButton,
    titleLabel,
    metroToggleButton,
    beatUnitLabel,
    beatUnitButton,
    polyBeatSwitch,
    polyBeatLabel,
    byCountButton,
    byMeterButton,
    beatCountSliderA,
    colonLabel,
    beatCountSliderB,
    meterButtonA,
    meterButtonB,
    beatMixAButton,
    beatMixSlider,
    beatMixBButton,
    beatSoundButtonA,
    beatMixBothButton,
    beatSoundButtonB,
    beatsLabelA,
    beatGridA,
    beatsLabelB,
    beatGridB,
    polySubdivSwitch,
    polySubdivLabel,
    subdivButtonA,
    subdivButtonB,
    subdivMixAButton,
    subdivMixSlider,
    subdivMixBButton,
    subdivSoundButtonA,
    subdivMixBothButton,
    subdivSoundButtonB,
    separatorA,
    separatorB,
    contentViewport
};

/** The nested boxes; each is one of the view's rowBoxes. */
enum class Box
{
    // At -1 this makes title 0 and subdivSounds 10, the exact index range of the 11 rowBoxes. A
    // new box needs that array enlarged too, and none must never be used as an index.
    none = -1,
    title,
    beatUnit,
    polyBeatHeader,
    beatCount, // the count row or the meter row, by the form
    beatMix,
    beatSounds,
    grids, // a column
    subdivHeader,
    subdivButtons,
    subdivMix,
    subdivSounds
};

/** Which setting an item needs on to be laid out. */
enum class Shown
{
    // An item whose setting is off is left out of its box, so it takes no room. Its component
    // keeps its former bounds, because the layout neither moves nor hides it.
    always,
    polyBeat,
    polySubdiv
};

/** An item of at least minWidth x minHeight pixels (the grids' height is their
    own: 0 here), growing by grow, with margin pixels on every side. */
struct Item
{
    // The tables fill these fields by position, so a field inserted in the middle would shift the
    // values of every row that reaches it. When box is set, slot is ignored.
    Slot slot;
    float minWidth, minHeight;
    float grow = 0.0f;
    // Comes on top of the minimum size: a 40 pixel high item with margin 2 takes 44 pixels of its
    // column.
    float margin = 0.0f;
    Shown shown = Shown::always;
    Box box = Box::none;
};

constexpr Item titleRow[] = {
    { Slot::doneButton, 50, 40, 0, 1 },
    { Slot::titleLabel, 60, 40, 1, 1 },
    { Slot::metroToggleButton, 50, 40, 0, 1 },
};
constexpr Item beatUnitRow[] = {
    { Slot::none, 10, 20 },
    { Slot::beatUnitLabel, 100, 20, 0, 1 },
    { Slot::beatUnitButton, 120, 20, 0, 1 },
};
// The label is the one growing item, so it takes up the 100 pixels of the two form buttons when
// the meter polyrhythm is off.
constexpr Item polyBeatHeaderRow[] = {
    { Slot::none, 6, 20 },
    { Slot::polyBeatSwitch, 60, 20, 0, 1 },
    { Slot::polyBeatLabel, 80, 20, 1, 1 },
    { Slot::byCountButton, 50, 20, 0, 0, Shown::polyBeat },
    { Slot::byMeterButton, 50, 20, 0, 0, Shown::polyBeat },
    { Slot::none, 4, 20 },
};
// Both sliders grow by 1 and so share the spare width equally, which keeps the colon in the
// middle.
constexpr Item beatCountRow[] = {
    { Slot::beatCountSliderA, 120, 20, 1, 1 },
    { Slot::colonLabel, 15, 20 },
    { Slot::beatCountSliderB, 120, 20, 1, 1 },
};
constexpr Item beatMeterRow[] = {
    { Slot::none, 2, 20 },  { Slot::meterButtonA, 120, 20, 1, 1 },
    { Slot::none, 10, 20 }, { Slot::meterButtonB, 120, 20, 1, 1 },
    { Slot::none, 2, 20 },
};
// Needs at least 250 pixels: 2 + 60 + 120 + 60 + 2 for the items and 6 for the margins of the
// three controls. Width beyond that goes to the slider.
constexpr Item beatMixRow[] = {
    { Slot::none, 2, 20 },
    { Slot::beatMixAButton, 60, 20, 0, 1 },
    { Slot::beatMixSlider, 120, 20, 1, 1 },
    { Slot::beatMixBButton, 60, 20, 0, 1 },
    { Slot::none, 2, 20 },
};
// The two growing spacers take equal shares of the spare width, so the "A+B" button stays centred
// between two sound buttons of the same width.
constexpr Item beatSoundsRow[] = {
    { Slot::none, 2, 20 },     { Slot::beatSoundButtonA, 80, 20, 0, 1 },
    { Slot::none, 10, 20, 1 }, { Slot::beatMixBothButton, 60, 20, 0, 1 },
    { Slot::none, 10, 20, 1 }, { Slot::beatSoundButtonB, 80, 20, 0, 1 },
    { Slot::none, 2, 20 },
};
// The 0 heights of the grids are placeholders that resized() replaces with gridHeight. With one
// row of pads in A and two in B the column is 22 + 50 + 8 + 22 + 94 = 196 pixels high.
constexpr Item gridItems[] = {
    { Slot::beatsLabelA, 60, 20, 0, 1 }, { Slot::beatGridA, 120, 0, 0, 1 }, { Slot::none, 10, 8 },
    { Slot::beatsLabelB, 60, 20, 0, 1 }, { Slot::beatGridB, 120, 0, 0, 1 },
};
constexpr Item subdivHeaderRow[] = {
    { Slot::none, 6, 20 },
    { Slot::polySubdivSwitch, 60, 20, 0, 1 },
    { Slot::polySubdivLabel, 120, 20, 1, 1 },
    { Slot::none, 4, 20 },
};
constexpr Item subdivButtonsRow[] = {
    { Slot::none, 2, 20 },  { Slot::subdivButtonA, 120, 20, 1, 1 },
    { Slot::none, 10, 20 }, { Slot::subdivButtonB, 120, 20, 1, 1 },
    { Slot::none, 2, 20 },
};
constexpr Item subdivMixRow[] = {
    { Slot::none, 2, 20 },
    { Slot::subdivMixAButton, 60, 20, 0, 1 },
    { Slot::subdivMixSlider, 120, 20, 1, 1 },
    { Slot::subdivMixBButton, 60, 20, 0, 1 },
    { Slot::none, 2, 20 },
};
constexpr Item subdivSoundsRow[] = {
    { Slot::none, 2, 20 },     { Slot::subdivSoundButtonA, 80, 20, 0, 1 },
    { Slot::none, 10, 20, 1 }, { Slot::subdivMixBothButton, 60, 20, 0, 1 },
    { Slot::none, 10, 20, 1 }, { Slot::subdivSoundButtonB, 80, 20, 0, 1 },
    { Slot::none, 2, 20 },
};

// Inside contentComponent. The grids column's height is the stacked height of its items.
constexpr Item contentItems[] = {
    { Slot::none, 100, 40, 0, 3, Shown::always, Box::beatUnit },
    { Slot::separatorA, 10, 10 },
    { Slot::none, 10, 4 },
    { Slot::none, 100, 40, 0, 2, Shown::always, Box::polyBeatHeader },
    { Slot::none, 10, 2, 0, 0, Shown::polyBeat },
    { Slot::none, 100, 40, 0, 2, Shown::polyBeat, Box::beatCount },
    { Slot::none, 10, 6, 0, 0, Shown::polyBeat },
    { Slot::none, 100, 32, 0, 2, Shown::polyBeat, Box::beatMix },
    { Slot::none, 100, 32, 0, 2, Shown::polyBeat, Box::beatSounds },
    { Slot::none, 10, 3, 0, 0, Shown::polyBeat },
    { Slot::none, 100, 0, 0, 2, Shown::polyBeat, Box::grids },
    { Slot::separatorB, 10, 10 },
    { Slot::none, 10, 4 },
    { Slot::none, 100, 40, 0, 2, Shown::always, Box::subdivHeader },
    { Slot::none, 10, 2, 0, 0, Shown::polySubdiv },
    { Slot::none, 100, 40, 0, 2, Shown::polySubdiv, Box::subdivButtons },
    { Slot::none, 10, 6, 0, 0, Shown::polySubdiv },
    { Slot::none, 100, 32, 0, 2, Shown::polySubdiv, Box::subdivMix },
    { Slot::none, 100, 32, 0, 2, Shown::polySubdiv, Box::subdivSounds },
};

// The view itself.
constexpr Item outerItems[] = {
    { Slot::none, 160, 40, 0, 2, Shown::always, Box::title },
    { Slot::none, 10, 4 },
    { Slot::contentViewport, 160, 40, 1 },
    { Slot::none, 10, 8 },
};

/** Title row and scroll margins: preferredHeight is the content's height plus this. */
constexpr int outerExtraHeight = 58;

// A grid is this high per row of pads, plus the extra; without rows it keeps a fixed height.
constexpr int gridRowHeight = 44, gridExtraHeight = 4, gridHeightWithoutRows = 90;

// The spans point into the constant tables above, which live as long as the program, so they may
// be kept or returned freely. byCount matters for the beatCount box alone.
std::span<const Item> itemsOf (Box box, bool byCount)
{
    switch (box)
    {
    case Box::title:
        return titleRow;
    case Box::beatUnit:
        return beatUnitRow;
    case Box::polyBeatHeader:
        return polyBeatHeaderRow;
    case Box::beatCount:
        // The two tables have different lengths, 3 and 5 items, and so different array types; both
        // are turned into spans to give the conditional one type.
        return byCount ? std::span<const Item> (beatCountRow) : std::span<const Item> (beatMeterRow);
    case Box::beatMix:
        return beatMixRow;
    case Box::beatSounds:
        return beatSoundsRow;
    case Box::grids:
        return gridItems;
    case Box::subdivHeader:
        return subdivHeaderRow;
    case Box::subdivButtons:
        return subdivButtonsRow;
    case Box::subdivMix:
        return subdivMixRow;
    case Box::subdivSounds:
        return subdivSoundsRow;
    case Box::none:
        break;
    }
    // Empty for none, so filling from it would give a box without items.
    return {};
}

// Maps a table entry to the live control. The view keeps ownership, and a control not yet built
// gives null, which the layout treats like a spacer.
juce::Component* componentOf (View& v, Slot slot)
{
    switch (slot)
    {
    case Slot::none:
        return nullptr;
    case Slot::doneButton:
        return v.doneButton.get();
    case Slot::titleLabel:
        return v.titleLabel.get();
    case Slot::metroToggleButton:
        return v.metroToggleButton.get();
    case Slot::beatUnitLabel:
        return v.beatUnitLabel.get();
    case Slot::beatUnitButton:
        return v.beatUnitButton.get();
    case Slot::polyBeatSwitch:
        return v.polyBeatSwitch.get();
    case Slot::polyBeatLabel:
        return v.polyBeatLabel.get();
    case Slot::byCountButton:
        return v.byCountButton.get();
    case Slot::byMeterButton:
        return v.byMeterButton.get();
    case Slot::beatCountSliderA:
        return v.beatCountSliderA.get();
    case Slot::colonLabel:
        return v.colonLabel.get();
    case Slot::beatCountSliderB:
        return v.beatCountSliderB.get();
    case Slot::meterButtonA:
        return v.meterButtonA.get();
    case Slot::meterButtonB:
        return v.meterButtonB.get();
    case Slot::beatMixAButton:
        return v.beatMixAButton.get();
    case Slot::beatMixSlider:
        return v.beatMixSlider.get();
    case Slot::beatMixBButton:
        return v.beatMixBButton.get();
    case Slot::beatSoundButtonA:
        return v.beatSoundButtonA.get();
    case Slot::beatMixBothButton:
        return v.beatMixBothButton.get();
    case Slot::beatSoundButtonB:
        return v.beatSoundButtonB.get();
    case Slot::beatsLabelA:
        return v.beatsLabelA.get();
    case Slot::beatGridA:
        return v.beatGridA.get();
    case Slot::beatsLabelB:
        return v.beatsLabelB.get();
    case Slot::beatGridB:
        return v.beatGridB.get();
    case Slot::polySubdivSwitch:
        return v.polySubdivSwitch.get();
    case Slot::polySubdivLabel:
        return v.polySubdivLabel.get();
    case Slot::subdivButtonA:
        return v.subdivButtonA.get();
    case Slot::subdivButtonB:
        return v.subdivButtonB.get();
    case Slot::subdivMixAButton:
        return v.subdivMixAButton.get();
    case Slot::subdivMixSlider:
        return v.subdivMixSlider.get();
    case Slot::subdivMixBButton:
        return v.subdivMixBButton.get();
    case Slot::subdivSoundButtonA:
        return v.subdivSoundButtonA.get();
    case Slot::subdivMixBothButton:
        return v.subdivMixBothButton.get();
    case Slot::subdivSoundButtonB:
        return v.subdivSoundButtonB.get();
    case Slot::separatorA:
        return v.separatorA.get();
    case Slot::separatorB:
        return v.separatorB.get();
    case Slot::contentViewport:
        return v.contentViewport.get();
    }
    // The switch has no default, so a compiler that checks enum switches can point out a new slot
    // without a case.
    return nullptr;
}

int gridHeight (const BeatToggleGrid& grid)
{
    // Each entry of segmentSizes counts as one row of pads: three rows give 3 * 44 + 4 = 136
    // pixels, none gives 90.
    const int rows = grid.segmentSizes.size();
    return rows > 0 ? gridRowHeight * rows + gridExtraHeight : gridHeightWithoutRows;
}

/** The column's height with every item at its least: the sum, truncated to whole
    pixels after each item, of its height and its top and bottom margins. */
int stackedHeight (const juce::FlexBox& column)
{
    // Counts just the items present in the box, so the box must be filled first and rows that are
    // switched off add nothing.
    int height = 0;
    for (const auto& item : column.items)
        height = (int)((float)height + item.minHeight + item.margin.top + item.margin.bottom);
    return height;
}

/** The same rectangle, as the three corners a drawable rectangle keeps. */
bool sameCorners (const juce::Parallelogram<float>& a, const juce::Parallelogram<float>& b)
{
    // Three corners settle a parallelogram, so the fourth needs no check. Exact comparison works
    // here because the corners come from whole-pixel bounds.
    return a.topLeft == b.topLeft && a.topRight == b.topRight && a.bottomLeft == b.bottomLeft;
}
} // namespace

// Rebuilds every box from the current settings, so it has to run again after a change of either
// polyrhythm, the count or meter form, or a grid's number of rows. The outer column is laid out
// before the content, whose width depends on the viewport's new size.
void MetroPolyrhythmConfigView::resized()
{
    // Read before anything moves, since placing the content at 0, 0 further down scrolls the
    // viewport back to its top.
    const int scrollY = contentViewport->getViewPositionY();
    const auto& config = AppState::getInstance()->config;

    const auto isShown = [&config] (Shown shown)
    {
        return shown == Shown::always || (shown == Shown::polyBeat && config.polybeat_enabled) ||
               (shown == Shown::polySubdiv && config.polysubdiv_enabled);
    };

    // Fills a box from its items; nested boxes are filled first, since a column
    // needs the height of the grids column inside it.
    std::function<void (juce::FlexBox&, std::span<const Item>, juce::FlexBox::Direction)> fill;
    // Held in a std::function captured by reference so that it can call itself for nested boxes.
    // It refers to locals of this call and must not outlive it.
    fill = [&] (juce::FlexBox& box, std::span<const Item> items, juce::FlexBox::Direction direction)
    {
        // Drops the items of the previous layout; without this, each resize would add the same
        // controls again.
        box = juce::FlexBox();
        box.flexDirection = direction;
        for (const auto& item : items)
        {
            if (!isShown (item.shown))
                continue;
            juce::FlexItem flexItem;
            float minHeight = item.minHeight;
            if (item.box != Box::none)
            {
                // A flex item keeps a pointer to its nested box, not a copy, so the box has to be
                // a member that still exists when performLayout runs, after this call to fill has
                // returned.
                auto& nested = rowBoxes[(size_t)item.box];
                const bool column = item.box == Box::grids;
                fill (nested, itemsOf (item.box, config.polymeter_by_count),
                      column ? juce::FlexBox::Direction::column : juce::FlexBox::Direction::row);
                flexItem = juce::FlexItem (nested);
                // Rows use the height from their table entry. The grids column has 0 there and
                // takes the sum of what was just put into it, so more rows of pads push the
                // sections below it down.
                if (column)
                    minHeight = (float)stackedHeight (nested);
            }
            else if (auto* component = componentOf (*this, item.slot))
            {
                flexItem = juce::FlexItem (*component);
                // The cast rests on these two slots naming the BeatToggleGrid members. The grids
                // need their rows configured before the layout, or they get the height of an
                // earlier state.
                if (item.slot == Slot::beatGridA || item.slot == Slot::beatGridB)
                    minHeight = (float)gridHeight (*static_cast<BeatToggleGrid*> (component));
            }
            // Set after the item has been assigned above, which would overwrite it, and before the
            // with... calls, which return copies that carry it along.
            flexItem.flexGrow = item.grow;
            box.items.add (flexItem.withMinWidth (item.minWidth)
                               .withMinHeight (minHeight)
                               .withMargin (juce::FlexItem::Margin (item.margin)));
        }
    };

    fill (outerColumn, outerItems, juce::FlexBox::Direction::column);
    fill (contentColumn, contentItems, juce::FlexBox::Direction::column);

    // Places the title row's controls and the viewport, whose size is read below.
    outerColumn.performLayout (getLocalBounds());

    // With both polyrhythms off this is 46 + 10 + 4 + 44 + 10 + 4 + 44 = 162 pixels. The
    // subdivision rows add 124, and the meter polyrhythm's rows add 131 plus the stacked height of
    // the grids.
    const int contentHeight = stackedHeight (contentColumn);
    // For a content of 162 this gives 220. In a view of that height the title row and the two
    // spacers take 56, leaving the viewport 164, enough to show everything without a scroll bar.
    preferredHeight = contentHeight + outerExtraHeight;

    // Room for the vertical bar is taken off the width only when the content is higher than the
    // viewport; otherwise the bar would cover the right edge of the rows or force sideways
    // scrolling.
    const int scrollBar = contentViewport->getHeight() < contentHeight ? contentViewport->getScrollBarThickness() : 0;
    const juce::Rectangle<int> content (0, 0, contentViewport->getWidth() - scrollBar, contentHeight);
    contentComponent->setBounds (content);
    // The rectangle starts at 0, 0, so it serves both as the component's bounds and as the area,
    // in the component's own coordinates, where its children are placed.
    contentColumn.performLayout (content);

    for (auto [separator, shape] :
         { std::pair{ separatorA.get(), &separatorShapeA }, std::pair{ separatorB.get(), &separatorShapeB } })
    {
        // Local bounds, because the shape is drawn inside its separator. They are valid only now
        // that the content column has sized the separators.
        const juce::Parallelogram<float> corners (separator->getLocalBounds().toFloat());
        if (!sameCorners (shape->getRectangle(), corners))
            shape->setRectangle (corners);
    }

    // Puts the reader back where they were. The viewport limits the position itself when rows have
    // gone and the content is now shorter.
    contentViewport->setViewPosition (0, scrollY);
    // Comes last, when the controls have their final bounds and the scroll position is restored.
    touchOverlay->layOut();
}

void MetroPolyrhythmConfigView::paint (juce::Graphics& g)
{
    constexpr juce::uint32 sectionsBackground = 0xff0f0f0f;
    // The title row lies on whatever the call-out draws.
    const int top = juce::jmin (getHeight(), metroToggleButton->getBottom() + 4);
    // The limit on top keeps the filled height from going negative: in a view 30 pixels high with
    // the button ending at 41, top is 30 and nothing is filled. The button's position comes from
    // the last resized().
    g.setColour (juce::Colour (sectionsBackground));
    g.fillRect (0, top, getWidth(), getHeight() - top);
}
