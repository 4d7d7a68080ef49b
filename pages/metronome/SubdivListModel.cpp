/*
 * Fills a subdivision list from the meter catalogue, paints its rows and sends a click where the
 * list mode points. Rows are worked out afresh from meterCode on each call, so counting, painting
 * and clicking agree as long as meterCode and listMode hold still between them. A row becomes a
 * subdivision code, which goes through the action bridge, straight into the settings or into a
 * stored preset, and the owner is told afterwards.
 */
#include "pages/metronome/SubdivListModel.h"

#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "model/MeterSubdivInfo.h"
#include "pages/metronome/MeterSubdivParent.h"
#include "state/AppState.h"

namespace
{
// Row geometry, in pixels of the row.
struct RowLayout
{
    int autoHideBoxX = 10;
    int autoHideBoxSize = 12;
    int autoHideTextX = 28;
    int pictureInset = 3;
};
constexpr RowLayout rowLayout;

// Null is an accepted answer: the list then has no rows and ignores clicks.
const MeterSubdivInfo* catalogue()
{
    return AppState::getInstance()->meterSubdivInfo;
}
} // namespace

SubdivListModel::~SubdivListModel() = default;

int SubdivListModel::getNumRows()
{
    const auto* info = catalogue();
    if (info == nullptr)
        return 0;
    const int rows = (int)info->subdivListForMeterCode (meterCode).size();
    // With 9 subdivisions the metronome page has 10 rows: 0 to 8 carry codes and 9 is the
    // Auto-Hide row. The other modes have 9.
    return listMode == metronomePage ? rows + 1 : rows;
}

int SubdivListModel::codeForRow (int row) const
{
    const auto* info = catalogue();
    if (info == nullptr)
        return 0;
    const auto& codes = info->subdivListForMeterCode (meterCode);
    // The range test comes before the index, so a negative row or the Auto-Hide row, whose number
    // equals the list size, gives 0.
    return row >= 0 && row < (int)codes.size() ? codes[(size_t)row] : 0;
}

bool SubdivListModel::isAutoHideRow (int row) const
{
    const auto* info = catalogue();
    return listMode == metronomePage && info != nullptr && row == (int)info->subdivListForMeterCode (meterCode).size();
}

void SubdivListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto* info = catalogue();
    if (info == nullptr || parent == nullptr)
        return;

    // Has to come before the code lookup, because this row has code 0 and would otherwise stay
    // blank.
    if (isAutoHideRow (row))
    {
        // Centred vertically: in a row 30 high the 12 pixel box starts at y 9. It ends at x 22, 6
        // pixels before the text.
        const juce::Rectangle<int> box (rowLayout.autoHideBoxX, (height - rowLayout.autoHideBoxSize) / 2,
                                        rowLayout.autoHideBoxSize, rowLayout.autoHideBoxSize);
        const auto outline = parent->findColour (autoHideOutlineColourId);
        if (AppState::getInstance()->config.auto_hide_subdiv)
        {
            g.setColour (parent->findColour (autoHideFillColourId));
            g.fillRect (box);
        }
        else
        {
            g.setColour (outline);
            g.drawRect (box, 1);
        }
        // The owners give this colour as their row text as well.
        g.setColour (outline);
        g.setFont (parent->getAutoHideFont());
        g.drawFittedText (TRANS ("Auto-Hide"), rowLayout.autoHideTextX, 0, width - rowLayout.autoHideTextX, height,
                          juce::Justification::centredLeft, 1);
        return;
    }

    const int code = codeForRow (row);
    if (code == 0)
        return;

    // Selection wins over the tint of the common rows. With a common count of 3, unselected rows
    // 0, 1 and 2 get the tint.
    if (selected)
    {
        g.setColour (parent->findColour (selectedBackgroundColourId));
        g.fillRect (0, 0, width, height);
    }
    else if (row < info->commonSubdivCountForMeterCode (meterCode))
    {
        g.setColour (parent->findColour (commonBackgroundColourId));
        g.fillRect (0, 0, width, height);
    }
    g.setColour (parent->findColour (separatorColourId));
    g.fillRect (0, height - 1, width, 1);

    const auto picture = info->imageForSubdiv (code);
    if (picture.isValid())
    {
        // JUCE draws images with the context's current opacity, so this keeps a translucent
        // separator colour from fading the picture.
        g.setOpacity (1.0f);
        const int inset = rowLayout.pictureInset;
        g.drawImageWithin (picture, inset, inset, width - 2 * inset, height - 2 * inset,
                           juce::RectanglePlacement::centred);
    }
}

