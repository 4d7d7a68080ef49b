/*
 * Builds the count-in settings page and carries its edits to the settings and the playing
 * metronome. The constructor creates the rows from rowTable, and updateLayout stacks them with the
 * labels and beat grids in the order of layoutItems. updateState copies the group's values into
 * the controls; the handlers go the other way, writing to the group from getGroup first and then
 * telling the engine. The engine is told just when the edited group is the current one, so other
 * groups can be edited without changing what plays.
 */
#include "pages/metronome/MetronomeConfigCountinView.h"

#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "engine/SampleSetManager.h"
#include "model/MetronomePresetGroup.h"
#include "pages/metronome/MetronomeConfigMainView.h"
#include "state/AppState.h"
#include "widgets/TextCase.h"

#include <algorithm>

namespace
{
using Page = MetronomeConfigCountinView;

constexpr juce::uint32 backgroundColour = 0xff1a1a1a;
constexpr juce::uint32 headingColour = 0x80e6e6e6;
constexpr float headingFontHeight = 12.0f;
constexpr float choiceTitleShare = 0.7f;
constexpr double minVoiceDb = -40.0, maxVoiceDb = 12.0;
constexpr int durationBoxWidth = 100, durationBoxHeight = 24;

enum class RowKind
{
    choiceWithToggle,
    choice,
    slider,
    toggle
};

struct RowSpec
{
    RowKind kind;
    int id;
    // Kept untranslated, because the table is built at compile time; the constructor translates it
    // when it creates the row.
    const char* title;
};

// In creation order; the page's own layout places them.
constexpr RowSpec rowTable[] = {
    { RowKind::choiceWithToggle, Page::countInRow, NEEDS_TRANS ("Count-In") },
    { RowKind::choice, Page::durationUnitRow, NEEDS_TRANS ("Duration Unit") },
    { RowKind::slider, Page::durationRow, NEEDS_TRANS ("Duration") },
    { RowKind::toggle, Page::beatQuarterRow, NEEDS_TRANS ("Optional Beat = Quarter") },
    { RowKind::choice, Page::countingVoiceRow, NEEDS_TRANS ("Counting Voice") },
    { RowKind::slider, Page::voiceVolumeRow, NEEDS_TRANS ("Voice Volume") },
    { RowKind::toggle, Page::subdivSoundsRow, NEEDS_TRANS ("Allow Subdivision Sounds") },
    { RowKind::toggle, Page::voiceAccentsRow, NEEDS_TRANS ("Allow Voice Accents") },
    { RowKind::toggle, Page::barCountsRow, NEEDS_TRANS ("Use Bar Counts") },
};

// The unit's id is the stored unit + 1.
constexpr const char* unitItems[] = { NEEDS_TRANS ("Bars"), NEEDS_TRANS ("Beats"), NEEDS_TRANS ("Eighths") };

// The count-in switches that are stored and then only rebuild the count-in;
// "Optional Beat = Quarter" changes the beat itself (buttonClicked).
struct CountInToggle
{
    int rowId;
    // A pointer to the member lets updateState read and buttonClicked write the same switch from
    // one table, so a new plain switch needs a row and an entry here but no new branch.
    bool MetronomeCountIn::*field;
};

constexpr CountInToggle countInToggles[] = {
    { Page::beatQuarterRow, &MetronomeCountIn::force_beat_quarter },
    { Page::subdivSoundsRow, &MetronomeCountIn::use_subdiv },
    { Page::voiceAccentsRow, &MetronomeCountIn::allow_accent },
    { Page::barCountsRow, &MetronomeCountIn::use_barcount },
};

// The page's column, top to bottom.
enum class Slot
{
    spacer,
    row,
    voiceCountLabel,
    longPressHint,
    voiceGrid,
    metronomeBeatsLabel,
    metronomeGrid
};

struct LayoutItem
{
    Slot slot;
    // Without the margin, which columnHeight and updateLayout add for the slots that have one.
    int height;
    // Used by Slot::row alone; the other slots leave it at -1.
    int rowId = -1;
};

constexpr int rowHeight = 44;
constexpr float minItemWidth = 80.0f;
constexpr int labelAndGridMargin = 2; // on every side

constexpr LayoutItem layoutItems[] = {
    { Slot::spacer, 4 },          { Slot::row, rowHeight, Page::countInRow },
    { Slot::spacer, 10 },         { Slot::row, rowHeight, Page::durationUnitRow },
    { Slot::spacer, 1 },          { Slot::row, rowHeight, Page::durationRow },
    { Slot::spacer, 1 },          { Slot::row, rowHeight, Page::beatQuarterRow },
    { Slot::spacer, 10 },         { Slot::row, rowHeight, Page::countingVoiceRow },
    { Slot::spacer, 1 },          { Slot::row, rowHeight, Page::voiceVolumeRow },
    { Slot::spacer, 1 },          { Slot::row, rowHeight, Page::subdivSoundsRow },
    { Slot::spacer, 1 },          { Slot::row, rowHeight, Page::voiceAccentsRow },
    { Slot::spacer, 1 },          { Slot::row, rowHeight, Page::barCountsRow },
    { Slot::spacer, 10 },         { Slot::voiceCountLabel, 14 },
    { Slot::longPressHint, 14 },  { Slot::voiceGrid, 100 },
    { Slot::spacer, 8 },          { Slot::metronomeBeatsLabel, 14 },
    { Slot::metronomeGrid, 100 },
};

// Both the height sum and the flex layout ask this function, which keeps contentHeight equal to
// what is laid out.
constexpr bool hasMargin (Slot s)
{
    return s != Slot::spacer && s != Slot::row;
}

// Spacers make 48, nine rows 396, three labels 42, two grids 200, and the margins of those five
// items 5 * 4 = 20: together 706.
constexpr int columnHeight()
{
    int h = 0;
    for (const auto& item : layoutItems)
        h += item.height + (hasMargin (item.slot) ? 2 * labelAndGridMargin : 0);
    return h;
}

// Changing a height or adding an item stops the build here until the number is updated, along with
// whatever depends on it.
static_assert (columnHeight() == 706, "a group editor sizes its viewport for this height");

// Positions in this list double as indexes into the voice menu. The menu is filled once, in the
// constructor, while updateState and choiceButtonSelected fetch the list again, so the indexes
// agree as long as its order stays the same. Without a manager the list is empty.
std::vector<std::string> countingVoiceNames()
{
    std::vector<std::string> names;
    if (auto* manager = AppState::getInstance()->sampleSetManager)
        manager->getAvailableSampleSetsForCategory (KavoAudio::SampleSetCategories::metronomeCount, names);
    return names;
}

/** The length of the count-in in its own unit; a unit other than bars and beats
    counts eighths. */
int& unitCount (MetronomeCountIn& c)
{
    // Returned by reference so that sliderValueChanged can assign through it. The three lengths
    // are separate fields, so changing the unit brings back the length last set for that unit.
    return c.unit == 0 ? c.barcount : (c.unit == 1 ? c.beatcount : c.eighthcount);
}

juce::String toString (const std::string& s)
{
    // Sample set names may hold characters beyond ASCII, which the plain char pointer constructor
    // of juce::String does not accept.
    return juce::String::fromUTF8 (s.c_str());
}

void styleHeading (juce::Label& label, const juce::String& text, float minimumScale)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (headingFontHeight));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, juce::Colour (headingColour));
    label.setMinimumHorizontalScale (minimumScale);
    label.setInterceptsMouseClicks (false, false);
}
} // namespace

