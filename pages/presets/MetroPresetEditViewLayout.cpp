/*
 * Builds the preset editor's rows as nested flex boxes, showing the controls the edited preset
 * calls for and hiding the rest. Each pass reads the preset into a set of flags and builds the
 * rows anew from them. The two drone panels are composed and measured first, because their heights
 * become item sizes in the content column. Bounds are then handed out from the outside in:
 * viewport and toolbar, content column, drone panels, and last the separator bands, which copy the
 * bounds of gap items. The scroll position is saved at the start and restored before the
 * subdivision list is fitted to its button.
 */
#include "pages/VavaderAvazoPage.h"
#include "pages/presets/MetroPresetEditView.h"
#include "state/AppState.h"

namespace
{
/** One flex item: minimum size (also its starting size), growth, margin on every
    side and the optional maximum sizes. */
struct Item
{
    // The constants below fill these fields by position, so a new field belongs after the last
    // one. For example { 50, 20, 1, 2, 100, 32 } is at least 50 by 20, grows with weight 1, has a
    // margin of 2 and stops at 100 by 32.
    float minWidth = 0.0f, minHeight = 0.0f, grow = 0.0f, margin = 0.0f;
    float maxWidth = (float)juce::FlexItem::notAssigned, maxHeight = (float)juce::FlexItem::notAssigned;
};

// The overloads below differ only in what the item refers to: a component, a nested box or
// nothing. A maximum left at notAssigned puts no limit on that side.
juce::FlexItem make (const Item& spec, juce::FlexItem item)
{
    return item.withMinWidth (spec.minWidth)
        .withMinHeight (spec.minHeight)
        .withFlex (spec.grow)
        .withMargin (spec.margin)
        .withMaxWidth (spec.maxWidth)
        .withMaxHeight (spec.maxHeight);
}

juce::FlexItem make (const Item& spec, juce::Component& c)
{
    return make (spec, juce::FlexItem (c));
}
// The item keeps a pointer to the box, not a copy, so the box must outlive the layout. The nested
// boxes made in resized() are held in rowBoxes for this reason.
juce::FlexItem make (const Item& spec, juce::FlexBox& b)
{
    return make (spec, juce::FlexItem (b));
}
// A spacer has neither component nor box. The layout still computes its bounds, which is what lets
// a separator band read its place from a gap.
juce::FlexItem space (const Item& spec)
{
    return make (spec, juce::FlexItem());
}

// Lets a spec leave the maximum width open and still give a maximum height, as nameLabelItem does.
constexpr float none = (float)juce::FlexItem::notAssigned;

// Content column rows: box minimum height, margin, minimum width, maximum width.
struct Row
{
    // The order differs from Item: here height comes first and minimum width third. { 36, 6, 90,
    // 450 } is a row 36 high with margin 6, from 90 to 450 wide. Swapping the two types' orders
    // compiles without complaint, so addRow does the translation in one place.
    float minHeight, margin, minWidth, maxWidth = none;
};
constexpr Row nameRow{ 36, 4, 80 };
constexpr Row modeRow{ 36, 6, 90, 450 };
// The columns inside have a margin of 2, which leaves 54 of the 58. The heading takes 12 plus its
// margins of 1 and 1, and the control below grows into the remaining 40.
constexpr Row meterRow{ 58, 4, 100 };
constexpr Row controlRow{ 36, 4, 90 };
constexpr Row switchHeader{ 38, 2, 68 };
constexpr Row polyHeader{ 36, 2, 100 };
constexpr Row polyRow{ 36, 2, 100 };
constexpr Row mixRow{ 32, 2, 100 };
constexpr Row narrowOptionRow{ 36, 4, 90, 450 };
constexpr Row volumeRow{ 36, 3, 12 };
constexpr Row hintRow{ 18, 0, 90 };
constexpr Row barCountRow{ 58, 2, 68 };
constexpr Row deleteRow{ 38, 2, 68 };

// Items inside the rows.
constexpr Item labelItem{ 50, 20, 1, 2, 100, 32 };
constexpr Item wideLabelItem{ 100, 20, 1, 2, 100, 32 };
constexpr Item nameLabelItem{ 70, 20, 0, 2, none, 32 };
constexpr Item nameEditorItem{ 60, 20, 1, 2 };
constexpr Item controlItem{ 100, 20, 1, 2, 200 };
constexpr Item tempoControlItem{ 100, 20, 1, 2, 240 };
constexpr Item tempoLabelItem{ 60, 20, 1, 2, 100, 32 };
constexpr Item beatUnitItem{ 100, 20, 1, 2, 120 };
constexpr Item segmentItem{ 40, 36, 1 };
constexpr Item meterColumnItem{ 60, 50, 1, 2 };
constexpr Item headingItem{ 12, 12, 0, 1 };
constexpr Item headedControlItem{ 12, 12, 1 };
constexpr Item switchItem{ 52, 20, 0, 2 };
constexpr Item switchLabelItem{ 100, 20, 1, 2 };
constexpr Item transitionLabelItem{ 50, 20, 1, 2, 120, 32 };
constexpr Item transitionSliderItem{ 100, 20, 1, 2, 200 };
constexpr Item fromEndItem{ 100, 20, 1, 2, 85 };
constexpr Item polySwitchItem{ 60, 20, 0, 1 };
constexpr Item meterPolyLabelItem{ 80, 20, 1, 1 };
constexpr Item subdivPolyLabelItem{ 120, 20, 1, 1 };
constexpr Item polyModeItem{ 50, 20 };
constexpr Item headerEndItem{ 4, 20 };
constexpr Item polyControlItem{ 120, 20, 1, 1 };
constexpr Item colonItem{ 15, 20 };
constexpr Item edgeItem{ 2, 20 };
constexpr Item polyGapItem{ 10, 20 };
constexpr Item mixButtonItem{ 60, 20, 0, 1 };
constexpr Item mixSliderItem{ 120, 20, 1, 1 };
constexpr Item mixFillItem{ 10, 20, 1 };
constexpr Item volumeLabelItem{ 80, 12 };
constexpr Item volumeSliderItem{ 120, 12, 1 };
constexpr Item optionLabelItem{ 100, 20, 1, 2 };
constexpr Item indentItem{ 14, 20 };
constexpr Item chanceLabelItem{ 80, 20, 0, 2 };
constexpr Item chanceSliderItem{ 100, 20, 1, 2 };
constexpr Item hintIndentItem{ 10, 16 };
constexpr Item hintLabelItem{ 100, 16, 1, 2 };
constexpr Item barColumnItem{ 80, 54, 1, 2 };
constexpr Item barLabelItem{ 80, 18, 0, 2 };
constexpr Item barSliderItem{ 52, 20, 1, 2 };
constexpr Item deleteItem{ 100, 20, 1, 3 };

// Drone containers: rows of min height 36 and margin 3 unless said.
constexpr float droneRowHeight = 36, droneRowMargin = 3, droneRowMinWidth = 12;
// Taller than a plain drone row because a label sits above the slider: the label takes 14 and the
// slider grows into the other 37.
constexpr float droneBeatsRowHeight = 51;
constexpr Item keyboardItem{ 12, 120, 0, 3 };
constexpr Item droneNoteLabelItem{ 85, 12, 0, 1 };
constexpr Item droneNoteButtonItem{ 80, 12, 1, 1 };
constexpr Item droneSmallButtonItem{ 40, 12, 0, 1 };
constexpr Item droneOptionItem{ 80, 12, 1 };
constexpr Item droneBeatsColumnItem{ 80, 12, 1, 0, 200 };
constexpr Item droneBeatsLabelItem{ 80, 14 };
constexpr Item droneBeatsSliderItem{ 80, 20, 1 };
// Grows at a tenth of the columns' weight, so a column gains ten times the width the gap does
// until it reaches its maximum of 200.
constexpr Item droneBeatsGapItem{ 4, 12, 0.1f };
constexpr Item repeatSwitchRowItem{ 60, 20, 1 };
// Minimum and maximum are both 60, so the width is fixed and the two repeatSideItem spacers share
// what is left. In a row 144 wide they get 42 each, which centres the switch.
constexpr Item repeatSwitchItem{ 60, 20, 0, 0, 60 };
constexpr Item repeatSideItem{ 1, 5, 1 };
constexpr Item droneLabelItem{ 80, 12, 1 };
constexpr Item keyButtonItem{ 120, 12 };
constexpr Item autoTransLabelItem{ 12, 38, 1 };
constexpr Item ignoreLabelItem{ 90, 12 };
constexpr Item droneSwitchItem{ 60, 12 };
constexpr Item intervalSliderItem{ 190, 12 };
constexpr Item directionButtonItem{ 80, 12 };
constexpr Item octaveSliderItem{ 130, 12 };
constexpr Item scaleButtonItem{ 120, 12, 1 };
constexpr Item panelItem{ 90, 0, 0, 2 };

// The first editor height that gets the tall toolbar: 701 gives 68 pixels, 700 gives 46.
constexpr int toolbarTallEditorHeight = 701;
constexpr int toolbarTallHeight = 68, toolbarShortHeight = 46;
constexpr int subdivListMaxWidth = 250;
constexpr int subdivListBottomSpace = 90;

/** What the layout reads of the edited preset. */
struct Flags
{
    // These defaults are the whole answer when the group does not exist: meter mode, a fixed
    // tempo, the optional sections closed and the drone details in their shortest form.
    bool useTempo = false, fixed = true, relative = false, gradual = false;
    bool withCounts = false, withTime = false, withMeter = true;
    bool useMetBeats = false, meterPoly = false, subdivPoly = false, polyCountMode = false;
    bool randomBeatSilence = false, useVoice = false, useDrone = false, useCountInDrone = false;
    bool barSilence = false, randomBarSilence = false;
    bool droneSustained = true, countInUsesMain = true, countInSustained = true;
    int autoTransMode = 0;
};

// Kept apart from readFlags() because it also runs on the group's default preset. The drone panels
// are composed even while their sections are closed, so these values are needed when no preset has
// the given index.
void readDetails (Flags& f, const MetronomePreset& p)
{
    f.polyCountMode = !p.polyMeterMap.empty() && p.polyMeterMap.front().beatsonly;
    f.droneSustained = p.sustaindrone;
    f.countInUsesMain = p.usemaindroneforcountin;
    f.countInSustained = p.sustaincountindrone;
    f.autoTransMode = p.droneSequencePreset.auto_trans_mode;
}

// Takes a snapshot, so one layout pass works from one consistent set of values. The early returns
// leave the section switches at false, which closes those sections.
Flags readFlags (int groupIndex, int presetIndex)
{
    Flags f;
    auto* group = AppState::getInstance()->config.getMetronomeGroup (groupIndex);
    if (group == nullptr)
        return f;
    // Outside the group nothing is switched on; the details are the default preset's.
    if (presetIndex < 0 || presetIndex >= group->getNumPresets())
    {
        readDetails (f, group->defaultPreset);
        return f;
    }
    const auto& p = group->getPreset (presetIndex);
    f.useTempo = p.usetempo;
    if (!p.tempoMap.empty())
    {
        const auto& t = p.tempoMap.front();
        // Style 1 counts as fixed only without a transition. Style 1 with a transition of 8 is
        // neither fixed nor relative, so it comes out as gradual below. With an empty tempo map
        // the defaults stand and the tempo is fixed.
        f.fixed = t.tempo_style == 1 && t.transition == 0;
        f.relative = t.tempo_style == 2;
    }
    f.gradual = !f.fixed && !f.relative;
    f.withCounts = !p.meterMap.empty() && p.meterMap.front().beatsonly;
    f.withTime = p.usetimelimit;
    // Counts and time are read independently of each other; meter mode is what remains when both
    // are off.
    f.withMeter = !f.withCounts && !f.withTime;
    f.useMetBeats = p.usemetbeats;
    f.meterPoly = p.usePolybeat;
    f.subdivPoly = p.usePolysubdiv;
    f.randomBeatSilence = p.random_beat_silence;
    f.useVoice = p.usevoice;
    f.useDrone = p.usedrone;
    f.useCountInDrone = p.usecountindrone;
    f.barSilence = p.bar_silence_enabled;
    f.randomBarSilence = p.bar_silence_mode == 2;
    readDetails (f, p);
    return f;
}

/** The sum down a column of its items' minimum heights and vertical margins,
    each step truncated to whole pixels. */
int columnHeight (const juce::FlexBox& box)
{
    // This sum can stand for the laid-out height because items in the measured columns do not grow
    // downwards: each takes its minimum height and margins. A drone row counts 36 + 3 + 3 = 42. An
    // item given vertical growth would be counted at its minimum only.
    int sum = 0;
    for (const auto& item : box.items)
        sum = (int)((float)sum + item.minHeight + item.margin.top + item.margin.bottom);
    return sum;
}
} // namespace

