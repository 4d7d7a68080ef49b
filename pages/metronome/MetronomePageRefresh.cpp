// The metronome page's refresh: the settings, the current group and the running
// engine copied into the controls, the beat pads and their editing, the release of
// the tempo controls and the preset strip's usage hint.
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "model/BeatMask.h"
#include "model/MeterSubdivInfo.h"
#include "pages/metronome/HeardBeat.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/metronome/TempoFlasher.h"
#include "pages/metronome/TempoSliderView.h"
#include "pages/metronome/TempoStep.h"
#include "pages/metronome/TempoWheelView.h"
#include "pages/tuner/TunerReading.h"
#include "state/AppState.h"
#include "widgets/BeatToggleGrid.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/ResourceDrawings.h"

#include <algorithm>
#include <cmath>

namespace
{
/** A master tempo scale this close to 1 shows no badge. */
constexpr double unscaledTolerance = 0.00001;
/** A queued beat scale this close to the playing one is no change. */
constexpr double beatScaleTolerance = 0.0001;

/** The rows of the pads: a polyrhythm row holds up to 16, unless 20 px a pad fit
    on one; a bare top count splits into rows of about 8. */
constexpr int polyRowPads = 16, padMinWidth = 20, countRowPads = 8;
/** The grids have no pads beyond this, and the masks no bits. */
constexpr int gridPads = 64;

constexpr juce::uint32 visualBarsOnColour = 0xe6996699, visualBeatsOnColour = 0xe61a6699;

/** The start button's pictures, at the size they are drawn for. */
constexpr int startPictureSize = 92;
// The last picture used is kept in shownStartImage, where -1 matches none of these values and so
// forces a new picture.
enum StartImage
{
    noStartImage = 0,
    stopImage = 1,
    playImage = 2
};

std::unique_ptr<juce::Drawable> pictureDrawable (const char* file, int size)
{
    auto d = std::make_unique<juce::DrawableImage>();
    d->setImage (ResourceDrawings::createImage (file, size, size));
    d->setOpacity (1.0f);
    return d;
}

constexpr const char *accentOffPicture = "metronome_accent.svg", *accentOnPicture = "metronome_accent_on.svg";
constexpr int accentPictureSize = 80;

// No notification is sent: the refresh mirrors state that is already in force, and a listener
// reacting to it would apply it again.
void setToggleIfChanged (juce::Button& b, bool on)
{
    if (b.getToggleState() != on)
        b.setToggleState (on, juce::dontSendNotification);
}

// The title is what assistive technology reads out, so it is kept in step with the visible state.
void setTitleIfChanged (juce::Component& c, const juce::String& title)
{
    if (c.getTitle() != title)
        c.setTitle (title);
}

// findColour falls back to the look and feel when the component has no colour of its own, so a
// default that already matches is not overridden.
void setColourIfChanged (juce::Component& c, int id, juce::Colour colour)
{
    if (c.findColour (id) != colour)
        c.setColour (id, colour);
}

/** Beats per bar of a meter entry: its top count when beats-only, else its code's. */
int entryBeats (const MetronomeMeterMapInfo& e)
{
    return e.beatsonly ? e.topcount : MeterSubdivInfo::getBeatsPerBarForMeterCode (e.meter);
}

/** Beats per bar at a preset's first beat: that of the first entry that lasts at
    least one beat, the last entry's when none does, 4 for an empty map. */
int beatsAtFirstBeat (const std::vector<MetronomeMeterMapInfo>& map)
{
    if (map.empty())
        return 4;
    // Entries lasting no bars add nothing to the sum and are passed over. An entry of 0 bars
    // followed by 4 bars of 3 beats gives sums of 0 and then 12, so the answer is 3.
    int sum = 0;
    for (const auto& e : map)
    {
        sum += e.barcount * entryBeats (e);
        if (sum > 0)
            return entryBeats (e);
    }
    return entryBeats (map.back());
}

/** The pads per row for N pads of a layer, or empty to follow the meter's groups. */
juce::Array<int> padRows (bool polyrhythm, bool countOnly, int pads, int count, int gridWidth)
{
    juce::Array<int> rows;
    // Tested before the bare count, so the polyrhythm rule wins when both apply.
    if (polyrhythm)
    {
        // With a grid 300 px wide, 12 pads need 240 and share one row, while 15 need exactly 300
        // and are split, because the comparison is strict.
        if (padMinWidth * pads < gridWidth)
        {
            rows.add (pads);
            return rows;
        }
        // Rounds up to the number of rows: 20 pads need 2. All rows but the last are full.
        const int s = juce::jmax (1, (pads + polyRowPads - 1) / polyRowPads);
        for (int i = 0; i < s - 1; ++i)
            rows.add (polyRowPads);
        // Subtracting 1 before the division keeps a full last row full: 32 pads give 16 and 16
        // where a plain remainder would give 0. For 20 pads the last row has 4.
        rows.add (pads - polyRowPads * ((pads - 1) / polyRowPads));
        return rows;
    }
    if (countOnly)
    {
        // Rows are about equal and the last takes the remainder: a count of 13 gives 6 and 7, and
        // 17 gives 5, 5 and 7. At least one row is made, so the division has no zero divisor.
        const int s = juce::jmax (1, (count + countRowPads - 1) / countRowPads);
        for (int i = 0; i < s; ++i)
            rows.add (count / s);
        rows.set (s - 1, count / s + count % s);
    }
    // Still empty here for an ordinary meter, which sends the caller to the meter's own grouping.
    return rows;
}
} // namespace

