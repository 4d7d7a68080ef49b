/*
 * Builds the rows of the sound page and carries each choice two ways: into the current preset
 * group, which keeps it, and into the running engine, which plays it. The constructor creates the
 * rows and ends with updateState, which reads group and engine back into the controls; the
 * handlers store first and then pass the change on, so a choice is kept even while no engine or
 * controller exists. Set rows, random list and engine slots are tied together by position in the
 * catalogue's list or in the group's random list. Both voices share that one random list, so
 * editing it on either page changes it for both.
 */
#include "pages/metronome/MetronomeConfigSoundView.h"

#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "engine/SampleSetManager.h"
#include "model/MetronomePresetGroup.h"
#include "state/AppState.h"
#include "widgets/TextCase.h"

#include <algorithm>
#include <cmath>

namespace
{
using Page = MetronomeConfigSoundView;
namespace Categories = KavoAudio::SampleSetCategories;

constexpr juce::uint32 backgroundColour = 0xff1a1a1a;
constexpr int sampleSetGap = 1;
constexpr int randomGap = 22;
constexpr int selectHeaderHeight = 24;
constexpr int countingHeaderHeight = 32;
constexpr double minVoiceDb = -40.0, maxVoiceDb = 12.0;
constexpr double silentDb = -90.0; // at or below: no counting voice at all

// The counting voice's choices; each row stores the chosen item's index.
constexpr const char* changeEveryItems[] = { NEEDS_TRANS ("Beat"), NEEDS_TRANS ("Bar") };
constexpr const char* changeStyleItems[] = { NEEDS_TRANS ("Random"), NEEDS_TRANS ("In Order") };
// The order is fixed by the handlers: index 0 clears metro_use_count, 1 sets it together with
// metro_count_only, and 2 sets it alone. updateState does the reverse sum.
constexpr const char* voiceCountingItems[] = { NEEDS_TRANS ("OFF"), NEEDS_TRANS ("VOICE ONLY"),
                                               NEEDS_TRANS ("VOICE + MET") };
constexpr const char* meterStyleItems[] = { NEEDS_TRANS ("AUTO"), NEEDS_TRANS ("Beats"), NEEDS_TRANS ("8ths") };

// NEEDS_TRANS only marks the texts for translation, so the lookup happens here at run time. Ids
// start at 1, but the page works with the index, which starts at 0.
template <size_t n>
void addItems (KavoChoiceButton& button, const char* const (&items)[n])
{
    for (size_t i = 0; i < n; ++i)
        button.addItem (juce::translate (items[i]), (int)i + 1);
}

// With the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundToEven (double v)
{
    return (int)std::nearbyint (v);
}

juce::String toString (const std::string& s)
{
    return juce::String::fromUTF8 (s.c_str());
}

KavoAudio::SampleSetManager* catalogue()
{
    return AppState::getInstance()->sampleSetManager;
}

// A missing catalogue and an unknown name both come back empty, so callers need only one check.
std::optional<KavoAudio::SampleSetInfo> findSet (const std::string& name)
{
    auto* manager = catalogue();
    if (manager == nullptr)
        return std::nullopt;
    return manager->findSampleSet (name);
}
} // namespace

