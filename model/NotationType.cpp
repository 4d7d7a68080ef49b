#include "model/NotationType.h"

NotationType gNotationType = kNotationEnglish;

namespace
{
// clang-format off
// Every notation names the pitch classes 0..11 above its first degree. The fixed
// notations start on C; the movable-Do and Indian ones start on the tonic (Do, Sa),
// which their callers place by naming the note relative to the key or the shruti.
// Northern European names spell accidentals with -is/-es and call B flat "B" and
// B natural "H"; the Japanese 2 set uses the iroha letters with the prefixes 嬰
// (sharp) and 変 (flat); the Chinese set is the twelve lü with 黄钟 on C.
constexpr NotationInfo notationTable[kNumNotationTypes] = {
    //  display name                              ♯   ♭   sep   names of pitch classes 0 .. 11
    { NEEDS_TRANS ("English"),                    1,  2, "",  { "C", "D♭", "D", "E♭", "E", "F", "F♯", "G", "A♭", "A", "B♭", "B" } },
    { NEEDS_TRANS ("English (♯)"),                1,  2, "",  { "C", "C♯", "D", "D♯", "E", "F", "F♯", "G", "G♯", "A", "A♯", "B" } },
    { NEEDS_TRANS ("English (♭)"),                1,  2, "",  { "C", "D♭", "D", "E♭", "E", "F", "G♭", "G", "A♭", "A", "B♭", "B" } },
    { NEEDS_TRANS ("Fixed Do Solfège"),           4,  5, "",  { "Do", "Re♭", "Re", "Mi♭", "Mi", "Fa", "Fa♯", "Sol", "La♭", "La", "Si♭", "Si" } },
    { NEEDS_TRANS ("Fixed Do Solfège (♯)"),       4,  5, "",  { "Do", "Do♯", "Re", "Re♯", "Mi", "Fa", "Fa♯", "Sol", "Sol♯", "La", "La♯", "Si" } },
    { NEEDS_TRANS ("Fixed Do Solfège (♭)"),       4,  5, "",  { "Do", "Re♭", "Re", "Mi♭", "Mi", "Fa", "Sol♭", "Sol", "La♭", "La", "Si♭", "Si" } },
    { NEEDS_TRANS ("Moveable Do Solfège"),        7,  8, "",  { "Do", "Ra", "Re", "Me", "Mi", "Fa", "Fi", "Sol", "Le", "La", "Te", "Ti" } },
    { NEEDS_TRANS ("Moveable Do Solfège (Asc)"),  7,  8, "",  { "Do", "Di", "Re", "Ri", "Mi", "Fa", "Fi", "Sol", "Si", "La", "Li", "Ti" } },
    { NEEDS_TRANS ("Moveable Do Solfège (Desc)"), 7,  8, "",  { "Do", "Ra", "Re", "Me", "Mi", "Fa", "Se", "Sol", "Le", "La", "Te", "Ti" } },
    { NEEDS_TRANS ("French"),                     10, 11, "",  { "Do", "Ré♭", "Ré", "Mi♭", "Mi", "Fa", "Fa♯", "Sol", "La♭", "La", "Si♭", "Si" } },
    { NEEDS_TRANS ("French (♯)"),                 10, 11, "",  { "Do", "Do♯", "Ré", "Ré♯", "Mi", "Fa", "Fa♯", "Sol", "Sol♯", "La", "La♯", "Si" } },
    { NEEDS_TRANS ("French (♭)"),                 10, 11, "",  { "Do", "Ré♭", "Ré", "Mi♭", "Mi", "Fa", "Sol♭", "Sol", "La♭", "La", "Si♭", "Si" } },
    { NEEDS_TRANS ("Northern European"),          13, 14, "",  { "C", "Des", "D", "Es", "E", "F", "Fis", "G", "As", "A", "B", "H" } },
    { NEEDS_TRANS ("Northern European (-is)"),    13, 14, "",  { "C", "Cis", "D", "Dis", "E", "F", "Fis", "G", "Gis", "A", "Ais", "H" } },
    { NEEDS_TRANS ("Northern European (-es)"),    13, 14, "",  { "C", "Des", "D", "Es", "E", "F", "Ges", "G", "As", "A", "B", "H" } },
    { NEEDS_TRANS ("Carnatic"),                   15, 15, "-", { "Sa", "Ri1", "Ri2", "Ga2", "Ga3", "Ma1", "Ma2", "Pa", "Da1", "Da2", "Ni2", "Ni3" } },
    { NEEDS_TRANS ("Hindustani"),                 16, 16, "-", { "Sa", "Re♭", "Re", "Ga♭", "Ga", "Ma", "Ma♯", "Pa", "Dha♭", "Dha", "Ni♭", "Ni" } },
    { NEEDS_TRANS ("Japanese 1"),                 18, 19, "",  { "ド", "レ♭", "レ", "ミ♭", "ミ", "ファ", "ファ♯", "ソ", "ラ♭", "ラ", "シ♭", "シ" } },
    { NEEDS_TRANS ("Japanese 1 (♯)"),             18, 19, "",  { "ド", "ド♯", "レ", "レ♯", "ミ", "ファ", "ファ♯", "ソ", "ソ♯", "ラ", "ラ♯", "シ" } },
    { NEEDS_TRANS ("Japanese 1 (♭)"),             18, 19, "",  { "ド", "レ♭", "レ", "ミ♭", "ミ", "ファ", "ソ♭", "ソ", "ラ♭", "ラ", "シ♭", "シ" } },
    { NEEDS_TRANS ("Japanese 2"),                 21, 22, "",  { "ハ", "変ニ", "ニ", "変ホ", "ホ", "ヘ", "嬰ヘ", "ト", "変イ", "イ", "変ロ", "ロ" } },
    { NEEDS_TRANS ("Japanese 2 (♯)"),             21, 22, "",  { "ハ", "嬰ハ", "ニ", "嬰ニ", "ホ", "ヘ", "嬰ヘ", "ト", "嬰ト", "イ", "嬰イ", "ロ" } },
    { NEEDS_TRANS ("Japanese 2 (♭)"),             21, 22, "",  { "ハ", "変ニ", "ニ", "変ホ", "ホ", "ヘ", "変ト", "ト", "変イ", "イ", "変ロ", "ロ" } },
    { NEEDS_TRANS ("Chinese"),                    23, 23, "",  { "黄钟", "大吕", "太簇", "夹钟", "姑洗", "仲吕", "蕤宾", "林钟", "夷则", "南吕", "无射", "应钟" } },
};
// clang-format on

juce::StringArray makeDefaultNames()
{
    juce::StringArray names;
    for (auto* n : notationTable[kNotationEnglish].names)
        names.add (juce::String::fromUTF8 (n));
    return names;
}
} // namespace

const juce::StringArray objNoteNames = makeDefaultNames();

const NotationInfo& NotationInfo::forCode (int code) noexcept
{
    return notationTable[isValidCode (code) ? code : kNotationEnglish];
}

const NotationInfo& NotationInfo::forSpelling (int code, int accidentalOverride) noexcept
{
    const auto& own = forCode (code);
    if (accidentalOverride == kAccidentalsFlats)
        return forCode (own.flatsCode);
    if (accidentalOverride == kAccidentalsSharps)
        return forCode (own.sharpsCode);
    return own;
}
