#pragma once

#include "model/XmlSerializable.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace mvtest
{
/** Parses XML written into a test. */
inline std::unique_ptr<juce::XmlElement> parseXml (const char* text)
{
    auto e = juce::parseXML (juce::String (text));
    EXPECT_NE (e, nullptr);
    return e;
}

/** The record's XML as written to a file and parsed back. */
inline std::unique_ptr<juce::XmlElement> throughText (const XmlSerializable& record)
{
    const auto text = record.getState()->toString();
    return juce::parseXML (text);
}

/** Writes `original`, reads the text into `copy`, and expects the copy to write the
    same XML again. */
inline void expectRoundTrip (const XmlSerializable& original, XmlSerializable& copy)
{
    auto parsed = throughText (original);
    ASSERT_NE (parsed, nullptr);
    ASSERT_TRUE (copy.setState (*parsed));
    auto written = original.getState();
    auto reread = copy.getState();
    EXPECT_TRUE (reread->isEquivalentTo (written.get(), false)) << "written:\n"
                                                                << written->toString() << "\nread back:\n"
                                                                << reread->toString();
}

/** Expects the element to carry exactly these attributes, each with a value other
    than the one `defaults` carries: a record with every field set away from its
    default really writes every field. */
inline void expectEveryAttributeSet (const juce::XmlElement& set, const juce::XmlElement& defaults,
                                     std::initializer_list<const char*> names)
{
    EXPECT_EQ (set.getNumAttributes(), (int)names.size()) << set.getTagName();
    for (auto* name : names)
    {
        ASSERT_TRUE (set.hasAttribute (name)) << set.getTagName() << " lacks " << name;
        EXPECT_NE (set.getStringAttribute (name), defaults.getStringAttribute (name))
            << set.getTagName() << " " << name << " is still the default";
    }
}
} // namespace mvtest
