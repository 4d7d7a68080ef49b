/*
 * Paints the piano keys on top of JUCE's MidiKeyboardComponent: fills, a tint for a live note, and
 * note names. Both key painters run in the same sequence: key fill first, then drawLiveNote, then
 * drawKeyTexts, so the tint covers the key but not its text. Names come from keyText, which takes
 * a note number after any transposition, while labelFont sizes them from the key widths. The
 * notation is read from the global gNotationType while painting, so a change to it shows at the
 * next repaint.
 */
#include "pages/tonegen/CustomPianoKeyboard.h"

#include "model/TuningManager.h"
#include "widgets/MVXLookAndFeel.h"

namespace
{
struct KeyboardSetup
{
    float keyWidth = 44.0f;
    int middleCOctave = 4;
    int scrollButtonWidth = 1; // the buttons are hidden; JUCE wants a positive width
    float blackKeyLength = 0.6f;
    // juce::Colour reads the top byte as alpha: 0xcc is 80 % opaque and 0x80 about half, so the
    // key's own colour still shows through both overlays.
    juce::uint32 keyDownOverlay = 0xcc9999bf;
    juce::uint32 mouseOverOverlay = 0x809999bf;
};
constexpr KeyboardSetup setup;

// Text placement is mostly in multiples of the font height, so label and concert text keep their
// spacing when narrow keys shrink the font.
struct LabelLayout
{
    float fontShare = 0.9f; // of the key width
    float maxFontHeight = 14.0f;
    int narrowKeyPixels = 28; // keys narrower than this squeeze their text
    float narrowScale = 0.8f;
    // Baselines and the concert label's box, in font heights above the key's bottom.
    float labelFirstBaseline = 1.5f;
    float concertBoxBottom = 2.5f;
    float concertFirstBaselineBlack = 4.0f;
    float concertFirstBaselineWhite = 4.5f;
    float verticalInset = 2.0f;
    float blackHighlightBrightness = 0.4f;
};
constexpr LabelLayout labels;

bool isBlackPitchClass (int pitchClass) noexcept
{
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

bool isJapaneseNotation (int notation) noexcept
{
    // A range test, so it relies on the Japanese notations being numbered consecutively between
    // these two constants.
    return notation >= kNotationJapanese1 && notation <= kNotationJapanese2Flat;
}

/** A key's text: both spellings on two lines for a black pitch class, the name with
    its octave on C, the plain name otherwise (also for notes below 0). */
juce::String keyText (int n)
{
    using TM = KavoAudio::TuningManager;
    const auto notation = gNotationType;
    // A transposition down can take n below 0, where the remainder is 0 or negative: -2 gives -2,
    // matches no black pitch class and gets one plain name, while -12 gives 0 and is named with
    // its octave like any C.
    const int pitchClass = n % 12; // keeps the sign of n, as the key labels always did
    if (isBlackPitchClass (pitchClass))
        return TM::getNoteNameOnly (n, true, notation, kAccidentalsSharps) + "\n" +
               TM::getNoteNameOnly (n, true, notation, kAccidentalsFlats);
    if (pitchClass == 0)
        return TM::getNoteName (n, notation, kAccidentalsOwn);
    return TM::getNoteNameOnly (n, true, notation, kAccidentalsOwn);
}

/** Two lines centred on the key, each one font height below the previous. */
void drawTwoLines (juce::Graphics& g, const juce::String& text, int x, int w, int firstBaseline)
{
    const auto lines = juce::StringArray::fromLines (text);
    // The centre of the box drawText gets for one-line texts, x + 1 and w - 1 wide, so both kinds
    // line up: x = 10, w = 40 gives 30.5.
    const float centre = (float)(x + 1) + (float)(w - 1) * 0.5f;
    // Taken from the graphics context, so the caller must set the label font first.
    const float lineHeight = g.getCurrentFont().getHeight();
    for (int i = 0; i < lines.size(); ++i)
        g.drawSingleLineText (lines[i], juce::roundToInt (centre), firstBaseline + juce::roundToInt (lineHeight * i),
                              juce::Justification::horizontallyCentred);
}
} // namespace

CustomPianoKeyboard::CustomPianoKeyboard (juce::MidiKeyboardState& state, Orientation orientation)
    : juce::MidiKeyboardComponent (state, orientation)
{
    setKeyWidth (setup.keyWidth);
    // keyText does not read this setting; the octave in a key's text comes from TuningManager.
    setOctaveForMiddleC (setup.middleCOctave);
    setScrollButtonsVisible (false);
    setScrollButtonWidth (setup.scrollButtonWidth);
    setBlackNoteLengthProportion (setup.blackKeyLength);
    setColour (keyDownOverlayColourId, juce::Colour (setup.keyDownOverlay));
    setColour (mouseOverKeyOverlayColourId, juce::Colour (setup.mouseOverOverlay));
}

juce::String CustomPianoKeyboard::getWhiteNoteText (int midiNoteNumber)
{
    // Used for black keys too: drawKeyTexts calls it for whichever key it labels.
    return keyText (midiNoteNumber + transposeOffset);
}

juce::String CustomPianoKeyboard::getConcertNoteText (int midiNoteNumber)
{
    return keyText (midiNoteNumber);
}

juce::Font CustomPianoKeyboard::labelFont (float keyWidth, float keyAreaWidth, int notation)
{
    // The height follows the nominal key width, so black and white keys share one text size. At 44
    // the share gives 39.6 and the cap of 14 applies; the cap stops mattering below a width of
    // about 15.6.
    const float height = juce::jmin (labels.fontShare * keyWidth, labels.maxFontHeight);
    auto font = isJapaneseNotation (notation) ? MVXLookAndFeel::getUniversalFont().withHeight (height)
                                              : juce::Font (height, juce::Font::plain);
    // Measured on the key actually drawn, cut to whole pixels: 27.9 counts as 27 and is squeezed,
    // 28.0 is not.
    const bool narrow = (int)keyAreaWidth < labels.narrowKeyPixels;
    return font.withHorizontalScale (narrow ? labels.narrowScale : 1.0f);
}

CustomPianoKeyboard::LiveTint CustomPianoKeyboard::liveTintFor (int deviation) const noexcept
{
    // Larger deviations share the outermost tints. Start and share are fractions of the key's
    // width: a deviation of 5 becomes 2, which on a key 40 wide tints 16 pixels from 24 to the
    // right edge. Flat tints start at the left edge, and 0 covers the whole key.
    switch (juce::jlimit (-2, 2, deviation))
    {
    case -2:
        return { 0.0f, 0.4f, veryFlatColour };
    case -1:
        return { 0.0f, 0.7f, flatColour };
    case 1:
        return { 0.3f, 0.7f, sharpColour };
    case 2:
        return { 0.6f, 0.4f, verySharpColour };
    default:
        return { 0.0f, 1.0f, inTuneColour };
    }
}

//==============================================================================
void CustomPianoKeyboard::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                         bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    // A white key neither down nor under the mouse is filled with a fully transparent colour, so
    // whatever was painted beneath stays visible.
    auto c = isDown ? findColour (keyDownOverlayColourId) : juce::Colours::transparentWhite;
    if (isOver)
        c = c.overlaidWith (findColour (mouseOverKeyOverlayColourId));
    g.setColour (c);
    g.fillRect (area);

