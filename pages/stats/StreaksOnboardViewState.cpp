// The streaks card's query, its texts and the share picture.
#include "controller/ActionBridge.h"
#include "pages/stats/StatsLiveTotal.h"
#include "pages/stats/StreaksOnboardView.h"
#include "pages/stats/StreaksOnboardViewStyle.h"
#include "state/AppState.h"
#include "state/StatsCalendar.h"
#include "state/StreaksCardQuery.h"

#include <cmath>

using namespace streakscard;

// Expects an hour from 0 to 23. The limits are inclusive: 11 is still morning, 12 afternoon, 17
// evening. What remains, 22, 23, 0 and 1, falls through to the last greeting.
juce::String StreaksOnboardView::greetingForHour (int hour)
{
    if (hour >= 2 && hour <= 11)
        return TRANS ("Good Morning!");
    if (hour >= 12 && hour <= 16)
        return TRANS ("Good Afternoon!");
    if (hour >= 17 && hour <= 21)
        return TRANS ("Good Evening!");
    return TRANS ("Hello, Night Owl!");
}

juce::String StreaksOnboardView::dayCountText (int days)
{
    // Just 1 takes the singular, so 0 reads "0 Days".
    return juce::String (days) + " " + (days == 1 ? TRANS ("Day") : TRANS ("Days"));
}

std::pair<juce::String, juce::String> StreaksOnboardView::dateAndTimeTexts (juce::Time time,
                                                                            const juce::String& languageCode)
{
    const auto withoutLeadingZero = [] (juce::String text)
    { return text.startsWith ("0") ? text.substring (1) : text; };
    // Matches by prefix and in either case, so regional codes such as "en_GB" get the month first
    // and the 12-hour clock as well. Other languages get the day first and a 24-hour time that
    // keeps its zero.
    if (languageCode.startsWithIgnoreCase ("en"))
        return { time.formatted ("%b %d, %Y"), withoutLeadingZero (time.formatted ("%I:%M %p")) };
    return { withoutLeadingZero (time.formatted ("%d %b %Y")), time.formatted ("%H:%M") };
}

void StreaksOnboardView::updateModel (bool inBackground)
{
    auto* bridge = AppState::getInstance()->actionBridge;
    auto* store = AppState::getInstance()->statsManager;
    const double now = statsWallNow();
    // Without a thread pool a background request also runs here, on the caller's thread, and
    // blocks it until the query is done.
    if (!inBackground || bridge == nullptr || bridge->threadPool == nullptr)
    {
        delivery->run (store, now);
        return;
    }
    // The job captures no pointer to the card, just delivery, the store and the time of the
    // request, so it still counts from that time if the pool starts it late. The store is a raw
    // pointer and has to outlive the job.
    bridge->threadPool->addJob ([job = delivery, store, now] { job->run (store, now); });
}

void StreaksOnboardView::didUpdateResults (const StreakAllStatsResults& figures)
{
    {
        // Guards the copy against an updateState reading the same results. The scope ends before
        // the message is posted, so the lock is not held for that.
        const juce::ScopedLock sl (resultsLock);
        *results = figures;
    }
    // The card goes on the message thread, where the update runs: a safe pointer suffices.
    juce::MessageManager::callAsync (
        [card = self]
        {
            if (card != nullptr)
                card->updateState();
        });
}

