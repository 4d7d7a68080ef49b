// The sound page kept in step with the settings: its labels, toggles and what
// shows, and the string pads of the chosen tuning with the tuning's instrument
// and temperament.
#include "controller/ActionBridge.h"
#include "engine/AudioRecorder.h"
#include "engine/MvxTransportSource.h"
#include "engine/PatchConfig.h"
#include "model/MeterSubdivInfo.h"
#include "model/NotationType.h"
#include "model/StringTuning.h"
#include "model/TuningManager.h"
#include "pages/tonegen/StringPictures.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/TunerReading.h"
#include "state/AppState.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXLookAndFeel.h"

#include <cmath>

namespace
{
constexpr juce::uint32 temperamentOnText = 0xffff994c, temperamentOffText = 0xffcccccc;
constexpr juce::uint32 sustainOnCaption = 0xff0a0a0a, sustainOffCaption = 0xffdddddd;
// isJapanese tests a closed range between these two, so every notation constant numbered from the
// first to the last counts as Japanese. A new notation placed between them would be given the
// Japanese font as well.
constexpr int firstJapaneseNotation = kNotationJapanese1, lastJapaneseNotation = kNotationJapanese2Flat;
constexpr int amberColour = 5, normalColour = 4; // readoutColours

/** The segment buttons of a segmented string tuning. */
struct SegmentColours
{
    // The colours are ARGB, alpha first: 0xb2 is 178 of 255, about 70 percent opaque, and 0xe6 is
    // about 90 percent.
    static constexpr juce::uint32 button = 0xb21a1a1a, buttonOn = 0xe6333333, text = 0xe6ffffff, textOn = 0xffffff66;
};
// Buttons that share a parent and this id switch each other off, so one segment is lit at a time.
// Another radio group in the same parent would need a different id.
constexpr int segmentRadioGroup = 0x5e61;

/** The string tuner selects this temperament once for an orchestral tuning. */
constexpr const char* orchestralCategory = "Orchestral";
constexpr const char* orchestralTemperament = "Stretched Perfect 5ths";

bool isJapanese (int notation)
{
    return notation >= firstJapaneseNotation && notation <= lastJapaneseNotation;
}

void setToggle (juce::Button& b, bool on)
{
    // The state is set silently. With a notification the button's listeners would run as if the
    // player had pressed it, in the middle of a refresh.
    b.setToggleState (on, juce::dontSendNotification);
}
} // namespace

