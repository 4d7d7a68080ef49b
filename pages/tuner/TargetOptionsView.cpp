/*
 * Builds the options page from one table of rows and keeps it in step with the shared settings.
 * The constructor turns each RowSpec into a row; updateState copies settings into the controls
 * without notifications, and the control callbacks write the user's changes back before telling
 * the pages. The view's mode picks which member of the settings a toggle or the style choice works
 * on. Calibration runs beside this on a timer, reading the pitch detector and writing the same
 * sensitivity setting as the slider.
 */
#include "pages/tuner/TargetOptionsView.h"

#include "controller/ActionBridge.h"
#include "engine/AudioTuner.h"
#include "state/AppState.h"

#include <algorithm>
#include <cmath>

namespace
{
using C = MVConfig;
using Kind = TargetOptionsView::RowKind;
using Refresh = TargetOptionsView::Refresh;

constexpr float sliderControlShare = 0.5f; // of the row, instead of the page's default
constexpr int sliderRowMargin = 4;         // as the row's own layout leaves around its parts
constexpr int shortFooterHeight = 24, longFooterHeight = 36;

void refreshPages()
{
    if (auto* services = AppState::getInstance()->mainComponentServices)
        services->updateStuff (false);
}

/** JUCE posts a change message only while the broadcaster has listeners. */
void post (juce::ChangeBroadcaster& broadcaster)
{
    broadcaster.sendChangeMessage();
}
} // namespace

// The constructor, updateState and buttonClicked all work from this table, so a new toggle needs
// only a row id and an entry here. Where both member pointers are the same, as for the faces, the
// setting is shared by the two pages; where they differ, as for the volume meter, each page keeps
// its own. The table must keep its style and slider rows, because updateState uses both controls
// without a null check.
const std::array<TargetOptionsView::RowSpec, 14> TargetOptionsView::rowSpecs{ {
    { styleRow, Kind::styleChoice, NEEDS_TRANS ("Tuner Style"), 12, nullptr, nullptr, Refresh::nothing },
    { -1, Kind::footer, NEEDS_TRANS ("More options in Preferences"), 0, nullptr, nullptr, Refresh::nothing },
    { volumeRow, Kind::toggle, NEEDS_TRANS ("Show Volume Meter"), 1, &C::show_target_volume,
      &C::show_analysis_target_volume, Refresh::pages },
    // The analysis page's member is stored under NEEDS_TRANS ("show_analysis_target_volume_center")
    // and NEEDS_TRANS ("show_analysis_volume_center") alike, which its option view reads.
    { volumeInCentreRow, Kind::toggle, NEEDS_TRANS ("Show Volume in Center"), 1, &C::show_target_volume_center,
      &C::show_analysis_target_volume_center, Refresh::layoutAndPages },
    { timbreRow, Kind::toggle, NEEDS_TRANS ("Show Tone Meter"), 1, &C::show_target_timbre,
      &C::show_analysis_target_timbre, Refresh::pages },
    { sensitivityRow, Kind::slider, NEEDS_TRANS ("Tone Meter Sensitivity"), 1, nullptr, nullptr, Refresh::pages },
    { calibrateRow, Kind::selection, NEEDS_TRANS ("Calibrate"), 1, nullptr, nullptr, Refresh::nothing },
    { -1, Kind::footer, NEEDS_TRANS ("For best results, calibrate Tone Meter Sensitivity to your instrument."), 0,
      nullptr, nullptr, Refresh::nothing },
    { onsetsRow, Kind::toggle, NEEDS_TRANS ("Show Note Start Tuning"), 12, &C::show_target_onsets, &C::show_onsets,
      Refresh::pages },
    { lastIntervalRow, Kind::toggle, NEEDS_TRANS ("Show Last Interval"), 1, &C::show_delta_interval,
      &C::show_delta_interval, Refresh::pages },
    { smileRow, Kind::toggle, NEEDS_TRANS ("Show Smiling Face"), 12, &C::show_smile, &C::show_smile, Refresh::nothing },
    { smileSurpriseRow, Kind::toggle, NEEDS_TRANS ("Show Smile Surprise"), 1, &C::show_smile_surprise,
      &C::show_smile_surprise, Refresh::nothing },
    { thinkingRow, Kind::toggle, NEEDS_TRANS ("Show Out-of-Tune Face"), 1, &C::show_thinking, &C::show_thinking,
      Refresh::nothing },
    { phantomFaceRow, Kind::toggle, NEEDS_TRANS ("Show In-Between Face"), 1, &C::show_phantom_face,
      &C::show_phantom_face, Refresh::nothing },
} };

