#pragma once

class MetroPresetsViewComponent;

/** Hears of the metronome page's preset strip. Message thread only. */
class MetroPresetsViewListener
{
public:
    virtual ~MetroPresetsViewListener() = default;

    /** The strip made preset `index` of the current group current. */
    virtual void metroPresetsViewLoadedPreset (MetroPresetsViewComponent*, int /*index*/) {}
};
