#pragma once

#include "model/KeptAside.h"

#include <juce_core/juce_core.h>
#include <memory>

class NoticeList;

/** Reading and writing the XML settings files.

    Reading forwards to the guarded parser (OutsideText::parseXml, parseXmlFile):
    bytes that are not strict UTF-8, or markup the framework's parser is not safe
    on, are refused before it sees them, so a damaged file gives no element instead
    of a crash.

    Writing forwards to WholeFileWriter::writeXml: the file is written whole or not
    at all, with the XML declaration (encoding "UTF-8"), attributes wrapped at 60
    characters and "\r\n" line ends. */
namespace SettingsFile
{
/** The root element of an XML document given as UTF-8 bytes; null when it is refused
    or does not parse. */
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes);

/** The root element of an XML file; null when it is missing, unreadable, refused or
    does not parse. */
std::unique_ptr<juce::XmlElement> read (const juce::File& file);

/** Writes the element as a whole new file; false (the old file untouched) on failure. */
bool write (const juce::XmlElement& element, const juce::File& file);

inline constexpr const char* keptAsideSuffix = KeptAside::suffix;

/** What a reader uses in place of a file it kept aside. */
enum class Replacement
{
    defaults,
    backup // the last good copy of the file
};

/** Every settings file that holds something its reader cannot use (cut short,
    damaged, another root) comes here before the reader goes on without it: the
    file is renamed "<name>.bad", numbered when that is taken (KeptAside), because
    the next save would replace it, while the kept file can still be mended or sent
    in. The user is told once, through `notices` (when given), what was kept where
    and what is used instead, or that it could not be kept. An empty file holds
    nothing to keep and stays. The file kept aside, or nothing when none was. */
juce::File keepAside (const juce::File& file, NoticeList* notices, Replacement replacement = Replacement::defaults);
} // namespace SettingsFile
