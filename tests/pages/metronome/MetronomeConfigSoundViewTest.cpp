// The sound page over a small catalogue of real (tiny) sets: what a tap loads and
// stores, the numbering of random sounds, the counting voice's choices and the
// polyrhythm voice's reduced page.
#include "pages/metronome/MetronomeConfigSoundView.h"

#include "pages/metronome/MetronomeConfigTestSupport.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using metconfigtest::choiceOf;
using metconfigtest::toggleOf;
using Page = MetronomeConfigSoundView;
using KavoAudio::Metronome;

// In alphabetical order, so a name's position here is also its row id on the page: Beep 0, Clave
// 1, Rim 2, Wood 3. The row numbers in the tests rely on this.
const std::vector<std::string> clicks{ "Beep", "Clave", "Rim", "Wood" };

// Builds the sound page over a few installed sets, taps its rows and compares three places that
// must agree: the names stored in the group, the sets loaded in the engine's slots, and the checks
// and numbers on the rows. The page makes its set rows from the catalogue when it is constructed,
// so sets have to be installed or removed before a test creates one. Group fields written directly
// by a test show only after updateState() or on a new page.
class SoundPage : public metconfigtest::ConfigPageTest
{
protected:
    void SetUp() override
    {
        ConfigPageTest::SetUp();
        install (clicks, KavoAudio::SampleSetCategories::metronome);
        group() = MetronomePresetGroup();
    }

    // Goes through the row component as a finger would, so a disabled row ignores it, unlike a
    // direct call to the page's handler.
    void tapRow (Page& page, int id) { kittest::tap (*page.getRowById (id)); }

    /** The set rows that show their check mark. */
    static std::vector<int> checkedRows (Page& page)
    {
        std::vector<int> checked;
        // Set rows have ids from 0 without gaps and the page's other rows lie far above them, so
        // the first missing id ends the list.
        for (int i = 0; page.getRowById (i) != nullptr; ++i)
            if (page.getRowById (i)->selected)
                checked.push_back (i);
        return checked;
    }

    /** Each set row's number, "" where none shows. */
    static std::vector<juce::String> numbers (Page& page)
    {
        std::vector<juce::String> shown;
        for (int i = 0; page.getRowById (i) != nullptr; ++i)
        {
            auto* row = page.getRowById (i);
            // The label may still hold an old text while hidden, so its text counts only when it
            // is both enabled and visible.
            shown.push_back (row->subLabelEnabled && row->subLabel.isVisible() ? row->subLabel.getText() : "");
        }
        return shown;
    }
};
} // namespace

TEST_F (SoundPage, WithRandomOffATapLoadsTheSetIntoThePagesVoiceAndChecksThatRowAlone)
{
    // Both voices run the same steps with the slots swapped, which shows that a page touches its
    // own slot and its own stored name and leaves the other voice's alone.
    for (const bool poly : { false, true })
    {
        SCOPED_TRACE (poly ? "polyrhythm voice" : "main voice");
        const int slot = poly ? Metronome::polySlot : Metronome::mainSlot;
        const int other = poly ? Metronome::mainSlot : Metronome::polySlot;
        group() = MetronomePresetGroup();
        // Loaded before the page is built, because the check on Beep is expected straight from the
        // constructor, without an updateState().
        metronome.loadSampleSet (*catalogue.findSampleSet ("Beep"), slot);
        metronome.loadSampleSet (*catalogue.findSampleSet ("Clave"), other);

        Page page (poly);
        EXPECT_EQ (checkedRows (page), std::vector<int>{ 0 }); // Beep, as loaded

        tapRow (page, 2);
        EXPECT_EQ (metronome.getSampleSetName (slot), "Rim");
        EXPECT_EQ (metronome.getSampleSetName (other), "Clave");
        EXPECT_EQ (poly ? group().polySamplesetName : group().samplesetName, "Rim");
        EXPECT_EQ ((poly ? group().samplesetName : group().polySamplesetName), "");
        EXPECT_EQ (checkedRows (page), std::vector<int>{ 2 });
        // The tap has already moved the check; the refresh works it out again from the loaded set
        // and must agree.
        page.updateState();
        EXPECT_EQ (checkedRows (page), std::vector<int>{ 2 });
    }
}

