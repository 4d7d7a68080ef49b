/*
 * Builds a page of option rows from a table and moves values between their controls and the
 * settings. Two further tables pair a row id with a pointer to a settings or preset field, so
 * refreshing and click handling share the same pairs. A click on a tap switch ends with the store;
 * a click on a silencing switch goes on to reprogram the metronome, refresh the page and notify
 * the metronome views. The rows have to exist before a refresh, which finds the switches by id.
 */
#include "pages/metronome/TapTempoOptionsView.h"

#include "controller/ActionBridge.h"
#include "model/MetronomePreset.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
using Page = TapTempoOptionsView;

// Picks the row-adding call in the constructor; a new kind needs its own case there.
enum class RowKind
{
    toggle,
    choice,
    slider,
    footer
};

struct RowSpec
{
    RowKind kind;
    int id; // -1 for the footer
    // The untranslated key: NEEDS_TRANS marks the literal and the constructor translates it.
    const char* title;
    int gap;
};

// In display order.
constexpr RowSpec rowTable[] = {
    { RowKind::toggle, Page::beatlockRow, NEEDS_TRANS ("Beatlock Mode"), 1 },
    { RowKind::toggle, Page::showCircleRow, NEEDS_TRANS ("Show Consistency Circle"), 1 },
    { RowKind::toggle, Page::showTockwellRow, NEEDS_TRANS ("Show Tockwell"), 1 },
    { RowKind::footer, -1,
      NEEDS_TRANS ("When Beatlock Mode is enabled the tempo is locked and will not change with taps."), 0 },
    { RowKind::choice, Page::averageRow, NEEDS_TRANS ("Average"), 12 },
    { RowKind::toggle, Page::updateEveryRow, NEEDS_TRANS ("Update Every Beat"), 1 },
    { RowKind::toggle, Page::randomSilenceRow, NEEDS_TRANS ("Random Beat Silencing"), 12 },
    { RowKind::slider, Page::silenceChanceRow, NEEDS_TRANS ("Silence Chance"), 1 },
    { RowKind::toggle, Page::alwaysDownbeatsRow, NEEDS_TRANS ("Always Play Downbeats"), 1 },
};

// The tap settings: stored, read by the controller at the next tap.
struct TapToggle
{
    int rowId;
    // One pointer to member serves both the read in updateState and the write in buttonClicked.
    bool MVConfig::*setting;
};

constexpr TapToggle tapToggles[] = {
    { Page::updateEveryRow, &MVConfig::tap_tempo_update_every },
    { Page::showCircleRow, &MVConfig::tap_tempo_show_circle },
    { Page::showTockwellRow, &MVConfig::tap_tempo_show_tockwell },
    { Page::beatlockRow, &MVConfig::tap_tempo_measure_only },
};

// The assistant preset's silencing switches: stored, then the metronome follows.
struct SilenceToggle
{
    int rowId;
    bool MetronomePreset::*field;
};

constexpr SilenceToggle silenceToggles[] = {
    { Page::randomSilenceRow, &MetronomePreset::random_beat_silence },
    { Page::alwaysDownbeatsRow, &MetronomePreset::never_silence_downbeat },
};

constexpr float silenceTitleShare = 0.65f; // the slider takes the rest, 0.35 of the row
constexpr float silenceTitleFontSize = 14.0f;
} // namespace

