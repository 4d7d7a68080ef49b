#pragma once

#include "pages/tuner/KeyNameLookAndFeel.h"
#include "widgets/ConfigBaseView.h"
#include "widgets/DrawableComponent.h"
#include "widgets/KavoChoiceButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** "Key/Temperament": the small settings page on which the user picks the key
    centre, flats or sharps, equal or alternate temperament, what a tap on a
    page's temperament button does, the note-name notation and the concert A
    reference. Shown as the root page of KeyTemperamentNavView; "Edit" pushes
    the temperament chooser and editor over it.

    The fields below only mirror the settings, which stay the truth: every
    action writes them at once and hands key and temperament to the controller,
    which tells the pages. The page listens to no broadcaster; it re-reads the
    settings when its shell shows and after each of its own actions.

    The key buttons show written pitch while the stored key is sounding pitch:
    with transpose_note t, button i stands for the key (i + t) mod 12.
    Message thread only. */
class KeyTemperamentView : public ConfigBaseView, public juce::Value::Listener
{
public:
    /** The controller operations the page calls. The application's forwards
        to AppState's ActionBridge (nothing while there is none); tests put a
        recording double in its place. */
    struct Controller
    {
        virtual ~Controller() = default;
        virtual void setAReferenceHz (double hz);
        virtual void setUseCustomTemperament (bool on);
    };

    KeyTemperamentView();
    ~KeyTemperamentView() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    /** Re-reads the settings (updateFromConfig). */
    void updateState() override;
    /** The page lays itself out in resized; nothing to stack here. */
    void updateLayout() override;
    /** Only the reference button: opens the keypad on referenceValue. */
    void buttonClicked (juce::Button*) override;
    /** 454 until the first layout, then what the column needs. */
    int getContentHeight() override;
    /** Only the notation chooser: stores and announces the chosen notation. */
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;
    /** A reference from the keypad; ignored while suppressValueChange is set. */
    void valueChanged (juce::Value&) override;

    /** The fields from the settings, the reference value reloaded with its
        change suppressed, then updateNoteNames. */
    void updateFromConfig();
    /** Key names, every toggle, the reference text, the notation chosen and
        the alternate temperament's name, from the fields and the settings. */
    void updateNoteNames();
    /** Writes the fields into the settings and applies key and temperament
        through the controller; with changeNotationAccidentals the notation
        also moves to the sharp or flat member of its family. */
    void setMainConfigFromState (bool changeNotationAccidentals);
    /** Stores what a tap on the temperament button does; nothing is announced. */
    void setTapChangesTemperament (bool changes);

    /** A tap on key button i (0 = written C). */
    void keyButtonClicked (int index);
    void setSharp (bool sharps);
    void setMinor (bool isMinor);
    void setUseCustom (bool custom);
    /** Pushes the temperament chooser and editor over this page. */
    void editTemperaments();

    /** The notation the flat and sharp buttons move a notation to. */
    static int notationWithAccidentals (int notation, bool sharps);

    /** Where the page's calls go; the application's controller unless replaced. */
    Controller* controller;

    // Page state; every field mirrors a setting.
    int key = -1; // sounding pitch class 0..11; -1 until first read
    bool minor = false;
    bool sharp = false;
    bool useCustom = false;
    bool tapChanges = false;
    /** Set while the program writes referenceValue: the change is not the user's. */
    bool suppressValueChange = false;
    /** Concert A in Hz, bound to the keypad. */
    juce::Value referenceValue;

    // Declared before the buttons that use them, so they outlive them.
    MVXBigTextLookAndFeel tapLookAndFeel{ 13.0f };
    KeyNameLookAndFeel keyLookAndFeel;

    // The children, in the order they are added (later ones lie on top).
    std::unique_ptr<DrawableComponent> keyboardPanel, temperamentPanel, referencePanel;
    std::array<KavoTextButton, 12> keyButtons; // written C .. B
    juce::TextButton flatButton, sharpButton, majorButton, minorButton;
    juce::Label temperamentHeader;
    juce::TextButton equalButton, alternateButton;
    juce::Label alternateCaption;
    KavoTextButton editButton;
    juce::Label tapCaption, longPressHint;
    juce::TextButton showsPopupButton, changesTemperamentButton;
    juce::Label keyHeader;
    KavoChoiceButton notationChooser{ juce::String() };
    KavoTextButton referenceButton;
    juce::Label referenceCaption, referenceValueLabel, unitLabel, notationCaption;

    static constexpr int initialContentHeight = 454;
    static constexpr juce::uint32 backgroundColour = 0xff1a1a1a;
    static constexpr juce::uint32 panelColour = 0xff070707;

private:
    void setUpChildren();
    void layOutPanels();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyTemperamentView)
};