MetronomeConfigSoundView::MetronomeConfigSoundView (bool forPolyVoice)
    : polyVoice (forPolyVoice)
{
    title = TRANS ("Sound");
    shortTitle = TRANS ("Sound");

    // Set names are shown as installed, untranslated. Ids above the set rows'
    // range belong to the other rows, so a huge catalogue is cut there.
    const auto names = namesOf (Categories::metronome);
    // With 300 installed sets, 250 rows are made, with ids 0 to 249.
    numSampleSetRows = std::min ((int)names.size(), lastSampleSetRowId + 1);
    for (int i = 0; i < numSampleSetRows; ++i)
        addSelectionRow (i, toString (names[(size_t)i]), sampleSetGap, 0);

    randomToggle = addToggleButtonRow (randomRow, TRANS ("Randomize Sounds"), randomGap, 0);

    // On the polyrhythm page the pointers set in this block stay null. The handlers compare
    // against them harmlessly, but code that dereferences them must first rule that page out.
    if (!polyVoice)
    {
        addHeaderRow (TRANS ("Select Sounds Above"), selectHeaderHeight);
        addSelectionRow (selectAllRow, TRANS ("Select All"), 1, 0);
        addSelectionRow (selectNoneRow, TRANS ("Select None"), 1, 0);
        changeEveryChoice = addChoiceButtonRow (changeEveryRow, TRANS ("Change Every"), 1, 0, false);
        changeStyleChoice = addChoiceButtonRow (changeStyleRow, TRANS ("Change Style"), 1, 0, false);
        // The header is the row title in capitals: one text, one translation.
        addHeaderRow (TextCase::upper (TRANS ("Voice Counting")), countingHeaderHeight);
        voiceCountingChoice = addChoiceButtonRow (voiceCountingRow, TRANS ("Voice Counting"), 1, 0, false);
        meterStyleChoice = addChoiceButtonRow (meterStyleRow, TRANS ("/8 Meter Style"), 1, 0, false);
        voiceVolumeSlider = addSliderRow (voiceVolumeRow, TRANS ("Voice Volume"), 1, 0);
        voiceSoundChoice = addChoiceButtonRow (voiceSoundRow, TRANS ("Voice Sound"), 1, 0, false);

        addItems (*changeEveryChoice, changeEveryItems);
        addItems (*changeStyleChoice, changeStyleItems);
        addItems (*voiceCountingChoice, voiceCountingItems);
        addItems (*meterStyleChoice, meterStyleItems);
        // Items follow the order of namesOf, so an item's index is also the set's position in that
        // list; updateState and choiceButtonSelected both rely on this.
        int id = 1;
        for (const auto& name : namesOf (Categories::metronomeCount))
            voiceSoundChoice->addItem (juce::translate (toString (name)), id++);

        voiceVolumeSlider->setRange (minVoiceDb, maxVoiceDb, 1.0);
        voiceVolumeSlider->setTextValueSuffix (" " + TRANS ("dB"));
        voiceVolumeSlider->setDoubleClickReturnValue (true, 0.0); // Alt-click too
    }

    // Must come after all rows exist, because it dereferences them. Called from a constructor, it
    // runs this class's own version even if a subclass overrides it.
    updateState();
    updateLayout();
}

MetronomeConfigSoundView::~MetronomeConfigSoundView() = default;

void MetronomeConfigSoundView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

std::vector<std::string> MetronomeConfigSoundView::namesOf (const char* category)
{
    std::vector<std::string> names;
    if (auto* manager = catalogue())
        manager->getAvailableSampleSetsForCategory (category, names);
    return names;
}

int MetronomeConfigSoundView::voiceSlot() const
{
    return polyVoice ? KavoAudio::Metronome::polySlot : KavoAudio::Metronome::mainSlot;
}

bool MetronomeConfigSoundView::voiceRandom (const MetronomePresetGroup& group) const
{
    return polyVoice ? group.poly_random_sound : group.random_sound;
}

// Copies the flags of both voices whichever page is open, so the engine matches the group as a
// whole. Needed after every change to one of these four flags.
void MetronomeConfigSoundView::copyRandomFlagsToEngine (const MetronomePresetGroup& group)
{
    auto* metronome = AppState::getInstance()->metronome;
    if (metronome == nullptr)
        return;
    metronome->polyRandomSound = group.poly_random_sound;
    metronome->mainRandomSound = group.random_sound;
    metronome->randomSoundEveryBar = group.random_sound_everybar;
    metronome->randomSoundInOrder = group.random_sound_in_order;
}