    drawLiveNote (g, midiNoteNumber, area, false);
    drawKeyTexts (g, midiNoteNumber, area, false, textColour, whiteConcertColour);

    if (lineColour.isTransparent())
        return;
    g.setColour (lineColour);
    const int x = (int)area.getX(), y = (int)area.getY(), w = (int)area.getWidth(), h = (int)area.getHeight();
    if (getOrientation() == horizontalKeyboard)
    {
        g.fillRect (x, y, 1, h);
        // Each key draws only its leading edge, which also closes off the key before it; the last
        // key has no successor and needs a closing line.
        if (midiNoteNumber == getRangeEnd())
            g.fillRect (x + w, y, 1, h);
    }
    else
    {
        g.fillRect (x, y, w, 1);
        if (midiNoteNumber == getRangeEnd())
            g.fillRect (x, y + h, w, 1);
    }
}

void CustomPianoKeyboard::drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                         bool isDown, bool isOver, juce::Colour noteFillColour)
{
    auto c = noteFillColour;
    if (isDown)
        c = c.overlaidWith (findColour (keyDownOverlayColourId));
    if (isOver)
        c = c.overlaidWith (findColour (mouseOverKeyOverlayColourId));
    g.setColour (c);
    g.fillRect (area);

    const int x = (int)area.getX(), y = (int)area.getY(), w = (int)area.getWidth(), h = (int)area.getHeight();
    if (isDown)
    {
        // The pressed fill has the overlay mixed in, so an outline in the plain key colour keeps
        // the key's edge distinct.
        g.setColour (noteFillColour);
        g.drawRect (area);
    }
    else
    {
        // Leaves a darker rim around the highlight: a horizontal key of 30 x 90 gets an inset of 3
        // and a highlight 24 wide and 78 high, with 12 pixels left at the bottom. The minimum of 1
        // keeps a rim on tiny keys.
        const int inset = juce::jmax (1, juce::jmin (w, h) / 8);
        g.setColour (c.brighter (labels.blackHighlightBrightness));
        if (getOrientation() == horizontalKeyboard)
            g.fillRect (x + inset, y, w - 2 * inset, 7 * h / 8);
        else
            g.fillRect (x, y + inset, w, h - 2 * inset);
    }

    drawLiveNote (g, midiNoteNumber, area, true);
    drawKeyTexts (g, midiNoteNumber, area, true, blackLabelColour, blackConcertColour);
}

