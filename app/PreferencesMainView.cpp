/*
 * Generates the page from a constant row table and keeps its controls and the settings in step.
 * The constructor walks the table once, creating a row by its kind, and updateState later copies
 * the settings into the controls. In the other direction, clicks and choices are written straight
 * into the shared settings, except for the Ableton Link switch and the reference pitch, which go
 * through the actions object. The reference pitch can arrive from the label or from the shared
 * value, and both end in takeReference. The isUpdating flag and the test for an unchanged pitch
 * keep a refresh from coming back as a user's edit.
 */
#include "app/PreferencesMainView.h"

#include "state/AppState.h"
#include "widgets/NumericEntryView.h"

#include <cmath>

namespace
{
using Page = PreferencesMainView;
using Disclosure = ConfigurationRowView::DisclosureType;

constexpr juce::uint32 backgroundColour = 0xff1a1a1a;
constexpr float referenceFontHeight = 18.0f;

// Selects which row-adding call the constructor makes for a table entry.
enum class RowKind
{
    label,
    toggle,
    choice,
    select,
    footer
};

// Entries are filled by position and may stop early, the remaining fields taking their defaults. A
// later field therefore needs the earlier ones spelled out: the "Temperament Button Tap" entry
// passes 0.0f and nullptr only to reach its footer.
struct RowSpec
{
    RowKind kind;
    int id; // -1 for the version footer
    const char* title;
    const char* titleSecond = nullptr; // translated by itself and joined with a space
    const char* fixedSuffix = "";      // shown as it stands
    int gap = 0;
    float titleShare = 0.0f;           // label rows only
    // A pointer to a member names the switch without tying the table to one settings object. The
    // constructor builds the toggle, updateState reads through this pointer and buttonClicked
    // writes through it, so a new plain switch needs only its row id and a table entry.
    bool MVConfig::*setting = nullptr; // toggle rows that store a plain switch
    const char* footer = nullptr;      // a footer row placed under the row
};

// In display order.
constexpr RowSpec rowTable[] = {
    { RowKind::label, Page::usersGuideRow, NEEDS_TRANS ("MV Tuner"), NEEDS_TRANS ("User Guide"), "", 12, 0.9f },
    { RowKind::label, Page::referenceRow, NEEDS_TRANS ("Concert A"), nullptr, " (Hz)", 12, 0.6f },
    { RowKind::toggle, Page::lockTemperamentRow, NEEDS_TRANS ("Maintain A frequency when using alternate temperaments"),
      nullptr, "", 1, 0.0f, &MVConfig::lock_temperament_to_aref },
    { RowKind::label, Page::temperamentRow, NEEDS_TRANS ("Alternate Temperament"), nullptr, "", 12, 0.55f },
    { RowKind::label, Page::notationRow, NEEDS_TRANS ("Notation"), nullptr, "", 1, 0.5f },
    { RowKind::toggle, Page::autoTransposeRow, NEEDS_TRANS ("Auto Transpose"), nullptr, "", 1, 0.0f,
      &MVConfig::auto_transpose, NEEDS_TRANS ("When choosing instrument sound") },
    { RowKind::toggle, Page::autoOctaveRow, NEEDS_TRANS ("Auto Octave Rounding"), nullptr, "", 1, 0.0f,
      &MVConfig::auto_octave_shift, NEEDS_TRANS ("When tapping notes on the pitch wheel") },
    { RowKind::toggle, Page::autoOctaveDragRow, NEEDS_TRANS ("Auto Octave Drag Rounding"), nullptr, "", 1, 0.0f,
      &MVConfig::auto_octave_shift_drag, NEEDS_TRANS ("When dragging notes around the pitch wheel") },
    { RowKind::toggle, Page::autoKeyDetectRow, NEEDS_TRANS ("Auto Key Detect"), nullptr, "", 1, 0.0f,
      &MVConfig::auto_root_detect,
      NEEDS_TRANS ("Recognizes major/minor triads and inversions to choose the root key") },
    { RowKind::toggle, Page::doubleTapKeyRow, NEEDS_TRANS ("Note Double-Tap Changes Key"), nullptr, "", 12, 0.0f,
      &MVConfig::double_tap_key_change },
    { RowKind::toggle, Page::shiftDronesRow, NEEDS_TRANS ("Changing Key Shifts Drones"), nullptr, "", 12, 0.0f,
      &MVConfig::shift_drones_with_key, NEEDS_TRANS ("When double-tapping to change key") },
    { RowKind::choice, Page::temperamentTapRow, NEEDS_TRANS ("Temperament Button Tap"), nullptr, "", 12, 0.0f, nullptr,
      NEEDS_TRANS ("A long press will perform the other action") },
    { RowKind::choice, Page::showStreaksRow, NEEDS_TRANS ("Show Streaks"), nullptr, "", 12 },
    { RowKind::select, Page::viewStreaksRow, NEEDS_TRANS ("View Streaks"), nullptr, "", 1 },
    { RowKind::select, Page::showAllActivityRow, NEEDS_TRANS ("Show All Activity"), nullptr, "", 1 },
    { RowKind::toggle, Page::visibleTouchesRow, NEEDS_TRANS ("Enable Visible Touches"), nullptr, "", 12, 0.0f,
      &MVConfig::enable_visual_touches, NEEDS_TRANS ("Visible touches are useful when making demonstration videos.") },
    { RowKind::toggle, Page::showCentsRow, NEEDS_TRANS ("Show Cents Display"), nullptr, "", 1, 0.0f,
      &MVConfig::show_cents_display },
    { RowKind::toggle, Page::showNoteNameRow, NEEDS_TRANS ("Show Note Name"), nullptr, "", 1, 0.0f,
      &MVConfig::show_notename_display },
    { RowKind::toggle, Page::showTunerWheelRow, NEEDS_TRANS ("Show Tuner Wheel"), nullptr, "", 1, 0.0f,
      &MVConfig::show_tuner_wheel_new },
    { RowKind::toggle, Page::showInTuneBarRow, NEEDS_TRANS ("Show % In-Tune Bar"), nullptr, "", 1, 0.0f,
      &MVConfig::show_percent_intune },
    { RowKind::toggle, Page::showSessionTimeRow, NEEDS_TRANS ("Show Session Time"), nullptr, "", 1, 0.0f,
      &MVConfig::show_time_streaks },
    { RowKind::toggle, Page::showSmileRow, NEEDS_TRANS ("Show Smiling Face"), nullptr, "", 1, 0.0f,
      &MVConfig::show_smile },
    { RowKind::toggle, Page::showSmileSurpriseRow, NEEDS_TRANS ("Show Smile Surprise"), nullptr, "", 1, 0.0f,
      &MVConfig::show_smile_surprise },
    { RowKind::toggle, Page::showOutOfTuneFaceRow, NEEDS_TRANS ("Show Out-of-Tune Face"), nullptr, "", 1, 0.0f,
      &MVConfig::show_thinking },
    { RowKind::toggle, Page::showInBetweenFaceRow, NEEDS_TRANS ("Show In-Between Face"), nullptr, "", 1, 0.0f,
      &MVConfig::show_phantom_face },
    { RowKind::toggle, Page::showTockwellRow, NEEDS_TRANS ("Show Tockwell"), nullptr, "", 1, 0.0f,
      &MVConfig::show_tockwell_met },
    { RowKind::toggle, Page::showQuickTransposeRow, NEEDS_TRANS ("Show Quick Transpose Buttons"), nullptr, "", 1, 0.0f,
      &MVConfig::show_transpose_quick },
    { RowKind::toggle, Page::showPitchWheelTunerRow, NEEDS_TRANS ("Show Pitch Wheel Tuner"), nullptr, "", 1, 0.0f,
      &MVConfig::show_pitch_wheel_tuner },
    { RowKind::select, Page::analysisOptionsRow, NEEDS_TRANS ("Analysis Options"), nullptr, "", 12 },
    { RowKind::select, Page::audioOptionsRow, NEEDS_TRANS ("Audio Options"), nullptr, "", 1 },
    { RowKind::select, Page::metronomeOptionsRow, NEEDS_TRANS ("Metronome Options"), nullptr, "", 1 },
    // The controller stores this one itself (buttonClicked).
    { RowKind::toggle, Page::abletonLinkRow, NEEDS_TRANS ("Ableton Link"), nullptr, "", 12, 0.0f, nullptr,
      NEEDS_TRANS ("Provides metronome tempo syncing across participating devices on a WiFi network.") },
    { RowKind::select, Page::remoteControlRow, NEEDS_TRANS ("Remote Control Commands"), nullptr, "", 12 },
    { RowKind::select, Page::midiSettingsRow, NEEDS_TRANS ("MIDI Settings"), nullptr, "", 1 },
    { RowKind::label, Page::browseRecordingsRow, NEEDS_TRANS ("Browse Recordings"), nullptr, "", 12, 0.9f },
    { RowKind::label, Page::languageRow, NEEDS_TRANS ("Language"), nullptr, "", 12, 0.4f },
    { RowKind::select, Page::feedbackRow, NEEDS_TRANS ("Send Feedback to Support"), nullptr, "", 12 },
    { RowKind::select, Page::websiteRow, NEEDS_TRANS ("Marovin Website"), nullptr, "", 1 },
    { RowKind::select, Page::privacyRow, NEEDS_TRANS ("Privacy Policy"), nullptr, "", 1 },
    { RowKind::select, Page::creditsRow, NEEDS_TRANS ("Credits"), nullptr, "", 1 },
    { RowKind::select, Page::factoryResetRow, NEEDS_TRANS ("Reset to Factory Default Options"), nullptr, "", 1 },
    { RowKind::select, Page::debugInfoRow, NEEDS_TRANS ("Send Debug Information"), nullptr, "", 1 },
    { RowKind::toggle, Page::checkUpdatesRow, NEEDS_TRANS ("Check for Updates on Startup"), nullptr, "", 12, 0.0f,
      &MVConfig::check_new_version },
    { RowKind::select, Page::checkUpdateNowRow, NEEDS_TRANS ("Check for Update Now..."), nullptr, "", 1 },
};

// Marks are kept apart from the row table and looked up by id, so their order here does not
// matter.
struct DisclosureSpec
{
    int id;
    Disclosure type;
};

// Set once every row exists; the other rows keep the kit's mark for their kind.
constexpr DisclosureSpec disclosureTable[] = {
    { Page::feedbackRow, ConfigurationRowView::DisclosureExternal },
    { Page::websiteRow, ConfigurationRowView::DisclosureExternal },
    { Page::privacyRow, ConfigurationRowView::DisclosureExternal },
    { Page::analysisOptionsRow, ConfigurationRowView::DisclosureArrow },
    { Page::audioOptionsRow, ConfigurationRowView::DisclosureArrow },
    { Page::metronomeOptionsRow, ConfigurationRowView::DisclosureArrow },
    { Page::remoteControlRow, ConfigurationRowView::DisclosureArrow },
    { Page::midiSettingsRow, ConfigurationRowView::DisclosureArrow },
    { Page::creditsRow, ConfigurationRowView::DisclosureArrow },
    { Page::factoryResetRow, ConfigurationRowView::DisclosureNone },
    { Page::referenceRow, ConfigurationRowView::DisclosureNone },
};

struct ChoiceItem
{
    const char* text;
    // The id, not the position in the list, is what updateState selects by and what
    // choiceButtonSelected receives. Items can be reordered without changing what is stored, as
    // "Never" with id 0 standing last shows.
    int id;
};

constexpr ChoiceItem temperamentTapItems[] = { { NEEDS_TRANS ("Shows Popup"), 0 },
                                               { NEEDS_TRANS ("Changes Temperament"), 1 } };

// The ids are the stored show_streaks_mode values.
constexpr ChoiceItem showStreaksItems[] = { { NEEDS_TRANS ("Every Launch"), 1 },
                                            { NEEDS_TRANS ("Once a Day"), 2 },
                                            { NEEDS_TRANS ("Once a Week"), 3 },
                                            { NEEDS_TRANS ("Never"), 0 } };

// The array is taken by reference so that its length is deduced, and the loop follows the table
// when items are added or removed.
template <size_t n>
void addItems (KavoChoiceButton& button, const ChoiceItem (&items)[n])
{
    for (const auto& item : items)
        button.addItem (juce::translate (item.text), item.id);
}

// Each part is translated separately, so the translation files need the parts and not the joined
// text. "Concert A" with its suffix gives "Concert A (Hz)", of which only the first part changes
// with the language.
juce::String rowTitle (const RowSpec& spec)
{
    auto text = juce::translate (spec.title);
    if (spec.titleSecond != nullptr)
        text << " " << juce::translate (spec.titleSecond);
    return text + spec.fixedSuffix;
}

// Returns a pointer into the constant table, so it stays valid, or null for an id without an
// entry. Ids must be unique, because the first match wins.
const RowSpec* findSpec (int rowId)
{
    for (const auto& spec : rowTable)
        if (spec.id == rowId)
            return &spec;
    return nullptr;
}

// Hands out the live settings by reference: an assignment through it changes them in memory at
// once.
MVConfig& config()
{
    return AppState::getInstance()->config;
}
} // namespace

