// Layout of the key and temperament page: one flex column given as data, the
// background panels behind its groups and the labels over the reference button.
#include "pages/tuner/KeyTemperamentView.h"

namespace
{
using V = KeyTemperamentView;

/** What a column entry holds. */
enum class Entry
{
    gap,
    temperamentHeader,
    temperamentRow, // equal, alternate
    alternateRow,   // caption, edit
    tapCaption,
    tapRow, // shows popup, changes temperament
    longPressHint,
    keyHeader,
    keyboard,
    accidentalRow, // flat, sharp, major, minor
    referenceCaptions,
    referenceRow // reference button, notation chooser
};

struct ColumnEntry
{
    Entry entry;
    float minHeight;
    float margin = 0.0f; // on all four sides
    float minWidth = 20.0f;
};

// Top to bottom. The heights are fixed: the column never grows an entry, so
// the page needs the sum of these (plus bottomSlack) whatever its height.
constexpr ColumnEntry column[] = {
    { Entry::temperamentHeader, 20.0f, 4.0f },
    { Entry::temperamentRow, 36.0f },
    { Entry::gap, 6.0f },
    { Entry::alternateRow, 36.0f },
    { Entry::gap, 8.0f },
    { Entry::tapCaption, 20.0f },
    { Entry::tapRow, 32.0f },
    { Entry::gap, 3.0f },
    { Entry::longPressHint, 20.0f },
    { Entry::gap, 9.0f },
    { Entry::keyHeader, 20.0f },
    { Entry::gap, 3.0f },
    { Entry::keyboard, 84.0f }, // its two rows of keys
    { Entry::gap, 15.0f },
    { Entry::accidentalRow, 36.0f },
    { Entry::gap, 28.0f },
    { Entry::referenceCaptions, 16.0f, 0.0f, 100.0f },
    { Entry::referenceRow, 40.0f, 0.0f, 100.0f },
    { Entry::gap, 2.0f, 0.0f, 0.0f },
};
constexpr int bottomSlack = 10;

constexpr int contentHeightOf()
{
    float sum = 0.0f;
    for (const auto& e : column)
        sum += e.minHeight + 2.0f * e.margin;
    return (int)sum + bottomSlack;
}

/** One item of a row: a child (or a gap when null) with its sizes. */
struct Cell
{
    float grow = 0.0f;
    float minWidth = 0.0f;
    float minHeight = 0.0f;
    float margin = 0.0f;
    float maxWidth = -1.0f; // none
};

struct Widths
{
    float sideGap = 12.0f; // temperament and tap rows
    float accidentalSide = 10.0f;
    float referenceSide = 4.0f; // also between the reference button and the chooser
    Cell equalButton{ 1.0f, 36.0f };
    Cell alternateButton{ 1.8f, 36.0f };
    Cell showsPopupButton{ 1.0f, 36.0f, 32.0f };
    Cell changesTemperamentButton{ 1.8f, 36.0f, 32.0f };
    Cell alternateCaption{ 1.0f, 36.0f };
    Cell editButton{ 0.0f, 100.0f };
    Cell accidental{ 1.0f, 36.0f, 0.0f, 0.0f, 80.0f };
    Cell accidentalGap{ 1.0f, 10.0f };
    Cell mode{ 0.0f, 80.0f }; // major and minor keep their room while hidden
    Cell referenceCaption{ 1.0f, 70.0f };
    Cell referenceControl{ 1.0f, 70.0f, 36.0f, 2.0f };
};
constexpr Widths widths;

// The keyboard: two rows, black keys above white ones. The half gaps at the
// ends and the whole gap between E flat and F sharp put each black key half a
// key to the right of its white neighbour, as on a piano.
constexpr float keyRowMinHeight = 36.0f, keyRowMargin = 3.0f;
constexpr Cell key{ 1.0f, 36.0f, 36.0f, 1.0f };
constexpr Cell halfKeyGap{ 0.5f, 18.0f, 36.0f, 1.0f };
constexpr int gapSlot = -1, halfGapSlot = -2;
constexpr int blackRow[] = { halfGapSlot, 1, 3, gapSlot, 6, 8, 10, halfGapSlot };
constexpr int whiteRow[] = { 0, 2, 4, 5, 7, 9, 11 };

// Around the groups' panels, pixels.
constexpr int keyboardPanelPad = 8, otherPanelPad = 6;
constexpr int unitInset = 4;

juce::FlexItem item (juce::Component* c, const Cell& cell)
{
    auto result = c != nullptr ? juce::FlexItem (*c) : juce::FlexItem();
    result = result.withFlex (cell.grow)
                 .withMinWidth (cell.minWidth)
                 .withMinHeight (cell.minHeight)
                 .withMargin (juce::FlexItem::Margin (cell.margin));
    return cell.maxWidth >= 0.0f ? result.withMaxWidth (cell.maxWidth) : result;
}

juce::FlexItem gapOf (float width)
{
    return juce::FlexItem().withMinWidth (width);
}

/** The rows of one layout pass; kept alive while the column is performed. */
struct Rows
{
    juce::FlexBox temperament, alternate, tap, accidentals, captions, reference, keyboard, blackKeys, whiteKeys;
};

void fillKeyRow (V& view, juce::FlexBox& row, const int* slots, size_t count)
{
    for (size_t k = 0; k < count; ++k)
    {
        const int slot = slots[k];
        if (slot == halfGapSlot)
            row.items.add (item (nullptr, halfKeyGap));
        else if (slot == gapSlot)
            row.items.add (item (nullptr, key));
        else
            row.items.add (item (&view.keyButtons[(size_t)slot], key));
    }
}

void fillRows (V& v, Rows& r)
{
    const auto& w = widths;
    r.temperament.items = { gapOf (w.sideGap), item (&v.equalButton, w.equalButton),
                            item (&v.alternateButton, w.alternateButton), gapOf (w.sideGap) };
    r.alternate.items = { gapOf (w.sideGap), item (&v.alternateCaption, w.alternateCaption),
                          item (&v.editButton, w.editButton), gapOf (w.sideGap) };
    r.tap.items = { gapOf (w.sideGap), item (&v.showsPopupButton, w.showsPopupButton),
                    item (&v.changesTemperamentButton, w.changesTemperamentButton), gapOf (w.sideGap) };
    r.accidentals.items = {
        gapOf (w.accidentalSide),        item (&v.flatButton, w.accidental), item (&v.sharpButton, w.accidental),
        item (nullptr, w.accidentalGap), item (&v.majorButton, w.mode),      item (&v.minorButton, w.mode),
        gapOf (w.accidentalSide)
    };
    r.captions.items = { gapOf (w.referenceSide), item (&v.referenceCaption, w.referenceCaption),
                         item (&v.notationCaption, w.referenceCaption), gapOf (w.referenceSide) };
    r.reference.items = { gapOf (w.referenceSide), item (&v.referenceButton, w.referenceControl),
                          gapOf (w.referenceSide), item (&v.notationChooser, w.referenceControl),
                          gapOf (w.referenceSide) };

    fillKeyRow (v, r.blackKeys, blackRow, std::size (blackRow));
    fillKeyRow (v, r.whiteKeys, whiteRow, std::size (whiteRow));
    r.keyboard.flexDirection = juce::FlexBox::Direction::column;
    for (auto* row : { &r.blackKeys, &r.whiteKeys })
        r.keyboard.items.add (juce::FlexItem (*row)
                                  .withMinWidth (20.0f)
                                  .withMinHeight (keyRowMinHeight)
                                  .withMargin (juce::FlexItem::Margin (keyRowMargin)));
}

juce::FlexItem contentOf (V& v, Rows& r, Entry e)
{
    switch (e)
    {
    case Entry::gap:
        return {};
    case Entry::temperamentHeader:
        return juce::FlexItem (v.temperamentHeader);
    case Entry::temperamentRow:
        return juce::FlexItem (r.temperament);
    case Entry::alternateRow:
        return juce::FlexItem (r.alternate);
    case Entry::tapCaption:
        return juce::FlexItem (v.tapCaption);
    case Entry::tapRow:
        return juce::FlexItem (r.tap);
    case Entry::longPressHint:
        return juce::FlexItem (v.longPressHint);
    case Entry::keyHeader:
        return juce::FlexItem (v.keyHeader);
    case Entry::keyboard:
        return juce::FlexItem (r.keyboard);
    case Entry::accidentalRow:
        return juce::FlexItem (r.accidentals);
    case Entry::referenceCaptions:
        return juce::FlexItem (r.captions);
    case Entry::referenceRow:
        return juce::FlexItem (r.reference);
    }
    return {};
}

/** A full-width band from top to bottom; empty when bottom lies above top. */
juce::Rectangle<int> band (int width, int top, int bottom)
{
    return { 0, top, width, juce::jmax (0, bottom - top) };
}
} // namespace