//==============================================================================
double MetronomePage::engineTempo() const
{
    // Running and stopped read different engine values, so the label can follow a tempo that moves
    // during play. Without an engine the stored tempo is used.
    auto& state = *AppState::getInstance();
    const auto* metronome = state.metronome;
    if (metronome == nullptr)
        return state.config.tempo;
    return isMetronomeRunning() ? metronome->currentTempo.load() : metronome->tempo.load();
}

// Looks up the preset that was asked for, which can differ from the one still playing. Without an
// engine the first preset is used.
const MetronomePreset& MetronomePage::requestedPreset() const
{
    auto& state = *AppState::getInstance();
    const int index = state.metronome != nullptr ? state.metronome->requestedSequenceIndex.load() : 0;
    return state.config.getCurrentMetronomeGroup()->getPreset (index);
}

// Settles the meter and the tempo first, in members that the smaller refreshes read, and then
// updates the controls. Moving those calls above the assignments would show the previous meter.
// Force affects just the start button's picture, which is then drawn again even if unchanged.
void MetronomePage::updateButtons (bool force)
{
    auto& state = *AppState::getInstance();
    const auto* metronome = state.metronome;
    if (metronome == nullptr)
        return;
    auto& config = state.config;
    auto* bridge = state.actionBridge;
    const bool running = isMetronomeRunning();
    const bool sequenceMode = config.metroAutoAdvance;
    auto& group = *config.getCurrentMetronomeGroup();

    double tempo = engineTempo();

    // Remembering the mode makes the hint appear once when sequence mode is switched on and not on
    // every refresh.
    if (sequenceMode != sequenceModeSeen)
    {
        if (sequenceMode)
            showPresetInfoLabel (0);
        sequenceModeSeen = sequenceMode;
    }

    // The meter as the settings hold it...
    meterInfo.meter = config.metro_meter_code;
    meterInfo.subdiv = config.metro_subdiv_code;
    meterInfo.beatsonly = config.met_use_beats_only;
    meterInfo.topcount = config.met_top_count;
    meterInfo.notebase = config.met_note_base;
    meterInfo.bardur = config.currentBarDuration;
    polyMeterInfo.meter = config.polymetercode;
    polyMeterInfo.subdiv = config.polysubdiv_code;
    // A polyrhythm taken from the settings is held as a plain count of beats; a playing item may
    // replace it further down.
    polyMeterInfo.beatsonly = true;
    polyMeterInfo.topcount = config.polybeats_per_bar;
    polyMeterInfo.notebase = config.met_note_base;
    polyMeterInfo.bardur = config.currentBarDuration;
    customMeterShown = config.met_use_beats_only || config.polybeat_enabled;

    // ...or as the playing item has it.
    if (sequenceMode && running)
    {
        // The indices are stored in members because the bar text and the caption below use the
        // same item, even if the engine moves on in the meantime.
        lastSequenceIndex = metronome->currentSequenceIndex.load();
        const auto& preset = group.getPreset (lastSequenceIndex);
        lastMeterEntryIndex = metronome->meterEntryIndex.load();
        // An index outside the item's map leaves the meter as the settings have it.
        if (lastMeterEntryIndex >= 0 && lastMeterEntryIndex < (int)preset.meterMap.size())
        {
            meterInfo = preset.meterMap[(size_t)lastMeterEntryIndex];
            customMeterShown = meterInfo.beatsonly;
            // The poly map may be shorter than the meter map; past its end the settings'
            // polyrhythm stays.
            if (lastMeterEntryIndex < (int)preset.polyMeterMap.size())
                polyMeterInfo = preset.polyMeterMap[(size_t)lastMeterEntryIndex];

            // Before the item's tempo change begins, it shows the tempo it starts from.
            const int t = metronome->tempoEntryIndex.load();
            // Both ramp ends at 0 mean that no ramp has started. An entry with tempo 90 and style
            // 1 then shows 90 instead of the engine's current tempo.
            const bool rampNotBegun = metronome->rampStartTempo.load() == 0.0 && metronome->rampEndTempo.load() == 0.0;
            if (rampNotBegun && preset.usetempo && t >= 0 && t < (int)preset.tempoMap.size())
            {
                const auto& entry = preset.tempoMap[(size_t)t];
                if (entry.tempo > 0.0 && entry.tempo_style == 1)
                    tempo = entry.tempo;
            }
        }
    }

    // The tempo is passed in because the overload without an argument would ask the engine again
    // and lose the item's starting tempo.
    updateTempoTextScaleState (tempo);

    // These three read the members filled above, so they come after them.
    updateSubdivButtons();
    updateMeterButtons();
    updateBeatButtons (false);
    if (config.polybeat_enabled)
        updateBeatButtons (true);

    // The start button: no picture under the tap result's circle.
    const bool timedEvent = bridge != nullptr && bridge->timedEventStartTime > 0.0;
    if (force)
        shownStartImage = -1;
    // The tap result takes precedence over both pictures; after that the choice depends on whether
    // the engine runs.
    const int startImage = tapStatCircleShown ? noStartImage : running ? stopImage : playImage;
    if (startImage != shownStartImage)
    {
        if (startImage == noStartImage)
        {
            // An empty path draws nothing, which clears the old picture while still giving the
            // button an image.
            juce::DrawablePath nothing;
            metronomeToggleButton->setImages (&nothing);
        }
        else
        {
            const auto* file =
                startImage == stopImage ? MetronomeConfigView::stopImageName : MetronomeConfigView::playImageName;
            metronomeToggleButton->setImages (pictureDrawable (file, startPictureSize).get());
        }
        shownStartImage = startImage;
    }
    setToggleIfChanged (*metronomeToggleButton, running);
    timedEventShown = timedEvent;

    // Converts the gain to decibels: 1 gives 0 and 0.5 gives about -6. A gain of 0 gives minus
    // infinity, which a slider cannot hold, so its minimum is used.
    const double decibels = 20.0 * std::log10 ((double)config.metro_gain);
    volumeSlider->setValue (std::isfinite (decibels) ? decibels : volumeSlider->getMinimum(),
                            juce::dontSendNotification);

    setToggleIfChanged (*eighthIsEighthButton, group.eighth_equals_eighth);
    setToggleIfChanged (*metmodeButton, config.use_basic_met);
    // The title names the mode that is not in use, so it is Advanced while the simple one is on.
    setTitleIfChanged (*metmodeButton, config.use_basic_met ? juce::translate ("Advanced Metronome")
                                                            : juce::translate ("Simple Metronome"));

    setToggleIfChanged (*visualMetButton, config.metro_visual_beat);
    // The lit colour tells the two visual modes apart, since the toggle state alone shows just
    // that one of them is on.
    setColourIfChanged (*visualMetButton, juce::DrawableButton::backgroundOnColourId,
                        juce::Colour (config.metro_visual_bar ? visualBarsOnColour : visualBeatsOnColour));
    tempoFlasher->updateFlashing();

    // One active option of the four is enough to light the button.
    const auto& assistant = config.getActiveAutomatePreset();
    setToggleIfChanged (*assistantButton, assistant.overrideDuration || assistant.bar_silence_enabled ||
                                              assistant.random_beat_silence || assistant.usetempo);
    setToggleIfChanged (*countInButton, group.do_countin);

    // Accents allowed: the lit mark whether on or off.
    const int accents = group.accent_allowed ? 1 : 0;
    // The pictures are rendered anew each time, so this is done when the permission flips and not
    // on each refresh. The last argument is the picture for the toggled-on state.
    if (accents != shownAccentImages)
    {
        const auto lit = pictureDrawable (accentOnPicture, accentPictureSize);
        const auto dark = pictureDrawable (accentOffPicture, accentPictureSize);
        accentButton->setImages (accents ? lit.get() : dark.get(), nullptr, nullptr, nullptr, lit.get());
        shownAccentImages = accents;
    }
    setToggleIfChanged (*accentButton, group.accent_allowed);

    // The bar: hidden while stopped outside preset-sequence mode.
    if (!running && !sequenceMode)
    {
        TunerReadout::setAlpha (*barLabel, 0.0f);
    }
    else
    {
        // While running, the item is the one stored above; while stopped, it is the one that would
        // start next.
        const int item = running ? lastSequenceIndex : metronome->requestedSequenceIndex.load();
        const auto& preset = group.getPreset (item);
        // Before a sequence starts, the engine has no bar for it yet, so the preset's own starting
        // bar is shown.
        const int bar = sequenceMode && !running ? (int)preset.startBar : metronome->barNumber.load();
        juce::String text;
        if (sequenceMode)
        {
            // The engine counts bars from 1 within the item, hence the subtraction: bar 3 of an
            // item starting at bar 9 is measure 11, shown as "#2 M:11" for preset number 2.
            const int measure = running ? (int)(metronome->itemStartBar.load() + bar - 1) : bar;
            text = preset.issubset
                       ? juce::String::formatted ("#%d-%d M:%d", preset.presetNumber, preset.presetSubIndex, measure)
                       : juce::String::formatted ("#%d M:%d", preset.presetNumber, measure);
        }
        else if (bar > 0)
        {
            text = juce::String (bar);
        }
        TunerReadout::setText (*barLabel, text);
        TunerReadout::setAlpha (*barLabel, 1.0f);
        lastShownBar = bar;
    }

    // The strip's caption names the group and the preset.
    {
        const int item = running && sequenceMode ? lastSequenceIndex : metronome->requestedSequenceIndex.load();
        const auto& preset = group.getPreset (item);
        juce::String text = juce::translate ("Presets") + " - " + group.name;
        // A preset without a name is shown by its position counted from 1, so index 2 reads " :
        // 3".
        text << (preset.name.isNotEmpty() ? " : " + preset.name : juce::String::formatted (" : %d", item + 1));
        TunerReadout::setText (*presetStaticLabel, text);
    }
}