//==============================================================================
void ToneGenPage::updateButtons()
{
    // The order of the steps matters. The display transposition from step 2 is used in steps 9 and
    // 10, and toggles set in steps 4, 6 and 16 are read back further down as the state of the
    // page.
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto* bridge = state.actionBridge;
    auto* tuning = state.tuningManager;
    const bool stringTuner = playType == TonePlayType::stringTuner;
    const bool keyboard = playType == TonePlayType::keyboard;
    const bool grid = playType == TonePlayType::pitchGrid;

    // 1. The pitch grid's names follow the notation and key.
    if (grid)
        toneGridView.getGrid().setNotesAndLabels();

    // 2. What the names are shifted by.
    refreshDisplayOffset();
    // The string tuner shows its notes untransposed: with 0 here, step 9 names the key as stored
    // and step 10 gives pitch class 0 and the normal colour. The setting itself is left alone, and
    // step 20 still reads it.
    displayTransposeNote = stringTuner ? 0 : config.transpose_note;

    // 3. Mode and range: the family and its level (an unknown value shows nothing).
    const auto mode = TunerReadout::modeTexts (config);
    setTextIf (skillModeLabel, mode.family);
    setTextIf (skillRangeLabel, mode.level);
    modeButton.setTitle (juce::translate ("Mode and Range") + " " + mode.family + " " + mode.level);

    // 4. Temperament toggle, metronome and tempo.
    if (temperamentButton != nullptr)
        setToggle (*temperamentButton, config.use_custom_temperament);
    // Without a bridge or a metronome the toggle keeps its last state.
    if (metronomeToggleButton != nullptr && bridge != nullptr && state.metronome != nullptr)
        setToggle (*metronomeToggleButton, bridge->isMetronomeEnabled());
    const auto tempoText =
        juce::String::formatted ("%d ", TunerReadout::roundToInt (config.tempo)) + juce::translate ("BPM");
    setTextIf (tempoLabel, tempoText);
    if (metronomeToggleButton != nullptr)
        metronomeToggleButton->setTitle (juce::translate ("Metronome") + tempoText);

    // 5. The temperament button's label.
    const bool tempered = temperamentButton != nullptr && temperamentButton->getToggleState();
    // The toggle set in step 4 decides, not the setting directly, so a page without the button
    // gets the texts for an untempered scale.
    const auto temperament = TunerReadout::temperamentTexts (tempered, tuning);
    setTextIf (temperamentLabel, temperament.label);
    if (temperamentButton != nullptr)
        temperamentButton->setTitle (temperament.title);

    // 6. The string tuner's way to the target tuner, playback and listening.
    setShownIf (targetTunerButton, stringTuner);
    if (bridge != nullptr)
    {
        const bool playing = state.transportSource != nullptr && state.transportSource->isPlaying();
        setToggle (showPlayRecButton, playing || bridge->isRecording());
        setToggle (micButton, bridge->micTrackingEnabled);
        // These go to the front of their siblings without taking keyboard focus. The list type is
        // spelled out because the pointers have different component types, from which a plain
        // braced list could not deduce one.
        for (juce::Component* c :
             std::initializer_list<juce::Component*>{ &interval1Button, &interval2Button, &interval3Button,
                                                      &intervalInfoLabel, &recommendedImage, &recommendedLabel })
            c->toFront (false);
    }

    // 7. The temperament line over the page.
    if (config.use_custom_temperament)
    {
        const auto name = tuning != nullptr ? tuning->getTemperament() : juce::String();
        setTextIf (topTemperamentLabel, juce::translate (name) + " " + juce::translate ("Temperament"));
        setColourIf (topTemperamentLabel, juce::Colour (temperamentOnText));
        setShownIf (topInfoLabel, true);
        setShownIf (equalCentsOffsetLabel, true);
        setAlphaIf (keyNoteLabel, 1.0f);
    }
    else
    {
        setTextIf (topTemperamentLabel, juce::translate ("Equal Temperament"));
        setColourIf (topTemperamentLabel, juce::Colour (temperamentOffText));
        setShownIf (topInfoLabel, false);
        setShownIf (equalCentsOffsetLabel, false);
        // Equal temperament has the same intervals in every key, so the key is dimmed to half
        // rather than hidden.
        setAlphaIf (keyNoteLabel, 0.5f);
    }

    // 8. Japanese note names need the font with their script.
    const float noteHeight = noteNameLabel.getFont().getHeight();
    if (isJapanese (gNotationType))
        noteNameLabel.setFont (MVXLookAndFeel::getUniversalFont().withHeight (noteHeight));
    else
        noteNameLabel.setFont (juce::Font (noteHeight));

    // 9. Key, octave and reference.
    const auto keyAccidentals = config.key_note_sharp ? kAccidentalsSharps : kAccidentalsFlats;
    // The key is rounded to a whole note and lowered by the shown transposition: key 5 with
    // transposition 2 is named as note 3. The result can be negative, as key 0 with transposition
    // 2 gives -2, so the naming function has to accept that.
    setTextIf (keyNoteLabel, juce::translate ("Key:") + " " +
                                 KavoAudio::TuningManager::getNoteNameOnlyCommon (
                                     (int)std::lround (config.key_note) - displayTransposeNote, keyAccidentals));
    setTextIf (octaveButtonNumLabel, juce::String::formatted ("%d", wheelOctave));
    setTextIf (aRefLabel, juce::String::formatted ("A = %4.1fHz", config.reference_freq));

    // 10. The transposition, named by its pitch class.
    const int pc = ((displayTransposeNote % 12) + 12) % 12;
    // The remainder in C++ keeps the sign, so the second addition of 12 brings pc into 0 to 11: a
    // transposition of -3 gives -3, then 9, and 14 gives 2. That makes it a valid index for the
    // names below.
    if (config.notation_type == kNotationCarnatic || config.notation_type == kNotationHindustani)
    {
        const auto shruti = juce::translate ("Shruti") + ": " + KavoAudio::TuningManager::getShrutiName (pc);
        setTextIf (transposeLabel, shruti);
        setTextIf (transposeInfoLabel, shruti);
    }
    else
    {
        const auto name = objNoteNames[pc];
        // Only a positive number needs its sign added, since the conversion writes the minus
        // itself: 2 reads (+2), -3 reads (-3) and 0 reads (0).
        setTextIf (transposeLabel,
                   name + " (" + (displayTransposeNote > 0 ? "+" : "") + juce::String (displayTransposeNote) + ")");
        setTextIf (transposeInfoLabel, juce::translate ("Transpose") + ": " + name);
    }
    // The colour follows the pitch class and not the number, so a shift of a whole octave, 12 or
    // -12, stays in the normal colour.
    const auto transposeColour = readoutColours[pc != 0 ? amberColour : normalColour];
    setColourIf (transposeLabel, transposeColour);
    setColourIf (transposeInfoLabel, transposeColour);
    // The reference is compared as a whole number: 440.4 rounds to 440 and keeps the normal colour
    // although the label shows the decimal, while 440.5 rounds to 441 and turns amber.
    setColourIf (aRefLabel, readoutColours[std::lround (config.reference_freq) == 440 ? normalColour : amberColour]);
    auto& keys = pianoKeyboard.keyboard;
    // The keyboard takes the pitch class, never the signed transposition, and repaints only when
    // it has changed, because this refresh can run often with nothing new.
    if (keys.transposeOffset != pc)
    {
        keys.transposeOffset = pc;
        keys.repaint();
    }
    // Switched off, the live-note tint goes at once; the readout brings it back.
    if (keys.showLiveNote && !config.show_keyboard_note_tuner)
    {
        keys.showLiveNote = false;
        keys.repaint();
    }

    // 11. Scrolling of the pitch grid or the keyboard.
    setToggle (scrollLockButton, grid ? config.grid_scroll_lock : config.piano_scroll_lock);
    toneGridView.getGrid().useUniversalFont = isJapanese (gNotationType);
    pianoKeyboard.setScrollLock (config.piano_scroll_lock);
    pianoKeyboard.setKeyWidthMode (config.piano_key_width_mode);

    // 12. The grid's statistics mode.
    setToggle (liveStatsButton, config.grid_stats_mode);
    // The mode is passed on only when it differs, so an ordinary refresh does not switch the grid
    // again.
    if (toneGridView.statsMode != config.grid_stats_mode)
        toneGridView.setStatsMode (config.grid_stats_mode);

    // 13. The instrument.
    const auto patchName =
        state.currentPatch != nullptr ? juce::translate (juce::String (state.currentPatch->name)) : juce::String();
    setTextIf (instrumentLabel, patchName);
    instrumentButton.setTitle (juce::translate ("Choose Instrument") + " " + patchName);

    // 14.
    updateRecordingLabel();

    // 15. Listening: the interval voices and their helpers show with the microphone.
    const bool listening = micButton.getToggleState();
    // The microphone toggle from step 6 is the source here, so without a bridge these keep
    // following its last state.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &interval1Button, &interval2Button, &interval3Button, &intervalInfoLabel, &holdFirstButton,
             &recommendedImage, &recommendedLabel })
        setShownIf (*c, listening);
    const auto* names = state.meterSubdivInfo != nullptr ? &state.meterSubdivInfo->intervalNames : nullptr;
    KavoTextButton* intervals[] = { &interval1Button, &interval2Button, &interval3Button };
    for (size_t i = 0; i < std::size (intervals); ++i)
    {
        // The interval is held to -12 to 12 and moved up to a row from 0 to 24: -12 is row 0, 0 is
        // row 12 and 7 is row 19. The name table therefore needs 25 rows in that order.
        const int row = (int)std::lround (juce::jlimit (-12.0f, 12.0f, config.listenInterval[i])) + 12;
        intervals[i]->setButtonText (names != nullptr ? (*names)[row] : juce::String());
        setToggle (*intervals[i], config.listenIntervalEnabled[i]);
    }
    setToggle (keyFollowButton, config.listen_key_follow);
    setShownIf (keyFollowButton, listening && config.use_custom_temperament);
    // The layout depends on whether the page listens, so it is done again only when that differs
    // from the state recorded in layoutListening.
    if (listening != layoutListening)
        resized();

    // 16. Vibrato, sustain and Chord Hold.
    setToggle (vibratoButton, config.autovib_enabled);
    setShownIf (vibratoButton, playType == TonePlayType::pitchWheel);
    const bool sustained = bridge != nullptr && bridge->isSustained();
    setToggle (sustainButton, sustained);
    setToggle (susButton, sustained);
    // Chord Hold is offered only on the keyboard and only while sustain is on, which is why the
    // sustain toggle must be set first. It is lit for sustain mode 0.
    setShownIf (chordHoldButton, keyboard && susButton.getToggleState());
    setToggle (chordHoldButton, config.piano_sustain_mode == 0);
    setColourIf (sustainStaticLabel, juce::Colour (sustained ? sustainOnCaption : sustainOffCaption));

    // 17. The statistics widgets, where the layout keeps room for them (the
    // horizontal keyboard and grid pages put the bar tuner there).
    const bool statsRoom = fullPage && (!keyboard || tallLayout) && (!(keyboard || grid) || verticalLayout);
    // Spelled out, the keyboard needs the full page in a layout both tall and vertical, the pitch
    // grid needs the full page in a vertical layout, and the other play types need just the full
    // page.
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{ &pitchStatsBar, &totalDurationLabel, &tapStatsLabel })
        setShownIf (*c, statsRoom && config.show_percent_intune);
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{ &streakIcon, &timeCounterLabel, &streakDaysLabel })
        setShownIf (*c, statsRoom && config.show_time_streaks);

    // 18.
    setToggle (exerciseButton, isExercisePanelShown());

    // 19.
    toneWheel.updateLabels();
    updateKeyStringGrid();

    // 20. Quick transpositions, lit also for the same pitch class an octave away.
    const int t = config.transpose_note;
    // The settings must hold at least as many quick transpositions as there are buttons, since the
    // button count bounds the loop.
    for (size_t i = 0; i < quickTransposeButtons.size(); ++i)
    {
        const int q = config.quick_transpose[i];
        auto& b = *quickTransposeButtons[i];
        b.setButtonText (TunerReadout::transposeName (q));
        // The other octave is sought towards and past zero: at -3 the button for 9 is lit too, at
        // 2 the one for -10. At 0 the partner is -12, not 12.
        setToggle (b, q == t || q == (t < 0 ? t + 12 : t - 12));
    }
}