TargetOptionsView::TargetOptionsView (TargetOptionsViewMode viewMode)
    : mode (viewMode)
{
    title = shortTitle = TRANS ("Tuner Options");

    bool firstFooter = true;
    for (const auto& spec : rowSpecs)
    {
        // The table holds the untranslated keys; they are translated here, each time a view is
        // built.
        const auto text = juce::translate (spec.title);
        switch (spec.kind)
        {
        case Kind::styleChoice:
            styleChoice = addChoiceButtonRow (spec.id, text, spec.gapAbove, 0, false);
            // The order of these calls is part of the stored format: updateState and
            // choiceButtonSelected use the item's index, not its id, as the style value.
            styleChoice->addItem (TRANS ("None"), tunerStyleNone);
            styleChoice->addItem (TRANS ("Target"), tunerStyleTarget);
            // "Bar" also names a measure, which most languages word differently: this
            // one has a key of its own and shows the English word where no translation has it.
            styleChoice->addItem (juce::translate ("Bar (tuner style)", "Bar"), tunerStyleBar);
            break;
        case Kind::footer:
            addFooterRow (text, firstFooter ? shortFooterHeight : longFooterHeight);
            firstFooter = false;
            break;
        case Kind::toggle:
            addToggleButtonRow (spec.id, text, spec.gapAbove, 0);
            break;
        case Kind::slider:
            sensitivitySlider = addSliderRow (spec.id, text, spec.gapAbove, 0);
            // Set before updateState runs, because a slider fits its value into the current range.
            sensitivitySlider->setRange (0.0, sensitivityMaximum, sensitivityStep);
            if (auto* row = getRowById (spec.id))
                row->titleLabel.setMinimumHorizontalScale (0.5f); // a long title in half a narrow row
            break;
        case Kind::selection:
            addSelectionRow (spec.id, text, spec.gapAbove, 0);
            break;
        }
    }
    updateLayout();
    // Comes after the loop because it needs all the controls to exist.
    updateState();
}

TargetOptionsView::~TargetOptionsView()
{
    stopTimer();
}

// The cast also gives null for a row whose control is of another kind, such as the slider.
juce::ToggleButton* TargetOptionsView::toggleOf (int rowId)
{
    auto* row = getRowById (rowId);
    return row != nullptr ? dynamic_cast<juce::ToggleButton*> (row->control.get()) : nullptr;
}

TargetOptionsView::Toggle TargetOptionsView::keyFor (const RowSpec& spec) const
{
    return mode == targetOptionsAnalysisPage ? spec.analysisPageKey : spec.tunerPageKey;
}

//==============================================================================
void TargetOptionsView::updateState()
{
    auto& config = AppState::getInstance()->config;
    for (const auto& spec : rowSpecs)
        if (spec.kind == Kind::toggle)
            if (auto* toggle = toggleOf (spec.id))
                toggle->setToggleState (config.*keyFor (spec), juce::dontSendNotification);

    const int style =
        mode == targetOptionsAnalysisPage ? config.analysis_page_tuner_style : config.tuner_page_tuner_style;
    // A stored style outside the list leaves the current selection as it is instead of indexing
    // past the items.
    if (style >= 0 && style < styleChoice->getNumItems())
        styleChoice->setSelectedItemIndex (style);
    styleChoice->computeLabel();

    sensitivitySlider->setValue (config.timbre_limit, juce::dontSendNotification);
}

void TargetOptionsView::resized()
{
    // The base layout must run first, since it would otherwise overwrite the bounds set below.
    ConfigBaseView::resized();

    // A slider row lays its title over the bar, where the value runs into a long
    // title: here the bar takes the right half of the row, the title the left.
    if (auto* row = getRowById (sensitivityRow); row != nullptr && row->control != nullptr)
    {
        auto area = row->getLocalBounds().reduced (sliderRowMargin);
        // removeFromLeft also shrinks area, which leaves the control's part. A row 308 px wide is
        // 300 after the margins: 150 for the title and the remaining 150 for the slider.
        const auto titleArea =
            area.removeFromLeft (juce::roundToInt ((float)area.getWidth() * (1.0f - sliderControlShare)));
        row->titleLabel.setBounds (titleArea);
        row->control->setBounds (area);
    }
}

