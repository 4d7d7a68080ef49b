#pragma once

#include <juce_core/juce_core.h>

namespace mvtest
{
/** Called by the test mains before any test: gives the process a private
    temporary home (HOME and every data folder point below it) so no test can
    read or write the user's real folders, and pins locale and time zone. */
void setUpTestProcess();

/** Removes the temporary home again. */
void tearDownTestProcess();

/** The temporary root that setUpTestProcess() made. */
juce::File getTestProcessRoot();

/** The assets folder of the build tree (generated factory sounds and archives). */
juce::File getBuildAssetsFolder();

/** The committed test fixtures, tests/fixtures. */
juce::File getFixturesFolder();

/** A fresh folder deleted with its contents when the object goes. */
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();

    const juce::File& get() const noexcept { return folder; }
    juce::File operator/ (const juce::String& child) const { return folder.getChildFile (child); }

private:
    juce::File folder;
    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};

/** Points DataFolders at a fresh temporary root for the life of the object and
    back at the process's test root afterwards. */
class ScopedDataRoot
{
public:
    ScopedDataRoot();
    ~ScopedDataRoot();

    const juce::File& root() const noexcept { return temp.get(); }

private:
    TempFolder temp;
    JUCE_DECLARE_NON_COPYABLE (ScopedDataRoot)
};
} // namespace mvtest
