/*
 * Renames an unusable file beside itself, picking a free name first because moveFileTo replaces an
 * existing target.
 */
#include "model/KeptAside.h"

namespace KeptAside
{
juce::File move (const juce::File& file)
{
    auto aside = file.getSiblingFile (file.getFileName() + suffix);
    if (aside.exists())
        aside = aside.getNonexistentSibling();
    return file.moveFileTo (aside) ? aside : juce::File();
}
} // namespace KeptAside
