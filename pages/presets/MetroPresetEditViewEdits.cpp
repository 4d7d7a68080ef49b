// The editor's handlers of the tempo, duration, section-switch, volume and
// silencing controls, of the text fields, and the numeric keypad on a tap.
#include "model/MeterSubdivInfo.h"
#include "model/RecordLimits.h"
#include "pages/presets/MetroPresetEditView.h"
#include "state/AppState.h"
#include "widgets/NumericEntryView.h"

#include <cmath>

namespace
{
constexpr int fixedTempoStyle = 1, relativeTempoStyle = 2;
constexpr double defaultTempo = 120.0;
constexpr double silenceFloorDecibels = -90.0; // at or below: silent

/** The default subdivision of the count unit that a "With Counts" preset keeps. */
int countSubdivisionFor (int noteBase)
{
    return noteBase == 16 ? 505 : (noteBase == 8 ? 400 : 104);
}

int beatsPerBarOf (const MetronomeMeterMapInfo& m)
{
    return m.meter == 0 ? juce::jmax (1, m.topcount)
                        : juce::jmax (1, MeterSubdivInfo::getBeatsPerBarForMeterCode (m.meter));
}

/** Whole numbers at least 1 (and at most `top`) from a slider's value. */
int wholeAtLeastOne (double v, int top = std::numeric_limits<int>::max())
{
    if (!std::isfinite (v))
        return 1;
    return (int)juce::jlimit (1.0, (double)top, std::trunc (v));
}

/** The leading number of a field's text (0 when there is none), kept within 0..top. */
double fieldNumber (const juce::String& text, double top)
{
    const double v = text.getDoubleValue();
    return std::isnan (v) ? 0.0 : juce::jlimit (0.0, top, v);
}
} // namespace

void MetroPresetEditView::buttonClicked (juce::Button* button)
{
    if (toolbarButtonClicked (button) || rhythmButtonClicked (button) || droneButtonClicked (button))
        return;

    auto* p = editedPreset (true);
    const bool on = button->getToggleState();
    // Tail A refreshes and lays out again (rows come and go); tail B only refreshes.
    auto tailA = [this]
    {
        updateAfterChange (true);
        resized();
    };
    auto tailB = [this] { updateAfterChange (true); };

    auto* t = p != nullptr ? &p->tempoMap.front() : nullptr;
    auto* m = p != nullptr ? &p->meterMap.front() : nullptr;
    if (button == &useTempoSwitch)
    {
        if (p != nullptr)
        {
            p->usetempo = on;
            if (on && t->tempo <= 0.0)
                t->tempo = defaultTempo;
        }
        return tailA();
    }
    struct Flag
    {
        juce::Button* button;
        bool MetronomePreset::*field;
    };
    const Flag flags[] = { { &useMetBeatsSwitch, &MetronomePreset::usemetbeats },
                           { &useVoiceSwitch, &MetronomePreset::usevoice },
                           { &useDroneSwitch, &MetronomePreset::usedrone },
                           { &useCountInDroneSwitch, &MetronomePreset::usecountindrone },
                           { &useBarSilenceSwitch, &MetronomePreset::bar_silence_enabled } };
    for (const auto& f : flags)
        if (button == f.button)
        {
            if (p != nullptr)
                p->*f.field = on;
            // A section switched off takes its keyboard and add mode with it.
            if (!on && button == &useDroneSwitch)
                droneKeyboardShown = droneAddMode = false;
            if (!on && button == &useCountInDroneSwitch)
                countInKeyboardShown = countInAddMode = false;
            return tailA();
        }
    if (button == &randomSilenceSwitch)
    {
        if (p != nullptr)
            p->random_beat_silence = on;
        return tailB();
    }

    if (button == fixedButton.get() || button == gradualButton.get() || button == relativeButton.get())
    {
        if (t != nullptr)
        {
            t->transition_start = 0;
            if (button == fixedButton.get())
            {
                t->tempo_style = fixedTempoStyle;
                t->transition = 0;
                t->transition_len = t->transition_end_beat = 0;
            }
            else if (button == gradualButton.get())
            {
                // A ramp over the first bar.
                t->tempo_style = fixedTempoStyle;
                t->transition = 1;
                t->transition_end_beat = beatsPerBarOf (*m) - 1;
            }
            else
            {
                t->tempo_style = relativeTempoStyle;
                t->transition_len = t->transition_end_beat = 0;
            }
        }
        return tailA();
    }
    if (button == &fromEndToggle)
    {
        if (p != nullptr)
        {
            t->transition_anchor = on ? 1 : 0;
            applyTransitionBeats (*p, (int)transitionBeatsSlider.getValue());
        }
        return tailB();
    }

    if (button == withMeterButton.get() || button == withCountsButton.get() || button == withTimeButton.get())
    {
        if (p != nullptr)
        {
            m->beatsonly = button == withCountsButton.get();
            p->usetimelimit = button == withTimeButton.get();
            if (m->beatsonly)
            {
                m->meter = 0;
                m->barcount = 1;
                m->subdiv = countSubdivisionFor (m->notebase);
            }
        }
        return tailA();
    }
}

