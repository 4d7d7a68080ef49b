// Construction, settings and actions of the key and temperament page; its
// layout is in KeyTemperamentViewLayout.cpp.
#include "pages/tuner/KeyTemperamentView.h"

#include "controller/ActionBridge.h"
#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "pages/tonegen/TransposeChooser.h"
#include "pages/tuner/TemperamentChooserEditor.h"
#include "state/AppState.h"
#include "widgets/ColourSetting.h"
#include "widgets/NumericEntryView.h"
#include "widgets/TextCase.h"

#include <algorithm>

namespace
{
// Dereferenced without a check, so the page may be used only while the application state exists.
AppState& appState()
{
    return *AppState::getInstance();
}

// One controller shared by the pages. As a function-local static it is built on first use and
// lasts until the program exits, so a page can hold a plain pointer to it.
KeyTemperamentView::Controller& applicationController()
{
    static KeyTemperamentView::Controller controller;
    return controller;
}

/** A pitch class 0..11 of any whole number of semitones. */
int pitchClass (int semitones)
{
    // C++ keeps the sign in %, so the added 12 is needed: -14 gives -2, then 10.
    return ((semitones % 12) + 12) % 12;
}

// Where the flat and sharp buttons move a notation, indexed by notation. The
// moveable-Do, Indian and Chinese notations stay: they name degrees or have no
// sharp and flat members, and the key names follow the accidental choice anyway.
struct AccidentalMove
{
    // Both are notation codes, that is, indices into the same table.
    int withSharps, withFlats;
};
// A row's position is its notation code, so a code inserted in the enum needs a row at the same
// place; a row left out at the end would be zero-filled and lead to code 0. Code 3 moves to 4 with
// sharps and to 5 with flats, and codes 4 and 5 carry the same pair, so repeated taps just switch
// between the two.
constexpr std::array<AccidentalMove, kNumNotationTypes> accidentalMoves{ {
    { 1, 2 },   { 1, 2 },   { 1, 2 },                                       // English
    { 4, 5 },   { 4, 5 },   { 4, 5 },                                       // fixed Do
    { 6, 6 },   { 7, 7 },   { 8, 8 },                                       // moveable Do
    { 10, 11 }, { 10, 11 }, { 10, 11 },                                     // French
    { 13, 14 }, { 13, 14 }, { 13, 14 },                                     // Northern European
    { 15, 15 }, { 16, 16 },                                                 // Carnatic, Hindustani
    { 18, 19 }, { 18, 19 }, { 18, 19 }, { 21, 22 }, { 21, 22 }, { 21, 22 }, // Japanese 1 and 2
    { 23, 23 },                                                             // Chinese
} };

// Depends on the moveable Do codes lying next to each other, as their rows in the table do.
bool isMoveableDo (int notation)
{
    return notation >= kNotationMoveableDo && notation <= kNotationMoveableDoDesc;
}

bool isBlackKey (int pitchClass)
{
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

// One row per label, applied by addLabels. The pointer to member names the label, and the loop
// resolves it on the page being built.
struct LabelSetup
{
    juce::Label KeyTemperamentView::*label;
    const char* name;
    const char* text; // translated; empty: set from the settings
    float fontHeight;
    float alpha;
    int justification;
    bool upperCase = false;
};
// Plain ints, as LabelSetup stores them; addLabels turns them back into a juce::Justification.
constexpr int left = juce::Justification::centredLeft;
constexpr int centred = juce::Justification::centred;
constexpr int centredBottom = juce::Justification::centredBottom;
constexpr int centredRight = juce::Justification::centredRight;

// One row per toggle, applied by addToggles. Buttons with the same radioGroup exclude each other,
// and a null text leaves the button's text to other code.
struct ToggleSetup
{
    juce::TextButton KeyTemperamentView::*button;
    const char* name;
    const char* text; // translated; the accidental signs and the alternate name are not
    int connectedEdges;
    int radioGroup;
    bool shown = true;
};
// The left button of a pair is joined on its right edge and the right one on its left, so the two
// look like one control.
constexpr int onRight = juce::Button::ConnectedOnRight;
constexpr int onLeft = juce::Button::ConnectedOnLeft;

using V = KeyTemperamentView;

// Labels are read, never edited; their editor colours follow the kit's rule.
constexpr ColourSetting labelColours[] = {
    { juce::Label::textWhenEditingColourId, 0xff000000 },
    { juce::Label::backgroundWhenEditingColourId, 0x00000000 },
};
} // namespace

//==============================================================================
void KeyTemperamentView::Controller::setAReferenceHz (double hz)
{
    // Without a bridge the request is dropped; valueChanged then reloads the settings, so the
    // display goes back to the reference in force.
    if (auto* bridge = appState().actionBridge)
        bridge->setAReferenceHz (hz);
}

void KeyTemperamentView::Controller::setUseCustomTemperament (bool on)
{
    // The caller has already stored the settings; without a bridge nothing further happens.
    if (auto* bridge = appState().actionBridge)
        bridge->setUseCustomTemperament (on);
}

//==============================================================================
KeyTemperamentView::KeyTemperamentView()
    : controller (&applicationController())
    , editButton (TRANS ("Edit"))
{
    title = TRANS ("Key/Temperament");
    // shortTitle stays empty: the page pushed by Edit shows "< " alone.
    contentHeight = initialContentHeight;

    // Children first: updateFromConfig sets button states and selects among the notation items
    // that setUpChildren adds.
    setUpChildren();

    // Raised before listening starts, so the first load of the reference is not taken for an entry
    // by the user.
    suppressValueChange = true;
    referenceValue.addListener (this);
    updateFromConfig();
}

KeyTemperamentView::~KeyTemperamentView()
{
    referenceValue.removeListener (this);
    notationChooser.removeListener (this);
    referenceButton.removeListener (this);
    // JUCE requires that no component still uses a look-and-feel when that is destroyed. Detaching
    // the buttons here makes the order in which the members go irrelevant.
    for (auto* b : { &showsPopupButton, &changesTemperamentButton })
        b->setLookAndFeel (nullptr);
    for (auto& b : keyButtons)
        b.setLookAndFeel (nullptr);
}

void KeyTemperamentView::setUpChildren()
{
    // Each panel takes over its shape and lets clicks pass, being mere background.
    auto makePanel = []
    {
        auto shape = std::make_unique<juce::DrawableRectangle>();
        shape->setFill (juce::Colour (panelColour));
        auto panel = DrawableComponent::create (std::move (shape));
        panel->setInterceptsMouseClicks (false, false);
        return panel;
    };
    keyboardPanel = makePanel();
    temperamentPanel = makePanel();
    referencePanel = makePanel();
    // Added before the other children, so the panels are drawn behind the controls that follow.
    for (auto* panel : { keyboardPanel.get(), temperamentPanel.get(), referencePanel.get() })
        addAndMakeVisible (*panel);

    // Index i is the written pitch class on the button, not the stored key; keyButtonClicked
    // converts it with the transposition. The click handler captures it by value because the loop
    // variable is gone when the click comes.
    for (int i = 0; i < 12; ++i)
    {
        auto& b = keyButtons[(size_t)i];
        b.setName ("keyButton" + juce::String (i));
        b.setLookAndFeel (&keyLookAndFeel);
        b.onPlainClick = [this, i] { keyButtonClicked (i); };
        addAndMakeVisible (b);
    }

    // The remaining children, in the order they are added.
    const ToggleSetup accidentals[] = {
        { &V::flatButton, "flatButton", nullptr, onRight, 1 },
        { &V::sharpButton, "sharpButton", nullptr, onLeft, 1 },
        { &V::majorButton, "majorButton", NEEDS_TRANS ("Major"), onRight, 2, false },
        { &V::minorButton, "minorButton", NEEDS_TRANS ("Minor"), onLeft, 2, false },
    };
    // The alternate button has no fixed text: updateNoteNames gives it the name of the chosen
    // temperament.
    const ToggleSetup temperaments[] = {
        { &V::equalButton, "equalButton", NEEDS_TRANS ("Equal"), onRight, 3 },
        { &V::alternateButton, "alternateButton", nullptr, onLeft, 3 },
    };
    const ToggleSetup tapChoices[] = {
        { &V::showsPopupButton, "showsPopupButton", NEEDS_TRANS ("Shows Popup"), onRight, 4 },
        { &V::changesTemperamentButton, "changesTemperamentButton", NEEDS_TRANS ("Changes Temperament"), onLeft, 4 },
    };
    // The tables are split this finely because children are added table by table, with single
    // buttons and the notation chooser coming in between.
    const LabelSetup temperamentLabels[] = {
        { &V::temperamentHeader, "temperamentHeader", NEEDS_TRANS ("Temperament"), 13.0f, 0.5f, left, true },
    };
    const LabelSetup alternateLabels[] = {
        { &V::alternateCaption, "alternateCaption", NEEDS_TRANS ("Alternate Temperament"), 14.0f, 0.9f, left },
    };
    const LabelSetup tapLabels[] = {
        { &V::tapCaption, "tapCaption", NEEDS_TRANS ("Temperament Button Tap"), 14.0f, 0.9f, left },
        { &V::longPressHint, "longPressHint", NEEDS_TRANS ("A long press will perform the other action"), 12.0f, 0.65f,
          centred },
    };
    const LabelSetup keyLabels[] = {
        { &V::keyHeader, "keyHeader", NEEDS_TRANS ("Key Center"), 13.0f, 0.5f, left, true },
    };
    const LabelSetup referenceLabels[] = {
        { &V::referenceCaption, "referenceCaption", NEEDS_TRANS ("Concert A Ref"), 13.0f, 1.0f, centredBottom },
        { &V::referenceValueLabel, "referenceValue", "", 17.0f, 1.0f, centred },
        { &V::unitLabel, "unit", NEEDS_TRANS ("Hz"), 13.0f, 1.0f, centredRight },
        { &V::notationCaption, "notationCaption", NEEDS_TRANS ("Notation"), 13.0f, 1.0f, centredBottom },
    };

    // Taking the table by reference keeps its array type and length, so the range loop works for
    // tables of different sizes.
    auto addToggles = [this] (const auto& table)
    {
        for (const auto& t : table)
        {
            auto& b = this->*(t.button);
            b.setName (t.name);
            if (t.text != nullptr)
                b.setButtonText (juce::translate (t.text));
            b.setConnectedEdges (t.connectedEdges);
            // A click does not flip the toggles: updateNoteNames sets them
            // quietly, so turning off a radio partner calls no second action.
            b.setRadioGroupId (t.radioGroup);
            // Added hidden, then shown if the row says so; the Major and Minor buttons start out
            // hidden.
            addChildComponent (b);
            b.setVisible (t.shown);
        }
    };
    auto addLabels = [this] (const auto& table)
    {
        for (const auto& l : table)
        {
            auto& label = this->*(l.label);
            label.setName (l.name);
            const auto text = juce::translate (l.text);
            label.setText (l.upperCase ? TextCase::upper (text) : text, juce::dontSendNotification);
            label.setFont (juce::Font (l.fontHeight));
            label.setAlpha (l.alpha);
            label.setJustificationType (juce::Justification (l.justification));
            label.setEditable (false);
            applyColours (label, labelColours);
            addAndMakeVisible (label);
        }
    };

    // Set here and left alone by addToggles, for which a null text means no change. The UTF-8
    // bytes are spelled out, so the result does not depend on the encoding of the source.
    flatButton.setButtonText (juce::String::fromUTF8 ("\xe2\x99\xad"));  // ♭
    sharpButton.setButtonText (juce::String::fromUTF8 ("\xe2\x99\xaf")); // ♯
    addToggles (accidentals);
    addLabels (temperamentLabels);
    addToggles (temperaments);
    addLabels (alternateLabels);
    editButton.setName ("editButton");
    editButton.setTitle (TRANS ("Alternate Temperament"));
    addAndMakeVisible (editButton);
    addLabels (tapLabels);
    for (auto* b : { &showsPopupButton, &changesTemperamentButton })
        b->setLookAndFeel (&tapLookAndFeel);
    addToggles (tapChoices);
    addLabels (keyLabels);

    notationChooser.setName ("notationChooser");
    notationChooser.setTitle (TRANS ("Choose Notation"));
    // The item id is the notation code plus one, so code 0 gets id 1. updateNoteNames adds the
    // same one when it selects, and choiceButtonSelected takes it off again.
    for (const int notation : TransposeChooser::notationOrder)
        notationChooser.addItem (KavoAudio::TuningManager::getNotationNameForType ((NotationType)notation),
                                 notation + 1);
    addAndMakeVisible (notationChooser);

    referenceButton.setName ("pitchref");
    referenceButton.setTitle (TRANS ("Concert A Ref"));
    addAndMakeVisible (referenceButton);
    addLabels (referenceLabels);
    // The value and its unit lie over the reference button: a tap on them is a tap on it.
    for (auto* label : { &referenceValueLabel, &unitLabel })
        label->setInterceptsMouseClicks (false, false);

    // Each pair feeds one setter with false or true, so a single bool stands behind its two
    // buttons.
    flatButton.onClick = [this] { setSharp (false); };
    sharpButton.onClick = [this] { setSharp (true); };
    majorButton.onClick = [this] { setMinor (false); };
    minorButton.onClick = [this] { setMinor (true); };
    equalButton.onClick = [this] { setUseCustom (false); };
    alternateButton.onClick = [this] { setUseCustom (true); };
    showsPopupButton.onClick = [this] { setTapChangesTemperament (false); };
    changesTemperamentButton.onClick = [this] { setTapChangesTemperament (true); };
    editButton.onPlainClick = [this] { editTemperaments(); };
    referenceButton.addListener (this);
    notationChooser.addListener (this);
}

//==============================================================================
void KeyTemperamentView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void KeyTemperamentView::updateState()
{
    updateFromConfig();
}

void KeyTemperamentView::updateLayout() {}

int KeyTemperamentView::getContentHeight()
{
    return contentHeight;
}

//==============================================================================
int KeyTemperamentView::notationWithAccidentals (int notation, bool sharps)
{
    // An unknown code comes back unchanged and does not index the table.
    if (!NotationInfo::isValidCode (notation))
        return notation;
    const auto& move = accidentalMoves[(size_t)notation];
    return sharps ? move.withSharps : move.withFlats;
}

// Loads the settings into the page's own copies, then redraws from them. The copies must be fresh
// before a setter runs, because setMainConfigFromState writes all of them back, not just the one
// that changed.
void KeyTemperamentView::updateFromConfig()
{
    const auto& config = appState().config;
    // The stored key is a float and may lie outside one octave: 13.0 becomes 1.
    key = pitchClass (juce::roundToInt (config.key_note));
    minor = config.key_note_minor;
    sharp = config.key_note_sharp;
    useCustom = config.use_custom_temperament;
    tapChanges = config.tap_switch_temperament;

    // Value listeners hear of a change asynchronously: deliver it now, while
    // the flag says it is only the display catching up. The flag stays up
    // until the reference button is tapped.
    suppressValueChange = true;
    referenceValue = config.reference_freq;
    // The synchronous send also cancels the queued one, so no late message can arrive after the
    // reference button has lowered the flag.
    referenceValue.getValueSource().sendChangeMessage (true);
    updateNoteNames();
}

// Redraws from two sources: the toggles follow the page's own copies, while transposition,
// reference and temperament name come from the settings. A setter can therefore redraw before it
// stores.
void KeyTemperamentView::updateNoteNames()
{
    const auto& config = appState().config;
    // The buttons carry written notes, while key is the sounding one: with transpose_note -2 and
    // key 10, 10 + 2 = 12 folds to 0 and button 0 lights.
    const int lit = pitchClass (key - config.transpose_note);
    const int notation = (int)gNotationType;
    const auto accidentals = sharp ? kAccidentalsSharps : kAccidentalsFlats;
    if (const bool universal = KeyNameLookAndFeel::needsUniversalFont (notation);
        universal != keyLookAndFeel.universalFont)
    {
        keyLookAndFeel.universalFont = universal;
        // Repainted by hand because setButtonText does so only when the text differs, and a name
        // may be the same in both notations.
        for (auto& b : keyButtons)
            b.repaint();
    }

    for (int i = 0; i < 12; ++i)
    {
        // Black keys follow the flat or sharp choice, and so does B while it is
        // the key; the other white keys keep the notation's own spelling.
        const bool followsChoice = isBlackKey (i) || (i == 11 && key == 11);
        const auto choice = followsChoice ? accidentals : kAccidentalsOwn;
        // Moveable Do has no fixed name for a pitch, so its buttons get their names from a
        // different lookup.
        auto name = isMoveableDo (notation)
                        ? KavoAudio::TuningManager::getNoteNameOnlyCommon (i, false, choice)
                        : KavoAudio::TuningManager::getNoteNameOnly (i, true, gNotationType, choice, false);
        // A minor key shows in lower-case names on all twelve buttons.
        if (minor)
            name = name.toLowerCase();
        auto& b = keyButtons[(size_t)i];
        b.setButtonText (name);
        b.setToggleState (i == lit, juce::dontSendNotification);
    }

    sharpButton.setToggleState (sharp, juce::dontSendNotification);
    flatButton.setToggleState (!sharp, juce::dontSendNotification);
    minorButton.setToggleState (minor, juce::dontSendNotification);
    majorButton.setToggleState (!minor, juce::dontSendNotification);
    equalButton.setToggleState (!useCustom, juce::dontSendNotification);
    alternateButton.setToggleState (useCustom, juce::dontSendNotification);
    showsPopupButton.setToggleState (!tapChanges, juce::dontSendNotification);
    changesTemperamentButton.setToggleState (tapChanges, juce::dontSendNotification);

    // %g drops trailing zeros and keeps six significant digits: 440.0 shows as 440, 442.5 as
    // 442.5.
    referenceValueLabel.setText (juce::String::formatted ("%g", config.reference_freq), juce::dontSendNotification);

    const auto& offered = TransposeChooser::notationOrder;
    // The chooser has items just for the notations in this list, so the code is looked up before
    // it is selected.
    if (std::find (offered.begin(), offered.end(), config.notation_type) != offered.end())
        notationChooser.setSelectedId (config.notation_type + 1);
    else
    {
        // Chosen elsewhere (the preferences offer more): no entry is chosen,
        // and the label still names the notation in force.
        notationChooser.setSelectedItemIndex (-1);
        notationChooser.setLabelText (
            KavoAudio::TuningManager::getNotationNameForType ((NotationType)config.notation_type));
    }

    // translate returns a name it has no entry for unchanged, so such a temperament shows as it is
    // stored.
    alternateButton.setButtonText (juce::translate (config.custom_temperament));
}

// Stores the page's copies, moves the notation if asked, then calls the controller. The order
// matters: the call passes on just useCustom, so key and mode must be in the settings by then.
void KeyTemperamentView::setMainConfigFromState (bool changeNotationAccidentals)
{
    auto& config = appState().config;
    config.use_custom_temperament = useCustom;
    config.key_note_minor = minor;
    config.key_note_sharp = sharp;
    config.key_note = (float)key;
    config.tap_switch_temperament = tapChanges;

    if (changeNotationAccidentals)
    {
        // With sharp false, code 0 or 1 becomes 2, while code 15 stays 15.
        config.notation_type = notationWithAccidentals (config.notation_type, sharp);
        config.notation_type_name =
            KavoAudio::TuningManager::getNotationNameForType ((NotationType)config.notation_type);
        // The global has to change before updateNoteNames, which takes the names from it.
        gNotationType = (NotationType)config.notation_type;
        updateNoteNames();
    }

    // The controller hands key and temperament to both pitch detectors,
    // recomputes the reference, tells the pages and re-sounds held notes.
    controller->setUseCustomTemperament (useCustom);
}

// Bypasses setMainConfigFromState: what a tap does has no effect on the tuning, so the controller
// is not called.
void KeyTemperamentView::setTapChangesTemperament (bool changes)
{
    tapChanges = changes;
    appState().config.tap_switch_temperament = changes;
    changesTemperamentButton.setToggleState (changes, juce::dontSendNotification);
    showsPopupButton.setToggleState (!changes, juce::dontSendNotification);
}

//==============================================================================
void KeyTemperamentView::keyButtonClicked (int index)
{
    // The reverse of the step in updateNoteNames: button 0 with transpose_note -2 gives key 10,
    // which lights button 0 again.
    key = pitchClass (index + appState().config.transpose_note);
    for (int i = 0; i < 12; ++i)
        keyButtons[(size_t)i].setToggleState (i == index, juce::dontSendNotification);
    setMainConfigFromState (false);
}

void KeyTemperamentView::setSharp (bool sharps)
{
    // The first redraw pairs the new accidentals with the old notation; setMainConfigFromState
    // then moves the notation and redraws.
    sharp = sharps;
    updateNoteNames();
    setMainConfigFromState (true);
}

void KeyTemperamentView::setMinor (bool isMinor)
{
    // The notation is moved here as well, so one with its own spelling, such as code 0, becomes 1
    // or 2 after a change of mode too.
    minor = isMinor;
    updateNoteNames();
    setMainConfigFromState (true);
}

void KeyTemperamentView::setUseCustom (bool custom)
{
    useCustom = custom;
    updateNoteNames();
    // False keeps the notation, since the choice of temperament has no bearing on how notes are
    // spelled.
    setMainConfigFromState (false);
}

void KeyTemperamentView::editTemperaments()
{
    // The page stack takes over the editor; the overlay's listeners are told once it has been
    // pushed.
    pushBaseView (std::make_unique<TemperamentChooserEditor>());
    appState().touchOverlayBroadcaster.sendChangeMessage();
}

void KeyTemperamentView::buttonClicked (juce::Button* b)
{
    if (b != &referenceButton)
        return;
    // From here on a change of referenceValue counts as the user's. The flag is lowered before the
    // entry opens, since the entry is given that same value to edit.
    suppressValueChange = false;
    NumericEntryView::launchEntry (referenceValue, &referenceButton, false, true, true);
}

void KeyTemperamentView::valueChanged (juce::Value& v)
{
    // The listener may be handed a copy of the Value, so the sources are compared, not the
    // addresses.
    if (!v.refersToSameSourceAs (referenceValue) || suppressValueChange)
        return;
    // Text that is no number converts to 0, so it is refused here together with negative values.
    const double hz = referenceValue.getValue();
    if (hz > 0.0)
        controller->setAReferenceHz (hz);
    // Shows the reference in force, whatever was refused; the reload is not a change.
    updateFromConfig();
}

void KeyTemperamentView::choiceButtonSelected (KavoChoiceButton* button, int, int id)
{
    if (button != &notationChooser)
        return;
    auto& config = appState().config;
    // Takes off the one added to the item ids: id 1 is code 0. The sharp or flat choice stays as
    // it was.
    config.notation_type = id - 1;
    config.notation_type_name = notationChooser.getItemText();
    // Set before the broadcast, so listeners find the new notation both in the global and in the
    // settings.
    gNotationType = (NotationType)config.notation_type;
    appState().tuningBroadcaster.sendChangeMessage();
    updateFromConfig();
}
