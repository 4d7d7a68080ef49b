#pragma once

#include "pages/tuner/TemperamentTuningEditTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace KavoAudio
{
class TuningManager;
}

/** The overlay of the temperament page that edits a user temperament (name,
    abbreviation and the twelve offsets) or shows a factory one read-only.

    Edits go to the table's working copy and the two fields; Done copies them
    into the user temperament, Cancel drops them (and drops the copy that New
    made). Hidden again after either; its owner refreshes its lists when it
    hides. Opened on a name that is neither a user nor a factory temperament,
    it shows what it showed last and Done and Cancel only close it.
    Message thread only. */
class TemperamentEditor : public juce::Component, public juce::Button::Listener, public juce::TextEditor::Listener
{
public:
    TemperamentEditor();
    ~TemperamentEditor() override;

    /** Edits this user temperament of the model: fields enabled, offsets
        editable, Cancel shown. */
    void editUserTemperament (KavoAudio::PitchTemperament& temperament);
    /** Shows this factory temperament: fields disabled, offsets read-only,
        Cancel hidden; Done stores nothing. */
    void viewFactoryTemperament (const KavoAudio::PitchTemperament& temperament);

    /** Done: stores the edit into the user temperament (keeping it current
        under its new name when it was current), then hides. */
    void done();
    /** Cancel: removes the user temperament that New made, then hides. */
    void cancel();

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

    /** The name the overlay was opened with. */
    juce::String openedName;
    bool isUser = false;
    /** Opened on the copy that New has just made. */
    bool isNew = false;
    /** The user temperament being edited; null while a factory one is shown. */
    KavoAudio::PitchTemperament* editedTemperament = nullptr;
    const KavoAudio::PitchTemperament* viewedTemperament = nullptr;

    juce::Label titleLabel;
    juce::Label nameCaption;
    juce::TextEditor nameField;
    juce::Label shortNameCaption;
    juce::TextEditor shortNameField;
    juce::Label offsetsCaption;
    TemperamentTuningEditTable table;
    juce::TextButton doneButton;
    juce::TextButton cancelButton;

private:
    void close();
    void showNames (const KavoAudio::PitchTemperament& temperament, bool enabled);
    /** The edited temperament when it is still in the model's user list. */
    KavoAudio::PitchTemperament* findEditedTemperament (const KavoAudio::TuningManager&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TemperamentEditor)
};