void TargetOptionsView::buttonClicked (juce::Button* button)
{
    // Finds the row by comparing control pointers. The kind is tested first, so footers, which
    // share the id -1, are never looked up.
    const auto found = std::find_if (rowSpecs.begin(), rowSpecs.end(),
                                     [this, button] (const RowSpec& spec)
                                     { return spec.kind == Kind::toggle && toggleOf (spec.id) == button; });
    if (found == rowSpecs.end())
        return;

    // Written before any page is told, so a page that refreshes reads the new value.
    AppState::getInstance()->config.*keyFor (*found) = button->getToggleState();
    switch (found->refresh)
    {
    case Refresh::nothing:
        break;
    case Refresh::layoutAndPages:
        // sendChangeMessage only posts, so the layout listeners hear of it from the message loop
        // after this handler has returned, while refreshPages calls the main component directly.
        if (auto* bridge = AppState::getInstance()->actionBridge)
            post (bridge->tunerLayoutBroadcaster);
        refreshPages();
        break;
    case Refresh::pages:
        refreshPages();
        break;
    }
}

void TargetOptionsView::sliderValueChanged (juce::Slider* slider)
{
    if (slider != sensitivitySlider)
        return;
    // Dragging during a calibration does not stop it. The run compares with its own
    // calibrationMax, so the dragged value stays until a higher reading replaces it.
    AppState::getInstance()->config.timbre_limit = (float)slider->getValue();
    refreshPages();
}

void TargetOptionsView::choiceButtonSelected (KavoChoiceButton* button, int index, int)
{
    if (button != styleChoice)
        return;
    auto& state = *AppState::getInstance();
    const bool analysis = mode == targetOptionsAnalysisPage;
    (analysis ? state.config.analysis_page_tuner_style : state.config.tuner_page_tuner_style) = index;
    if (auto* bridge = state.actionBridge)
        post (analysis ? bridge->analysisPageStyleBroadcaster : bridge->tunerPageStyleBroadcaster);
}

//==============================================================================
void TargetOptionsView::configurationRowViewSelected (ConfigurationRowView* row)
{
    if (row != nullptr && row->rowId == calibrateRow)
        startCalibration();
}

void TargetOptionsView::setCalibrateRowText (const juce::String& text)
{
    if (auto* row = getRowById (calibrateRow))
    {
        row->titleLabel.setText (text, juce::dontSendNotification);
        row->titleButton.setButtonText (text);
    }
}

// Calling this during a run starts it over. The old limit stays in the settings until a timbre
// above 0 is heard. calibrationStartTime needs no reset, because it is read only once
// calibrationStart is positive, and both are set together.
void TargetOptionsView::startCalibration()
{
    calibrationStart = -1.0;
    calibrationMax = 0.0;
    startTimer (0); // JUCE's shortest period: one check per timer tick of the message loop
    setCalibrateRowText (TRANS ("Perform your lowest note loudly..."));
}

// One step of the calibration: reads the detector, notes the first valid note, ends the run when
// it is due, then raises the limit if this tick's timbre is a new maximum.
void TargetOptionsView::timerCallback()
{
    // Without a detector (the engine not started) nothing is heard: no valid note.
    const auto* tuner = AppState::getInstance()->audioTuner;
    bool valid = false;
    double note = 0.0;
    float timbre = -1.0f;
    if (tuner != nullptr)
    {
        timbre = tuner->timbre;
        note = tuner->latestNote;
        // The note is judged on the track that matches the detector's response mode: the slow one
        // for mode 0, the normal one otherwise.
        const auto& track = tuner->responseMode == 0 ? tuner->slowTrack : tuner->normalTrack;
        valid = track.weight > validNoteWeight && track.variance < validNoteVariance && tuner->partialCount != 0;
    }

    const double now = hostClock();
    // The note must be positive because calibrationStart doubles as the state flag: a positive
    // value there means that a first note was heard.
    if (valid && note > 0.0)
    {
        if (calibrationStart < 0.0)
        {
            calibrationStart = note;
            calibrationStartTime = now;
        }
    }
    else if (calibrationStart > 0.0 && now - calibrationStartTime > calibrationSeconds)
    {
        stopTimer();
        setCalibrateRowText (TRANS ("Calibrate"));
        updateState();
    }

    // Once a note has started the run, each tick counts, including those without a valid note and
    // the one that ends it.
    if (calibrationStart > 0.0)
    {
        // Readings of 3.2, 5.1 and 4.8 round up to 4, 6 and 5, so the limit goes to 4, then 6, and
        // stays there. Without a detector the timbre is -1 and can never exceed the maximum, which
        // starts at 0.
        const double rounded = std::ceil ((double)timbre);
        if (rounded > calibrationMax)
        {
            calibrationMax = rounded;
            AppState::getInstance()->config.timbre_limit = (float)rounded;
            // Sent without notification, so sliderValueChanged does not run; the setting has
            // already been written above.
            sensitivitySlider->setValue (rounded, juce::dontSendNotification);
        }
    }
}
