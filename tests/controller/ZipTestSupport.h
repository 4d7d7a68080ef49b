#pragma once

#include <juce_core/juce_core.h>
#include <utility>
#include <vector>

namespace mvtest
{
/** One entry of a zip written for a test: its stored name and content. A link
    entry stores a symbolic link to `content` (the link's target path). */
struct ZipEntrySpec
{
    juce::String name;
    juce::String content;
    bool link = false;
};

/** Writes a zip with exactly these entries, names as given (also hostile ones). */
inline bool writeZip (const juce::File& zip, const std::vector<ZipEntrySpec>& entries)
{
    juce::TemporaryFile linkFolder;
    linkFolder.getFile().createDirectory();
    juce::ZipFile::Builder builder;
    int links = 0;
    for (const auto& entry : entries)
    {
        if (entry.link)
        {
            // The builder stores a file that is a symbolic link as a link entry.
            const auto link = linkFolder.getFile().getChildFile ("link" + juce::String (links++));
            if (!juce::File (entry.content).createSymbolicLink (link, true))
                return false;
            builder.addFile (link, 0, entry.name);
        }
        else
        {
            builder.addEntry (
                new juce::MemoryInputStream (entry.content.toRawUTF8(), entry.content.getNumBytesAsUTF8(), true), 6,
                entry.name, juce::Time::getCurrentTime());
        }
    }
    zip.deleteFile();
    juce::FileOutputStream out (zip);
    const auto written = out.openedOk() && builder.writeToStream (out, nullptr);
    out.flush();
    linkFolder.getFile().deleteRecursively();
    return written;
}

/** Every file below the folder, as paths relative to it with "/", sorted. */
inline juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles | juce::File::findDirectories, true, "*",
                                                juce::File::FollowSymlinks::no))
        if (!f.isDirectory() || f.isSymbolicLink())
            names.add (f.getRelativePathFrom (folder));
    names.sort (false);
    return names;
}
} // namespace mvtest
