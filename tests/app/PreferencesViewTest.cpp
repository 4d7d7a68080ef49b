// The preferences: the main page's rows against the settings, its taps and
// one-shot actions through a recording double of the controller, the sub-pages
// it pushes, and its renders.
#include "app/PreferencesView.h"

#include "app/PreferencesAnalysisOptionsView.h"
#include "app/PreferencesAudioOptionsView.h"
#include "app/PreferencesCreditsView.h"
#include "app/PreferencesLanguageView.h"
#include "app/PreferencesMainView.h"
#include "app/PreferencesNotationView.h"
#include "app/RecordingPreferencesActions.h"
#include "app/ShellTestSupport.h"
#include "pages/analysis/RecordPlaybackView.h"
#include "pages/metronome/MetronomeConfigMainView.h"
#include "pages/settings/MidiSettingsView.h"
#include "pages/settings/RemoteControlCommandsView.h"
#include "pages/tuner/TemperamentChooserEditor.h"
#include "support/ChangeCounter.h"
#include "support/FakeMainComponentServices.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/MVXLookAndFeel.h"
#include "widgets/NumericEntryView.h"

#include <gtest/gtest.h>

namespace
{
using Page = PreferencesMainView;
using shelltest::RecordingActions;

/** The view with its back button in reach. */
struct ProbedView : PreferencesView
{
    using PreferencesView::backButton;
};

// Most tests call makeView first and then reach the page through page(), row() and toggle(), which
// all dereference view and so need it to exist. The factory reset test skips makeView and works on
// the preferences view inside the whole main component.
class PreferencesTest : public shelltest::ShellTest
{
protected:
    // The look and feel is set before a view is built, and the export folder points into a
    // temporary one, so the debug report is written there and not into a real folder.
    PreferencesTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        AppState::getInstance()->exportFolderPath = exportFolder.get().getFullPathName();
    }
    // The order matters: the view goes first, while window and lookAndFeel still exist, and the
    // default is cleared before the lookAndFeel member it refers to is destroyed.
    ~PreferencesTest() override
    {
        view = nullptr;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** A view with the recording actions, at 400 x 600 on a parent component. */
    Page& makeView()
    {
        view = std::make_unique<ProbedView>();
        auto recording = std::make_unique<RecordingActions>();
        // The pointer is taken before the move, because recording is empty afterwards. The page
        // owns the object, so actions is valid only as long as this view lives and dangles after
        // view is reset.
        actions = recording.get();
        view->getMainView().actions = std::move (recording);
        window.setBounds (0, 0, 400, 600);
        window.addAndMakeVisible (*view);
        view->setBounds (window.getLocalBounds());
        // Fills the rows from the settings as they stand now. A test that changes config() later
        // has to call updateState again before it reads the rows.
        view->updateState();
        return view->getMainView();
    }

    Page& page() { return view->getMainView(); }
    // Throws for an unknown id instead of returning null, so a missing row fails the test with its
    // number in the message rather than crashing in the caller.
    ConfigurationRowView& row (int id)
    {
        auto* r = page().getRowById (id);
        if (r == nullptr)
            throw std::logic_error ("no row " + std::to_string (id));
        return *r;
    }
    // Calls the page's row handler directly, without a mouse event, so its effects can be checked
    // on the next line. Hit testing and the row's own mouse handling are not covered this way.
    void tap (int id) { page().configurationRowViewSelected (&row (id)); }
    // Unlike row(), this has no check for null: the id must belong to a row that carries a switch.
    juce::ToggleButton& toggle (int id) { return *page().getToggleButtonById (id); }

    MVXLookAndFeel lookAndFeel;
    mvtest::FakeMainComponentServices services;
    mvtest::TempFolder exportFolder;
    juce::Component window;
    std::unique_ptr<ProbedView> view;
    RecordingActions* actions = nullptr;
};

// The rows that store a plain switch, each with its setting.
const std::pair<int, bool MVConfig::*> plainToggles[] = {
    { Page::lockTemperamentRow, &MVConfig::lock_temperament_to_aref },
    { Page::autoKeyDetectRow, &MVConfig::auto_root_detect },
    { Page::autoTransposeRow, &MVConfig::auto_transpose },
    { Page::autoOctaveRow, &MVConfig::auto_octave_shift },
    { Page::autoOctaveDragRow, &MVConfig::auto_octave_shift_drag },
    { Page::doubleTapKeyRow, &MVConfig::double_tap_key_change },
    { Page::shiftDronesRow, &MVConfig::shift_drones_with_key },
    { Page::visibleTouchesRow, &MVConfig::enable_visual_touches },
    { Page::showCentsRow, &MVConfig::show_cents_display },
    { Page::showNoteNameRow, &MVConfig::show_notename_display },
    { Page::showTunerWheelRow, &MVConfig::show_tuner_wheel_new },
    { Page::showInTuneBarRow, &MVConfig::show_percent_intune },
    { Page::showSessionTimeRow, &MVConfig::show_time_streaks },
    { Page::showSmileRow, &MVConfig::show_smile },
    { Page::showSmileSurpriseRow, &MVConfig::show_smile_surprise },
    { Page::showOutOfTuneFaceRow, &MVConfig::show_thinking },
    { Page::showInBetweenFaceRow, &MVConfig::show_phantom_face },
    { Page::showTockwellRow, &MVConfig::show_tockwell_met },
    { Page::showQuickTransposeRow, &MVConfig::show_transpose_quick },
    { Page::showPitchWheelTunerRow, &MVConfig::show_pitch_wheel_tuner },
    { Page::checkUpdatesRow, &MVConfig::check_new_version },
};

// Each instantiation is a plain function that fits the isExpected field of the sub-page table. The
// cast also accepts classes derived from PageType.
template <typename PageType>
bool isA (ConfigBaseView& p)
{
    return dynamic_cast<PageType*> (&p) != nullptr;
}
} // namespace

