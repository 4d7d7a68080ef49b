#include "pages/tonegen/AlsaSystemVolume.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <cmath>

struct AlsaSystemVolume::Mixer
{
    ~Mixer()
    {
        if (handle != nullptr)
            snd_mixer_close (handle);
        if (id != nullptr)
            snd_mixer_selem_id_free (id);
    }

    /** Takes in what happened since the last call (outside changes, a removed
        card), then finds the element again: the events may have freed the one
        found before. Null when either fails. */
    snd_mixer_elem_t* element() const
    {
        if (snd_mixer_handle_events (handle) < 0)
            return nullptr;
        return snd_mixer_find_selem (handle, id);
    }

    snd_mixer_t* handle = nullptr;
    snd_mixer_selem_id_t* id = nullptr;
    long minVolume = 0, maxVolume = 0; // raw volume steps of the element
};

AlsaSystemVolume::AlsaSystemVolume (const juce::String& controlDevice)
    : device (controlDevice)
{
}

AlsaSystemVolume::~AlsaSystemVolume() = default;

bool AlsaSystemVolume::ensureOpen()
{
    if (triedOpening)
        return mixer != nullptr;
    triedOpening = true;

    auto m = std::make_unique<Mixer>();
    if (snd_mixer_open (&m->handle, 0) < 0 || m->handle == nullptr)
        return false;
    if (snd_mixer_attach (m->handle, device.toRawUTF8()) < 0 ||
        snd_mixer_selem_register (m->handle, nullptr, nullptr) < 0 || snd_mixer_load (m->handle) < 0)
        return false;
    // Handling events reads until none is left: on a blocking device that last
    // read would wait for the next outside change.
    snd_hctl_t* hctl = nullptr;
    if (snd_mixer_get_hctl (m->handle, device.toRawUTF8(), &hctl) < 0 || snd_hctl_nonblock (hctl, 1) < 0)
        return false;
    if (snd_mixer_selem_id_malloc (&m->id) < 0)
        return false;

    for (const char* name : elementNames)
    {
        snd_mixer_selem_id_set_index (m->id, 0);
        snd_mixer_selem_id_set_name (m->id, name);
        auto* elem = snd_mixer_find_selem (m->handle, m->id);
        if (elem == nullptr || !snd_mixer_selem_has_playback_volume (elem))
            continue;
        if (snd_mixer_selem_get_playback_volume_range (elem, &m->minVolume, &m->maxVolume) < 0 ||
            m->maxVolume <= m->minVolume)
            continue;
        elementName = name;
        mixer = std::move (m);
        return true;
    }
    return false;
}

void AlsaSystemVolume::fail()
{
    mixer = nullptr;
    elementName = {};
}

bool AlsaSystemVolume::isAvailable()
{
    return ensureOpen();
}

float AlsaSystemVolume::getGain()
{
    if (!ensureOpen())
        return 1.0f;

    auto* elem = mixer->element();
    if (elem == nullptr)
    {
        fail();
        return 1.0f;
    }

    // The loudest channel stands for the whole: a balance setting lowers only one side.
    long loudest = -1;
    bool any = false;
    for (int c = 0; c <= (int)SND_MIXER_SCHN_LAST; ++c)
    {
        const auto channel = (snd_mixer_selem_channel_id_t)c;
        long value = 0;
        if (snd_mixer_selem_has_playback_channel (elem, channel) &&
            snd_mixer_selem_get_playback_volume (elem, channel, &value) >= 0)
        {
            loudest = any ? std::max (loudest, value) : value;
            any = true;
        }
    }
    if (!any)
    {
        fail();
        return 1.0f;
    }

    const double span = (double)(mixer->maxVolume - mixer->minVolume);
    return (float)juce::jlimit (0.0, 1.0, (double)(loudest - mixer->minVolume) / span);
}

void AlsaSystemVolume::setGain (float gain)
{
    if (!ensureOpen())
        return;

    auto* elem = mixer->element();
    const double g = std::isfinite (gain) ? juce::jlimit (0.0, 1.0, (double)gain) : 0.0;
    const long value = mixer->minVolume + std::lround (g * (double)(mixer->maxVolume - mixer->minVolume));
    if (elem == nullptr || snd_mixer_selem_set_playback_volume_all (elem, value) < 0)
        fail();
}
