/*
 * Renames, moves, deletes and creates entries on disk, keeping no state between calls. A new name
 * must pass isLegalName and come back unchanged from getChildFile. After that, the result of the
 * system call and its errno settle whether the name was free. Failure shows only in the return
 * value, false or an empty File. The methods that change the disk do not call isInside, so staying
 * below a root is up to the caller.
 */
#include "pages/analysis/RecordingsTree.h"

#include "controller/LoopSidecar.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;

fs::path pathOf (const juce::File& file)
{
    return fs::path (file.getFullPathName().toStdString());
}

/** Renames without ever replacing: -1 with errno EEXIST when the target is taken. */
int renameNoReplace (const juce::File& from, const juce::File& to)
{
    // The pointers stay valid through both renames because getFullPathName returns a reference to
    // the string the File holds.
    const auto source = from.getFullPathName().toRawUTF8();
    const auto target = to.getFullPathName().toRawUTF8();
    const int result = ::renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE);
    if (result == 0 || errno != EINVAL)
        return result;

    // A file system without the flag: the check and the rename are two steps there.
    if (RecordingsTree::isTaken (to))
    {
        errno = EEXIST;
        return -1;
    }
    return std::rename (source, target);
}
} // namespace

bool RecordingsTree::isLegalName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.startsWithChar ('.') || name.containsChar ('/'))
        return false;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;
    // The limit counts bytes, not characters: 128 letters "é" take 256 bytes and are refused.
    return name.getNumBytesAsUTF8() <= maxNameBytes;
}

bool RecordingsTree::isInside (const juce::File& folder, const juce::File& root)
{
    std::error_code error;
    // canonical fails on a path that does not exist, so a missing root or folder counts as
    // outside.
    const auto realRoot = fs::canonical (pathOf (root), error);
    if (error)
        return false;
    const auto realFolder = fs::canonical (pathOf (folder), error);
    if (error)
        return false;
    const juce::File rootFile (juce::String (realRoot.string()));
    const juce::File folderFile (juce::String (realFolder.string()));
    // Whole path components are compared, so /a/bc does not lie inside /a/b.
    return folderFile == rootFile || folderFile.isAChildOf (rootFile);
}

bool RecordingsTree::isTaken (const juce::File& entry)
{
    struct stat info;
    return ::lstat (entry.getFullPathName().toRawUTF8(), &info) == 0;
}

juce::File RecordingsTree::moveToFreeName (const juce::File& entry, const juce::File& folder, const juce::String& stem,
                                           const juce::String& extension)
{
    if (!isTaken (entry) || !folder.isDirectory())
        return {};

    // Asked before the rename, since nothing is left at the old path afterwards.
    const bool isFile = entry.existsAsFile() && !entry.isSymbolicLink();
    for (int number = 1; number <= maxNumberedNames; ++number)
    {
        const auto name = (number == 1 ? stem : stem + " (" + juce::String (number) + ")") + extension;
        // Checked for each number because the suffix lengthens the name: a stem of 250 bytes with
        // ".wav" makes 254, but with " (2)" added it makes 258 and the move gives up.
        if (!isLegalName (name))
            return {};
        const auto target = folder.getChildFile (name);
        // getChildFile reads "..", "." and slashes as steps: the name must stay one entry.
        if (target.getParentDirectory() != folder || target.getFileName() != name || isTaken (target))
            continue;

        if (renameNoReplace (entry, target) != 0)
        {
            // Only a name taken since the isTaken check is worth another number; other errors end
            // the search.
            if (errno == EEXIST)
                continue;
            return {};
        }

        // The sidecar goes along; one left at the new name belonged to no file, since
        // that name was free.
        if (isFile)
            if (const auto sidecar = LoopSidecar::fileFor (entry); sidecar.existsAsFile())
                std::rename (sidecar.getFullPathName().toRawUTF8(),
                             LoopSidecar::fileFor (target).getFullPathName().toRawUTF8());
        return target;
    }
    return {};
}

bool RecordingsTree::remove (const juce::File& entry)
{
    // Links come first because isDirectory follows them and would take a linked folder for a real
    // one.
    if (entry.isSymbolicLink())
        return ::unlink (entry.getFullPathName().toRawUTF8()) == 0;
    if (entry.isDirectory())
        return entry.deleteRecursively (false);
    if (!entry.deleteFile())
        return false;
    // Done only after the deletion succeeded, so a file that could not be deleted keeps its
    // sidecar.
    LoopSidecar::remove (entry);
    return true;
}

juce::File RecordingsTree::createFolder (const juce::File& parent, const juce::String& name)
{
    if (!isLegalName (name) || !parent.isDirectory())
        return {};
    const auto folder = parent.getChildFile (name);
    if (folder.getParentDirectory() != parent || folder.getFileName() != name)
        return {};
    // mkdir creates or fails in one step, so no check is needed beforehand; it does not make
    // missing parents.
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0777) == 0)
        return folder;
    // An existing folder of that name is the one asked for; a link or a file is not.
    if (errno == EEXIST && folder.isDirectory() && !folder.isSymbolicLink())
        return folder;
    return {};
}
