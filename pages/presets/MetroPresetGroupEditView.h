#pragma once

#include "pages/presets/MetroPresetGroupEditViewListener.h"
#include "pages/presets/MetroPresetRow.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoChoiceButton.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"

#include <functional>
#include <memory>

class KavoCallOutBox;
class MasterTempoAdjustController;
class MetroPresetGroupView;
class MetroPresetGroupsToolbarView;
class MetronomeConfigView;
struct MetronomePresetGroup;

/** The group pane of the preset browser: one preset group's name, count-in and
    options above a row per preset. Selects presets (loading them into the
    metronome), sets the range the metronome plays, reorders, deletes, adds, copies
    and pastes presets, and follows the playing preset with its progress while the
    presets play in sequence. The group is looked up in the settings each time it
    is used, never kept. Message thread only; the engine's published fields are
    read without locks. */
class MetroPresetGroupEditView : public juce::Component,
                                 public juce::Button::Listener,
                                 public juce::ComboBox::Listener,
                                 public KavoChoiceButton::Listener,
                                 public MetroPresetRow::Listener,
                                 public juce::MultiTimer,
                                 public juce::TextEditor::Listener,
                                 public GenericItemChooser::Listener,
                                 public juce::ChangeListener
{
public:
    explicit MetroPresetGroupEditView (MetroPresetGroupView* browser = nullptr);
    ~MetroPresetGroupEditView() override;

    /** The toolbar whose buttons this editor serves (and refreshes); may be null. */
    void setToolbar (MetroPresetGroupsToolbarView*);
    MetroPresetGroupsToolbarView* getToolbar() const noexcept { return toolbar; }

    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button*) override;
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;
    void comboBoxChanged (juce::ComboBox*) override {}
    void metroPresetRowRefreshAll (MetroPresetRow*) override;
    void metroPresetRowDraggingOffset (MetroPresetRow*, int index, float offset) override;
    void metroPresetRowMoved (MetroPresetRow*, int fromIndex, int toIndex) override;
    void metroPresetRowSwiped (MetroPresetRow*) override;
    void metroPresetRowSelected (MetroPresetRow*) override;
    void genericItemChooserSelected (GenericItemChooser*, int index) override;
    void metroPresetRowEditSelected (MetroPresetRow*) override;
    void metroPresetRowLongPressed (MetroPresetRow*) override;
    void metroPresetRowDeleted (MetroPresetRow*) override;
    void textEditorTextChanged (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

    // Refresh
    void updateState();
    void updateTempo (bool force);
    void updatePresets();
    void updateLayout();
    void ensureUpdateTimer();

    // Commands, also reached by the browser and the tests
    void presetSelected (int index);
    /** A swipe on the row, or a tap with Shift held. */
    void extendRange (int index);
    void editCopyPressed();
    void editPastePressed();
    void deleteRangePressed();
    void addPresetPressed();
    void setEditMode (bool on);
    void showSoundList();
    void showMasterTempoPopup();
    void ensureRowIsVisible (int index);

    void addListener (MetroPresetGroupEditViewListener* l) { listeners.add (l); }
    void removeListener (MetroPresetGroupEditViewListener* l) { listeners.remove (l); }

    MetronomePresetGroup& group() const;
    bool isCurrentGroup() const;

    MetroPresetGroupView* const browser;
    int groupIndex = 0;
    int currentPresetIndex = -1;
    int followedIndex = -1;
    int rangeMenuIndex = -1;
    bool hintShown = false;
    bool showRowEditButtons = true;
    double lastVisibilityCheck = 0.0;
    double lastShownTempo = 0.0;

    juce::Label groupNameLabel;
    juce::TextEditor groupNameEditor;
    juce::ToggleButton countInToggle;
    KavoChoiceButton countInChoice;
    juce::Label countInLengthLabel;
    KavoDrawableButton countInPrefs;
    juce::Label presetInfoStaticLabel;
    KavoDrawableButton eighthEquals, soundButton, accentButton, dronesButton;
    juce::Viewport viewport;
    juce::Component content, rowsContainer;
    juce::OwnedArray<MetroPresetRow> rows;

    std::unique_ptr<MasterTempoAdjustController> tempoPopup;
    std::unique_ptr<KavoCallOutBox> tempoCallOut;
    std::unique_ptr<MetronomeConfigView> soundOptions;
    std::unique_ptr<KavoCallOutBox> soundCallOut;

    /** The host clock in seconds; tests replace it. */
    std::function<double()> hostSeconds;

    enum TimerIds
    {
        followTimer = 0,
        hintOutTimer = 1,
        hintInTimer = 2
    };
    static constexpr int followMs = 50, hintInMs = 1500, hintOutMs = 7000, hintFadeMs = 300;
    enum ChooserIds
    {
        rangeMenuId = 1
    };
    static constexpr int editPresetEntry = 3;

    /** The count-in choice's items as shown, with the ids the group stores. */
    struct CountInItem
    {
        const char* text;
        int id;
    };
    static constexpr CountInItem countInItems[] = {
        { "Start", 1 }, { "Range Start", 4 }, { "Each Preset", 2 }, { "Each Bar", 3 }, { "Count-In Only", 5 }
    };

private:
    void fillRow (MetroPresetRow&, int index);
    void setMetroState (bool on);
    void followSequence();
    void loadPresetWithIndex (int index);
    void updateMetronomeViews();
    void setCurrent (int index);
    juce::Component& topLevel();

    MetroPresetGroupsToolbarView* toolbar = nullptr;
    juce::ListenerList<MetroPresetGroupEditViewListener> listeners;
    MVXBigTextLookAndFeel lookAndFeel{ 13.0f };
    std::unique_ptr<juce::Drawable> countInPrefsIcon, eighthIcon, accentIcon, accentOnIcon, soundIcon, droneIcon;
    juce::FlexBox rowsBox, nameBox, countInBox, optionsBox, contentBox, mainBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetroPresetGroupEditView)
};
