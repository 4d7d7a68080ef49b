// The instrument mode, in-tune range and damping panel: its rows, the help
// sentence of each choice and what a choice sends to the pitch detector.
#include "pages/tuner/ModeRangeView.h"

#include "controller/ActionBridge.h"
#include "state/AppState.h"
#include "widgets/FlexItemSpec.h"
#include "widgets/PopupClosing.h"

#include <cmath>

namespace
{
// Colours here are ARGB with the alpha byte first: the panel is opaque, while the captions have
// alpha 0xc8 (200 of 255) and let a little of the panel show through.
constexpr juce::uint32 panelColour = 0xff1a1a1a;
constexpr juce::uint32 captionColour = 0xc8969696;
constexpr float captionHeight = 13.0f;
constexpr juce::uint32 doneColour = 0xff66ccff, doneTextOn = 0xff020202;

// JUCE makes buttons exclusive when they share a parent and a non-zero group id. The buttons of
// all three rows are direct children of the view, so each row needs its own id, or a choice in one
// row would switch off the choice in another.
enum RadioGroup
{
    modeGroup = 1,
    rangeGroup = 2,
    dampingGroup = 3
};

constexpr int joinedRight = juce::Button::ConnectedOnRight, joinedLeft = juce::Button::ConnectedOnLeft,
              joinedBoth = joinedLeft | joinedRight;

// NEEDS_TRANS only marks the text for the translation tools. The string stays in its source
// language here and is translated when the constructor builds the button.
struct RowButton
{
    const char* text;
    int edges;
    float grow;
};

struct Row
{
    juce::uint32 colour;
    int group;
};

constexpr Row modeLook{ 0xff65aacc, modeGroup }, rangeLook{ 0xff74bf7f, rangeGroup },
    dampingLook{ 0xffaca7ea, dampingGroup };

// A button's place in this row is the value stored in damp_mode, and it also indexes familyHelp
// and the rows of dampingSentences. Reordering one of them means reordering them all.
constexpr RowButton modeSpecs[] = { { NEEDS_TRANS ("Wind"), joinedRight, 1.0f },
                                    { NEEDS_TRANS ("Strings"), joinedBoth, 1.0f },
                                    { NEEDS_TRANS ("Voice"), joinedLeft, 1.0f } };
// Screen order, which is not the order of the stored levels used by the help tables.
// rangeButtonLevels translates between the two, so a position in this row must not be stored
// directly.
constexpr RowButton rangeSpecs[] = { { NEEDS_TRANS ("Wide"), joinedRight, 1.0f },
                                     { NEEDS_TRANS ("Medium"), joinedBoth, 1.5f },
                                     { NEEDS_TRANS ("Fine"), joinedBoth, 1.0f },
                                     { NEEDS_TRANS ("Ultra-Fine"), joinedLeft, 1.6f } };
// Here the position is the stored value itself: Slow is 0, Normal 1 and Fast 2, matching the
// columns of dampingSentences.
constexpr RowButton dampingSpecs[] = { { NEEDS_TRANS ("Slow"), joinedRight, 1.0f },
                                       { NEEDS_TRANS ("Normal"), joinedBoth, 1.5f },
                                       { NEEDS_TRANS ("Fast"), joinedLeft, 1.0f } };

// Help sentences, by family (wind, strings, voice) and by the stored value.
constexpr const char* familyHelp[] = { NEEDS_TRANS ("Best for brass and woodwind instruments."),
                                       NEEDS_TRANS ("Best for fretted and non-fretted stringed instruments."),
                                       NEEDS_TRANS ("Best for vocal use.") };

// By SkillMode: Medium, Fine, Ultra-Fine, Wide.
constexpr const char* windRangeHelp[] = {
    NEEDS_TRANS ("cents - For intermediate students or for players refining extreme register skills."),
    NEEDS_TRANS ("cents - For advanced control of tone and vibrato."),
    NEEDS_TRANS ("cents - For professional control of tone and vibrato."),
    NEEDS_TRANS ("cents - For beginning level students or for players developing extreme register skills.")
};
constexpr const char* voiceRangeHelp[] = {
    NEEDS_TRANS ("Moderate level tuning parameters and more control of tone."),
    NEEDS_TRANS ("Advanced level tuning parameters, narrow or no vibrato, and strong control of tone."),
    NEEDS_TRANS ("Professional level tuning parameters, narrow or no vibrato, masterful control of tone."),
    NEEDS_TRANS ("To identify the correct note is being sung without regard to fine-tuning and/or tone quality.")
};

// By damping choice: Slow, Normal, Fast.
constexpr const char* dampingSentences[3][3] = {
    { NEEDS_TRANS ("Averages pitch over a longer time span."),
      NEEDS_TRANS ("The default setting and can be used for most purposes."),
      NEEDS_TRANS ("Responds to pitch more quickly and can be used when playing short notes.") },
    { NEEDS_TRANS ("Averages pitch over a longer time span and can be used for bowed string instruments."),
      NEEDS_TRANS ("The default setting and can be used for guitar, bass and other plucked stringed instruments."),
      NEEDS_TRANS ("Responds to pitch more quickly and can be used when playing short notes.") },
    { NEEDS_TRANS ("Recommended when using faster and/or wider vibrato."),
      NEEDS_TRANS ("This setting smooths response for most vocal purposes."),
      NEEDS_TRANS (
          "Responds to pitch more quickly can be used for short notes and/or a pure, steady tone with little to "
          "no vibrato.") },
};

// The column from top to bottom, then the title row and the choice rows.
struct Layout
{
    // The minimum heights of the column entries come to 280 before margins: title 24, three
    // headers 48, three choice rows 108, help texts 20 + 30 + 30 and two gaps 20. A change here
    // has to be weighed against preferredHeight.
    static constexpr FlexItemSpec titleRow{ .minWidth = 100, .minHeight = 24, .margin = 2 };
    static constexpr FlexItemSpec header{ .minWidth = 40, .minHeight = 16, .margin = 2 };
    static constexpr FlexItemSpec choiceRow{ .minWidth = 40, .minHeight = 36, .margin = 3 };
    static constexpr FlexItemSpec modeHelp{ .minWidth = 40, .minHeight = 20, .margin = 2 };
    static constexpr FlexItemSpec help{ .minWidth = 40, .minHeight = 30, .margin = 2 };
    static constexpr FlexItemSpec gap{ .minWidth = 40, .minHeight = 10 };

