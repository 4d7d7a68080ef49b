#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The component base of the views that edit a meter and a subdivision: the
    metronome page, the polyrhythm view and the preset editor.

    The subdivision list (SubdivListModel) reaches its owner only through these
    calls, so an owner answers the ones its list mode uses and keeps the defaults
    for the rest: the actions do nothing, the indices are 0 and the font of the
    "Auto-Hide" row is a plain 18-point one. The owner holds its list model itself;
    this base keeps no data. */
class MeterSubdivParent : public juce::Component
{
public:
    MeterSubdivParent() = default;
    ~MeterSubdivParent() override;

    /** Closes the owner's subdivision list. */
    virtual void hideSubdivList() {}
    virtual void recomputeStuff() {}
    /** The owner pushes its settings to the engine after a choice; refresh: also
        refresh its own controls. */
    virtual void updateAfterChange (bool /*refresh*/) {}
    /** The owner shows the current subdivision on its controls. */
    virtual void updateSubdivButtons() {}
    /** The owner refreshes its subdivision list and its selection. */
    virtual void updateSubdivList() {}
    /** The owner tells its listeners that the edited preset changed. */
    virtual void sendChange (bool /*fullRefresh*/) {}

    /** The font of the list's "Auto-Hide" row. */
    virtual juce::Font getAutoHideFont() const;

    /** Where the preset editor's subdivision choice goes: the group in the
        settings' metronome groups, the preset in that group and the entry of the
        preset's meter map. */
    virtual int getGroupIndex() const { return 0; }
    virtual int getPresetIndex() const { return 0; }
    virtual int getCurrMeterMapIndex() const { return 0; }

    /** The meter whose note family a meter code stands for: the code itself, or
        for a custom meter (code 0) the plain meter of its note base's family
        (2 half, 8 eighth, 16 sixteenth, anything else quarter). */
    static int effectiveMeterCode (int meterCode, int noteBase) noexcept;

    static constexpr float defaultAutoHideFontHeight = 18.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterSubdivParent)
};
