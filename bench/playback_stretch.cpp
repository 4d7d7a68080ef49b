// Quality and cost of the playback transport (MvxTransportSource with its
// time-stretching player), rendered offline at 48 kHz in 512-frame blocks:
//   - at rate 1 without pitch shift the output equals the decoded file;
//   - a 440 Hz tone keeps its pitch at every rate from 0.501 to 2.0, and a
//     +100 cent shift moves it by 100 cents;
//   - the share of one core that stretching stereo costs;
//   - heap allocations made while rendering (there must be none).
// Prints its figures; exits non-zero when a target is missed.
#include "engine/MvxTransportSource.h"
#include "tests/engine/SyntheticAudio.h"
#include "tests/support/AllocationHooks.h" // this program's one copy of the heap hooks

#include <cstdio>
#include <ctime>
#include <juce_events/juce_events.h>
#include <thread>
#include <vector>

//==============================================================================
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

struct Rendered
{
    juce::AudioBuffer<float> audio;
    double cpuSeconds = 0.0, slowestBlockSeconds = 0.0;
    int heapCalls = 0;
};

/** A transport playing file from its start with the given stretch. */
class Player
{
public:
    Player (const juce::File& file, double tempoPercent, int cents)
    {
        transport.prepareToPlay (blockSize, rate);
        transport.setPlayer (std::make_unique<KavoAudio::AdvancedAudioPlayer> ((int)rate));
        auto& player = *transport.getPlayer();
        player.open (file.getFullPathName());
        while (!player.isOpened() && player.getLatestEvent() != KavoAudio::AdvancedAudioPlayer::Event::openFailed)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        transport.setTempoScale (tempoPercent);
        player.pitchShiftCents = cents;
        player.play();
        transport.playing = true;
    }

    bool isReady() { return transport.getPlayer()->isOpened(); }

    Rendered render (int frames)
    {
        Rendered result;
        result.audio.setSize (2, frames);
        const mvtest::ScopedAllocationCounter counter;
        for (int done = 0; done < frames; done += blockSize)
        {
            const int count = std::min (blockSize, frames - done);
            const double before = threadCpuSeconds();
            transport.getNextAudioBlock (juce::AudioSourceChannelInfo (&result.audio, done, count));
            const double spent = threadCpuSeconds() - before;
            result.cpuSeconds += spent;
            result.slowestBlockSeconds = std::max (result.slowestBlockSeconds, spent);
        }
        result.heapCalls = counter.heapCalls();
        return result;
    }

private:
    MvxTransportSource transport;
};

