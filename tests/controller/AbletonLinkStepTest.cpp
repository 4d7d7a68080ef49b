// The Ableton Link step and the session's management, through a stand-in session
// (a real one would join the network) and a stand-in metronome.
#include "controller/ActionBridge.h"
#include "controller/LinkSession.h"
#include "controller/LinkedMetronome.h"
#include "state/AppState.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
/** A session alone on a timeline whose beat 0 lies at originMicros, at a fixed tempo. */
struct FakeLinkSession : LinkSession
{
    // Calls are counted apart from the state, so a test can tell a repeated switch from one that
    // never arrived.
    void enable (bool on) override
    {
        enabled = on;
        ++enableCalls;
    }
    bool isEnabled() const override { return enabled; }
    void setTempoCallback (std::function<void (double)> callback) override { tempoCallback = std::move (callback); }
    void setNumPeersCallback (std::function<void (std::size_t)> callback) override
    {
        peersCallback = std::move (callback);
    }

    std::size_t numPeers() const override { return peers; }
    void captureAudioSessionState() override { ++captures; }
    double tempo() const override { return sessionTempo; }
    // Beats grow linearly from originMicros: one second later at 120 bpm gives 1000000 x 120 /
    // 60000000 = 2 beats. The quantum does not enter the result; it is recorded for the tests,
    // which is why lastQuantum is mutable.
    double beatAtTime (std::chrono::microseconds time, double quantum) const override
    {
        lastQuantum = quantum;
        return (double)(time.count() - originMicros) * sessionTempo / 60.0e6;
    }
    // Records the request and leaves sessionTempo alone, so a test can tell what was pushed from
    // what the session reports.
    void setTempo (double bpm, std::chrono::microseconds time) override
    {
        pushedTempo = bpm;
        pushedAt = time.count();
    }
    void commitAudioSessionState() override { ++commits; }

    bool enabled = false;
    int enableCalls = 0;
    std::function<void (double)> tempoCallback;
    std::function<void (std::size_t)> peersCallback;
    std::size_t peers = 0;
    double sessionTempo = 120.0;
    std::int64_t originMicros = 0;
    mutable double lastQuantum = 0.0;
    int captures = 0, commits = 0;
    double pushedTempo = 0.0;
    std::int64_t pushedAt = -1;
};

// The tempo written by setTempo is kept apart from the effectiveTempo reported back, so an adopted
// tempo does not end the difference by itself. The bar start does feed back: alignToLinkBar
// changes what getLinkBarStartTime returns.
struct FakeMetronome : LinkedMetronome
{
    double getEffectiveTempo() const override { return effectiveTempo; }
    int getBeatsPerBar() const override { return beatsPerBar; }
    void setTempo (double bpm) override
    {
        tempo = bpm;
        ++tempoChanges;
    }
    void setLinkOutputTime (double seconds) override { linkOutputTime = seconds; }
    double getLinkBarStartTime() const override { return barStart; }
    void alignToLinkBar (double seconds) override
    {
        barStart = seconds;
        ++alignments;
    }

    double effectiveTempo = 120.0;
    int beatsPerBar = 4;
    double tempo = 0.0;
    int tempoChanges = 0;
    // A negative start marks "not written", which differs from the 0.0 the step writes when there
    // are no peers.
    double linkOutputTime = -1.0;
    double barStart = 0.0;
    int alignments = 0;
};

/** Counts the metronome notices that reach the pages. */
struct NoticeCounter : juce::ChangeListener
{
    NoticeCounter() { AppState::getInstance()->metronomeBroadcaster.addChangeListener (this); }
    ~NoticeCounter() override { AppState::getInstance()->metronomeBroadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    /** The notices delivered within `ms`. */
    int take (int ms = 50)
    {
        // Change messages are delivered by the message loop, so it has to run before the count
        // means anything.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
        // Reading also resets the count, so each call reports just the notices since the one
        // before.
        return std::exchange (count, 0);
    }
    int count = 0;
};

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;                   // 10 ms
constexpr std::int64_t blockMicros = 10000;      // its length
constexpr std::uint64_t startNs = 1000000000000; // host time of the first block, 1000 s

class LinkStepTest : public ::testing::Test
{
protected:
    LinkStepTest()
    {
        // The factory is replaced before any test switches Link on. The controller owns the
        // session made here; the raw pointer in the fixture is good only while the controller
        // lives.
        controller->createLinkSession = [this] (double bpm)
        {
            createdAtTempo = bpm;
            ++sessionsMade;
            auto made = std::make_unique<FakeLinkSession>();
            session = made.get();
            return made;
        };
        controller->linkedMetronome = &metronome;
    }
    ~LinkStepTest() override
    {
        // The controller goes first because it holds a pointer to metronome, a member declared
        // after it and so destroyed before it. The shared state is dropped once the controller no
        // longer needs it.
        controller.reset();
        AppState::deleteInstance();
    }