void MetroPresetEditView::applyTransitionBeats (MetronomePreset& p, int n)
{
    auto& t = p.tempoMap.front();
    const auto& m = p.meterMap.front();
    t.transition_end_beat = n - 1;
    t.transition_start = 0;
    // A ramp anchored at the end covers the last n beats.
    if (t.transition == 1 && t.transition_anchor == 1)
    {
        const int total = m.beatsonly ? m.topcount : m.barcount * beatsPerBarOf (m);
        t.transition_end_beat = total - 1;
        t.transition_start = total - n;
    }
}

void MetroPresetEditView::valueChanged (juce::Value& value)
{
    if (updatingFromPreset)
        return;
    auto* p = editedPreset (true);
    if (p == nullptr || droneValueChanged (value))
        return;

    juce::Slider* sliders[] = { &tempoSlider,       &startTempoSlider,      &tempoChangeSlider,   &barsSlider,
                                &countsSlider,      &transitionBeatsSlider, &maxAudibleSlider,    &maxSilentSlider,
                                &minAudibleSlider,  &minSilentSlider,       &silenceChanceSlider, &beatVolumeSlider,
                                &voiceVolumeSlider, &droneVolumeSlider };
    juce::Slider* slider = nullptr;
    for (auto* s : sliders)
        if (value.refersToSameSourceAs (s->getValueObject()))
            slider = s;
    if (slider == nullptr || isEchoOfShownValue (*slider, value))
        return;

    const double v = value.getValue();
    auto& t = p->tempoMap.front();
    auto& m = p->meterMap.front();
    auto& group = *AppState::getInstance()->config.getMetronomeGroup (groupIndex);
    // Tail C: bar counts changed, so the group's bar numbers move too.
    auto tailC = [&]
    {
        p->recomputeTotalBarBeatCount();
        p->recomputeTempoMapStartBeats();
        group.recomputeBarNumbers();
        updateAfterChange (true);
    };

    if (slider == &tempoSlider || slider == &startTempoSlider || slider == &tempoChangeSlider)
    {
        (slider == &tempoSlider ? t.tempo : slider == &startTempoSlider ? t.starting_tempo : t.tempo_adj) = v;
        return updateAfterChange (false);
    }
    if (slider == &transitionBeatsSlider)
    {
        applyTransitionBeats (*p, wholeAtLeastOne (v));
        return updateAfterChange (false);
    }
    if (slider == &barsSlider)
    {
        m.barcount = wholeAtLeastOne (v, RecordLimits::maxBarCount);
        return tailC();
    }
    if (slider == &countsSlider)
    {
        m.topcount = wholeAtLeastOne (v, RecordLimits::maxTopCount);
        // A ramp anchored at the end keeps its span and still ends on the last beat.
        if (t.transition == 1 && t.transition_anchor == 1)
        {
            const int total = m.beatsonly ? m.topcount : m.barcount * p->getBeatsPerBarAtBeat (0);
            t.transition_start = total - 1 + (t.transition_start - t.transition_end_beat);
            t.transition_end_beat = total - 1;
        }
        return tailC();
    }

    const std::pair<juce::Slider*, int MetronomePreset::*> barCounts[] = {
        { &maxAudibleSlider, &MetronomePreset::bar_silence_audible_bars },
        { &maxSilentSlider, &MetronomePreset::bar_silence_silent_bars },
        { &minAudibleSlider, &MetronomePreset::bar_silence_audible_bars_min },
        { &minSilentSlider, &MetronomePreset::bar_silence_silent_bars_min },
    };
    for (auto [s, field] : barCounts)
        if (slider == s)
        {
            p->*field = wholeAtLeastOne (v);
            return updateAfterChange (true);
        }
    if (slider == &silenceChanceSlider)
    {
        p->random_beat_silence_ratio = (float)juce::jlimit (0.0, 1.0, v * 0.01);
        return updateAfterChange (true);
    }

    // The level sliders show decibels; the preset keeps a linear gain.
    const double gain = v <= silenceFloorDecibels ? 0.0 : std::pow (10.0, v / 20.0);
    if (slider == &beatVolumeSlider)
        p->beat_volume = (float)gain;
    else if (slider == &voiceVolumeSlider)
        p->voice_volume = (float)gain;
    else
        p->drone_volume = (float)gain;
    updateAfterChange (true);
}

