/*
 * Builds the rows of the exercise options and ties each control to the preset field it edits. The
 * constructor creates the title, the scrolling row container and the three sections, then listens
 * for program notices. A control's action fetches the exercise anew, writes one value or list
 * entry, and in nearly every case runs the commit sequence: refresh the panel, notify the
 * metronome views, tell the owner. Actions that change which rows apply lay the panel out again
 * after that. The small add functions share the styling and put each control into the container.
 */
#include "pages/exercises/AutoExerciseOptionsView.h"

#include "controller/ActionBridge.h"
#include "model/MeterSubdivInfo.h"
#include "model/RecordLimits.h"
#include "pages/exercises/ExerciseViewRefresh.h"
#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

#include <cmath>

namespace
{
/** Colours of the panel (ARGB). */
struct Colours
{
    static constexpr juce::uint32 label = 0xc8dcdcdc;
    static constexpr juce::uint32 textButton = 0xff65aacc;
    static constexpr juce::uint32 separator = 0xff1a1a1a;
    static constexpr juce::uint32 stepValue = 0xffffffaa;
    static constexpr juce::uint32 levelThumb = 0xffdddddd;
    static constexpr juce::uint32 levelBackground = 0xff333333;
    static constexpr juce::uint32 levelTrack = 0xff336699;
    static constexpr juce::uint32 levelValue = 0xffffffdd;
};

/** Fonts, value boxes and ranges of the controls. */
struct Controls
{
    static constexpr float labelFont = 16.0f, titleFont = 18.0f;
    static constexpr float labelMinimumScale = 0.7f; // a row text shrinks this far before it is cut
    static constexpr int stepBoxW = 50, stepBoxH = 36;
    static constexpr int levelBoxW = 50, levelBoxH = 22;
    static constexpr double levelMin = -12.0, levelMax = 0.0, levelDefault = -3.0; // dB
    static constexpr double intervalMin = -12.0, intervalMax = 12.0;               // semitones
    static constexpr double transposeOctavesMax = 4.0, countLimitMax = 100.0, repeatMax = 100.0;
    // Taken from the model's limits and not written out here, so the slider's range follows that
    // constant when it changes.
    static constexpr double degreeOctavesMax = RecordLimits::maxDegreeOctaves;
};

int truncated (double sliderValue)
{
    return (int)sliderValue; // toward zero; the sliders hold whole numbers
}
} // namespace

//==============================================================================
AutoExerciseOptionsView::AutoExerciseOptionsView()
{
    titleLabel = makeLabel (TRANS ("Exercise Options"), false);
    titleLabel->setFont (juce::Font (Controls::titleFont, juce::Font::bold));
    titleLabel->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (*titleLabel);

    closeButton.setImages (ResourceDrawings::create ("close-cross.svg").get());
    closeButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    // The owner installs onDismiss after construction, so it is tested at the click and not here.
    closeButton.onClick = [this]
    {
        if (onDismiss)
            onDismiss();
    };
    addAndMakeVisible (closeButton);

    addAndMakeVisible (viewport);
    // The row container is a member, so the viewport must not own it; passing true would make it
    // delete the member.
    viewport.setViewedComponent (&rowContainer, false);
    viewport.setScrollBarsShown (true, false);
    // Mouse drags scroll the rows as touches do, which is why addSwitch has to exempt the switches
    // from it.
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);

    createDroneRows();
    for (size_t i = 0; i < separators.size(); ++i)
    {
        separatorRects[i].setFill (juce::FillType (juce::Colour (Colours::separator)));
        separators[i] = std::make_unique<DrawableComponent> (separatorRects[i]);
        // The bars are decoration: a click or drag that starts on one goes through to the
        // container, so it can still scroll.
        separators[i]->setInterceptsMouseClicks (false, false);
        rowContainer.addAndMakeVisible (*separators[i]);
    }
    createTransposeRows();
    createDegreeRows();

    // Listening starts after all rows exist, because a notice can lead to updateState, which works
    // on every control.
    auto& state = *AppState::getInstance();
    state.suspendedBroadcaster.addChangeListener (this);
    state.metronomeBroadcaster.addChangeListener (this);
    // getPreset cannot be installed yet, so this first refresh shows the panel's own default
    // exercise. The owner's exercise appears with the next refresh after getPreset is set.
    updateState();
}