TEST_F (SoundPage, InOrderNumbersFollowTheRandomListAndCloseUpWhenOneIsRemoved)
{
    Page page (false);
    kittest::clickToggle (*page.randomToggle);
    EXPECT_TRUE (group().random_sound);
    EXPECT_TRUE (metronome.mainRandomSound.load());
    EXPECT_TRUE (page.getRowById (Page::selectAllRow)->isEnabled());
    kittest::pick (*page.changeStyleChoice, 1); // "In Order"
    EXPECT_TRUE (group().random_sound_in_order);
    EXPECT_TRUE (metronome.randomSoundInOrder.load());
    EXPECT_FALSE (metronome.randomSoundEveryBar.load());

    // The order of tapping becomes the order of the list: rows 3, 0 and 2 give Wood, Beep, Rim.
    // Read by row, the numbers are then "#2" for Beep, nothing for Clave, "#3" for Rim and "#1"
    // for Wood.
    for (int row : { 3, 0, 2 })
        tapRow (page, row);
    EXPECT_EQ (group().randomSamplesets, juce::StringArray ({ "Wood", "Beep", "Rim" }));
    EXPECT_EQ (checkedRows (page), std::vector<int> ({ 0, 2, 3 }));
    EXPECT_EQ (numbers (page), std::vector<juce::String> ({ "#2", "", "#3", "#1" }));
    // Random sets start at slot 2, so list position 0 lands in slot 2 and position 2 in slot 4.
    EXPECT_EQ (metronome.getSampleSetName (2), "Wood");
    EXPECT_EQ (metronome.getSampleSetName (4), "Rim");
    EXPECT_EQ (metronome.getRandomSampleSetSize(), 3);

    // A second tap on a checked row removes it. The later names must be loaded again one slot
    // lower, here Rim from slot 4 to slot 3, and the engine told the new size, because it finds
    // random sounds by slot.
    tapRow (page, 0); // Beep leaves the list; Rim moves up
    EXPECT_EQ (group().randomSamplesets, juce::StringArray ({ "Wood", "Rim" }));
    EXPECT_EQ (numbers (page), std::vector<juce::String> ({ "", "", "#2", "#1" }));
    EXPECT_EQ (checkedRows (page), std::vector<int> ({ 2, 3 }));
    EXPECT_EQ (metronome.getSampleSetName (3), "Rim");
    EXPECT_EQ (metronome.getRandomSampleSetSize(), 2);
    EXPECT_EQ (group().samplesetName, ""); // the main voice's own choice is untouched

    // Random order shows the checks without numbers.
    kittest::pick (*page.changeStyleChoice, 0);
    // One empty text for each of the four set rows.
    EXPECT_EQ (numbers (page), std::vector<juce::String> (4, ""));
    EXPECT_EQ (checkedRows (page), std::vector<int> ({ 2, 3 }));
    kittest::pick (*page.changeEveryChoice, 1); // "Bar"
    EXPECT_TRUE (group().random_sound_everybar);
    EXPECT_TRUE (metronome.randomSoundEveryBar.load());
}

TEST_F (SoundPage, SelectAllAndSelectNoneWorkOnlyWhileRandomIsOn)
{
    // A list stored while random is off must survive everything up to the switch being turned on.
    group().randomSamplesets = { "Clave" };
    Page page (false);
    for (int id :
         { (int)Page::selectAllRow, (int)Page::selectNoneRow, (int)Page::changeEveryRow, (int)Page::changeStyleRow })
        EXPECT_FALSE (page.getRowById (id)->isEnabled()) << id;
    // A dimmed row hears no tap; nor does the page act when told of one.
    tapRow (page, Page::selectAllRow);
    // Calls the handler directly, past the disabled row, so the page needs its own check of the
    // random switch. Without it, "select none" would empty the stored list here.
    page.configurationRowViewSelected (page.getRowById (Page::selectAllRow));
    page.configurationRowViewSelected (page.getRowById (Page::selectNoneRow));
    EXPECT_EQ (group().randomSamplesets, juce::StringArray ({ "Clave" }));

    kittest::clickToggle (*page.randomToggle);
    tapRow (page, Page::selectAllRow);
    // The list is rebuilt in catalogue order, and Clave, which was already in it, appears only
    // once.
    EXPECT_EQ (group().randomSamplesets, juce::StringArray ({ "Beep", "Clave", "Rim", "Wood" }));
    EXPECT_EQ (checkedRows (page), std::vector<int> ({ 0, 1, 2, 3 }));
    // Position 3 counted from slot 2, the first random slot.
    EXPECT_EQ (metronome.getSampleSetName (5), "Wood");
    tapRow (page, Page::selectNoneRow);
    EXPECT_TRUE (group().randomSamplesets.isEmpty());
    EXPECT_TRUE (checkedRows (page).empty());
    EXPECT_EQ (metronome.getRandomSampleSetSize(), 0);
}

