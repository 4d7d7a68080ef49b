#pragma once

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

/** The spectrum plot of the analysis page: the main pitch detector's power
    spectrum of its last frame on an octave frequency axis and a decibel axis,
    with a line at the detected fundamental.

    It does no analysis of its own: every paint reads the spectrum the detector
    publishes, bins closer than a pixel merged into one point by their maximum.
    A double tap freezes the plot: the next paint keeps a copy of the spectrum,
    drawn behind the live one (which keeps running) until a second double tap,
    a resize or the page lets the plot go.

    Threads. Message thread only. The detector's fields are read with plain
    loads while its analysis thread may be writing them, so a paint may mix two
    neighbouring frames; it never waits. */
class SpectralView : public juce::Component, private juce::Timer
{
public:
    SpectralView();
    ~SpectralView() override;

    //==============================================================================
    // Operations of the owning page

    /** Frequencies at the plot's left and right edges (Hz). A range that is not
        0 < low < high (finite) is refused, leaving the range as it was. */
    void setFrequencyRange (float lowHz, float highHz);
    float getMinFrequency() const noexcept { return minFrequency; }
    float getMaxFrequency() const noexcept { return maxFrequency; }
    float getMinDecibels() const noexcept { return minDecibels; }
    float getMaxDecibels() const noexcept { return maxDecibels; }

    /** Active: the 50 ms repaint timer runs. The page sets it while it shows the plot. */
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    /** True asks the next paint to keep a snapshot; false drops the snapshot. */
    void setFrozen (bool shouldBeFrozen);
    bool isFrozen() const noexcept { return frozen; }
    bool hasSnapshot() const noexcept { return heldSpectrum.has_value(); }

    /** Stores the flag and switches the expand hint's text. */
    void setExpanded (bool shouldBeExpanded);
    bool isExpanded() const noexcept { return expanded; }

    using juce::Timer::isTimerRunning;

    /** The clock of the double tap, in milliseconds; tests replace it. */
    std::function<juce::uint32()> millisecondClock = [] { return juce::Time::getMillisecondCounter(); };

    //==============================================================================
    static constexpr int maxPoints = 512;           // of one paint, the two closing points included
    static constexpr float floorDecibels = -100.0f; // of the closing points, and of bins without power

    /** Builds the outline of the detector's spectrum into the point buffer, in
        the plot's coordinates (origin 8 pixels in from the top left): the
        leading closing point, a point for each bin or group of bins merged
        by their largest power (bins less than a pixel apart; on a plot too
        wide for the buffer, a little more), and the trailing closing point.
        Returns the number of points, 0 while the detector has no spectrum. */
    int buildSpectrumPoints (const KavoAudio::AudioTuner&);

    /** The points of the last build; valid up to its count. */
    const std::vector<juce::Point<float>>& getSpectrumPoints() const noexcept { return spectrumPoints; }

    PlotHints hints{ *this };

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    struct Frame; // the geometry of one paint

    void timerCallback() override;

    void paintGrid (juce::Graphics&, const Frame&) const;
    void paintLabels (juce::Graphics&, const Frame&) const;
    void paintSpectrum (juce::Graphics&, const KavoAudio::AudioTuner&, bool filled);
    void paintFundamental (juce::Graphics&, const KavoAudio::AudioTuner&, bool filled);
    /** Fills the point buffer with the leading closing point and the points of
        bins first to end - 1, merging bins less than `spacing` pixels apart.
        Returns end, or the first bin left out when the buffer ran full. */
    int walkBins (const KavoAudio::AudioTuner&, int first, int end, double binWidth, float spacing);
    /** The least spacing, from 1 pixel up, whose walk fits the buffer. */
    float findMergeSpacing (const KavoAudio::AudioTuner&, int first, int end, double binWidth);
    float levelToY (float decibels) const noexcept;
    float frequencyToPlotX (double hz) const noexcept;

    float minFrequency = 25.0f, maxFrequency = 10000.0f;
    float minDecibels = -40.0f, maxDecibels = 70.0f;

    bool frozen = false, expanded = false, active = false;
    bool captureRequested = false;
    PlotDoubleTap doubleTap;

    // Allocated once: a steady paint reuses them.
    std::vector<juce::Point<float>> spectrumPoints;
    int pointCount = 0;

    // What the merge spacing was found for.
    struct MergeKey
    {
        int width = -1, first = 0, end = 0;
        double binWidth = 0.0;
        float low = 0.0f, high = 0.0f;
        bool operator== (const MergeKey&) const = default;
    };
    MergeKey mergeKey;
    float mergeSpacing = 1.0f;
    juce::Path livePath;
    std::optional<juce::Path> heldSpectrum;
    std::vector<std::pair<int, double>> harmonics;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectralView)
};
