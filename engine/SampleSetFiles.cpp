#include "engine/SampleSetFiles.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace KavoAudio::SampleSetFiles
{
namespace
{
/** Well-formed UTF-8 without zero bytes: no stray or missing continuation bytes,
    no overlong forms, no surrogates, nothing above U+10FFFF. */
bool isStrictUtf8 (const char* text, size_t size)
{
    auto* p = reinterpret_cast<const unsigned char*> (text);
    const auto* end = p + size;
    while (p < end)
    {
        const unsigned c = *p++;
        if (c == 0)
            return false;
        if (c < 0x80)
            continue;
        int extra;
        unsigned value, minimum;
        if ((c & 0xe0) == 0xc0)
            extra = 1, value = c & 0x1f, minimum = 0x80;
        else if ((c & 0xf0) == 0xe0)
            extra = 2, value = c & 0x0f, minimum = 0x800;
        else if ((c & 0xf8) == 0xf0)
            extra = 3, value = c & 0x07, minimum = 0x10000;
        else
            return false;
        if (end - p < extra)
            return false;
        for (int i = 0; i < extra; ++i)
        {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            value = (value << 6) | (p[i] & 0x3f);
        }
        p += extra;
        if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;
    }
    return true;
}
} // namespace

bool writeXmlAtomically (const juce::XmlElement& element, const juce::File& target)
{
    if (!target.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement::TextFormat format;
    format.newLineChars = "\r\n";
    format.lineWrapLength = 60;

    juce::TemporaryFile temp (target);
    return element.writeTo (temp.getFile(), format) && temp.overwriteTargetFileWithTemporary();
}

std::unique_ptr<juce::XmlElement> readXml (const juce::File& file, juce::int64 maxBytes)
{
    if (!file.existsAsFile() || file.getSize() > maxBytes)
        return nullptr;
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return nullptr;
    return parseXml (bytes.getData(), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> parseXml (const void* data, size_t size)
{
    auto* text = static_cast<const char*> (data);
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        size -= 3;
    }
    // juce's string and XML code steps over UTF-8 sequences without looking for
    // their end, so a malformed one (or a zero byte inside) would be read past.
    if (size == 0 || size > (size_t)std::numeric_limits<int>::max() || !isStrictUtf8 (text, size))
        return nullptr;

    // juce's parser hands back what it managed to read of a broken or cut-off
    // document; text that is not whole, well-formed XML is not read at all.
    const auto whole = juce::String::fromUTF8 (text, (int)size);
    if (!whole.trimEnd().endsWithChar ('>'))
        return nullptr;

    // Our files hold an XML declaration, elements, attributes and at most comments.
    // A processing instruction after the declaration sends juce 7.0.5's parser into
    // an endless loop, and a document type is never ours: refuse both.
    auto body = whole.trimStart();
    if (body.startsWith ("<?xml"))
        body = body.fromFirstOccurrenceOf ("?>", false, false);
    if (body.contains ("<?") || body.replace ("<!--", "").contains ("<!"))
        return nullptr;

    juce::XmlDocument document (whole);
    auto element = document.getDocumentElement();
    if (document.getLastParseError().isNotEmpty())
        return nullptr;
    return element;
}

juce::File resolveInsideFolder (const juce::File& folder, const juce::String& relativeName)
{
    auto name = relativeName.trim();
    if (name.isEmpty() || juce::File::isAbsolutePath (name) || name.startsWithChar ('~'))
        return {};

    // Reject any ".." step outright rather than trusting the resolved path: a
    // descriptor that even tries to climb out is not one we wrote.
    auto steps = juce::StringArray::fromTokens (name, "/\\", "");
    for (auto& step : steps)
        if (step == "..")
            return {};

    auto resolved = folder.getChildFile (name);
    return resolved.isAChildOf (folder) ? resolved : juce::File();
}
juce::Array<juce::File> findSubdirectories (const juce::File& folder)
{
    juce::Array<juce::File> found;
    if (!folder.isDirectory())
        return found;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, true, "*", juce::File::findDirectories | juce::File::ignoreHiddenFiles,
                                        juce::File::FollowSymlinks::noCycles))
        found.add (entry.getFile());
    found.sort();
    return found;
}

juce::String formatNumber (float value)
{
    char text[32];
    auto result = std::to_chars (text, text + sizeof (text), value);
    return juce::String (text, (size_t)(result.ptr - text));
}

bool readAttribute (const juce::XmlElement& e, const char* name, std::int64_t& value)
{
    if (!e.hasAttribute (name))
        return true;
    auto text = e.getStringAttribute (name).trim();
    auto digits = text.startsWithChar ('-') ? text.substring (1) : text;
    if (digits.isEmpty() || digits.length() > 18 || !digits.containsOnly ("0123456789"))
        return false;
    value = text.getLargeIntValue();
    return true;
}

bool readAttribute (const juce::XmlElement& e, const char* name, int& value)
{
    std::int64_t v = value;
    if (!readAttribute (e, name, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = (int)v;
    return true;
}

bool readAttribute (const juce::XmlElement& e, const char* name, float& value)
{
    if (!e.hasAttribute (name))
        return true;
    auto text = e.getStringAttribute (name).trim().toStdString();
    if (text.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod (text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite (v) || std::abs (v) > 1.0e9)
        return false;
    value = (float)v;
    return true;
}

bool readAttribute (const juce::XmlElement& e, const char* name, bool& value)
{
    if (!e.hasAttribute (name))
        return true;
    auto text = e.getStringAttribute (name).trim();
    if (text == "1" || text.equalsIgnoreCase ("true"))
        value = true;
    else if (text == "0" || text.equalsIgnoreCase ("false"))
        value = false;
    else
        return false;
    return true;
}
} // namespace KavoAudio::SampleSetFiles
