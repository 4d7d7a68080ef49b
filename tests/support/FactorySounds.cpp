/*
 * Unpacks the build's factory sound archives on first use and hands later callers the same folder.
 */
#include "support/FactorySounds.h"

#include "support/TestEnvironment.h"

#include <mutex>

namespace mvtest
{
juce::File unpackFactorySounds()
{
    static std::mutex lock;
    static juce::File unpacked;
    // Held during unpacking too, so a concurrent caller waits for the finished folder.
    std::lock_guard<std::mutex> guard (lock);
    if (unpacked != juce::File())
        return unpacked;

    auto archives = getBuildAssetsFolder().findChildFiles (juce::File::findFiles, false, "*_v???.zip");
    if (archives.isEmpty())
        return {};

    auto target = getTestProcessRoot().getChildFile ("factory-sounds");
    target.deleteRecursively();
    for (auto& archive : archives)
    {
        juce::ZipFile zip (archive);
        if (zip.uncompressTo (target.getChildFile (archive.getFileNameWithoutExtension())).failed())
            return {};
    }
    // Set only after the last archive, so a failed run starts over next time.
    unpacked = target;
    return unpacked;
}
} // namespace mvtest