MetronomeConfigCountinView::MetronomeConfigCountinView()
{
    title = TRANS ("Count-In");
    shortTitle = TRANS ("Count-In");

    for (const auto& spec : rowTable)
    {
        const auto text = juce::translate (spec.title);
        switch (spec.kind)
        {
        case RowKind::choiceWithToggle:
        case RowKind::choice:
        {
            auto* choice = addChoiceButtonRow (spec.id, text, 0, 0, spec.kind == RowKind::choiceWithToggle);
            // The voice row keeps its default title width, and its names are added after the loop.
            // The break leaves the switch, not the loop.
            if (spec.id == countingVoiceRow)
            {
                countingVoiceChoice = choice;
                break;
            }
            auto* row = getRowById (spec.id);
            row->titleProportion = choiceTitleShare;
            row->updateLayout();
            if (spec.id == countInRow)
            {
                countInChoice = choice;
                MetronomeConfigMainView::addCountInTypes (*choice);
                // The switch in this row's title is a button of its own, so the page listens to it
                // directly. The destructor removes the listener.
                row->titleButton.addListener (this);
            }
            else
            {
                durationUnitChoice = choice;
                // Ids start at 1, so choiceButtonSelected subtracts 1 to get the stored unit:
                // Beats has id 2 and is stored as 1.
                int id = 1;
                for (const auto* unit : unitItems)
                    choice->addItem (juce::translate (unit), id++);
            }
            break;
        }
        // A slider row other than durationRow lands in voiceVolumeSlider, so a third slider would
        // need its own case here.
        case RowKind::slider:
            (spec.id == durationRow ? durationSlider : voiceVolumeSlider) = addSliderRow (spec.id, text, 0, 0);
            break;
        case RowKind::toggle:
            addToggleButtonRow (spec.id, text, 0, 0);
            break;
        }
    }

    int id = 1;
    for (const auto& name : countingVoiceNames())
        countingVoiceChoice->addItem (juce::translate (toString (name)), id++);

    // A stepper beside its title rather than a bar under it.
    durationSlider->setSliderStyle (juce::Slider::IncDecButtons);
    durationSlider->setTextBoxStyle (juce::Slider::TextBoxLeft, true, durationBoxWidth, durationBoxHeight);
    // The ranges have to be set before updateState runs below, since a slider limits the values it
    // is given to its range.
    durationSlider->setRange (1.0, (double)numPads, 1.0);
    // A first wording; updateState replaces it with the right unit and number once there is a
    // metronome.
    durationSlider->setTextValueSuffix (" " + TRANS ("bars"));
    auto* durationRowView = getRowById (durationRow);
    durationRowView->controlOverTitle = false;
    durationRowView->updateLayout();

    voiceVolumeSlider->setRange (minVoiceDb, maxVoiceDb, 1.0);
    voiceVolumeSlider->setTextValueSuffix (" " + TRANS ("dB"));
    voiceVolumeSlider->setDoubleClickReturnValue (true, 0.0); // Alt-click too

    styleHeading (voiceCountLabel, TextCase::upper (TRANS ("Voice Count Beats")), 0.9f);
    styleHeading (longPressHintLabel, TRANS ("Long press to change spoken number or word"), 0.6f);
    styleHeading (metronomeBeatsLabel, TextCase::upper (TRANS ("Metronome Beats")), 0.9f);

    for (auto* grid : { &voiceBeatGrid, &metronomeBeatGrid })
    {
        grid->delegate = this;
        grid->pressOnDown = false;
        grid->setSegments (0);
        grid->numItems = numPads;
        grid->refreshGrid (true);
    }
    // The long press picks what a voice pad says; on a click pad it is only a tap.
    voiceBeatGrid.longPressEndsGesture = true;
    metronomeBeatGrid.longPressEndsGesture = false;

    for (auto* c : std::initializer_list<juce::Component*>{ &voiceCountLabel, &longPressHintLabel, &voiceBeatGrid,
                                                            &metronomeBeatsLabel, &metronomeBeatGrid })
        addAndMakeVisible (c);

    updateState();
    updateLayout();
}

