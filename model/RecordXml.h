#pragma once

#include "model/XmlSerializable.h"

#include <climits>
#include <juce_core/juce_core.h>
#include <limits>
#include <memory>
#include <variant>
#include <vector>

/** Reading and writing the attributes and small lists of the preset records.

    Readers never trust a file: an attribute that is missing or does not hold a
    number of the expected kind gives the fallback (the record's default), numbers
    are clamped into the given range, and numbers that are not finite (or too large
    for any range) are refused. A clamped or refused number is noted in the open
    ValueTally, so that whoever reads the file can say that it was changed.
    Booleans are written as 1 and 0, 64-bit masks as unsigned decimal numbers. */
namespace RecordXml
{
/** True when the element's tag is `tag` (letter case ignored, as older files vary). */
bool isElement (const juce::XmlElement& element, const char* tag);

int readInt (const juce::XmlElement& e, const char* name, int fallback, int lowest = INT_MIN, int highest = INT_MAX);
/** With zeroAllowed, a 0 is kept as it is (a field where 0 means "none"), a
    negative number reads as 0 and any other number is brought into the range. */
double readDouble (const juce::XmlElement& e, const char* name, double fallback, double lowest, double highest,
                   bool zeroAllowed = false);
float readFloat (const juce::XmlElement& e, const char* name, float fallback, float lowest, float highest);
bool readBool (const juce::XmlElement& e, const char* name, bool fallback);

/** The value brought into [lowest, highest] as the readers do (with zeroAllowed a 0
    or less gives 0), noted in the open ValueTally when that changed it; for readers of other
    formats that fill the same records. */
double bringIntoRange (double value, double lowest, double highest, bool zeroAllowed = false);

/** A 64-bit mask: unsigned decimal as written here; also a negative decimal (the
    same bits as a signed number) or "0x" hexadecimal. Anything else, or a value
    that does not fit in 64 bits, gives the fallback. */
juce::uint64 readMask (const juce::XmlElement& e, const char* name, juce::uint64 fallback);
void writeMask (juce::XmlElement& e, const char* name, juce::uint64 mask);

/** One attribute of a record: its XML name, the field it stores and, for numbers,
    the range a reader clamps to (with zeroAllowed, 0 and below stand outside the
    range for "none"). A record lists its attributes once in a table that both its writer and
    its reader walk. */
template <typename Record>
struct Attribute
{
    using Field = std::variant<int Record::*, double Record::*, float Record::*, bool Record::*, juce::String Record::*,
                               juce::uint64 Record::*>;

    const char* name;
    Field field;
    double lowest = std::numeric_limits<double>::lowest();
    double highest = std::numeric_limits<double>::max();
    bool zeroAllowed = false;
};

inline void writeValue (juce::XmlElement& e, const char* name, int v)
{
    e.setAttribute (name, v);
}
inline void writeValue (juce::XmlElement& e, const char* name, double v)
{
    e.setAttribute (name, v);
}
inline void writeValue (juce::XmlElement& e, const char* name, float v)
{
    e.setAttribute (name, (double)v);
}
inline void writeValue (juce::XmlElement& e, const char* name, bool v)
{
    e.setAttribute (name, v ? 1 : 0);
}
inline void writeValue (juce::XmlElement& e, const char* name, const juce::String& v)
{
    e.setAttribute (name, v);
}
inline void writeValue (juce::XmlElement& e, const char* name, juce::uint64 v)
{
    writeMask (e, name, v);
}

/** Reads one value with the value already in `v` as the fallback. */
void readValue (const juce::XmlElement& e, const char* name, int& v, double lowest, double highest, bool zeroAllowed);
void readValue (const juce::XmlElement& e, const char* name, double& v, double lowest, double highest,
                bool zeroAllowed);
void readValue (const juce::XmlElement& e, const char* name, float& v, double lowest, double highest, bool zeroAllowed);
void readValue (const juce::XmlElement& e, const char* name, bool& v, double, double, bool);
void readValue (const juce::XmlElement& e, const char* name, juce::String& v, double, double, bool);
void readValue (const juce::XmlElement& e, const char* name, juce::uint64& v, double, double, bool);

template <typename Record, size_t count>
void writeAttributes (juce::XmlElement& e, const Record& record, const Attribute<Record> (&table)[count])
{
    for (auto& a : table)
        std::visit ([&] (auto field) { writeValue (e, a.name, record.*field); }, a.field);
}

/** Reads the table's attributes; each missing or unreadable one keeps the value
    the record holds (callers start from a default record). */
template <typename Record, size_t count>
void readAttributes (const juce::XmlElement& e, Record& record, const Attribute<Record> (&table)[count])
{
    for (auto& a : table)
        std::visit ([&] (auto field) { readValue (e, a.name, record.*field, a.lowest, a.highest, a.zeroAllowed); },
                    a.field);
}

/** Children an element collects before they are attached in one go: appending to a
    juce::XmlElement walks its whole child list, so long lists are built this way. */
using ChildList = std::vector<std::unique_ptr<juce::XmlElement>>;

/** Attaches `children` to `parent` (which holds no children yet), in their order. */
void attachChildren (juce::XmlElement& parent, ChildList& children);

/** A list element `listTag` with one `itemTag` child per value, each holding the
    value in its attribute "val". */
std::unique_ptr<juce::XmlElement> makeIntList (const char* listTag, const char* itemTag,
                                               const std::vector<int>& values);

/** The values of the first `listTag` child of `parent`: items without a valid
    "val" are skipped, values are clamped (and noted), at most `maxEntries` are read. */
std::vector<int> readIntList (const juce::XmlElement& parent, const char* listTag, const char* itemTag, int lowest,
                              int highest, int maxEntries);

/** Forwards to OutsideText::parseXml: the document element of XML given as UTF-8
    bytes, or null when it is refused or does not parse. Every file the records
    write passes. */
std::unique_ptr<juce::XmlElement> parseUtf8 (const char* data, size_t size);

/** Forwards to OutsideText::parseXmlText: the same for text already in a string. */
std::unique_ptr<juce::XmlElement> parseText (const juce::String& text);

/** Forwards to OutsideText::parseXmlFile: reads and parses a local file given by
    its absolute path; null when it cannot be read or parsed. */
std::unique_ptr<juce::XmlElement> parseFile (const juce::String& path);

/** `root` itself when it is a `tag` element, else its first direct `tag` child, else null. */
const juce::XmlElement* findRecord (const juce::XmlElement& root, const char* tag);

/** Reads an exported record file (absolute path) into `record`: false when the file
    does not parse or holds no `tag` element. */
bool loadRecordFile (XmlSerializable& record, const juce::String& path, const char* tag);
} // namespace RecordXml