juce::String machineConditions()
{
    juce::String load = juce::File ("/proc/loadavg").loadFileAsString().upToFirstOccurrenceOf (" ", false, false);
    return juce::SystemStats::getCpuModel() + ", " + juce::String (juce::SystemStats::getNumCpus()) +
           " logical cores, load average " + load + " at the start";
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::createTempFile ("playback-bench");
    folder.createDirectory();
    bool allMet = true;

    std::printf ("Playback transport at %.0f Hz, %d-frame blocks. %s\n\n", rate, blockSize,
                 machineConditions().toRawUTF8());

    // 1. Sample identity at rate 1 without pitch shift.
    {
        const auto file = folder.getChildFile ("music.wav");
        juce::Random random (7);
        const auto audio =
            mvtest::makeAudio (2, (int)rate * 10,
                               [&] (int ch, int i) {
                                   return 0.3f * std::sin (0.013f * (float)i * (1.0f + 0.5f * (float)ch)) +
                                          0.2f * (random.nextFloat() - 0.5f);
                               });
        mvtest::writePcmFile (file, audio, rate, 24);
        const auto decoded = mvtest::readWithJuce (file);

        Player player (file, 0.0, 0);
        const auto out = player.render (decoded.getNumSamples());
        long differing = 0;
        float largest = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < decoded.getNumSamples(); ++i)
            {
                const float difference = std::abs (out.audio.getSample (ch, i) - decoded.getSample (ch, i));
                differing += difference != 0.0f ? 1 : 0;
                largest = std::max (largest, difference);
            }
        std::printf (
            "Identity at rate 1.0, 0 cents: %ld of %d samples differ from the decoded file (largest difference %g)\n",
            differing, 2 * decoded.getNumSamples(), (double)largest);
        allMet = allMet && differing == 0;
    }

    // 2. Pitch of a 440 Hz tone across the rates, without and with a +100 cent shift.
    {
        const auto file = folder.getChildFile ("tone.wav");
        mvtest::writePcmFile (file, mvtest::makeTone (2, (int)rate * 12, rate, 440.0), rate, 24);

        std::printf ("\nPitch of a 440 Hz tone (deviation in cents, measured over 3 s after 1 s of output):\n");
        std::printf ("  rate     0 cents    +100 cents\n");
        double worst = 0.0;
        for (const double playbackRate : { 0.501, 0.6, 0.75, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0 })
        {
            std::printf ("  %.3f", playbackRate);
            for (const int cents : { 0, 100 })
            {
                Player player (file, (playbackRate - 1.0) * 100.0, cents);
                const auto out = player.render ((int)rate * 4);
                const double hz =
                    mvtest::measureFrequency (out.audio.getReadPointer (0, (int)rate), (int)rate * 3, rate);
                const double deviation = mvtest::centsBetween (440.0, hz) - cents;
                worst = std::max (worst, std::abs (deviation));
                std::printf ("   %+9.4f", deviation);
            }
            std::printf ("\n");
        }
        std::printf ("  largest deviation: %.4f cents (target: within 1 cent)\n", worst);
        allMet = allMet && worst <= 1.0;
    }

    // 3. Cost of stretching, and heap calls while rendering. Every case runs
    // once in each of five rounds, so a spell of load from elsewhere on the
    // machine spoils one run of many cases rather than all runs of one: the
    // least of a case's five is its cost free of that load, the mean shows
    // how much there was.
    {
        juce::Random random (11);
        auto music = [&] (int ch, int i)
        {
            float sample = 0.05f * (random.nextFloat() - 0.5f);
            for (int h = 1; h <= 8; ++h)
                sample += 0.08f / (float)h * std::sin (0.0576f * (float)(h * i) + (float)ch);
            return sample;
        };
        const auto stereo = folder.getChildFile ("stereo.wav"), mono = folder.getChildFile ("mono.wav");
        mvtest::writePcmFile (stereo, mvtest::makeAudio (2, (int)rate * 20, music), rate, 16);
        mvtest::writePcmFile (mono, mvtest::makeAudio (1, (int)rate * 20, music), rate, 16);

        struct Case
        {
            const juce::File* file;
            double playbackRate;
            int cents;
        };
        std::vector<Case> cases;
        for (const int cents : { 0, 100, -300 })
            for (const double playbackRate : { 0.501, 0.75, 1.0, 1.25, 1.5, 2.0 })
                cases.push_back ({ &stereo, playbackRate, cents });
        for (const double playbackRate : { 0.75, 1.5 })
            cases.push_back ({ &mono, playbackRate, 0 });

        constexpr double seconds = 10.0;
        constexpr int runs = 5;
        std::printf ("\nCost of %.0f s of output, share of one core (least and mean of %d runs; slowest block):\n",
                     seconds, runs);
        struct Figures
        {
            double least = 1e9, sum = 0.0, slowest = 0.0;
        };
        std::vector<Figures> figures (cases.size());
        long heapCalls = 0;
        for (int run = 0; run < runs; ++run)
            for (size_t i = 0; i < cases.size(); ++i)
            {
                const auto& c = cases[i];
                Player player (*c.file, (c.playbackRate - 1.0) * 100.0, c.cents);
                const auto out = player.render ((int)(rate * seconds));
                heapCalls += out.heapCalls;
                const double share = 100.0 * out.cpuSeconds / seconds;
                figures[i].least = std::min (figures[i].least, share);
                figures[i].sum += share;
                figures[i].slowest = std::max (figures[i].slowest, out.slowestBlockSeconds);
            }

        double worstShare = 0.0;
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const auto& c = cases[i];
            const auto& f = figures[i];
            const bool stretching = c.playbackRate != 1.0 || c.cents != 0;
            if (stretching && c.file == &stereo)
                worstShare = std::max (worstShare, f.least);
            std::printf ("  %s rate %.3f %+5d cents: %5.2f %% (mean %5.2f %%; slowest block %.2f ms of %.2f ms)%s\n",
                         c.file == &stereo ? "stereo" : "mono  ", c.playbackRate, c.cents, f.least, f.sum / runs,
                         f.slowest * 1000.0, 1000.0 * blockSize / rate, stretching ? "" : "  [stretcher bypassed]");
        }
        std::printf ("  largest cost of stretching stereo: %.2f %% of one core (target: at most 10 %%)\n", worstShare);
        std::printf ("\nHeap calls on the rendering thread: %ld (target: none)\n", heapCalls);
        std::printf ("Load average at the end: %s\n",
                     juce::File ("/proc/loadavg").loadFileAsString().trim().toRawUTF8());
        allMet = allMet && worstShare <= 10.0 && heapCalls == 0;
    }

    folder.deleteRecursively();
    std::printf ("\n%s\n", allMet ? "All targets met." : "A target was missed.");
    return allMet ? 0 : 1;
}