MetronomeConfigCountinView::~MetronomeConfigCountinView()
{
    if (auto* row = getRowById (countInRow))
        row->titleButton.removeListener (this);
}

void MetronomeConfigCountinView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

MetronomePresetGroup& MetronomeConfigCountinView::getGroup()
{
    // A negative groupIndex stands for the current group and is looked up afresh on each call, so
    // the page follows a change of group. The result refers to the stored settings themselves:
    // writing to it changes them at once.
    auto& config = AppState::getInstance()->config;
    return groupIndex < 0 ? *config.getCurrentMetronomeGroup() : *config.getMetronomeGroup (groupIndex);
}

bool MetronomeConfigCountinView::isLive()
{
    // With groupIndex 2 while group 0 is current, edits are stored but the engine is left alone.
    return groupIndex < 0 || groupIndex == AppState::getInstance()->config.current_met_group;
}

// Passes on a change that affects the count-in alone; applySettings is the wider version for
// changes that reach the metronome's settings. Both do nothing without a bridge or when another
// group is current.
void MetronomeConfigCountinView::applyCountIn()
{
    if (auto* bridge = AppState::getInstance()->actionBridge; bridge != nullptr && isLive())
        bridge->configMetroCountInFromSettings();
}

void MetronomeConfigCountinView::applySettings()
{
    if (auto* bridge = AppState::getInstance()->actionBridge; bridge != nullptr && isLive())
        bridge->configMetroFromSettings();
}