    static constexpr FlexItemSpec titleSpacer{ .minWidth = 40, .minHeight = 20, .margin = 1 };
    static constexpr FlexItemSpec title{ .grow = 1, .minWidth = 60, .minHeight = 20, .margin = 1 };
    static constexpr FlexItemSpec done{ .minWidth = 60, .minHeight = 20, .margin = 1 };

    // Minimum sizes are equal for all buttons; grow shares out the spare width, so longer texts
    // such as "Ultra-Fine" (1.6) get more of it than "Fine" (1).
    static constexpr FlexItemSpec button (float grow) { return { .grow = grow, .minWidth = 40, .minHeight = 36 }; }
};

// Guards the stored settings before they are used as array indices. The size is cast to int so the
// comparison stays signed; with three buttons, 0 to 2 pass while -1 and 3 fail.
bool inRange (int value, size_t size)
{
    return value >= 0 && value < (int)size;
}

/** The stored range and damping of a family (wind for any other value). */
int& levelOf (MVConfig& c, int family)
{
    // Returned by reference because buttonClicked assigns through it, while updateState and
    // applyToDetector read through it. Each family has its own field, so going back to a mode
    // brings back the range last chosen for it.
    return family == MVConfig::strings ? c.skill_mode_string
           : family == MVConfig::voice ? c.skill_mode_voice
                                       : c.skill_mode;
}

int& dampingOf (MVConfig& c, int family)
{
    return family == MVConfig::strings ? c.string_damp_mode
           : family == MVConfig::voice ? c.voice_damp_mode
                                       : c.wind_damp_mode;
}

/** The range sentence of a family at a level (0..3). The number is rounded half to
    even, as the in-tune figures are everywhere they are printed: 2.5 cents shows 2. */
juce::String rangeHelpText (const MVConfig& c, int family, int level)
{
    // nearbyint follows the current floating-point rounding mode, which is half to even by
    // default: 2.5 gives 2 and 3.5 gives 4. std::round would give 3 for the first.
    auto whole = [] (float cents) { return (int)std::nearbyint (cents); };
    switch (family)
    {
    case MVConfig::wind:
        // The sign is given as UTF-8 bytes and so has to pass through fromUTF8; juce::String's
        // plain char constructor expects ASCII. The level indexes the arrays unchecked, so the
        // caller must have tested it.
        return juce::String::fromUTF8 ("\xc2\xb1") +
               juce::String::formatted ("%d ", whole (c.smileRangeCents[MVConfig::wind][(size_t)level])) +
               juce::translate (windRangeHelp[level]);
    // Strings show just the figure and its unit, without a sentence per level, and take the figure
    // from inTuneRangeCents where wind takes it from smileRangeCents.
    case MVConfig::strings:
        return juce::String::fromUTF8 ("\xc2\xb1") +
               juce::String::formatted (" %d ", whole (c.inTuneRangeCents[MVConfig::strings][(size_t)level])) +
               juce::translate ("cents");
    default:
        return juce::translate (voiceRangeHelp[level]);
    }
}

// Switching a radio button on also switches off the others in its group, and dontSendNotification
// covers those too. That keeps a refresh from the settings from coming back through buttonClicked
// as if the user had chosen something.
void setOn (juce::Button& b)
{
    b.setToggleState (true, juce::dontSendNotification);
}
} // namespace

