#pragma once

#include "engine/LiveScrollingColumns.h"

#include <array>
#include <functional>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>
#include <optional>
#include <vector>

namespace KavoAudio
{
class AudioTuner;
class TuningManager;
} // namespace KavoAudio

/** The scrolling time plot of the analysis page: the input's waveform and the
    main pitch detector's note over the last timeSpan seconds, newest on the
    right, with the current note's name in a label column at the right edge.

    It is also a device callback in the controller's analysis chain: each input
    block is reduced into the rings of its LiveScrollingColumns (`columns`),
    which also sample the detector once per column. A 50 ms timer repaints the
    whole plot from the rings while the display is active and not frozen, and
    something new has come in.

    The page owns two of them: the waveform/pitch plot, and the note staff plot,
    which sets staffMode and draws the same columns on a staff: each note as a
    bar on its line or space of the clef chosen by "clef_mode", with its
    accidental where it begins.

    A double tap (two first-touch presses 101 to 699 ms apart) freezes the plot
    or lets it run again.

    Threads. Everything but the device callbacks runs on the message thread. The
    device callbacks touch only `columns`, whose shared fields are atomics; the
    settings the block needs (detector, channel, family) are copied into it by
    updateAudioSettings, so the device thread never reads the application's
    settings. */
class AudioLiveScrollingDisplay : public juce::Component, public juce::AudioIODeviceCallback, private juce::Timer
{
public:
    AudioLiveScrollingDisplay();
    ~AudioLiveScrollingDisplay() override;

    //==============================================================================
    // Operations of the owning page (message thread)

    /** Columns for a span of seconds at the main detector's sample rate; without
        a detector nothing changes. getTimeSpan() gives the span actually covered. */
    void setTimeSpan (float seconds);
    float getTimeSpan() const noexcept { return columns.getTimeSpan(); }

    void setLightTheme (bool light);
    bool isLightTheme() const noexcept { return lightTheme; }

    /** Stores the flag and switches the expand hint's text. */
    void setExpanded (bool shouldBeExpanded);
    bool isExpanded() const noexcept { return expanded; }

