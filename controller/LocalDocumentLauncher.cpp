/*
 * Hands a file or folder path to the starter function as one list argument, once the path has
 * passed a check of what it points to on disk.
 */
#include "controller/LocalDocumentLauncher.h"

#include <filesystem>

// The lambda uses children only when called, by which time that later-declared member exists.
LocalDocumentLauncher::LocalDocumentLauncher()
    : starter ([this] (const juce::StringArray& arguments) { return children.start (arguments); })
{
}

LocalDocumentLauncher::LocalDocumentLauncher (Starter starterToUse)
    : starter (std::move (starterToUse))
{
}

bool LocalDocumentLauncher::isOpenable (const juce::File& document)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Follows links, so type and permissions are the target's; a missing file sets error instead
    // of throwing.
    const auto status = fs::status (fs::path (document.getFullPathName().toStdString()), error);
    if (error || !fs::is_regular_file (status))
        return false;
    constexpr auto anyExecute = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // Mode 0644 shares no bit with 0111 and passes; 0744 does not.
    return (status.permissions() & anyExecute) == fs::perms::none;
}

bool LocalDocumentLauncher::open (const juce::File& document)
{
    if (!isOpenable (document) || starter == nullptr)
        return false;
    // The full path always starts with "/", so the opener never reads it as an option.
    return starter (juce::StringArray (openerProgram, document.getFullPathName()));
}

bool LocalDocumentLauncher::openFolder (const juce::File& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!folder.isDirectory() || !fs::is_directory (fs::path (folder.getFullPathName().toStdString()), error) ||
        error || starter == nullptr)
        return false;
    return starter (juce::StringArray (openerProgram, folder.getFullPathName()));
}