PreferencesMainView::PreferencesMainView()
{
    title = TRANS ("Preferences");
    shortTitle = TRANS ("Prefs");

    for (const auto& spec : rowTable)
    {
        const auto text = rowTitle (spec);
        switch (spec.kind)
        {
        case RowKind::label:
        {
            auto* label = addLabelRow (spec.id, text, spec.gap, 0, spec.titleShare);
            // updateState and showStoredReference use these three labels without a null check, so
            // their entries must stay in the table as label rows.
            if (spec.id == referenceRow)
                referenceLabel = label;
            else if (spec.id == temperamentRow)
                temperamentLabel = label;
            else if (spec.id == notationRow)
                notationLabel = label;
            break;
        }
        case RowKind::toggle:
            addToggleButtonRow (spec.id, text, spec.gap, 0);
            break;
        case RowKind::choice:
        {
            auto* choice = addChoiceButtonRow (spec.id, text, spec.gap, 0, false);
            // Any choice row other than the temperament one is taken for "Show Streaks". A third
            // choice row needs its own branch here, and in updateState and choiceButtonSelected,
            // or it would replace showStreaksChoice and get the streak items.
            if (spec.id == temperamentTapRow)
            {
                temperamentTapChoice = choice;
                addItems (*choice, temperamentTapItems);
            }
            else
            {
                showStreaksChoice = choice;
                addItems (*choice, showStreaksItems);
            }
            break;
        }
        case RowKind::select:
            addSelectionRow (spec.id, text, spec.gap, 0);
            break;
        case RowKind::footer:
            break;
        }
        // Added directly after its row, because rows appear in the order in which they are added.
        if (spec.footer != nullptr)
            addFooterRow (juce::translate (spec.footer), 0);
    }
    addFooterRow (TRANS ("Version") + " " + versionNumber + " (" + buildNumber + ")", 0);

    // Changing the mark comes first, then the row's state and layout are refreshed from it. An id
    // without a row is skipped.
    for (const auto& mark : disclosureTable)
        if (auto* row = getRowById (mark.id))
        {
            row->setDisclosureType (mark.type);
            row->updateState();
            row->updateLayout();
        }

    // Clicking the label opens no text editor; the pitch is edited elsewhere and arrives through
    // referenceValue.
    referenceLabel->setEditable (false, false, false);
    referenceLabel->setJustificationType (juce::Justification::centred);
    referenceLabel->setFont (juce::Font (referenceFontHeight, juce::Font::plain));

    isUpdating = true;
    referenceValue.addListener (this);
    isUpdating = false;

    updateLayout();
}

