#pragma once

#include "model/CatalogueText.h"

/** XML from catalogue and preset text held in a string. */
struct XmlReader
{
    /** Forwards to OutsideText::parseXmlText with CatalogueText's size limit: the
        document element, or null when the text is refused or is not well formed. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        return OutsideText::parseXmlText (text, CatalogueText::maxFileBytes);
    }
};
