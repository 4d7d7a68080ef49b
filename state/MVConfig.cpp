/*
 * Holds the settings, turns them into an XML tree and back, and answers lookups for tuner
 * thresholds, damping and daily goals. Construction fills in factory values; a child element
 * absent from a loaded tree leaves its part as it was. Window layouts and custom split views are
 * kept in two preset lists with the same naming rule. The live window layout comes from the main
 * component's services, reached through AppState.
 */
#include "state/MVConfig.h"

#include "state/AppState.h"

#include <algorithm>

namespace
{
using LevelTable = MVConfig::LevelTable;
using FamilyTable = MVConfig::FamilyTable;

// Tuner thresholds in cents by family (wind, strings, voice) and skill level
// (Medium, Fine, Ultra-Fine, Wide). Voices waver more than instruments, so their
// ranges are wider; strings are tuned finest.
constexpr FamilyTable factoryInTuneCents{
    { { 5.5f, 3.5f, 1.5f, 7.5f }, { 5.0f, 2.5f, 1.0f, 10.0f }, { 33.0f, 25.0f, 16.0f, 40.0f } }
};
constexpr FamilyTable factorySmileCents{
    { { 3.05f, 2.05f, 1.05f, 5.05f }, { 2.05f, 1.55f, 1.05f, 2.05f }, { 25.0f, 16.0f, 9.0f, 35.0f } }
};
constexpr FamilyTable factoryNearCents{
    { { 30.0f, 20.0f, 16.0f, 40.0f }, { 30.0f, 30.0f, 30.0f, 40.0f }, { 40.0f, 40.0f, 30.0f, 45.0f } }
};
constexpr FamilyTable factoryThinkingCents{
    { { 20.0f, 20.0f, 16.0f, 30.0f }, { 30.0f, 30.0f, 30.0f, 40.0f }, { 48.0f, 40.0f, 30.0f, 48.0f } }
};
constexpr LevelTable factoryHoldSeconds{ 7.0f, 10.0f, 15.0f, 5.0f };

// Weight the previous pitch reading keeps per analysis hop, for slow, normal and
// fast damping. Sung notes carry more vibrato, so the voice smooths harder.
constexpr std::array<std::array<float, MVConfig::numDampingChoices>, MVConfig::numFamilies> factoryDamping{ {
    { 0.9f, 0.75f, 0.5f },
    { 0.9f, 0.75f, 0.5f },
    { 0.93f, 0.82f, 0.6f },
} };

// Indexed by table, then by skill level. Row 0 starts with the same hold times as holdSeconds, but
// getTunerThresholds reads holdSeconds, so a change to this row does not reach it.
constexpr std::array<LevelTable, 4> factorySkillTables{ {
    factoryHoldSeconds,
    { 10.0f, 6.0f, 3.0f, 20.0f },   // steady-tone drift, cents
    { 0.25f, 0.25f, 0.25f, 0.25f }, // shortest note counted, seconds
    { 0.6f, 0.7f, 0.8f, 0.5f },     // in-tune share of a passage counted in tune
} };

constexpr std::array<int, 2> factoryTunerIntParameters{ 8, 2 };

constexpr const char* configElementName = "MVConfig";
constexpr const char* customViewPresetsName = "CustomViewLayoutPresets";
constexpr const char* customViewPresetName = "Detail";
constexpr const char* customViewPresetNameKey = "name";

// Does not move an index to the nearest end: with size 4 and fallback 0, index 9 gives 0, not 3.
// The fallback must itself be a valid index.
int clampIndex (int index, int size, int fallback)
{
    return index >= 0 && index < size ? index : fallback;
}

/** name, or name + " " + k for the smallest k from 2 up that is free. */
template <typename String, typename Exists>
String numberedName (const String& name, bool makeUnique, Exists exists)
{
    auto result = name;
    if (!makeUnique)
        return result;
    // The number is put after the original name each time, so with "Stage" and "Stage 2" taken the
    // result is "Stage 3", not "Stage 2 3".
    for (int k = 2; exists (result); ++k)
        result = name + String (" ") + String (std::to_string (k).c_str());
    return result;
}
} // namespace

MVConfig::MVConfig()
    : inTuneRangeCents (factoryInTuneCents)
    , smileRangeCents (factorySmileCents)
    , nearRangeCents (factoryNearCents)
    , thinkingRangeCents (factoryThinkingCents)
    , holdSeconds (factoryHoldSeconds)
    , dampingTables (factoryDamping)
    , skillTables (factorySkillTables)
    , tunerIntParameters (factoryTunerIntParameters)
{
    setOptionsToDefaults();
    resetToFactoryMetronomePresets();
    resetToFactoryDroneSequencePresets();
    basicMetronomeGroup.name = "Basic";
    basicMetronomeGroup.presets.emplace_back (203, 104);
    basicMetronomeGroup.recomputeBarNumbers();
}

std::unique_ptr<juce::XmlElement> MVConfig::getState() const
{
    auto element = std::make_unique<juce::XmlElement> (configElementName);
    writeOptions (*element);
    element->addChildElement (reverbParams.getState().release());
    element->addChildElement (currentWindowLayout.getState().release());
    element->addChildElement (windowLayoutPresets.getState().release());

    // Written even without presets: setState then finds the element and empties its list, whereas
    // a missing element would leave the old presets in place.
    auto* customPresets = element->createNewChildElement (customViewPresetsName);
    for (const auto& preset : customViewPresets)
    {
        auto detail = preset.state.getState (customViewPresetName);
        // The name sits on the state's own element, beside pageType, so its key must differ from
        // the attribute names the layout state uses.
        detail->setAttribute (customViewPresetNameKey, preset.name);
        customPresets->addChildElement (detail.release());
    }
    return element;
}