TEST_F (SoundPage, TheRandomListFillsSlotsByPositionUpToTheLastSlot)
{
    std::vector<std::string> many;
    // Starting at 100 keeps every number at three digits, so alphabetical and numerical order are
    // the same and "Set 100" comes first.
    for (int i = 0; i < 50; ++i)
        many.push_back ("Set " + std::to_string (100 + i));
    // Removes the four clicks from SetUp, so that selecting all gives exactly the fifty new names.
    uninstallAll();
    install (many, KavoAudio::SampleSetCategories::metronome);
    // Set before the page is built, as "select all" does nothing while random is off.
    group().random_sound = true;

    Page page (false);
    tapRow (page, Page::selectAllRow);
    ASSERT_EQ (group().randomSamplesets.size(), 50);
    EXPECT_EQ (metronome.getSampleSetName (Metronome::firstRandomSlot), "Set 100");
    // With the first random slot at 2, "Set 145" at position 45 goes to slot 47, the last one. The
    // remaining four names stay in the stored list but are not loaded.
    EXPECT_EQ (metronome.getSampleSetName (Metronome::numSampleSetSlots - 1), "Set 145");
    // Looks through every slot, including those of the main and polyrhythm voices, so a name past
    // the end cannot have landed in one of them.
    for (int slot = 0; slot < Metronome::numSampleSetSlots; ++slot)
        EXPECT_NE (metronome.getSampleSetName (slot), "Set 146") << slot;
    EXPECT_EQ (metronome.getRandomSampleSetSize(), Metronome::maxRandomSampleSets); // 50, capped by the engine

    // A stored name the catalogue does not know (an imported group) keeps its
    // place and loads nothing.
    install (clicks, KavoAudio::SampleSetCategories::metronome);
    group().randomSamplesets = { "../../outside", "Rim" };
    // The list was written to the group directly, so nothing has loaded it yet; this call brings
    // the engine's slots in line with it.
    page.reloadAllRandomSounds();
    // The unknown name leaves its slot as it was, still holding the set from before. Rim keeps
    // position 1 and so its slot, and the size of 2 counts both names.
    EXPECT_EQ (metronome.getSampleSetName (Metronome::firstRandomSlot), "Set 100");
    EXPECT_EQ (metronome.getSampleSetName (Metronome::firstRandomSlot + 1), "Rim");
    EXPECT_EQ (metronome.getRandomSampleSetSize(), 2);
}