//==============================================================================
TEST_F (PreferencesTest, FactorySettingsShowAndTheMarksFollowTheRowIds)
{
    makeView();
    // A whole number shows without decimals: 440.0 reads "440", while a later test expects "442.5"
    // for 442.5.
    EXPECT_EQ (page().referenceLabel->getText(), "440");
    EXPECT_EQ (page().temperamentLabel->getText(), "Just / Pure");
    EXPECT_EQ (page().notationLabel->getText(), "English");
    EXPECT_EQ (page().showStreaksChoice->getItemText(), "Once a Day");
    EXPECT_EQ (page().temperamentTapChoice->getItemText(), "Shows Popup");
    EXPECT_EQ (row (Page::usersGuideRow).titleLabel.getText(), "MV Tuner User Guide");
    EXPECT_EQ (row (Page::referenceRow).titleLabel.getText(), "Concert A (Hz)");
    // Each switch is compared with its setting and not with a literal, so this checks the wiring
    // of row to setting and keeps passing when a factory default changes.
    for (const auto& [id, setting] : plainToggles)
        EXPECT_EQ (toggle (id).getToggleState(), config().*setting) << id;

    // The root shows no "Done" and is titled "Preferences".
    EXPECT_FALSE (view->backButton.isVisible());
    EXPECT_EQ (page().getTitle(), "Preferences");

    using D = ConfigurationRowView;
    // The mark does not follow from what a tap does: the user guide row has an arrow although it
    // opens a document, and the debug information row has a checkmark although its tap writes and
    // shares a file. A new row therefore needs its own entry here.
    const std::pair<int, D::DisclosureType> marks[] = {
        { Page::feedbackRow, D::DisclosureExternal },
        { Page::websiteRow, D::DisclosureExternal },
        { Page::privacyRow, D::DisclosureExternal },
        { Page::analysisOptionsRow, D::DisclosureArrow },
        { Page::audioOptionsRow, D::DisclosureArrow },
        { Page::metronomeOptionsRow, D::DisclosureArrow },
        { Page::remoteControlRow, D::DisclosureArrow },
        { Page::midiSettingsRow, D::DisclosureArrow },
        { Page::creditsRow, D::DisclosureArrow },
        { Page::factoryResetRow, D::DisclosureNone },
        { Page::referenceRow, D::DisclosureNone },
        { Page::temperamentRow, D::DisclosureArrow },
        { Page::usersGuideRow, D::DisclosureArrow },
        { Page::viewStreaksRow, D::DisclosureCheckmark },
        { Page::checkUpdateNowRow, D::DisclosureCheckmark },
        { Page::debugInfoRow, D::DisclosureCheckmark },
    };
    for (const auto& [id, mark] : marks)
        EXPECT_EQ (row (id).disclosureType, mark) << id;

    // The last row is the version footer.
    auto* last = dynamic_cast<ConfigurationRowView*> (page().getChildComponent (page().getNumChildComponents() - 1));
    // Child order stands for row order, so a component added behind the footer makes this cast
    // fail or the next line compare the wrong row.
    ASSERT_NE (last, nullptr);
    EXPECT_EQ (last->titleLabel.getText(), "Version 2.0.7 (226)");
}