    /** Active: the audio block fills the columns (after updateAudioSettings) and,
        unless frozen, the 50 ms timer repaints whenever a column has come in since
        its last paint. Inactive: input is ignored and the timer stops. The
        device's start and stop notices empty the rings and leave the timer alone. */
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return columns.active; }

    bool isFrozen() const noexcept { return columns.frozen; }

    /** Copies what the audio block reads of the application into the columns:
        the main detector, the analysed channel ("input_channel") and the
        instrument family ("damp_mode"). Called on activation and by the page on
        every tick while the display is active, since the preferences and the
        mode sheet change those settings while the plot shows. */
    void updateAudioSettings();

    /** 0 normal pitch line, 1 tall pitch line, 2 pitch bar. The bar takes a
        larger label font, so a change lays the fonts out again at once. */
    void setPitchPlotSize (int size);
    int getPitchPlotSize() const noexcept { return pitchPlotSize; }

    /** Empties the rings. */
    void clear() noexcept { columns.clear(); }

    /** One sample into the current column.
        audio thread: no locks, no allocation */
    void pushSample (float sample) noexcept { columns.pushSample (sample); }

    using juce::Timer::isTimerRunning;

    //==============================================================================
    // The staff

    /** Clefs by the setting "clef_mode". */
    enum Clef
    {
        grandStaff = 0,
        trebleClef,
        bassClef,
        altoClef,
        tenorClef,
        numClefs
    };

    /** Height of a note on a clef's staff as a share of the staff plot, 0 at the
        bottom of the clef's range and 0.5 on its centre line, or -1 when the
        note has no place there. The black keys are spelt as the notation
        gNotationType spells them. When given, `accidental` receives 0 (none),
        1 (flat) or 2 (sharp), and `octaveShift` 1 when the note is drawn an
        octave higher, 2 when two octaves lower, else 0. */
    static float staffOffsetForNote (float note, int clef, int* accidental = nullptr, int* octaveShift = nullptr);

    //==============================================================================
    // Set directly by the page (message thread)
    bool showPitch = true;
    bool showWaveform = true;
    bool colourByTimbre = true;
    bool staffMode = false;
    float ampScale = 1.0f;  // waveform gain
    float timbreMax = 7.0f; // the timbre that takes the brightest timbre colour

    /** The clock of the double tap, in milliseconds; tests replace it. */
    std::function<juce::uint32()> millisecondClock = [] { return juce::Time::getMillisecondCounter(); };

    //==============================================================================
    // Layout values of the last resized()
    float noteFontHeight = 18.0f;
    float labelFontHeight = 14.0f;
    float staffSpacing = 0.0f;    // between staff lines, as of the last staff paint
    float clefImageScale = 8.22f; // drawn height of a clef picture, in staff spacings

    KavoAudio::LiveScrollingColumns columns;
    juce::Label freezeHint, expandHint;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    void audioDeviceAboutToStart (juce::AudioIODevice*) override;
    void audioDeviceStopped() override;
    /** audio thread: no locks, no allocation */
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override;

    //==============================================================================
    /** The pitch trace's states; sharp and flat near and far notes draw apart. */
    enum class TraceState
    {
        none,
        inTune,
        nearFlat,
        nearSharp,
        farFlat,
        farSharp
    };

    /** Colours by role in one theme. */
    struct Palette
    {
        juce::uint32 background, noteName, centsText, hintText;
        juce::uint32 labelText; // the cent scale and the note names under the trace
        juce::uint32 inTune, nearFlat, nearSharp, farFlat, farSharp, gapConnector;
        // Gradient fills of the bar plot: solid and faint ends.
        juce::uint32 nearSharpSolid, nearSharpFaint, farSharpSolid, farSharpFaint;
        juce::uint32 nearFlatSolid, nearFlatFaint, farFlatSolid, farFlatFaint;
    };
    static const Palette& paletteFor (bool light) noexcept;

    /** Colour of a trace state in a theme (the gap connector's for none). */
    static juce::Colour stateColour (const Palette&, TraceState) noexcept;

    /** One recorded change of the rounded note under the trace: the column it
        starts at (0 = oldest visible) and the new note (0 = a gap starts). */
    struct NoteChange
    {
        int column;
        int note;
    };

