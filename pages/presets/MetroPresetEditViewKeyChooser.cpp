// The drone's key: the key and temperament chooser and the edits it makes to
// the key change at the start of the main drone.
#include "model/MetronomePreset.h"
#include "pages/presets/KeyChangeRules.h"
#include "pages/presets/MetroPresetEditView.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

namespace
{
constexpr KavoAudio::DroneNotePos presetStart{ 0, 0.0 };

// Room the chooser leaves inside the editor.
constexpr int selectorWidthMargin = 10;
constexpr int selectorHeightMargin = 40;

int transposition()
{
    return AppState::getInstance()->config.transpose_note;
}
} // namespace

KavoAudio::KeyChange MetroPresetEditView::startKeyOf (const MetronomePreset& preset)
{
    KavoAudio::KeyChange key;
    preset.droneSequencePreset.droneSequence.getKeyStateAt (presetStart, preset.getBeatsPerBarAtBeat (0), key);
    return key;
}

void MetroPresetEditView::loadKeySelector (const KavoAudio::KeyChange& key)
{
    auto& s = *keyTemperamentSelector;
    s.selectedKey = KeyChangeRules::writtenPitchClass (key.key, transposition());
    s.minorMode = key.minor;
    s.useSharps = key.sharp;
    s.temperamentOverride = key.temp_over;
    s.updateNoteNames();
}

void MetroPresetEditView::showKeyTemperamentChooser()
{
    if (keyTemperamentSelector == nullptr)
    {
        keyTemperamentSelector = std::make_unique<KeyTemperamentChangeSelector>();
        auto& s = *keyTemperamentSelector;
        s.onKeyChosen = [this] (KeyTemperamentChangeSelector*, int index) {
            changeStartKey ([index] (KavoAudio::KeyChange k, int t) { return KeyChangeRules::withKey (k, index, t); },
                            true);
        };
        s.onMinorChosen = [this] (KeyTemperamentChangeSelector*, bool minor) {
            changeStartKey ([minor] (KavoAudio::KeyChange k, int t) { return KeyChangeRules::withMode (k, minor, t); },
                            true);
        };
        s.onSharpChosen = [this] (KeyTemperamentChangeSelector*, bool sharp)
        {
            changeStartKey ([sharp] (KavoAudio::KeyChange k, int t)
                            { return KeyChangeRules::withAccidentals (k, sharp, t); },
                            true);
        };
        s.onTemperamentOverrideChosen = [this] (KeyTemperamentChangeSelector*, int value) {
            changeStartKey ([value] (KavoAudio::KeyChange k, int) { return KeyChangeRules::withOverride (k, value); },
                            false);
        };
        s.onDismiss = [this]
        {
            if (keyTemperamentCallOut != nullptr)
                keyTemperamentCallOut->dismiss();
        };
        // A first layout gives the selector its preferred height.
        s.setSize (s.preferredWidth, s.preferredHeight);
    }

    // Outside the group the chooser keeps what it showed last.
    if (auto* preset = editedPreset (true))
        loadKeySelector (startKeyOf (*preset));

    const auto target = getLocalArea (&keyTemperamentButton, keyTemperamentButton.getLocalBounds());
    if (keyTemperamentCallOut == nullptr)
    {
        // A child of the editor, kept for every later opening.
        keyTemperamentCallOut = std::make_unique<KavoCallOutBox> (*keyTemperamentSelector, target, this);
        keyTemperamentCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }

    auto& s = *keyTemperamentSelector;
    s.setSize (juce::jmin (getWidth() - selectorWidthMargin, s.preferredWidth),
               juce::jmin (getHeight() - selectorHeightMargin, s.preferredHeight));
    keyTemperamentCallOut->updatePosition (target, getLocalBounds());
    keyTemperamentCallOut->setVisible (true);
    keyTemperamentCallOut->enterModalState (false);
}

void MetroPresetEditView::changeStartKey (const std::function<KavoAudio::KeyChange (KavoAudio::KeyChange, int)>& edit,
                                          bool reloadSelector)
{
    auto* preset = editedPreset (true);
    if (preset == nullptr)
        return;
    const auto current = startKeyOf (*preset);
    const auto next = edit (current, transposition());
    if (next == current)
        return;
    preset->droneSequencePreset.droneSequence.insertKeyChange (presetStart, preset->getBeatsPerBarAtBeat (0), next);
    updateAfterChange (true);
    if (reloadSelector && keyTemperamentSelector != nullptr)
        loadKeySelector (next);
}
