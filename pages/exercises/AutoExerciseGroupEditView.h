#pragma once

#include "pages/exercises/AutoExerciseGroupEditViewListener.h"
#include "pages/exercises/AutoExercisePresetRow.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class DroneSequencePreset;
class DroneSequencePresetGroup;

/** The collection editor of the exercise collections browser: one exercise
    collection as a list of rows. A tap loads an exercise as the current one (a tap
    on the current one closes the browser); "Save Exercise" stores the current
    exercise under a new name or over the exercise of that name; in edit mode rows
    are reordered and deleted; in select mode they are exported as ".mvxex" files or
    deleted together. It keeps no data of its own: the collection is looked up in
    the settings at every use. Only saving writes the collections file. Message
    thread only. */
class AutoExerciseGroupEditView : public juce::Component,
                                  public juce::Button::Listener,
                                  public AutoExercisePresetRow::Listener,
                                  public juce::ChangeListener
{
public:
    AutoExerciseGroupEditView();
    ~AutoExerciseGroupEditView() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void aecPresetRowRefreshAll (AutoExercisePresetRow*) override;
    void aecPresetRowSelected (AutoExercisePresetRow*) override;
    void aecPresetRowEditSelected (AutoExercisePresetRow*) override;
    void aecPresetRowDeleted (AutoExercisePresetRow*) override;
    void aecPresetRowMoved (AutoExercisePresetRow*, int fromIndex, int toIndex) override;
    void aecPresetRowDraggingOffset (AutoExercisePresetRow*, int index, float offset) override;

    /** Play/stop image, rows and layout. */
    void updateState();
    /** The row pool follows the collection: rows are re-labelled in place, created or
        deleted only at the end. */
    void updatePresets();
    void updateLayout();
    void setEditMode (bool on);
    void setSelectMode (bool on);

    /** Opens the "Save Exercise" prompt over the save button. */
    void saveAsNewPreset();
    /** Stores the current exercise under the name: appended when no exercise has
        exactly that name, else a "Replace" or "Cancel" question. */
    void saveAsNewPresetNamed (const juce::String& name);
    /** The current exercise replaces the first exercise of exactly that name, which
        becomes current, and the collections are saved. False when none has it. */
    bool replacePresetNamed (const juce::String& name);
    /** Writes the selected exercises into the export folder and shares them. */
    void shareSelected();
    void deleteSelected();

    void addListener (AutoExerciseGroupEditViewListener* l) { listeners.add (l); }
    void removeListener (AutoExerciseGroupEditViewListener* l) { listeners.remove (l); }

    DroneSequencePresetGroup& group() const;
    int numSelected() const;

    /** The current exercise: what a tap loads into and a save stores; installed by
        the owner. Nothing is loaded or saved while it is empty. */
    std::function<DroneSequencePreset&()> getPreset;
    /** Hands the exported files on; the controller's share action unless a test
        replaces it. */
    std::function<void (const juce::StringArray&)> shareExported;

    int groupIndex = 0;
    bool editMode = false;
    bool selectMode = false;
    juce::OwnedArray<AutoExercisePresetRow> rows;

    KavoTextButton editButton, selectButton, saveButton;
    KavoDrawableButton playStopButton;
    juce::Label heading;
    KavoDrawableButton trashButton, shareButton;
    juce::Label title;
    juce::Component saveBar;
    juce::DrawableRectangle saveBarBackground;
    juce::Viewport list;
    juce::Component listContent, toolbar, rowsBlock;

    struct Layout
    {
        static constexpr int saveBarHeight = 48, headingHeight = 24, headingMargin = 2, toolbarHeight = 46;
        static constexpr int rowHeight = 38, rowMargin = 1, rowPitch = rowHeight + 2 * rowMargin, rowsExtra = 2;
    };
    struct Colours
    {
        static constexpr juce::uint32 background = 0xff1a1a1a, saveBar = 0xff000000, title = 0xe6cccccc,
                                      nameHint = 0xb2999999;
    };

private:
    void tapped (int index);
    juce::Component& topLevel();
    juce::Rectangle<int> saveButtonArea();
    void updateSelectionTitle();
    void layOutRows();

    juce::ListenerList<AutoExerciseGroupEditViewListener> listeners;
    std::unique_ptr<juce::Drawable> playIcon, stopIcon, trashIcon, shareIcon;
    juce::FlexBox mainBox, contentBox, saveBarBox, rowsBox, toolbarBox;
    bool showingStop = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AutoExerciseGroupEditView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoExerciseGroupEditView)
};
