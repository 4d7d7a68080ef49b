#pragma once

#include "model/XmlSerializable.h"

/** The small preferences record kept apart from the main settings, in its own
    file with root element "MarovinPrefs" (attributes only). */
class MVXPrefs : public XmlSerializable
{
public:
    MVXPrefs();

    /** Every preference back to its factory value. */
    void setToDefaults();

    /** A "MarovinPrefs" element with all eight preferences, in their fixed order. */
    std::unique_ptr<juce::XmlElement> getState() const override;

    /** Reads an element whose name is "MarovinPrefs" in any letter case; each
        preference missing or unreadable there keeps its value.
        opengl_bug_mitigation_new is written but never read back: it keeps its value
        (the factory value at every start). False for an element of another name. */
    bool setState (const juce::XmlElement& element) override;

    static constexpr const char* elementName = "MarovinPrefs";

    // Factory values: the table in MVXPrefs.cpp.
    bool auto_hide_instrument_chooser{};
    bool auto_hide_scale_chooser{};
    bool enable_jack_midi{};
    int midi_bendrange{};     // semitones
    double last_check_time{}; // seconds since 1970 of the last update check
    bool keep_current_scale{};
    bool opengl_bug_mitigation_new{};
    bool opengl_bug_mitigation_haveset{};
};
