/*
 * Classifies a path from the mode bits stat reports; any stat failure, even a denied one, counts
 * as missing.
 */
#include "model/OutsideFile.h"

#include <sys/stat.h>

OutsideFile::Kind OutsideFile::kindOf (const juce::File& file)
{
    struct stat info;
    if (file == juce::File() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return Kind::missing;
    if (S_ISREG (info.st_mode))
        return Kind::regular;
    return S_ISDIR (info.st_mode) ? Kind::folder : Kind::special;
}