int MetroPresetEditView::beatGridHeight (const BeatToggleGrid& grid)
{
    // Each segment takes 44 pixels with 4 more for the whole grid: one segment gives 48, four give
    // 180. A grid without segments still gets 90. The segment count has to be current before
    // resized() runs, since the row height comes from it.
    return grid.numSegments > 0 ? grid.numSegments * 44 + 4 : 90;
}

void MetroPresetEditView::resized()
{
    // Read before anything moves, because resizing the viewport and its content below can shift
    // the scroll position.
    const int scrollY = viewport->getViewPositionY();
    const auto f = readFlags (groupIndex, presetIndex);

    // The three member columns still point at the boxes freed here until resetColumn() empties
    // them, so nothing may walk or lay out a column in between.
    rowBoxes.clear();
    auto newBox = [this] (juce::FlexBox::Direction direction) -> juce::FlexBox&
    {
        auto box = std::make_unique<juce::FlexBox>();
        box->flexDirection = direction;
        box->justifyContent = juce::FlexBox::JustifyContent::flexStart;
        box->alignItems = juce::FlexBox::AlignItems::stretch;
        box->alignContent = juce::FlexBox::AlignContent::flexStart;
        rowBoxes.push_back (std::move (box));
        // The vector owns the boxes through pointers, so this reference stays valid when later
        // calls make the vector grow.
        return *rowBoxes.back();
    };
    // A plain lambda return would copy the FlexBox, and items added to the copy would never reach
    // the box in rowBoxes. The reference wrapper avoids that, and it converts back where a
    // FlexBox& is expected.
    auto newRow = [&] { return std::ref (newBox (juce::FlexBox::Direction::row)); };
    auto newColumn = [&] { return std::ref (newBox (juce::FlexBox::Direction::column)); };

    // These columns are members that survive between passes. Without clearing, each pass would
    // append a second set of rows to the first.
    auto resetColumn = [] (juce::FlexBox& box)
    {
        box.items.clear();
        box.flexDirection = juce::FlexBox::Direction::column;
        box.justifyContent = juce::FlexBox::JustifyContent::flexStart;
        box.alignItems = juce::FlexBox::AlignItems::stretch;
        box.alignContent = juce::FlexBox::AlignContent::flexStart;
    };

    // Drone containers first: their heights size their items in the column.
    resetColumn (droneColumn);
    resetColumn (countInColumn);
    auto addDroneRow = [] (juce::FlexBox& column, juce::FlexBox& row, float minHeight = droneRowHeight) {
        // The row's height is fixed here, with no growth, so that columnHeight() gives the height
        // the panel needs.
        column.items.add (make ({ droneRowMinWidth, minHeight, 0, droneRowMargin }, row));
    };
    auto noteRow = [&] (juce::Label& label, juce::Button& note, juce::Button& add, juce::Button& clear)
    {
        juce::FlexBox& row = newRow();
        row.items.add (make (droneNoteLabelItem, label));
        row.items.add (make (droneNoteButtonItem, note));
        row.items.add (make (droneSmallButtonItem, add));
        row.items.add (make (droneSmallButtonItem, clear));
        return std::ref (row);
    };
    auto pairRow = [&] (std::initializer_list<juce::Component*> buttons, const Item& item)
    {
        juce::FlexBox& row = newRow();
        for (auto* b : buttons)
            row.items.add (make (item, *b));
        return std::ref (row);
    };
    auto beatsColumn = [&] (juce::Label& label, juce::Slider& slider)
    {
        juce::FlexBox& column = newColumn();
        column.items.add (make (droneBeatsLabelItem, label));
        column.items.add (make (droneBeatsSliderItem, slider));
        return std::ref (column);
    };
    auto labelled = [&] (juce::Label& label, const Item& labelSpec, juce::Component& c, const Item& spec)
    {
        juce::FlexBox& row = newRow();
        row.items.add (make (labelSpec, label));
        row.items.add (make (spec, c));
        return std::ref (row);
    };

    addDroneRow (droneColumn, noteRow (droneNoteLabel, *droneNoteButton, *droneAddButton, *droneClearButton));
    if (droneKeyboardShown)
        droneColumn.items.add (make (keyboardItem, *droneKeyboard));
    addDroneRow (droneColumn, pairRow ({ &droneSustainButton, &droneLengthButton }, droneOptionItem));
    if (!f.droneSustained)
    {
        juce::FlexBox& row = newRow();
        row.items.add (make (droneBeatsColumnItem, beatsColumn (droneBeatsLabel, droneBeatsSlider)));
        row.items.add (space (droneBeatsGapItem));
        juce::FlexBox& repeat = newColumn();
        repeat.items.add (make (droneBeatsLabelItem, repeatEachBarLabel));
        juce::FlexBox& centred = newRow();
        centred.items.add (space (repeatSideItem));
        centred.items.add (make (repeatSwitchItem, repeatEachBarSwitch));
        centred.items.add (space (repeatSideItem));
        repeat.items.add (make (repeatSwitchRowItem, centred));
        row.items.add (make (droneBeatsColumnItem, repeat));
        addDroneRow (droneColumn, row, droneBeatsRowHeight);
    }
    // The drone's own level, shaped like the beat volume row.
    addDroneRow (droneColumn, labelled (droneVolumeLabel, volumeLabelItem, droneVolumeSlider, volumeSliderItem));
    addDroneRow (droneColumn, labelled (keyTemperamentLabel, droneLabelItem, keyTemperamentButton, keyButtonItem));
    {
        juce::FlexBox& row = newRow();
        row.items.add (make (autoTransLabelItem, autoTransposeLabel));
        // Mode 0 offers the switch for ignoring the previous transposition beside the label. The
        // other modes drop it and add their own rows further down instead.
        if (f.autoTransMode == 0)
        {
            row.items.add (make (ignoreLabelItem, ignorePrevTransposeLabel));
            row.items.add (make (droneSwitchItem, ignorePrevTransposeSwitch));
        }
        addDroneRow (droneColumn, row);
    }
    addDroneRow (droneColumn, pairRow ({ &autoTransOffButton, &autoTransEveryLoopButton, &autoTransEveryBarButton },
                                       droneOptionItem));
    if (f.autoTransMode != 0)
    {
        addDroneRow (droneColumn, pairRow ({ &autoTransIntervalButton, &autoTransScaleButton, &autoTransCircleButton },
                                           droneOptionItem));
        auto directionRow = [&]
        {
            juce::FlexBox& row = newRow();
            row.items.add (make (droneLabelItem, directionLabel));
            row.items.add (make (directionButtonItem, directionDownButton));
            row.items.add (make (directionButtonItem, directionUpButton));
            return std::ref (row);
        };
        // Mode 1 sets an interval; the remaining non-zero modes set a direction in the same place.
        // Mode 2 adds a scale row after the shared ones, so it is one row taller than mode 1.
        if (f.autoTransMode == 1)
            addDroneRow (droneColumn, labelled (intervalLabel, droneLabelItem, intervalSlider, intervalSliderItem));
        else
            addDroneRow (droneColumn, directionRow());
        addDroneRow (droneColumn, labelled (octaveLimitLabel, droneLabelItem, octaveLimitSlider, octaveSliderItem));
        addDroneRow (droneColumn,
                     labelled (transposeRootKeyLabel, droneLabelItem, transposeRootKeySwitch, droneSwitchItem));
        if (f.autoTransMode == 2)
            addDroneRow (droneColumn, labelled (scaleLabel, droneLabelItem, scaleButton, scaleButtonItem));
    }

    // When the count-in uses the main drone, this row is the whole panel and its height is 42.
    addDroneRow (countInColumn, pairRow ({ &countInSameAsMainButton, &countInSpecifyButton }, droneOptionItem));
    if (!f.countInUsesMain)
    {
        addDroneRow (countInColumn,
                     noteRow (countInNoteLabel, *countInNoteButton, *countInAddButton, *countInClearButton));
        if (countInKeyboardShown)
            countInColumn.items.add (make (keyboardItem, *countInKeyboard));
        addDroneRow (countInColumn, pairRow ({ &countInSustainButton, &countInLengthButton }, droneOptionItem));
        if (!f.countInSustained)
        {
            juce::FlexBox& row = newRow();
            row.items.add (make (droneBeatsColumnItem, beatsColumn (countInBeatsLabel, countInBeatsSlider)));
            row.items.add (space (droneBeatsGapItem));
            addDroneRow (countInColumn, row, droneBeatsRowHeight);
        }
    }
    // A sustained drone with the keyboard hidden and mode 0 has six rows, 6 * 42 = 252. The open
    // keyboard adds 120 + 6 = 126, an unsustained drone 51 + 6 = 57, and mode 1 four more rows,
    // 168. Both heights must be known before the panels are added to the content column.
    const int droneHeight = columnHeight (droneColumn);
    const int countInHeight = columnHeight (countInColumn);

    // The content column.
    resetColumn (contentColumn);
    auto& column = contentColumn;
    int nextBand = 0;
    auto addRow = [&] (const Row& spec, juce::FlexBox& row) {
        // Turns a Row into the field order of Item. Growth is 0, so the row keeps the height that
        // columnHeight() counts.
        column.items.add (make ({ spec.minWidth, spec.minHeight, 0, spec.margin, spec.maxWidth }, row));
    };
    auto gap = [&] (float height) { column.items.add (space ({ 10, height })); };
    // Notes the position the gap is about to take, so the size is read before the item is added.
    // The top gap is item 0 in slot 0; after the name row, the next gap is item 2 in slot 1. Slots
    // follow the order of calls, and old indices are not reset between passes, so these calls must
    // stay outside the conditions that open and close sections.
    auto bandGap = [&] (float height)
    {
        if (nextBand < numBands)
            separatorGapIndex[(size_t)nextBand++] = column.items.size();
        gap (height);
    };
    auto header = [&] (juce::Component& toggle, juce::Label& label)
    {
        juce::FlexBox& row = newRow();
        row.items.add (make (switchItem, toggle));
        row.items.add (make (switchLabelItem, label));
        addRow (switchHeader, row);
    };
    auto volume = [&] (juce::Label& label, juce::Slider& slider)
    { addRow (volumeRow, labelled (label, volumeLabelItem, slider, volumeSliderItem)); };
    // The first row holds A, the mix slider and B. The second centres the AB button between two
    // spacers of equal growth.
    auto mixRows = [&] (juce::Button& a, juce::Slider& mix, juce::Button& b, juce::Button& ab)
    {
        gap (6);
        juce::FlexBox& row = newRow();
        row.items.add (space (edgeItem));
        row.items.add (make (mixButtonItem, a));
        row.items.add (make (mixSliderItem, mix));
        row.items.add (make (mixButtonItem, b));
        row.items.add (space (edgeItem));
        addRow (mixRow, row);
        gap (2);
        juce::FlexBox& both = newRow();
        both.items.add (space (edgeItem));
        both.items.add (space (mixFillItem));
        both.items.add (make (mixButtonItem, ab));
        both.items.add (space (mixFillItem));
        both.items.add (space (edgeItem));
        addRow (mixRow, both);
    };

    // The A and B controls of a polyrhythm row, kept apart by a small gap.
    auto layerPair = [] (juce::FlexBox& row, juce::Component& a, juce::Component& b)
    {
        row.items.add (space (edgeItem));
        row.items.add (make (polyControlItem, a));
        row.items.add (space (polyGapItem));
        row.items.add (make (polyControlItem, b));
        row.items.add (space (edgeItem));
    };

    const float section = (float)sectionGap;
    bandGap (section); // the top gap: recorded, never banded
    addRow (nameRow, labelled (nameLabel, nameLabelItem, nameEditor, nameEditorItem));
    bandGap (section);
    addRow (modeRow, pairRow ({ withMeterButton.get(), withCountsButton.get(), withTimeButton.get() }, segmentItem));
    {
        juce::FlexBox& row = newRow();
        auto headed = [&] (juce::Label& label, juce::Component& c)
        {
            juce::FlexBox& col = newColumn();
            col.items.add (make (headingItem, label));
            col.items.add (make (headedControlItem, c));
            row.items.add (make (meterColumnItem, col));
        };
        headed (meterLabel, *meterButton);
        headed (subdivLabel, *subdivButton);
        if (f.withCounts)
            headed (countUnitLabel, countUnitChoice);
        addRow (meterRow, row);
    }
    if (f.withCounts)
    {
        addRow (controlRow, labelled (countsLabel, labelItem, countsSlider, controlItem));
        addRow (controlRow, labelled (barsForLabelingLabel, wideLabelItem, barsForLabelingEditor, controlItem));
    }
    if (f.withTime)
        addRow (controlRow, labelled (durationLabel, labelItem, durationEditor, controlItem));
    if (f.withMeter)
        addRow (controlRow, labelled (barsLabel, labelItem, barsSlider, controlItem));
    // The beat unit is left out only when the preset counts beats and has no time limit.
    if (f.withMeter || f.withTime)
        addRow (controlRow, labelled (beatUnitLabel, labelItem, *beatUnitButton, beatUnitItem));
    gap (5);

    bandGap (section);
    header (useTempoSwitch, useTempoLabel);
    if (f.useTempo)
    {
        // A fixed tempo shows the tempo row alone. A gradual one adds the start tempo above it and
        // the transition row below. A relative one replaces the tempo row with the change in tempo
        // and also has the transition row.
        addRow (modeRow, pairRow ({ fixedButton.get(), gradualButton.get(), relativeButton.get() }, segmentItem));
        if (f.gradual)
            addRow (controlRow, labelled (startTempoLabel, tempoLabelItem, startTempoSlider, tempoControlItem));
        if (f.relative)
            addRow (controlRow, labelled (tempoChangeLabel, tempoLabelItem, tempoChangeSlider, tempoControlItem));
        else
            addRow (controlRow, labelled (tempoLabel, tempoLabelItem, tempoSlider, tempoControlItem));
        if (!f.fixed)
        {
            juce::FlexBox& row = newRow();
            row.items.add (make (transitionLabelItem, transitionBeatsLabel));
            row.items.add (make (transitionSliderItem, transitionBeatsSlider));
            row.items.add (make (fromEndItem, fromEndToggle));
            addRow (controlRow, row);
        }
        gap (4);
    }

    bandGap (section);
    {
        juce::FlexBox& row = newRow();
        row.items.add (make (polySwitchItem, meterPolySwitch));
        row.items.add (make (meterPolyLabelItem, meterPolyLabel));
        if (f.meterPoly)
        {
            row.items.add (make (polyModeItem, polyCountModeButton));
            row.items.add (make (polyModeItem, polyMeterModeButton));
        }
        row.items.add (space (headerEndItem));
        addRow (polyHeader, row);
    }
    if (f.meterPoly)
    {
        gap (2);
        juce::FlexBox& row = newRow();
        // Count mode sets the two numbers as sliders around a colon; otherwise each layer has a
        // meter button of its own. The mix rows below serve both.
        if (f.polyCountMode)
        {
            row.items.add (make (polyControlItem, polyCountASlider));
            row.items.add (make (colonItem, polyColonLabel));
            row.items.add (make (polyControlItem, polyCountBSlider));
        }
        else
            layerPair (row, polyMeterAButton, polyMeterBButton);
        addRow (polyRow, row);
        mixRows (*polyBeatAButton, polyBeatMixSlider, *polyBeatBButton, *polyBeatABButton);
    }

    bandGap (section);
    {
        juce::FlexBox& row = newRow();
        row.items.add (make (polySwitchItem, subdivPolySwitch));
        row.items.add (make (subdivPolyLabelItem, subdivPolyLabel));
        row.items.add (space (headerEndItem));
        addRow (polyHeader, row);
    }
    if (f.subdivPoly)
    {
        gap (2);
        juce::FlexBox& row = newRow();
        layerPair (row, *subdivAButton, *subdivBButton);
        addRow (polyRow, row);
        mixRows (*polySubdivAButton, polySubdivMixSlider, *polySubdivBButton, *polySubdivABButton);
    }

    gap (section); // two gaps open the beats section; the band lies on the second
    bandGap (section);
    header (useMetBeatsSwitch, useMetBeatsLabel);
    auto gridItem = [&] (BeatToggleGrid& grid, int height) {
        column.items.add (make ({ 90, (float)height, 0, 3 }, grid));
    };
    if (f.useMetBeats)
    {
        if (f.meterPoly)
            column.items.add (make ({ 60, 24 }, beatsALabel));
        // The grids get their full height here and scroll with the page. With a polyrhythm on,
        // layer B has its own segment count and so may differ in height from layer A.
        gridItem (beatGrid, beatGridHeight (beatGrid));
        if (f.meterPoly)
        {
            column.items.add (make ({ 60, 24 }, beatsBLabel));
            gridItem (polyBeatGrid, beatGridHeight (polyBeatGrid));
        }
        volume (beatVolumeLabel, beatVolumeSlider);
        {
            juce::FlexBox& row = newRow();
            row.items.add (make (optionLabelItem, randomSilenceLabel));
            row.items.add (make (switchItem, randomSilenceSwitch));
            addRow (narrowOptionRow, row);
        }
        if (f.randomBeatSilence)
        {
            juce::FlexBox& row = newRow();
            row.items.add (space (indentItem));
            row.items.add (make (chanceLabelItem, silenceChanceLabel));
            row.items.add (make (chanceSliderItem, silenceChanceSlider));
            addRow (narrowOptionRow, row);
        }
    }

    bandGap (section);
    header (useVoiceSwitch, useVoiceLabel);
    if (f.useVoice)
    {
        juce::FlexBox& row = newRow();
        row.items.add (space (hintIndentItem));
        row.items.add (make (hintLabelItem, longPressHintLabel));
        addRow (hintRow, row);
        // The voice speaks the beats of layer A, so its grid is as tall.
        gridItem (voiceGrid, beatGridHeight (beatGrid));
        volume (voiceVolumeLabel, voiceVolumeSlider);
    }

    bandGap (section);
    header (useDroneSwitch, useDroneLabel);
    // The panel is one component to this column; its inside is laid out separately from
    // droneColumn. Its height excludes the margin, so the panel's local bounds match the measured
    // rows.
    if (f.useDrone)
        column.items.add (make ({ panelItem.minWidth, (float)droneHeight, 0, panelItem.margin }, dronePanel));

    bandGap (section);
    header (useCountInDroneSwitch, useCountInDroneLabel);
    if (f.useCountInDrone)
        column.items.add (make ({ panelItem.minWidth, (float)countInHeight, 0, panelItem.margin }, countInDronePanel));

    bandGap (section);
    header (useBarSilenceSwitch, useBarSilenceLabel);
    if (f.barSilence)
    {
        addRow (narrowOptionRow, pairRow ({ consistentButton.get(), randomButton.get() }, segmentItem));
        auto countsRow = [&] (juce::Label& la, juce::Slider& sa, juce::Label& lb, juce::Slider& sb)
        {
            juce::FlexBox& row = newRow();
            for (auto [label, slider] : { std::pair (&la, &sa), std::pair (&lb, &sb) })
            {
                // The column has 54 pixels inside its margins. The label takes 18 + 4 = 22, which
                // leaves the slider 32, or 28 without its own margins.
                juce::FlexBox& col = newColumn();
                col.items.add (make (barLabelItem, *label));
                col.items.add (make (barSliderItem, *slider));
                row.items.add (make (barColumnItem, col));
            }
            addRow (barCountRow, row);
        };
        countsRow (maxAudibleLabel, maxAudibleSlider, maxSilentLabel, maxSilentSlider);
        // The maximum sliders are used in both modes; random mode adds the minimums below them.
        if (f.randomBarSilence)
            countsRow (minAudibleLabel, minAudibleSlider, minSilentLabel, minSilentSlider);
    }

    bandGap (4 * section);
    {
        juce::FlexBox& row = newRow();
        row.items.add (make (deleteItem, deletePresetButton));
        addRow (deleteRow, row);
    }

    // Taken after the last item is added: the content component gets exactly this height, and the
    // viewport's width depends on it too.
    contentHeight = columnHeight (column);

    // Only what the column placed is shown.
    std::vector<juce::Component*> placed;
    // The lambda receives itself as a parameter because it cannot name itself, and it follows
    // nested boxes to any depth. A panel's rows are not nested in the content column, so the drone
    // columns are walked separately.
    auto collect = [&placed] (const juce::FlexBox& box, auto& self) -> void
    {
        for (const auto& item : box.items)
        {
            if (item.associatedComponent != nullptr)
                placed.push_back (item.associatedComponent);
            if (item.associatedFlexBox != nullptr)
                self (*item.associatedFlexBox, self);
        }
    };
    collect (column, collect);
    collect (droneColumn, collect);
    collect (countInColumn, collect);
    auto isPlaced = [&placed] (juce::Component* c)
    { return std::find (placed.begin(), placed.end(), c) != placed.end(); };
    // Visibility is decided for direct children only. A new control added to one of these parents
    // stays hidden until some column places it. The subdivision list and the drawable children are
    // skipped because they are not flex items and would otherwise be hidden on each pass.
    for (auto* parent : { contentComponent.get(), &dronePanel, &countInDronePanel })
        for (auto* child : parent->getChildren())
        {
            if (child == subdivList.get() || dynamic_cast<DrawableComponent*> (child) != nullptr)
                continue;
            child->setVisible (isPlaced (child));
        }

    // The outer column.
    const int toolbarHeight = getHeight() >= toolbarTallEditorHeight ? toolbarTallHeight : toolbarShortHeight;
    juce::FlexBox outer;
    outer.flexDirection = juce::FlexBox::Direction::column;
    outer.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    outer.alignItems = juce::FlexBox::AlignItems::stretch;
    // Only the viewport grows, so it takes what the toolbar leaves: an editor 701 high with the
    // toolbar active gives it 701 - 68 = 633. Without the toolbar it fills the editor.
    outer.items.add (make ({ 100, 100, 1 }, *viewport));
    toolbar->setVisible (toolbar->toolbarActive);
    if (toolbar->toolbarActive)
        outer.items.add (make ({ 100, (float)toolbarHeight }, *toolbar));
    outer.performLayout (getLocalBounds());

    // Needs the viewport's final height, hence after the outer layout. When the content is taller,
    // the scroll bar's thickness is taken off so that it does not cover the controls; at equal
    // heights the full width is used.
    const int contentWidth = viewport->getHeight() < contentHeight
                                 ? viewport->getWidth() - viewport->getScrollBarThickness()
                                 : viewport->getWidth();
    contentComponent->setBounds (0, 0, contentWidth, contentHeight);
    // This gives the drone panels their bounds, so it must come before the two layouts below,
    // which read them.
    column.performLayout (contentComponent->getLocalBounds());
    droneColumn.performLayout (dronePanel.getLocalBounds());
    countInColumn.performLayout (countInDronePanel.getLocalBounds());

    // Runs after the column's layout, since the gap items have no current bounds before it. Slot 0
    // is the top gap and gets no band; a negative index means no gap was recorded for that band.
    for (int band = 1; band < numBands; ++band)
    {
        const int index = separatorGapIndex[(size_t)band];
        if (index < 0)
            continue;
        const auto rect = index < column.items.size() ? column.items[index].currentBounds : juce::Rectangle<float>();
        auto& component = *separatorBands[(size_t)band];
        // The shape is rebuilt only when its gap has moved or changed size. It starts at the
        // origin because it is relative to the band component, which the call below puts in place,
        // rounded outwards to whole pixels.
        if (rect != bandRects[(size_t)band])
        {
            bandRects[(size_t)band] = rect;
            separatorRects[(size_t)band].setRectangle (
                juce::Parallelogram<float> (juce::Rectangle<float> (rect.getWidth(), rect.getHeight())));
        }
        component.setBounds (rect.getSmallestIntegerContainer());
    }

    // Must come before the subdivision list is placed, because the button's position on the page
    // depends on the scroll position. If the content has become shorter, the viewport limits the
    // value to what can still be scrolled.
    viewport->setViewPosition (0, scrollY);

    auto* page = VavaderAvazoPage::findPageOf (this);
    // The editor itself is fully laid out by now; only the list and its call-out need the page.
    if (page == nullptr || subdivList == nullptr)
        return;
    // The button lies inside the scrolled content, so its bounds are converted to page coordinates
    // first. On a page 800 high with the button's bottom at 300, the list is 800 - 300 - 90 = 410
    // high.
    const auto buttonInPage = page->getLocalArea (subdivButton.get(), subdivButton->getLocalBounds());
    subdivList->setSize (juce::jmin (subdivButton->getWidth(), subdivListMaxWidth),
                         page->getHeight() - buttonInPage.getBottom() - subdivListBottomSpace);
    if (subdivCallOut != nullptr)
    {
        // The call-out may use only the strip below the button. Limiting the top to the page
        // height keeps the strip from having a negative height when the button is scrolled past
        // the bottom: at 850 on a page of 800 it is 0 high.
        const int top = juce::jmin (page->getHeight(), buttonInPage.getBottom());
        subdivCallOut->updatePosition (buttonInPage,
                                       juce::Rectangle<int> (0, top, page->getWidth(), page->getHeight() - top));
    }
}
