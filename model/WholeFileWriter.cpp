#include "model/WholeFileWriter.h"

#include <filesystem>
#include <sys/stat.h>

namespace
{
constexpr int writeBufferBytes = 16384;
// As many links as the system itself follows before it gives up (Linux's 40).
constexpr int maxLinksFollowed = 40;
// juce::TemporaryFile's random part: an int in hex, without leading zeros.
constexpr int maxRandomDigits = 8;

bool isLowerHexDigit (juce::juce_wchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool isNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}

bool isRegularNotLink (const juce::File& file)
{
    struct stat info;
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
} // namespace

bool WholeFileWriter::writeBytes (const void* data, size_t size, const juce::File& target)
{
    return writeStreamed (target, [&] (juce::OutputStream& out) { return out.write (data, size); });
}

bool WholeFileWriter::writeStreamed (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    // Renamed over a link, the file would take the link's place and leave its
    // target with the old bytes.
    const auto destination = destinationOf (target);
    if (!destination)
        return false;
    juce::TemporaryFile temporary (*destination);
    juce::int64 written = 0;
    {
        juce::FileOutputStream out (temporary.getFile(), writeBufferBytes);
        if (!out.openedOk() || !write (out))
            return false;
        out.flush(); // an fsync on POSIX
        if (out.getStatus().failed())
            return false;
        written = out.getPosition();
    }
    // The stream reports no error when the disk took only part of its last write
    // (XmlElement::writeTo (File) trusts it and renames a cut file over the old
    // one), so the length on disk decides.
    return temporary.getFile().getSize() == written && temporary.overwriteTargetFileWithTemporary();
}

bool WholeFileWriter::writeXml (const juce::XmlElement& element, const juce::File& target)
{
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = true; // declaration with encoding "UTF-8"
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    juce::MemoryOutputStream text;
    element.writeTo (text, format);
    return writeBytes (text.getData(), text.getDataSize(), target);
}

//==============================================================================
std::optional<juce::File> WholeFileWriter::destinationOf (const juce::File& target)
{
    namespace fs = std::filesystem;
    const auto isLink = [] (const fs::path& path)
    {
        std::error_code missing; // a path that is not there is no link
        return fs::is_symlink (fs::symlink_status (path, missing));
    };
    fs::path path (target.getFullPathName().toStdString());
    if (!isLink (path))
        return target;

    for (int followed = 0; followed < maxLinksFollowed; ++followed)
    {
        std::error_code error;
        const auto next = fs::read_symlink (path, error);
        if (error)
            return std::nullopt;
        // Paths as the system reads them: juce::File would fold "a/../b" into "b"
        // even where "a" is itself a link.
        path = next.is_absolute() ? next : path.parent_path() / next;
        if (!isLink (path))
        {
            // The folder as the system finds it, so that the result holds no "..".
            const auto folder = fs::weakly_canonical (path.parent_path(), error);
            if (error)
                return std::nullopt;
            return juce::File (juce::String::fromUTF8 ((folder / path.filename()).string().c_str()));
        }
    }
    return std::nullopt;
}

bool WholeFileWriter::isTemporaryNameFor (const juce::String& fileName, const juce::File& destination)
{
    // Built as juce::TemporaryFile builds it, from the same parts of the name.
    const auto prefix = destination.getFileNameWithoutExtension() + "_temp";
    const auto extension = destination.getFileExtension();
    if (fileName.length() <= prefix.length() + extension.length() || !fileName.startsWith (prefix) ||
        !fileName.endsWith (extension))
        return false;
    const auto middle = fileName.substring (prefix.length(), fileName.length() - extension.length());

    for (int digits = 1; digits <= juce::jmin (maxRandomDigits, middle.length()); ++digits)
    {
        if (!isLowerHexDigit (middle[digits - 1]))
            return false;
        const auto rest = middle.substring (digits);
        if (rest.isEmpty())
            return true;
        const bool afterDigit = juce::CharacterFunctions::isDigit (middle[digits - 1]);
        if (afterDigit ? rest.startsWithChar ('_') && isNumber (rest.substring (1)) : isNumber (rest))
            return true;
    }
    return false;
}

int WholeFileWriter::removeLeftoverTemporaries (const juce::File& target)
{
    // Beside the link too: a write before links were followed made its temporary
    // file there.
    juce::Array<juce::File> written (target);
    if (const auto destination = destinationOf (target); destination && *destination != target)
        written.add (*destination);

    int removed = 0;
    for (const auto& file : written)
        for (const auto& child : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*",
                                                                           juce::File::FollowSymlinks::no))
            if (isTemporaryNameFor (child.getFileName(), file) && isRegularNotLink (child) && child.deleteFile())
                ++removed;
    return removed;
}
