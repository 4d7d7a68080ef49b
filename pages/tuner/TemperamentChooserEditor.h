#pragma once

#include "pages/tuner/TemperamentChooser.h"
#include "pages/tuner/TemperamentEditor.h"
#include "widgets/ConfigBaseView.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** "Alternate Temperament": the settings page on which the user chooses the
    alternate temperament, copies a temperament into a new user temperament,
    edits user temperaments, views factory ones, deletes user temperaments and
    shares them as a ".mvxemp" file. Pushed onto a ConfigNavigationController
    (the key and temperament sheet, the preferences); it fills the shell
    without scrolling.

    Below, the list with a row of buttons for browsing (New, Edit, Select) or
    selecting (Share, Select All or None, Delete, Select); over it, once New or
    Edit was used, the editor overlay. Whether the alternate temperament is
    applied at all (use_custom_temperament) is never changed here.
    Message thread only. */
class TemperamentChooserEditor : public ConfigBaseView, public juce::ComponentListener, public juce::ChangeListener
{
public:
    /** The argument has no effect; it is kept for the callers that pass it. */
    explicit TemperamentChooserEditor (bool unused = false);
    ~TemperamentChooserEditor() override;

    /** Opens the overlay on the user or factory temperament of that name; an
        unknown name leaves its previous content. isNew: the temperament is the
        copy New has just made, which Cancel removes again. */
    void showTemperamentEditor (const juce::String& name, bool isNew);

    /** Writes the selected user temperaments into the exchange file in the
        export folder and offers it to the user; a failed write offers nothing. */
    void shareSelected();
    /** Deletes the selected user temperaments, without asking. */
    void deleteSelected();
    /** Reloads the list from the model. */
    void updateControls();

    /** Removes user temperaments by name. When the current temperament was one
        of them and none is current afterwards, the factory default becomes
        current, so the temperament names shown elsewhere never go blank;
        custom_temperament follows and the pages are told. */
    static void removeUserTemperaments (const juce::StringArray& names);

    /** The exchange file that Share writes, below the export folder. */
    static juce::File getExportFile (const juce::File& exportFolder);

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    bool getUnscrolled() override;
    void buttonClicked (juce::Button*) override;
    void componentVisibilityChanged (juce::Component&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** The overlay; null until New or Edit first needs it. */
    TemperamentEditor* getEditor() const noexcept { return editor.get(); }

    TemperamentChooser chooser;
    KavoTextButton newButton;
    KavoTextButton editButton;
    KavoTextButton selectButton;
    KavoDrawableButton selectAllButton;
    KavoDrawableButton selectNoneButton;
    KavoDrawableButton shareButton;
    KavoDrawableButton deleteButton;
    /** Select All (true) or Select None (false) is offered while selecting. */
    bool selectAllNext = true;

    static constexpr const char* factoryDefaultTemperament = "Just / Pure";
    static constexpr const char* exportFolderName = "mvxemps";
    static constexpr const char* exportFileName = "MVTemperamentExport.mvxemp";

private:
    void newTemperament();
    void editTemperament();
    void selectAll();
    void selectNone();
    TemperamentEditor& getOrCreateEditor();

    std::unique_ptr<TemperamentEditor> editor;
    juce::FlexBox mainBox, buttonRow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TemperamentChooserEditor)
};