int MetronomeConfigCountinView::getPadCount()
{
    const auto& countIn = getGroup().countIn;
    switch (countIn.unit)
    {
    case 0:
        // With bars as the unit, the pads cover a single bar however many bars are counted: two
        // bars of four beats give 4 pads, not 8. The other units get one pad for each beat or
        // eighth.
        return AppState::getInstance()->config.currentBeatsPerBar;
    case 1:
        return countIn.beatcount;
    default:
        return countIn.eighthcount;
    }
}

juce::String MetronomeConfigCountinView::durationSuffix (int unit, int count)
{
    // In the language of the rest of the page, as the options page words the length.
    const bool one = count < 2;
    switch (unit)
    {
    case 0:
        return " " + (one ? TRANS ("bar") : TRANS ("bars"));
    case 1:
        return " " + (one ? TRANS ("beat") : TRANS ("beats"));
    default:
        return " " + (one ? TRANS ("eighth") : TRANS ("eighths"));
    }
}

juce::ToggleButton& MetronomeConfigCountinView::countInToggle()
{
    // The row is used without a null check, so this may be called only after the constructor has
    // added countInRow.
    return getRowById (countInRow)->titleButton;
}

void MetronomeConfigCountinView::updateState()
{
    if (AppState::getInstance()->metronome == nullptr)
        return;
    auto& group = getGroup();
    auto& countIn = group.countIn;

    countInChoice->setSelectedId (MetronomeConfigMainView::shownCountInType (group.countin_type));
    countInToggle().setToggleState (group.do_countin, juce::dontSendNotification);
    // Units other than 0 and 1 are shown as the third item, in line with unitCount, which reads
    // the eighths for them.
    durationUnitChoice->setSelectedItemIndex (countIn.unit == 0 || countIn.unit == 1 ? countIn.unit : 2);

    const int count = unitCount (countIn);
    durationSlider->setTextValueSuffix (durationSuffix (countIn.unit, count));
    // Set without notification: sliderValueChanged calls this method, so a notification here would
    // write the value back and start another refresh.
    durationSlider->setValue (count, juce::dontSendNotification);

    // An empty name is the default voice.
    const auto voice = countIn.sampleset_name.isEmpty() ? juce::String ("Female") : countIn.sampleset_name;
    const auto names = countingVoiceNames();
    const auto found = std::find (names.begin(), names.end(), voice.toStdString());
    // If the stored voice is not installed, the menu keeps the selection it had.
    if (found != names.end())
        countingVoiceChoice->setSelectedItemIndex ((int)(found - names.begin()));

    for (const auto& t : countInToggles)
        if (auto* toggle = getToggleButtonById (t.rowId))
            toggle->setToggleState (countIn.*t.field, juce::dontSendNotification);
    voiceVolumeSlider->setValue (group.metro_countin_level, juce::dontSendNotification);

    configureBeatGrid (true);
    configureBeatGrid (false);
}

