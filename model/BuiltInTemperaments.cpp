/*
 * Builds the factory temperament list from one constant table. Each call to create() walks the
 * rows from top to bottom, turns the literals into strings and allocates a new object for each
 * row, so two calls share no objects. The order of the rows becomes the order of the list, and
 * since the current-temperament index counts that order, moving or inserting a row changes which
 * temperament a given index selects.
 */
#include "model/BuiltInTemperaments.h"

#include "model/StringPitchTemperament.h"

namespace KavoAudio
{
namespace
{
struct Entry
{
    // NEEDS_TRANS marks the literal for translation and leaves it unchanged, so the temperament
    // receives the untranslated text.
    const char* name;
    const char* shortName;
    // Handed on unchanged as the last constructor argument; nothing here reads it. The rows up to
    // Meantone 1/3 Comma hold -1, those from Werckmeister III on hold 9.
    int carried;
    bool openStrings; // the pure-fifths string temperament, whose offsets are all 0
    // Entry 0 is 0 in every row, so the key note itself stays in place. In the first row entry 4
    // is -0.13686, which puts the third 3.86314 semitones above the key, the ratio 5/4.
    PitchTemperament::Offsets offsets;
};

// clang-format off
// Offsets in semitones from equal temperament for the pitch classes 0..11 above the key.
constexpr Entry factoryTemperaments[] = {
    { NEEDS_TRANS ("Just / Pure"),              "Just",         -1, false, { 0, 0.11731f, 0.0391f, 0.15641f, -0.13686f, -0.01955f, -0.09776f, 0.01955f, 0.13687f, -0.15641f, -0.03909f, -0.11731f } },
    { NEEDS_TRANS ("Harmonic Just / Pure"),     "HJust",        -1, false, { 0, 0.11731f, 0.0391f, 0.15641f, -0.13686f, -0.01955f, -0.175f, 0.01955f, 0.13687f, -0.15641f, -0.31174f, -0.11731f } },
    { NEEDS_TRANS ("Pythagorean"),              "Pythag",       -1, false, { 0, -0.09775f, 0.0391f, -0.05865f, 0.0782f, -0.01955f, 0.1173f, 0.01955f, -0.0782f, 0.05865f, -0.0391f, 0.09775f } },
    { NEEDS_TRANS ("Stretched Perfect 5ths"),   "Stretched/P5", -1, true,  { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { NEEDS_TRANS ("Pythagorean Just"),         "PyJust",       -1, false, { 0, 0.137f, 0.039f, -0.059f, 0.078f, -0.02f, 0.117f, 0.02f, -0.078f, 0.059f, -0.039f, 0.098f } },
    { NEEDS_TRANS ("Meantone 1/4 Comma"),       "Mean",         -1, false, { 0, -0.24f, -0.068f, 0.103f, -0.137f, 0.034f, -0.205f, -0.032f, -0.274f, -0.103f, 0.068f, -0.171f } },
    { NEEDS_TRANS ("Meantone 1/3 Comma"),       "Mean1/3",      -1, false, { 0, -0.3685f, -0.1053f, 0.158f, -0.22f, 0.053f, -0.316f, -0.053f, -0.421f, -0.158f, 0.105f, -0.263f } },
    { NEEDS_TRANS ("Werckmeister III"),         "Werck3",        9, false, { 0, -0.09775f, -0.0782f, -0.05865f, -0.09775f, -0.01955f, -0.1173f, -0.0391f, -0.0782f, -0.1173f, -0.0391f, -0.0782f } },
    { NEEDS_TRANS ("Werckmeister IV"),          "Werck4",        9, false, { 0, -0.142f, -0.047f, -0.05f, -0.065f, -0.02f, -0.098f, -0.067f, -0.123f, -0.084f, 0.038f, -0.117f } },
    { NEEDS_TRANS ("Werckmeister V"),           "Werck5",        9, false, { 0, -0.04f, 0.04f, 0, -0.04f, 0.04f, 0, 0.02f, -0.08f, 0, 0.02f, -0.02f } },
    { NEEDS_TRANS ("Young's Well Temperament"), "Young",         9, false, { 0, -0.061f, -0.042f, -0.022f, -0.083f, -0.001f, -0.081f, -0.021f, -0.042f, -0.062f, -0.002f, -0.082f } },
    { NEEDS_TRANS ("Kirnberger III"),           "Kirn",          9, false, { 0, -0.1f, -0.07f, -0.06f, -0.14f, -0.02f, -0.1f, -0.035f, -0.08f, -0.105f, -0.04f, -0.12f } },
    { NEEDS_TRANS ("Kellner Bach"),             "Kell",          9, false, { 0, -0.1f, -0.056f, -0.06f, -0.112f, -0.02f, -0.12f, -0.028f, -0.08f, -0.084f, -0.04f, -0.092f } },
    { NEEDS_TRANS ("Barnes Bach"),              "Barn",          9, false, { 0, -0.059f, -0.039f, -0.02f, -0.078f, 0.02f, -0.078f, -0.02f, -0.039f, -0.059f, 0, -0.059f } },
    { NEEDS_TRANS ("Rousseau II"),              "Rous2",         9, false, { 0, -0.183f, -0.07f, -0.128f, -0.14f, -0.02f, -0.19f, -0.04f, -0.16f, -0.1f, -0.062f, -0.17f } },
    { NEEDS_TRANS ("Vallotti"),                 "Vall",          9, false, { 0, 0.059f, -0.039f, 0.059f, 0, 0.02f, 0.039f, -0.02f, 0.078f, -0.02f, 0.039f, 0.02f } },
};
// clang-format on
} // namespace

std::vector<std::unique_ptr<PitchTemperament>> BuiltInTemperaments::create()
{
    std::vector<std::unique_ptr<PitchTemperament>> list;
    for (const auto& e : factoryTemperaments)
    {
        const auto name = juce::String::fromUTF8 (e.name);
        const auto shortName = juce::String::fromUTF8 (e.shortName);
        // The flag has to pick the class, because offsets that are all 0 could not be told from
        // plain equal temperament. Both kinds go into the list as PitchTemperament pointers, owned
        // by the caller once it is returned.
        if (e.openStrings)
            list.push_back (std::make_unique<StringPitchTemperament> (name, shortName, e.offsets, e.carried));
        else
            list.push_back (std::make_unique<PitchTemperament> (name, shortName, e.offsets, e.carried));
    }
    return list;
}
} // namespace KavoAudio