PreferencesMainView::~PreferencesMainView()
{
    // Balances the registration made in the constructor, so that the value holds no listener
    // pointing to a destroyed page. updateState removes and adds in pairs and leaves that one
    // registration in place.
    referenceValue.removeListener (this);
}

void PreferencesMainView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void PreferencesMainView::updateState()
{
    const auto& settings = config();
    // Restores the former flag on every way out of the function, so a return added later cannot
    // leave the page deaf to edits.
    const juce::ScopedValueSetter<bool> updating (isUpdating, true);

    temperamentLabel->setText (juce::translate (settings.custom_temperament), juce::dontSendNotification);
    notationLabel->setText (juce::translate (settings.notation_type_name), juce::dontSendNotification);

    // Value listeners hear asynchronously, after isUpdating is over: a value
    // equal to the stored one is then ignored by valueChanged.
    referenceValue.removeListener (this);
    referenceValue = settings.reference_freq;
    referenceValue.addListener (this);
    showStoredReference();

    for (const auto& spec : rowTable)
        if (spec.setting != nullptr)
            if (auto* toggle = getToggleButtonById (spec.id))
                toggle->setToggleState (settings.*spec.setting, juce::dontSendNotification);
    // Set apart from the loop above, which skips this row because its entry names no settings
    // member.
    getToggleButtonById (abletonLinkRow)->setToggleState (settings.ableton_link_enabled, juce::dontSendNotification);

    showStreaksChoice->setSelectedId (settings.show_streaks_mode);
    // Maps the switch to the item ids, false to 0 ("Shows Popup") and true to 1 ("Changes
    // Temperament"). choiceButtonSelected does the reverse.
    temperamentTapChoice->setSelectedId (settings.tap_switch_temperament ? 1 : 0);
}

