/*
 * Builds the chooser's controls, spells and highlights them from a few public fields, and lays
 * them out. A press on a key, spelling, mode or temperament button first runs the owner's
 * callback, then stores the pressed value in its field and refreshes the buttons from the fields.
 * Writing a field changes nothing on screen, so an owner that loads new state must call
 * updateNoteNames() afterwards; that call also gives the key buttons their first text, which the
 * constructor leaves unset. resized() places the controls, works out preferredHeight and then fits
 * the three background panels to the positions it has just assigned.
 */
#include "pages/presets/KeyTemperamentChangeSelector.h"

#include "model/TuningManager.h"
#include "widgets/FlexItemSpec.h"
#include "widgets/ResourceDrawings.h"
#include "widgets/TextCase.h"

namespace
{
constexpr juce::uint32 panelColour = 0xff070707;
constexpr float panelCorner = 6.0f;

// The key buttons in the order of the two rows, as on a piano: the upper row's
// black keys with gaps where E-F and B-C have none.
constexpr std::array<int, 5> blackKeys{ 1, 3, 6, 8, 10 };
// Together with blackKeys this names each index 0..11 exactly once. resized() reaches the key
// buttons only through these two tables, so an index dropped from both would leave its button
// without bounds.
constexpr std::array<int, 7> whiteKeys{ 0, 2, 4, 5, 7, 9, 11 };

bool isBlackKey (int pitchClass)
{
    return std::find (blackKeys.begin(), blackKeys.end(), pitchClass) != blackKeys.end();
}

// The measures that resized() works with. Several depend on one another, so a change to one row or
// button may need a matching change to its panel or to the row beside it.
struct Layout
{
    float columnMinWidth = 20;
    FlexItemSpec titleRow{ 0, 20, FlexItemSpec::unlimited, 42 };
    FlexItemSpec gapAboveMode{ 0, 20, FlexItemSpec::unlimited, 20 };
    FlexItemSpec modeRow{ 0, 20, FlexItemSpec::unlimited, 36 };
    FlexItemSpec gapAboveTemperament{ 0, 20, FlexItemSpec::unlimited, 18 };
    FlexItemSpec temperamentLabel{ 0, 20, FlexItemSpec::unlimited, 20, FlexItemSpec::unlimited, 4 };
    FlexItemSpec temperamentRow{ 0, 20, FlexItemSpec::unlimited, 36 };

    // As wide as the dismiss button at the other end (36, with the same margin), which keeps the
    // title centred in the whole row and not just in the space left over.
    FlexItemSpec titleSpace{ 0, 36, FlexItemSpec::unlimited, 20, FlexItemSpec::unlimited, 2 };
    FlexItemSpec title{ 1, 70, FlexItemSpec::unlimited, 20, 32, 2 };
    FlexItemSpec dismiss{ 0, 36, FlexItemSpec::unlimited, 20, 32, 2 };

    FlexItemSpec keyRow{ 0, 20, FlexItemSpec::unlimited, 36, FlexItemSpec::unlimited, 3 };
    FlexItemSpec keyButton{ 1, 36, FlexItemSpec::unlimited, 36, FlexItemSpec::unlimited, 1 };
    // The gaps bring the upper row to the measure of the seven white keys: shares 0.5 + 2 + 1 + 3
    // + 0.5 = 7, and widths 18 + 72 + 36 + 108 + 18 = 252 = 7 * 36. Each black key therefore sits
    // about over the border of two white ones; the first spans 18 to 54, around the border at 36.
    // Margins shift this slightly.
    FlexItemSpec blackRowEnd{ 0.5f, 18, FlexItemSpec::unlimited, 0, FlexItemSpec::unlimited, 1 };
    FlexItemSpec blackRowMiddle{ 1, 36, FlexItemSpec::unlimited, 0, FlexItemSpec::unlimited, 1 };

    FlexItemSpec modeEdge{ 0, 10, FlexItemSpec::unlimited, 36 };
    FlexItemSpec accidental{ 1, 36, 80, 36 };
    FlexItemSpec modeMiddle{ 1, 10, FlexItemSpec::unlimited, 36 };
    FlexItemSpec mode{ 0, 80, FlexItemSpec::unlimited, 36 };

