#pragma once

#include "StatsViewTestSupport.h"
#include "pages/stats/SessionPage.h"

#include <memory>
#include <vector>

namespace statsviewtest
{
/** The session page's views: a page opened as the main window opens it, with the
    English notation, no transposition, and taps that never change the key. */
class SessionViewTest : public StatsViewTest
{
protected:
    void SetUp() override
    {
        StatsViewTest::SetUp();
        AppState::getInstance()->mainComponentServices = &services;
        config().notation_type = 0;
        config().transpose_note = 0;
        config().double_tap_key_change = false;
        config().auto_root_detect = false;
    }
    void TearDown() override
    {
        if (page != nullptr && page->isOnDesktop())
            page->removeFromDesktop();
        page = nullptr;
        AppState::getInstance()->mainComponentServices = nullptr;
        StatsViewTest::TearDown();
    }

    /** A page for the range or event; with no pool in the controller the query
        runs at once (else the pool's answer is waited for), and its results are
        delivered here. */
    SessionScrollableView& openPage (TimestampRange range, juce::int64 eventId, int w = 400, int h = 800)
    {
        page = std::make_unique<SessionPage> (range, eventId);
        page->setSize (w, h);
        auto& body = page->getBody();
        body.requestUpdateStats (true);
        finishBackgroundWork();
        body.handleAsyncUpdate();
        return body;
    }

    /** One passage of these notes half an hour ago, a note every 10 s. */
    void storeNotes (const std::vector<KavoAudio::NoteStatsInfo>& notes)
    {
        KavoAudio::PitchStatsInfo p;
        p.timestamp = wall - 1800.0;
        p.duration = 600.0f;
        p.activeDuration = 500.0f;
        double t = p.timestamp;
        for (auto n : notes)
        {
            n.timestamp = t;
            p.notes.push_back (n);
            t += 10.0;
        }
        ASSERT_TRUE (stats.insertPitchStats (p));
    }

    /** The practice session that the passage of storeNotes belongs to, as the
        controller stores one: passages are only ever played inside a session. */
    void storeTheirSession()
    {
        SessionStatsInfo session;
        session.start = wall - 1900.0;
        session.duration = 1800.0;
        session.tunerPageDuration = 1800.0;
        ASSERT_TRUE (stats.insertSessionStats (session));
    }

    const juce::ModifierKeys leftButton{ juce::ModifierKeys::leftButtonModifier };
    std::unique_ptr<SessionPage> page;
};
} // namespace statsviewtest
