#pragma once

#include "pages/exercises/AutoExerciseGroupEditView.h"
#include "pages/exercises/AutoExerciseGroupsListView.h"
#include "pages/exercises/AutoExercisePresetsViewListener.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class DroneSequencePreset;

/** The exercise collections browser, opened from the exercise panel in a call-out:
    a top bar (select or back, the title, close) over either the list of collections
    or the collection editor on one of them. The open collection is renamed by
    editing the title. Nothing here writes the collections file. Message thread
    only. */
class AutoExercisePresetsView : public juce::Component,
                                public juce::Button::Listener,
                                public AutoExerciseGroupEditViewListener,
                                public AutoExerciseGroupsListViewListener
{
public:
    AutoExercisePresetsView();
    ~AutoExercisePresetsView() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button*) override;

    void addListener (AutoExercisePresetsViewListener* l) { listeners.add (l); }
    void removeListener (AutoExercisePresetsViewListener* l) { listeners.remove (l); }

    /** Refreshes the editor and the title for the mode. */
    void updateState();
    void setupPortraitLayout();
    void setupLayout();
    /** Closes the dialog window or call-out the browser is shown in (else hides it). */
    void dismissSelf();

    void aecGroupEditViewEditPreset (AutoExerciseGroupEditView*, int) override {}
    void aecGroupEditViewSelectPreset (AutoExerciseGroupEditView*, int index) override;
    void aecGroupEditViewUpdated (AutoExerciseGroupEditView*) override;
    void aecGroupEditViewPlayStopPressed (AutoExerciseGroupEditView*) override;
    void aecGroupEditShouldDismiss (AutoExerciseGroupEditView*) override;
    void aecGroupsListViewEditGroup (AutoExerciseGroupsListView*, int index) override;
    void aecGroupsListViewSelectGroup (AutoExerciseGroupsListView*, int) override {}

    /** The current exercise; may be empty (the stored exercise stands in). */
    std::function<DroneSequencePreset&()> getPreset;
    /** Closes the browser; may be empty (dismissSelf then). */
    std::function<void()> onDismiss;

    juce::Label titleLabel;
    KavoTextButton selectBackButton;
    KavoDrawableButton closeButton;
    AutoExerciseGroupEditView groupEditView;
    AutoExerciseGroupsListView groupsListView;

    enum ViewMode
    {
        listMode = 0,
        editorMode = 1
    };
    int viewMode = editorMode;

    struct Colours
    {
        static constexpr juce::uint32 buttonOn = 0xff66ccff, textOff = 0xff66ccff, textOn = 0xff020202,
                                      titleBackground = 0xff0d0d0d, titleOutline = 0x22999999;
    };

private:
    void titleEdited();
    void close();

    juce::ListenerList<AutoExercisePresetsViewListener> listeners;
    juce::FlexBox mainBox, topBar;
    std::unique_ptr<juce::Drawable> crossIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoExercisePresetsView)
};