// The position of an entry is not the value stored for it. For the streaks, position 3 stores 0
// and position 2 stores 3, so storing positions directly would swap the meaning of saved settings.
TEST_F (PreferencesTest, ChoicesStoreTheirIds)
{
    makeView();
    kittest::pick (*page().showStreaksChoice, 3); // "Never", the last entry
    EXPECT_EQ (config().show_streaks_mode, 0);
    kittest::pick (*page().showStreaksChoice, 2);
    EXPECT_EQ (config().show_streaks_mode, 3);

    // The factory setting is position 0, so picking 1 first makes a real change, and picking 0
    // afterwards proves that the way back is stored too.
    kittest::pick (*page().temperamentTapChoice, 1);
    EXPECT_TRUE (config().tap_switch_temperament);
    kittest::pick (*page().temperamentTapChoice, 0);
    EXPECT_FALSE (config().tap_switch_temperament);

    // Read back by id.
    config().show_streaks_mode = 1;
    // Both settings now differ from what the picks left behind, 3 and false, so texts that
    // updateState failed to refresh would be noticed below.
    config().tap_switch_temperament = true;
    page().updateState();
    EXPECT_EQ (page().showStreaksChoice->getItemText(), "Every Launch");
    EXPECT_EQ (page().temperamentTapChoice->getItemText(), "Changes Temperament");
}

// The switches are not put back between rounds, so later rows run with the earlier ones already
// flipped. That is why every comparison is made against a snapshot from the same round and not
// against the factory settings.
TEST_F (PreferencesTest, EachToggleWritesOnlyItsSettingAndTheExtraEffectsBelongToTheirRows)
{
    makeView();
    mvtest::ChangeCounter touches (AppState::getInstance()->touchOverlayBroadcaster);
    for (const auto& [id, setting] : plainToggles)
    {
        // A copy, not a reference: a reference would change along with the click and hide both the
        // flip and any stray write.
        const MVConfig before = config();
        // Emptied for each row, so that an update requested by one row is not blamed on the next.
        services.updates.clear();
        kittest::clickToggle (toggle (id));
        EXPECT_EQ (config().*setting, !(before.*setting)) << id;
        for (const auto& [other, otherSetting] : plainToggles)
            if (other != id)
                EXPECT_EQ (config().*otherSetting, before.*otherSetting) << id << " wrote " << other;
        // Exactly one change message is expected from the visible touches row and none from the
        // others. A count left over from that row would fail the row after it.
        EXPECT_EQ (touches.take(), id == Page::visibleTouchesRow ? 1 : 0) << id;
        // Only the quick transpose row asks the main component for an update, once and with true,
        // whichever way the switch was flipped.
        EXPECT_EQ (services.updates,
                   id == Page::showQuickTransposeRow ? std::vector<bool>{ true } : std::vector<bool>{})
            << id;
        EXPECT_TRUE (actions->links.empty()) << id;
    }

    // Link goes through the controller, which stores the setting itself.
    kittest::clickToggle (toggle (Page::abletonLinkRow));
    // The double records the call without storing it, so the setting must still be false on the
    // next line. If the page wrote the setting itself, that line would fail.
    EXPECT_EQ (actions->links, std::vector<bool> ({ true }));
    EXPECT_FALSE (config().ableton_link_enabled);
    EXPECT_EQ (touches.take(), 0);
    EXPECT_TRUE (services.updates.empty());

    // Refilling the rows tells nobody.
    page().updateState();
    // The click turned the Link switch on while the setting stayed off, so a refill that notified
    // its listeners could add a second entry here.
    EXPECT_EQ (actions->links.size(), 1u);
    EXPECT_EQ (touches.take(), 0);
}