    FlexItemSpec temperamentEdge{ 0, 12, FlexItemSpec::unlimited, 0 };
    FlexItemSpec temperamentButton{ 1, 36, FlexItemSpec::unlimited, 36 };

    float panelOverhang = 6;  // above the first control of each panel
    float keysPanelExtra = 8; // added to the key block's height
    // The mode row's 36 plus 6 above and 6 below, so it has to change together with modeRow and
    // panelOverhang.
    float modePanelHeight = 48;
    float temperamentPanelExtra = 12;
    int preferredHeightExtra = 10;
};
constexpr Layout layout;

juce::FlexBox box (juce::FlexBox::Direction direction)
{
    juce::FlexBox b;
    b.flexDirection = direction;
    b.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    b.alignItems = juce::FlexBox::AlignItems::stretch;
    return b;
}
} // namespace

KeyTemperamentChangeSelector::KeyTemperamentChangeSelector()
{
    for (auto* panel : { &keysPanel, &modePanel, &temperamentPanel })
    {
        panel->setCornerSize ({ panelCorner, panelCorner });
        panel->setFill (juce::FillType (juce::Colour (panelColour)));
    }
    // The panels are added before any control because JUCE paints later children in front; added
    // last, they would cover the buttons.
    for (auto* c : { &keysPanelComponent, &modePanelComponent, &temperamentPanelComponent })
    {
        c->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*c);
    }

    for (int i = 0; i < (int)keyButtons.size(); ++i)
    {
        keyButtons[(size_t)i] = std::make_unique<KavoTextButton>();
        // The index is captured by value, so each button keeps its own pitch class after the loop
        // has ended.
        keyButtons[(size_t)i]->onClick = [this, i] { keyPressed (i); };
        addAndMakeVisible (*keyButtons[(size_t)i]);
    }

    titleLabel.setText (TRANS ("Key Changes"), juce::dontSendNotification);
    titleLabel.setFont (juce::Font (18.0f));
    titleLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);

    dismissButton.setImages (ResourceDrawings::create ("close-cross.svg").get());
    dismissButton.onClick = [this]
    {
        // The selector does not hide itself; closing it is left to the owner, and without a
        // callback the press does nothing.
        if (onDismiss)
            onDismiss();
    };
    addAndMakeVisible (dismissButton);

    // Gives a button its text, group, joined edges and action. Clicking is not set to toggle the
    // button, so the lit state comes from updateNoteNames() alone.
    auto setUp =
        [this] (juce::TextButton& b, const juce::String& text, int group, int edges, std::function<void()> press)
    {
        b.setButtonText (text);
        b.setRadioGroupId (group);
        b.setConnectedEdges (edges);
        b.onClick = std::move (press);
        addAndMakeVisible (b);
    };
    constexpr int right = juce::Button::ConnectedOnRight, left = juce::Button::ConnectedOnLeft;
    // The helper is a local of the constructor, so the button actions below hold copies of it; a
    // reference would dangle once the constructor returns.
    auto chooseSharps = [this] (bool sharp)
    {
        if (onSharpChosen)
            onSharpChosen (this, sharp);
        // Stored after the callback, so the pressed value replaces whatever the callback wrote to
        // this field, while its changes to other fields, such as minorMode, survive and are shown
        // by the refresh. The callback must not delete the selector, which is still used here.
        useSharps = sharp;
        updateNoteNames();
    };
    setUp (flatButton, juce::String::fromUTF8 ("\xe2\x99\xad"), 1, right, [chooseSharps] { chooseSharps (false); });
    setUp (sharpButton, juce::String::fromUTF8 ("\xe2\x99\xaf"), 1, left, [chooseSharps] { chooseSharps (true); });

    auto chooseMinor = [this] (bool minor)
    {
        if (onMinorChosen)
            onMinorChosen (this, minor);
        minorMode = minor;
        updateNoteNames();
    };
    setUp (majorButton, TRANS ("Major"), 2, right, [chooseMinor] { chooseMinor (false); });
    setUp (minorButton, TRANS ("Minor"), 2, left, [chooseMinor] { chooseMinor (true); });

    temperamentLabel.setText (TextCase::upper (TRANS ("Temperament Override")), juce::dontSendNotification);
    temperamentLabel.setFont (juce::Font (13.0f));
    temperamentLabel.setAlpha (0.5f);
    addAndMakeVisible (temperamentLabel);

    auto chooseOverride = [this] (int value)
    {
        if (onTemperamentOverrideChosen)
            onTemperamentOverrideChosen (this, value);
        temperamentOverride = value;
        updateNoteNames();
    };
    setUp (noOverrideButton, TRANS ("None"), 3, right, [chooseOverride] { chooseOverride (0); });
    setUp (equalOverrideButton, TRANS ("Equal"), 3, left | right, [chooseOverride] { chooseOverride (1); });
    setUp (alternateOverrideButton, TRANS ("Alternate"), 3, left, [chooseOverride] { chooseOverride (2); });
}