void CustomPianoKeyboard::drawLiveNote (juce::Graphics& g, int midiNoteNumber, juce::Rectangle<float> area,
                                        bool blackKey)
{
    if (!showLiveNote || midiNoteNumber != liveNote || getOrientation() != horizontalKeyboard)
        return;
    const auto tint = liveTintFor (liveDeviation);
    const juce::Rectangle<float> part (area.getX() + tint.start * area.getWidth(), area.getY(),
                                       tint.share * area.getWidth(), area.getHeight());
    g.setColour (tint.colour.withAlpha (blackKey ? blackTintAlpha : whiteTintAlpha));
    g.fillRect (part.toNearestInt());
}

void CustomPianoKeyboard::drawKeyTexts (juce::Graphics& g, int midiNoteNumber, juce::Rectangle<float> area,
                                        bool blackKey, juce::Colour labelColour, juce::Colour concertColour)
{
    const auto label = getWhiteNoteText (midiNoteNumber);
    // Without a transposition both texts would be equal, so the second is dropped. With an offset
    // of 2, key 60 is labelled as note 62 and its concert text names note 60.
    const auto concert = transposeOffset != 0 ? getConcertNoteText (midiNoteNumber) : juce::String();
    if (label.isEmpty() && concert.isEmpty())
        return;

    const int x = (int)area.getX(), y = (int)area.getY(), w = (int)area.getWidth(), h = (int)area.getHeight();
    const auto font = labelFont (getKeyWidth(), area.getWidth(), gNotationType);
    const float fh = font.getHeight();
    g.setFont (font);

    if (getOrientation() != horizontalKeyboard)
    {
        // The label against the key's playing end, the concert label against the other.
        const bool facingLeft = getOrientation() == verticalKeyboardFacingLeft;
        const auto box = area.reduced (labels.verticalInset).toNearestInt();
        g.setColour (labelColour);
        g.drawFittedText (label, box, facingLeft ? juce::Justification::centredLeft : juce::Justification::centredRight,
                          2);
        g.setColour (concertColour);
        g.drawFittedText (concert, box,
                          facingLeft ? juce::Justification::centredRight : juce::Justification::centredLeft, 2);
        return;
    }

    if (label.isNotEmpty())
    {
        g.setColour (labelColour);
        // Tested on the text, not on blackKey: an offset of 1 gives white key 60 the two spellings
        // of note 61. At a font height of 14 on a key 150 high the baselines fall at 129 and 143.
        if (label.containsChar ('\n'))
            drawTwoLines (g, label, x, w, y + (int)((float)h - labels.labelFirstBaseline * fh));
        else
            g.drawText (label, x + 1, y, w - 1, h - 2, juce::Justification::centredBottom, false);
    }

    if (concert.isNotEmpty())
    {
        g.setColour (concertColour);
        if (concert.containsChar ('\n'))
        {
            // Measured up from the key's bottom to clear a two-line label: on a black key 90 high
            // with a font height of 14, the concert lines sit at 34 and 48, above a label starting
            // at 69.
            const float up = blackKey ? labels.concertFirstBaselineBlack : labels.concertFirstBaselineWhite;
            drawTwoLines (g, concert, x, w, y + (int)((float)h - up * fh));
        }
        else
        {
            g.drawText (concert, x + 1, y, w - 1, (int)((float)(h - 2) - labels.concertBoxBottom * fh),
                        juce::Justification::centredBottom, false);
        }
    }
}