juce::String SubdivListModel::getNameForRow (int row)
{
    const auto* info = catalogue();
    if (info == nullptr)
        return {};
    if (isAutoHideRow (row))
        return TRANS ("Auto-Hide");

    switch (listMode)
    {
    case presetEditor:
    {
        const auto* preset = editedPreset();
        const int entry = parent->getCurrMeterMapIndex();
        if (preset == nullptr || entry < 0 || entry >= (int)preset->meterMap.size())
            return {};
        return info->textForSubdiv (codeForRow (row));
    }
    case metronomePage:
    case polyrhythm:
        return info->textForSubdiv (codeForRow (row));
    default:
        return {};
    }
}

// Checks both indices on each call and returns a pointer into the group's own presets, so use it
// at once and don't keep it across changes to the settings.
MetronomePreset* SubdivListModel::editedPreset() const
{
    if (parent == nullptr)
        return nullptr;
    auto& config = AppState::getInstance()->config;
    const int groupIndex = parent->getGroupIndex();
    // The settings hand out their first group for an index they do not know; an
    // editor must never write into a group it does not show.
    if (groupIndex < 0 || groupIndex >= (int)config.metronomeGroups.size())
        return nullptr;
    auto* group = config.getMetronomeGroup (groupIndex);
    const int presetIndex = parent->getPresetIndex();
    if (presetIndex < 0 || presetIndex >= group->getNumPresets())
        return nullptr;
    return &group->presets[(size_t)presetIndex];
}

void SubdivListModel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (catalogue() == nullptr)
        return;
    auto& state = *AppState::getInstance();
    auto& config = state.config;

    const auto applyToRunningSettings = [&state] (int code)
    {
        if (state.actionBridge != nullptr)
            state.actionBridge->setMetroSubdivisionCode (code, false, true);
    };

    switch (listMode)
    {
    case metronomePage:
    {
        // Handled before the code lookup: the click flips the setting, leaves the subdivision
        // alone, and the list is updated rather than hidden.
        if (isAutoHideRow (row))
        {
            config.auto_hide_subdiv = !config.auto_hide_subdiv;
            if (parent != nullptr)
                parent->updateSubdivList();
            return;
        }
        const int code = codeForRow (row);
        if (code == 0)
            return;
        applyToRunningSettings (code);
        if (parent != nullptr)
        {
            parent->updateSubdivButtons();
            if (config.auto_hide_subdiv)
                parent->hideSubdivList();
        }
        return;
    }
    case polyrhythm:
    {
        const int code = codeForRow (row);
        if (code == 0)
            return;
        // The polyrhythm voice is stored directly in the settings, otherwise the code goes through
        // the bridge. Both come before the owner's update.
        if (isPoly)
            config.polysubdiv_code = code;
        else
            applyToRunningSettings (code);
        if (parent != nullptr)
        {
            parent->updateAfterChange (true);
            parent->hideSubdivList();
        }
        return;
    }
    case presetEditor:
        applyToPreset (row);
        return;
    default:
        return;
    }
}

void SubdivListModel::applyToPreset (int row)
{
    // Null also stands for a missing owner, so the parent calls below need no test of their own.
    auto* preset = editedPreset();
    if (preset == nullptr)
        return;
    // The entry is checked against the map chosen here, as the two may differ in length.
    auto& map = isPoly ? preset->polyMeterMap : preset->meterMap;
    const int entry = parent->getCurrMeterMapIndex();
    if (entry < 0 || entry >= (int)map.size())
        return;
    const int code = codeForRow (row);
    if (code == 0)
        return;

    // The preset's derived values are recomputed right after the write, before the bridge updates
    // its sequence items.
    map[(size_t)entry].subdiv = code;
    preset->recomputeTotalBarBeatCount();
    preset->recomputeTempoMapStartBeats();

    auto& state = *AppState::getInstance();
    auto& config = state.config;
    // An edit in a group other than the current one changes the stored preset and leaves the
    // metronome alone.
    if (parent->getGroupIndex() == config.current_met_group && state.actionBridge != nullptr)
    {
        auto& bridge = *state.actionBridge;
        const int presetIndex = parent->getPresetIndex();
        bridge.updateMetronomeSequenceItems (presetIndex, 1);
        // While the presets play as a sequence the running subdivision is the
        // playing item's; only a stopped metronome waiting on this preset takes it.
        const bool stoppedOnThisPreset = !bridge.isMetronomeEnabled() && state.metronome != nullptr &&
                                         state.metronome->currentSequenceIndex.load() == presetIndex;
        // With auto-advance off the code is applied at once. With it on, editing preset 2 applies
        // it if the metronome is stopped at sequence index 2, but not if it is stopped at 1 or
        // running.
        if (!config.metroAutoAdvance || stoppedOnThisPreset)
            bridge.setMetroSubdivisionCode (code, false, true);
    }

    parent->updateSubdivButtons();
    parent->hideSubdivList();
    parent->sendChange (false);
}