void MetronomeConfigCountinView::updateLayout()
{
    flexBox.items.clear();
    flexBox.flexDirection = juce::FlexBox::Direction::column;

    for (const auto& item : layoutItems)
    {
        juce::Component* c = nullptr;
        switch (item.slot)
        {
        case Slot::spacer:
            break;
        case Slot::row:
            c = getRowById (item.rowId);
            break;
        case Slot::voiceCountLabel:
            c = &voiceCountLabel;
            break;
        case Slot::longPressHint:
            c = &longPressHintLabel;
            break;
        case Slot::voiceGrid:
            c = &voiceBeatGrid;
            break;
        case Slot::metronomeBeatsLabel:
            c = &metronomeBeatsLabel;
            break;
        case Slot::metronomeGrid:
            c = &metronomeBeatGrid;
            break;
        }
        // A spacer, or a row that was not found, becomes an empty item that still takes its
        // height, so the items below stay in place.
        auto flexItem = (c != nullptr ? juce::FlexItem (*c) : juce::FlexItem())
                            .withMinWidth (minItemWidth)
                            .withMinHeight ((float)item.height);
        if (hasMargin (item.slot))
            flexItem = flexItem.withMargin (juce::FlexItem::Margin ((float)labelAndGridMargin));
        flexBox.items.add (flexItem);
    }
    contentHeight = columnHeight();
}

void MetronomeConfigCountinView::buttonClicked (juce::Button* b)
{
    auto& countIn = getGroup().countIn;
    const bool on = b->getToggleState();

    // This switch belongs to the group rather than to its countIn and has no entry in
    // countInToggles, so it is handled before the table search.
    if (b == &countInToggle())
    {
        getGroup().do_countin = on;
        applyCountIn();
        return;
    }

    const int id = getRowIdOfControl (b);
    for (const auto& t : countInToggles)
    {
        if (t.rowId != id)
            continue;
        countIn.*t.field = on;
        if (id != beatQuarterRow)
        {
            applyCountIn();
            return;
        }
        // The count-in's beat unit is part of every item's count-in and of the
        // settings' pattern.
        auto* bridge = AppState::getInstance()->actionBridge;
        // The same test as in applySettings, written out because two calls depend on it. The
        // sequence items are updated first, then the settings are applied.
        if (bridge != nullptr && isLive())
        {
            bridge->updateAllMetronomeSequenceItems();
            bridge->configMetroFromSettings();
        }
        return;
    }
}

void MetronomeConfigCountinView::choiceButtonSelected (KavoChoiceButton* button, int index, int id)
{
    auto& state = *AppState::getInstance();
    auto& group = getGroup();

    if (button == countInChoice)
    {
        // The menu id is stored unchanged, so the ids given out by addCountInTypes are saved
        // values and must keep their meaning.
        group.countin_type = id;
        applyCountIn();
    }
    else if (button == durationUnitChoice)
    {
        group.countIn.unit = id - 1;
        applySettings();
    }
    else if (button == countingVoiceChoice)
    {
        const auto names = countingVoiceNames();
        // The list is fetched again here and may be shorter than the menu, or empty without a
        // manager, so the index is checked before use.
        if (!juce::isPositiveAndBelow (index, (int)names.size()))
            return;
        auto* manager = state.sampleSetManager;
        const auto info = manager != nullptr ? manager->findSampleSet (names[(size_t)index]) : std::nullopt;
        // An unknown voice changes nothing: the stored name is written only once the sample set
        // has been found.
        if (!info)
            return;
        group.countIn.sampleset_name = toString (info->name);
        // The name is stored for whichever group is edited, but the samples are loaded only for
        // the current one.
        if (state.metronome != nullptr && isLive())
            state.metronome->loadCountSampleSet (*info);
    }
    else
    {
        return;
    }
    // A new unit changes the length shown, its suffix and the pads, so the whole page is
    // refreshed.
    updateState();
}

void MetronomeConfigCountinView::sliderValueChanged (juce::Slider* slider)
{
    auto& group = getGroup();
    if (slider == voiceVolumeSlider)
    {
        // Heard from the next count-in rebuild on.
        group.metro_countin_level = (float)slider->getValue();
        return;
    }
    if (slider != durationSlider)
        return;

    // Writes the length of the current unit alone: 6 with beats selected sets beatcount and leaves
    // barcount as it was.
    unitCount (group.countIn) = (int)slider->getValue();
    applyCountIn();
    // Brings the suffix and the pads into line with the new length, for instance from "bars" to
    // "bar" when it drops to 1.
    updateState();
}
