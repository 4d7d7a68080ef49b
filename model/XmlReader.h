#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** Parses XML text from outside the program (catalogue and preset files) without
    the risks of a general parser: the text must stay within
    CatalogueText::maxFileBytes and CatalogueText::maxNestingDepth, and document type
    declarations are refused, since their entities can expand without bound or refer
    to themselves and no file of ours has one. */
struct XmlReader
{
    /** The document element, or null when the text is refused or is not well formed. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
};
