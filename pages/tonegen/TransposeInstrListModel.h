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
        { "[By Instrument]",         0,  0 },
        { "Concert Instrs",          0,  0 },
        { "Piccolo",                 0,  1 },
        { "Flute",                   0,  0 },
        { "Alto Flute (G)",         -5,  0 },
        { "Bass Flute",              0, -1 },
        { "Oboe",                    0,  0 },
        { "English Horn",           -7,  0 },
        { "Bassoon",                 0,  0 },
        { "Contrabassoon",           0, -1 },
        { "E♭ Clarinet",             3,  0 },
        { "B♭ Clarinet",            -2,  0 },
        { "A Clarinet",             -3,  0 },
        { "Alto Clarinet",          -9,  0 },
        { "Bass Clarinet",          -2, -1 },
        { "Contra-Alto Clarinet",    3, -2 },
        { "Contrabass Clarinet",    -2, -2 },
        { "Soprano Sax",            -2,  0 },
        { "Alto Sax",               -9,  0 },
        { "Tenor Sax",              -2, -1 },
        { "Baritone Sax",           -9, -1 },
        { "B♭ Trumpet",             -2,  0 },
        { "French Horn",            -7,  0 },
        { "Violin",                  0,  0 },
        { "Viola",                   0,  0 },
        { "Cello",                   0,  0 },
        { "String Bass",             0, -1 },
        { "Guitar",                  0, -1 },
        { "Glockenspiel",            0,  2 },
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
