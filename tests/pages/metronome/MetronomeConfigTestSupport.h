#pragma once

#include "engine/ESFAudioFormat.h"
#include "engine/SampleSetFixtures.h"
#include "engine/SampleSetManager.h"
#include "pages/metronome/ChooserTestSupport.h"
#include "pages/metronome/MetronomeConfigMainView.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "support/TestEnvironment.h"
#include "widgets/ConfigBaseView.h"
#include "widgets/MVXLookAndFeel.h"

#include <string>
#include <vector>

namespace metconfigtest
{
/** A controller, a metronome that reads real (tiny) sample files, and a catalogue
    holding the sets a test installs, all in AppState for the test's life, and the
    program's look-and-feel as the default. */
class ConfigPageTest : public choosertest::ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        if (program)
            return; // the program's own sound catalogue
        KavoAudio::SampleSet::registerFormats (formats, ESFAudioFormat::defaultKey);
        metronome.setAudioFormatManager (&formats);
        AppState::getInstance()->sampleSetManager = &catalogue;
    }

    void TearDown() override
    {
        if (!program)
            AppState::getInstance()->sampleSetManager = nullptr;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ControllerTest::TearDown();
    }

    /** Writes one small set per name (clicks on keys 0 to 2, or counted numbers)
        and adds them to the catalogue. */
    void install (const std::vector<std::string>& names, const char* category)
    {
        for (const auto& name : names)
            fixtures::writeSet (folder.get(), name, category, { fixtures::zone (name + ".wav", 0, 0, 20) }, 64);
        catalogue.clear();
        catalogue.scanInDirectory (folder.get().getFullPathName().toStdString());
    }

    /** Removes every set written so far. */
    void uninstallAll()
    {
        for (const auto& f : folder.get().findChildFiles (juce::File::findFiles, false))
            f.deleteFile();
        catalogue.clear();
    }

    MetronomePresetGroup& group() { return *config().getCurrentMetronomeGroup(); }

    MVXLookAndFeel lookAndFeel;
    juce::AudioFormatManager formats;
    KavoAudio::SampleSetManager catalogue;
    mvtest::TempFolder folder;
};

/** An options sheet at 280 wide and its preferred height, shown in a call-out box
    on a parent that is not on the desktop. */
struct OptionsInCallOut
{
    OptionsInCallOut()
    {
        window.setBounds (0, 0, 800, 900);
        view.setSize (280, view.getPreferredHeight());
    }

    MetronomeConfigMainView& options() { return dynamic_cast<MetronomeConfigMainView&> (*view.getTopPage()); }

    juce::Component window;
    MetronomeConfigView view{ metConfigOptions, false };
    juce::CallOutBox box{ view, { 10, 10, 20, 20 }, &window };
};

/** The toggle of a page's toggle row. */
inline juce::ToggleButton& toggleOf (ConfigBaseView& page, int rowId)
{
    auto* row = page.getRowById (rowId);
    auto* toggle = row != nullptr ? dynamic_cast<juce::ToggleButton*> (row->control.get()) : nullptr;
    if (toggle == nullptr)
        throw std::logic_error ("no toggle row " + std::to_string (rowId));
    return *toggle;
}

/** The choice button of a page's choice row. */
inline KavoChoiceButton& choiceOf (ConfigBaseView& page, int rowId)
{
    auto* row = page.getRowById (rowId);
    auto* choice = row != nullptr ? dynamic_cast<KavoChoiceButton*> (row->control.get()) : nullptr;
    if (choice == nullptr)
        throw std::logic_error ("no choice row " + std::to_string (rowId));
    return *choice;
}
} // namespace metconfigtest