TapTempoOptionsView::TapTempoOptionsView()
{
    title = TRANS ("Tap Tempo Options");
    shortTitle = TRANS ("Tap Tempo Options");

    // Also sets averageChoice and silenceChanceSlider, which the code after the loop dereferences,
    // so the table must keep one choice row and one slider row.
    for (const auto& spec : rowTable)
    {
        const auto text = juce::translate (spec.title);
        switch (spec.kind)
        {
        case RowKind::toggle:
            addToggleButtonRow (spec.id, text, spec.gap, 0);
            break;
        case RowKind::choice:
            averageChoice = addChoiceButtonRow (spec.id, text, spec.gap, 0, false);
            break;
        case RowKind::slider:
            silenceChanceSlider = addSliderRow (spec.id, text, spec.gap, 0);
            break;
        case RowKind::footer:
            addFooterRow (text, 0);
            break;
        }
    }

    // The item id is the tap count itself, 1 to 16, so it is stored and selected without
    // conversion.
    for (int n = 1; n <= maxAverage; ++n)
        averageChoice->addItem (averageItemText (n), n);

    // Whole percent on the slider, a fraction in the preset: 35 here is 0.35 there.
    silenceChanceSlider->setRange (0.0, 100.0, 1.0);
    silenceChanceSlider->setTextValueSuffix ("%");
    // A drag reports once, on release, so the preset isn't rewritten at each step.
    silenceChanceSlider->setChangeNotificationOnlyOnRelease (true);
    auto& silenceRow = *getRowById (silenceChanceRow);
    silenceRow.controlOverTitle = false; // the title beside a short bar
    silenceRow.titleProportion = silenceTitleShare;
    silenceRow.setTitleFontsize (silenceTitleFontSize);
    // Comes last so that the layout uses the proportion and font size just set.
    silenceRow.updateLayout();
}

TapTempoOptionsView::~TapTempoOptionsView() = default;

void TapTempoOptionsView::paint (juce::Graphics&) {}

juce::String TapTempoOptionsView::averageItemText (int taps)
{
    return juce::String (taps) + " " + (taps == 1 ? TRANS ("beat") : TRANS ("beats"));
}

MetronomePreset& TapTempoOptionsView::automatePreset()
{
    return AppState::getInstance()->config.getActiveAutomatePreset();
}

void TapTempoOptionsView::updateState()
{
    const auto& config = AppState::getInstance()->config;
    // A stored count outside 1 to 16, such as 0 or 20, has no item, so the choice stays as it was.
    if (config.tap_tempo_average >= 1 && config.tap_tempo_average <= maxAverage)
        averageChoice->setSelectedId (config.tap_tempo_average);
    for (const auto& t : tapToggles)
        getToggleButtonById (t.rowId)->setToggleState (config.*t.setting, juce::dontSendNotification);

    const auto& preset = automatePreset();
    // Set silently, because a notification could run buttonClicked, which reprograms the metronome
    // and comes back here. The rounding below turns 34.9999994, from 0.35 held as a float, into
    // 35.
    for (const auto& t : silenceToggles)
        getToggleButtonById (t.rowId)->setToggleState (preset.*t.field, juce::dontSendNotification);
    // Ties to even, as the settings' ratios are shown everywhere.
    silenceChanceSlider->setValue (std::nearbyint (preset.random_beat_silence_ratio * 100.0),
                                   juce::dontSendNotification);
}

void TapTempoOptionsView::buttonClicked (juce::Button* b)
{
    const int id = getRowIdOfControl (b);
    const bool on = b->getToggleState();
    for (const auto& t : tapToggles)
        if (t.rowId == id)
        {
            AppState::getInstance()->config.*t.setting = on;
            return;
        }
    // Reached by ids outside the first table; an id in neither table changes nothing.
    for (const auto& t : silenceToggles)
        if (t.rowId == id)
        {
            // Written before updateAfterChange, so that the reprogramming and the refresh find the
            // new value.
            automatePreset().*t.field = on;
            updateAfterChange();
            return;
        }
}

void TapTempoOptionsView::choiceButtonSelected (KavoChoiceButton* button, int, int id)
{
    if (button == averageChoice)
        AppState::getInstance()->config.tap_tempo_average = id;
}

void TapTempoOptionsView::sliderValueChanged (juce::Slider* slider)
{
    // Heard from the metronome's next reprogramming on.
    if (slider == silenceChanceSlider)
        automatePreset().random_beat_silence_ratio = (float)(slider->getValue() * 0.01);
}

void TapTempoOptionsView::configurationRowViewSelected (ConfigurationRowView*) {}

void TapTempoOptionsView::updateAfterChange (bool)
{
    auto& state = *AppState::getInstance();
    auto* bridge = state.actionBridge;
    if (bridge != nullptr)
    {
        if (state.config.metroAutoAdvance)
            bridge->updateAllMetronomeSequenceItems();
        else
            bridge->configMetroFromSettings();
    }
    // Runs even without a bridge, so the switches still follow the settings; the metronome views
    // are told after it.
    updateState();
    if (bridge != nullptr)
        bridge->updateMetronomeViews();
}
