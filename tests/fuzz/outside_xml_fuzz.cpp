// The guarded XML parser on any bytes: refused or parsed, never a crash, a hang or
// a read past the end; and whatever it accepts, written again the way the program
// writes its files, must be accepted again and write the same text once more.
// (The first writing may differ from what it read: comments go, and a text and a
// CDATA section side by side become one text.)
#include "model/OutsideText.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto xml = OutsideText::parseXml (data, size);
    if (xml == nullptr)
        return 0;
    const auto written = xml->toString();
    const auto again = OutsideText::parseXmlText (written);
    if (again == nullptr || again->toString() != written)
        __builtin_trap();
    return 0;
}
