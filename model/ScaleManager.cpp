/*
 * Files scales in one growing vector and keeps three maps of positions in it, so a lookup finds an
 * index first and then reads the vector. Adding only appends, which keeps earlier indices valid
 * until clear() empties vector and maps together. References from getScale() point into the vector
 * or at defaultScale, so a later addScale() can invalidate them.
 */
#include "model/ScaleManager.h"

namespace KavoAudio
{
ScaleManager::ScaleManager()
    : defaultScale (makeDefaultScale())
{
}

ScaleInfo ScaleManager::makeDefaultScale()
{
    ScaleInfo major;
    major.name = "Major";
    major.description = "Major scale (Ionian mode)";
    major.intervals = { 0.0f, 200.0f, 400.0f, 500.0f, 700.0f, 900.0f, 1100.0f, 1200.0f };
    major.computeSymmetricDescending();
    major.use_count = (int)major.intervals.size() - 1;
    major.use_desc_count = (int)major.descIntervals.size() - 1;
    // Sets one bit per entry: 700 cents gives bit 7, and 1200 gives 12 % 12 = 0, the root's bit
    // again. The whole set comes to 0xab5.
    for (auto cents : major.intervals)
        major.pitchSet |= 1 << (((int)cents / 100) % 12);
    return major;
}

void ScaleManager::clear()
{
    scales.clear();
    scaleIndexByName.clear();
    scaleIndicesByCategory.clear();
    scaleIndexByPitchSet.clear();
    // The bare operator[] is there for its side effect of inserting an empty list.
    scaleIndicesByCategory[userCategory];
}

int ScaleManager::addScale (const ScaleInfo& scale)
{
    const auto index = (int)scales.size();
    scales.push_back (scale);
    scaleIndexByName[scale.name] = index;
    scaleIndicesByCategory[scale.tags].push_back (index);
    if (scale.pitchSet != 0)
        scaleIndexByPitchSet.emplace (scale.pitchSet, index); // keeps the first
    return index;
}

const ScaleInfo& ScaleManager::getScale (int index) const
{
    if (scales.empty())
        return defaultScale;
    return index >= 0 && index < (int)scales.size() ? scales[(size_t)index] : scales.front();
}

int ScaleManager::getIndexForName (const juce::String& name) const
{
    const auto it = scaleIndexByName.find (name);
    return it != scaleIndexByName.end() ? it->second : -1;
}

const ScaleInfo& ScaleManager::getScaleForName (const juce::String& name) const
{
    return getScale (getIndexForName (name));
}

int ScaleManager::getIndexForPitchSet (int pitchSet) const
{
    const auto it = scaleIndexByPitchSet.find (pitchSet);
    return it != scaleIndexByPitchSet.end() ? it->second : -1;
}

const std::vector<int>& ScaleManager::getIndicesForCategory (const juce::String& tags) const
{
    // Static, so the returned reference outlives the call.
    static const std::vector<int> none;
    const auto it = scaleIndicesByCategory.find (tags);
    return it != scaleIndicesByCategory.end() ? it->second : none;
}
} // namespace KavoAudio
