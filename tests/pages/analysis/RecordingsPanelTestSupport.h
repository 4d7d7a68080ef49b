#pragma once

#include "pages/analysis/RecordPlayTestSupport.h"
#include "pages/analysis/RecordPlaybackView.h"
#include "widgets/MVXLookAndFeel.h"

#include <memory>
#include <vector>

namespace recordplaytest
{
/** A recordings panel that counts its refreshes. */
struct CountingPanel : RecordPlaybackView
{
    using RecordPlaybackView::RecordPlaybackView;
    void updateState() override
    {
        ++updates;
        RecordPlaybackView::updateState();
    }
    int updates = 0;
};

/** The controller of RecordPlayTest with a recordings tree and panels over it,
    drawn by the application's look-and-feel. */
class RecordingsPanelTest : public RecordPlayTest
{
protected:
    RecordingsPanelTest() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~RecordingsPanelTest() override
    {
        mouse = nullptr;
        panels.clear();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    juce::File recordings() const { return state().recordingsRootUrl.getLocalFile(); }

    /** A file of every listed kind (real audio where a test plays it), one of
        each kind the list leaves out, and two levels of sub-folders. */
    void makeTree()
    {
        const auto root = recordings();
        writeTake ("a-take.wav", 1.0);
        for (auto* name : { "b-song.mp3", "e-phone.m4a", "notes.txt", ".hidden.wav", "h-cover.jpg" })
            root.getChildFile (name).replaceWithText ("not audio");
        writeAudio (root.getChildFile ("c-old.aif"), 0.5);
        writeAudio (root.getChildFile ("d-imported.aiff"), 0.5);
        writeAudio (root.getChildFile ("f-lossless.flac"), 0.5);
        writeAudio (root.getChildFile ("G-LOUD.WAV"), 0.5);
        writeAudio (root.getChildFile ("Lessons").getChildFile ("lesson.wav"), 0.5);
        root.getChildFile ("Lessons").getChildFile ("Week 1").createDirectory();
    }

    static void writeAudio (const juce::File& file, double seconds)
    {
        file.getParentDirectory().createDirectory();
        const auto audio = mvtest::makeTone (1, (int)(seconds * takeRate), takeRate, 330.0, 0.3f);
        EXPECT_TRUE (mvtest::writePcmFile (file, audio, takeRate)) << file.getFullPathName();
    }

    /** Made as its owners make it, placed and shown; kept by the fixture. */
    template <typename Panel = RecordPlaybackView>
    Panel& makePanel (bool noTitleLabel = false, bool showClose = true, int width = 600, int height = 400)
    {
        auto panel = std::make_unique<Panel> (noTitleLabel, showClose);
        auto& result = *panel;
        result.setBounds (0, 0, width, height);
        result.setVisible (true);
        panels.push_back (std::move (panel));
        return result;
    }

    /** Runs the message loop until the panel's list has been scanned and its
        rows follow: the list's notices, posted before a marker, have been
        handled when the marker comes. */
    static bool waitForScan (RecordPlaybackView& panel, int timeoutMs = 10000)
    {
        if (!kittest::runMessageLoopUntil ([&] { return !panel.directoryList.isStillLoading(); }, timeoutMs))
            return false;
        auto marker = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([marker] { *marker = true; });
        return kittest::runMessageLoopUntil ([&] { return *marker; }, 10000);
    }

    /** The names the list shows, in the order of its rows. */
    static juce::StringArray listedNames (RecordPlaybackView& panel)
    {
        juce::StringArray names;
        for (int row = 0; row < panel.fileList.getNumListedRows(); ++row)
            names.add (panel.fileList.getFileAtRow (row).getFileName());
        return names;
    }

    /** The row showing the file of that name, or -1. */
    static int rowOf (RecordPlaybackView& panel, const juce::String& name)
    {
        return listedNames (panel).indexOf (name);
    }

    /** The centre of a row of the list, in the panel's coordinates. */
    static juce::Point<float> rowCentre (RecordPlaybackView& panel, int row)
    {
        panel.fileList.scrollToEnsureRowIsOnscreen (row);
        const auto area = panel.fileList.getRowPosition (row, true);
        return panel.getLocalArea (&panel.fileList, area).getCentre().toFloat();
    }

    /** Lets the posted selection step run. */
    static void settle() { kittest::runMessageLoop (30); }

    /** The tree and the engine, and a panel shown in a window, its list read. */
    RecordPlaybackView& browsingPanel()
    {
        makeTree();
        startEngine();
        auto& panel = makePanel();
        mouse = std::make_unique<kittest::DesktopMouse> (panel);
        EXPECT_TRUE (waitForScan (panel));
        return panel;
    }

    /** A click on the row of that name through the whole mouse dispatch, then
        the posted selection step. */
    void clickRow (RecordPlaybackView& panel, const juce::String& name)
    {
        const int row = rowOf (panel, name);
        ASSERT_GE (row, 0) << name;
        mouse->pause (1000); // never the second click of a double click
        mouse->click (rowCentre (panel, row));
        settle();
    }

    void doubleClickRow (RecordPlaybackView& panel, const juce::String& name)
    {
        const int row = rowOf (panel, name);
        ASSERT_GE (row, 0) << name;
        mouse->pause (1000);
        const auto at = rowCentre (panel, row);
        mouse->click (at);
        mouse->click (at);
        settle();
    }

    juce::String playbackFile() const { return bridge->currentPlaybackFile; }
    juce::String pathOf (const juce::String& name) const { return recordings().getChildFile (name).getFullPathName(); }

    static bool shows (juce::Component& c) { return c.isVisible() && !c.getBounds().isEmpty(); }

    MVXLookAndFeel lookAndFeel;
    std::vector<std::unique_ptr<RecordPlaybackView>> panels;
    std::unique_ptr<kittest::DesktopMouse> mouse;
};
} // namespace recordplaytest
