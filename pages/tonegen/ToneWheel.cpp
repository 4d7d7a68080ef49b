// The pitch wheel's construction, note labels and their layout and fonts, and
// its keyboard focus.
#include "pages/tonegen/ToneWheel.h"

#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "state/AppState.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
/** Which notations show a label. */
enum class Shown
{
    always,
    notInMovableDoOrIndian, // the double enharmonics: no movable-Do or Indian syllable spells them
    notInIndian             // the second name of a black key: the Indian notations name each once
};

/** One note label. Sizes are for a wheel 520 pixels wide; x, w are fractions of
    the wheel's width, y of its height, x and y the label's centre. */
struct LabelSpec
{
    const char* name;
    const char* text; // UTF-8, until updateLabels names it in the notation
    bool bold;
    float size;
    float x, y, w;
    int note; // the note updateLabels names
    AccidentalOverride spelling;
    Shown shown;
    int natural; // of a double enharmonic (drawn faint): the natural it alters, else -1
};

constexpr LabelSpec labelSpecs[ToneWheel::numLabels] = {
    { "C", "C", true, 44.0f, 0.5017f, 0.0949f, 0.1959f, 60, kAccidentalsOwn, Shown::always, -1 },
    { "csLabel", "C♯", false, 40.0f, 0.6993f, 0.14f, 0.1959f, 61, kAccidentalsSharps, Shown::notInIndian, -1 },
    { "dbLabel", "D♭", false, 30.0f, 0.7061f, 0.21f, 0.1385f, 61, kAccidentalsFlats, Shown::always, -1 },
    { "bsLabel", "B♯", false, 25.0f, 0.5008f, 0.1571f, 0.1503f, 60, kAccidentalsSharps, Shown::notInMovableDoOrIndian,
      71 },
    { "dLabel", "D", true, 44.2f, 0.8429f, 0.3061f, 0.1622f, 62, kAccidentalsOwn, Shown::always, -1 },
    { "dsLabel", "D♯", false, 40.0f, 0.8944f, 0.47f, 0.1503f, 63, kAccidentalsSharps, Shown::notInIndian, -1 },
    { "ebLabel", "E♭", false, 30.0f, 0.8868f, 0.54f, 0.1385f, 63, kAccidentalsFlats, Shown::always, -1 },
    { "eLabel", "E", true, 44.0f, 0.848f, 0.6841f, 0.1723f, 64, kAccidentalsOwn, Shown::always, -1 },
    { "fbLabel", "F♭", false, 25.0f, 0.8378f, 0.7578f, 0.125f, 64, kAccidentalsFlats, Shown::notInMovableDoOrIndian,
      65 },
    { "esLabel", "E♯", false, 25.0f, 0.6995f, 0.88f, 0.1959f, 65, kAccidentalsSharps, Shown::notInMovableDoOrIndian,
      64 },
    { "fLabel", "F", true, 44.0f, 0.7095f, 0.8129f, 0.1959f, 65, kAccidentalsOwn, Shown::always, -1 },
    { "fsLabel", "F♯", false, 40.0f, 0.5034f, 0.87f, 0.1723f, 66, kAccidentalsSharps, Shown::always, -1 },
    { "gbLabel", "G♭", false, 30.0f, 0.4966f, 0.93f, 0.2095f, 66, kAccidentalsFlats, Shown::notInIndian, -1 },
    { "gLabel", "G", true, 44.0f, 0.3007f, 0.8429f, 0.1858f, 67, kAccidentalsOwn, Shown::always, -1 },
    { "abLabel", "A♭", false, 40.0f, 0.1622f, 0.68f, 0.1622f, 68, kAccidentalsFlats, Shown::always, -1 },
    { "gsLabel", "G♯", false, 30.0f, 0.1664f, 0.75f, 0.103f, 68, kAccidentalsSharps, Shown::notInIndian, -1 },
    { "aLabel", "A", true, 44.0f, 0.1039f, 0.5057f, 0.1537f, 69, kAccidentalsOwn, Shown::always, -1 },
    { "bbLabel", "B♭", false, 40.0f, 0.1554f, 0.28f, 0.1723f, 70, kAccidentalsFlats, Shown::always, -1 },
    { "asLabel", "A♯", false, 30.0f, 0.1512f, 0.35f, 0.1165f, 70, kAccidentalsSharps, Shown::notInIndian, -1 },
    { "bLabel", "B", true, 44.0f, 0.299f, 0.1473f, 0.2095f, 71, kAccidentalsOwn, Shown::always, -1 },
    { "new label", "C♭", false, 25.0f, 0.299f, 0.2111f, 0.1385f, 59, kAccidentalsFlats, Shown::notInMovableDoOrIndian,
      60 },
};

constexpr float baseWheelWidth = 520.0f;
constexpr float labelHeight = 0.08f; // of the wheel's height
constexpr float doubleEnharmonicAlpha = 0.4f;
constexpr float minimumHorizontalScale = 0.3f;
constexpr juce::uint32 labelTextColour = 0xff1d1d1d;
constexpr int initialSize = 638;

/** A double enharmonic (B♯, E♯, F♭, C♭) in a notation: the natural's name with
    the accidental the notation puts on C to make C♯ (on D to make D♭), where
    that accidental is a prefix or suffix of the names; empty where it is not. */