void StreaksOnboardView::updateState()
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    const double now = statsWallNow();
    // The clock counts seconds and juce::Time milliseconds, hence the factor of 1000 and the
    // rounding.
    const auto local = juce::Time ((juce::int64)std::llround (now * 1000.0));
    const auto [dateText, timeText] = dateAndTimeTexts (local, config.currentLanguageCode);
    dateLabel->setText (dateText, juce::dontSendNotification);
    timeLabel->setText (timeText, juce::dontSendNotification);
    greetingLabel->setText (greetingForHour (local.getHours()), juce::dontSendNotification);

    // Held to the end of the method, because r refers to the shared results and is read down to
    // the face's data.
    const juce::ScopedLock sl (resultsLock);
    const auto& r = *results;
    bestValueLabel->setText (dayCountText (juce::jmax (0, r.longestStreak.dayCount)), juce::dontSendNotification);
    currentValueLabel->setText (dayCountText (juce::jmax (0, r.currentStreak.dayCount)), juce::dontSendNotification);

    const double goalSeconds = config.daily_goal_minutes_new * 60.0;
    bool previousGoalMet = false;
    // Without a previous practice day its labels stay as they were, and previousGoalMet stays
    // false, which rules out the "last time" praise.
    if (r.previousDayStats.count >= 1)
    {
        previousTimeLabel->setText (ActionBridge::durationToString (r.previousDayStats.duration, false, true),
                                    juce::dontSendNotification);
        previousGoalMet = r.previousDayStats.duration >= goalSeconds;
        previousTimeLabel->setColour (juce::Label::textColourId,
                                      juce::Colour (previousGoalMet ? figureColours.goalMet : figureColours.plain));
        // A first timestamp within one day of the epoch counts as no date. Both labels then turn
        // transparent, which leaves alone the visible flag that setSharingMode controls.
        const bool dated = r.previousDayStats.firstTimestamp > 86400.0;
        if (dated)
        {
            const double midnight = StatsCalendar::localMidnightOf (StatsCalendar::localDayOf (now));
            // Counts back from today's local midnight and rounds up. A last session 4 hours before
            // midnight gives 0.17, so 1, "Yesterday"; one 30 hours before gives 1.25, so 2, "2
            // Days Ago".
            const int days = (int)std::ceil ((midnight - r.previousDayStats.lastTimestamp) / 86400.0);
            previousDayLabel->setText (days < 2 ? TRANS ("Yesterday")
                                                : TRANS ("%d Days Ago").replace ("%d", juce::String (days)),
                                       juce::dontSendNotification);
        }
        for (auto* label : { previousTimeLabel.get(), previousDayLabel.get() })
            label->setAlpha (dated ? 1.0f : 0.0f);
    }

    bool praisedToday = false;
    if (r.todayStats.count >= 2)
    {
        // Kept in a member because updateTimeCounterLabel, called further down, adds the running
        // session to it.
        todayStoredDuration = r.todayStats.duration;
        // The running session counts towards the goal too. In sharing mode the goal is not tested,
        // so the picture shows today's time in the plain colour.
        const bool met = !sharingMode && liveSessionTotalNow (todayStoredDuration, 0.0) >= goalSeconds;
        todayTimeLabel->setColour (juce::Label::textColourId,
                                   juce::Colour (met ? figureColours.goalMet : figureColours.plain));
        if (met)
        {
            praiseLabel->setText (todayPraises[juce::Random::getSystemRandom().nextInt (todayPraises.size())],
                                  juce::dontSendNotification);
            praisedToday = true;
        }
    }
    // Praise for today takes precedence; otherwise a met goal on the previous day earns one, and
    // without either the label is cleared. The phrase is drawn anew at each update.
    if (!praisedToday)
        praiseLabel->setText (previousGoalMet
                                  ? lastTimePraises[juce::Random::getSystemRandom().nextInt (lastTimePraises.size())]
                                  : juce::String(),
                              juce::dontSendNotification);

    showModeButton.setButtonText (ActionBridge::getOnboardModeToString (config.show_streaks_mode));
    goalButton.setButtonText (config.daily_goal_minutes_new == 0
                                  ? TRANS ("None")
                                  : juce::String (config.daily_goal_minutes_new) + " " + TRANS ("min"));
    updateTimeCounterLabel();

    StatsOverviewPageDataModel::Data face;
    face.startTime = r.rangeStart;
    face.endTime = r.rangeEnd;
    face.sessionStats = r.todayStats;
    face.metStats = r.metStats;
    face.tonegenStats = r.tonegenStats;
    face.recordStats = r.recordStats;
    faceCircle.setData (face);
}

void StreaksOnboardView::updateTimeCounterLabel()
{
    // The stored total already holds the running session up to the controller's
    // last record of it; only the time since then is added (nothing without a session).
    todayTimeLabel->setText (
        ActionBridge::durationToString (liveSessionTotalNow (todayStoredDuration, 0.0), false, true),
        juce::dontSendNotification);
}

juce::File StreaksOnboardView::writeSharePicture()
{
    juce::Image image;
    {
        // A second card, never on screen, so the visible one keeps its mode and size. Its texts
        // are set before the snapshot, and its bounds alone fix the picture's size in pixels. It
        // is gone before the file is written.
        StreaksOnboardView card ({}, true);
        card.updateState();
        card.setBounds (0, 0, sharePictureSize, sharePictureSize);
        image = card.createComponentSnapshot (card.getLocalBounds(), true, 1.0f);
    }

    const auto folder =
        shareFolder == juce::File() ? juce::File::getSpecialLocation (juce::File::tempDirectory) : shareFolder;
    // Adds a number to the name if the file exists, so earlier pictures are kept.
    const auto file = folder.getNonexistentChildFile ("mvStreak", ".jpg", false);
    auto* format = juce::ImageFileFormat::findImageFormatForFileExtension (file);
    if (format == nullptr)
        return {};
    if (auto* jpeg = dynamic_cast<juce::JPEGImageFormat*> (format))
        jpeg->setQuality (0.94f);

    bool written = false;
    {
        // The stream closes at the end of this scope, before the file is deleted on failure;
        // Windows refuses to delete an open file.
        juce::FileOutputStream out (file, 16384);
        if (out.openedOk())
        {
            written = format->writeImageToStream (image, out);
            // Up to 16384 bytes can still be in the buffer, so a full disk may show only at the
            // flush. The status is therefore read after it.
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }
    // Only a picture written whole is offered.
    if (!written)
    {
        file.deleteFile();
        // An empty File stands for failure; callers have to test for it.
        return {};
    }
    return file;
}