void ToneGenPage::updateMisc()
{
    auto& config = AppState::getInstance()->config;

    recordPlaybackView.updateState();
    recordPlaySidebar.updateState();

    // The stored mode is clamped before it selects a threshold family, so an out-of-range setting
    // falls back to the nearest valid one. Both tuner views get the same family and timbre limit,
    // which keeps their judgement of a note alike.
    const int family = juce::jlimit (0, MVConfig::numFamilies - 1, config.damp_mode);
    pitchTargetView.timbreLimit = config.timbre_limit;
    pitchTunerBar.timbreLimit = config.timbre_limit;
    pitchTargetView.setupCentThresholds (config, family);
    pitchTunerBar.setupCentThresholds (config, family);
    if (pitchTunerBar.showOnsetMarker != config.show_keyboard_onsets)
    {
        pitchTunerBar.showOnsetMarker = config.show_keyboard_onsets;
        pitchTunerBar.updateState();
    }

    setShownIf (vibratoButton, playType == TonePlayType::pitchWheel);
    // Only the vertical keyboard layout places it: shown elsewhere it would stand
    // where some other layout left it.
    if (fullPage && keyOptionsButton != nullptr)
        setShownIf (*keyOptionsButton, playType == TonePlayType::keyboard && verticalLayout);

    // The grid sets its own drag mode (touch and pen drags scroll while no press
    // holds a note): a refresh during a glissando must not make it scroll.

    updateKeyStringGrid();
}