TEST_F (SoundPage, TheCountingVoiceChoicesReachTheGroupAndTheEngine)
{
    install ({ "Female", "Male" }, KavoAudio::SampleSetCategories::metronomeCount);
    Page page (false);

    struct Case
    {
        int index;
        bool useCount, countOnly;
        const char* shown;
    };
    // "OFF" comes last, after counting has been on, so it also shows that both flags are cleared.
    // The engine stores the opposite of countOnly: "VOICE ONLY" must give clicksWithCount false,
    // and "OFF" gives true, so the clicks are heard again.
    for (const auto& c :
         { Case{ 1, true, true, "VOICE ONLY" }, Case{ 2, true, false, "VOICE + MET" }, Case{ 0, false, false, "OFF" } })
    {
        SCOPED_TRACE (c.shown);
        kittest::pick (*page.voiceCountingChoice, c.index);
        EXPECT_EQ (group().metro_use_count, c.useCount);
        EXPECT_EQ (group().metro_count_only, c.countOnly);
        EXPECT_EQ (metronome.voiceCount.load(), c.useCount);
        EXPECT_EQ (metronome.clicksWithCount.load(), !c.countOnly);
        // The refresh has to derive the choice again from the two stored flags, as the position
        // itself is not stored.
        page.updateState();
        EXPECT_EQ (page.voiceCountingChoice->getItemText(), c.shown);
    }

    kittest::pick (*page.meterStyleChoice, 2);
    EXPECT_EQ (group().metro_count_unit, 2);
    group().metro_count_unit = 7; // an unknown unit shows as eighths
    page.updateState();
    EXPECT_EQ (page.meterStyleChoice->getSelectedItemIndex(), 2);

    // The group keeps decibels and the engine a linear gain of 10^(dB/20): -40 dB gives 10^-2 =
    // 0.01, and 6 dB gives 10^0.3, about 1.9953.
    page.voiceVolumeSlider->setValue (-40.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (group().metro_count_level, -40.0f);
    EXPECT_NEAR (metronome.countGain.load(), 0.01f, 1e-6f);
    page.voiceVolumeSlider->setValue (6.0, juce::sendNotificationSync);
    EXPECT_NEAR (metronome.countGain.load(), 1.9953f, 1e-3f);

    // The counting set: picked by index, loaded as the counting voice; an empty
    // stored name is the factory voice.
    kittest::pick (*page.voiceSoundChoice, 1);
    EXPECT_EQ (group().countIn.sampleset_name, "Male");
    EXPECT_EQ (metronome.getCountSampleSetName(), "Male");
    group().countIn.sampleset_name = {};
    page.updateState();
    EXPECT_EQ (page.voiceSoundChoice->getItemText(), "Female");
    // For a name that is not installed the choice keeps its last text, and the stored name is not
    // replaced, as the check after the next pick confirms.
    group().countIn.sampleset_name = "Gone";
    page.updateState();
    EXPECT_EQ (page.voiceSoundChoice->getItemText(), "Female"); // unchanged
    kittest::pick (*page.voiceSoundChoice, 5);                  // past the list: nothing
    EXPECT_EQ (group().countIn.sampleset_name, "Gone");
}

TEST_F (SoundPage, ThePolyrhythmPageHasTheListAndItsOwnRandomSwitchOnly)
{
    Page page (true);
    EXPECT_TRUE (page.polyVoice);
    EXPECT_NE (page.getRowById (Page::randomRow), nullptr);
    // getRowById() returns null for an id that has no row, so this proves that the rows were never
    // created rather than merely dimmed.
    for (int id : { 301, 302, 303, 304, 500, 501, 502, 503 })
        EXPECT_EQ (page.getRowById (id), nullptr) << id;

    // The same toggle member serves both kinds of page; on this one it must write the polyrhythm
    // flags and leave the main voice's flags off.
    kittest::clickToggle (*page.randomToggle);
    EXPECT_TRUE (group().poly_random_sound);
    EXPECT_FALSE (group().random_sound);
    EXPECT_TRUE (metronome.polyRandomSound.load());
    EXPECT_FALSE (metronome.mainRandomSound.load());

    // Taps build the shared list; the loaded polyrhythm set is checked as "#1"
    // while it is not in it, and drops out while the main voice is random.
    metronome.loadSampleSet (*catalogue.findSampleSet ("Clave"), Metronome::polySlot);
    tapRow (page, 3);
    EXPECT_EQ (group().randomSamplesets, juce::StringArray ({ "Wood" }));
    // Two reasons for a check meet here: row 1 is Clave, loaded in the polyrhythm slot, and row 3
    // is Wood, from the list. Only Clave carries a number.
    EXPECT_EQ (checkedRows (page), std::vector<int> ({ 1, 3 }));
    EXPECT_EQ (numbers (page), std::vector<juce::String> ({ "", "#1", "", "" }));
    group().random_sound = true;
    page.updateState();
    EXPECT_EQ (checkedRows (page), std::vector<int>{ 3 });
}

TEST_F (SoundPage, WithoutAnEngineNothingChangesAndWithoutSetsTheOtherRowsWork)
{
    // Stored as on, so a page that read the group without an engine would show the switch on and
    // fail the check below.
    group().random_sound = true;
    AppState::getInstance()->metronome = nullptr;
    {
        Page page (false);
        EXPECT_FALSE (page.randomToggle->getToggleState()); // as built
        // The random toggle shows off, yet this row is enabled: dimming the rows is part of the
        // refresh, which does not take place without an engine.
        EXPECT_TRUE (page.getRowById (Page::selectAllRow)->isEnabled());
    }
    // Put back before the next page is built, which needs the engine to show the stored random
    // switch.
    AppState::getInstance()->metronome = &metronome;

    catalogue.clear();
    Page page (false);
    EXPECT_EQ (page.getRowById (0), nullptr);
    EXPECT_TRUE (page.randomToggle->getToggleState());
    tapRow (page, Page::selectAllRow);
    EXPECT_TRUE (group().randomSamplesets.isEmpty());
    kittest::pick (*page.voiceCountingChoice, 2);
    EXPECT_TRUE (group().metro_use_count);
    // Position 0 is already past the end of an empty list, so the group keeps its default voice
    // name.
    kittest::pick (*page.voiceSoundChoice, 0); // no voices installed: nothing
    EXPECT_EQ (group().countIn.sampleset_name, "Female");
}

TEST_F (SoundPage, Screens)
{
    // Some of the names below were installed by SetUp too, so the catalogue is emptied first.
    uninstallAll();
    install ({ "Beep", "Clave", "Cowbell", "Default Click", "Digital", "Rim", "Woodblock" },
             KavoAudio::SampleSetCategories::metronome);
    install ({ "Female", "Male" }, KavoAudio::SampleSetCategories::metronomeCount);
    metronome.loadSampleSet (*catalogue.findSampleSet ("Default Click"), Metronome::mainSlot);
    metronome.loadSampleSet (*catalogue.findSampleSet ("Digital"), Metronome::polySlot);
    group().random_sound = true;
    group().random_sound_in_order = true;
    // With the in-order setting on, the numbers follow this list and not the rows: Woodblock is
    // "#1", Clave "#2" and Rim "#3".
    group().randomSamplesets = { "Woodblock", "Clave", "Rim" };
    group().metro_use_count = true;
    group().metro_count_level = -6.0f;

    MetronomeConfigView main (metConfigSounds, false);
    widgettest::writeScreen (main, 300, 600, "metronome-sound");

    // The first picture is already written, so the shared group can be changed for the second
    // page, which reads it when it is built.
    group().random_sound = false;
    MetronomeConfigView poly (metConfigSounds, true);
    widgettest::writeScreen (poly, 300, 600, "metronome-sound-poly");
}

TEST_F (SoundPage, TheCountingHeaderAndRowShowTheirTranslationInTheirOwnCase)
{
    install ({ "Female" }, KavoAudio::SampleSetCategories::metronomeCount);
    // Counting is switched on so that the choice shows the voice together with the clicks, the
    // text both tables expect in translation.
    group().metro_use_count = true;
    const struct
    {
        const char* folder;
        std::initializer_list<const char*> texts;
    } languages[] = {
        { "de", { "SPRACHZÄHLUNG", "Sprachzählung", "STIMME + MET.", "Schlag", "Zufällig", "Weiblich" } },
        { "ja", { "音声カウント", "音声＋メトロノーム", "拍", "ランダム", "女性" } },
    };
    for (const auto& language : languages)
    {
        SCOPED_TRACE (language.folder);
        // Created before the view, whose texts are looked up while this translation is in force,
        // and removed at the end of each pass.
        widgettest::ScopedTranslation translation (language.folder);
        MetronomeConfigView view (metConfigSounds, false);
        widgettest::writeScreen (view, 300, 600, juce::String ("metronome-sound-") + language.folder);
        EXPECT_TRUE (widgettest::showsTexts (view, language.texts));
    }
}