// The broadcasters keep plain pointers to their listeners, so both registrations made in the
// constructor must be undone here, or a later notice would reach a destroyed panel.
AutoExerciseOptionsView::~AutoExerciseOptionsView()
{
    auto& state = *AppState::getInstance();
    state.suspendedBroadcaster.removeChangeListener (this);
    state.metronomeBroadcaster.removeChangeListener (this);
}

// Called anew inside each action, which keeps no reference between clicks, so a preset replaced
// while the panel is open is picked up by the next change. Use the result at once and do not store
// it.
DroneSequencePreset& AutoExerciseOptionsView::exercise()
{
    return getPreset ? getPreset() : ownExercise;
}

//==============================================================================
std::unique_ptr<juce::Label> AutoExerciseOptionsView::makeLabel (const juce::String& text, bool)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setFont (juce::Font (Controls::labelFont, juce::Font::plain));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setColour (juce::Label::textColourId, juce::Colour (Colours::label));
    return label;
}

// Radio groups work among the children of one parent, and all rows share one container, so each
// set needs its own number: 1 for the transposition modes, 2 for its direction, 3 for the degree
// direction. The buttons are not made to toggle on a click; a click only runs its action, and the
// refresh that follows shows the choice.
std::unique_ptr<juce::TextButton> AutoExerciseOptionsView::makeTextButton (const juce::String& text, int radioGroup,
                                                                           int connectedEdges, juce::Colour colour)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->setRadioGroupId (radioGroup);
    button->setConnectedEdges (connectedEdges);
    button->setColour (juce::TextButton::buttonOnColourId, colour);
    // The same colour fills the button when on and writes its text when off, with black text on
    // the fill, so the chosen button appears inverted.
    button->setColour (juce::TextButton::textColourOffId, colour);
    button->setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    return button;
}

void AutoExerciseOptionsView::configureStepSlider (juce::Slider& slider)
{
    slider.setLookAndFeel (&stepSliderLookAndFeel);
    slider.setSliderStyle (juce::Slider::IncDecButtons);
    // The box is read-only, so values change in steps and typed text never has to be parsed, which
    // matters where the box shows names such as "None".
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, true, Controls::stepBoxW, Controls::stepBoxH);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (Colours::stepValue));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    // With the wheel off, the slider passes wheel movement on to its parents, so the panel scrolls
    // instead of changing a value under the pointer.
    slider.setScrollWheelEnabled (false);
}

void AutoExerciseOptionsView::addRowLabel (std::unique_ptr<juce::Label>& label, const juce::String& text,
                                           bool accessible)
{
    label = makeLabel (text, false);
    label->setMinimumHorizontalScale (Controls::labelMinimumScale);
    // False keeps the label from screen readers. It is passed for rows whose slider carries the
    // same text as its title, which would otherwise be read twice.
    label->setAccessible (accessible);
    rowContainer.addAndMakeVisible (*label);
}

void AutoExerciseOptionsView::addSwitch (SwitchButton& button, const juce::String& text, std::function<void()> action)
{
    // The member switches are constructed with an empty name, so the text for name and
    // accessibility title is supplied here.
    button.setName (text);
    button.setTitle (text);
    // A drag that starts on a switch is a click on it, not a scroll.
    button.setViewportIgnoreDragFlag (true);
    button.onClick = std::move (action);
    rowContainer.addAndMakeVisible (button);
}

void AutoExerciseOptionsView::addTextButton (std::unique_ptr<juce::TextButton>& button, const juce::String& text,
                                             int radioGroup, int edges, std::function<void()> action)
{
    button = makeTextButton (text, radioGroup, edges, juce::Colour (Colours::textButton));
    button->setLookAndFeel (&textButtonLookAndFeel);
    button->onClick = std::move (action);
    rowContainer.addAndMakeVisible (*button);
}

