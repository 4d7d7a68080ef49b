#pragma once

#include <cstdint>
#include <juce_core/juce_core.h>

namespace KavoAudio
{
/** File helpers shared by the sample-set descriptor and the patch files. */
namespace SampleSetFiles
{
/** Creates the target's folder when missing, then writes the element whole or
    not at all (WholeFileWriter::writeXml: UTF-8 with the declaration, attributes
    wrapped at 60 characters, "\r\n" line ends). */
bool writeXmlAtomically (const juce::XmlElement& element, const juce::File& target);

/** Forwards to OutsideText::parseXmlFile: parses an XML file no larger than
    maxBytes; null when it is missing, too large, refused or not well-formed. The
    limit keeps a stray huge file from being read whole. */
std::unique_ptr<juce::XmlElement> readXml (const juce::File& file, juce::int64 maxBytes = 4 * 1024 * 1024);

/** Forwards to OutsideText::parseXml: parses XML from raw bytes; null unless they
    are strict UTF-8 (a leading byte-order mark allowed) and one whole, plain,
    well-formed document. */
std::unique_ptr<juce::XmlElement> parseXml (const void* data, size_t size);

/** The file a descriptor names, resolved against its folder; an invalid File when
    the name is absolute, climbs out with "..", or otherwise leaves the folder. */
juce::File resolveInsideFolder (const juce::File& folder, const juce::String& relativeName);

/** Every directory below folder, at any depth, sorted by path so scans run in the
    same order everywhere. Hidden entries are skipped; symbolic links are followed
    but never round a cycle. */
juce::Array<juce::File> findSubdirectories (const juce::File& folder);

/** The shortest text that reads back as exactly this float ("0.02", not
    "0.01999999955296516"). */
juce::String formatNumber (float value);

/** Strict attribute readers for the descriptor and patch files: an absent attribute
    leaves value as it is and succeeds; a present one must be a plain number in
    range (juce's own readers turn "12abc" into 12 and "x" into 0 without a word). */
bool readAttribute (const juce::XmlElement& e, const char* name, std::int64_t& value);
bool readAttribute (const juce::XmlElement& e, const char* name, int& value);
bool readAttribute (const juce::XmlElement& e, const char* name, float& value);
bool readAttribute (const juce::XmlElement& e, const char* name, bool& value);
} // namespace SampleSetFiles
} // namespace KavoAudio
