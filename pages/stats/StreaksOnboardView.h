#pragma once

#include "pages/stats/SessionStatsCircle.h"
#include "state/StreaksCardQuery.h"
#include "widgets/DrawableComponent.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"
#include "widgets/TouchOverlayHook.h"

#include <array>
#include <memory>

/** The streaks card that welcomes the user back to practice: a greeting by the
    time of day, the current and the best streak, the previous practice day's
    time and today's (counting up), praise for a goal reached, the activity face,
    the daily goal, how often the card shows at start-up, and a button that
    shares a square picture of the streaks as a JPEG file.

    Its figures come from one query on the controller's thread pool (at once on
    the message thread for the share picture's short-lived card); the results
    reach the card under resultsLock and its texts are written on the message
    thread. A card destroyed while its query runs is never touched by it. */
class StreaksOnboardView : public juce::Component,
                           public juce::Button::Listener,
                           public juce::MultiTimer,
                           public GenericItemChooser::Listener
{
public:
    /** sharing: the card renders the share picture, querying at once. */
    explicit StreaksOnboardView (std::function<void()> onClose, bool sharing = false);
    ~StreaksOnboardView() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void timerCallback (int timerId) override;
    void genericItemChooserSelected (GenericItemChooser*, int row) override;

    void setSharingMode (bool sharing);
    /** inBackground: as a job on the controller's pool (at once when it has none). */
    void updateModel (bool inBackground);
    void updateState();
    void updateTimeCounterLabel();
    void updateLayoutNormal();
    void updateLayoutShare();

    /** "Let's Get Started" or "Get Back To It". */
    void setStartText (const juce::String&);

    /** Writes the share picture (1200 x 1200, JPEG) to a new temporary file and
        returns it; an empty file when it could not be written whole (nothing is
        left behind then). */
    static juce::File writeSharePicture();
    /** Where writeSharePicture makes its file; empty: the system's temporary folder. */
    static inline juce::File shareFolder;

    std::function<void()> onClose;

    // What the card shows, for its owners and tests.
    const StreakAllStatsResults& getResults() const noexcept { return *results; }
    const juce::Label& getLabel (const juce::String& componentName) const;
    const SessionStatsCircle& getFaceCircle() const noexcept { return faceCircle; }
    const juce::Component& getStartArea() const noexcept { return startArea; }
    juce::Colour getStartFill() const { return startBackground.getFill().colour; }
    KavoTextButton& getGoalButton() noexcept { return goalButton; }
    KavoTextButton& getShareButton() noexcept { return shareButton; }
    KavoTextButton& getShowModeButton() noexcept { return showModeButton; }
    KavoDrawableButton& getActivityButton() noexcept { return activityButton; }
    bool isPortraitLayout() const noexcept { return portraitLayout; }
    bool isSharingMode() const noexcept { return sharingMode; }
    /** The greeting for a local hour (0 to 23). */
    static juce::String greetingForHour (int hour);
    /** "1 Day", "2 Days". */
    static juce::String dayCountText (int days);
    /** The date and time texts of a moment, English ("en…") or not. */
    static std::pair<juce::String, juce::String> dateAndTimeTexts (juce::Time, const juce::String& languageCode);

    static constexpr int counterTimer = 0, pulseTimer = 1;
    static constexpr int counterPeriodMs = 500, pulsePeriodMs = 20;
    static constexpr int goalChooserId = 1, showModeChooserId = 2;
    static constexpr int sharePictureSize = 1200;
    /** The platforms the share picture names: the one this program runs on. */
    static constexpr const char* platformsLine = "Linux";

private:
    static std::unique_ptr<juce::Label> makeLabel (const juce::String& text);
    std::unique_ptr<KavoTextButton> makeTextButton (const juce::String& text);
    void applyTextSizes();
    void applyColours();
    /** On the thread that ran the query: keeps the figures and posts updateState. */
    void didUpdateResults (const StreakAllStatsResults&);

    MVXBigTextLookAndFeel shareLookAndFeel{ 18.0f }, showModeLookAndFeel{ 14.0f }, goalLookAndFeel{ 20.0f };
    std::unique_ptr<juce::Label> titleLabel, currentValueLabel, bestValueLabel, currentCaptionLabel, bestCaptionLabel,
        greetingLabel, startLabel, todayTimeLabel, previousTimeLabel, previousDayLabel, todayLabel, dailyGoalLabel,
        dateLabel, timeLabel, productLabel, platformsLabel, praiseLabel;
    std::unique_ptr<KavoTextButton> goalButtonOwner, shareButtonOwner, showModeButtonOwner;
    KavoTextButton& goalButton;
    KavoTextButton& shareButton;
    KavoTextButton& showModeButton;
    KavoDrawableButton activityButton{ "activityButton", juce::DrawableButton::ImageOnButtonBackground };
    std::unique_ptr<juce::Label> showModeLabel;
    juce::Component startArea;
    SessionStatsCircle faceCircle{ true, std::nullopt, false };
    juce::DrawableRectangle startBackground;
    DrawableComponent startBackgroundView{ startBackground };
    juce::CriticalSection resultsLock;
    std::unique_ptr<StreakAllStatsResults> results = std::make_unique<StreakAllStatsResults>();
    /** Shared with the query jobs, detached by the destructor. */
    std::shared_ptr<StreaksCardDelivery> delivery;
    /** Made on the message thread; the query thread only copies it. */
    juce::Component::SafePointer<StreaksOnboardView> self{ this };
    std::unique_ptr<TouchOverlayHook> touchOverlay;

    std::array<juce::FlexBox, 13> boxes;
    bool portraitLayout = true;
    bool sharingMode = false;
    double todayStoredDuration = 0.0; // seconds
    double pulseLastTime = 0.0;       // seconds
    float pulsePhase = 0.0f;          // radians
    double lastCheckTime = 0.0;       // seconds
    juce::StringArray lastTimePraises, todayPraises;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StreaksOnboardView)
};