bool MVConfig::setState (const juce::XmlElement& element)
{
    if (element.getTagName() != configElementName)
        return false;

    readOptions (element);
    if (const auto* reverb = element.getChildByName (ReverbParams::elementName))
        reverbParams.setState (*reverb);
    if (const auto* layout = element.getChildByName (WindowLayout::elementName))
        currentWindowLayout.setState (*layout);
    if (const auto* presets = element.getChildByName (WindowLayout::Presets::elementName))
        windowLayoutPresets.setState (*presets);
    if (const auto* customPresets = element.getChildByName (customViewPresetsName))
    {
        // Emptied so that loading replaces the list instead of adding to it. Duplicate names are
        // kept as read; saveCustomLayoutPreset then updates the first match.
        customViewPresets.clear();
        for (const auto* detail : customPresets->getChildWithTagNameIterator (customViewPresetName))
        {
            auto& preset = customViewPresets.emplace_back();
            preset.name = detail->getStringAttribute (customViewPresetNameKey);
            preset.state.setState (*detail);
        }
    }
    // Set whenever the root tag matched, even if the tree held no window layout.
    windowLayoutLoaded = true;
    return true;
}

//==============================================================================
void MVConfig::captureLiveWindowLayout()
{
    // Must not create the AppState: without one, or before a main component is registered,
    // currentWindowLayout simply stays as it is.
    auto* state = AppState::getInstanceWithoutCreating();
    auto* services = state != nullptr ? state->mainComponentServices : nullptr;
    if (services == nullptr)
        return;
    currentWindowLayout.mainWindowBounds = MVWindowBounds::fromRectangle (services->getMainWindowBounds());
    services->saveWindowsState (currentWindowLayout);
}

// With makeUnique a taken name is numbered and a new entry added; without it an entry of that name
// is overwritten. The caller needs the returned name, which may differ from the one passed in. If
// no live layout can be captured, the last known one is stored.
std::string MVConfig::saveCurrentWindowLayout (const std::string& name, bool makeUnique)
{
    const auto used =
        numberedName (name, makeUnique, [this] (const std::string& n) { return windowLayoutPresets.indexOf (n) >= 0; });
    captureLiveWindowLayout();

    const auto index = windowLayoutPresets.indexOf (used);
    if (index >= 0)
        windowLayoutPresets.entries[static_cast<size_t> (index)].layout = currentWindowLayout;
    else
        windowLayoutPresets.entries.push_back ({ used, currentWindowLayout });
    return used;
}

juce::String MVConfig::saveCustomLayoutPreset (const juce::String& name, const CustomWindowLayoutState& state,
                                               bool makeUnique)
{
    auto find = [this] (const juce::String& n)
    {
        // Names are compared byte-wise and case-sensitively.
        return std::find_if (customViewPresets.begin(), customViewPresets.end(),
                             [&n] (const CustomViewPreset& p) { return p.name == n; });
    };
    const auto used =
        numberedName (name, makeUnique, [&] (const juce::String& n) { return find (n) != customViewPresets.end(); });

    // A numbered name is free, so a match here means makeUnique was off and the preset is to be
    // overwritten.
    if (auto existing = find (used); existing != customViewPresets.end())
        existing->state = state;
    else
        customViewPresets.push_back ({ used, state });
    return used;
}

//==============================================================================
MVConfig::TunerThresholds MVConfig::getTunerThresholds (int family, int skillLevel) const
{
    // With the factory tables, strings at level 1 give 2.5, 1.55, 30 and 30 cents and 10 seconds.
    // An unknown family uses the wind row, an unknown level uses level 0; the hold time depends on
    // the level alone.
    const auto f = static_cast<size_t> (clampIndex (family, numFamilies, wind));
    const auto k = static_cast<size_t> (clampIndex (skillLevel, numSkillLevels, 0));
    return { inTuneRangeCents[f][k], smileRangeCents[f][k], nearRangeCents[f][k], thinkingRangeCents[f][k],
             holdSeconds[k] };
}

float MVConfig::getDampingAverage (int family, int dampingChoice) const
{
    const auto f = static_cast<size_t> (clampIndex (family, numFamilies, wind));
    // An unknown choice counts as 1, normal damping. A weight of 0.9 leaves about 35% of an old
    // reading after ten hops, 0.5 only about 0.1%.
    const auto d = static_cast<size_t> (clampIndex (dampingChoice, numDampingChoices, 1));
    return dampingTables[f][d];
}

int MVConfig::getSkillLevel (int family) const
{
    // A family other than strings or voice reads skill_mode, in step with the wind row
    // getTunerThresholds falls back to.
    const int stored = family == strings ? skill_mode_string : family == voice ? skill_mode_voice : skill_mode;
    return clampIndex (stored, numSkillLevels, 0);
}

int MVConfig::getDampingChoice (int family) const
{
    const int stored = family == strings ? string_damp_mode : family == voice ? voice_damp_mode : wind_damp_mode;
    // Checked at each read, so a bad stored choice acts as normal damping while the field itself
    // keeps its value.
    return clampIndex (stored, numDampingChoices, 1);
}

// Hands out the address of the field itself, so the caller can change the goal in place. The
// pointer is valid while this config lives, and null for a kind outside 0 to 4, so test it before
// use.
int* MVConfig::getDailyGoal (int kind)
{
    switch (kind)
    {
    case 0:
        return &daily_goal_minutes_new;
    case 1:
        return &daily_met_goal_minutes;
    case 2:
        return &daily_sound_goal_minutes;
    case 3:
        return &daily_record_goal_count;
    case 4:
        return &daily_analysis_goal_minutes;
    default:
        return nullptr;
    }
}