//==============================================================================
void MetronomePage::updateTempoTextScaleState()
{
    // For callers that have no tempo at hand; it does nothing without an engine.
    if (AppState::getInstance()->metronome != nullptr)
        updateTempoTextScaleState (engineTempo());
}

// Takes the unscaled tempo. The badge shows that value with the percentage, while the label and
// lastTempo get the scaled one.
void MetronomePage::updateTempoTextScaleState (double tempo)
{
    auto& config = AppState::getInstance()->config;
    bool badge = false;
    if (config.metroAutoAdvance)
    {
        const double ratio = requestedPreset().tempo_adjust_ratio;
        // Ratios within the tolerance count as unscaled, so rounding noise does not bring up a
        // badge reading +0%.
        if (std::abs (ratio - 1.0) > unscaledTolerance)
        {
            // With a tempo of 120 and a ratio of 1.1 the badge reads 120 over +10%, and the label
            // then shows 132.
            const auto text = juce::String::formatted ("%d\n%+d%%", juce::roundToInt (tempo),
                                                       juce::roundToInt ((ratio - 1.0) * 100.0));
            if (masterTempoAdj->getButtonText() != text)
                masterTempoAdj->setButtonText (text);
            setTitleIfChanged (*masterTempoAdj, text);
            tempo *= ratio;
            badge = true;
        }
    }
    // The badge takes part in the page's layout, so the page is laid out again when it appears or
    // goes, but not when just its text changes.
    if (badge != masterBadgeShown)
    {
        masterTempoAdj->setVisible (badge);
        masterBadgeShown = badge;
        resized();
    }

    // Four significant digits, with trailing zeros dropped: 87.256 becomes 87.26 and 120.04
    // becomes 120.
    TunerReadout::setText (*tempolabel, juce::String::formatted ("%.4g", tempo));
    lastTempo = tempo;
}

