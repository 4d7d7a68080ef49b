/*
 * Converts between temperaments and their JSON text. read() goes through the JSON parser and
 * builds new objects, while write() assembles the text by hand, with quoted() escaping the strings
 * and number() formatting the offsets, so that layout and digits are fixed here. The pointers
 * given to write() are only read, and none may be null.
 */
#include "model/TemperamentFile.h"

#include "model/JsonReader.h"

#include <charconv>
#include <cmath>

namespace KavoAudio
{
namespace
{
constexpr const char* crlf = "\r\n";

// Works byte by byte, which is enough for UTF-8: the bytes of a multi-byte character are all 0x80
// or above, so none can be taken for a quote, a backslash or a control character.
juce::String quoted (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeByte ('"');
    for (auto* c = text.toRawUTF8(); *c != 0; ++c)
    {
        // Where plain char is signed, bytes from 0x80 up would be negative and fall into the
        // control-character branch below.
        const auto b = (unsigned char)*c;
        switch (b)
        {
        case '"':
            out << "\\\"";
            break;
        case '\\':
            out << "\\\\";
            break;
        case '\n':
            out << "\\n";
            break;
        case '\r':
            out << "\\r";
            break;
        case '\t':
            out << "\\t";
            break;
        case '\b':
            out << "\\b";
            break;
        case '\f':
            out << "\\f";
            break;
        default:
            if (b < 0x20)
                out << "\\u" << juce::String::toHexString ((int)b).paddedLeft ('0', 4);
            else
                out.writeByte ((char)b); // UTF-8 passes through unchanged
        }
    }
    out.writeByte ('"');
    return out.toUTF8();
}

juce::String number (float offset)
{
    const auto value = std::isfinite (offset) ? (double)offset : 0.0;
    // Room for any finite float: a sign, 39 digits, the point and 15 decimals make 56 characters.
    char buffer[64];
    const auto r = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, 15);
    if (r.ec != std::errc())
        return "0";
    juce::String text (buffer, (size_t)(r.ptr - buffer));
    // Zeros go first and the point second, so 0.5 ends as "0.5" and 10 passes through "10." to
    // "10" without losing its own zero.
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    // Negative zero, and negative offsets too small for 15 decimals, would otherwise come out as
    // "-0".
    return text == "-0" ? juce::String ("0") : text;
}
} // namespace

std::optional<TemperamentFile::List> TemperamentFile::read (const juce::String& jsonText)
{
    juce::var root;
    if (!JsonReader::parse (jsonText, root) || root.getDynamicObject() == nullptr)
        return std::nullopt;
    const auto& items = root.getProperty ("temperaments", {});
    if (!items.isArray())
        return std::nullopt;

    List list;
    for (const auto& item : *items.getArray())
    {
        if (item.getDynamicObject() == nullptr)
            continue;
        PitchTemperament::Offsets offsets{};
        if (const auto* intervals = item.getProperty ("intervals", {}).getArray())
            for (int i = 0; i < PitchTemperament::numOffsets && i < intervals->size(); ++i)
                offsets[(size_t)i] = JsonReader::toFiniteFloat (intervals->getReference (i));
        list.push_back (std::make_unique<PitchTemperament> (JsonReader::toText (item.getProperty ("name", {})),
                                                            JsonReader::toText (item.getProperty ("shortname", {})),
                                                            offsets, -1));
    }
    return list;
}

juce::String TemperamentFile::write (const std::vector<const PitchTemperament*>& temperaments)
{
    juce::MemoryOutputStream out;
    out << "{" << crlf;
    // Still writes the member, so read() returns an empty list for this text and not nullopt.
    if (temperaments.empty())
        out << "  \"temperaments\": []" << crlf;
    else
    {
        out << "  \"temperaments\": [" << crlf;
        for (size_t t = 0; t < temperaments.size(); ++t)
        {
            const auto& temperament = *temperaments[t];
            out << "    {" << crlf;
            out << "      \"name\": " << quoted (temperament.name) << "," << crlf;
            out << "      \"shortname\": " << quoted (temperament.shortName) << "," << crlf;
            out << "      \"intervals\": [" << crlf;
            // JSON allows no comma after the last element, hence the look ahead here and for the
            // objects.
            for (size_t i = 0; i < temperament.offsets.size(); ++i)
                out << "        " << number (temperament.offsets[i]) << (i + 1 < temperament.offsets.size() ? "," : "")
                    << crlf;
            out << "      ]" << crlf;
            out << "    }" << (t + 1 < temperaments.size() ? "," : "") << crlf;
        }
        out << "  ]" << crlf;
    }
    out << "}" << crlf;
    return out.toUTF8();
}
} // namespace KavoAudio