//==============================================================================
void ToneGenPage::updateKeyStringGrid()
{
    // The pads follow the grid's size from here: the grid lays nothing out itself.
    const auto refreshPads = [this] { keyStringGrid.refreshGrid (false); };
    // A hidden page only has its pads laid out. Tuning names, pictures and the instrument and
    // temperament rules wait for a refresh while it is showing, so a hidden page cannot change the
    // sound.
    if (!isShowing())
    {
        refreshPads();
        return;
    }

    auto& state = *AppState::getInstance();
    auto& config = state.config;
    if (playType != TonePlayType::stringTuner)
    {
        if (temperamentButton != nullptr)
            temperamentButton->setEnabled (true);
        refreshPads();
        return;
    }

    const auto* tunings = state.tuningManager;
    const auto* tuning =
        tunings != nullptr ? tunings->getStringTuning (config.selected_tuning_group, config.selected_tuning_group_item)
                           : nullptr;
    setShownIf (vibratoButton, false);
    if (tuning == nullptr)
    {
        refreshPads();
        return;
    }

    // 1. The pads and the segment bar.
    const int noteCount = (int)tuning->notes.size();
    // The pad count must be in place before the refresh, and the loop over the pads in step 2
    // comes after it.
    keyStringGrid.numPads = noteCount;
    keyStringGrid.refreshGrid (false);
    // Buttons are rebuilt only when their number changes. A tuning with the same number of
    // segments reuses them, which keeps the selected segment, and the loop below renames them.
    if ((int)tuning->segments.size() != keyStringGrid.segmentButtons.size())
        rebuildSegmentButtons (*tuning);
    keyStringGrid.segmentSizes.clearQuick();
    for (int size : tuning->segments)
        keyStringGrid.segmentSizes.add (size);
    keyStringGrid.segmentNames = tuning->segmentNames;
    for (int i = 0; i < keyStringGrid.segmentButtons.size(); ++i)
        keyStringGrid.segmentButtons[i]->setButtonText (tuning->segmentNames[i]);
    // The second refresh lays the grid out with the new segment sizes and names, which the first
    // one did not have yet.
    keyStringGrid.refreshGrid (false);

    // 2. Names and pictures of the pads.
    for (int i = 0; i < keyStringGrid.pads.size(); ++i)
    {
        // There may be more pads than notes, so the notes repeat: with 6 notes, pad index 7 shows
        // note 1. An empty tuning shows note 60 on each pad, which also avoids a remainder by
        // zero.
        const int note = noteCount > 0 ? (int)std::lround (tuning->notes[(size_t)(i % noteCount)]) : 60;
        auto& pad = *keyStringGrid.pads[i];
        const auto name = KavoAudio::TuningManager::getNoteName (note, gNotationType, kAccidentalsOwn);
        if (pad.nameLabel.getText() != name)
            pad.nameLabel.setText (name, juce::dontSendNotification);
        // The list of string kinds may be shorter than the pads. A pad beyond its end takes kind
        // 3.
        const int kind = juce::isPositiveAndBelow (i, (int)tuning->sizes.size()) ? tuning->sizes[(size_t)i] : 3;
        // The pad's own placement (centred, never scaled) stays.
        pad.stringImage.setImage (StringPictures::get (StringPictures::pictureForStringKind (kind)));
    }

    // 3. The tuning's name.
    const auto tuningText = tuning->category.isNotEmpty() ? tuning->category + " - " + tuning->name : tuning->name;
    setTextIf (tuningLabel, tuningText);
    stringTuningButton.setTitle (juce::translate ("Choose String Tuning") + " " + tuningText);

    applyStringTuningRules (*tuning);
}