    /** One block at the next host time (blocks follow each other without a gap). */
    void step()
    {
        // Block n starts at 1000 s + n x 10 ms, so block 3 has 1000.03 s. The context holds a
        // pointer to this local, which lives until the call below has returned.
        std::uint64_t hostNs = startNs + (std::uint64_t)blocks++ * (std::uint64_t)blockMicros * 1000u;
        juce::AudioIODeviceCallbackContext context;
        context.hostTimeNs = &hostNs;
        controller->updateAbletonLinkState (context, blockSize, sampleRate);
    }
    static double hostSecondsOfBlock (int block) { return (double)startNs / 1.0e9 + block * blockMicros / 1.0e6; }

    std::unique_ptr<ActionBridge> controller = std::make_unique<ActionBridge>();
    FakeLinkSession* session = nullptr;
    FakeMetronome metronome;
    double createdAtTempo = 0.0;
    int sessionsMade = 0;
    int blocks = 0;
};
} // namespace

TEST_F (LinkStepTest, SessionIsMadeOnceAndOnlyEnabledAfterwards)
{
    controller->setAbletonLinkEnabled (false);
    EXPECT_EQ (sessionsMade, 0) << "switching off makes no session";
    EXPECT_FALSE (AppState::getInstance()->config.ableton_link_enabled);
    EXPECT_FALSE (controller->isAbletonLinkEnabled());

    controller->setAbletonLinkEnabled (true);
    ASSERT_EQ (sessionsMade, 1);
    EXPECT_DOUBLE_EQ (createdAtTempo, 120.0);
    EXPECT_TRUE (session->enabled);
    EXPECT_TRUE (AppState::getInstance()->config.ableton_link_enabled);
    EXPECT_TRUE (controller->isAbletonLinkEnabled());
    EXPECT_EQ (controller->activeLinkSession.load(), session);
    EXPECT_DOUBLE_EQ (controller->linkQuantum, 8.0);
    // With no audio device the rate stays 0, so a test that depends on the rate has to set it by
    // hand.
    EXPECT_DOUBLE_EQ (controller->linkSampleRate.load(), 0.0); // no device
    EXPECT_DOUBLE_EQ (controller->linkRequestedTempo.load(), -1.0);

    // With a peer present, two steps leave values worth keeping: beat 0 lies at host time 0, so
    // the blocks around 1000 s play near beat 2000.
    session->peers = 1;
    step();
    step();
    const double beatAtBlockEnd = controller->linkBeatAtBlockEnd;
    EXPECT_GT (beatAtBlockEnd, 0.0);
    EXPECT_DOUBLE_EQ (session->lastQuantum, 8.0);

    controller->setAbletonLinkEnabled (false);
    EXPECT_FALSE (controller->isAbletonLinkEnabled()) << "the session stays, disabled";
    controller->setAbletonLinkEnabled (true);
    EXPECT_EQ (sessionsMade, 1) << "the same session is enabled again";
    EXPECT_TRUE (session->enabled);
    // On, off and on again make three calls; the very first switch-off came before there was a
    // session and is not counted.
    EXPECT_EQ (session->enableCalls, 3);
    EXPECT_DOUBLE_EQ (controller->linkBeatAtBlockEnd, beatAtBlockEnd) << "its values are kept";
    EXPECT_TRUE (controller->linkHasPeers);
}

TEST_F (LinkStepTest, WithoutPeersTheMetronomeKeepsItsTimeButTempoChangesArePushed)
{
    controller->setAbletonLinkEnabled (true);
    // The tempos differ on purpose: with a peer the metronome would take the 90, without one it
    // must keep its 120.
    session->sessionTempo = 90.0;
    metronome.effectiveTempo = 120.0;

    for (int i = 0; i < 3; ++i)
    {
        // Reset in each round, so the 0.0 checked below must have been written by this very step.
        metronome.linkOutputTime = -1.0;
        step();
        EXPECT_DOUBLE_EQ (metronome.linkOutputTime, 0.0);
    }
    EXPECT_EQ (metronome.tempoChanges, 0);
    EXPECT_EQ (metronome.alignments, 0);
    EXPECT_FALSE (controller->linkHasPeers);
    EXPECT_EQ (session->commits, 0);

    controller->linkOutputLatencyMicros = 2500;
    controller->linkRequestedTempo = 133.0;
    step();
    EXPECT_DOUBLE_EQ (session->pushedTempo, 133.0);
    // Block 3 starts at 1000.03 s; with 2500 microseconds of output latency the tempo takes effect
    // at 1000032500 microseconds, when the block is heard.
    EXPECT_EQ (session->pushedAt, (std::int64_t) (hostSecondsOfBlock (3) * 1.0e6) + 2500) << "at the block's output";
    EXPECT_EQ (session->commits, 1);
    // -1 means that no tempo is waiting. The step puts it back after the push, so the next step
    // commits nothing.
    EXPECT_DOUBLE_EQ (controller->linkRequestedTempo.load(), -1.0);
    step();
    EXPECT_EQ (session->commits, 1) << "pushed once";
}