void KeyTemperamentView::resized()
{
    Rows rows;
    fillRows (*this, rows);

    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    for (const auto& e : column)
        box.items.add (contentOf (*this, rows, e.entry)
                           .withMinWidth (e.minWidth)
                           .withMinHeight (e.minHeight)
                           .withMargin (juce::FlexItem::Margin (e.margin)));
    box.performLayout (getLocalBounds());

    contentHeight = contentHeightOf();
    layOutPanels();

    const auto button = referenceButton.getBounds();
    unitLabel.setBounds (button.reduced (unitInset)); // reduced() keeps the size at 0 or more
    referenceValueLabel.setBounds (button.getX() + button.getWidth() / 4, button.getY(), button.getWidth() / 2,
                                   button.getHeight());
}

void KeyTemperamentView::layOutPanels()
{
    const int w = getWidth();
    auto place = [] (DrawableComponent& panel, juce::Rectangle<int> area)
    {
        panel.setBounds (area);
        if (auto* shape = panel.getDrawableAs<juce::DrawableRectangle>())
            shape->setRectangle (juce::Parallelogram<float> (area.withZeroOrigin().toFloat()));
    };
    place (*keyboardPanel,
           band (w, keyButtons[1].getY() - keyboardPanelPad, flatButton.getBottom() + keyboardPanelPad));
    place (*temperamentPanel, band (w, equalButton.getY() - otherPanelPad, longPressHint.getBottom() + otherPanelPad));
    place (*referencePanel, band (w, referenceCaption.getY() - otherPanelPad, getHeight() + otherPanelPad));
}
