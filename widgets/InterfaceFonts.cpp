/*
 * Turns font files at fixed paths into JUCE typefaces. FreeType finds which font in the file
 * carries the wanted family name, that font is copied out as a standalone font image, and JUCE
 * builds the typeface from the copy. get() keeps the outcome in one static per face, so every
 * later call returns the same pointer, null included. A separate routine pushes old text layouts
 * out of JUCE's caches by drawing throwaway texts with the Latin face.
 */
#include "widgets/InterfaceFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <optional>

namespace
{
struct FaceFile
{
    InterfaceFonts::Face face;
    const char* path;
    const char* family;
};

// Two rows share a path: the family name, not the file, tells the faces apart. Rows are found by
// their face field, so order matters only to the fallback in fileFor().
constexpr std::array faceFiles{
    FaceFile{ InterfaceFonts::Face::latin, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans" },
    FaceFile{ InterfaceFonts::Face::panScript, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
              "Noto Sans CJK SC" },
    FaceFile{ InterfaceFonts::Face::japaneseKorean, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
              "Noto Sans CJK JP" },
};

const FaceFile& fileFor (InterfaceFonts::Face face)
{
    for (auto& f : faceFiles)
        if (f.face == face)
            return f;
    // A face without a row asserts in debug builds, then falls back to the first row so that the
    // returned reference is valid.
    jassertfalse;
    return faceFiles.front();
}

// Big-endian reads from a font file; nullopt past its end.
struct FontBytes
{
    const juce::uint8* data;
    size_t size;

    std::optional<juce::uint32> u32 (size_t at) const
    {
        // Testing at > size first keeps the unsigned subtraction from wrapping. With ten bytes, a
        // read at 6 succeeds and one at 7, with three bytes left, gives nullopt.
        if (at > size || size - at < 4)
            return std::nullopt;
        return (juce::uint32 (data[at]) << 24) | (juce::uint32 (data[at + 1]) << 16) |
               (juce::uint32 (data[at + 2]) << 8) | data[at + 3];
    }

    std::optional<juce::uint16> u16 (size_t at) const
    {
        if (at > size || size - at < 2)
            return std::nullopt;
        return juce::uint16 ((data[at] << 8) | data[at + 1]);
    }
};

constexpr juce::uint32 collectionTag = 0x74746366; // 'ttcf'
// The header holds the table count at byte 4. Each record after it holds tag, checksum, offset and
// length, four bytes apiece, hence the reads at record + 8 and record + 12.
constexpr size_t sfntHeaderSize = 12;
constexpr size_t tableRecordSize = 16;

// Writes big-endian whatever the host's byte order, the counterpart of FontBytes::u32. The caller
// must provide four writable bytes.
void writeU32 (juce::uint8* p, juce::uint32 v)
{
    p[0] = juce::uint8 (v >> 24);
    p[1] = juce::uint8 (v >> 16);
    p[2] = juce::uint8 (v >> 8);
    p[3] = juce::uint8 (v);
}

juce::Typeface::Ptr load (InterfaceFonts::Face face)
{
    auto& file = fileFor (face);
    juce::MemoryBlock data;
    if (!juce::File (file.path).loadFileAsData (data))
        return nullptr;

    auto index = InterfaceFonts::findFontIndex (data, file.family);
    if (index < 0)
        return nullptr;

    auto font = InterfaceFonts::extractCollectionFont (data, index);
    if (font.isEmpty())
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (font.getData(), font.getSize());
}
} // namespace

// Works in two passes: the first checks every table's range and adds up the output size, the
// second copies. A plain font takes the same path with fontOffset 0.
juce::MemoryBlock InterfaceFonts::extractCollectionFont (const juce::MemoryBlock& block, int index)
{
    FontBytes in{ static_cast<const juce::uint8*> (block.getData()), block.getSize() };
    if (index < 0)
        return {};

    auto tag = in.u32 (0);
    if (!tag)
        return {};

    size_t fontOffset = 0;
    if (*tag == collectionTag)
    {
        auto count = in.u32 (8);
        if (!count || juce::uint32 (index) >= *count)
            return {};
        // The font offsets start at byte 12, after tag, version and count, so index 2 is read at
        // byte 20.
        auto offset = in.u32 (12 + 4 * size_t (index));
        if (!offset)
            return {};
        fontOffset = *offset;
    }
    else if (index != 0)
    {
        return {};
    }

    auto numTables = in.u16 (fontOffset + 4);
    if (!numTables || *numTables == 0)
        return {};

    // Lay the tables out afresh behind a directory of the same order, each on a
    // four-byte boundary as the format asks.
    const size_t directorySize = sfntHeaderSize + tableRecordSize * *numTables;
    // This one check covers the directory copy and the record reads in both loops below.
    if (fontOffset + directorySize > in.size)
        return {};

    size_t outSize = directorySize;
    for (size_t t = 0; t < *numTables; ++t)
    {
        auto record = fontOffset + sfntHeaderSize + t * tableRecordSize;
        auto offset = in.u32 (record + 8);
        auto length = in.u32 (record + 12);
        // Table offsets count from the start of the file, not of the font, so they are checked
        // against the whole block.
        if (!offset || !length || *offset > in.size || *length > in.size - *offset)
            return {};
        // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
        outSize += (size_t (*length) + 3) & ~size_t (3);
    }

    // Zero-filled, so the padding between tables needs no writing.
    juce::MemoryBlock out (outSize, true);
    auto* o = static_cast<juce::uint8*> (out.getData());
    // Tags, checksums and lengths carry over as they are; only the offsets are rewritten in the
    // loop.
    std::memcpy (o, in.data + fontOffset, directorySize);

    size_t writeAt = directorySize;
    for (size_t t = 0; t < *numTables; ++t)
    {
        auto record = fontOffset + sfntHeaderSize + t * tableRecordSize;
        // Dereferenced without a test because the first pass has already read the same fields
        // successfully.
        auto offset = *in.u32 (record + 8);
        auto length = *in.u32 (record + 12);
        std::memcpy (o + writeAt, in.data + offset, length);
        // With two tables the directory takes 12 + 32 = 44 bytes; a first table of 5 bytes goes to
        // 44 and the second to 52.
        writeU32 (o + sfntHeaderSize + t * tableRecordSize + 8, juce::uint32 (writeAt));
        writeAt += (size_t (length) + 3) & ~size_t (3);
    }
    return out;
}

int InterfaceFonts::findFontIndex (const juce::MemoryBlock& data, const juce::String& familyName)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return -1;

