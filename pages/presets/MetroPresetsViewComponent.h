#pragma once

#include "model/MetronomePreset.h"
#include "pages/presets/MetroPresetGroupView.h"
#include "pages/presets/MetroPresetViewButton.h"
#include "pages/presets/MetroPresetsViewListener.h"
#include "pages/tonegen/DroneButton.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"

#include <functional>
#include <memory>

class KavoCallOutBox;
class MetroAssistantView;
class MetronomeConfigView;

/** The band of the metronome page that shows the presets of the current preset
    group as a scrolling row of buttons and moves through them while practising:
    tap to load, swipe or the range menu to set the range the metronome plays,
    double tap to edit. Beside the row: the group button (menu of the preset
    browser; held: the group editor; dragged up or down: the next or previous
    group), auto-advance, loop, count-in, the metronome assistant and the drone.

    The owner (the metronome page) calls updateState from its refresh and
    updateProgress from its beat timer. The strip reads the metronome's published
    fields without locks; only the playing item's beat count is read under the
    engine's read lock. Message thread only. */
class MetroPresetsViewComponent : public juce::Component,
                                  public juce::Button::Listener,
                                  public MetroPresetViewButtonListener,
                                  public GenericItemChooser::Listener,
                                  public juce::MultiTimer
{
public:
    /** owner: the component that receives the browsers as full-size children (the
        strip's parent when null). */
    explicit MetroPresetsViewComponent (juce::Component* owner = nullptr);
    ~MetroPresetsViewComponent() override;

    void buttonClicked (juce::Button*) override;
    void metroButtonLongPressed (MetroPresetViewButton*) override;
    void metroButtonDoubleTapped (MetroPresetViewButton*) override;
    void metroButtonSwiped (MetroPresetViewButton*) override;
    void metroButtonDroneToggled (MetroPresetViewButton*) override;
    void genericItemChooserSelected (GenericItemChooser*, int index) override;
    void timerCallback (int timerId) override;

    /** Portrait: the preset row above a row of the controls; landscape: one row. */
    void setPortrait (bool portrait);
    /** The buttons and the preset row from the settings and the engine; nothing
        without a metronome engine. */
    void updateState();
    /** Progress bars, keeping the playing preset in view, and the stop at the end
        of the sequence; nothing without an engine, with an empty sequence or while
        counting in. */
    void updateProgress();

    void addListener (MetroPresetsViewListener* l) { listeners.add (l); }
    void removeListener (MetroPresetsViewListener* l) { listeners.remove (l); }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Components outside the strip that keep their mouse events while the
        assistant's call-out is modal (besides the count-in button); empty: none. */
    std::function<bool (const juce::Component*)> outsideClickFilter;

    // Controls, public for the owner's layout checks and the tests.
    KavoDrawableButton groupButton, autoAdvanceButton, loopButton, assistantButton;
    KavoTextButton countInButton;
    DroneButton droneButton;
    juce::Label countInHint, droneHint;
    juce::Viewport presetRow;
    juce::Component presetRowContent;
    double sequenceProgress = 0.0;
    juce::ProgressBar progressBar{ sequenceProgress };
    juce::OwnedArray<MetroPresetViewButton> presetButtons;

    /** Made on first use and kept: the first shows the group list or the group
        editor, the second edits one preset. */
    std::unique_ptr<MetroPresetGroupView> groupBrowser, editBrowser;
    std::unique_ptr<MetronomeConfigView> countinConfig;
    std::unique_ptr<KavoCallOutBox> countinCallOut;
    std::unique_ptr<MetroAssistantView> assistant;
    std::unique_ptr<KavoCallOutBox> assistantCallOut;

    juce::Component* const owner;
    int rangeMenuIndex = -1;
    int visibleIndex = 0;
    bool groupDragArmed = false, groupDragged = false, groupLongPressed = false;
    bool droneHintShown = false;
    bool isPortrait = true;

    enum TimerIds
    {
        hintFadeTimer = 1002,
        groupHoldTimer = 1004,
        droneHintTimer = 1005
    };
    enum ChooserIds
    {
        rangeMenuId = 1,
        groupMenuId = 2
    };
    /** Entries of the group menu, in order. */
    enum GroupMenuEntry
    {
        allGroups = 0,
        editGroup = 1,
        editPreset = 2,
        addNewPreset = 3
    };
    /** The range menu's entries after the three range choices. */
    static constexpr int editPresetEntry = 3;

    static constexpr int groupDragDistance = 31;
    static constexpr int groupHoldMs = 1000, hintFadeDelayMs = 2000, droneHintMs = 4000;

    // Reached by the tests as by the strip's own controls.
    void loadPresetWithIndex (int index);
    void presetClicked (MetroPresetViewButton&, const juce::ModifierKeys&);
    int addPreset();
    void doEditPreset (int index);
    void doShowPresetGroups (bool allGroups);
    void showCountinConfig();
    void showMetAssistant();
    void showDroneInfoLabel (bool show);
    void ensurePresetIsVisible (int index);
    void updatePresetsLayout();
    void updateButtons();
    void updatePresets();

private:
    void setupPortraitLayout();
    void setupLandscapeLayout();
    void countInClicked();
    void showCountinOptions();
    void updateCountinConfigSize();
    void updateMetAssistantSize();
    void showGroupMenu();
    void showMenu (const juce::Array<GenericItemChooserItem>& items, int chooserId, juce::Component& anchor);
    void setDroneEnabled (bool enabled);
    void resetPresetDrones (const MetroPresetViewButton* except);
    void setPresetTexts (MetroPresetViewButton&, const MetronomePreset&);
    void setPresetStates (MetroPresetViewButton&, int index);
    MetroPresetGroupView& makeBrowser (std::unique_ptr<MetroPresetGroupView>&);
    juce::Component& browserParent();
    juce::Component& topLevel();

    juce::ListenerList<MetroPresetsViewListener> listeners;
    MVXBigTextLookAndFeel countInLookAndFeel{ 13.0f };
    std::unique_ptr<juce::Drawable> groupIcon, advanceIcon, holdIcon, loopIcon, assistantIcon, droneIcon;
    juce::FlexBox rootBox, controlRowBox, presetRowBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetroPresetsViewComponent)
};