void MetronomePage::updateMeterButtons()
{
    auto& state = *AppState::getInstance();
    const auto* info = state.meterSubdivInfo;
    if (info == nullptr)
        return;
    const auto& config = state.config;

    // An ordinary meter is named by its code in the settings. A custom one is built from
    // meterInfo, and from polyMeterInfo too when the polyrhythm is on, as updateButtons last
    // filled them.
    const auto text = !customMeterShown ? info->meterStringForCode (config.metro_meter_code)
                      : config.polybeat_enabled
                          ? info->getPolyMeterStringForCustomMeter (meterInfo, polyMeterInfo, config.polymeter_by_count)
                          : info->getMeterStringForCustomMeter (meterInfo);
    if (meterButton->getButtonText() != text)
        meterButton->setButtonText (text);
    setTitleIfChanged (*meterButton, juce::translate ("Meter") + " " + text);

    const int code = subdivListMeterCode (config);
    // The picture is fetched again when the meter code or the beat scale has changed. The exact
    // comparison is enough because the remembered scale is a plain copy.
    if (code != shownPolyImageCode || config.metro_beat_scale != shownPolyImageScale)
    {
        juce::DrawableImage picture;
        picture.setImage (info->imageForBeat (code, config.metro_beat_scale));
        picture.setOpacity (1.0f);
        polyButton->setImages (&picture);
        shownPolyImageCode = code;
        shownPolyImageScale = config.metro_beat_scale;
    }
    setToggleIfChanged (*polyButton, config.polybeat_enabled || config.polysubdiv_enabled);
}