void AutoExerciseOptionsView::addStepSlider (juce::Slider& slider, const juce::String& title, double min, double max,
                                             std::function<void (int)> action)
{
    configureStepSlider (slider);
    // The step of 1 keeps the slider on whole numbers, so the conversion to int in the callback
    // loses nothing.
    slider.setRange (min, max, 1.0);
    slider.setTitle (title);
    slider.setWantsKeyboardFocus (true);
    // The callback lives inside the slider it refers to, so the captured reference cannot outlast
    // it. The slider passed in must stay where it is; here they are all members.
    slider.onValueChange = [&slider, action = std::move (action)] { action (truncated (slider.getValue())); };
    rowContainer.addAndMakeVisible (slider);
}

//==============================================================================
void AutoExerciseOptionsView::createDroneRows()
{
    addRowLabel (useDronesLabel, TRANS ("Use Drones"));
    addSwitch (useDronesSwitch, TRANS ("Use Drones"),
               [this]
               {
                   // The click has already flipped the switch, so its state is the wanted value.
                   // The refresh comes before the new layout, so that rows are placed by the
                   // updated exercise.
                   exercise().enable_drones = useDronesSwitch.getToggleState();
                   updateAfterChange();
                   relayout (true);
               });

    // One label and one switch for each entry of droneRows, in its order. The table holds marked
    // but untranslated texts, so they are translated here, when the panel is built.
    for (size_t i = 0; i < droneRows.size(); ++i)
    {
        const auto text = juce::translate (droneRows[i].text);
        addRowLabel (droneLabels[i], text);
        droneSwitches[i] = std::make_unique<SwitchButton> (text);
        // The switch does not read its own state: the list decides.
        addSwitch (*droneSwitches[i], text,
                   [this, interval = droneRows[i].interval]
                   {
                       // The interval was copied into the callback, so the fourth row always
                       // toggles 7 and the fifth -5, whatever the other rows do.
                       toggleDroneInterval (exercise(), interval);
                       updateAfterChange();
                   });
    }

    addRowLabel (droneLevelLabel, TRANS ("Drones Level"), false);
    auto& level = droneLevelSlider;
    level.setSliderStyle (juce::Slider::LinearHorizontal);
    // Unlike the step sliders, this box can be typed into; the range below limits an entry to
    // whole steps from -12 to 0 dB.
    level.setTextBoxStyle (juce::Slider::TextBoxRight, false, Controls::levelBoxW, Controls::levelBoxH);
    level.setRange (Controls::levelMin, Controls::levelMax, 1.0);
    level.setTextValueSuffix (" " + TRANS ("dB"));
    level.setColour (juce::Slider::thumbColourId, juce::Colour (Colours::levelThumb));
    level.setColour (juce::Slider::backgroundColourId, juce::Colour (Colours::levelBackground));
    level.setColour (juce::Slider::trackColourId, juce::Colour (Colours::levelTrack));
    level.setColour (juce::Slider::textBoxTextColourId, juce::Colour (Colours::levelValue));
    level.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    level.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    level.setScrollWheelEnabled (false);
    // JUCE resets on a double click and on a click with its single-click modifier, Alt.
    level.setDoubleClickReturnValue (true, Controls::levelDefault);
    level.setTitle (TRANS ("Drones Level"));
    level.setWantsKeyboardFocus (true);
    // The level takes effect at the next rebuild of the exercise: no commit.
    level.onValueChange = [this] { exercise().drone_main_level = (float)std::round (droneLevelSlider.getValue()); };
    rowContainer.addAndMakeVisible (level);
}

