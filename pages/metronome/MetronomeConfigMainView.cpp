/*
 * Builds the page of metronome options from a table of rows and ties each control to the settings,
 * to the preset group in use or to the running engine. The constructor walks the table once and
 * keeps pointers to the controls that need more than a row id, but sets no values itself;
 * updateState fills them from the stored state. The callbacks go the other way: they store a
 * change first and then hand it to the metronome or the action bridge where it must take effect at
 * once. Both of these can be absent, so they are fetched from AppState and tested on each call.
 * Two label rows open further pages for the sound and the count-in.
 */
#include "pages/metronome/MetronomeConfigMainView.h"

#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "model/MetronomePresetGroup.h"
#include "pages/metronome/MetronomeConfigCountinView.h"
#include "pages/metronome/MetronomeConfigSoundView.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
using Page = MetronomeConfigMainView;

constexpr juce::uint32 backgroundColour = 0xff1a1a1a;
// The text may be squeezed to 60% of its normal width before it is cut.
constexpr float soundTextMinimumScale = 0.6f;

// Selects the call that builds the row in the constructor's switch, so a new kind needs a case
// there.
enum class RowKind
{
    label,
    toggle,
    choice,
    choiceWithToggle,
    slider,
    footer
};

struct RowSpec
{
    RowKind kind;
    int id; // -1 for footers
    const char* title;
    // Passed on for every kind but footers, which are added with a fixed 0.
    int gap;
    // Read for label and choice rows only. A choice row takes the number as it stands, so each of
    // them has to give one, as both do with 0.7.
    float titleShare = 0.0f; // 0 keeps the kit's share for the kind
};

// In display order.
constexpr RowSpec rowTable[] = {
    { RowKind::label, Page::soundRow, NEEDS_TRANS ("Metronome Sound"), 12, 0.4f },
    { RowKind::toggle, Page::subdivBeatSoundRow, NEEDS_TRANS ("Subdivision Uses Beat Sound"), 1 },
    { RowKind::toggle, Page::singleAccentRow, NEEDS_TRANS ("Use Single Accent Sound"), 1 },
    { RowKind::choiceWithToggle, Page::countInRow, NEEDS_TRANS ("Count-In"), 12, 0.7f },
    { RowKind::label, Page::countInSettingsRow, NEEDS_TRANS ("Count-In Settings"), 1, 0.4f },
    { RowKind::toggle, Page::visualCountInRow, NEEDS_TRANS ("Show Visual Count-In"), 1 },
    { RowKind::toggle, Page::presetsChangeTempoRow, NEEDS_TRANS ("Presets Change Tempo"), 12 },
    { RowKind::choice, Page::tempoAdjusterRow, NEEDS_TRANS ("Tempo Adjuster"), 1, 0.7f },
    { RowKind::toggle, Page::simpleOwnSettingsRow, NEEDS_TRANS ("Simple Met uses own settings"), 1 },
    { RowKind::toggle, Page::nextMeasureRow, NEEDS_TRANS ("Change on Next Measure"), 12 },
    { RowKind::footer, -1,
      NEEDS_TRANS ("Enable for changes to meter, subdivisions, and tempo to occur on the next measure boundary."), 0 },
    { RowKind::slider, Page::avSyncRow, NEEDS_TRANS ("A/V Sync Offset"), 12 },
    { RowKind::footer, -1,
      NEEDS_TRANS ("If the audio and video of the metronome are not in sync in your setup, you can adjust that here."),
      0 },
    { RowKind::toggle, Page::abletonLinkRow, NEEDS_TRANS ("Ableton Link"), 12 },
    { RowKind::footer, -1,
      NEEDS_TRANS ("Provides metronome tempo syncing across participating devices on a WiFi network."), 0 },
    { RowKind::toggle, Page::pulseModeRow, NEEDS_TRANS ("Pulse Mode"), 12 },
    { RowKind::footer, -1,
      NEEDS_TRANS ("Enables different feel for accents and subdivisions when connected to a wearable pulse metronome."),
      0 },
};

struct ChoiceItem
{
    const char* text;
    int id; // what the page stores
};

