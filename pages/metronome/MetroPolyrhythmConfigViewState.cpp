// The polyrhythm view's refresh: every control from the settings and the engine.
#include "controller/MeterSubdivSetup.h"
#include "engine/Metronome.h"
#include "model/MeterSubdivInfo.h"
#include "model/MetronomePresetGroup.h"
#include "pages/metronome/MetroPolyrhythmConfigView.h"
#include "state/AppState.h"

namespace
{
/** Shown at half opacity: the mix counts only while both layers sound. */
constexpr float inactiveMixAlpha = 128.0f / 255.0f;

// The caller owns the returned drawable. Callers in updateState() pass only its raw pointer from a
// temporary, so the drawable is gone once the setImages statement ends.
std::unique_ptr<juce::Drawable> imageDrawable (const juce::Image& image)
{
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    drawable->setOpacity (1.0f);
    return drawable;
}

// Packs loose settings into a map entry, because the catalogue names a meter from an entry. Fields
// not set here keep the defaults of MetronomeMeterMapInfo.
MetronomeMeterMapInfo meterEntry (int code, int topCount, int noteBase)
{
    MetronomeMeterMapInfo entry;
    entry.meter = code;
    entry.topcount = topCount;
    entry.notebase = noteBase;
    entry.beatsonly = false;
    return entry;
}
} // namespace

// Takes layer A's meter code together with the note base that both layers share, and leaves the
// rule itself to MeterSubdivParent.
int MetroPolyrhythmConfigView::effectiveMeterCode (const MVConfig& config)
{
    return MeterSubdivParent::effectiveMeterCode (config.metro_meter_code, config.met_note_base);
}

// Copies the settings into the controls in one direction. The toggles and sliders are set with
// dontSendNotification, so a refresh cannot come back as a user edit and write to the settings
// again.
void MetroPolyrhythmConfigView::updateState()
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    const auto* catalogue = state.meterSubdivInfo;

    // Without a catalogue the pictures and meter names cannot be looked up, so those buttons keep
    // what they last showed while the rest still refreshes.
    if (catalogue != nullptr)
        beatUnitButton->setImages (
            imageDrawable (catalogue->imageForBeat (effectiveMeterCode (config), config.metro_beat_scale)).get());

    polyBeatSwitch->setToggleState (config.polybeat_enabled, juce::dontSendNotification);
    byCountButton->setToggleState (config.polymeter_by_count, juce::dontSendNotification);
    byMeterButton->setToggleState (!config.polymeter_by_count, juce::dontSendNotification);

    // The cached count is the engine's; only where a triplet grid put three engine
    // beats on each beat of the meter does it differ from the count A edits.
    const int countA = config.currentBeatsPerBar /
                       MeterSubdivSetup::engineBeatsPerMeterBeat (config.metro_meter_code, config.metro_subdiv_code);
    // With 12 engine beats in the bar and three of them to each meter beat, the slider shows 4;
    // with a factor of 1 it shows the engine's count unchanged.
    beatCountSliderA->setValue (countA, juce::dontSendNotification);
    beatCountSliderB->setValue (config.polybeats_per_bar, juce::dontSendNotification);
    if (catalogue != nullptr)
    {
        meterButtonA->setButtonText (catalogue->getMeterStringForCustomMeter (
            meterEntry (config.metro_meter_code, config.met_top_count, config.met_note_base)));
        // Layer B has its own meter code and beat count but takes its note base from layer A's
        // setting.
        meterButtonB->setButtonText (catalogue->getMeterStringForCustomMeter (
            meterEntry (config.polymetercode, config.polybeats_per_bar, config.met_note_base)));
    }

    // The braces fill MixControls in the order slider, A, B, both. A swapped pair would compile
    // and light the wrong button.
    showMix ({ *beatMixSlider, *beatMixAButton, *beatMixBButton, *beatMixBothButton }, config.polybeat_mix_mode,
             config.polybeat_mix);
    showSoundNames (*beatSoundButtonA, *beatSoundButtonB);

    configureBeatGrid (beatGridA.get(), false);
    configureBeatGrid (beatGridB.get(), true);

    polySubdivSwitch->setToggleState (config.polysubdiv_enabled, juce::dontSendNotification);
    showMix ({ *subdivMixSlider, *subdivMixAButton, *subdivMixBButton, *subdivMixBothButton },
             config.polysubdiv_mix_mode, config.polysubdiv_mix);
    showSoundNames (*subdivSoundButtonA, *subdivSoundButtonB);

    if (catalogue != nullptr)
    {
        subdivButtonA->setImages (imageDrawable (catalogue->imageForSubdiv (config.metro_subdiv_code)).get());
        subdivButtonB->setImages (imageDrawable (catalogue->imageForSubdiv (config.polysubdiv_code)).get());
    }

    updateVisibility();

    metroToggleButton->setToggleState (readController().metronomeEnabled, juce::dontSendNotification);
    updateBeatTimer();
    repaint();
}