//==============================================================================
ModeRangeView::ModeRangeView()
    : doneButton (juce::translate ("Done"))
{
    titleLabel.setText (juce::translate ("Mode and Range"), juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    doneButton.setButtonText (juce::translate ("Done"));
    doneButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    doneButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (doneColour));
    doneButton.setColour (juce::TextButton::textColourOffId, juce::Colour (doneColour));
    doneButton.setColour (juce::TextButton::textColourOnId, juce::Colour (doneTextOn));
    doneButton.setColour (KavoTextButton::outlineColourId, juce::Colours::transparentBlack);
    doneButton.setLookAndFeel (&doneLookAndFeel);
    doneButton.addListener (this);
    addAndMakeVisible (doneButton);

    modeHeader = makeLabel (juce::translate ("MODE"), false);
    rangeHeader = makeLabel (juce::translate ("IN-TUNE RANGE"), false);
    dampingHeader = makeLabel (juce::translate ("DAMPING"), false);
    modeHelp = makeLabel ({}, true);
    rangeHelp = makeLabel ({}, true);
    dampingHelp = makeLabel ({}, true);

    // Generic because the rows differ in length. Button i takes its text, edges and weight from
    // spec i, so a spec table needs at least as many entries as its button array.
    auto makeRow = [this] (auto& buttons, const auto& specs, const Row& row)
    {
        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i] =
                makeTextButton (juce::translate (specs[i].text), row.group, specs[i].edges, juce::Colour (row.colour));
    };
    makeRow (modeButtons, modeSpecs, modeLook);
    makeRow (rangeButtons, rangeSpecs, rangeLook);
    makeRow (dampingButtons, dampingSpecs, dampingLook);

    // Children in reading order: title, then each header, its row and its help.
    for (auto* c : { modeHeader.get(), modeHelp.get(), rangeHeader.get(), rangeHelp.get(), dampingHeader.get(),
                     dampingHelp.get() })
        addAndMakeVisible (*c);
    for (auto* row : { &modeButtons[0], &modeButtons[1], &modeButtons[2] })
        addAndMakeVisible (**row);
    for (auto& b : rangeButtons)
        addAndMakeVisible (*b);
    for (auto& b : dampingButtons)
        addAndMakeVisible (*b);

    // setSize runs resized at once, and that dereferences every label and button, so all of them
    // must exist by now. updateState comes last because the radio groups work only among buttons
    // that already have a parent.
    setSize (preferredWidth, preferredHeight);
    updateState();
}

ModeRangeView::~ModeRangeView()
{
    // A component keeps only a pointer to its look-and-feel. Clearing it here means the button no
    // longer refers to doneLookAndFeel when the members are destroyed, whatever their order.
    doneButton.setLookAndFeel (nullptr);
}

std::unique_ptr<juce::Label> ModeRangeView::makeLabel (const juce::String& text, bool help)
{
    auto label = std::make_unique<juce::Label>();
    label->setText (text, juce::dontSendNotification);
    label->setFont (juce::Font (captionHeight));
    label->setColour (juce::Label::textColourId, juce::Colour (captionColour));
    // Help sentences can run over several lines and start at the top of their area; headers are
    // one line, centred vertically.
    label->setJustificationType (help ? juce::Justification::topLeft : juce::Justification::centredLeft);
    label->setEditable (false, false, false);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    label->setInterceptsMouseClicks (false, false);
    return label;
}

std::unique_ptr<juce::TextButton> ModeRangeView::makeTextButton (const juce::String& text, int radioGroup,
                                                                 int connectedEdges, juce::Colour colour)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->addListener (this);
    button->setConnectedEdges (connectedEdges);
    button->setRadioGroupId (radioGroup);
    // Within a radio group a click switches a button on but never off, so pressing the current
    // choice leaves it selected.
    button->setClickingTogglesState (true);
    button->setColour (juce::TextButton::buttonOnColourId, colour);
    button->setColour (juce::TextButton::textColourOffId, colour);
    button->setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    button->setTitle (text);
    return button;
}

