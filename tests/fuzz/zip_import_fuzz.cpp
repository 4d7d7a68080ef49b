// Feeds arbitrary bytes as an imported zip archive to the extractor, with the filter
// of each kind of import (recordings, metronome groups, exercises, and none for the
// program's own resource archives). Nothing may crash, and nothing may be written
// outside the target folder: no file beside it, no link inside it.
#include "FuzzSupport.h"
#include "controller/ImportFileKinds.h"

#include <cstdint>
#include <cstdlib>

namespace
{
SafeZipExtractor::EntryFilter filterFor (uint8_t choice)
{
    using namespace ImportFileKinds;
    switch (choice % 4)
    {
    case 0:
        return entriesWith (audioExtensions);
    case 1:
        return entriesWith (metronomeGroupExtensions);
    case 2:
        return entriesWith (exerciseExtensions);
    default:
        return {};
    }
}

/** True when the folder holds a symbolic link anywhere below it. */
bool holdsLink (const juce::File& folder)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
        if (entry.getFile().isSymbolicLink())
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto choice = data[0];

    // The target folder sits in a room of its own beside a decoy file: after the
    // extraction the room must hold the two and nothing else, the decoy unchanged.
    const auto room = mvfuzz::scratchFolder().getChildFile ("room");
    room.deleteRecursively();
    const auto target = room.getChildFile ("target");
    const auto decoy = room.getChildFile ("decoy.wav");
    if (!target.createDirectory() || !decoy.replaceWithText ("decoy"))
        std::abort();

    juce::ZipFile archive (new juce::MemoryInputStream (data + 1, size - 1, false), true);
    SafeZipExtractor::extract (archive, target, filterFor (choice));

    if (room.getNumberOfChildFiles (juce::File::findFilesAndDirectories) != 2 || !target.isDirectory() ||
        target.isSymbolicLink() || decoy.loadFileAsString() != "decoy" || holdsLink (target))
        std::abort();
    return 0;
}