void MetronomeConfigSoundView::updateState()
{
    auto& state = *AppState::getInstance();
    auto* metronome = state.metronome;
    if (metronome == nullptr)
        return;
    const auto& group = *state.config.getCurrentMetronomeGroup();
    const auto names = namesOf (Categories::metronome);
    const auto loaded = toString (metronome->getSampleSetName (voiceSlot()));
    const bool random = voiceRandom (group);

    // The names are read afresh while the rows date from construction, so the smaller count bounds
    // the loop and neither side is indexed past its end.
    for (int i = 0; i < std::min (numSampleSetRows, (int)names.size()); ++i)
    {
        auto* row = getRowById (i);
        const auto name = toString (names[(size_t)i]);
        // The loaded set is the choice only while the main voice is not random:
        // on the polyrhythm page it drops out while the main voice's random
        // sound is on.
        const bool isLoadedChoice = name == loaded && !group.random_sound;
        bool checked = isLoadedChoice;
        juce::String number;
        // On the main page random equals group.random_sound, so isLoadedChoice is false in this
        // branch; its cases here matter only for the polyrhythm voice while the main voice is not
        // random.
        if (random)
        {
            // indexOf gives -1 for a set that is not in the list. With the list A, C and in-order
            // play, C has k = 1 and shows "#2"; in random order the list's sets are checked but
            // carry no number.
            const int k = group.randomSamplesets.indexOf (name);
            checked = k >= 0 || isLoadedChoice;
            if (k >= 0 && group.random_sound_in_order)
                number = "#" + juce::String (k + 1);
            else if (k < 0 && isLoadedChoice)
                number = "#1";
        }
        row->selected = checked;
        row->setSubLabelEnabled (number.isNotEmpty());
        row->setSubLabelText (number);
        row->updateState();
    }

    // The controls below do not exist on the polyrhythm page, so it has to leave here.
    if (polyVoice)
    {
        randomToggle->setToggleState (group.poly_random_sound, juce::dontSendNotification);
        return;
    }

    // Counting on gives 2 - 1 = 1 for voice only and 2 - 0 = 2 for voice with clicks; counting off
    // gives 0 whatever metro_count_only says.
    voiceCountingChoice->setSelectedItemIndex (group.metro_use_count ? 2 - (int)group.metro_count_only : 0);
    const int unit = group.metro_count_unit;
    meterStyleChoice->setSelectedItemIndex (unit == 0 ? 0 : (unit == 1 ? 1 : 2)); // any other unit: eighths
    // The slider limits the value to its range, so a stored -60 is shown as -40. Without a
    // notification sliderValueChanged does not run, and the stored level stays as it was.
    voiceVolumeSlider->setValue (roundToEven (group.metro_count_level), juce::dontSendNotification);
    randomToggle->setToggleState (group.random_sound, juce::dontSendNotification);
    changeEveryChoice->setSelectedItemIndex (group.random_sound_everybar ? 1 : 0);
    changeStyleChoice->setSelectedItemIndex (group.random_sound_in_order ? 1 : 0);
    // These rows act only on the random list and its playing order, so they are disabled while the
    // main voice plays a single set.
    for (int id : { (int)selectNoneRow, (int)selectAllRow, (int)changeEveryRow, (int)changeStyleRow })
        getRowById (id)->setEnabled (group.random_sound);

    // The fallback name is only used for display here and is not written to the group. If the
    // catalogue lacks the name, the choice keeps its former selection.
    const auto countSet =
        group.countIn.sampleset_name.isEmpty() ? juce::String ("Female") : group.countIn.sampleset_name;
    const auto countNames = namesOf (Categories::metronomeCount);
    const auto found = std::find (countNames.begin(), countNames.end(), countSet.toStdString());
    if (found != countNames.end())
        voiceSoundChoice->setSelectedItemIndex ((int)(found - countNames.begin()));
}

void MetronomeConfigSoundView::buttonClicked (juce::Button* b)
{
    if (b != randomToggle)
        return;
    auto& group = *AppState::getInstance()->config.getCurrentMetronomeGroup();
    (polyVoice ? group.poly_random_sound : group.random_sound) = randomToggle->getToggleState();
    copyRandomFlagsToEngine (group);
    // The refresh is needed because the checks change meaning: with random on, the rows show
    // membership of the random list instead of the one loaded set.
    updateState();
    updateLayout();
}

void MetronomeConfigSoundView::choiceButtonSelected (KavoChoiceButton* button, int index, int)
{
    auto& state = *AppState::getInstance();
    auto& group = *state.config.getCurrentMetronomeGroup();
    auto* bridge = state.actionBridge;

    if (button == voiceCountingChoice)
    {
        // Index 0 leaves both flags false, 1 sets both, and 2 sets only metro_use_count.
        group.metro_use_count = index > 0;
        group.metro_count_only = index == 1;
        if (bridge != nullptr)
            bridge->configMetroFromSettings();
    }
    else if (button == meterStyleChoice)
    {
        group.metro_count_unit = index;
        if (bridge != nullptr)
            bridge->configMetroFromSettings();
    }
    else if (button == voiceSoundChoice)
    {
        const auto countNames = namesOf (Categories::metronomeCount);
        // A negative index counts as the first set. The list is read anew, so an index beyond its
        // present end is dropped without storing anything.
        const int i = std::max (0, index);
        if (i >= (int)countNames.size())
            return;
        const auto info = findSet (countNames[(size_t)i]);
        if (!info)
            return;
        group.countIn.sampleset_name = toString (info->name);
        if (state.metronome != nullptr)
            state.metronome->loadCountSampleSet (*info);
    }
    else if (button == changeEveryChoice || button == changeStyleChoice)
    {
        (button == changeEveryChoice ? group.random_sound_everybar : group.random_sound_in_order) =
            button->getSelectedItemIndex() != 0;
        copyRandomFlagsToEngine (group);
        // The rows' "#" numbers depend on random_sound_in_order, so they have to be redrawn after
        // a change of style.
        updateState();
        updateLayout();
    }
}

