// The streaks card's two flex layouts, rebuilt from scratch on every change.
#include "pages/stats/StreaksOnboardView.h"
#include "pages/stats/StreaksOnboardViewStyle.h"

using namespace streakscard;

namespace
{
using Item = juce::FlexItem;

/** Every item shrinks with basis 0; w x h is also its minimum size. */
Item item (float w, float h, float grow = 0.0f, float margin = 0.0f)
{
    Item i (w, h);
    i.minWidth = w;
    i.minHeight = h;
    i.flexGrow = grow;
    i.flexShrink = 1.0f;
    // With a basis of 0 an item starts at its minimum on the main axis. Grow 0 keeps it there;
    // items with a larger grow split the space left over in proportion.
    i.flexBasis = 0.0f;
    i.margin = Item::Margin (margin);
    return i;
}

Item item (juce::Component& c, float w, float h, float grow = 0.0f, float margin = 0.0f)
{
    auto i = item (w, h, grow, margin);
    i.associatedComponent = &c;
    return i;
}

// Nests a box by address, not by value. The box has to stay alive and in place while the item is
// in use, so the callers pass elements of the boxes member, not local boxes.
Item item (juce::FlexBox& box, float w, float h, float grow = 0.0f, float margin = 0.0f)
{
    auto i = item (w, h, grow, margin);
    i.associatedFlexBox = &box;
    return i;
}

juce::FlexBox& fresh (juce::FlexBox& box, juce::FlexBox::Direction direction)
{
    // Assigning an empty box drops the items of the previous build. Without this, every rebuild
    // would add the same components once more.
    box = juce::FlexBox();
    box.flexDirection = direction;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    return box;
}
} // namespace

// Fills the boxes as a tree from box 0: box 1 holds the streaks (2, with rows 3 and 4) and the
// face (5), box 6 the figure columns (7 to 10), box 11 the show mode row. No component moves here;
// that takes a performLayout on the root box.
void StreaksOnboardView::updateLayoutNormal()
{
    using Direction = juce::FlexBox::Direction;
    const auto& z = normalSizes;
    // The minimum heights come from the table applyTextSizes reads in this mode, so a larger font
    // also gets a taller row: title 34 gives a label of 40, streak 26 gives rows of 30.
    const float T = (float)z.title, V = (float)z.streak, G = (float)z.greeting, S = (float)z.start, M = (float)z.times,
                s = (float)z.captions;

    auto& current = fresh (boxes[3], Direction::row);
    current.items.add (item (*currentCaptionLabel, 60, 36, 1, 1));
    current.items.add (item (*currentValueLabel, 60, 36, 1, 1));
    auto& best = fresh (boxes[4], Direction::row);
    best.items.add (item (*bestCaptionLabel, 60, 36, 1, 1));
    best.items.add (item (*bestValueLabel, 60, 36, 1, 1));

    auto& streaks = fresh (boxes[2], Direction::column);
    streaks.items.add (item (*titleLabel, 100, T + 6, 0, 2));
    streaks.items.add (item (current, 60, V + 4, 0, 1));
    streaks.items.add (item (best, 60, V + 4, 0, 1));
    streaks.items.add (item (40, 6));
    // The minimum width is measured from the button's present text at height 40, so a changed text
    // counts from the next rebuild on.
    auto share =
        item (shareButton, (float)shareButton.getLookAndFeel().getTextButtonWidthToFitText (shareButton, 40), 40, 0, 1);
    // A column stretches its items across by default; centring keeps the button at its measured
    // width.
    share.alignSelf = Item::AlignSelf::center;
    streaks.items.add (share);

    auto& face = fresh (boxes[5], Direction::column);
    face.items.add (item (40, 10, 0, 1));
    // The face takes most of the spare height: 3 parts of 3.8, about 79 %, against 0.5 for the
    // greeting and 0.3 for the start label. Once it is 240 high, the rest goes to those two.
    auto faceItem = item (faceCircle, 60, 20, 3, 1);
    faceItem.maxHeight = 240;
    face.items.add (faceItem);
    face.items.add (item (*greetingLabel, 60, G + 4, 0.5f, 1));
    face.items.add (item (*startLabel, 60, S + 4, 0.3f, 1));

    // In portrait the streaks lie above the face and keep their minimum height (34 + 2 * 26 + 68 =
    // 154), so the face gets the spare height. In landscape both have grow 1 and share the spare
    // width evenly.
    auto& upper = fresh (boxes[1], portraitLayout ? Direction::column : Direction::row);
    upper.items.add (item (streaks, 100, T + 2 * V + 68, portraitLayout ? 0.0f : 1.0f, 2));
    upper.items.add (item (face, 100, 150, 1, 10));

    const std::pair<juce::Component*, juce::Component*> columns[] = { { dailyGoalLabel.get(), &goalButton },
                                                                      { previousDayLabel.get(),
                                                                        previousTimeLabel.get() },
                                                                      { todayLabel.get(), todayTimeLabel.get() } };
    auto& figures = fresh (boxes[6], Direction::row);
    for (size_t k = 0; k < std::size (columns); ++k)
    {
        // The three columns use boxes 7 to 9, and boxes 10 and 11 are taken below. A fourth entry
        // in columns would collide with the activity box unless those indices move.
        auto& column = fresh (boxes[7 + k], Direction::column);
        column.items.add (item (*columns[k].first, 60, s + 4));
        column.items.add (item (*columns[k].second, 60, M + 6));
        figures.items.add (item (column, 60, 40, 1, 1));
    }
    auto& activity = fresh (boxes[10], Direction::row);
    activity.items.add (item (activityButton, 60, 40, 1, 2));
    // Same grow as the three columns, so the button gets a quarter of the spare width.
    figures.items.add (item (activity, 60, 40, 1, 1));

    auto& showMode = fresh (boxes[11], Direction::row);
    showMode.items.add (item (*showModeLabel, 60, 40, 1, 2));
    auto modeButton = item (showModeButton, 120, 40, 0, 2);
    // Keeps the button at its own height at the top of the row instead of being stretched to the
    // row's height.
    modeButton.alignSelf = Item::AlignSelf::flexStart;
    showMode.items.add (modeButton);
    // An empty item that holds the button off the right edge: the label gets 1 part of 1.8 of the
    // spare width, this gap 0.8.
    showMode.items.add (item (5, 5, 0.8f, 1));

    auto& root = fresh (boxes[0], Direction::column);
    root.items.add (item (10, 10, 0, 1));
    auto upperItem = item (upper, 100, 24, 1, 2);
    upperItem.maxHeight = 550;
    root.items.add (upperItem);
    root.items.add (item (10, 8, 0, 1));
    // Room for one column: caption 14 + 4 and time 20 + 6 make 44, the column's margins of 1 make
    // 46, and the row is 20 + 14 + 14 = 48 high.
    root.items.add (item (figures, 60, M + s + 14, 0, 1));
    root.items.add (item (10, 2));
    root.items.add (item (*praiseLabel, 100, 22, 0, 1));
    // Below the upper part's cap of 550 this gap gets about 5 % of the spare height (0.05 of
    // 1.05). Above the cap it is the one item still able to grow, so it takes the rest and keeps
    // the show mode row at the bottom.
    root.items.add (item (10, 2, 0.05f, 1));
    root.items.add (item (showMode, 100, 40, 0, 4));

    // Neither label has a place in this layout, so if visible they would stay at the bounds the
    // share layout gave them.
    dateLabel->setVisible (false);
    timeLabel->setVisible (false);
}