// The pitch can arrive by two ways, the keypad and a change of the label's text. Both have to end
// in setAReferenceHz, and neither may pass on a value that is zero, negative or not a number.
TEST_F (PreferencesTest, TheReferenceTakesOnlyPositiveValuesAndShowsTheStoredOne)
{
    makeView();
    tap (Page::referenceRow);
    auto* pad = kittest::findCallOutContent<NumericEntryView> (window);
    ASSERT_NE (pad, nullptr);
    EXPECT_FALSE (pad->allowNegative);
    EXPECT_TRUE (pad->nonZero);
    EXPECT_TRUE (pad->allowDecimal);

    pad->insertValue ("0");
    pad->commit(); // refused by the keypad
    // The loop runs before the check, so a commit that was merely delayed would show up in
    // references. The keypad must also survive this, since pad is used again below.
    kittest::runMessageLoop (20);
    EXPECT_TRUE (actions->references.empty());

    // Removes the refused "0", so the digits that follow start from an empty entry.
    pad->doBackspace();
    for (const auto* key : { "4", "4", "2", ".", "5" })
        pad->insertValue (key);
    pad->commit();
    kittest::runMessageLoop (20);
    // One entry for the whole input shows that the value is passed on at commit and not with each
    // key. 442.5 has an exact binary form, so comparing doubles for equality is sound here.
    EXPECT_EQ (actions->references, std::vector<double> ({ 442.5 }));
    EXPECT_EQ (config().reference_freq, 442.5);
    EXPECT_EQ (page().referenceLabel->getText(), "442.5");

    // The label edited to a value that is not positive snaps back.
    for (const auto* text : { "0", "-3", "abc" })
    {
        // The synchronous notification runs the label's listeners before setText returns, so the
        // restored text can be read on the very next line.
        page().referenceLabel->setText (text, juce::sendNotificationSync);
        EXPECT_EQ (page().referenceLabel->getText(), "442.5") << text;
    }
    page().referenceLabel->setText ("415", juce::sendNotificationSync);
    // Two entries in total also prove that none of the three refused texts reached the controller.
    EXPECT_EQ (actions->references, std::vector<double> ({ 442.5, 415.0 }));

    // The page's own refresh does not pass the value back to the controller.
    config().reference_freq = 430.0;
    page().updateState();
    // Gives a notification sent asynchronously by the refresh the time to arrive, otherwise the
    // unchanged count below would prove little.
    kittest::runMessageLoop (20);
    EXPECT_EQ (actions->references.size(), 2u);
    EXPECT_EQ (page().referenceLabel->getText(), "430");
    // Clicking the label must not open a text editor, since the tap on the row belongs to the
    // keypad. Changes made to its text by code are still handled, as above.
    EXPECT_EQ (page().referenceLabel->isEditable(), false);
}

TEST_F (PreferencesTest, SubPagesArePushedAnewWithTheBackButtonToPrefs)
{
    makeView();
    // An entry without a title is checked by its type alone, unless its function compares getTitle
    // itself, as the remote control and MIDI entries do.
    const struct
    {
        int row;
        std::function<bool (ConfigBaseView&)> isExpected;
        const char* title = nullptr;
    } cases[] = {
        { Page::temperamentRow,
          [] (ConfigBaseView& p) { return dynamic_cast<TemperamentChooserEditor*> (&p) != nullptr; } },
        { Page::metronomeOptionsRow,
          [] (ConfigBaseView& p) { return dynamic_cast<MetronomeConfigMainView*> (&p) != nullptr; } },
        { Page::browseRecordingsRow,
          [] (ConfigBaseView& p) { return dynamic_cast<RecordPlaybackView*> (&p) != nullptr; } },
        { Page::notationRow, isA<PreferencesNotationView>, "Notation" },
        { Page::analysisOptionsRow, isA<PreferencesAnalysisOptionsView>, "Analysis Options" },
        { Page::audioOptionsRow, isA<PreferencesAudioOptionsView>, "Audio Options" },
        { Page::remoteControlRow, [] (ConfigBaseView& p)
          { return dynamic_cast<RemoteControlCommandsView*> (&p) != nullptr && p.getTitle() == "Remote Control"; } },
        { Page::midiSettingsRow, [] (ConfigBaseView& p)
          { return dynamic_cast<MidiSettingsView*> (&p) != nullptr && p.getTitle() == "MIDI"; } },
        { Page::languageRow, isA<PreferencesLanguageView>, "Language" },
        { Page::creditsRow, isA<PreferencesCreditsView>, "Credits" },
    };
    for (const auto& c : cases)
    {
        for (int time = 0; time < 2; ++time) // the page went on the way back: a new one comes
        {
            tap (c.row);
            // The root and one pushed page make 2. The assertion stops the test before a wrong top
            // page is examined.
            ASSERT_EQ (view->getNumPages(), 2) << c.row;
            auto* top = view->getTopPage();
            EXPECT_TRUE (c.isExpected (*top)) << c.row;
            if (c.title != nullptr)
            {
                EXPECT_EQ (top->getTitle(), c.title);
            }
            EXPECT_EQ (view->backButton.getButtonText(), "< Prefs") << c.row;
            EXPECT_TRUE (view->backButton.isVisible()) << c.row;
            // Returns to the root, so the second round starts from one page again; without it that
            // tap would leave 3 pages.
            view->popBaseView();
        }
    }
    // The back button's text is translated with the page.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("\"Prefs\" = \"Einst.\"", true));
    // Built only after the mapping is installed, so that both its construction and the push run in
    // the other language. It has no parent, size or recording double, because pushing the credits
    // page needs none of them.
    ProbedView translated;
    translated.getMainView().configurationRowViewSelected (translated.getMainView().getRowById (Page::creditsRow));
    // The mapping holds "Prefs" without the arrow, so the "< " must be added outside the
    // translated text. Translating the joined string would find no entry and stay English.
    EXPECT_EQ (translated.backButton.getButtonText(), "< Einst.");
}