KeyTemperamentChangeSelector::~KeyTemperamentChangeSelector() = default;

// The callback must leave the selector alive, since the index is stored and the highlight moved
// after it returns.
void KeyTemperamentChangeSelector::keyPressed (int index)
{
    if (onKeyChosen)
        onKeyChosen (this, index);
    selectedKey = index;
    showSelectedKey();
}

// Compares every button with selectedKey, so the previous highlight goes out without being
// remembered. Any value outside 0..11 matches no button and clears them all.
void KeyTemperamentChangeSelector::showSelectedKey()
{
    for (int i = 0; i < (int)keyButtons.size(); ++i)
        keyButtons[(size_t)i]->setToggleState (i == selectedKey, juce::dontSendNotification);
}

// The notation is a global that this class does not watch, so a change of notation needs another
// call. Letter case is applied last, to the finished name, whichever lookup supplied it.
void KeyTemperamentChangeSelector::updateNoteNames()
{
    const auto chosenSpelling = useSharps ? kAccidentalsSharps : kAccidentalsFlats;
    for (int i = 0; i < (int)keyButtons.size(); ++i)
    {
        // Black keys, and B while it is the key (C flat or B), follow the chosen
        // accidentals; the other white keys keep the notation's own names.
        const bool spelt = isBlackKey (i) || (i == 11 && selectedKey == 11);
        const auto spelling = spelt ? chosenSpelling : kAccidentalsOwn;
        // The hybrid movable-Do syllables name degrees, not keys: show letters.
        auto name = gNotationType == kNotationMoveableDo
                        ? KavoAudio::TuningManager::getNoteNameOnlyCommon (i, spelling)
                        : KavoAudio::TuningManager::getNoteNameOnly (i, true, gNotationType, spelling);
        if (minorMode)
            name = name.toLowerCase();
        keyButtons[(size_t)i]->setButtonText (name);
    }
    showSelectedKey();

    // No notifications here: one would run the button's onClick, reporting a press nobody made and
    // coming back into this method.
    sharpButton.setToggleState (useSharps, juce::dontSendNotification);
    flatButton.setToggleState (!useSharps, juce::dontSendNotification);
    minorButton.setToggleState (minorMode, juce::dontSendNotification);
    majorButton.setToggleState (!minorMode, juce::dontSendNotification);
    noOverrideButton.setToggleState (temperamentOverride == 0, juce::dontSendNotification);
    equalOverrideButton.setToggleState (temperamentOverride == 1, juce::dontSendNotification);
    alternateOverrideButton.setToggleState (temperamentOverride == 2, juce::dontSendNotification);
}

