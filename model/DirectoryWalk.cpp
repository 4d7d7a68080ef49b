#include "model/DirectoryWalk.h"

#include <filesystem>
#include <set>

namespace
{
namespace fs = std::filesystem;

/** The directory with every link and ".." resolved; empty when it cannot be. */
std::string resolvedPath (const juce::File& directory)
{
    std::error_code error;
    auto path = fs::canonical (fs::path (directory.getFullPathName().toStdString()), error);
    return error ? std::string() : path.string();
}

struct Walk
{
    juce::String wildcard;
    bool wantFiles = false;
    bool recursive = true;
    std::set<std::string> entered;
    juce::Array<juce::File> found;

    void enter (const juce::File& directory)
    {
        const auto resolved = resolvedPath (directory);
        if (resolved.empty() || !entered.insert (resolved).second)
            return;

        // In name order, so which of two ways into a directory counts as the first
        // does not depend on the order the file system lists them in.
        juce::Array<juce::File> children;
        for (const auto& entry : juce::RangedDirectoryIterator (
                 directory, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
            children.add (entry.getFile());
        children.sort();

        for (const auto& file : children)
        {
            if (file.isDirectory())
            {
                // A second way into a directory already entered adds nothing: its
                // contents are listed once, under the path that reached it first.
                if (!wantFiles && entered.count (resolvedPath (file)) == 0)
                    found.add (file);
                if (recursive)
                    enter (file);
            }
            else if (wantFiles &&
                     file.getFileName().matchesWildcard (wildcard, !juce::File::areFileNamesCaseSensitive()))
            {
                found.add (file);
            }
        }
    }
};

juce::Array<juce::File> walk (const juce::File& root, Walk& w)
{
    if (root.isDirectory())
        w.enter (root);
    w.found.sort();
    return std::move (w.found);
}
} // namespace

juce::Array<juce::File> DirectoryWalk::findDirectories (const juce::File& root)
{
    Walk w;
    return walk (root, w);
}

juce::Array<juce::File> DirectoryWalk::findFiles (const juce::File& root, const juce::String& wildcard, bool recursive)
{
    Walk w;
    w.wildcard = wildcard;
    w.wantFiles = true;
    w.recursive = recursive;
    return walk (root, w);
}