private:
    /** What one paint works from: the geometry, the detector's state taken
        once, and the settings of the moment. */
    struct Frame
    {
        static constexpr float plotLeft = 10.0f; // x of the oldest column

        int width = 0, height = 0;
        float centre = 0.0f;    // c: the centre line, h / 2 in whole pixels
        int labelWidth = 0;     // L: the label column at the right
        int columnWidth = 1;    // cw
        int visibleColumns = 0; // N, newest last
        int firstIndex = 0;     // ring index of the oldest visible column
        double sampleRate = 44100.0;
        float columnSeconds = 0.0f; // of one column
        float plotHeight = 0.0f;    // PH of the pitch plot
        float thickness = 2.0f;     // T of the line modes
        float range = 0.3f;         // semitones: half the pitch plot's height
        float inTune = 0.055f;      // semitones
        float current = 0.0f;       // the detector's note now, 0 = none
        // Staff mode: S, the top offset Y, the clef, and the semitones between a
        // note and the note whose place it takes (the transposition).
        float staffSpacing = 0.0f;
        float staffTop = 0.0f;
        int clef = trebleClef;
        float staffShift = 0.0f;
        float deviation = 0.0f; // of current from its target, semitones
        bool stable = false;
        int nameOffset = 0; // names are of (note - nameOffset)
        bool tempered = false;
        float key = 60.0f;
        const KavoAudio::TuningManager* tuning = nullptr;
        const Palette* palette = nullptr;

        int ringIndex (int column) const noexcept
        {
            return (firstIndex + column) % KavoAudio::LiveScrollingColumns::numColumns;
        }
        float columnX (int column) const noexcept { return (float)(column * columnWidth) + plotLeft; }
        float plotRight() const noexcept { return (float)(width - labelWidth); }
    };

    void timerCallback() override;
    void layOutFonts();
    void toggleFrozen();
    void updateHintTexts();
    void applyHintColours();

    /** The font of note names and accidentals: the universal font for the Japanese notations. */
    static juce::Font noteFont (float height);
    static juce::Colour timbreColour (float timbre, float limit, float alpha = 1.0f);

    Frame makeFrame (const KavoAudio::AudioTuner&) const;
    float targetNote (const Frame&, float pitch) const;
    TraceState classify (const Frame&, float pitch, float& deviation) const;

    /** The colour of the waveform's bars as they are gathered column by column. */
    struct WaveInk
    {
        juce::Colour colour;
        float alpha = 1.0f;  // of the timbre colours
        float timbre = 0.0f; // of the last column
        bool started = false;
    };
    /** With the timbre colours: takes the colour of a column's timbre when it
        differs from the last column's, first filling the bars gathered so far. */
    void followTimbre (juce::Graphics&, WaveInk&, float timbre);

    void paintWaveform (juce::Graphics&, const Frame&);
    void paintPitchGrid (juce::Graphics&, const Frame&) const;
    void paintTrace (juce::Graphics&, const Frame&);
    void paintStableMarker (juce::Graphics&, const Frame&) const;
    void paintCurrentNote (juce::Graphics&, const Frame&) const;
    void paintNoteLabels (juce::Graphics&, const Frame&) const;
    void collectNoteChanges (const Frame&);

    // The staff
    void layOutStaffFrame (Frame&) const;
    void layOutStaffFonts();
    void updateClefImage();
    float staffY (const Frame&, float position) const noexcept;
    float staffNoteY (const Frame&, float note) const noexcept;
    void paintStaff (juce::Graphics&, const Frame&);
    void paintStaffWaveform (juce::Graphics&, const Frame&);
    void paintAccidentals (juce::Graphics&, const Frame&) const;
    void paintStaffLines (juce::Graphics&, const Frame&) const;
    void drawClef (juce::Graphics&, const Frame&, int clef, float centreY) const;

    // Pieces of the trace
    float tracePointY (const Frame&, TraceState, float pitch, float deviation) const;
    void strokeRun (juce::Graphics&, const Frame&, TraceState);
    void strokeGapConnector (juce::Graphics&, const Frame&);
    void strokeGapJoin (juce::Graphics&);

    int pitchPlotSize = 0;
    bool expanded = false;
    bool lightTheme = false;
    juce::uint32 lastTapTime = 0;     // 0: no tap to pair with
    std::uint32_t paintedUpdates = 0; // columns.updates when the timer last asked for a paint
    /** What a picture of silence shows besides its flat line: the detector's pitch
        and stability as the timer's last paint found them (a NaN pitch: no paint
        of silence yet). */
    struct SilentPicture
    {
        float pitch = std::numeric_limits<float>::quiet_NaN();
        bool stable = false;
        bool operator== (const SilentPicture&) const = default;
    };
    SilentPicture paintedSilence;
    /** The picture of silence that the rings and the detector would paint now, or
        nothing when a column on show holds sound or a pitch. */
    std::optional<SilentPicture> silentPicture() const;

    // The clef pictures of the theme: treble, bass, alto, tenor; and each as
    // last drawn, at a height in pixels, since drawing the paths on every paint
    // would cost more than the rest of the staff.
    struct RenderedClef
    {
        juce::Image image;
        float height = 0.0f;
    };
    std::array<std::unique_ptr<juce::Drawable>, 4> clefImages;
    mutable std::array<RenderedClef, 4> renderedClefs;

    // Painting scratch, kept so that a steady paint allocates nothing of its own.
    juce::Path wavePath, runPath, gapPath, strokeScratch;
    juce::RectangleList<int> waveBars;
    std::vector<NoteChange> noteChanges;
    juce::Colour lastRunColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioLiveScrollingDisplay)
};