// Works in three stages for the chosen grid: find the bar's shape and masks, rebuild the grid if
// its shape differs, then set each pad. The masks come from the settings or the playing entry, not
// from the grid.
void MetronomePage::updateBeatButtons (bool poly)
{
    auto& state = *AppState::getInstance();
    const auto* metronome = state.metronome;
    if (metronome == nullptr)
        return;
    auto& config = state.config;
    auto& grid = poly ? *polyBeatGrid : *beatGrid;
    const bool running = isMetronomeRunning();
    const bool sequenceMode = config.metroAutoAdvance;

    juce::uint64 beatMask = poly ? config.polybeatmask : config.currentBeatMask;
    juce::uint64 accentMask = poly ? config.polyaccentmask : config.currentAccentMask;

    // The grid shows the bar now playing until a queued meter change is taken up.
    if (running && config.quantize_metro_changes &&
        (metronome->pendingBeatsPerBar.load() != metronome->beatsPerBar.load() ||
         std::abs (metronome->pendingBeatScale.load() - metronome->beatScale.load()) > beatScaleTolerance))
        return;

    int code = poly ? config.polymetercode : config.metro_meter_code;
    int subdiv = poly ? config.polysubdiv_code : config.metro_subdiv_code;
    bool countOnly = poly ? config.polymeter_by_count : config.met_use_beats_only;
    int count = poly ? config.polybeats_per_bar : config.met_top_count;

    int pads = 0;
    // True while running if changes are quantized or a sequence plays; the engine then knows which
    // bar is heard. Otherwise the settings already describe the bar and are used below.
    if (running && !(!config.quantize_metro_changes && !sequenceMode))
    {
        // A count-in has its own beats per bar, which can differ from those of the bar that
        // follows.
        const bool countIn = metronome->countInEnabled.load() && metronome->countingIn.load();
        pads = poly ? (countIn ? metronome->countInPolyBeatsPerBar.load() : metronome->polyBeatsPerBar.load())
                    : (countIn ? metronome->countInBeatsPerBar.load() : metronome->beatsPerBar.load());
    }
    else if (code == 0 || countOnly)
    {
        pads = poly ? config.polybeats_per_bar : config.currentBeatsPerBar;
    }
    else
    {
        pads = MeterSubdivInfo::getBeatsPerBarForMeterCode (code);
    }

    // The playing entry replaces the values gathered so far, the pad count included. If the index
    // lies outside the chosen map, those values stay.
    if (sequenceMode && running)
    {
        lastSequenceIndex = metronome->currentSequenceIndex.load();
        lastMeterEntryIndex = metronome->meterEntryIndex.load();
        const auto& preset = config.getCurrentMetronomeGroup()->getPreset (lastSequenceIndex);
        const auto& map = poly ? preset.polyMeterMap : preset.meterMap;
        if (lastMeterEntryIndex >= 0 && lastMeterEntryIndex < (int)map.size())
        {
            const auto& entry = map[(size_t)lastMeterEntryIndex];
            code = entry.meter;
            subdiv = entry.subdiv;
            countOnly = entry.beatsonly;
            count = entry.topcount;
            beatMask = entry.beatmask64;
            accentMask = entry.accentmask64;
            // The count is taken at the preset's first beat, where the poly layer passes over
            // entries lasting no bars.
            pads = poly ? beatsAtFirstBeat (map) : preset.getBeatsPerBarAtBeat (0);
        }
    }

    // The engine counts several beats per triplet, so the count is divided to get the grid's pads.
    // The integer division drops an incomplete triplet.
    const bool triplets = HeardBeat::isTripletSubdivision (subdiv);
    if (triplets)
        pads /= HeardBeat::engineBeatsPerTriplet;
    pads = juce::jmax (0, pads);

    // The rows and the pad count; the grid is rebuilt only when they change.
    auto rows = padRows (config.polybeat_enabled, countOnly, pads, count, grid.getWidth());
    // An empty result means an ordinary meter, whose own grouping then decides the rows. The
    // polyrhythm rule applies to both grids once the polyrhythm is on, so the main grid is split
    // the same way as the poly grid.
    if (rows.isEmpty())
        rows = BeatToggleGrid::segmentSizesForMeter (code, pads);
    const int items = juce::jmin (pads, gridPads);
    const bool accentsOff = !config.getCurrentMetronomeGroup()->accent_allowed;
    const bool rebuilt = rows != grid.segmentSizes || items != grid.numItems || accentsOff != grid.useAltAccentColour;
    if (rebuilt)
    {
        // The number of segments is set before their sizes, and refreshGrid runs last, when the
        // new sizes, count and colour are all in place.
        grid.setSegments (rows.size());
        for (int i = 0; i < rows.size(); ++i)
            grid.segmentSizes.set (i, rows[i]);
        grid.numItems = items;
        grid.useAltAccentColour = accentsOff;
        grid.refreshGrid (false);
    }

    std::vector<int> silent;
    // With triplets the list stays empty, so no pad is darkened for a silent beat.
    if (!triplets)
        silent = metronome->getCurrentSilentBeats (poly ? 1 : 0);
    // Covers the larger of the count and the pads, so a count of 7 over 4 pads still updates 7
    // entries. The cap keeps the index within the 64 mask bits.
    const int shown = juce::jmin (juce::jmax (count, pads), gridPads);
    for (int i = 0; i < shown; ++i)
    {
        // A silenced beat loses its selection and accent on the grid alone; the masks keep both,
        // so they return when the beat sounds again.
        const bool audible = std::find (silent.begin(), silent.end(), i) == silent.end();
        grid.setSelected (BeatMask::isSet (beatMask, i) && audible, i);
        grid.setAccented (BeatMask::isSet (accentMask, i) && audible, i);
    }
    // A rebuilt grid is refreshed after the loop, so its pads are drawn with the new states.
    if (rebuilt)
    {
        grid.updateAllPadItems();
        grid.repaint();
    }
}