// The ids are what countin_type stores, so the display order is free: "Range Start" stands second
// but has id 4. Changing an id would change the meaning of stored groups.
constexpr ChoiceItem countInTypeItems[] = {
    { NEEDS_TRANS ("Start"), 1 },    { NEEDS_TRANS ("Range Start"), 4 },   { NEEDS_TRANS ("Each Preset"), 2 },
    { NEEDS_TRANS ("Each Bar"), 3 }, { NEEDS_TRANS ("Count-In Only"), 5 },
};

// These ids go unchanged into tempo_popup_mode and come back from it in updateState.
constexpr ChoiceItem tempoAdjusterItems[] = { { NEEDS_TRANS ("Auto"), 0 },
                                              { NEEDS_TRANS ("Wheel"), 1 },
                                              { NEEDS_TRANS ("Slider"), 2 } };

// The options that are plain switches of the settings; some also reach the engine
// (buttonClicked).
struct ConfigToggle
{
    int rowId;
    // A pointer to member lets one loop in updateState read the settings and one in buttonClicked
    // write them. A new plain switch needs an entry here and a row in rowTable.
    bool MVConfig::*setting;
};

// "Use Single Accent Sound" is absent because it belongs to the preset group, and "Ableton Link"
// because its state is asked from the action bridge.
constexpr ConfigToggle configToggles[] = {
    { Page::subdivBeatSoundRow, &MVConfig::subdiv_beat_sound },
    { Page::visualCountInRow, &MVConfig::showVisualCountIn },
    { Page::presetsChangeTempoRow, &MVConfig::restore_preset_tempo },
    { Page::simpleOwnSettingsRow, &MVConfig::basic_keeps_state },
    { Page::nextMeasureRow, &MVConfig::quantize_metro_changes },
    { Page::pulseModeRow, &MVConfig::bodybeat_metro },
};

// The A/V offset in milliseconds either way of 0.
constexpr double avSyncRangeMs = 2000.0;

// The array's length is deduced, so tables of different sizes fit. Texts are translated only here,
// as the constant tables can hold nothing but the untranslated literals.
template <size_t n>
void addItems (KavoChoiceButton& button, const ChoiceItem (&items)[n])
{
    for (const auto& item : items)
        button.addItem (juce::translate (item.text), item.id);
}

/** Ties to even, as the settings' float values are shown everywhere. */
int roundToEven (double v)
{
    // nearbyint follows the current rounding mode, which by default sends ties to the even number:
    // 2.5 gives 2 and 3.5 gives 4.
    return (int)std::nearbyint (v);
}
} // namespace

MetronomeConfigMainView::MetronomeConfigMainView()
{
    title = TRANS ("Metronome Options");
    shortTitle = TRANS ("Met Options");

    for (const auto& spec : rowTable)
    {
        const auto text = juce::translate (spec.title);
        switch (spec.kind)
        {
        case RowKind::label:
        {
            // Any label row other than the sound's is taken for the count-in length, so a third
            // one would overwrite that pointer unless this choice is extended.
            auto* label = addLabelRow (spec.id, text, spec.gap, 0, spec.titleShare);
            (spec.id == soundRow ? soundLabel : countInLengthLabel) = label;
            break;
        }
        case RowKind::toggle:
            addToggleButtonRow (spec.id, text, spec.gap, 0);
            break;
        case RowKind::choice:
        case RowKind::choiceWithToggle:
        {
            auto* choice = addChoiceButtonRow (spec.id, text, spec.gap, 0, spec.kind == RowKind::choiceWithToggle);
            auto* row = getRowById (spec.id);
            row->titleProportion = spec.titleShare;
            // The row was laid out with its own title share when it was added, so the new one
            // needs another layout.
            row->updateLayout();
            if (spec.id == countInRow)
            {
                countInChoice = choice;
                addCountInTypes (*choice);
                // The on/off switch is the row's title button, a control apart from the choice;
                // the page adds itself as listener here and takes itself off in the destructor.
                row->titleButton.addListener (this);
            }
            else
            {
                // As with the labels, every choice row but the count-in's is treated as the tempo
                // adjuster.
                tempoAdjusterChoice = choice;
                addItems (*choice, tempoAdjusterItems);
            }
            break;
        }
        case RowKind::slider:
            avSyncSlider = addSliderRow (spec.id, text, spec.gap, 0);
            break;
        case RowKind::footer:
            addFooterRow (text, 0);
            break;
        }
    }

    // The sound's text joins two set names: let it close up rather than cut off.
    soundLabel->setMinimumHorizontalScale (soundTextMinimumScale);

    // Whole milliseconds, with the same reach to either side.
    avSyncSlider->setRange (-avSyncRangeMs, avSyncRangeMs, 1.0);
    avSyncSlider->setTextValueSuffix (" " + TRANS ("ms"));
    avSyncSlider->setDoubleClickReturnValue (true, 0.0); // Alt-click too
    avSyncSlider->onDragStart = [this] { avSyncDragStarted(); };
    avSyncSlider->onDragEnd = [this] { avSyncDragEnded(); };

    updateLayout();
}

