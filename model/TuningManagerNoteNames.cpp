/*
 * Turns note numbers into display text: the pitch class picks a name from the notation's row, and
 * the octave number is worked out separately. getNoteNameOnly() does the lookup that the other
 * note-name methods and getAccidental() build on, while shruti names come from the two tables
 * here. getAccidental() and getShrutiName() read gNotationType at the time of the call, so their
 * results change with it.
 */
#include "model/TuningManager.h"

namespace KavoAudio
{
namespace
{
// The pitch of Sa (the shruti) named for the pitch classes C..B: Carnatic musicians
// count it in kattai, Hindustani ones by the white (safed) and black (kali) keys of
// the harmonium.
constexpr const char* carnaticShrutis[12] = { "1 Kattai",  "1½ Kattai", "2 Kattai",  "2½ Kattai",
                                              "3 Kattai",  "4 Kattai",  "4½ Kattai", "5 Kattai",
                                              "5½ Kattai", "6 Kattai",  "6½ Kattai", "7 Kattai" };
constexpr const char* hindustaniShrutis[12] = { "Safed 1", "Kali 1",  "Safed 2", "Kali 2",  "Safed 3", "Safed 4",
                                                "Kali 3",  "Safed 5", "Kali 4",  "Safed 6", "Kali 5",  "Safed 7" };

constexpr juce::juce_wchar sharpSign = 0x266f, flatSign = 0x266d;

int pitchClassOf (int note) noexcept
{
    // The C++ remainder takes the sign of the dividend, so -1 gives -1 and, after adding 12, 11.
    // The second % brings 12..23 back into range: 60 gives 0, then 12, then 0.
    return ((note % 12) + 12) % 12;
}

int octaveOf (int note) noexcept
{
    // Floor division, so that notes below 0 get the octave they lie in.
    const auto whole = (note < 0 && note % 12 != 0) ? note / 12 - 1 : note / 12;
    // Taking one off makes 60 octave 4. Both -1 and -12 have a whole of -1 and so get octave -2.
    return whole - 1;
}

int indexOfFirstSign (const juce::String& name)
{
    const auto s = name.indexOfChar (sharpSign), f = name.indexOfChar (flatSign);
    // A missing sign is -1, which jmin would pick over a real position, so the two are compared
    // only when both were found.
    return s < 0 ? f : (f < 0 ? s : juce::jmin (s, f));
}

int indexOfLastSign (const juce::String& name)
{
    return juce::jmax (name.lastIndexOfChar (sharpSign), name.lastIndexOfChar (flatSign));
}
} // namespace

juce::String TuningManager::getNoteNameOnly (int note, bool withAccidentals, NotationType notation,
                                             AccidentalOverride accidentals, bool)
{
    const auto& row = NotationInfo::forSpelling (notation, accidentals);
    auto name = juce::String::fromUTF8 (row.names[(size_t)pitchClassOf (note)]);
    if (!withAccidentals)
        if (const auto sign = indexOfFirstSign (name); sign >= 0)
            name = name.substring (0, sign);
    return name;
}

juce::String TuningManager::getNoteName (int note, NotationType notation, AccidentalOverride accidentals, bool)
{
    return getNoteNameOnly (note, true, notation, accidentals) +
           juce::String::fromUTF8 (NotationInfo::forCode (notation).octaveSeparator) + juce::String (octaveOf (note));
}

juce::String TuningManager::getNoteNameOnlyCommon (int note, AccidentalOverride accidentals)
{
    return getNoteNameOnly (note, true, kNotationEnglish, accidentals);
}

juce::String TuningManager::getNoteNameOnlyCommon (int note, bool, AccidentalOverride accidentals)
{
    return getNoteNameOnlyCommon (note, accidentals);
}

juce::String TuningManager::getAccidental (int note)
{
    const auto name = getNoteNameOnly (note, true, gNotationType);
    const auto first = indexOfFirstSign (name);
    // The end given to substring() is exclusive, hence the + 1: a name C♯/D♭ has its signs at 1
    // and 4 and gives ♯/D♭.
    return first < 0 ? juce::String() : name.substring (first, indexOfLastSign (name) + 1);
}

juce::String TuningManager::getShrutiName (int offset)
{
    // Every notation other than Hindustani gets the kattai names.
    const auto& table = gNotationType == kNotationHindustani ? hindustaniShrutis : carnaticShrutis;
    return juce::String::fromUTF8 (table[pitchClassOf (offset)]);
}

juce::String TuningManager::getNotationNameForType (NotationType notation)
{
    if (!NotationInfo::isValidCode (notation))
        return {};
    return juce::translate (juce::String::fromUTF8 (NotationInfo::forCode (notation).displayName));
}
} // namespace KavoAudio