// Each call moves a beat one step round the cycle of off, plain and accented, in the settings, the
// grid and the engine.
void MetronomePage::toggleBeat (int beat, bool poly)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto& beatMask = poly ? config.polybeatmask : config.currentBeatMask;
    auto& accentMask = poly ? config.polyaccentmask : config.currentAccentMask;
    // Both bits are read before either mask is written, since the masks are references into the
    // settings and the new states depend on the old pair.
    const bool s = BeatMask::isSet (beatMask, beat), a = BeatMask::isSet (accentMask, beat);
    // Off becomes selected without accent, selected becomes accented, and accented becomes off
    // with both bits cleared. An accent bit left on an unselected beat is dropped on the next
    // step.
    const bool selected = !s || !a, accented = s && !a;

    auto& grid = poly ? *polyBeatGrid : *beatGrid;
    // Set directly because updateBeatButtons can return early while a queued meter change is
    // waiting, and the pad would then not react until later.
    grid.setSelected (selected, beat);
    grid.setAccented (accented, beat);
    beatMask = BeatMask::withBeat (beatMask, beat, selected);
    accentMask = BeatMask::withBeat (accentMask, beat, accented);
    // Called once both masks are stored, as the engine is configured from the settings.
    if (state.actionBridge != nullptr)
        state.actionBridge->configMetroFromSettings();
    updateBeatButtons (poly);
}

