#pragma once

#include "app/PreferencesActions.h"
#include "widgets/ConfigBaseView.h"

#include <memory>

/** The root page of the preferences: every general option as a settings row
    (switches and choosers writing MVConfig), the reference pitch with its
    keypad, rows that push the sub-pages, open the users' guide or an outside
    link, and the one-shot actions (factory reset, debug information, update
    check). Changes go into the settings in memory; only the factory reset
    saves ".config.xml" at once.

    The page is filled by updateState, which its navigation shell calls when
    the page shows. Message thread only. */
class PreferencesMainView : public ConfigBaseView, public juce::Value::Listener
{
public:
    /** Row ids, found again with getRowById; the display order is the row
        table's in the .cpp. */
    enum RowId
    {
        usersGuideRow = 0,
        referenceRow = 1,
        lockTemperamentRow = 2,
        temperamentRow = 3,
        notationRow = 4,
        autoKeyDetectRow = 5,
        autoTransposeRow = 6,
        autoOctaveRow = 7,
        autoOctaveDragRow = 8,
        doubleTapKeyRow = 9,
        shiftDronesRow = 10,
        temperamentTapRow = 11,
        showStreaksRow = 14,
        viewStreaksRow = 15,
        showAllActivityRow = 16,
        visibleTouchesRow = 17,
        showCentsRow = 18,
        showNoteNameRow = 19,
        showTunerWheelRow = 20,
        showInTuneBarRow = 21,
        showSessionTimeRow = 22,
        showSmileRow = 23,
        showSmileSurpriseRow = 24,
        showOutOfTuneFaceRow = 25,
        showInBetweenFaceRow = 26,
        showTockwellRow = 27,
        showQuickTransposeRow = 28,
        showPitchWheelTunerRow = 29,
        analysisOptionsRow = 30,
        audioOptionsRow = 31,
        metronomeOptionsRow = 32,
        abletonLinkRow = 33,
        remoteControlRow = 34,
        midiSettingsRow = 35,
        browseRecordingsRow = 37,
        languageRow = 39,
        feedbackRow = 40,
        websiteRow = 41,
        privacyRow = 42,
        creditsRow = 43,
        factoryResetRow = 44,
        checkUpdatesRow = 45,
        checkUpdateNowRow = 46,
        debugInfoRow = 47
    };

    /** Builds the rows, sets their marks and lays the page out. */
    PreferencesMainView();
    ~PreferencesMainView() override;

    void paint (juce::Graphics&) override;
    /** Every row from the settings, without notifying. */
    void updateState() override;
    void buttonClicked (juce::Button*) override;
    void configurationRowViewSelected (ConfigurationRowView*) override;
    /** The reference label edited: only a positive value is taken; the label
        then shows the stored value. */
    void labelTextChanged (juce::Label*) override;
    /** The keypad's reference value: the same rule as the label. */
    void valueChanged (juce::Value&) override;
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;

    /** Writes the controller's diagnostic text with "\r\n" line ends, replacing
        the file whole, to the export folder's "debugInfo.txt"; the file, or none
        when it could not be written. */
    static juce::File writeDebugInformation (const juce::String& text);

    static constexpr const char* debugInfoFileName = "debugInfo.txt";
    /** The version footer's pieces, shown as they stand. */
    static constexpr const char* versionNumber = "2.0.7";
    static constexpr const char* buildNumber = "226";

    /** The reference pitch in Hz as the keypad edits it. */
    juce::Value referenceValue;
    juce::Label* referenceLabel = nullptr;
    juce::Label* temperamentLabel = nullptr;
    juce::Label* notationLabel = nullptr;
    KavoChoiceButton* temperamentTapChoice = nullptr;
    KavoChoiceButton* showStreaksChoice = nullptr;

    /** What the page asks of the controller; tests replace it. */
    std::unique_ptr<PreferencesActions> actions = std::make_unique<ControllerPreferencesActions>();

private:
    void takeReference (double hz);
    void showStoredReference();
    void openUsersGuide();
    void askFactoryReset();
    void sendDebugInformation();
    void checkForUpdateNow();
    void openOutsideLink (int rowId);
    void pushSubPage (int rowId);
    std::unique_ptr<ConfigBaseView> makeSubPage (int rowId);

    /** True while updateState writes into the rows. */
    bool isUpdating = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PreferencesMainView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesMainView)
};
