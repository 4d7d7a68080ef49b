#pragma once

#include "pages/tonegen/TransposeRowListModel.h"

#include <array>

/** The transposition chooser's instrument list: transposing instruments by
    name, each with its transposition in semitones and octaves. Row 0 is the
    list's header and stands for nothing. */
class TransposeInstrListModel : public TransposeRowListModel
{
public:
    struct Instrument
    {
        const char* name; // shown translated; UTF-8
        int semitones;
        int octaves;
    };

    // clang-format off
    static constexpr std::array<Instrument, 29> instruments{ {
        { NEEDS_TRANS ("[By Instrument]"),      0,  0 },
        { NEEDS_TRANS ("Concert Instrs"),       0,  0 },
        { NEEDS_TRANS ("Piccolo"),              0,  1 },
        { NEEDS_TRANS ("Flute"),                0,  0 },
        { NEEDS_TRANS ("Alto Flute (G)"),       -5,  0 },
        { NEEDS_TRANS ("Bass Flute"),           0, -1 },
        { NEEDS_TRANS ("Oboe"),                 0,  0 },
        { NEEDS_TRANS ("English Horn"),         -7,  0 },
        { NEEDS_TRANS ("Bassoon"),              0,  0 },
        { NEEDS_TRANS ("Contrabassoon"),        0, -1 },
        { NEEDS_TRANS ("E♭ Clarinet"),          3,  0 },
        { NEEDS_TRANS ("B♭ Clarinet"),          -2,  0 },
        { NEEDS_TRANS ("A Clarinet"),           -3,  0 },
        { NEEDS_TRANS ("Alto Clarinet"),        -9,  0 },
        { NEEDS_TRANS ("Bass Clarinet"),        -2, -1 },
        { NEEDS_TRANS ("Contra-Alto Clarinet"), 3, -2 },
        { NEEDS_TRANS ("Contrabass Clarinet"),  -2, -2 },
        { NEEDS_TRANS ("Soprano Sax"),          -2,  0 },
        { NEEDS_TRANS ("Alto Sax"),             -9,  0 },
        { NEEDS_TRANS ("Tenor Sax"),            -2, -1 },
        { NEEDS_TRANS ("Baritone Sax"),         -9, -1 },
        { NEEDS_TRANS ("B♭ Trumpet"),           -2,  0 },
        { NEEDS_TRANS ("French Horn"),          -7,  0 },
        { NEEDS_TRANS ("Violin"),               0,  0 },
        { NEEDS_TRANS ("Viola"),                0,  0 },
        { NEEDS_TRANS ("Cello"),                0,  0 },
        { NEEDS_TRANS ("String Bass"),          0, -1 },
        { NEEDS_TRANS ("Guitar"),               0, -1 },
        { NEEDS_TRANS ("Glockenspiel"),         0,  2 },
    } };
    // clang-format on

    explicit TransposeInstrListModel (TransposeChooser& owner);

    /** The first instrument row from 1 upward with this transposition, or -1. */
    static int firstRowFor (int semitones, int octaves) noexcept;

    /** The translated name; empty outside the rows. */
    juce::String getNameForRow (int row) override;

private:
    bool storeRow (int row) override;
    /** The clicked instrument stays selected, even where an earlier row has the
        same transposition. */
    bool reselectsInstrument() const override { return false; }
};
