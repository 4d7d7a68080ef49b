#pragma once

#include "pages/exercises/AutoExercisePresetGroupRow.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class AutoExerciseGroupsListView;

/** What the collection list tells the collections browser. */
class AutoExerciseGroupsListViewListener
{
public:
    virtual ~AutoExerciseGroupsListViewListener() = default;
    /** Open collection index in the collection editor. */
    virtual void aecGroupsListViewEditGroup (AutoExerciseGroupsListView*, int index) {}
    /** Collection index has just been made current. */
    virtual void aecGroupsListViewSelectGroup (AutoExerciseGroupsListView*, int index) {}
};

/** The list of exercise collections in the collections browser: a tap makes a
    collection current and opens it; new, copy, and in select mode delete (after a
    question) and export as ".mvxexgroup" files. Changes stay in memory: the
    collections file is written by the collection editor's saves and when all
    settings are saved. Message thread only. */
class AutoExerciseGroupsListView : public juce::Component,
                                   public juce::Button::Listener,
                                   public AutoExercisePresetGroupRow::Listener,
                                   public GenericItemChooser::Listener
{
public:
    AutoExerciseGroupsListView();
    ~AutoExerciseGroupsListView() override;

    void visibilityChanged() override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void aecPresetGroupRowSelected (AutoExercisePresetGroupRow*) override;
    void aecPresetGroupRowEditSelected (AutoExercisePresetGroupRow*) override;
    void genericItemChooserSelected (GenericItemChooser*, int row) override;

    /** The row pool follows the collections. */
    void updateGroups();
    void updateLayout();
    void shareSelected();
    void ensureRowIsVisible (int index);

    /** The commands of the bottom bar. */
    void addPressed();
    void copyPressed();
    /** Asks before deleting the ticked collections. */
    void deletePressed();

    void addListener (AutoExerciseGroupsListViewListener* l) { listeners.add (l); }
    void removeListener (AutoExerciseGroupsListViewListener* l) { listeners.remove (l); }

    int numSelected() const;
    /** The selection label and the share and delete buttons for the ticks. */
    void updateSelectionLabel();

    /** Hands the exported files on; the controller's share action unless a test
        replaces it. */
    std::function<void (const juce::StringArray&)> shareExported;

    enum ChooserIds
    {
        deleteChooserId = 1
    };
    struct Layout
    {
        static constexpr int rowHeight = 38, rowPitch = 40, rowsExtra = 2, bottomBand = 46;
    };
    struct Colours
    {
        static constexpr juce::uint32 background = 0xff1a1a1a, band = 0xff000000, label = 0xe6cccccc,
                                      buttonOn = 0xff66ccff, textOff = 0xff66ccff, textOn = 0xff020202;
    };

    int selectedIndex = -1;
    KavoTextButton copyButton;
    KavoDrawableButton shareButton;
    juce::ImageButton deleteButton;
    juce::Label selectionLabel;
    KavoDrawableButton addButton;
    juce::Viewport viewport;
    juce::Component content, rowsContainer;
    bool selectMode = false;
    juce::OwnedArray<AutoExercisePresetGroupRow> rows;

private:
    void makeCurrent (int index);

    juce::ListenerList<AutoExerciseGroupsListViewListener> listeners;
    juce::FlexBox mainBox, contentBox, rowsBox, bottomBox;
    std::unique_ptr<juce::Drawable> shareIcon, addIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoExerciseGroupsListView)
};
