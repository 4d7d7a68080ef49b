/*
 * Turns the bytes of a catalogue file into a string, or gives nullopt when they are too many or
 * not well-formed UTF-8. Reading a file ends in the same byte check that callers with a buffer
 * use, and text already held as a string can be tested against the same limit and rules.
 */
#include "model/CatalogueText.h"

namespace
{
/** RFC 3629 UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF;
    NUL is refused too, since it would end a juce::String early. */
bool isWellFormedUtf8 (const juce::uint8* s, size_t size) noexcept
{
    size_t i = 0;
    while (i < size)
    {
        const auto b = s[i];
        if (b == 0)
            return false;
        if (b < 0x80)
        {
            ++i;
            continue;
        }
        size_t extra = 0;
        juce::uint32 lowestAllowed = 0, code = 0;
        if ((b & 0xe0) == 0xc0)
        {
            extra = 1;
            code = b & 0x1f;
            lowestAllowed = 0x80;
        }
        else if ((b & 0xf0) == 0xe0)
        {
            extra = 2;
            code = b & 0x0f;
            lowestAllowed = 0x800;
        }
        else if ((b & 0xf8) == 0xf0)
        {
            extra = 3;
            code = b & 0x07;
            lowestAllowed = 0x10000;
        }
        else
            return false;

        // Since i < size the subtraction cannot wrap. A three-byte lead with one byte after it
        // gives 2 <= 2 and is refused before the loop reads past the end.
        if (size - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const auto c = s[i + k];
            if ((c & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3f);
        }
        // The bytes C0 AF decode to 0x2F, below the 0x80 a two-byte form must reach, so they are
        // refused.
        if (code < lowestAllowed || code > 0x10ffff || (code >= 0xd800 && code < 0xe000))
            return false;
        i += extra + 1;
    }
    return true;
}
} // namespace

std::optional<juce::String> CatalogueText::readFile (const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > maxFileBytes)
        return std::nullopt;

    juce::FileInputStream in (file);
    if (!in.openedOk())
        return std::nullopt;

    // The size is checked again on the stream: the file may have grown since.
    juce::MemoryBlock bytes;
    // Asking for one byte over the limit makes an oversized file show itself: 8388608 bytes pass,
    // 8388609 do not.
    if (in.readIntoMemoryBlock (bytes, (ssize_t)maxFileBytes + 1) > (size_t)maxFileBytes)
        return std::nullopt;
    return fromBytes (bytes.getData(), bytes.getSize());
}

std::optional<juce::String> CatalogueText::fromBytes (const void* data, size_t size)
{
    auto* s = static_cast<const juce::uint8*> (data);
    // A leading byte order mark is dropped before the size is checked, so it does not count
    // towards the limit here.
    if (size >= 3 && s[0] == 0xef && s[1] == 0xbb && s[2] == 0xbf)
    {
        s += 3;
        size -= 3;
    }
    if (size > (size_t)maxFileBytes || !isWellFormedUtf8 (s, size))
        return std::nullopt;
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (s), (int)size);
}

bool CatalogueText::isAcceptable (const juce::String& text)
{
    const auto size = text.getNumBytesAsUTF8();
    return (juce::int64)size <= maxFileBytes &&
           isWellFormedUtf8 (reinterpret_cast<const juce::uint8*> (text.toRawUTF8()), size);
}