// Builds its tree from boxes 0 to 4 and 6 to 8. Boxes 5 and 9 to 11 can still hold items of the
// normal layout, but nothing under box 0 points to them, so they take no part.
void StreaksOnboardView::updateLayoutShare()
{
    using Direction = juce::FlexBox::Direction;
    const auto& z = sharingSizes;
    const float T = (float)z.title, V = (float)z.streak, M = (float)z.times, s = (float)z.captions,
                P = (float)z.product, Q = (float)z.platforms;

    const std::pair<juce::Label*, juce::Label*> rows[] = { { currentCaptionLabel.get(), currentValueLabel.get() },
                                                           { bestCaptionLabel.get(), bestValueLabel.get() } };
    auto& streaks = fresh (boxes[2], Direction::column);
    // Twice the font height, because setSharingMode gives the title two lines here: 2 * 128 + 6 =
    // 262.
    streaks.items.add (item (*titleLabel, 100, 2 * T + 6, 0, 2));
    streaks.items.add (item (40, 44));
    for (size_t k = 0; k < std::size (rows); ++k)
    {
        auto& row = fresh (boxes[3 + k], Direction::row);
        // The captions are longer in this mode, so they get 1.8 parts of 2.8, about 64 % of the
        // spare width, and the values the rest.
        row.items.add (item (*rows[k].first, 60, 36, 1.8f, 1));
        row.items.add (item (14, 30));
        row.items.add (item (*rows[k].second, 60, 36, 1, 1));
        streaks.items.add (item (row, 60, V + 4, 0, 10));
    }

    auto& dateTime = fresh (boxes[7], Direction::column);
    dateTime.items.add (item (*dateLabel, 60, M + 8));
    dateTime.items.add (item (*timeLabel, 60, M + 8));
    auto& today = fresh (boxes[8], Direction::column);
    today.items.add (item (*todayLabel, 60, s + 8));
    today.items.add (item (*todayTimeLabel, 60, M + 8));

    auto& figures = fresh (boxes[6], Direction::row);
    auto dateTimeItem = item (dateTime, 60, 2 * M + 10, 1, 1);
    // The face is stretched to the row's height; the two text blocks keep their own height and sit
    // centred beside it.
    dateTimeItem.alignSelf = Item::AlignSelf::center;
    figures.items.add (dateTimeItem);
    auto faceItem = item (faceCircle, 60, 20, 1, 1);
    // The three items share the width evenly until the face is 360 wide; beyond that the extra
    // width goes to the texts on both sides.
    faceItem.maxWidth = 360;
    figures.items.add (faceItem);
    auto todayItem = item (today, 60, 2 * M + 10, 1, 1);
    todayItem.alignSelf = Item::AlignSelf::center;
    figures.items.add (todayItem);

    auto& upper = fresh (boxes[1], Direction::column);
    upper.items.add (item (streaks, 100, 2 * (T + V) + 88, 0, 2));
    upper.items.add (item (figures, 100, 150, 1, 10));

    auto& root = fresh (boxes[0], Direction::column);
    root.items.add (item (10, 38, 0, 1));
    root.items.add (item (upper, 100, 24, 1, 2));
    root.items.add (item (10, 10, 0, 1));
    root.items.add (item (*productLabel, 100, P + 10, 0, 10));
    root.items.add (item (*platformsLabel, 100, Q + 10, 0, 8));
    root.items.add (item (10, 30, 0, 1));
}

