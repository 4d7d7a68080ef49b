/*
 * Parses the JSON tuning catalogue and hands the result to a TuningManager. read() builds its
 * lists locally, readTuning() makes each entry with the token helpers and noteForToken(), and the
 * target is assigned last. Groups, categories, instruments and tunings are parallel arrays joined
 * by position alone, so nothing here may drop or reorder an element.
 */
#include "model/StringTuningReader.h"

#include "model/JsonReader.h"
#include "model/NumberText.h"

namespace KavoAudio
{
namespace
{
// The two spellings accepted for the pitch classes C..B, tried in this order.
constexpr const char* asciiNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
constexpr const char* signNames[12] = { "C", "D♭", "D", "E♭", "E", "F", "F♯", "G", "A♭", "A", "B♭", "B" };

// A string kind code of 0 or a token that is no number means the ordinary string.
constexpr int defaultStringSize = 3;

juce::StringArray tokensOf (const juce::var& value)
{
    auto tokens = juce::StringArray::fromTokens (JsonReader::toText (value), " \t\r\n", "");
    tokens.removeEmptyStrings();
    return tokens;
}

// Adds one string per element whatever its type, so positions keep matching the groups. A value
// that is no array gives an empty list.
juce::StringArray stringsOf (const juce::var& value)
{
    juce::StringArray strings;
    if (auto* items = value.getArray())
        for (auto& item : *items)
            strings.add (JsonReader::toText (item));
    return strings;
}

// Replaces a bad token instead of dropping it, which keeps the values lined up with the strings:
// with a replacement of 3, the tokens "4 0" give 4 and 3.
std::vector<int> intsOf (const juce::StringArray& tokens, int replacementForZeroOrJunk)
{
    std::vector<int> values;
    for (auto& t : tokens)
    {
        int v = 0;
        const auto ok = NumberText::parseInt (t, v);
        values.push_back (!ok || v == 0 ? replacementForZeroOrJunk : v);
    }
    return values;
}

std::unique_ptr<StringTuning> readTuning (const juce::var& item, int group, const juce::StringArray& categories,
                                          const juce::StringArray& instruments)
{
    auto tuning = std::make_unique<StringTuning>();
    tuning->name = JsonReader::toText (item.getProperty ("name", {}));
    tuning->category = JsonReader::toText (item.getProperty ("category", {}));
    // StringArray's operator[] gives an empty string for an index past its end, so a defaults
    // array shorter than the tunings is allowed.
    if (tuning->category.isEmpty())
        tuning->category = categories[group];
    tuning->instrument = JsonReader::toText (item.getProperty ("instrument", {}));
    if (tuning->instrument.isEmpty())
        tuning->instrument = instruments[group];

    // A token that names no note is stored as 0, so the number of strings still equals the number
    // of tokens.
    for (auto& token : tokensOf (item.getProperty ("notes", {})))
        tuning->notes.push_back (StringTuningReader::noteForToken (token));
    tuning->sizes = intsOf (tokensOf (item.getProperty ("sizes", {})), defaultStringSize);
    tuning->segments = intsOf (tokensOf (item.getProperty ("segments", {})), 0);
    tuning->segmentNames = tokensOf (item.getProperty ("segment_names", {}));
    return tuning;
}
} // namespace

float StringTuningReader::noteForToken (const juce::String& token)
{
    const auto firstDigit = token.indexOfAnyOf ("0123456789");
    if (firstDigit < 0)
        return 0.0f;
    const auto lastDigit = token.lastIndexOfAnyOf ("0123456789");
    // Leading digits of the octave span only; an octave beyond two digits is no MIDI note.
    const auto octaveText = token.substring (firstDigit, lastDigit + 1).initialSectionContainingOnly ("0123456789");
    // Two digits also bound the arithmetic below: octave 99 gives at most 11 + 1188 + 12, far from
    // overflowing an int.
    if (octaveText.length() > 2)
        return 0.0f;
    const auto octave = octaveText.getIntValue();
    // A minus sign stays in the name part, so "C-1" is looked up as "C-" and gives 0. The lowest
    // note that can be named is C0, which is 12.
    const auto name = token.substring (0, firstDigit);

    for (int pc = 0; pc < 12; ++pc)
    {
        if (name.equalsIgnoreCase (juce::String::fromUTF8 (asciiNames[pc])) ||
            name.equalsIgnoreCase (juce::String::fromUTF8 (signNames[pc])))
        {
            // "C4" gives 0 + 48 + 12 = 60. The highest note kept is "G9" at 7 + 108 + 12 = 127;
            // "G#9" would be 128 and becomes 0.
            const auto note = pc + 12 * octave + 12;
            return note <= 127 ? (float)note : 0.0f;
        }
    }
    return 0.0f;
}

bool StringTuningReader::read (const juce::String& jsonText, TuningManager& target)
{
    juce::var root;
    if (!JsonReader::parse (jsonText, root) || root.getDynamicObject() == nullptr)
        return false;

    const auto groups = stringsOf (root.getProperty ("groups", {}));
    const auto categories = stringsOf (root.getProperty ("categories", {}));
    const auto instruments = stringsOf (root.getProperty ("instruments", {}));

    std::vector<std::vector<std::unique_ptr<StringTuning>>> tunings;
    if (auto* perGroup = root.getProperty ("tunings", {}).getArray())
    {
        for (int g = 0; g < perGroup->size(); ++g)
        {
            // Every position gets its group, an empty one when the element is no
            // array, so the tunings stay filed under the group names they belong to.
            auto& list = tunings.emplace_back();
            if (auto* items = perGroup->getReference (g).getArray())
                for (auto& item : *items)
                    list.push_back (readTuning (item, g, categories, instruments));
        }
    }

    target.stringTuningGroups = groups;
    target.stringTuningCategories = categories;
    // The move destroys the previous tunings, so pointers obtained earlier from getStringTuning()
    // must not be used after this.
    target.stringTunings = std::move (tunings);
    return true;
}
} // namespace KavoAudio
