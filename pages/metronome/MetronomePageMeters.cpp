// The metronome page's meter and subdivision refreshes, what the meter chooser and
// the preset strip tell it, and the model of its meter list.
#include "controller/ActionBridge.h"
#include "model/MeterSubdivInfo.h"
#include "pages/metronome/MetronomePage.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/KavoDrawableButton.h"

#include <algorithm>

namespace
{
constexpr int defaultMeterCode = 203; // 4/4, for a row beyond the catalogue
} // namespace

//==============================================================================
int MetronomePage::subdivListMeterCode (const MVConfig& config)
{
    // The list model, the selected row and the picture on the poly button all go through this one
    // code, so they stay on the same subdivision list even when the meter is a custom one.
    return effectiveMeterCode (config.metro_meter_code, config.met_note_base);
}

// The box is null until showSubdivList has built it, so a call before the first opening does
// nothing.
void MetronomePage::hideSubdivList()
{
    if (subdivListCallOut != nullptr)
        subdivListCallOut->dismiss();
}

// Brings the list model up to date first and the button second, because the picture steps can
// return early while the list must still follow the new meter.
void MetronomePage::updateSubdivButtons()
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;

    // The code is stored even while the list is hidden: updateSubdivList later refreshes the
    // content without setting it, so a stale code here would open the list with another meter's
    // rows.
    subdivListModel.meterCode = subdivListMeterCode (config);
    if (subdivList->isVisible())
        subdivList->updateContent();

    // Without the catalogue, or without a valid picture for the code, the button keeps its last
    // picture and title.
    const auto* info = state.meterSubdivInfo;
    if (info == nullptr)
        return;
    const auto picture = info->imageForSubdiv (config.metro_subdiv_code);
    if (!picture.isValid())
        return;
    juce::DrawableImage drawable;
    drawable.setImage (picture);
    drawable.setOpacity (1.0f);
    subdivButton->setImages (&drawable);
    subdivButton->setTitle (juce::translate ("Subdivison") + info->textForSubdiv (config.metro_subdiv_code));
}

// Relies on updateSubdivButtons having given the model its meter code. The content is refreshed
// before the selection because ListBox ignores a row beyond the count it last read from the model.
void MetronomePage::updateSubdivList()
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    subdivList->updateContent();
    // The row within the list the model shows, which for a custom meter is that
    // of its note base's family.
    const int row =
        state.meterSubdivInfo != nullptr
            ? state.meterSubdivInfo->subdivIndexForCode (subdivListMeterCode (config), config.metro_subdiv_code)
            : 0;
    subdivList->selectRow (row);
}

//==============================================================================
void MetronomePage::meterChooserChanged (MeterChooser* chooser)
{
    if (chooser == nullptr)
        return;
    // Code 0 stands for a bare beat count. Code 0 with a top count of 7 becomes a beats-only bar
    // of 7, while any other code is sent as a normal meter with beatsonly false.
    const int code = chooser->meterCode;
    meterInfo.meter = code;
    meterInfo.beatsonly = code == 0;
    meterInfo.topcount = chooser->topCount;
    meterInfo.notebase = chooser->noteBase;
    if (auto* bridge = AppState::getInstance()->actionBridge)
        bridge->setMetroMeterWithInfo (&meterInfo, code == 0);
    // With an engine present, this refresh fills meterInfo again from the settings or the playing
    // item, so what the page shows is what the bridge left there and not the chooser's own values.
    updateButtons (false);
}

void MetronomePage::meterChooserHideChanged (MeterChooser* chooser)
{
    // The same setting is drawn and toggled by the last row of the meter list, so the chooser and
    // the list agree on it.
    if (chooser != nullptr)
        AppState::getInstance()->config.auto_hide_meter = chooser->autoHide;
}

void MetronomePage::meterChooserModeChanged (MeterChooser* chooser)
{
    if (chooser != nullptr)
        AppState::getInstance()->config.meter_select_topbot = chooser->selectTopBot;
}

// The arguments are not needed, since the refresh finds the preset through the current group and
// the engine's requested index.
void MetronomePage::metroPresetsViewLoadedPreset (MetroPresetsViewComponent*, int)
{
    updateButtons (false);
}

