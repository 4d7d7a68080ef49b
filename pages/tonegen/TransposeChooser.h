#pragma once

#include "pages/tonegen/TransposeInstrListModel.h"
#include "pages/tonegen/TransposeListModel.h"
#include "pages/tonegen/TransposeOctaveListModel.h"
#include "widgets/KavoChoiceButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"
#include "widgets/TouchOverlayHook.h"

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The pop-up in which the player says which transposing instrument they
    play, so that notes are named and sounded in written pitch: a transposition
    in semitones, an octave shift, a choice by instrument name, four quick
    buttons for favourite transpositions, the note-name notation and the
    concert A reference.

    It keeps no state of its own: every choice goes straight into the settings
    and is announced on AppState's tuning broadcaster, and refreshData reads
    everything back. The opener sizes it, calls refreshData and shows it in a
    call-out box (or a dialog window). Message thread only. */
class TransposeChooser : public juce::Component,
                         public juce::Button::Listener,
                         public juce::Label::Listener,
                         public juce::ComboBox::Listener,
                         public KavoChoiceButton::Listener,
                         public juce::Value::Listener,
                         public juce::MultiTimer
{
public:
    TransposeChooser();
    ~TransposeChooser() override;

    /** Brings every control in line with the settings. */
    void refreshData();

    /** Selects the rows of the stored transposition and octave (none where a
        list cannot show the value), with withInstrument also the first
        instrument of that transposition, and lights the quick buttons that
        hold it, or hold it an octave away. */
    void updateSelectedState (bool withInstrument);

    /** Labels each quick button with the key of its slot's transposition. */
    void updateQuickButtons();

    void buttonClicked (juce::Button*) override;
    void valueChanged (juce::Value&) override;
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;
    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override {}
    void comboBoxChanged (juce::ComboBox*) override {}

    /** Press and release on the quick buttons: a hold opens the slot's set-up. */
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback (int timerId) override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    /** The quick-button set-up list's rows. */
    enum QuickSetupItem
    {
        setToCurrent = 0,
        resetToDefault = 1
    };
    /** What a choice in a quick button's set-up list does: stores the
        transposition in the slot, or the slot's default. */
    void applyQuickSetup (int slot, int item, int transposition);

    static constexpr int numQuickButtons = 4;
    static constexpr int holdTimerId = 1000;
    static constexpr int holdMs = 800;
    /** Delay before a quick button closes the sheet, so the lit button shows. */
    static constexpr int quickCloseDelayMs = 300;

    /** The notations offered, in their order; an entry's id is its code + 1. */
    static constexpr std::array<int, 20> notationOrder{ 0,  2,  1,  5,  4,  11, 10, 6,  7,  8,
                                                        13, 14, 15, 16, 17, 19, 18, 20, 22, 21 };

    /** The look of the quick buttons; declared before them so it outlives them. */
    MVXBigTextLookAndFeel quickLookAndFeel{ 20.0f };

    juce::ListBox semitoneList, octaveList, instrumentList;
    juce::Label transposeLabel, notationCaption;
    juce::Label concertACaption, concertAValue, concertAUnit;
    KavoTextButton concertAButton;
    KavoChoiceButton notationChoice{ juce::String() };
    std::array<std::unique_ptr<KavoTextButton>, numQuickButtons> quickButtons;

    TransposeListModel semitoneModel{ *this };
    TransposeOctaveListModel octaveModel{ *this };
    TransposeInstrListModel instrumentModel{ *this };

    /** The quick button held down; -1 when none. */
    int pressedQuickButton = -1;
    /** The reference in Hz, bound to the keypad. */
    juce::Value referenceValue;
    /** Set while refreshData writes referenceValue. */
    bool updatingValue = false;
    /** A quick button closes the enclosing sheet. */
    bool dismissOnQuick = true;

    TouchOverlayHook touchOverlay{ *this };

private:
    void quickButtonClicked (int slot);
    void showQuickSetup (int slot);
    void updateQuickButtonStates();
    int quickButtonIndex (const juce::Component*) const;

    /** The held quick button opened its set-up: its release is not a click. */
    bool holdFired = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransposeChooser)
};