// Mode 0 pins the slider to the A end, 1 to the B end, and -1 shows the stored mix. With a stored
// value of 0.3, mode 1 shows 1.0 and a return to -1 shows 0.3 again, because the stored value is
// not changed here.
void MetroPolyrhythmConfigView::showMix (const MixControls& mix, int mode, float value)
{
    const bool both = mode == -1;
    mix.slider.setValue (mode == 0 ? 0.0 : (mode == 1 ? 1.0 : (double)value), juce::dontSendNotification);
    mix.slider.setEnabled (both);
    const float alpha = both ? 1.0f : inactiveMixAlpha;
    // The exact comparison works because a component keeps its opacity in steps of 1/255 and
    // inactiveMixAlpha is such a step. A plain 0.5 would read back as 128/255 and be set again on
    // each refresh.
    if (mix.slider.getAlpha() != alpha)
        mix.slider.setAlpha (alpha);
    mix.aButton.setToggleState (mode == 0, juce::dontSendNotification);
    mix.bButton.setToggleState (mode == 1, juce::dontSendNotification);
    mix.bothButton.setToggleState (both, juce::dontSendNotification);
}

// Random takes priority over the name of the loaded sample set. With no engine, a button that is
// not random keeps its previous text.
void MetroPolyrhythmConfigView::showSoundNames (juce::TextButton& a, juce::TextButton& b)
{
    auto& state = *AppState::getInstance();
    const auto* group = state.config.getCurrentMetronomeGroup();
    const auto* metronome = state.metronome;
    // Both polyrhythms sound in the same two voices: the main one and the polyrhythm one.
    const std::pair<juce::TextButton*, std::pair<bool, int>> voices[] = {
        { &a, { group->random_sound, KavoAudio::Metronome::mainSlot } },
        { &b, { group->poly_random_sound, KavoAudio::Metronome::polySlot } },
    };
    for (const auto& [button, voice] : voices)
    {
        if (voice.first)
            button->setButtonText (TRANS ("Random"));
        else if (metronome != nullptr)
            button->setButtonText (juce::String (metronome->getSampleSetName (voice.second)));
    }
}

// Two independent switches decide what shows: one for the beat layer, one for the subdivision
// layer. The switches themselves are not in these lists, so a hidden layer can still be turned on
// again.
void MetroPolyrhythmConfigView::updateVisibility()
{
    const auto& config = AppState::getInstance()->config;
    const bool beats = config.polybeat_enabled, byCount = config.polymeter_by_count;
    const bool subdivs = config.polysubdiv_enabled;

    // The element type is spelled out because the pointers have different classes, from which a
    // bare braced list cannot deduce one type.
    for (auto* c : std::initializer_list<juce::Component*>{
             byCountButton.get(), byMeterButton.get(), beatMixSlider.get(), beatMixAButton.get(), beatMixBButton.get(),
             beatMixBothButton.get(), beatSoundButtonA.get(), beatSoundButtonB.get(), beatGridA.get(), beatGridB.get(),
             beatsLabelA.get(), beatsLabelB.get() })
        c->setVisible (beats);
    for (auto* c :
         std::initializer_list<juce::Component*>{ beatCountSliderA.get(), beatCountSliderB.get(), colonLabel.get() })
        c->setVisible (beats && byCount);
    // The meter buttons and the count sliders exclude each other: at most one of the two sets
    // shows, and neither does while the beat layer is off.
    for (auto* c : { meterButtonA.get(), meterButtonB.get() })
        c->setVisible (beats && !byCount);

    for (auto* c : std::initializer_list<juce::Component*>{
             subdivButtonA.get(), subdivButtonB.get(), subdivMixSlider.get(), subdivMixAButton.get(),
             subdivMixBButton.get(), subdivMixBothButton.get(), subdivSoundButtonA.get(), subdivSoundButtonB.get() })
        c->setVisible (subdivs);
}
