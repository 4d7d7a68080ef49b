#pragma once

#include "model/ScaleInfo.h"

#include <map>
#include <vector>

namespace KavoAudio
{
/** The scale catalogue: the scales in the order they were filed, with lookups by
    name, category (the scale's tags) and pitch set, the user's favourite scale
    names, and a built-in major scale for when the catalogue is empty. Message thread. */
class ScaleManager
{
public:
    /** An empty catalogue. */
    ScaleManager();

    /** Empties the scales and the three lookups (not the favourites) and enters the
        category "User", which always exists even when no scale carries it. */
    void clear();

    /** Appends a scale and files it: the name lookup points at the latest scale of a
        name, the category lists keep filing order, and the pitch-set lookup keeps
        the first scale of each non-zero pitch set. Returns its index. */
    int addScale (const ScaleInfo& scale);

    /** The scale at an index; an index out of range gives the first scale, or the
        default scale when the catalogue is empty. */
    const ScaleInfo& getScale (int index) const;

    /** The index of the scale of that name (the latest filed), or -1. */
    int getIndexForName (const juce::String& name) const;

    /** The scale of that name, or getScale (-1) when there is none. */
    const ScaleInfo& getScaleForName (const juce::String& name) const;

    /** The index of the first scale of a pitch set, or -1 (also for pitch set 0). */
    int getIndexForPitchSet (int pitchSet) const;

    /** The indices of a category's scales in filing order; empty for an unknown one. */
    const std::vector<int>& getIndicesForCategory (const juce::String& tags) const;

    bool isFavourite (const juce::String& name) const { return favouriteScaleNames.contains (name); }

    /** The major scale, the catalogue's fallback. */
    static ScaleInfo makeDefaultScale();

    static constexpr const char* userCategory = "User";

    std::vector<ScaleInfo> scales;
    std::map<juce::String, int> scaleIndexByName;
    std::map<juce::String, std::vector<int>> scaleIndicesByCategory; // iterated in ascending name order
    std::map<int, int> scaleIndexByPitchSet;
    juce::StringArray favouriteScaleNames;
    ScaleInfo defaultScale;
};
} // namespace KavoAudio
