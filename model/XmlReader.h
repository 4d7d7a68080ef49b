#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** Parses XML text from outside the program (catalogue and preset files) without
    the risks of juce::XmlDocument on hostile input. The text must be acceptable
    catalogue text (CatalogueText::isAcceptable) nested no deeper than
    CatalogueText::maxNestingDepth, and it must not contain what no file of ours
    uses and what the parser mishandles: document type declarations (entities that
    refer to themselves or grow without bound), processing instructions other than
    the leading XML declaration (one followed by text inside an element never ends
    parsing), a "<" inside a tag (where parsers disagree on where the tag ends) and
    character references to no valid character. */
struct XmlReader
{
    /** The document element, or null when the text is refused or is not well formed. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
};
