#include "app/DocumentArguments.h"

#include <cctype>

namespace
{
constexpr const char* fileScheme = "file:";

/** A URL scheme before the first ":" (letters, digits, "+", "-", "."), as in
    "https:"; false for a path. */
bool hasScheme (const juce::String& text)
{
    const auto colon = text.indexOfChar (':');
    if (colon < 1 || !juce::CharacterFunctions::isLetter (text[0]))
        return false;
    return text.substring (0, colon).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.");
}
} // namespace

std::optional<juce::String> DocumentArguments::decodeEscapes (const juce::String& text)
{
    // Bytes first, UTF-8 afterwards, so that an escaped multi-byte character comes
    // back whole. "+" stays a plus sign: it means a blank only in form data.
    juce::MemoryOutputStream bytes;
    const auto utf8 = text.toStdString();
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        if (utf8[i] == '%')
        {
            if (i + 2 >= utf8.size() || !std::isxdigit ((unsigned char)utf8[i + 1]) ||
                !std::isxdigit ((unsigned char)utf8[i + 2]))
                return std::nullopt;
            const auto value = juce::String (utf8.substr (i + 1, 2)).getHexValue32();
            if (value == 0)
                return std::nullopt; // no path holds a NUL
            bytes.writeByte ((char)value);
            i += 2;
        }
        else
        {
            bytes.writeByte (utf8[i]);
        }
    }
    if (!juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes.getData()), (int)bytes.getDataSize()))
        return std::nullopt;
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int)bytes.getDataSize());
}

std::optional<juce::File> DocumentArguments::localFileOf (const juce::String& argument)
{
    // Only "/" starts a path here: JUCE would also expand a leading "~".
    if (argument.startsWithChar ('/'))
        return juce::File (argument);
    if (!argument.startsWithIgnoreCase (fileScheme))
        return std::nullopt;

    auto rest = argument.substring (juce::String (fileScheme).length());
    rest = rest.upToFirstOccurrenceOf ("#", false, false).upToFirstOccurrenceOf ("?", false, false);
    if (rest.startsWith ("//"))
    {
        // Only this machine's files: no host, or "localhost".
        const auto afterSlashes = rest.substring (2);
        const auto host = afterSlashes.upToFirstOccurrenceOf ("/", false, false);
        if (host.isNotEmpty() && !host.equalsIgnoreCase ("localhost"))
            return std::nullopt;
        rest = afterSlashes.substring (host.length());
    }
    if (!rest.startsWithChar ('/'))
        return std::nullopt;
    const auto path = decodeEscapes (rest);
    if (!path)
        return std::nullopt;
    return juce::File (*path);
}

juce::Array<juce::File> DocumentArguments::existingFiles (const juce::StringArray& arguments)
{
    juce::Array<juce::File> files;
    for (const auto& argument : arguments)
        if (const auto file = localFileOf (argument); file && file->existsAsFile())
            files.add (*file);
    return files;
}

juce::StringArray DocumentArguments::withAbsolutePaths (const juce::StringArray& arguments, const juce::File& folder)
{
    juce::StringArray result;
    for (const auto& argument : arguments)
    {
        if (argument.isNotEmpty() && !argument.startsWithChar ('/') && !hasScheme (argument))
            // Joined as text: getChildFile would read a leading "~" as a home folder.
            result.add (juce::File (folder.getFullPathName() + "/" + argument).getFullPathName());
        else
            result.add (argument);
    }
    return result;
}
