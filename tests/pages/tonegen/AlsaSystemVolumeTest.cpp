// The system volume over ALSA's mixer where there is nothing to control: a
// control device that does not exist, and the "default" one on a machine without
// a sound card (as on CI), with the panel built on it.
#include "pages/tonegen/AlsaSystemVolume.h"

#include "SwipeOutMixerTestSupport.h"

#include <alsa/asoundlib.h>

namespace
{
bool machineHasSoundCard()
{
    int card = -1;
    return snd_card_next (&card) == 0 && card >= 0;
}

void expectUnavailable (AlsaSystemVolume& volume)
{
    EXPECT_FALSE (volume.isAvailable());
    EXPECT_EQ (volume.getGain(), 1.0f);
    volume.setGain (0.3f);
    EXPECT_FALSE (volume.isAvailable());
    EXPECT_EQ (volume.getGain(), 1.0f);
    EXPECT_TRUE (volume.getElementName().isEmpty());
}

class AlsaVolumePanel : public mixertest::MixerTest
{
};
} // namespace

TEST (AlsaSystemVolume, AControlDeviceThatDoesNotExistIsUnavailable)
{
    AlsaSystemVolume volume ("mv_no_such_control_device");
    expectUnavailable (volume);
}

TEST_F (AlsaVolumePanel, WithoutASoundCardTheDefaultDeviceIsUnavailableAndThePanelWorks)
{
    if (machineHasSoundCard())
        GTEST_SKIP() << "this machine has a sound card";

    AlsaSystemVolume volume;
    expectUnavailable (volume);

    SwipeOutMixerView alsaPanel; // ALSA's "default" device
    alsaPanel.setBounds (0, 0, 220, 400);
    alsaPanel.updateAll();
    alsaPanel.timerCallback();
    EXPECT_FALSE (alsaPanel.systemVolumeSlider.isEnabled());
    EXPECT_EQ (alsaPanel.systemVolumeSlider.getValue(), 1.0);
    alsaPanel.metronomeChannel->levelSlider.setValue (0.4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (config().metro_gain, 0.4f);
}
