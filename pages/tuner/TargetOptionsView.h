#pragma once

#include "engine/HostTime.h"
#include "pages/tuner/TunerOptionTypes.h"
#include "widgets/ConfigBaseView.h"

#include <array>
#include <functional>

class MVConfig;

/** The "Tuner Options" page: the tuner style of the page that opened it, the
    volume and tone meters, note-start tuning, the last interval and the four faces,
    and an automatic calibration of the tone meter's sensitivity. It works on the
    tuner page's or the analysis page's settings, by its mode.

    A change is written into the settings at once and the pages are told: a style
    through its page's style broadcaster, "Show Volume in Center" through the layout
    broadcaster, the meters through the main component's refresh; the faces need
    nothing, the displays read them while they paint.

    Calibration: after "Calibrate" the page polls the main pitch detector at the
    timer's fastest rate. From the first valid note on, the highest timbre heard,
    rounded up, becomes "timbre_limit"; the run ends on the first tick without a
    valid note more than 2 s after the first one. Message thread only. */
class TargetOptionsView : public ConfigBaseView, public juce::Timer
{
public:
    explicit TargetOptionsView (TargetOptionsViewMode mode);
    ~TargetOptionsView() override;

    enum RowId
    {
        styleRow = 0,
        volumeRow = 1,
        volumeInCentreRow = 2,
        timbreRow = 3,
        sensitivityRow = 4,
        calibrateRow = 5,
        onsetsRow = 6,
        lastIntervalRow = 7,
        smileRow = 8,
        smileSurpriseRow = 9,
        thinkingRow = 10,
        phantomFaceRow = 11
    };

    enum class RowKind
    {
        styleChoice,
        footer,
        toggle,
        slider,
        selection
    };

    /** What a changed toggle tells the rest of the program. */
    enum class Refresh
    {
        nothing,       // the displays read it while they paint
        pages,         // the main component's refresh
        layoutAndPages // the layout broadcaster, then the refresh
    };

    using Toggle = bool MVConfig::*;

    struct RowSpec
    {
        int id; // -1 for footers
        RowKind kind;
        const char* title;
        int gapAbove;
        Toggle tunerPageKey, analysisPageKey; // the toggles' settings by mode
        Refresh refresh;
    };

    /** The rows in display order. The style choice, the sensitivity slider and the
        calibration have their settings in code: "tuner_page_tuner_style" or
        "analysis_page_tuner_style", and "timbre_limit" in both modes. */
    static const std::array<RowSpec, 14> rowSpecs;

    static constexpr double sensitivityMaximum = 16.0, sensitivityStep = 0.1;
    /** A calibration ends this long after its first note, at the next tick without one. */
    static constexpr double calibrationSeconds = 2.0;
    /** A detector track counts as a note above this weight and below this variance (semitones squared). */
    static constexpr double validNoteWeight = 1.0, validNoteVariance = 3.5;

    void updateState() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void configurationRowViewSelected (ConfigurationRowView*) override;
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;
    void timerCallback() override;
    void resized() override;

    /** Starts a calibration, as selecting the "Calibrate" row does. */
    void startCalibration();

    KavoChoiceButton* styleChoice = nullptr;
    juce::Slider* sensitivitySlider = nullptr;
    /** The row's toggle; null for rows without one. */
    juce::ToggleButton* toggleOf (int rowId);

    const TargetOptionsViewMode mode;
    double calibrationStart = 0.0;     // -1 waiting for the first note, then that note; 0 never run
    double calibrationMax = 0.0;       // the highest rounded-up timbre of the run
    double calibrationStartTime = 0.0; // host seconds of the first note

    /** Host seconds; the tuner control block hands its own clock on. */
    std::function<double()> hostClock = KavoAudio::get_current_host_time_secs;

private:
    Toggle keyFor (const RowSpec&) const;
    void setCalibrateRowText (const juce::String&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TargetOptionsView)
};
