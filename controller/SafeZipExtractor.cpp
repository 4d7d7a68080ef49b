#include "controller/SafeZipExtractor.h"

#include "model/WholeFileWriter.h"

#include <cstring>

namespace
{
/** True when a folder between `top` (excluded) and `folder` (included) is a symbolic
    link: writing there would put the file wherever the link points. */
bool leadsThroughLink (const juce::File& top, juce::File folder)
{
    while (folder != top && folder.isAChildOf (top))
    {
        if (folder.isSymbolicLink())
            return true;
        folder = folder.getParentDirectory();
    }
    return false;
}

/** True when the text's bytes are valid UTF-8. The archive's names are taken as
    they are stored; on one that ends inside a character the framework's string
    functions read past the end of the text. Only the raw bytes are looked at. */
bool isValidUtf8 (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();
    return juce::CharPointer_UTF8::isValidString (raw, (int)std::strlen (raw));
}
} // namespace

juce::String SafeZipExtractor::safeEntryName (const juce::String& storedName)
{
    if (!isValidUtf8 (storedName))
        return {};
    // Archives made on Windows may use backslashes as separators.
    const auto name = storedName.replaceCharacter ('\\', '/');
    if (name.isEmpty() || name.startsWithChar ('/') || name.containsChar (0))
        return {};
    // A drive letter ("C:...") is an absolute name on the system that wrote it.
    if (name.length() >= 2 && name[1] == ':')
        return {};
    for (const auto& part : juce::StringArray::fromTokens (name, "/", ""))
        if (part == "..")
            return {};
    return name;
}

SafeZipExtractor::Outcome SafeZipExtractor::extract (juce::ZipFile& archive, const juce::File& targetFolder,
                                                     const EntryFilter& filter, const StopTest& shouldStop)
{
    Outcome outcome;
    if (!targetFolder.isDirectory() || targetFolder.isSymbolicLink())
    {
        outcome.failed = true;
        return outcome;
    }

    for (int index = 0; index < archive.getNumEntries(); ++index)
    {
        if (shouldStop != nullptr && shouldStop())
        {
            outcome.failed = true;
            return outcome;
        }
        const auto* entry = archive.getEntry (index);
        if (entry == nullptr)
            continue;
        // A name that is not text cannot even be shown to the filter.
        if (!isValidUtf8 (entry->filename))
        {
            ++outcome.skipped;
            continue;
        }
        const auto name = safeEntryName (entry->filename);
        if (filter != nullptr && !filter (name.isNotEmpty() ? name : entry->filename))
            continue;

        const auto target = targetFolder.getChildFile (name);
        if (name.isEmpty() || entry->isSymbolicLink || !target.isAChildOf (targetFolder) ||
            leadsThroughLink (targetFolder, target.getParentDirectory()))
        {
            ++outcome.skipped;
            continue;
        }

        if (name.endsWithChar ('/'))
        {
            if (!target.createDirectory())
                outcome.failed = true;
            continue;
        }

        const std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (index));
        // The folder is made only now that the link test above has passed for it.
        if (in == nullptr || !target.getParentDirectory().createDirectory() || target.isDirectory())
        {
            outcome.failed = true;
            continue;
        }

        // A damaged entry ends early; its declared size tells.
        const auto written =
            WholeFileWriter::writeStreamed (target, [&] (juce::OutputStream& out)
                                            { return out.writeFromInputStream (*in, -1) == entry->uncompressedSize; });
        if (!written)
        {
            outcome.failed = true;
            continue;
        }
        // Recordings keep the dates they were made on.
        target.setLastModificationTime (entry->fileTime);
        ++outcome.extracted;
    }
    return outcome;
}