void PreferencesMainView::showStoredReference()
{
    // The %g format drops trailing zeros and keeps six significant digits: 440.0 shows as "440"
    // and 442.5 as "442.5".
    referenceLabel->setText (juce::String::formatted ("%g", config().reference_freq), juce::dontSendNotification);
}

void PreferencesMainView::takeReference (double hz)
{
    // Rejects infinities, NaN, zero and negative numbers, and does nothing for the pitch already
    // stored. With 440 stored, a late notification carrying 440 stops here, while 442 is passed on
    // to the controller.
    if (std::isfinite (hz) && hz > 0.0 && hz != config().reference_freq)
        actions->setAReferenceHz (hz);
    // Also after a refused value, so that the stored one shows again.
    showStoredReference();
}

void PreferencesMainView::valueChanged (juce::Value& value)
{
    // JUCE may hand listeners a copy of the value, so the test compares the underlying source and
    // not the object's address.
    if (isUpdating || !value.refersToSameSourceAs (referenceValue))
        return;
    takeReference ((double)value.getValue());
}

void PreferencesMainView::labelTextChanged (juce::Label* label)
{
    if (isUpdating || label != referenceLabel)
        return;
    // Text that does not start with a number reads as 0, which takeReference refuses, and the
    // stored pitch is shown again.
    takeReference (label->getText().getDoubleValue());
}

