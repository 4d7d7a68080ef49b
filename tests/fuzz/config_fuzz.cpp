// Reads arbitrary settings documents: the readers must never crash, and whatever
// the settings reader accepts must write and read back to the same document.
#include "state/MVConfig.h"
#include "state/MVXPrefs.h"
#include "state/SettingsFile.h"

#include <algorithm>
#include <cstdint>

namespace
{
void requireStableRoundTrip (const juce::XmlElement& first)
{
    MVConfig again;
    if (!again.setState (first))
        __builtin_trap();
    if (!again.getState()->isEquivalentTo (&first, false))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The XML parser recurses once per nesting level; bounding the nesting keeps
    // the run about our readers rather than the parser's stack.
    if (std::count (data, data + size, '<') > 4096)
        return 0;

    const auto xml = SettingsFile::parse (data, size);
    if (xml == nullptr)
        return 0;

    MVConfig config;
    if (config.setState (*xml))
        requireStableRoundTrip (*config.getState());

    // The preset file wrappers around the records.
    if (config.setMetronomePresetsState (*xml))
        config.getMetronomePresetsState();
    if (config.setDroneSequencePresetsState (*xml))
        config.getDroneSequencePresetsState();

    MVXPrefs prefs;
    prefs.setState (*xml);
    prefs.getState();
    return 0;
}
