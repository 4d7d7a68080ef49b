#pragma once

#include <array>
#include <juce_core/juce_core.h>

/** What the sound maker makes: one table per kind of factory set. Every set becomes
    one versioned archive "<stem>_v<version>.zip" in the assets folder. Raise a
    set's version whenever its sound changes, so installed copies are replaced. */
namespace FactoryRecipes
{
constexpr int archiveVersion = 1;

//==============================================================================
// Metronome clicks, synthesised: a few decaying partials plus a noise burst.
struct ClickPartial
{
    float frequency; // Hz
    float level;     // linear, before normalising
    float decayMs;   // time to fall by 1/e
};

struct ClickSound
{
    std::array<ClickPartial, 3> partials; // level 0 = unused
    float noiseLevel;
    float noiseDecayMs;
    float noiseBrightness; // 0 = white, 1 = differenced (thin, bright)
    float squareness;      // 0 = sine partials, towards 1 = softly squared
    float lengthMs;
};

/** The three sounds of a set differ in pitch and level: accent, plain beat, subdivision. */
struct ClickVariant
{
    float pitch; // multiplies every partial's frequency
    float peak;  // peak level of the written sound
};

struct ClickSetRecipe
{
    const char* name;
    const char* stem;
    ClickSound sound;
    std::array<ClickVariant, 3> variants; // accent, normal, subdivision
};

constexpr std::array<ClickSetRecipe, 8> clickSets{ {
    { "Default Click",
      "DefaultClick",
      { { { { 2000, 1.0f, 6 }, { 3400, 0.5f, 4 }, { 5200, 0.3f, 2 } } }, 0.6f, 3, 0.8f, 0.0f, 60 },
      { { { 1.25f, 0.95f }, { 1.0f, 0.75f }, { 0.85f, 0.45f } } } },
    { "Digital",
      "Digital",
      { { { { 1600, 1.0f, 40 }, { 0, 0, 1 }, { 0, 0, 1 } } }, 0.0f, 1, 0.0f, 0.0f, 60 },
      { { { 1.5f, 0.9f }, { 1.0f, 0.7f }, { 0.75f, 0.45f } } } },
    { "Wood Block",
      "WoodBlock",
      { { { { 820, 1.0f, 28 }, { 2260, 0.45f, 12 }, { 4430, 0.2f, 6 } } }, 0.15f, 2, 0.5f, 0.0f, 120 },
      { { { 1.22f, 0.95f }, { 1.0f, 0.75f }, { 1.12f, 0.45f } } } },
    { "Clave",
      "Clave",
      { { { { 2500, 1.0f, 45 }, { 6200, 0.12f, 10 }, { 0, 0, 1 } } }, 0.05f, 1, 0.8f, 0.0f, 150 },
      { { { 1.12f, 0.95f }, { 1.0f, 0.75f }, { 1.06f, 0.45f } } } },
    { "Cowbell",
      "Cowbell",
      { { { { 562, 1.0f, 90 }, { 845, 0.8f, 80 }, { 0, 0, 1 } } }, 0.0f, 1, 0.0f, 0.6f, 300 },
      { { { 1.0f, 0.95f }, { 1.0f, 0.7f }, { 1.33f, 0.4f } } } },
    { "Beep",
      "Beep",
      { { { { 1000, 1.0f, 5000 }, { 0, 0, 1 }, { 0, 0, 1 } } }, 0.0f, 1, 0.0f, 0.8f, 70 },
      { { { 1.5f, 0.8f }, { 1.0f, 0.6f }, { 0.8f, 0.35f } } } },
    { "Rim",
      "Rim",
      { { { { 1700, 0.7f, 8 }, { 450, 0.5f, 15 }, { 0, 0, 1 } } }, 0.9f, 6, 0.5f, 0.0f, 80 },
      { { { 1.1f, 0.95f }, { 1.0f, 0.75f }, { 1.2f, 0.45f } } } },
    { "Hi-Hat",
      "HiHat",
      { { { { 7000, 0.2f, 20 }, { 9500, 0.15f, 15 }, { 0, 0, 1 } } }, 1.0f, 35, 1.0f, 0.0f, 150 },
      { { { 1.0f, 0.95f }, { 1.0f, 0.7f }, { 1.15f, 0.4f } } } },
} };

//==============================================================================
// Counting voices, spoken by espeak-ng at build time.
struct VoiceSetRecipe
{
    const char* name;
    const char* stem;
    bool numbers;      // true: the counts 1..20 (plain and accented); false: the count-in words
    const char* voice; // espeak-ng voice and variant
    int wordsPerMinute;
    int pitch, accentPitch; // espeak-ng pitch 0..99
};

constexpr std::array<VoiceSetRecipe, 2> voiceSets{ {
    { NEEDS_TRANS ("Female"), "Female", true, "en-us+f3", 175, 55, 72 },
    { "WordsFemale", "WordsFemale", false, "en-us+f3", 170, 55, 55 },
} };

//==============================================================================
// Instruments, rendered from the General MIDI soundfont (or synthesised where it
// has no fitting sound: program -1 is a pure sine).
struct InstrumentRecipe
{
    const char* name; // the patch and its sample set; shown translated in the instrument chooser
    const char* stem;
    const char* category;
    int patchId;
    int bank, program;     // General MIDI bank and program; program -1 = synthesised sine
    int lowNote, highNote; // playable range, MIDI notes
    bool sustained;        // a sustaining sound: looped; otherwise it decays and is not looped
    float noteSeconds;     // how long each note is held while rendering
    float transpose;       // semitones the instrument sounds from its written pitch
    float defaultOctave;
    float attack, release; // patch envelope, seconds
};

constexpr std::array<InstrumentRecipe, 25> instruments{ {
    { NEEDS_TRANS ("Grand Piano"), "GrandPiano", "Keyboard", 1, 0, 0, 21, 108, false, 4.0f, 0, 4, 0.002f, 0.4f },
    { NEEDS_TRANS ("Electric Piano"), "ElectricPiano", "Keyboard", 2, 0, 4, 28, 103, false, 3.0f, 0, 4, 0.002f, 0.4f },
    { NEEDS_TRANS ("Harpsichord"), "Harpsichord", "Keyboard", 3, 0, 6, 29, 89, false, 2.5f, 0, 4, 0.002f, 0.3f },
    { NEEDS_TRANS ("Church Organ"), "ChurchOrgan", "Keyboard", 4, 0, 19, 36, 96, true, 2.0f, 0, 4, 0.02f, 0.3f },
    { NEEDS_TRANS ("Clarinet Full Range"), "ClarinetFullRange", "Woodwind", 5, 0, 71, 50, 94, true, 2.0f, -2, 4, 0.02f,
      0.15f },
    { NEEDS_TRANS ("Flute"), "Flute", "Woodwind", 6, 0, 73, 60, 96, true, 2.0f, 0, 5, 0.03f, 0.15f },
    { NEEDS_TRANS ("Oboe"), "Oboe", "Woodwind", 7, 0, 68, 58, 91, true, 2.0f, 0, 4, 0.02f, 0.15f },
    { NEEDS_TRANS ("Bassoon"), "Bassoon", "Woodwind", 8, 0, 70, 34, 75, true, 2.0f, 0, 3, 0.02f, 0.15f },
    { NEEDS_TRANS ("Alto Sax"), "AltoSax", "Woodwind", 9, 0, 65, 49, 81, true, 2.0f, -9, 4, 0.02f, 0.15f },
    { NEEDS_TRANS ("Tenor Sax"), "TenorSax", "Woodwind", 10, 0, 66, 44, 76, true, 2.0f, -14, 3, 0.02f, 0.15f },
    { NEEDS_TRANS ("Trumpet"), "Trumpet", "Brass", 11, 0, 56, 54, 84, true, 2.0f, -2, 4, 0.02f, 0.15f },
    { NEEDS_TRANS ("French Horn"), "FrenchHorn", "Brass", 12, 0, 60, 34, 77, true, 2.0f, -7, 3, 0.03f, 0.2f },
    { NEEDS_TRANS ("Trombone"), "Trombone", "Brass", 13, 0, 57, 40, 72, true, 2.0f, 0, 3, 0.02f, 0.15f },
    { NEEDS_TRANS ("Tuba"), "Tuba", "Brass", 14, 0, 58, 28, 58, true, 2.0f, 0, 2, 0.03f, 0.2f },
    { NEEDS_TRANS ("String Ensemble"), "StringEnsemble", "Strings", 15, 0, 48, 28, 96, true, 2.0f, 0, 4, 0.05f, 0.3f },
    { NEEDS_TRANS ("Violin"), "Violin", "Strings", 16, 0, 40, 55, 100, true, 2.0f, 0, 4, 0.03f, 0.2f },
    { NEEDS_TRANS ("Viola"), "Viola", "Strings", 17, 0, 41, 48, 88, true, 2.0f, 0, 4, 0.03f, 0.2f },
    { NEEDS_TRANS ("Cello"), "Cello", "Strings", 18, 0, 42, 36, 76, true, 2.0f, 0, 3, 0.03f, 0.2f },
    { NEEDS_TRANS ("Contrabass"), "Contrabass", "Strings", 19, 0, 43, 23, 67, true, 2.0f, 0, 2, 0.03f, 0.2f },
    { NEEDS_TRANS ("Acoustic Guitar"), "AcousticGuitar", "Strings", 20, 0, 24, 35, 84, false, 3.0f, 0, 3, 0.002f,
      0.3f },
    { NEEDS_TRANS ("Bass Guitar"), "BassGuitar", "Strings", 21, 0, 33, 23, 67, false, 3.0f, 0, 2, 0.002f, 0.3f },
    { NEEDS_TRANS ("Ukulele"), "Ukulele", "Strings", 22, 8, 24, 50, 81, false, 2.0f, 0, 4, 0.002f, 0.25f },
    { NEEDS_TRANS ("Mandolin"), "Mandolin", "Strings", 23, 16, 25, 48, 88, false, 2.0f, 0, 4, 0.002f, 0.25f },
    { NEEDS_TRANS ("Banjo"), "Banjo", "Strings", 24, 0, 105, 48, 86, false, 2.0f, 0, 4, 0.002f, 0.25f },
    { NEEDS_TRANS ("Pure Tone"), "PureTone", "Other", 25, 0, -1, 24, 108, true, 1.0f, 0, 4, 0.01f, 0.05f },
} };

/** Every third semitone is sampled; each zone answers its note and the two around it. */
constexpr int zoneSpacing = 3;
constexpr double instrumentSampleRate = 44100.0;
constexpr double clickSampleRate = 48000.0;
} // namespace FactoryRecipes