TEST_F (PreferencesTest, GuideLinksStatisticsAndTheUpdateCheck)
{
    makeView();
    // No guide found: nothing opens.
    tap (Page::usersGuideRow);
    EXPECT_TRUE (actions->documents.empty());
    const auto guide = (exportFolder / "guide dir").getChildFile ("UsersGuideAndroid.html");
    AppState::getInstance()->usersGuidePath = guide.getFullPathName();
    tap (Page::usersGuideRow);
    ASSERT_EQ (actions->documents.size(), 1u);
    // The folder name contains a space, which a URL escapes. Turning the URL back into a file
    // compares the path itself and does not depend on how it was written.
    EXPECT_EQ (juce::URL (actions->documents[0].first).getLocalFile(), guide);
    EXPECT_EQ (actions->documents[0].second, "User Guide");

    config().support_address = "help@example.org";
    config().website_address = "https://example.org/";
    // An empty address must open nothing, so the three taps below leave only two links.
    config().privacy_address = "";
    for (int id : { Page::feedbackRow, Page::websiteRow, Page::privacyRow })
        tap (id);
    // The support address gains the "mailto:" prefix, while the website address is passed on
    // unchanged.
    EXPECT_EQ (actions->links_opened, juce::StringArray ({ "mailto:help@example.org", "https://example.org/" }));

    tap (Page::viewStreaksRow);
    tap (Page::showAllActivityRow);
    EXPECT_EQ (services.statsViewRequests, (std::vector<std::pair<bool, bool>>{ { true, true } }));
    EXPECT_EQ (services.onboardViewRequests, (std::vector<std::array<bool, 3>>{ { true, true, false } }));

    tap (Page::checkUpdateNowRow);
    tap (Page::checkUpdateNowRow);
    // The first tap sets checkRunning in the double, so the second finds a check under way and
    // starts none. The single true asks for every outcome to be reported, as suits a check the
    // user requested.
    EXPECT_EQ (actions->updateChecks, std::vector<bool> ({ true }));
}

TEST_F (PreferencesTest, DebugInformationReplacesTheFileWithCrLfLinesAndIsShared)
{
    makeView();
    const auto file = exportFolder / "debugInfo.txt";
    // The old text is longer than the new report, so writing over it without cutting the file
    // would leave a tail that the byte comparison catches.
    ASSERT_TRUE (file.replaceWithText ("an older and much longer report that must go"));
    // The text mixes both line endings: the bare line feed has to become CR LF, while the existing
    // CR LF must not grow a second CR. No line end is added after "end".
    actions->diagnosticText = "device: none\nrate: 48000\r\nend";
    tap (Page::debugInfoRow);

    // Read as raw bytes, so that the line endings are compared exactly as they are on disk.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), "device: none\r\nrate: 48000\r\nend");
    ASSERT_EQ (actions->shared.size(), 1u);
    EXPECT_EQ (actions->shared[0].first, file.getFullPathName());
    EXPECT_EQ (actions->shared[0].second, "text/plain");

    // An export folder that cannot be made shares nothing.
    AppState::getInstance()->exportFolderPath = file.getChildFile ("below a file").getFullPathName();
    // The path now lies below debugInfo.txt, which is an ordinary file, so no folder can be
    // created there and the write has to fail.
    tap (Page::debugInfoRow);
    EXPECT_EQ (actions->shared.size(), 1u);
}

