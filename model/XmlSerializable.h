#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Base of the records that store themselves as XML. Parents append their
    children's elements; readers fall back to attribute defaults for anything missing. */
class XmlSerializable
{
public:
    virtual ~XmlSerializable() = default;

    /** A new element holding the whole record; the caller owns it. */
    virtual std::unique_ptr<juce::XmlElement> getState() const = 0;

    /** Reads an element back; false when it is not this record's element. */
    virtual bool setState (const juce::XmlElement& element) = 0;
};
