// The assistant's construction: labels, switches, segment buttons, sliders,
// editors, the toolbar with its four section icons, and the broadcasts it hears.
#include "pages/metronome/MetroAssistantView.h"

#include "controller/ActionBridge.h"
#include "state/AppState.h"
#include "widgets/LabelSpec.h"
#include "widgets/ResourceDrawings.h"

namespace
{
using V = MetroAssistantView;

constexpr juce::uint32 labelColour = 0xffb5b5b5;
constexpr juce::uint32 segmentColour = 0xff65aacc;
constexpr juce::uint32 separatorFill = 0xff1a1a1a;
constexpr juce::uint32 toolbarFill = 0xff141414;
// The alpha 0xb2 is about 70 percent, so the dark toolbar shows through the highlight of a
// switched-on tool.
constexpr juce::uint32 toolOnBackground = 0xb2993366;
constexpr float labelFont = 15.0f;
constexpr int centred = juce::Justification::centred;
constexpr int left = juce::Justification::centredLeft;
constexpr int right = juce::Justification::centredRight;

// Ties a label member to its appearance. The pointer to member holds no object, so one constant
// table serves any view instance and buildControls resolves it with this->*.
struct LabelRow
{
    juce::Label V::*label;
    LabelSpec spec;
};

// NEEDS_TRANS only marks a literal for the translation tools and returns it unchanged. The order
// of the rows sets the order in which the labels are added to the content, not their place on
// screen, which comes from updateLayout.
const LabelRow labelTable[] = {
    { &V::endTempoLabel, { "endTempoLabel", NEEDS_TRANS ("Tempo"), labelFont, left, labelColour } },
    { &V::startTempoLabel, { "startTempoLabel", NEEDS_TRANS ("Start Tempo"), labelFont, left, labelColour } },
    { &V::changeByLabel, { "changeByLabel", NEEDS_TRANS ("Change Tempo By"), labelFont, left, labelColour } },
    { &V::tempoChangeLabel,
      { "tempoChangeLabel", NEEDS_TRANS ("Automatic Tempo Change"), labelFont, left, labelColour } },
    { &V::overEveryLabel, { "overEveryLabel", NEEDS_TRANS ("Every"), 12.0f, centred, labelColour, 0.7f } },
    { &V::minTempoLabel, { "minTempoLabel", NEEDS_TRANS ("Min Tempo"), 14.0f, centred, labelColour } },
    { &V::maxTempoLabel, { "maxTempoLabel", NEEDS_TRANS ("Max Tempo"), 14.0f, centred, labelColour } },
    { &V::stopAtLimitLabel,
      { "stopAtLimitLabel", NEEDS_TRANS ("Stop When Limit is Reached"), labelFont, left, labelColour } },
    { &V::beatSilenceLabel,
      { "beatSilenceLabel", NEEDS_TRANS ("Random Beat Silencing"), labelFont, left, labelColour } },
    { &V::silenceChanceLabel,
      { "silenceChanceLabel", NEEDS_TRANS ("Silence Chance:"), labelFont, right, labelColour } },
    { &V::downbeatLabel, { "downbeatLabel", NEEDS_TRANS ("Always Play Downbeats"), labelFont, right, labelColour } },
    { &V::barSilenceLabel, { "barSilenceLabel", NEEDS_TRANS ("Use Bar Silencing"), labelFont, left, labelColour } },
    { &V::timeLimitLabel, { "timeLimitLabel", NEEDS_TRANS ("Time Limit"), labelFont, left, labelColour } },
    { &V::durationLabel, { "durationLabel", NEEDS_TRANS ("Duration"), labelFont, left, labelColour } },
    { &V::limitBarsLabel, { "limitBarsLabel", NEEDS_TRANS ("Bars"), labelFont, right, labelColour } },
    { &V::disableAfterUseLabel,
      { "disableAfterUseLabel", NEEDS_TRANS ("Disable Time Limit After Use"), labelFont, right, labelColour } },
    { &V::maxAudibleLabel, { "maxAudibleLabel", NEEDS_TRANS ("Max Audible Bars"), labelFont, centred, labelColour } },
    { &V::minAudibleLabel, { "minAudibleLabel", NEEDS_TRANS ("Min Audible Bars"), labelFont, centred, labelColour } },
    { &V::maxSilentLabel, { "maxSilentLabel", NEEDS_TRANS ("Max Silent Bars"), labelFont, centred, labelColour } },
    { &V::minSilentLabel, { "minSilentLabel", NEEDS_TRANS ("Min Silent Bars"), labelFont, centred, labelColour } },
};

// Where a slider's text box sits relative to its buttons. The minute, second and hour fields put
// it above, which is why the rows that hold them are taller in the layout.
enum class Box
{
    left,
    above
};

struct SliderRow
{
    juce::Slider V::*slider;
    Box box;
    int boxWidth, boxHeight;
    double minimum, maximum, step;
    // Whether the user can type into the text box. JUCE asks for the opposite, a read-only flag,
    // so buildControls passes it negated.
    bool editable;
    bool bigText; // the tempo look-and-feel
    const char* suffix;
    const char* title; // accessible title; empty: none
};

// Each row is the sole source of its slider's range and step, so a value written from the preset
// is clamped to them: 1200 put into everyBarsSlider becomes 1024. A slider added to the view needs
// a row here and an entry in the destructor's list as well.
const SliderRow sliderTable[] = {
    { &V::everyBarsSlider, Box::left, 60, 40, 1, 1024, 1, false, false, "", NEEDS_TRANS ("Bars") },
    { &V::endTempoSlider, Box::left, 80, 40, 10, 300, 0.1, false, true, "", "" },
    { &V::startTempoSlider, Box::left, 80, 40, 10, 300, 0.1, false, true, "", NEEDS_TRANS ("Min Tempo") },
    { &V::changeBySlider, Box::left, 70, 40, -300, 300, 1, false, true, "", NEEDS_TRANS ("Change Tempo By") },
    { &V::overBarsSlider, Box::left, 60, 40, 1, 1024, 1, false, false, "", "" },
    { &V::rampMinutesSlider, Box::above, 66, 22, 0, 999, 1, false, false, " m", "" },
    { &V::rampSecondsSlider, Box::above, 66, 22, 0, 999, 1, false, false, " s", "" },
    { &V::silenceChanceSlider, Box::left, 50, 24, 5, 95, 1, true, false, "%", NEEDS_TRANS ("Silence Chance:") },
    { &V::limitHoursSlider, Box::above, 66, 22, 0, 999, 1, false, false, " h", NEEDS_TRANS ("hours") },
    { &V::limitMinutesSlider, Box::above, 66, 22, 0, 999, 1, false, false, " m", NEEDS_TRANS ("minutes") },
    { &V::limitSecondsSlider, Box::above, 66, 22, 0, 999, 1, false, false, " s", NEEDS_TRANS ("seconds") },
    { &V::limitBarsSlider, Box::left, 60, 40, 1, 1000, 1, true, false, "", NEEDS_TRANS ("Bars") },
    { &V::maxAudibleSlider, Box::left, 60, 40, 1, 100, 1, true, false, "", NEEDS_TRANS ("Max Audible Bars") },
    { &V::minAudibleSlider, Box::left, 60, 40, 1, 100, 1, true, false, "", NEEDS_TRANS ("Min Audible Bars") },
    { &V::maxSilentSlider, Box::left, 60, 40, 1, 100, 1, true, false, "", NEEDS_TRANS ("Max Silent Bars") },
    { &V::minSilentSlider, Box::left, 60, 40, 1, 100, 1, true, false, "", NEEDS_TRANS ("Min Silent Bars") },
};

struct SwitchRow
{
    SwitchButton V::*button;
    const char* title;
};

const SwitchRow switchTable[] = {
    { &V::tempoChangeSwitch, NEEDS_TRANS ("Automatic Tempo Change") },
    { &V::stopAtLimitSwitch, NEEDS_TRANS ("Stop When Limit is Reached") },
    { &V::beatSilenceSwitch, NEEDS_TRANS ("Random Beat Silencing") },
    { &V::downbeatSwitch, NEEDS_TRANS ("Always Play Downbeats") },
    { &V::barSilenceSwitch, NEEDS_TRANS ("Use Bar Silencing") },
    { &V::timeLimitSwitch, NEEDS_TRANS ("Time Limit") },
    { &V::disableAfterUseSwitch, NEEDS_TRANS ("Disable Time Limit After Use") },
};

// One half of a two-way choice. JUCE applies a radio group among the children of one parent, and
// these buttons all lie on the content component, so each pair needs a group number of its own.
struct SegmentRow
{
    std::unique_ptr<juce::TextButton> V::*button;
    const char* text;
    int radioGroup;
    int connectedEdges;
};

// The left half of a pair is joined on its right edge and the right half on its left, which makes
// the two look like one control.
constexpr int onRight = juce::Button::ConnectedOnRight, onLeft = juce::Button::ConnectedOnLeft;

// The pairs in groups 2 and 4 carry the same words, "Bars" and "Time", so code that handles a
// click must tell the buttons apart by pointer and not by text.
const SegmentRow segmentTable[] = {
    { &V::changeEveryButton, NEEDS_TRANS ("Change Every"), 1, onRight },
    { &V::tempoRangeButton, NEEDS_TRANS ("Tempo Range"), 1, onLeft },
    { &V::rampBarsButton, NEEDS_TRANS ("Bars"), 2, onRight },
    { &V::rampTimeButton, NEEDS_TRANS ("Time"), 2, onLeft },
    { &V::limitBarsButton, NEEDS_TRANS ("Bars"), 4, onRight },
    { &V::limitTimeButton, NEEDS_TRANS ("Time"), 4, onLeft },
    { &V::consistentButton, NEEDS_TRANS ("Consistent"), 3, onRight },
    { &V::randomButton, NEEDS_TRANS ("Random"), 3, onLeft },
};

struct ToolRow
{
    KavoDrawableButton V::*button;
    const char* drawing;
    float imageFraction; // 0: the kit's default
};

const ToolRow toolTable[] = {
    { &V::tempoChangeToolButton, "assistant_tempo_change.svg", 0.0f },
    { &V::barSilenceToolButton, "assistant_bar_silence.svg", 0.0f },
    { &V::beatSilenceToolButton, "assistant_beat_silence.svg", 0.0f },
    { &V::timeLimitToolButton, "assistant_stopwatch.svg", 0.5f },
};

// Makes a borderless filled rectangle that has no size yet. For the separators layoutSeparators
// supplies the geometry once the flex layout has run.
std::unique_ptr<DrawableComponent> filledRectangle (juce::uint32 fill)
{
    auto shape = std::make_unique<juce::DrawableRectangle>();
    shape->setFill (juce::Colour (fill));
    shape->setStrokeFill (juce::Colours::transparentBlack);
    shape->setStrokeThickness (0.0f);
    return DrawableComponent::create (std::move (shape));
}
} // namespace