TEST_F (LinkStepTest, MetronomeTakesTheSessionTempoBeyondAThousandthOfABeat)
{
    struct Case
    {
        double metronomeTempo;
        bool adopted;
    };
    controller->setAbletonLinkEnabled (true);
    session->peers = 1;
    session->sessionTempo = 90.0;
    // The first two tempos are 0.0005 away from the session's 90 and are left alone; 90.002 is
    // 0.002 away and is replaced. The tolerance keeps tiny differences from setting the tempo
    // again in block after block.
    for (const auto& c : { Case{ 90.0005, false }, Case{ 89.9995, false }, Case{ 90.002, true }, Case{ 60.0, true } })
    {
        metronome.effectiveTempo = c.metronomeTempo;
        // Has to be cleared for each case, since the fake counts on from one case to the next.
        metronome.tempoChanges = 0;
        step();
        EXPECT_EQ (metronome.tempoChanges, c.adopted ? 1 : 0) << c.metronomeTempo;
        if (c.adopted)
        {
            EXPECT_DOUBLE_EQ (metronome.tempo, 90.0);
        }
    }
}

TEST_F (LinkStepTest, BarStartFollowsTheSessionUnlessWholeBarsApart)
{
    controller->setAbletonLinkEnabled (true);
    // Set by hand because no device supplies a rate here.
    controller->linkSampleRate = sampleRate;
    session->peers = 1;
    session->sessionTempo = 120.0; // 2 s bars of 4 beats
    // Beat 0 of the session lay 2.7 s before the first block's host time.
    session->originMicros = (std::int64_t) (hostSecondsOfBlock (0) * 1.0e6) - 2700000;

    step(); // learns the beat at the end of the first block
    // Drops any alignment made by the first step, before the beat at a block's end was known, so
    // the count below belongs to block 1 alone.
    metronome.alignments = 0;
    step();
    // Block 1 plays beat 5.42: its bar began at beat 4, 0.71 s before.
    const double expectedBarStart = hostSecondsOfBlock (1) - 0.71;
    EXPECT_NEAR (controller->linkBarStartTime.load(), expectedBarStart, 1.0e-6);
    EXPECT_EQ (metronome.alignments, 1);
    EXPECT_NEAR (metronome.barStart, expectedBarStart, 1.0e-6);
    EXPECT_DOUBLE_EQ (metronome.linkOutputTime, hostSecondsOfBlock (1));

    struct Case
    {
        double metronomeOffset; // seconds from the session's bar start
        bool aligned;
    };
    // With 2 s bars, 4.0 is exactly two bars off and -2.0005 is one bar and 0.5 ms off, so both
    // count as in step. 3.9985 is 1.5 ms short of two bars and is aligned. The tolerance thus lies
    // between 0.9 and 1.5 ms on either side of a whole bar.
    for (const auto& c : { Case{ 4.0, false }, Case{ -2.0005, false }, Case{ 0.0009, false }, Case{ 0.002, true },
                           Case{ 1.0, true }, Case{ 3.9985, true } })
    {
        // The same expected start serves all six cases: blocks 2 to 7 play beats 5.44 to 5.54,
        // still within the bar that began at beat 4.
        metronome.barStart = expectedBarStart + c.metronomeOffset;
        metronome.alignments = 0;
        step();
        EXPECT_EQ (metronome.alignments, c.aligned ? 1 : 0) << c.metronomeOffset;
    }
}

TEST_F (LinkStepTest, PeerChangesPostOneNoticeEach)
{
    NoticeCounter notices;
    controller->setAbletonLinkEnabled (true);
    // Clears the notices caused by switching Link on, so the counts below come from the peers.
    notices.take();

    session->peers = 2;
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_TRUE (controller->linkHasPeers);
    EXPECT_EQ (notices.take(), 1);

    for (int i = 0; i < 3; ++i)
        step();
    // Two peers as before: a step that finds no change must stay silent, or the pages would be
    // refreshed with every audio block.
    EXPECT_EQ (notices.take(), 0);

    session->peers = 0;
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_FALSE (controller->linkHasPeers);
    EXPECT_EQ (notices.take(), 1);
}

TEST_F (LinkStepTest, SessionNoticesReachThePagesHalfASecondLater)
{
    NoticeCounter notices;
    controller->setAbletonLinkEnabled (true);
    notices.take();

    // The stored callback is called as the session would call it, without an audio step.
    session->tempoCallback (100.0);
    EXPECT_EQ (notices.take (300), 0);
    // The second wait reaches 800 ms in all, so the notice must fall between 300 and 800 ms after
    // the callback.
    EXPECT_EQ (notices.take (500), 1);

    session->peersCallback (1);
    EXPECT_EQ (notices.take (800), 1);
}

TEST_F (LinkStepTest, NoStepWithoutASession)
{
    step();
    // The untouched -1.0 shows that the step leaves the metronome alone; a session without peers
    // would have written 0.0.
    EXPECT_DOUBLE_EQ (metronome.linkOutputTime, -1.0);
}