void MetroPresetEditView::sliderValueChanged (juce::Slider*) {}

//==============================================================================
void MetroPresetEditView::textEditorTextChanged (juce::TextEditor& editor)
{
    auto* p = editedPreset (true);
    if (&editor == &nameEditor)
    {
        if (p != nullptr)
            p->name = editor.getText();
    }
    else if (&editor == &durationEditor)
    {
        // Within the reader's bounds, so the saved preset reads back as typed.
        if (p != nullptr)
            p->timelimit = fieldNumber (editor.getText(), RecordLimits::maxSeconds);
    }
    else if (&editor == &barsForLabelingEditor)
    {
        if (p != nullptr)
            p->meterMap.front().bardur = fieldNumber (editor.getText(), RecordLimits::maxBarCount);
    }
    else
        return;
    // Totals and the engine wait for the next full edit; the listeners hear each keystroke.
    editingText = true;
    sendChange (false);
    editingText = false;
}

void MetroPresetEditView::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    if (&editor != &nameEditor && &editor != &durationEditor && &editor != &barsForLabelingEditor)
        return;
    editor.giveAwayKeyboardFocus();
    editingText = true;
    sendChange (true);
    editingText = false;
}

void MetroPresetEditView::scrollBarMoved (juce::ScrollBar*, double)
{
    for (auto* editor : { &nameEditor, &durationEditor, &barsForLabelingEditor })
        if (editor->hasKeyboardFocus (true))
            editor->giveAwayKeyboardFocus();
}

void MetroPresetEditView::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown())
        return;
    struct Entry
    {
        juce::Slider* slider;
        bool needsTempo, allowNegative, nonZero, allowDecimal;
    };
    const Entry entries[] = {
        { &tempoSlider, true, false, true, true },
        { &startTempoSlider, true, false, false, true },
        { &tempoChangeSlider, true, true, false, true },
        { &barsSlider, false, false, true, true },
        { &transitionBeatsSlider, false, false, true, true },
        { &droneBeatsSlider, false, false, true, true },
        { &octaveLimitSlider, false, false, true, true },
        { &intervalSlider, false, false, true, true },
    };
    // The slider itself or its value box: the inc/dec buttons step the value.
    auto* target = e.eventComponent;
    for (const auto& entry : entries)
    {
        auto* s = entry.slider;
        const bool onSlider = target == s || (target != nullptr && target->getParentComponent() == s &&
                                              dynamic_cast<juce::Label*> (target));
        if (!onSlider)
            continue;
        if (entry.needsTempo && !useTempoSwitch.getToggleState())
            return;
        NumericEntryView::launchEntry (s->getValueObject(), s, entry.allowNegative, entry.nonZero, entry.allowDecimal);
        return;
    }
}
