// The metronome options sheet: its first page by mode, the play toggle in the title
// bar, and the refresh messages it posts when it closes or goes back.
#include "pages/metronome/MetronomeConfigView.h"

#include "pages/metronome/MetronomeConfigCountinView.h"
#include "pages/metronome/MetronomeConfigMainView.h"
#include "pages/metronome/MetronomeConfigSoundView.h"
#include "pages/metronome/MetronomeConfigTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
class OptionsSheet : public metconfigtest::ConfigPageTest
{
protected:
    void SetUp() override
    {
        ConfigPageTest::SetUp();
        group() = MetronomePresetGroup();
        kittest::runMessageLoop (10); // nothing left over from earlier tests
        AppState::getInstance()->metronomeBroadcaster.addChangeListener (&messages);
    }

    void TearDown() override
    {
        AppState::getInstance()->metronomeBroadcaster.removeChangeListener (&messages);
        ConfigPageTest::TearDown();
    }

    /** The metronome refresh messages delivered since the last call. */
    int deliveredMessages()
    {
        kittest::runMessageLoop (30);
        return std::exchange (messages.count, 0);
    }

    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } messages;
};

/** The colour at the middle of the toggle, as drawn: the play triangle is white,
    the stop square light grey. */
juce::Colour toggleCentre (MetronomeConfigView& view)
{
    auto image = widgettest::paintToImage (*view.playButton);
    return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
}

bool showsPlay (MetronomeConfigView& view)
{
    return widgettest::near (toggleCentre (view), juce::Colours::white, 8);
}

bool showsStop (MetronomeConfigView& view)
{
    const auto c = toggleCentre (view);
    return c.getAlpha() == 0xff && c.getRed() < 0xf0 && c.getRed() > 0xa0 && c.getRed() == c.getBlue();
}
} // namespace

TEST_F (OptionsSheet, TheModeChoosesTheFirstPage)
{
    {
        MetronomeConfigView view (metConfigCountIn, false);
        view.setSize (280, 300);
        ASSERT_EQ (view.getNumPages(), 1);
        EXPECT_NE (dynamic_cast<MetronomeConfigCountinView*> (view.getTopPage()), nullptr);

        juce::Label* title = nullptr;
        juce::Button* done = nullptr;
        for (auto* child : view.getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child))
                title = label;
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
                done = b;
        }
        ASSERT_NE (title, nullptr);
        EXPECT_EQ (title->getText(), "Count-In");
        ASSERT_NE (done, nullptr);
        EXPECT_EQ (done->getButtonText(), "Done");
        EXPECT_TRUE (done->isVisible());

        // The toggle is the bar's last item, 40 x 40 at the right end.
        EXPECT_EQ (view.playButton->getName(), "play");
        EXPECT_EQ (view.playButton->getWidth(), MetronomeConfigView::playButtonSize);
        EXPECT_EQ (view.playButton->getHeight(), MetronomeConfigView::playButtonSize);
        EXPECT_GT (view.playButton->getX(), title->getRight() - 1);
        EXPECT_GE (view.playButton->getRight(), view.getWidth() - 4);
        EXPECT_LT (view.playButton->getBottom(), 48);
    }
    for (const int mode : { 0, 7, -1 })
    {
        MetronomeConfigView view ((MetConfigViewMode)mode, true);
        EXPECT_NE (dynamic_cast<MetronomeConfigMainView*> (view.getTopPage()), nullptr) << mode;
        EXPECT_EQ (view.getPreferredHeight(), view.getTopPage()->getContentHeight() + 48);
    }
    for (const bool poly : { false, true })
    {
        MetronomeConfigView view (metConfigSounds, poly);
        auto* page = dynamic_cast<MetronomeConfigSoundView*> (view.getTopPage());
        ASSERT_NE (page, nullptr);
        EXPECT_EQ (page->polyVoice, poly);
    }
}

TEST_F (OptionsSheet, TheToggleStartsAndStopsTheMetronomeAndItsImageFollowsAtOnce)
{
    MetronomeConfigView view (metConfigOptions, false);
    view.setSize (280, view.getPreferredHeight());
    EXPECT_TRUE (showsPlay (view));
    deliveredMessages();

    kittest::DesktopMouse mouse (view);
    const auto toggle = view.playButton->getBounds().getCentre().toFloat();
    mouse.click (toggle);
    EXPECT_TRUE (bridge.isMetronomeEnabled());
    EXPECT_TRUE (showsStop (view));
    EXPECT_GE (deliveredMessages(), 1);

    mouse.click (toggle);
    EXPECT_FALSE (bridge.isMetronomeEnabled());
    EXPECT_TRUE (showsPlay (view));

    // Started elsewhere while the sheet was kept: the opener's refresh shows it.
    bridge.setMetronomeEnabled (true, 0);
    EXPECT_TRUE (showsPlay (view));
    view.updateState();
    EXPECT_TRUE (showsStop (view));
    bridge.setMetronomeEnabled (false, 0);
}

TEST_F (OptionsSheet, DoneAndGoingBackEachPostOneRefreshAndTheOptionsShowTheNewSound)
{
    install ({ "Beep", "Clave" }, KavoAudio::SampleSetCategories::metronome);
    metconfigtest::OptionsInCallOut sheet;
    auto& view = sheet.view;
    auto& options = sheet.options();
    EXPECT_EQ (deliveredMessages(), 0);

    // "Metronome Sound" pushes the main voice's sound page.
    kittest::tap (*options.getRowById (MetronomeConfigMainView::soundRow));
    auto* sound = dynamic_cast<MetronomeConfigSoundView*> (view.getTopPage());
    ASSERT_NE (sound, nullptr);
    EXPECT_FALSE (sound->polyVoice);
    kittest::tap (*sound->getRowById (1));
    EXPECT_EQ (deliveredMessages(), 0);

    EXPECT_TRUE (view.backButtonPressed());
    EXPECT_EQ (view.getTopPage(), &options);
    EXPECT_EQ (deliveredMessages(), 1);
    EXPECT_EQ (options.soundLabel->getText(), "Clave");

    // "Count-In Settings" pushes the count-in page.
    kittest::tap (*options.getRowById (MetronomeConfigMainView::countInSettingsRow));
    EXPECT_NE (dynamic_cast<MetronomeConfigCountinView*> (view.getTopPage()), nullptr);
    view.popBaseView();
    EXPECT_EQ (deliveredMessages(), 1);

    // Done at the root closes the call-out and posts the refresh.
    EXPECT_TRUE (view.backButtonPressed());
    EXPECT_EQ (deliveredMessages(), 1);
    EXPECT_FALSE (sheet.box.isVisible());
}