void MetronomeConfigSoundView::sliderValueChanged (juce::Slider* slider)
{
    if (slider != voiceVolumeSlider)
        return;
    auto& state = *AppState::getInstance();
    // Group and engine get the same whole number of decibels, the engine as a linear factor of
    // 10^(dB/20): 0 dB gives 1.0, -6 dB about 0.5 and -40 dB 0.01.
    const int db = roundToEven (slider->getValue());
    state.config.getCurrentMetronomeGroup()->metro_count_level = (float)db;
    if (state.metronome != nullptr)
        state.metronome->countGain = db > silentDb ? (float)std::pow (10.0, db * 0.05) : 0.0f;
}

void MetronomeConfigSoundView::configurationRowViewSelected (ConfigurationRowView* row)
{
    const int id = row->rowId;
    if (id < 0)
        return;
    auto& state = *AppState::getInstance();
    auto& group = *state.config.getCurrentMetronomeGroup();

    if (id == selectAllRow || id == selectNoneRow)
    {
        // With random off, the list must not change, so both taps are ignored.
        if (!randomToggle->getToggleState())
            return;
        // Clearing first keeps "Select All" free of duplicates and puts the list in catalogue
        // order, whatever order was tapped before. It takes in the whole catalogue, including sets
        // beyond the last row.
        group.randomSamplesets.clear();
        if (id == selectAllRow)
            for (const auto& name : namesOf (Categories::metronome))
                group.randomSamplesets.add (toString (name));
        reloadAllRandomSounds();
        return;
    }
    if (id > lastSampleSetRowId)
        return;

    const auto names = namesOf (Categories::metronome);
    if (id >= (int)names.size())
        return;
    const auto info = findSet (names[(size_t)id]);
    if (!info)
        return; // the list and the catalogue disagree: nothing to store or load
    const auto name = toString (info->name);

    // A tap adds the set at the end of the list or takes it out, so playing order is tapping
    // order. Removing A from A, B, C makes B "#1" and C "#2".
    if (voiceRandom (group))
    {
        const int k = group.randomSamplesets.indexOf (name);
        if (k >= 0)
            group.randomSamplesets.remove (k);
        else
            group.randomSamplesets.add (name);
        reloadAllRandomSounds();
        return;
    }

    (polyVoice ? group.polySamplesetName : group.samplesetName) = name;
    if (state.metronome != nullptr)
        state.metronome->loadSampleSet (*info, voiceSlot());
    // Marks the rows from the tapped id rather than through updateState, which compares with the
    // engine's loaded name and does nothing without an engine.
    for (int i = 0; i < numSampleSetRows; ++i)
    {
        auto* setRow = getRowById (i);
        setRow->selected = i == id;
        setRow->updateState();
    }
}

void MetronomeConfigSoundView::reloadAllRandomSounds()
{
    auto& state = *AppState::getInstance();
    auto* metronome = state.metronome;
    if (metronome == nullptr)
        return;
    const auto& list = state.config.getCurrentMetronomeGroup()->randomSamplesets;

    // A name the catalogue does not know keeps its place in the list: the slots
    // follow list positions, and sets past the last slot are not loaded.
    for (int i = 0; i < list.size(); ++i)
    {
        // List position 0 goes to the first random slot, position 1 to the next, and so on.
        // Removing an early entry therefore shifts all later ones down a slot.
        const int slot = KavoAudio::Metronome::firstRandomSlot + i;
        if (slot >= KavoAudio::Metronome::numSampleSetSlots)
            break;
        const auto info = findSet (list[i].toStdString());
        // A slot that already holds the right set is left alone, so adding one set at the end
        // loads just that set.
        if (info && metronome->getSampleSetName (slot) != info->name)
            metronome->loadSampleSet (*info, slot);
    }
    metronome->setRandomSampleSetSize (list.size());
    updateState();
}
