#pragma once

#include "model/ScaleInfo.h"

#include <optional>
#include <vector>

namespace KavoAudio
{
/** Reads scale files (".sxml"): a root element "Scales" holding "Scale" elements
    (both names compared without regard to case), and the favourite-scale list
    "favoriteScales.sxml" of the same form. */
struct ScaleFileReader
{
    /** The scales of the file in order. Nothing when the text is not XML or its root
        is not "Scales"; a "Scale" element the scale record refuses is skipped and
        other children are ignored. */
    static std::optional<std::vector<ScaleInfo>> readScales (const juce::String& xmlText);

    /** The "name" attribute of each "Scale" child, in order; nothing as above. */
    static std::optional<juce::StringArray> readFavouriteNames (const juce::String& xmlText);

    static constexpr const char* rootElementName = "Scales";
    static constexpr const char* favouritesFileName = "favoriteScales.sxml";
};
} // namespace KavoAudio