void ToneGenPage::rebuildSegmentButtons (const KavoAudio::StringTuning& tuning)
{
    auto& grid = keyStringGrid;
    // The old buttons go first, so that the indexes of the new ones match the segments of the
    // tuning.
    grid.segmentButtons.clear();
    const int count = (int)tuning.segments.size();
    for (int i = 0; i < count; ++i)
    {
        auto* b = new KavoTextButton (tuning.segmentNames[i]);
        grid.segmentButtons.add (b);
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (SegmentColours::button));
        b->setColour (juce::TextButton::buttonOnColourId, juce::Colour (SegmentColours::buttonOn));
        b->setColour (juce::TextButton::textColourOffId, juce::Colour (SegmentColours::text));
        b->setColour (juce::TextButton::textColourOnId, juce::Colour (SegmentColours::textOn));
        b->setExplicitFocusOrder (i);
        // Toggling on click together with the radio group makes a click light this button and put
        // out the others.
        b->setClickingTogglesState (true);
        b->setRadioGroupId (segmentRadioGroup, juce::dontSendNotification);
        // Neighbours are drawn joined: of three segments the first is joined on its right, the
        // middle one on both sides and the last on its left.
        b->setConnectedEdges (i == 0           ? juce::Button::ConnectedOnRight
                              : i == count - 1 ? juce::Button::ConnectedOnLeft
                                               : juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        b->addListener (&grid);
        // Adding a child does not hand over ownership in JUCE, so the bar only shows the button
        // and segmentButtons is what keeps hold of it.
        grid.segmentBar.addAndMakeVisible (b);
    }
    // A tuning without segments counts as one, with index 0. Otherwise the last segment is
    // selected: with three, currentSegment is 2. It is set by hand because the button below is lit
    // without a notification.
    grid.numSegments = juce::jmax (1, count);
    grid.currentSegment = juce::jmax (0, count - 1);
    if (count > 0)
        grid.segmentButtons.getLast()->setToggleState (true, juce::dontSendNotification);
}

