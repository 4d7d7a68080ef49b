#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <optional>

/** The one way bytes from outside the program (settings, presets, catalogues,
    sample sets, patches, whatever a user or a damaged disk hands us) become text or
    XML. Nothing here trusts its input: what is refused gives an empty result, never
    a crash, a hang or a read past the end.

    Text must be strict UTF-8 without NUL: shortest forms only, no surrogates,
    nothing above U+10FFFF, no sequence cut short (also not at the very end).
    juce::String and juce::XmlDocument step through text by trusting lead bytes, so
    anything else could make them read past the buffer; a NUL would end a
    juce::String early. A leading UTF-8 byte-order mark is dropped.

    XML must also be plain, well-formed markup of the kind every file of ours is,
    because juce::XmlDocument (7.0.5) is not safe on the rest: it loops for ever on a
    processing instruction inside an element followed by text, recurses without end
    on document types with self-referring entities and on unknown entities such as
    "<a>&x</a>;" (it skips to the ';' and nests again), recurses once per nesting
    level, and hands back what it managed to read of a broken document. Accepted are:
    - at most one XML declaration ("<?xml ... ?>"), and only at the start; no other
      processing instruction anywhere;
    - no document type or other "<!" declaration; comments and CDATA sections;
    - tags "<name attr="value" ...>", "<name/>" and "</name>" with ASCII names
      (letters, digits, '_', '-', ':', '.'), "<" directly before the name, every
      attribute value quoted and free of "<";
    - only the entities "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;" and character
      references to a Unicode scalar value other than 0, each ended by ';';
    - no more closing tags than opening ones, elements nested no deeper than
      maxNestingDepth, nothing but white space after the final '>', and nothing the
      framework's parser itself reports as an error.
    Every document juce::XmlElement writes passes. */
struct OutsideText
{
    /** The largest file or document taken by default: far beyond the biggest preset
        collection, small enough that a stray huge file is never loaded whole. */
    static constexpr juce::int64 defaultMaxBytes = 64 * 1024 * 1024;

    /** Deepest nesting of XML elements (or JSON arrays and objects) a reader
        accepts: far beyond what any of our layouts uses (fewer than ten levels) and
        far below what could exhaust the stack of a recursive parser. */
    static constexpr int maxNestingDepth = 64;

    /** True when the bytes are strict UTF-8 without NUL (see above). */
    static bool isStrictUtf8 (const void* data, size_t size) noexcept;

    /** True when the text is at most maxBytes long in UTF-8 and strict UTF-8: what
        a reader checks before it parses a string it was handed. */
    static bool isAcceptable (const juce::String& text, juce::int64 maxBytes = defaultMaxBytes);

    /** Bytes as text, a leading byte-order mark dropped; nothing when they are more
        than maxBytes or not strict UTF-8. */
    static std::optional<juce::String> toText (const void* data, size_t size, juce::int64 maxBytes = defaultMaxBytes);

    /** The bytes of a local file given by its absolute path; nothing when the path
        is relative, the file is missing or is no regular file (a folder, a named
        pipe, a device: see OutsideFile), holds more than maxBytes (also when it
        grows while being read) or cannot be read. */
    static std::optional<juce::MemoryBlock> readFile (const juce::String& absolutePath,
                                                      juce::int64 maxBytes = defaultMaxBytes);

    /** readFile, then toText. */
    static std::optional<juce::String> readTextFile (const juce::String& absolutePath,
                                                     juce::int64 maxBytes = defaultMaxBytes);

    /** The document element of XML given as bytes; null when they are more than
        maxBytes, are refused by the rules above or do not parse. */
    static std::unique_ptr<juce::XmlElement> parseXml (const void* data, size_t size,
                                                       juce::int64 maxBytes = defaultMaxBytes);

    /** The same for XML already held in a string. */
    static std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text,
                                                           juce::int64 maxBytes = defaultMaxBytes);

    /** readFile, then parseXml. */
    static std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::String& absolutePath,
                                                           juce::int64 maxBytes = defaultMaxBytes);
};