// Runs on the whole main component instead of makeView, so no recording double stands in the way
// and the reset reaches the settings file that readSettings reads back.
TEST_F (PreferencesTest, FactoryResetAsksThenAppliesTheDefaultsSavesAtOnceAndRefreshes)
{
    std::vector<AlertBoxes::Request> boxes;
    // The reply is not the button's position in the list: 0 stands for "Cancel", the last button,
    // and 1 for "Reset Options", the first.
    int answer = 0;
    // The box is answered before the call returns, so the effects of a tap can be checked directly
    // after it.
    AlertBoxes::answerer = [&] (const AlertBoxes::Request& box, std::function<void (int)> reply)
    {
        boxes.push_back (box);
        reply (answer);
    };
    makeMainComponent();
    auto& prefs = main->preferencesView->getMainView();
    // The three settings are moved away from their defaults, so the reset has visible work to do:
    // 432 to 440, false to true and 0 to 2.
    config().reference_freq = 432.0;
    config().show_smile = false;
    config().show_streaks_mode = 0;
    prefs.updateState();

    prefs.configurationRowViewSelected (prefs.getRowById (Page::factoryResetRow));
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].title, "Confirm Reset All Options");
    EXPECT_EQ (boxes[0].message, "");
    EXPECT_EQ (boxes[0].buttons, juce::StringArray ({ "Reset Options", "Cancel" }));
    EXPECT_EQ (config().reference_freq, 432.0);
    EXPECT_FALSE (config().show_smile);

    answer = 1;
    prefs.configurationRowViewSelected (prefs.getRowById (Page::factoryResetRow));
    EXPECT_EQ (config().reference_freq, 440.0);
    EXPECT_TRUE (config().show_smile);
    // No message loop runs between the tap and this read, so a save put off to a timer or a
    // message would fail here.
    const auto saved = readSettings(); // written before the call returned
    EXPECT_EQ (saved.reference_freq, 440.0);
    EXPECT_TRUE (saved.show_smile);
    EXPECT_EQ (saved.show_streaks_mode, 2);
    // The test does not call updateState after the reset, so these texts prove that the reset
    // refreshes the page itself.
    EXPECT_EQ (prefs.referenceLabel->getText(), "440");
    EXPECT_TRUE (prefs.getToggleButtonById (Page::showSmileRow)->getToggleState());
    EXPECT_EQ (prefs.showStreaksChoice->getItemText(), "Once a Day");
}

TEST_F (PreferencesTest, RendersTheTopAndTheEndOfTheMainPageInEnglishAndGerman)
{
    ASSERT_TRUE (startController());
    // Builds a new view on each call, so its texts are made in the language current at that
    // moment. A failed assertion inside leaves only this lambda, not the whole test.
    const auto render = [this] (const juce::String& suffix)
    {
        makeView();
        kittest::settleSwitches (*view);
        widgettest::writeScreen (*view, 400, 600, "preferences-main-top" + suffix);
        auto* viewport = page().findParentComponentOfClass<juce::Viewport>();
        ASSERT_NE (viewport, nullptr);
        // The page's full height lies beyond the last possible position; the viewport limits it,
        // which leaves the end of the page in sight.
        viewport->setViewPosition (0, page().getHeight());
        // A position above 0 proves that the page is taller than the viewport, so the second
        // picture is not a repeat of the first.
        EXPECT_GT (viewport->getViewPositionY(), 0);
        widgettest::writeScreen (*view, 400, 600, "preferences-main-bottom" + suffix);
        // Dropped here so that the German view is gone before its translation scope ends.
        view = nullptr;
    };
    render ({});
    {
        widgettest::ScopedTranslation german ("de");
        render ("-de");
    }
}