void ToneGenPage::applyStringTuningRules (const KavoAudio::StringTuning& tuning)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;

    // 4. The tuning's instrument, loaded once: a player's own choice for the string
    // tuner (string_patchname) is kept.
    const auto* patch = state.currentPatch;
    // This runs on each refresh of a showing string tuner, so the conditions must turn false after
    // a load. Storing the name below does that: from then on string_patchname is no longer empty,
    // and later refreshes load nothing until it is cleared.
    if (tuning.instrument.isNotEmpty() && config.string_patchname.isEmpty() &&
        (patch == nullptr || !tuning.instrument.equalsIgnoreCase (juce::String (patch->name))))
    {
        if (auto* bridge = state.actionBridge)
            bridge->loadInstrument (tuning.instrument);
        config.string_patchname = tuning.instrument;
    }

    // 5. The temperament: orchestral tunings select stretched fifths once per
    // tuning choice, the others bring back the player's own temperament.
    auto* temperaments = state.tuningManager;
    // Only the temperament needs the tuning manager, so the instrument above has been dealt with
    // by now.
    if (temperaments == nullptr)
        return;
    if (!tuning.category.equalsIgnoreCase (orchestralCategory))
    {
        // Comparing first avoids setting the same temperament again on each refresh. An empty
        // setting leaves the current temperament in place.
        if (!temperaments->getTemperament().equalsIgnoreCase (config.custom_temperament) &&
            config.custom_temperament.isNotEmpty())
            temperaments->setTemperament (config.custom_temperament);
    }
    else if (!stringTuningAutoTemperamentDone)
    {
        temperaments->setTemperament (orchestralTemperament);
        // The setting is changed along with the temperament, so that both name the same one.
        config.custom_temperament = orchestralTemperament;
        if (fullPage && temperamentButton != nullptr)
            temperamentButton->setEnabled (true);
        // A change message is delivered later from the message loop, so the flag below is already
        // set when a listener refreshes this page. From then on the player can pick another
        // temperament without a refresh replacing it.
        state.tuningBroadcaster.sendChangeMessage();
        stringTuningAutoTemperamentDone = true;
    }
}