// The base class is destroyed after this body, so its rows can still be found here.
MetronomeConfigMainView::~MetronomeConfigMainView()
{
    if (auto* row = getRowById (countInRow))
        row->titleButton.removeListener (this);
}

void MetronomeConfigMainView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

// The row is used without a test, so this may be called only once the constructor has added it.
juce::ToggleButton& MetronomeConfigMainView::countInToggle()
{
    return getRowById (countInRow)->titleButton;
}

// countOnly matters only when useCount is set. With sets "A" and "B" the results are "A", "B
// Voice" and "A + B Voice".
juce::String MetronomeConfigMainView::soundText (bool useCount, bool countOnly, const juce::String& mainSet,
                                                 const juce::String& countSet)
{
    if (!useCount)
        return mainSet;
    if (countOnly)
        return countSet + " Voice";
    return mainSet + " + " + countSet + " Voice";
}

// Uses the same table as the page's own choice, so the ids of any button filled here are valid
// values for countin_type.
void MetronomeConfigMainView::addCountInTypes (KavoChoiceButton& button)
{
    addItems (button, countInTypeItems);
}

// The list has no entry 0, so anything below 2 shows as "Start". This affects only the display: a
// stored 0 stays until the user picks an entry.
int MetronomeConfigMainView::shownCountInType (int countinType) noexcept
{
    return countinType < 2 ? 1 : countinType;
}

// Unit 0 reads the bars, 2 the eighths and any other value the beats. Each unit has a count of its
// own, so unit 0 with barcount 2 gives "2 bars" whatever beatcount holds.
juce::String MetronomeConfigMainView::countInLengthText (const MetronomeCountIn& countIn)
{
    int count = countIn.beatcount;
    const char* singular = NEEDS_TRANS ("beat");
    const char* plural = NEEDS_TRANS ("beats");
    if (countIn.unit == 0)
    {
        count = countIn.barcount;
        singular = NEEDS_TRANS ("bar");
        plural = NEEDS_TRANS ("bars");
    }
    else if (countIn.unit == 2)
    {
        count = countIn.eighthcount;
        singular = NEEDS_TRANS ("eighth");
        plural = NEEDS_TRANS ("eighths");
    }
    // 0 and 1 both take the singular.
    return juce::String (count) + " " + juce::translate (count >= 2 ? plural : singular);
}

void MetronomeConfigMainView::updateState()
{
    auto& state = *AppState::getInstance();
    auto* metronome = state.metronome;
    // The names of the sample sets come from the engine; without it the controls stay as they are.
    if (metronome == nullptr)
        return;
    auto& config = state.config;
    const auto& group = *config.getCurrentMetronomeGroup();

    soundLabel->setText (soundText (group.metro_use_count, group.metro_count_only,
                                    metronome->getSampleSetName (KavoAudio::Metronome::mainSlot),
                                    metronome->getCountSampleSetName()),
                         juce::dontSendNotification);

    for (const auto& t : configToggles)
        if (auto* toggle = getToggleButtonById (t.rowId))
            toggle->setToggleState (config.*t.setting, juce::dontSendNotification);
    // Set apart from the loop above because this flag is stored in the group, not in the settings.
    getToggleButtonById (singleAccentRow)->setToggleState (group.secondary_accent_primary, juce::dontSendNotification);

    countInLengthLabel->setText (countInLengthText (group.countIn), juce::dontSendNotification);
    countInChoice->setSelectedId (shownCountInType (group.countin_type));
    countInToggle().setToggleState (group.do_countin, juce::dontSendNotification);
    tempoAdjusterChoice->setSelectedId (config.tempo_popup_mode);

    // Seconds become whole milliseconds: 0.0125 gives 12.5, which rounds to 12. The cast to float
    // drops the tiny error of the multiplication, so that a tie is seen as one. Notifying here
    // would let sliderValueChanged store the rounded value, 0.012, merely because the page was
    // shown.
    avSyncSlider->setValue (roundToEven ((float)(config.avsync_offset * 1000.0)), juce::dontSendNotification);

    auto* bridge = state.actionBridge;
    // Without a bridge the switch shows off.
    getToggleButtonById (abletonLinkRow)
        ->setToggleState (bridge != nullptr && bridge->isAbletonLinkEnabled(), juce::dontSendNotification);
}