// The order matters: the inner rows are filled first, performLayout() then gives the controls
// their bounds, and only after that can the panels read those positions. The inner boxes must live
// until performLayout(), because JUCE flex items point to nested boxes instead of copying them.
void KeyTemperamentChangeSelector::resized()
{
    const auto& l = layout;
    using Dir = juce::FlexBox::Direction;

    auto titleRow = box (Dir::row);
    titleRow.items.add (l.titleSpace.spacer());
    titleRow.items.add (l.title.of (titleLabel));
    titleRow.items.add (l.dismiss.of (dismissButton));

    auto upperRow = box (Dir::row);
    auto lowerRow = box (Dir::row);
    upperRow.items.add (l.blackRowEnd.spacer());
    for (int i : blackKeys)
    {
        upperRow.items.add (l.keyButton.of (*keyButtons[(size_t)i]));
        if (i == 3)
            upperRow.items.add (l.blackRowMiddle.spacer());
    }
    upperRow.items.add (l.blackRowEnd.spacer());
    for (int i : whiteKeys)
        lowerRow.items.add (l.keyButton.of (*keyButtons[(size_t)i]));
    auto keyBlock = box (Dir::column);
    keyBlock.items.add (l.keyRow.of (upperRow));
    keyBlock.items.add (l.keyRow.of (lowerRow));
    // Measured before the outer column is built, since the block's entry there needs it as its
    // minimum height; the keys panel uses it again below.
    const float keyBlockHeight = FlexLayout::minimumHeightOf (keyBlock);

    auto modeRow = box (Dir::row);
    modeRow.items.add (l.modeEdge.spacer());
    modeRow.items.add (l.accidental.of (flatButton));
    modeRow.items.add (l.accidental.of (sharpButton));
    modeRow.items.add (l.modeMiddle.spacer());
    modeRow.items.add (l.mode.of (majorButton));
    modeRow.items.add (l.mode.of (minorButton));
    modeRow.items.add (l.modeEdge.spacer());

    auto temperamentRow = box (Dir::row);
    temperamentRow.items.add (l.temperamentEdge.spacer());
    for (auto* b : { &noOverrideButton, &equalOverrideButton, &alternateOverrideButton })
        temperamentRow.items.add (l.temperamentButton.of (*b));
    temperamentRow.items.add (l.temperamentEdge.spacer());

    auto column = box (Dir::column);
    column.items.add (l.titleRow.of (titleRow));
    column.items.add (l.titleRow.withMinHeight (keyBlockHeight).of (keyBlock));
    column.items.add (l.gapAboveMode.spacer());
    column.items.add (l.modeRow.of (modeRow));
    column.items.add (l.gapAboveTemperament.spacer());
    column.items.add (l.temperamentLabel.of (temperamentLabel));
    column.items.add (l.temperamentRow.of (temperamentRow));
    column.performLayout (getLocalBounds());

    // Adds up minimum heights and margins, not the heights just laid out, so a taller or shorter
    // component does not change the result. Fractions are dropped at each step: 42 plus an item of
    // 20.5 gives 62.
    int height = 0;
    for (const auto& item : column.items)
        height = (int)((float)height + item.minHeight + item.margin.top + item.margin.bottom);
    preferredHeight = height + l.preferredHeightExtra;

    const auto width = (float)getWidth();
    const auto top = [] (juce::Component& c) { return (float)c.getY(); };
    // Button 1 is in the upper row, so its top marks the top of the key block.
    placePanel (keysPanel, keysPanelComponent,
                { 0, top (*keyButtons[1]) - l.panelOverhang, width, keyBlockHeight + l.keysPanelExtra });
    placePanel (modePanel, modePanelComponent, { 0, top (flatButton) - l.panelOverhang, width, l.modePanelHeight });
    // Reaches from 6 above the label to 6 below the buttons: with the label at 200 and the buttons
    // ending at 260, the panel starts at 194 and is 60 + 12 = 72 high, ending at 266.
    placePanel (temperamentPanel, temperamentPanelComponent,
                { 0, top (temperamentLabel) - l.panelOverhang, width,
                  (float)noOverrideButton.getBottom() - top (temperamentLabel) + l.temperamentPanelExtra });
}

// Splits the area in two: the drawable gets only the size, at the origin of its component, and the
// component gets the position. A panel that merely moves thus keeps its path.
void KeyTemperamentChangeSelector::placePanel (juce::DrawableRectangle& panel, DrawableComponent& component,
                                               juce::Rectangle<float> area)
{
    // A cramped layout could yield a negative size, which becomes an empty panel here.
    area.setSize (juce::jmax (0.0f, area.getWidth()), juce::jmax (0.0f, area.getHeight()));
    const juce::Rectangle<float> local (area.getWidth(), area.getHeight());
    if (panel.getRectangle().getBoundingBox() != local)
        panel.setRectangle (juce::Parallelogram<float> (local));
    // Rounds outwards, so a fractional height never leaves the component smaller than the shape it
    // draws.
    component.setBounds (area.getSmallestIntegerContainer());
}
