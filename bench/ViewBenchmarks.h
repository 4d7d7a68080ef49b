#pragma once

// What the benchmarks of views share: the CPU clock of the measuring thread,
// and a main that runs the Google Benchmark cases with JUCE's GUI set up.

#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** Hooked in as a component's cached image: collects the areas that repaint
    requests mark dirty, so a benchmark can paint just those. */
struct DirtyArea : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        all = true;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        dirty.add (area);
        return true;
    }
    void releaseResources() override {}

    /** Paints what was marked dirty since the last call (all of it after an
        invalidateAll) of the component into the image, and starts afresh. */
    void paintDirtyPart (juce::Component& component, juce::Image& image)
    {
        if (all)
            dirty = component.getLocalBounds();
        if (!dirty.isEmpty())
        {
            juce::Graphics g (image);
            g.reduceClipRegion (dirty);
            component.paintEntireComponent (g, false);
        }
        dirty.clear();
        all = false;
    }

    juce::RectangleList<int> dirty;
    bool all = false;
};

/** CPU seconds this thread has used. */
inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/** The body of a view benchmark's main. */
inline int runViewBenchmarks (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    // As the application does towards X11: with a factory set, JUCE initialises
    // Xlib's threads and installs its X error handlers.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}

/** Runs a program-style view benchmark with JUCE's GUI set up as the application
    sets it up, and the application state gone afterwards; its result is main's. */
inline int runWithGui (const std::function<int()>& body, const std::function<void()>& tearDown)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        result = body();
        tearDown();
    }
    return result;
}
