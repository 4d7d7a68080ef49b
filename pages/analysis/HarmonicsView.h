#pragma once

#include "pages/analysis/PartialsPinch.h"
#include "pages/analysis/PlotDoubleTap.h"
#include "pages/analysis/PlotHints.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <utility>
#include <vector>

namespace KavoAudio
{
class AudioTuner;
}

/** The harmonics plot of the analysis page: one bar per partial of the
    detected note with the energy the main pitch detector finds there, the
    partial numbers, the nearest notes of the first eight partials with their
    deviation from the tuning in use, a marker at the tone's timbre, and each
    partial's level range since the note began.

    A double tap keeps a snapshot of the bars behind the live ones; a change
    of the number of partials or a resize lets it go. A two-finger spread sets
    how many partials show (see PartialsPinch; Ctrl with the mouse wheel on a
    desktop).

    Threads. Message thread only; the detector's spectrum, harmonic list,
    trackers and per-partial statistics are read with plain loads while its
    analysis thread may be writing them, so a paint may mix two neighbouring
    frames; it never waits. */
class HarmonicsView : public juce::Component, private juce::Timer
{
public:
    HarmonicsView();
    ~HarmonicsView() override;

    //==============================================================================
    // Operations of the owning page

    /** The number of partials to show (at least 1); a new number unfreezes. */
    void setNumPartials (int n);
    int getNumPartials() const noexcept { return numPartials; }
    int getShownPartials() const noexcept { return shownPartials; }

    /** Starts (true) or stops the 50 ms repaint timer, and nothing else.

        It hides juce::Component::setEnabled, which is not virtual: call it on
        a HarmonicsView, never through a juce::Component. The component itself
        always stays enabled, since a disabled component would ignore the
        mouse and with it the double tap and the pinch. */
    void setEnabled (bool shouldRepaint);
    bool isRepaintEnabled() const noexcept { return repaintEnabled; }

    /** True asks the next paint to keep a snapshot; false drops the snapshot. */
    void setFrozen (bool shouldBeFrozen);
    bool isFrozen() const noexcept { return frozen; }
    bool hasSnapshot() const noexcept { return heldBars.has_value(); }

    /** Stores the flag and switches the expand hint's text. */
    void setExpanded (bool shouldBeExpanded);
    bool isExpanded() const noexcept { return expanded; }

    using juce::Timer::isTimerRunning;

    //==============================================================================
    /** Builds the bars of the detector's partials up to the shown count: the
        fundamental's bar (kept apart, see getFundamentalBar), the other bars
        into `bars` and, for the live bars (capture false), each partial's level
        range since the note began into `ranges` and its onset level into
        `onsetLines`; the live pass also draws the timbre marker into g. A
        snapshot (capture true) is 6 pixels wider, centred on the live bar. The
        paths are cleared first. */
    void drawBars (juce::Path& bars, juce::Path& ranges, juce::Path& onsetLines, bool capture, juce::Graphics&);

    /** The fundamental's bar of the last live or snapshot pass; empty without partials. */
    juce::Rectangle<float> getFundamentalBar (bool held) const noexcept
    {
        return held ? heldFundamentalBar : liveFundamentalBar;
    }

    /** What the labels show of one of the first eight partials (column 0 the
        fundamental): its pitch as a fractional note, the tuning's target note
        nearest to it, the name shown (lower case after the fundamental's) and
        the deviation from the target in cents. */
    struct PartialLabel
    {
        float note = 0.0f;
        float target = 0.0f;
        juce::String name;
        int cents = 0;
    };
    PartialLabel partialLabel (int column) const;

    static constexpr int labelledPartials = 8;
    static constexpr float minNamedColumnWidth = 32.0f; // narrower columns name only the fundamental

    /** The detector's smoothed note of the last paint. */
    float fundamentalNote = 0.0f;
    float maxDecibels = 70.0f; // the level at full bar height
    bool showTimbreMarker = true;
    bool showLevelRanges = true;

    /** The clock of the double tap and the pinch, in milliseconds; tests replace it. */
    std::function<juce::uint32()> millisecondClock = [] { return juce::Time::getMillisecondCounter(); };

    PlotHints hints{ *this };

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    struct BarGeometry;   // the columns of one pass of drawBars
    struct LabelGeometry; // the rows and columns of the labels and stripes

    void timerCallback() override;
    float partialLevel (const KavoAudio::AudioTuner&, double frequency) const noexcept;
    void addLevelRanges (const KavoAudio::AudioTuner&, const BarGeometry&, juce::Path& ranges,
                         juce::Path& onsetLines) const;
    void paintTimbreMarker (juce::Graphics&, const KavoAudio::AudioTuner&, const BarGeometry&) const;
    void paintBarLayer (juce::Graphics&, bool striped);
    void paintLabels (juce::Graphics&, const LabelGeometry&);

    int numPartials = 12, shownPartials = 12;
    bool repaintEnabled = false, frozen = false, expanded = false;
    bool captureRequested = false;

    juce::Rectangle<float> liveFundamentalBar, heldFundamentalBar;
    std::optional<juce::Path> heldBars;

    // Reused by every paint, so a steady paint does not grow them.
    juce::Path liveBars, liveRanges, liveOnsetLines, heldRanges, heldOnsetLines;
    std::vector<std::pair<int, double>> harmonics;
    juce::RectangleList<int> stripeArea, groundArea;

    PlotDoubleTap doubleTap;
    PartialsPinch pinch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonicsView)
};