void AutoExerciseOptionsView::createTransposeRows()
{
    addRowLabel (transposeLabel, TRANS ("Transpose Every Repeat"));
    addSwitch (transposeSwitch, TRANS ("Transpose Every Repeat"),
               [this]
               {
                   // On always starts with transposition by an interval.
                   exercise().auto_trans_mode = transposeSwitch.getToggleState() ? 1 : 0;
                   // Switching off stores mode 0, so a choice of Major Scale or Circle of 5ths is
                   // not remembered: switching on again begins at mode 1.
                   updateAfterChange();
                   relayout (true);
               });

    const juce::String modeTexts[] = { TRANS ("Interval"), TRANS ("Major Scale"), TRANS ("Circle of 5ths") };
    const int modeEdges[] = { juce::Button::ConnectedOnRight,
                              juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                              juce::Button::ConnectedOnLeft };
    // Modes are the button index plus one, because 0 means off: Interval is 1, Major Scale 2 and
    // Circle of 5ths 3. Reordering the texts would change what the stored numbers mean.
    for (size_t i = 0; i < transposeModeButtons.size(); ++i)
        addTextButton (transposeModeButtons[i], modeTexts[i], 1, modeEdges[i],
                       [this, mode = (int)i + 1]
                       {
                           exercise().auto_trans_mode = mode;
                           updateAfterChange();
                           relayout (true);
                       });

    addRowLabel (intervalLabel, TRANS ("Interval"));
    // The sign carries the direction: -12 is an octave down for each repeat and 12 an octave up.
    // The direction buttons below write to the same field.
    addStepSlider (intervalSlider, TRANS ("Interval"), Controls::intervalMin, Controls::intervalMax,
                   [this] (int v)
                   {
                       exercise().auto_trans_value = v;
                       updateAfterChange();
                   });
    intervalSlider.textFromValueFunction = [] (double v) { return intervalText (truncated (v)); };

    addRowLabel (transposeDirectionLabel, TRANS ("Direction"));
    // Only the sign is stored: with an interval of 5 semitones, Down leaves -1 and not -5. Each
    // button keeps its own copy of this lambda, since the local one ends with the function.
    auto setTransposeDirection = [this] (int direction)
    {
        exercise().auto_trans_value = direction; // the interval's size is not kept
        updateAfterChange();
    };
    addTextButton (transposeDownButton, TRANS ("Down"), 2, juce::Button::ConnectedOnRight,
                   [setTransposeDirection] { setTransposeDirection (-1); });
    addTextButton (transposeUpButton, TRANS ("Up"), 2, juce::Button::ConnectedOnLeft,
                   [setTransposeDirection] { setTransposeDirection (1); });

    addRowLabel (transposeOctaveLabel, TRANS ("Octave Limit"), false);
    addStepSlider (transposeOctaveSlider, TRANS ("Octave Limit"), 1.0, Controls::transposeOctavesMax,
                   [this] (int v)
                   {
                       exercise().auto_trans_octlimit = v;
                       updateAfterChange();
                   });

    addRowLabel (countLimitLabel, TRANS ("Count Limit"), false);
    // Zero is a valid setting here, shown as "None" by the text function below, so this range
    // starts at 0 while the other counts start at 1.
    addStepSlider (countLimitSlider, TRANS ("Count Limit"), 0.0, Controls::countLimitMax,
                   [this] (int v)
                   {
                       exercise().auto_trans_countlimit = v;
                       updateAfterChange();
                       // Lays the rows out again inside the present panel size; the owner is not
                       // asked to resize.
                       relayout (false);
                   });
    countLimitSlider.textFromValueFunction = [] (double v)
    { return truncated (v) == 0 ? TRANS ("None") : juce::String (truncated (v)); };
    // Its starting value without a notice: opening the panel must not commit.
    countLimitSlider.setValue (Controls::countLimitMax, juce::dontSendNotification);

    addRowLabel (lockKeyLabel, TRANS ("Prevent Transposing Key"));
    addSwitch (lockKeySwitch, TRANS ("Prevent Transposing Key"),
               [this]
               {
                   exercise().auto_trans_lock_key = lockKeySwitch.getToggleState();
                   updateAfterChange();
               });
    addRowLabel (ignoreFermataLabel, TRANS ("Ignore Sustained Drones"));
    addSwitch (ignoreFermataSwitch, TRANS ("Ignore Sustained Drones"),
               [this]
               {
                   exercise().auto_trans_ignore_fermata = ignoreFermataSwitch.getToggleState();
                   updateAfterChange();
               });

    addRowLabel (repeatLabel, TRANS ("Pattern Repeat Count"), false);
    // The smallest count is 1, so the panel cannot store a pattern that repeats zero times.
    addStepSlider (repeatSlider, TRANS ("Pattern Repeat Count"), 1.0, Controls::repeatMax,
                   [this] (int v)
                   {
                       exercise().auto_trans_repeat = v;
                       updateAfterChange();
                   });
}