MetroAssistantView::MetroAssistantView()
    : ConfigNavigationController (TRANS ("Metronome Asistant"))
{
    // The navigation base only lends its interface: this view draws no title bar.
    titleLabel.setVisible (false);
    backButton.setVisible (false);
    viewport.setVisible (false);
    showTitle = false;

    // Has to run before updateLayout, which dereferences the segment buttons and toolbarBackground
    // created here.
    buildControls();

    auto& state = *AppState::getInstance();
    state.metronomeBroadcaster.addChangeListener (this);
    // Without a bridge runFinished stays null, and the destructor then has nothing to unregister
    // there.
    if (state.actionBridge != nullptr)
    {
        runFinished = &state.actionBridge->runFinishedBroadcaster;
        runFinished->addChangeListener (this);
    }
    updateLayout();
    // The flag starts out true, so value news that arrives while the controls are being built is
    // not taken for an edit. Clearing it must stay the last step.
    updatingControls = false;
}

// Undoes the registrations and detaches the look-and-feels, which are members of this view that
// the sliders and segment buttons refer to without owning.
MetroAssistantView::~MetroAssistantView()
{
    auto& state = *AppState::getInstance();
    state.metronomeBroadcaster.removeChangeListener (this);
    // The bridge may have gone or been replaced since construction. The stored pointer is
    // therefore compared with the current bridge's broadcaster first and called through only when
    // they match; after a replacement it could point to a destroyed object.
    if (runFinished != nullptr && state.actionBridge != nullptr &&
        runFinished == &state.actionBridge->runFinishedBroadcaster)
        runFinished->removeChangeListener (this);
    // Covers the same sliders as sliderTable. Removing a listener that was never added, or
    // clearing a look-and-feel that was never set, does nothing in JUCE, so no slider needs a
    // special case.
    for (auto* slider :
         { &endTempoSlider, &startTempoSlider, &changeBySlider, &everyBarsSlider, &overBarsSlider, &maxAudibleSlider,
           &maxSilentSlider, &minAudibleSlider, &minSilentSlider, &silenceChanceSlider, &limitBarsSlider,
           &limitHoursSlider, &limitMinutesSlider, &limitSecondsSlider, &rampMinutesSlider, &rampSecondsSlider })
    {
        slider->getValueObject().removeListener (this);
        slider->setLookAndFeel (nullptr);
    }
    for (const auto& row : segmentTable)
        if (auto& b = this->*row.button)
            b->setLookAndFeel (nullptr);
}