void StreaksOnboardView::setSharingMode (bool sharing)
{
    // Must come first: applyTextSizes and applyColours choose their tables by this flag.
    sharingMode = sharing;
    titleLabel->setText (sharing ? TRANS ("CHECK OUT MY\n#mvStreak") : TRANS ("PRACTICE STREAKS"),
                         juce::dontSendNotification);
    bestCaptionLabel->setText (sharing ? TRANS ("Best Streak:") : TRANS ("Best:"), juce::dontSendNotification);
    currentCaptionLabel->setText (sharing ? TRANS ("Current Streak:") : TRANS ("Current:"), juce::dontSendNotification);

    for (auto* c : { dateLabel.get(), timeLabel.get(), productLabel.get(), platformsLabel.get() })
        c->setVisible (sharing);
    // The list type is spelled out because the pointers have different classes, from which no
    // common element type can be deduced.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &startBackgroundView, &shareButton, &goalButton, dailyGoalLabel.get(), previousDayLabel.get(),
             previousTimeLabel.get(), greetingLabel.get(), startLabel.get() })
        c->setVisible (!sharing);

    applyTextSizes();
    // This also resets the two practice times to the base colour. The goal colour returns with the
    // next updateState.
    applyColours();
    if (sharing)
        updateLayoutShare();
    else
        updateLayoutNormal();
}

void StreaksOnboardView::applyTextSizes()
{
    const auto& z = sharingMode ? sharingSizes : normalSizes;
    const auto plain = [] (int h) { return juce::Font ((float)h); };
    // DejaVu names its slanted bold "Bold Oblique"; JUCE's bold-and-italic flags ask for "Bold Italic".
    titleLabel->setFont (juce::Font (sansFont, sansBoldItalicStyle, (float)z.title));
    // The captions share the values' font height, so both halves of a streak row match.
    for (auto* label :
         { currentValueLabel.get(), bestValueLabel.get(), currentCaptionLabel.get(), bestCaptionLabel.get() })
        label->setFont (plain (z.streak));
    greetingLabel->setFont (juce::Font (serifFont, (float)z.greeting, juce::Font::plain));
    startLabel->setFont (juce::Font (serifFont, (float)z.start, juce::Font::plain));
    for (auto* label : { todayTimeLabel.get(), previousTimeLabel.get(), dateLabel.get(), timeLabel.get() })
        label->setFont (plain (z.times));
    for (auto* label : { todayLabel.get(), previousDayLabel.get(), dailyGoalLabel.get() })
        label->setFont (plain (z.captions));
    praiseLabel->setFont (plain (z.praise));
    productLabel->setFont (juce::Font (sansFont, (float)z.product, juce::Font::bold));
    platformsLabel->setFont (plain (z.platforms));
}

void StreaksOnboardView::applyColours()
{
    const auto& mode = sharingMode ? sharingColours : normalColours;
    const juce::Colour base (mode.base);
    const auto set = [] (juce::Label& label, juce::Colour colour)
    { label.setColour (juce::Label::textColourId, colour); };
    set (*titleLabel, juce::Colour (mode.title));
    // The daily goal caption is in this list too but gets its own colour further down, so that
    // later call has to stay after the loop.
    for (auto* label : { currentValueLabel.get(), bestValueLabel.get(), currentCaptionLabel.get(),
                         bestCaptionLabel.get(), previousDayLabel.get(), dailyGoalLabel.get(), dateLabel.get(),
                         timeLabel.get(), todayTimeLabel.get(), previousTimeLabel.get() })
        set (*label, base);
    // Darkens one channel and cuts off the fraction: 204 becomes 145 in normal mode, 255 becomes
    // 182 when sharing. The resulting colour is opaque.
    const auto shade = [&] (juce::uint8 channel) { return (juce::uint8) (channel * todayCaptionShade); };
    set (*todayLabel, juce::Colour (shade (base.getRed()), shade (base.getGreen()), shade (base.getBlue())));
    set (*productLabel, base.withAlpha (productAlpha));
    set (*platformsLabel, base.withAlpha (platformsAlpha));
    set (*greetingLabel, juce::Colour (greetingColour));
    set (*startLabel, juce::Colour (greetingColour));
    set (*praiseLabel, juce::Colour (praiseColour));
    set (*dailyGoalLabel, juce::Colour (dailyGoalColour));
    set (*showModeLabel, juce::Colour (showModeCaptionColour));
}