void AutoExerciseOptionsView::createDegreeRows()
{
    addRowLabel (degreeLabel, TRANS ("Remain in Key - Shift Start Degree Every Repeat"));
    addSwitch (degreeSwitch, TRANS ("Remain in Key - Shift Start Degree Every Repeat"),
               [this]
               {
                   // The field holds the direction itself, with 0 for no shift. A shift set to
                   // Down (-1) is lost when switched off, and switching on again gives 1, which is
                   // Up.
                   exercise().incr_degree = degreeSwitch.getToggleState() ? 1 : 0;
                   updateAfterChange();
                   relayout (true);
               });

    addRowLabel (degreeDirectionLabel, TRANS ("Direction"));
    // Both buttons write a nonzero direction, so neither can turn the shift off; that is left to
    // the switch above.
    auto setDegreeDirection = [this] (int direction)
    {
        exercise().incr_degree = direction;
        updateAfterChange();
    };
    addTextButton (degreeDownButton, TRANS ("Down"), 3, juce::Button::ConnectedOnRight,
                   [setDegreeDirection] { setDegreeDirection (-1); });
    addTextButton (degreeUpButton, TRANS ("Up"), 3, juce::Button::ConnectedOnLeft,
                   [setDegreeDirection] { setDegreeDirection (1); });

    addRowLabel (degreeOctaveLabel, TRANS ("Octave Limit"), false);
    addStepSlider (degreeOctaveSlider, TRANS ("Octave Limit"), 1.0, Controls::degreeOctavesMax,
                   [this] (int v)
                   {
                       exercise().incr_octlimit = v;
                       updateAfterChange();
                   });
}

//==============================================================================
juce::String AutoExerciseOptionsView::intervalText (int v)
{
    // Stays empty without a catalogue, so the size check below then fails for every value and the
    // plain number is returned.
    juce::StringArray names;
    if (const auto* catalogue = AppState::getInstance()->meterSubdivInfo)
        names = catalogue->intervalStepNames;
    // The names are indexed by size without sign. The comparison is made in 64 bits, because the
    // absolute value of the smallest int does not fit an int; the narrower call runs only once the
    // size is known to be in range. With 13 names, -7 uses entry 7, while 13 is beyond the list
    // and gives -1.
    const int size = std::abs ((juce::int64)v) < names.size() ? std::abs (v) : -1;
    if (size < 0)
        return juce::String::formatted ("%d", v);
    // Zero gets no sign, just the first name. The plain number above has a minus where needed but
    // no plus.
    return juce::String (v > 0 ? "+" : v < 0 ? "-" : "") + names[size];
}

void AutoExerciseOptionsView::toggleDroneInterval (DroneSequencePreset& e, int interval)
{
    // The list order is the order of switching on: from 0, 7, toggling 7 leaves 0, and toggling 12
    // then gives 0, 12. Only the first match goes, so a value listed twice remains listed after
    // one toggle.
    auto& list = e.DroneIntervalList;
    if (auto it = std::find (list.begin(), list.end(), interval); it != list.end())
        list.erase (it);
    else
        list.push_back (interval);
}

// The order matters: the panel refreshes first, so whoever receives the two notices finds it
// agreeing with the exercise, and the owner hears last. Without a bridge or an installed
// onChanged, that notice is skipped and the change still stands.
void AutoExerciseOptionsView::updateAfterChange (bool)
{
    updateState();
    if (auto* bridge = AppState::getInstance()->actionBridge)
        bridge->updateMetronomeViews();
    if (onChanged)
        onChanged();
}

// Showing or hiding rows does not alter the panel's bounds, so resized() is called directly. It
// must run before the owner is told, because the layout sets contentHeight, from which the owner
// can take the new size.
void AutoExerciseOptionsView::relayout (bool askForResize)
{
    resized();
    if (askForResize && onResizeNeeded)
        onResizeNeeded (this);
}

void AutoExerciseOptionsView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The shared helper decides whether this notice calls for a refresh, given the panel and the
    // sender. The refresh sends nothing out, so it cannot start a commit.
    if (exerciseViewRefreshesOn (*this, source))
        updateState();
}
