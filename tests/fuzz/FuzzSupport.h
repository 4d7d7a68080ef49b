#pragma once

#include "model/OutsideText.h"
#include "state/DataFolders.h"

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace mvfuzz
{
/** The fuzz input as the document a reader of outside files would be given, or null. */
inline std::unique_ptr<juce::XmlElement> parseInput (const uint8_t* data, size_t size)
{
    return OutsideText::parseXml (data, size);
}

/** One scratch folder for the whole run, removed when the fuzzer exits. Readers of
    files are given their input through it, and the data folder points below it so
    that nothing a reader writes reaches the user's folders. */
inline const juce::File& scratchFolder()
{
    static const struct Scratch
    {
        Scratch()
        {
            folder.createDirectory();
            DataFolders::setOverrideRoot (folder.getChildFile ("home"));
        }
        ~Scratch() { folder.deleteRecursively(); }
        // In memory where the system offers it: the readers write their files whole
        // and flush them to disk, which would otherwise bound the inputs a second.
        // The process id in the name keeps fuzzers that CTest starts together from
        // sharing one folder, which the first to finish would delete under the others.
        juce::File folder =
            (juce::File ("/dev/shm").isDirectory() ? juce::File ("/dev/shm")
                                                   : juce::File::getSpecialLocation (juce::File::tempDirectory))
                .getNonexistentChildFile ("mvfuzz-" + juce::String (::getpid()), {}, false);
    } scratch;
    return scratch.folder;
}

/** Empties the data folder before an input: a settings reader sets a file it
    refuses aside beside it, and the kept files of earlier inputs would pile up. */
inline void clearDataFolder()
{
    DataFolders::getDataFolder().deleteRecursively();
}

/** Writes the input as the whole content of the file, making its folder. */
inline bool writeInput (const juce::File& file, const uint8_t* data, size_t size)
{
    return file.getParentDirectory().createDirectory() && file.replaceWithData (data, size);
}

/** A record read once must write, read back and write the same again. */
template <typename Record>
void expectStable (const Record& record)
{
    Record again;
    const auto state = record.getState();
    if (!again.setState (*state) || !again.getState()->isEquivalentTo (state.get(), false))
        std::abort();
}
} // namespace mvfuzz