// Works in two passes: the table loop stores the plain settings, then the switch informs the
// engine or handles rows that are not in the table. A row can take part in both, as "Change on
// Next Measure" does.
void MetronomeConfigMainView::buttonClicked (juce::Button* b)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* metronome = state.metronome;
    auto* bridge = state.actionBridge;
    const bool on = b->getToggleState();

    // Handled before the lookup by row id, since this button shares its row with the count-in
    // choice. The flag is stored first because the bridge rebuilds the count-in from the settings.
    if (b == &countInToggle())
    {
        config.getCurrentMetronomeGroup()->do_countin = on;
        if (bridge != nullptr)
            bridge->configMetroCountInFromSettings();
        return;
    }

    const int id = getRowIdOfControl (b);
    for (const auto& t : configToggles)
        if (t.rowId == id)
            config.*t.setting = on;

    switch (id)
    {
    case subdivBeatSoundRow:
        if (metronome != nullptr)
            metronome->subdivUsesBeatSound = on;
        break;
    case singleAccentRow:
        config.getCurrentMetronomeGroup()->secondary_accent_primary = on;
        if (metronome != nullptr)
            metronome->singleAccentSound = on;
        break;
    case nextMeasureRow:
        // Inverted: waiting for the next measure means not applying changes at once.
        if (metronome != nullptr)
            metronome->applyChangesAtOnce = !on;
        break;
    // Nothing is stored in the settings here; the bridge takes the new state and updateState asks
    // it again.
    case abletonLinkRow:
        if (bridge != nullptr)
            bridge->setAbletonLinkEnabled (on);
        break;
    default:
        break; // stored only, or not a row of this page
    }
}

void MetronomeConfigMainView::sliderValueChanged (juce::Slider* slider)
{
    // The slider works in milliseconds and the setting in seconds: 250 is stored as 0.25.
    if (slider == avSyncSlider)
        AppState::getInstance()->config.avsync_offset = slider->getValue() * 0.001;
}

void MetronomeConfigMainView::choiceButtonSelected (KavoChoiceButton* button, int, int id)
{
    auto& state = *AppState::getInstance();
    if (button == countInChoice)
    {
        // The id is stored as it is, so picking "Start" writes 1 even where 0 stood before. The
        // bridge is called afterwards, as it reads the group.
        state.config.getCurrentMetronomeGroup()->countin_type = id;
        if (state.actionBridge != nullptr)
            state.actionBridge->configMetroCountInFromSettings();
    }
    else if (button == tempoAdjusterChoice)
    {
        // Stored only; no call to the engine goes with it.
        state.config.tempo_popup_mode = id;
    }
}

// Selecting any other row does nothing here. The count-in page is pushed with its default
// groupIndex of -1, so it edits the group in use, the same one whose length this page shows.
void MetronomeConfigMainView::configurationRowViewSelected (ConfigurationRowView* row)
{
    if (row->rowId == soundRow)
        pushBaseView (std::make_unique<MetronomeConfigSoundView> (false));
    else if (row->rowId == countInSettingsRow)
        pushBaseView (std::make_unique<MetronomeConfigCountinView>());
}

// Makes the surrounding call-out translucent during the drag, but only while the metronome is
// enabled. On a page that is not inside a call-out the search finds nothing and the drag changes
// only the value.
void MetronomeConfigMainView::avSyncDragStarted()
{
    auto* bridge = AppState::getInstance()->actionBridge;
    if (bridge == nullptr || !bridge->isMetronomeEnabled())
        return;
    // setAlpha does nothing when the alpha is already the one asked for.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->setAlpha (draggingCallOutAlpha);
}

// Looks the box up again instead of keeping a pointer from the start of the drag, and does no harm
// when the alpha was never changed.
void MetronomeConfigMainView::avSyncDragEnded()
{
    // Whatever the metronome does now: a drag that began while it ran ends opaque.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->setAlpha (1.0f);
}
