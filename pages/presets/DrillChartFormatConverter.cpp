#include "pages/presets/DrillChartFormatConverter.h"

#include "model/MetronomePresetGroup.h"
#include "model/OutsideText.h"
#include "model/RecordLimits.h"
#include "model/RecordXml.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>

namespace
{
constexpr const char* whiteSpace = " \t\n\r\f\v";

// The columns a header may name.
constexpr const char* setColumn = "set";
constexpr const char* titleColumn = "title";
constexpr const char* countColumn = "count";
constexpr const char* tempoColumn = "tempo";
constexpr const char* measuresColumn = "measures";
constexpr const char* subsetColumn = "subset";

// Every set is a beats-only bar with quarter-note clicks.
constexpr int chartSubdivision = 104;
constexpr int closingTopCount = 4;
constexpr double missingMeasures = 1.0;

bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

size_t skipWhiteSpace (const std::string& text)
{
    const auto start = text.find_first_not_of (whiteSpace);
    return start == std::string::npos ? text.size() : start;
}

/** The leading integer after white space, with an optional sign; 0 without
    digits. Saturates at the int range instead of overflowing. */
int leadingInt (const std::string& text)
{
    size_t i = skipWhiteSpace (text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    // One more than the largest int, the bound of a negative value's magnitude.
    constexpr std::int64_t limit = (std::int64_t)std::numeric_limits<int>::max() + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && isDigit (text[i]); ++i)
        magnitude = std::min (limit, magnitude * 10 + (text[i] - '0'));

    return negative ? (int)-magnitude : (int)std::min<std::int64_t> (magnitude, limit - 1);
}

/** The leading decimal number after white space: optional sign, digits with an
    optional fraction, an optional exponent. Nothing when the text does not start
    with such a number; "inf", "nan" and hexadecimal forms are no numbers. A
    magnitude beyond the double range reads as the largest double. */
std::optional<double> leadingDecimal (const std::string& text)
{
    size_t i = skipWhiteSpace (text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    const size_t start = i;
    size_t digits = 0;
    for (; i < text.size() && isDigit (text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isDigit (text[i]); ++i)
            ++digits;
    if (digits == 0)
        return std::nullopt;
    // "0x..." is hexadecimal, which a chart does not use: no number rather than 0.
    if (i < text.size() && (text[i] == 'x' || text[i] == 'X'))
        return std::nullopt;

    size_t end = i;
    bool positiveExponent = true;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            positiveExponent = text[j++] == '+';
        if (j < text.size() && isDigit (text[j]))
        {
            while (j < text.size() && isDigit (text[j]))
                ++j;
            end = j;
        }
        else
        {
            positiveExponent = true;
        }
    }

    double value = 0.0;
    const auto [last, error] = std::from_chars (text.data() + start, text.data() + end, value);
    if (error == std::errc::result_out_of_range)
        value = positiveExponent ? std::numeric_limits<double>::max() : 0.0;
    else if (error != std::errc() || !std::isfinite (value))
        return std::nullopt;
    (void)last;
    return negative ? -value : value;
}

/** The text cut to at most maxBytes without splitting a UTF-8 character. */
std::string cutName (const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    size_t end = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of a character.
    while (end > 0 && ((unsigned char)text[end] & 0xc0) == 0x80)
        --end;
    return text.substr (0, end);
}

int saturatingIncrement (int value)
{
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}

/** The preset of one data row, before its name and its bar's beats are known. */
MetronomePreset makeRowPreset (double tempo, double measures, bool subset)
{
    MetronomePreset preset (203, chartSubdivision);
    preset.usetempo = tempo > 0.0;
    preset.issubset = subset;

    auto& t = preset.tempoMap.front();
    t.starting_tempo = 0.0;
    t.tempo = tempo;
    t.tempo_adj = 0.0;
    t.tempo_style = 1;
    t.transition = 0;
    t.transition_anchor = 0;
    t.transition_start = 0;
    t.transition_len = 0;
    t.transition_end_bar = 0;
    t.transition_end_beat = 0;

    auto& m = preset.meterMap.front();
    m.meter = 0;
    m.subdiv = chartSubdivision;
    m.beatmask64 = BeatMask::allBeats;
    m.accentmask64 = 1;
    m.voicemask64 = 0;
    m.voiceaccentmask = 0;
    m.barcount = 1;
    m.beatsonly = true;
    m.topcount = closingTopCount;
    m.notebase = 4;
    m.beatscale = 0.0;
    m.bardur = measures;
    m.VoiceElements.clear();
    return preset;
}

void setTopCount (MetronomePreset& preset, std::int64_t beats)
{
    // A count that does not rise would leave a bar without beats: it gets one.
    preset.meterMap.front().topcount = (int)std::clamp<std::int64_t> (beats, 1, RecordLimits::maxTopCount);
}
} // namespace

void DrillChartFormatConverter::tokenizeCsvLine (const std::string& line, std::vector<std::string>& fields,
                                                 bool lowercase)
{
    std::istringstream stream (line);
    std::string field;
    while (std::getline (stream, field, ','))
    {
        const auto first = field.find_first_not_of (whiteSpace);
        if (first == std::string::npos)
            field.clear();
        else
            field = field.substr (first, field.find_last_not_of (whiteSpace) - first + 1);
        if (lowercase)
            for (auto& c : field)
                if (c >= 'A' && c <= 'Z')
                    c = (char)(c - 'A' + 'a');
        fields.push_back (std::move (field));
    }
}

int DrillChartFormatConverter::convertCSVToPresetGroup (const std::string& text, MetronomePresetGroup& group)
{
    // Damaged text would reach juce::String, which reads past a broken sequence.
    if (!OutsideText::isStrictUtf8 (text.data(), text.size()))
        return 0;

    std::istringstream lines (text);
    std::string line;
    std::vector<std::string> header;
    bool haveHeader = false, converted = false;
    int setCounter = 1;
    int previousCount = 0;
    int rowsLeftOut = 0;

    while (std::getline (lines, line))
    {
        if (line.empty())
            continue;
        if (!haveHeader)
        {
            tokenizeCsvLine (line, header, true);
            haveHeader = true;
            setCounter = 1;
            previousCount = 0;
            continue;
        }
        if (group.getNumPresets() >= RecordLimits::maxPresetsPerGroup)
        {
            ++rowsLeftOut;
            continue;
        }

        std::vector<std::string> fields;
        tokenizeCsvLine (line, fields, false);

        std::string setText, title;
        int count = 0;
        double tempo = 0.0, measures = missingMeasures;
        bool subset = false;
        for (size_t i = 0; i < fields.size() && i < header.size(); ++i)
        {
            const auto& cell = fields[i];
            if (cell.empty())
                continue;
            const auto& column = header[i];
            if (column == setColumn)
                setText = cell;
            else if (column == titleColumn)
                title = cell;
            else if (column == countColumn)
                count = leadingInt (cell);
            else if (column == tempoColumn)
                tempo = leadingDecimal (cell).value_or (0.0);
            else if (column == measuresColumn)
                measures = leadingDecimal (cell).value_or (missingMeasures);
            else if (column == subsetColumn)
                subset = true;
        }
        // The bounds the preset reader applies to the same fields; no tempo stays none.
        tempo = RecordXml::bringIntoRange (tempo, RecordLimits::minTempo, RecordLimits::maxTempo, true);
        measures = RecordXml::bringIntoRange (measures, 0.0, (double)RecordLimits::maxBarCount);

        auto preset = makeRowPreset (tempo, measures, subset);

        // The previous set lasts until this one begins.
        if (group.getNumPresets() > 0)
            setTopCount (group.presets.back(), (std::int64_t)count - previousCount);

        std::string name;
        if (!title.empty())
        {
            name = title;
        }
        else if (!setText.empty())
        {
            setCounter = leadingInt (setText);
            name = setText;
        }
        else
        {
            name = "Set " + std::to_string (setCounter);
        }
        const auto cut = cutName (name, maxNameBytes);
        preset.name = juce::String::fromUTF8 (cut.data(), (int)cut.size());

        group.presets.push_back (std::move (preset));
        group.recomputeBarNumbers();
        converted = true;
        setCounter = saturatingIncrement (setCounter);
        previousCount = count;
    }

    if (converted)
    {
        setTopCount (group.presets.back(), closingTopCount);
        group.recomputeBarNumbers();
    }
    return rowsLeftOut;
}