void PreferencesMainView::buttonClicked (juce::Button* button)
{
    const int rowId = getRowIdOfControl (button);
    // Must come before the table lookup: this entry has no settings member, so the check below
    // would drop the click.
    if (rowId == abletonLinkRow)
    {
        actions->setAbletonLinkEnabled (button->getToggleState());
        return;
    }
    const auto* spec = findSpec (rowId);
    if (spec == nullptr || spec->setting == nullptr)
        return;

    auto& state = *AppState::getInstance();
    // The arrow binds tighter than the member access, so this reads as config.*(spec->setting).
    // The value is stored before the calls below, so code they reach finds the new setting.
    state.config.*spec->setting = button->getToggleState();
    // Two switches also affect things outside this page and announce the change; the others are
    // only stored. The services pointer may be null, in which case the setting still changes.
    if (rowId == visibleTouchesRow)
        state.touchOverlayBroadcaster.sendChangeMessage();
    else if (rowId == showQuickTransposeRow && state.mainComponentServices != nullptr)
        state.mainComponentServices->updateStuff (true);
}

// Tells the two choosers apart by pointer and ignores any other button. The streak id is stored
// unchanged, while the temperament id becomes a switch: 0 gives false, 1 gives true.
void PreferencesMainView::choiceButtonSelected (KavoChoiceButton* button, int, int id)
{
    if (button == showStreaksChoice)
        config().show_streaks_mode = id;
    else if (button == temperamentTapChoice)
        config().tap_switch_temperament = id != 0;
}