// Builds a toggle whose colour swaps roles: it is the text colour while off and the background
// while on, with black text on top. Because of the radio group, a click on the segment that is
// already on leaves it on instead of clearing the choice. The caller receives ownership but must
// not let the button outlive this view, whose look-and-feel and listener it uses.
std::unique_ptr<juce::TextButton> MetroAssistantView::makeTextButton (const juce::String& text, int radioGroupId,
                                                                      int connectedEdges, juce::uint32 colour)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->addListener (this);
    button->setConnectedEdges (connectedEdges);
    button->setRadioGroupId (radioGroupId);
    button->setClickingTogglesState (true);
    button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (colour));
    button->setColour (juce::TextButton::textColourOffId, juce::Colour (colour));
    button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
    button->setLookAndFeel (&segmentLookAndFeel);
    return button;
}

// Creates and wires the controls once, without positions. The order of the add calls matters,
// since a later child lies above an earlier one. Preset values are not read here; the sliders keep
// what their ranges give them until a refresh.
void MetroAssistantView::buildControls()
{
    content = new juce::Component();
    // The viewport deletes this component, so the raw pointer is valid as long as contentViewport
    // keeps it. The controls placed on it are members of the view: JUCE detaches children from a
    // deleted parent and does not delete them.
    contentViewport.setViewedComponent (content, true);
    contentViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    contentViewport.setScrollBarsShown (true, false);
    addAndMakeVisible (contentViewport);

    // The bands go in before the rows so that they lie beneath them, and they let clicks through.
    for (auto& separator : separators)
    {
        separator = filledRectangle (separatorFill);
        separator->setInterceptsMouseClicks (false, false);
        content->addChildComponent (*separator);
    }

    for (const auto& row : labelTable)
    {
        row.spec.applyTo (this->*row.label);
        content->addAndMakeVisible (this->*row.label);
    }
    for (const auto& row : switchTable)
    {
        auto& button = this->*row.button;
        // The switches are all constructed with the same component name, so the title is what
        // distinguishes them for a screen reader.
        button.setTitle (juce::translate (row.title));
        button.addListener (this);
        content->addAndMakeVisible (button);
    }
    for (const auto& row : sliderTable)
    {
        auto& slider = this->*row.slider;
        // The silence chance is a percentage dragged along a bar; the other sliders are stepped
        // with plus and minus buttons.
        slider.setSliderStyle (row.slider == &V::silenceChanceSlider ? juce::Slider::LinearHorizontal
                                                                     : juce::Slider::IncDecButtons);
        slider.setTextBoxStyle (row.box == Box::left ? juce::Slider::TextBoxLeft : juce::Slider::TextBoxAbove,
                                !row.editable, row.boxWidth, row.boxHeight);
        slider.setRange (row.minimum, row.maximum, row.step);
        // With the wheel disabled, JUCE passes the event on to the parent, so wheeling over a
        // slider scrolls the panel instead of changing a value.
        slider.setScrollWheelEnabled (false);
        slider.setTextValueSuffix (row.suffix);
        if (row.title[0] != 0)
            slider.setTitle (juce::translate (row.title));
        if (row.bigText)
            slider.setLookAndFeel (&tempoLookAndFeel);
        // The flag true includes nested children. The slider's buttons and text box are child
        // components, and without it the view's mouseUp would miss releases on them.
        slider.addMouseListener (this, true);
        // The ramp bars' slider hears its value from the first refresh on.
        if (row.slider != &V::overBarsSlider)
            slider.getValueObject().addListener (this);
        content->addAndMakeVisible (slider);
    }
    // One decimal matches the 0.1 step of the range: 120 reads 120.0.
    startTempoSlider.textFromValueFunction = [] (double v) { return v <= 0.0 ? TRANS ("Prior") : juce::String (v, 1); };
    // The forced sign shows the direction of the change: 5 reads +5 and -5 reads -5.
    changeBySlider.textFromValueFunction = [] (double v) { return juce::String::formatted ("%+g", v); };
    silenceChanceSlider.setDoubleClickReturnValue (true, 50.0);
    // The texts follow the functions set above.
    startTempoSlider.updateText();
    changeBySlider.updateText();
    // Setting the ranges moved some values; that news comes later and is no edit.
    for (const auto& row : sliderTable)
        quietValues[&(this->*row.slider)] = (this->*row.slider).getValue();

    for (const auto& row : segmentTable)
    {
        auto& button = this->*row.button;
        button = makeTextButton (juce::translate (row.text), row.radioGroup, row.connectedEdges, segmentColour);
        content->addAndMakeVisible (*button);
    }
    // The preset is fetched when the click happens, not captured, so the edit reaches whichever
    // preset is active by then. JUCE calls the button's listeners, and with them buttonClicked,
    // before onClick.
    consistentButton->onClick = [this]
    {
        preset().bar_silence_mode = 1;
        updateAfterChange (true);
    };
    // Mode 2 is the value for which updateLayout adds the row of minimum counts; under mode 1 only
    // the maximum counts are laid out.
    randomButton->onClick = [this]
    {
        preset().bar_silence_mode = 2;
        updateAfterChange (true);
    };

    for (auto* editor : { &minTempoEditor, &maxTempoEditor })
    {
        // TextEditor applies a font to text inserted afterwards, so it is set before any text goes
        // in.
        editor->setFont (juce::Font (18.0f));
        // The component name doubles as the translation key, so renaming an editor in the header
        // also changes the lookup.
        editor->setTitle (juce::translate (editor->getName()));
        editor->addListener (this);
        content->addAndMakeVisible (*editor);
    }

    // A sibling of the toolbar, added just before it, so the fill lies beneath the buttons. It
    // follows the toolbar's bounds in resized().
    toolbarBackground = filledRectangle (toolbarFill);
    toolbarBackground->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*toolbarBackground);
    addAndMakeVisible (toolbar);
    for (const auto& row : toolTable)
    {
        auto& button = this->*row.button;
        // If no drawing comes back, the button stays without an image but keeps its listener and
        // its place in the toolbar.
        if (auto drawing = ResourceDrawings::create (row.drawing))
            button.setImages (drawing.get());
        button.addListener (this);
        // The click flips the toggle state before the listeners are told, so buttonClicked already
        // sees the new state.
        button.setClickingTogglesState (true);
        button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (toolOnBackground));
        if (row.imageFraction > 0.0f)
            button.imageFraction = row.imageFraction;
        toolbar.addAndMakeVisible (button);
    }
    // The name stays the same in every language; only the text on the button is translated. Unlike
    // the tools beside it, this button does not toggle.
    allOffButton.setName ("ALL OFF");
    allOffButton.setButtonText (TRANS ("ALL OFF"));
    allOffButton.addListener (this);
    toolbar.addAndMakeVisible (allOffButton);

    // The touch overlay stays the top child and sees the touches of every child.
    if (auto* overlay = touchOverlay.get())
        overlay->toFront (false);
}

// Showing or hiding the view triggers no refresh of its own. The controls are brought up to date
// by the opener's calls to updateState() and updateLayout().
void MetroAssistantView::visibilityChanged() {}

void MetroAssistantView::paint (juce::Graphics& g)
{
    // Paints the whole area, so the view has a solid ground behind the viewport and the toolbar.
    g.fillAll (juce::Colour (0xff0f0f0f));
}