juce::String doubleEnharmonicName (int natural, AccidentalOverride spelling)
{
    using Names = KavoAudio::TuningManager;
    const bool sharp = spelling == kAccidentalsSharps;
    const auto plain = Names::getNoteNameOnly (sharp ? 60 : 62, true, gNotationType, kAccidentalsOwn);
    const auto altered = Names::getNoteNameOnly (61, true, gNotationType, spelling);
    const auto target = Names::getNoteNameOnly (natural, true, gNotationType, kAccidentalsOwn);
    if (plain.isEmpty() || altered.length() <= plain.length())
        return {};
    if (altered.startsWith (plain))
        return target + altered.substring (plain.length());
    if (altered.endsWith (plain))
        return altered.dropLastCharacters (plain.length()) + target;
    return {};
}

bool isJapanese (int notation)
{
    return notation >= kNotationJapanese1 && notation <= kNotationJapanese2Flat;
}

bool isMovableDo (int notation)
{
    return notation == kNotationMoveableDo || notation == kNotationMoveableDoAsc || notation == kNotationMoveableDoDesc;
}

bool isIndian (int notation)
{
    return notation == kNotationCarnatic || notation == kNotationHindustani;
}
} // namespace

// C, C♯, D, D♯, E, F, F♯, G, G♯, A, A♯, B: the labels a player focuses to play.
const std::array<int, 12> ToneWheel::playingLabelIndex = { 0, 1, 4, 5, 7, 10, 11, 13, 15, 16, 18, 19 };

ToneWheel::ToneWheel()
{
    touchVoices.fill (-1);
    isSpaceBarDown = [] { return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey); };

    setOpaque (false);
    for (int i = 0; i < numLabels; ++i)
    {
        const auto& spec = labelSpecs[i];
        auto& label = labels[(size_t)i];
        label.setName (spec.name);
        label.setText (juce::String::fromUTF8 (spec.text), juce::dontSendNotification);
        label.setFont (juce::Font (spec.size, spec.bold ? juce::Font::bold : juce::Font::plain));
        label.setJustificationType (juce::Justification::centred);
        label.setEditable (false);
        label.setColour (juce::Label::textColourId, juce::Colour (labelTextColour));
        label.setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
        label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
        label.setMinimumHorizontalScale (minimumHorizontalScale);
        // The wheel takes every press itself: a label is only a name on its face.
        label.setInterceptsMouseClicks (false, false);
        if (spec.natural >= 0)
            label.setAlpha (doubleEnharmonicAlpha);
        addAndMakeVisible (label);
    }
    for (int pc = 0; pc < 12; ++pc)
    {
        auto& label = labels[(size_t)playingLabelIndex[(size_t)pc]];
        label.setWantsKeyboardFocus (true);
        label.setExplicitFocusOrder (pc + 1); // Tab walks the pitch classes upwards
    }
    for (int i = 0; i < numLabels; ++i)
        labelBaseFonts[(size_t)i] = labels[(size_t)i].getFont();

    juce::Desktop::getInstance().addFocusChangeListener (this);
    setSize (initialSize, initialSize);
}

ToneWheel::~ToneWheel()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void ToneWheel::addListener (ToneWheelListener* listener)
{
    toneWheelListeners.add (listener); // a listener list holds each listener once
}

void ToneWheel::removeListener (ToneWheelListener* listener)
{
    toneWheelListeners.remove (listener);
}

ActionBridge* ToneWheel::bridge() const
{
    return AppState::getInstance()->actionBridge;
}

//==============================================================================
void ToneWheel::globalFocusChanged (juce::Component* focusedComponent)
{
    focusedLabel = -1;
    for (int pc = 0; pc < 12; ++pc)
        if (focusedComponent == &labels[(size_t)playingLabelIndex[(size_t)pc]])
            focusedLabel = pc;
}

//==============================================================================
void ToneWheel::updateLabels()
{
    const int notation = AppState::getInstance()->config.notation_type;
    for (int i = 0; i < numLabels; ++i)
    {
        const auto& spec = labelSpecs[i];
        auto& label = labels[(size_t)i];
        // The note's own name would repeat the natural beside it (B♯ would read C).
        auto name = spec.natural >= 0 ? doubleEnharmonicName (spec.natural, spec.spelling) : juce::String();
        if (name.isEmpty())
            name = KavoAudio::TuningManager::getNoteNameOnly (spec.note, true, gNotationType, spec.spelling);
        label.setText (name, juce::dontSendNotification);
        if (spec.shown == Shown::notInMovableDoOrIndian)
            label.setVisible (!isMovableDo (notation) && !isIndian (notation));
        else if (spec.shown == Shown::notInIndian)
            label.setVisible (!isIndian (notation));
    }
    updateFonts();
}

void ToneWheel::updateFonts()
{
    const float factor = (float)getWidth() / baseWheelWidth;
    const bool universal = isJapanese (gNotationType);
    for (int i = 0; i < numLabels; ++i)
    {
        const float height = labelBaseFonts[(size_t)i].getHeight() * factor;
        labels[(size_t)i].setFont (universal ? MVXLookAndFeel::getUniversalFont().withHeight (height)
                                             : labelBaseFonts[(size_t)i].withHeight (height));
    }
}

void ToneWheel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int labelH = juce::roundToInt (labelHeight * (float)h);
    for (int i = 0; i < numLabels; ++i)
    {
        const auto& spec = labelSpecs[i];
        const int centreX = juce::roundToInt (spec.x * (float)w);
        const int centreY = juce::roundToInt (spec.y * (float)h);
        const int labelW = juce::roundToInt (spec.w * (float)w);
        labels[(size_t)i].setBounds (centreX - labelW / 2, centreY - labelH / 2, labelW, labelH);
    }
    updateFonts();
    renderFace();
}