//==============================================================================
void ModeRangeView::updateState()
{
    auto& config = AppState::getInstance()->config;
    const int family = config.damp_mode;
    // An unknown family leaves the whole panel as it was. Past this point the family is a valid
    // index for the buttons and the help tables.
    if (!inRange (family, modeButtons.size()))
        return;

    setOn (*modeButtons[(size_t)family]);
    modeHelp->setText (juce::translate (familyHelp[family]), juce::dontSendNotification);

    // Range and damping are checked separately: a stored level outside the row leaves the range
    // buttons and their sentence unchanged, yet damping is still refreshed.
    if (const int level = levelOf (config, family); inRange (level, rangeButtons.size()))
    {
        // The stored level is matched against the table instead of being used as an index, because
        // the buttons stand in a different order from the levels.
        for (size_t i = 0; i < rangeButtons.size(); ++i)
            rangeButtons[i]->setToggleState (rangeButtonLevels[i] == level, juce::dontSendNotification);
        rangeHelp->setText (rangeHelpText (config, family, level), juce::dontSendNotification);
    }

    if (const int damping = dampingOf (config, family); inRange (damping, dampingButtons.size()))
    {
        setOn (*dampingButtons[(size_t)damping]);
        dampingHelp->setText (juce::translate (dampingSentences[family][damping]), juce::dontSendNotification);
    }
}

// Reads range and damping back from the settings, so a caller must store its choice first. Without
// a bridge nothing is sent, but the choice remains in the settings.
void ModeRangeView::applyToDetector (int family)
{
    auto& state = *AppState::getInstance();
    if (state.actionBridge != nullptr)
        state.actionBridge->updateSettingsForDamp (family, dampingOf (state.config, family),
                                                   levelOf (state.config, family));
}

void ModeRangeView::buttonClicked (juce::Button* button)
{
    // Handled before the toggle test below: this button is not set to toggle on a click, so that
    // test would drop its clicks.
    if (button == &doneButton)
    {
        PopupClosing::closeEnclosingSheet (*this);
        return;
    }
    // A radio button switched off by its group reports as a click too: only the
    // one switched on (or pressed again while on) is a choice.
    if (!button->getToggleState())
        return;

    auto& state = *AppState::getInstance();
    auto& config = state.config;
    // Finds the button by address and gives -1 when it is not in that row, which lets the three
    // rows be tried one after another.
    auto indexIn = [button] (const auto& buttons)
    {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].get() == button)
                return (int)i;
        return -1;
    };

    if (const int family = indexIn (modeButtons); family >= 0)
    {
        // Changing the mode also changes which range and damping apply: choosing Strings sends
        // skill_mode_string and string_damp_mode. Pressing the current mode again still sends and
        // announces the settings but skips the refresh, since nothing shown would differ.
        const int previous = config.damp_mode;
        config.damp_mode = family;
        applyToDetector (family);
        state.tuningBroadcaster.sendChangeMessage();
        if (family != previous)
            updateState();
        return;
    }
    if (const int i = indexIn (rangeButtons); i >= 0)
    {
        // Stored under the current family only; the other two keep their ranges. The write comes
        // before applyToDetector and updateState because both read the value back from the
        // settings.
        levelOf (config, config.damp_mode) = rangeButtonLevels[(size_t)i];
        applyToDetector (config.damp_mode);
        updateState();
        state.tuningBroadcaster.sendChangeMessage();
        return;
    }
    if (const int damping = indexIn (dampingButtons); damping >= 0)
    {
        // No translation table is needed here: the third button, Fast, stores 2.
        dampingOf (config, config.damp_mode) = damping;
        applyToDetector (config.damp_mode);
        updateState();
        state.tuningBroadcaster.sendChangeMessage();
    }
}

//==============================================================================
void ModeRangeView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (panelColour));
}

void ModeRangeView::resized()
{
    using L = Layout;
    // Inside this method the plain name is the view's flex box, while L::titleRow is the size
    // specification of the same name.
    titleRow = {};
    titleRow.items = { L::titleSpacer.spacer(), L::title.of (titleLabel), L::done.of (doneButton) };

    auto fillRow = [] (juce::FlexBox& box, auto& buttons, const auto& specs)
    {
        // The boxes outlive a single layout pass and items.add appends, so without this reset each
        // resize would add the row's buttons again.
        box = {};
        for (size_t i = 0; i < buttons.size(); ++i)
            box.items.add (L::button (specs[i].grow).of (*buttons[i]));
    };
    fillRow (modeRow, modeButtons, modeSpecs);
    fillRow (rangeRow, rangeButtons, rangeSpecs);
    fillRow (dampingRow, dampingButtons, dampingSpecs);

    // The rows are filled before the column that nests them.
    column = {};
    column.flexDirection = juce::FlexBox::Direction::column;
    column.items = { L::titleRow.of (titleRow),
                     L::header.of (*modeHeader),
                     L::choiceRow.of (modeRow),
                     L::modeHelp.of (*modeHelp),
                     L::gap.spacer(),
                     L::header.of (*rangeHeader),
                     L::choiceRow.of (rangeRow),
                     L::help.of (*rangeHelp),
                     L::gap.spacer(),
                     L::header.of (*dampingHeader),
                     L::choiceRow.of (dampingRow),
                     L::help.of (*dampingHelp) };
    // One call on the outer box places the nested rows and their buttons as well, so the rows need
    // no layout call of their own.
    column.performLayout (getLocalBounds());
}
