#pragma once

#include "widgets/ConfigBaseView.h"

/** "Analysis Options": three display switches of the analysis views and the
    tools of the practice-statistics database (rebuild the streaks, export a
    copy, import a database in its place, reset everything). Each tool ends by
    saving the streak bookkeeping. Message thread only. */
class PreferencesAnalysisOptionsView : public ConfigBaseView
{
public:
    enum RowId
    {
        analyzePlaybackRow = 0,
        filledSpectralPlotRow = 1,
        tenthCentRow = 2,
        recalculateStreaksRow = 4,
        exportDatabaseRow = 5,
        importDatabaseRow = 6,
        resetStatisticsRow = 7
    };

    PreferencesAnalysisOptionsView();
    ~PreferencesAnalysisOptionsView() override;

    void paint (juce::Graphics&) override;
    /** The three switches from the settings, without notifying. */
    void updateState() override;
    void buttonClicked (juce::Button*) override;
    void configurationRowViewSelected (ConfigurationRowView*) override;

    /** With the database open, empties and rebuilds the streaks from the sessions;
        then saves the bookkeeping. */
    static void recalculateStreaks();
    /** With the database open, drops every table and makes the empty schema
        again; the bookkeeping goes to 0 and is saved in every case. */
    static void resetStatistics();
    /** Copies the database, with what its log still holds, whole to "stats.db"
        beside it and offers that copy for saving; the copy, or none when it
        could not be made. */
    static juce::File exportDatabase();

    static constexpr const char* exportFileName = "stats.db";

private:
    void confirmReset (ConfigurationRowView& row);

    JUCE_DECLARE_WEAK_REFERENCEABLE (PreferencesAnalysisOptionsView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesAnalysisOptionsView)
};
