#pragma once

#include "ToneGenTestSupport.h"
#include "pages/tonegen/StringPictures.h"
#include "pages/tonegen/ToneGenPage.h"
#include "widgets/MVXLookAndFeel.h"

#include <memory>

namespace tonegentest
{
/** A sound page under test, with the application's look and the settings that
    decide the layout set to known values. */
class ToneGenPageTest : public ToneGenTest
{
protected:
    ToneGenPageTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        auto& c = config();
        c.show_time_streaks = true;
        c.show_percent_intune = true;
        c.show_transpose_quick = true;
        c.show_cents_display = true;
        c.showVisualTuner = true;
        c.recordingSidebarAlwaysOn = false;
        c.recPlaySidebarRequested = 0;
    }

    ~ToneGenPageTest() override
    {
        page = nullptr;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    ToneGenPage& makePage (TonePlayType type, int w, int h, bool fullPage = true, bool tunerSection = true)
    {
        page = std::make_unique<ToneGenPage> (type, tunerSection, fullPage);
        page->setSize (w, h);
        return *page;
    }

    /** Six string pads, named as a guitar's, as the string tuning will give them. */
    static void fillPads (ToneGenPage& p)
    {
        auto& grid = p.keyStringGrid;
        grid.numPads = 6;
        grid.refreshGrid (true);
        const char* names[] = { "E2", "A2", "D3", "G3", "B3", "E4" };
        const int kinds[] = { 4, 4, 4, 0, 0, 0 };
        for (int i = 0; i < grid.pads.size(); ++i)
        {
            grid.pads[i]->nameLabel.setText (names[i], juce::dontSendNotification);
            grid.pads[i]->stringImage.setImage (StringPictures::get (StringPictures::pictureForStringKind (kinds[i])));
        }
    }

    MVXLookAndFeel lookAndFeel;
    std::unique_ptr<ToneGenPage> page;
};
} // namespace tonegentest