//==============================================================================
MetronomePage::MeterListModel::MeterListModel (MetronomePage& p)
    : page (p)
{
}

// The extra row is the Auto-Hide switch: with 30 meters there are 31 rows, and row 30 is the
// switch. Painting and clicking both recognise it by comparing the row with the catalogue's size,
// so the three must change together.
int MetronomePage::MeterListModel::getNumRows()
{
    const auto* info = AppState::getInstance()->meterSubdivInfo;
    return info != nullptr ? (int)info->meterCodes.size() + 1 : 0;
}

void MetronomePage::MeterListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto* info = AppState::getInstance()->meterSubdivInfo;
    if (info == nullptr)
        return;
    const auto colour = [this] (int id) { return page.findColour (id); };

    // The switch row is drawn apart and returns early, so it shows no selection colour and its
    // index is not used to look up a meter.
    if (row == (int)info->meterCodes.size())
    {
        // The integer division keeps the box on whole pixels: a row 45 high with a box of 20 puts
        // its top at 12, not 12.5.
        const juce::Rectangle<float> box ((float)checkBoxX, (float)((height - checkBoxSize) / 2), (float)checkBoxSize,
                                          (float)checkBoxSize);
        if (AppState::getInstance()->config.auto_hide_meter)
        {
            g.setColour (colour (listTickColourId));
            g.fillRect (box);
        }
        else
        {
            g.setColour (colour (listTextColourId));
            g.drawRect (box, 1.0f);
        }
        g.setColour (colour (listTextColourId));
        g.setFont (page.autoHideFont);
        g.drawFittedText (juce::translate ("Auto-Hide"), autoHideTextX, 0, width - autoHideTextX, height,
                          juce::Justification::centredLeft, 1);
        return;
    }

    // Selection wins over the shading of the first highlightedMeterCount rows. Other rows are not
    // filled and show the list's background.
    if (selected)
        g.fillAll (colour (listSelectedColourId));
    else if (row < info->highlightedMeterCount)
        g.fillAll (colour (listCommonColourId));
    // Drawn after the fill, which would otherwise cover it.
    g.setColour (colour (listSeparatorColourId));
    g.fillRect (0, height - 1, width, 1);
    g.setColour (colour (listTextColourId));
    g.setFont (page.largeFont);
    g.drawFittedText (info->meterStringForIndex (row), meterTextX, 0, width - meterTextX, height,
                      juce::Justification::centredLeft, 1);
}

void MetronomePage::MeterListModel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    auto& state = *AppState::getInstance();
    const auto* info = state.meterSubdivInfo;
    if (info == nullptr)
        return;
    auto& config = state.config;
    const auto& codes = info->meterCodes;

    if (row == (int)codes.size())
    {
        // ListBox has already selected the clicked switch row, so the selection is put back on the
        // current meter. A meter code that is not in the catalogue falls back to row 0.
        config.auto_hide_meter = !config.auto_hide_meter;
        page.meterList->updateContent();
        const auto it = std::find (codes.begin(), codes.end(), config.metro_meter_code);
        page.meterList->selectRow (it != codes.end() ? (int)std::distance (codes.begin(), it) : 0);
        page.meterList->repaint();
        return;
    }

    // Guards the index before the lookup; a row outside the catalogue sends the default meter
    // instead.
    const int code = row >= 0 && row < (int)codes.size() ? codes[(size_t)row] : defaultMeterCode;
    // The refreshes below read the settings, so the bridge call has to come before them.
    if (state.actionBridge != nullptr)
        state.actionBridge->setMetroMeterCode (code, true);
    page.updateMeterButtons();
    page.updateSubdivButtons();
    page.updateBeatButtons (false);
    if (config.polybeat_enabled)
        page.updateBeatButtons (true);
    // Last, once the page shows the chosen meter. Without auto-hide the list stays open for
    // another choice.
    if (config.auto_hide_meter && page.meterListCallOut != nullptr)
        page.meterListCallOut->dismiss();
}
