#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

/** The on-screen piano of the tone generator and of the preset editor's drone
    keyboards: JUCE's MIDI keyboard with every key named in the user's notation.

    Each key shows the name of its note shifted by transposeOffset (the pitch the
    player reads), with the sharp and the flat spelling on black pitch classes and
    the octave number on C. While a transposition is in force the concert name of
    the key sits above it. While the live tuner hears a key's note and showLiveNote
    is set, the key is tinted by how far in or out of tune the note is.

    Playing stays the base class's job: mouse presses and the computer-key mapping
    "awsedftgyhujkolp;" turn notes on and off in the given keyboard state.

    The owner writes the public fields and repaints the keyboard when one of them
    changes. Message thread only. */
class CustomPianoKeyboard : public juce::MidiKeyboardComponent
{
public:
    CustomPianoKeyboard (juce::MidiKeyboardState& state, Orientation orientation);

    void drawWhiteNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;

    /** The label of a key: the name of note + transposeOffset. */
    juce::String getWhiteNoteText (int midiNoteNumber) override;
    /** The concert label of a key: the name of the key's own note. */
    juce::String getConcertNoteText (int midiNoteNumber);

    /** The label font on a key: height min(0.9 x keyWidth, 14), the pan-script
        typeface for the Japanese notations, squeezed to 0.8 of its width on keys
        narrower than 28 whole pixels. */
    static juce::Font labelFont (float keyWidth, float keyAreaWidth, int notation);

    /** Semitones added to a key's note for its label; 0 while nothing is transposed. */
    int transposeOffset = 0;

    juce::Colour blackLabelColour{ 0xffe6e6e6 };
    juce::Colour blackConcertColour{ 0xcce6bf40 };
    juce::Colour whiteConcertColour{ 0xb2803300 };

    juce::Colour inTuneColour{ 0xff00e600 };
    juce::Colour sharpColour{ 0xffb566c4 };
    juce::Colour flatColour{ 0xffffa61a };
    juce::Colour verySharpColour{ 0xffff00af };
    juce::Colour veryFlatColour{ 0xffff1a1a };

    // The note the live tuner hears. liveDeviation: 0 in tune, +-1 within the wider
    // range, +-2 beyond it; positive sharp. liveCents is kept for the owner's change
    // detection and not drawn.
    bool showLiveNote = false;
    int liveNote = 0;
    float liveCents = 0.0f;
    int liveDeviation = -1;

    /** The part of the key the tint covers (left edge and width as shares of the
        key's width) and its colour, for a deviation of -2 to 2 (others clamped). */
    struct LiveTint
    {
        float start;
        float share;
        juce::Colour colour;
    };
    LiveTint liveTintFor (int deviation) const noexcept;

    /** Alpha of the tint on each key colour. */
    static constexpr juce::uint8 blackTintAlpha = 0xd9;
    static constexpr juce::uint8 whiteTintAlpha = 0xb2;

private:
    void drawLiveNote (juce::Graphics&, int midiNoteNumber, juce::Rectangle<float> area, bool blackKey);
    void drawKeyTexts (juce::Graphics&, int midiNoteNumber, juce::Rectangle<float> area, bool blackKey,
                       juce::Colour labelColour, juce::Colour concertColour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomPianoKeyboard)
};
