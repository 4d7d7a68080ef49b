#pragma once

#include "state/AppState.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/RunningProgramState.h"
#include "widgets/InterfaceFonts.h"
#include "widgets/MVXLookAndFeel.h"

#include <gtest/gtest.h>

namespace tunerscreentest
{
/** The renders of the tuner's views: the state the running program has after its
    first start (factory tunings and temperaments, default settings, a started
    controller without devices) and the main window's look-and-feel as the
    desktop's default, so that a render shows what a user sees. Pop-ups still open
    close before the state goes. */
class TunerScreenTest : public ::testing::Test
{
protected:
    TunerScreenTest() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }

    ~TunerScreenTest() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        kittest::runMessageLoop (20);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        // Tests after this one find the default font's typeface without this look-and-feel.
        juce::Typeface::clearTypefaceCache();
        InterfaceFonts::forgetEarlierTextLayouts();
    }

    MVConfig& config() { return program.settings(); }

    /** Puts the component on the desktop, as its tab or window shows it, so that a
        page reads its settings and starts its refresh; then lets a few refreshes
        run. Taken off again by the caller's removeFromDesktop or its deletion. */
    static void showAsTheProgramDoes (juce::Component& c)
    {
        c.addToDesktop (0);
        c.setVisible (true);
        c.visibilityChanged();
        kittest::runMessageLoop (200);
    }

    mvtest::RunningProgramState program;
    MVXLookAndFeel lookAndFeel;
};
} // namespace tunerscreentest