    int found = -1;
    // The number of fonts is learnt from an opened face, so the loop starts with one and corrects
    // the count on its first pass.
    FT_Long count = 1;
    for (FT_Long i = 0; i < count && found < 0; ++i)
    {
        FT_Face face = nullptr;
        // FreeType reads from data without copying it, so the block must outlive the face. A font
        // that fails to open ends the search with -1.
        if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data.getData()), (FT_Long)data.getSize(), i,
                                &face) != 0)
            break;
        count = face->num_faces;
        if (face->family_name != nullptr && familyName == juce::String (juce::CharPointer_UTF8 (face->family_name)))
            found = (int)i;
        FT_Done_Face (face);
    }
    FT_Done_FreeType (library);
    return found;
}

void InterfaceFonts::forgetEarlierTextLayouts()
{
    // JUCE 7.0.5 keeps the last 128 layouts of each of its four ways of drawing a
    // text and offers no way to empty them: drawing more texts than that, each
    // one no page ever draws, pushes every earlier layout out.
    constexpr int textsToDraw = 2 * 128;
    juce::Image scratch (juce::Image::ARGB, 1, 1, true, juce::SoftwareImageType());
    juce::Graphics g (scratch);
    // A font that names its typeface itself: the default font would have its
    // typeface looked up and kept now, under whatever look-and-feel is current.
    auto typeface = get (Face::latin);
    g.setFont (typeface != nullptr ? juce::Font (typeface).withHeight (1.0f)
                                   : juce::Font (juce::Font::getDefaultMonospacedFontName(), 1.0f, juce::Font::plain));
    const juce::Rectangle<int> area (0, 0, 1, 1);
    for (int i = 0; i < textsToDraw; ++i)
    {
        // The counter makes each pass's text different, so each of the four calls adds a new
        // layout every time.
        const auto text = juce::String::charToString (0x1) + juce::String (i);
        g.drawSingleLineText (text, 0, 0);
        g.drawMultiLineText (text, 0, 0, 1);
        g.drawText (text, area.toFloat(), juce::Justification::left, false);
        g.drawFittedText (text, area, juce::Justification::left, 1);
    }
}

juce::String InterfaceFonts::getFamilyName (Face face)
{
    return fileFor (face).family;
}

// Asking for one face doesn't load the others. A failed load is kept too, so a font file installed
// later is noticed only by a new process.
juce::Typeface::Ptr InterfaceFonts::get (Face face)
{
    // Each typeface is made once, under the runtime's once-only initialisation
    // of function-local statics, and lives until the process ends.
    switch (face)
    {
    case Face::latin:
    {
        static const juce::Typeface::Ptr latin = load (Face::latin);
        return latin;
    }
    case Face::panScript:
    {
        static const juce::Typeface::Ptr panScript = load (Face::panScript);
        return panScript;
    }
    case Face::japaneseKorean:
    {
        static const juce::Typeface::Ptr japaneseKorean = load (Face::japaneseKorean);
        return japaneseKorean;
    }
    }
    return nullptr;
}