// Rows 0 to 2 exclude one another, for off, beats and bars, while row 3 is independent. With all
// three settings on, the selection is rows 2 and 3. The bar setting has no effect here while
// visual beats are off.
void MetronomePage::updateVisualMetSelState (juce::SparseSet<int>& selection)
{
    const auto& config = AppState::getInstance()->config;
    selection.clear();
    const auto row = [&selection] (int r) { selection.addRange (juce::Range<int>::withStartAndLength (r, 1)); };
    row (config.metro_visual_beat ? (config.metro_visual_bar ? 2 : 1) : 0);
    if (config.metro_curr_beat)
        row (3);
}

void MetronomePage::metronomeButtonReleased (juce::Component* released)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    // Stopped in every mode, so a touch that has ended cannot still trigger what this timer is
    // waiting for.
    stopTimer (tempoTouchTimerId);
    const bool plusMinus = released == tempoIncreaseButton.get() || released == tempoDecreaseButton.get();

    // In this mode a release does not step the tempo here: it ends the repeat and lets the choice
    // close after a delay. Releases of other components change nothing more.
    if (config.tempo_popup_mode == 0)
    {
        if (plusMinus || released == tempolabel.get())
        {
            stopTimer (tempoRepeatTimerId);
            holdReleased = true;
            tempoTouchActive = false;
            startTimer (tempoChoiceTimerId, TempoTouch::closeAfterRelease);
        }
        return;
    }

    // An open wheel or slider means the press has already done its work, so no step is added.
    // Starting a running timer again restarts its delay, which keeps the views open for the full
    // time after this release.
    if (tempoWheel->isVisible() || tempoSliderView->isVisible())
    {
        startTimer (tempoViewsTimerId, TempoTouch::closeAfterRelease);
        startTimer (tempoChoiceTimerId, TempoTouch::closeAfterRelease);
        updateTempoTextScaleState();
        return;
    }
    if (!plusMinus || state.metronome == nullptr || state.actionBridge == nullptr)
        return;

    // A press too short to open the wheel or slider steps once.
    const double sign = released == tempoIncreaseButton.get() ? 1.0 : -1.0;
    if (config.metroAutoAdvance)
    {
        // The ratio is stepped as a percentage offset from 1: a ratio of 1.05 goes in as 5, and a
        // result of 6 goes back as 1.06. The limits are percentages too.
        const double percent = TempoStep::step ((requestedPreset().tempo_adjust_ratio - 1.0) * 100.0, sign,
                                                minMasterPercent, maxMasterPercent);
        state.actionBridge->setMasterTempoScale (1.0 + percent / 100.0);
        // The new scale changes the badge as well as the tempo label, so the page is refreshed.
        updateButtons (false);
    }
    else
    {
        // Here the step is the configured increment with its sign, and it starts from the engine's
        // tempo and not from the label, which is rounded.
        const double tempo = TempoStep::step (engineTempo(), sign * config.metro_increment_value, minTempo, maxTempo);
        state.actionBridge->setTempo (tempo);
        TunerReadout::setText (*tempolabel, juce::String::formatted ("%.4g", tempo));
    }
}

void MetronomePage::showPresetInfoLabel (int)
{
    // Any alpha above 0 means the hint is already showing or fading, so a repeated call neither
    // restarts the fades nor extends the time. The simple metronome shows no hint.
    if (presetInfoStaticLabel->getAlpha() != 0.0f || AppState::getInstance()->config.use_basic_met)
        return;
    // The two labels cross-fade, and the timer then limits how long the hint stands in for the
    // caption.
    fadeTo (*presetStaticLabel, 0.0f, Times::fade);
    fadeTo (*presetInfoStaticLabel, 1.0f, Times::fade);
    startTimer (presetLabelTimerId, Times::presetInfoShown);
}
