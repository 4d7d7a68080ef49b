// The guarded XML parser on any bytes: refused or parsed, never a crash, a hang or
// a read past the end; and whatever it accepts, written the way the program writes
// its files, must be accepted again. The text settles after one more round: the
// first writing may differ from what was read (comments go, a text and a CDATA
// section side by side become one text, line ends a CDATA section kept become
// plain ones), but from then on writing and reading change nothing.
#include "model/OutsideText.h"

#include <cstdint>

namespace
{
std::unique_ptr<juce::XmlElement> writtenAndReadAgain (const juce::XmlElement& xml)
{
    auto again = OutsideText::parseXmlText (xml.toString());
    if (again == nullptr)
        __builtin_trap();
    return again;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto xml = OutsideText::parseXml (data, size);
    if (xml == nullptr)
        return 0;
    const auto settled = writtenAndReadAgain (*writtenAndReadAgain (*xml));
    const auto text = settled->toString();
    if (writtenAndReadAgain (*settled)->toString() != text)
        __builtin_trap();
    return 0;
}
