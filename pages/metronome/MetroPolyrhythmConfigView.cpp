// The polyrhythm view's construction and what its controls do: start and stop, the
// two section switches and the count or meter form, the beat counts, the mixes, the
// beat grids and the broadcasts it follows.
#include "pages/metronome/MetroPolyrhythmConfigView.h"

#include "controller/ActionBridge.h"
#include "model/BeatMask.h"
#include "model/MeterSubdivInfo.h"
#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

namespace
{
// Colours, 0xAARRGGBB.
struct Looks
{
    // The rows of the subdivision list, read from this view by its model.
    juce::uint32 listRowText = 0xe6ffffff;
    juce::uint32 listSelectedRow = 0x800066cc;
    juce::uint32 listSeparator = 0x4c4c4c4c;
    juce::uint32 listTickedBox = 0xe61a99cc;
    juce::uint32 listCommonRows = 0xff0b2e2e;
    juce::uint32 listBackground = 0x001a1f1a; // transparent: the call-out shows through
    // Fully transparent, so the outline of thickness 1 set on the list can't be seen.
    juce::uint32 listOutline = 0x00000000;
    juce::uint32 listText = 0xccf5f5f5;

    juce::uint32 labelText = 0xc8dcdcdc;
    juce::uint32 buttonOnText = 0xff000000;
    juce::uint32 choiceButton = 0xff65aacc;
    juce::uint32 meterButton = 0xffeeeeee;
    juce::uint32 mixButtonOn = 0xff1a3366;
    juce::uint32 toggleOnBackground = 0xe61a6699;
    juce::uint32 separator = 0xff1a1a1a;

    // Each polyrhythm's slider runs from A's colour (its background) to B's (its track).
    juce::uint32 beatMixA = 0xffffb546, beatMixB = 0xffa2ccff, beatMixTrack = 0xff62a2ff;
    juce::uint32 subdivMixA = 0xffd694ff, subdivMixB = 0xff33bc7d, subdivMixTrack = 0xff33bc7d;
    juce::uint32 mixThumb = 0xffdddddd;

    float labelFont = 16.0f, titleFont = 18.0f, colonFont = 20.0f;
    // The label may be squeezed to 70 % of its width before its text is shortened.
    float polyLabelMinScale = 0.7f;
    int countTextBoxWidth = 40, countTextBoxHeight = 36;
    float imageProportion = 0.9f;
    int pictureSide = 92; // pixels of the done, play and stop pictures
    int listRowHeight = 40;
};
constexpr Looks looks;

constexpr int maxBeatCount = 64; // pads of a grid, bits of a mask
// Middle of the mix range 0 to 1. A double click on a mix slider and a quick second press of A+B
// both return to it.
constexpr double neutralMix = 0.5;
constexpr int padsPerPlainRow = 8;
constexpr int maxBeatsInMeterGroups = 13; // longer meters show plain rows
constexpr int callOutDismissCommand = 0x4f83a04b;

constexpr const char* closePicture = "close-cross.svg";
constexpr const char* playPicture = "metronome-play.svg";
constexpr const char* stopPicture = "metronome-stop.svg";

// The bridge may be null, so callers check the result before they use it.
ActionBridge* controller()
{
    return AppState::getInstance()->actionBridge;
}

std::unique_ptr<juce::Label> makeLabel (const juce::String& text)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setFont (juce::Font (looks.labelFont, juce::Font::plain));
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colour (looks.labelText));
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    label->setJustificationType (juce::Justification::centredLeft);
    return label;
}

// Uses one colour in two roles: as the text while the button is off and as the background while it
// is on, when the text turns dark. A radioGroup of 0 leaves the button independent of others.
std::unique_ptr<juce::TextButton> makeTextButton (const juce::String& text, int radioGroup, int connectedEdges,
                                                  juce::uint32 colour)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->setConnectedEdges (connectedEdges);
    if (radioGroup > 0)
        button->setRadioGroupId (1);
    button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (colour));
    button->setColour (juce::TextButton::textColourOffId, juce::Colour (colour));
    button->setColour (juce::TextButton::textColourOnId, juce::Colour (looks.buttonOnText));
    return button;
}

std::unique_ptr<KavoDrawableButton> makePictureButton (const juce::String& name,
                                                       juce::DrawableButton::ButtonStyle style)
{
    return std::make_unique<KavoDrawableButton> (name, style);
}

/** A drawn picture as the image drawable the buttons show. */
std::unique_ptr<juce::Drawable> picture (const char* fileName)
{
    // Draws the picture at a fixed pixel size; the button scales it to its own bounds.
    auto image = std::make_unique<juce::DrawableImage>();
    image->setImage (ResourceDrawings::getImage (fileName, looks.pictureSide, looks.pictureSide));
    image->setOpacity (1.0f);
    return image;
}

// Steps through whole counts from 1 to 64. The wheel is switched off so that it scrolls the
// sections instead of changing a count under the pointer. The look-and-feel is not owned by the
// slider, so the destructor has to detach it.
std::unique_ptr<juce::Slider> makeCountSlider (juce::Slider::TextEntryBoxPosition textBox, juce::LookAndFeel& lf)
{
    auto slider = std::make_unique<juce::Slider>();
    slider->setSliderStyle (juce::Slider::IncDecButtons);
    slider->setTextBoxStyle (textBox, false, looks.countTextBoxWidth, looks.countTextBoxHeight);
    slider->setRange (1.0, (double)maxBeatCount, 1.0);
    slider->setScrollWheelEnabled (false);
    slider->setLookAndFeel (&lf);
    return slider;
}

// Runs from 0 to 1 without steps and without a text box. The wheel is off for the same reason as
// on the count sliders.
std::unique_ptr<juce::Slider> makeMixSlider (juce::uint32 track, juce::uint32 background)
{
    auto slider = std::make_unique<juce::Slider>();
    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider->setRange (0.0, 1.0);
    slider->setScrollWheelEnabled (false);
    slider->setColour (juce::Slider::trackColourId, juce::Colour (track));
    slider->setColour (juce::Slider::backgroundColourId, juce::Colour (background));
    slider->setColour (juce::Slider::thumbColourId, juce::Colour (looks.mixThumb));
    slider->setDoubleClickReturnValue (true, neutralMix); // also Alt-click
    return slider;
}

/** A mix button whose text shows its layer's colour whether on or off. */
std::unique_ptr<juce::TextButton> makeLayerButton (const juce::String& text, juce::uint32 layerColour)
{
    // Starts from the common button and then replaces its colours, so the order matters: these
    // calls have to follow makeTextButton.
    auto button = makeTextButton (text, 0, 0, looks.choiceButton);
    button->setColour (juce::TextButton::textColourOffId, juce::Colour (layerColour));
    button->setColour (juce::TextButton::textColourOnId, juce::Colour (layerColour));
    button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (looks.mixButtonOn));
    return button;
}

// Takes a text colour for the on state only; while off it keeps the general choice colour, which
// sets it apart from the A and B buttons beside it.
std::unique_ptr<juce::TextButton> makeBothButton (juce::uint32 onText)
{
    auto button = makeTextButton ("A+B", 0, 0, looks.choiceButton);
    button->setColour (juce::TextButton::textColourOnId, juce::Colour (onText));
    button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (looks.mixButtonOn));
    return button;
}

// Acts when pressed down and not on release. The text is empty at creation.
std::unique_ptr<juce::TextButton> makeSoundButton (juce::LookAndFeel& lf)
{
    auto button = makeTextButton ({}, 0, 0, looks.choiceButton);
    button->setLookAndFeel (&lf);
    button->setTriggeredOnMouseDown (true);
    return button;
}

std::unique_ptr<SwitchButton> makeSwitch()
{
    auto s = std::make_unique<SwitchButton> ("SwitchButton");
    s->setViewportIgnoreDragFlag (true); // a slide on the switch moves the switch, not the sections
    return s;
}

// Builds a grid with an item for each bit of a beat mask but no segments yet; configureBeatGrid
// gives it its rows. The delegate is a plain pointer, which works because the view that passes
// itself here also owns the grid.
std::unique_ptr<BeatToggleGrid> makeGrid (BeatToggleGridDelegate* delegate)
{
    auto grid = std::make_unique<BeatToggleGrid>();
    grid->delegate = delegate;
    // Presses reach the view when the finger lifts or starts to slide, so that
    // scrolling the sections by a drag over a grid is still possible.
    grid->pressOnDown = false;
    grid->setSegments (0);
    grid->numItems = maxBeatCount;
    grid->refreshGrid (false);
    grid->refreshGrid (true);
    return grid;
}
} // namespace

// Creates the controls and their callbacks first, then adds them to the scrolled content, then
// subscribes to the broadcasts, and refreshes last. updateState needs the controls to exist, so it
// has to stay at the end.
MetroPolyrhythmConfigView::MetroPolyrhythmConfigView()
{
    // The list model paints its rows in the colours it finds on its owner.
    setColour (SubdivListModel::autoHideOutlineColourId, juce::Colour (looks.listRowText));
    setColour (SubdivListModel::selectedBackgroundColourId, juce::Colour (looks.listSelectedRow));
    setColour (SubdivListModel::separatorColourId, juce::Colour (looks.listSeparator));
    setColour (SubdivListModel::autoHideFillColourId, juce::Colour (looks.listTickedBox));
    setColour (SubdivListModel::commonBackgroundColourId, juce::Colour (looks.listCommonRows));
    subdivListModel.parent = this;
    subdivListModel.listMode = SubdivListModel::polyrhythm;

    contentComponent = std::make_unique<juce::Component>();
    contentViewport = std::make_unique<juce::Viewport>();
    addAndMakeVisible (*contentViewport);
    // Dragging scrolls with any pointer, the mouse included. That is why the switches and grids
    // take special care of drags.
    contentViewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    // False leaves ownership with contentComponent; with true the viewport would delete it a
    // second time.
    contentViewport->setViewedComponent (contentComponent.get(), false);

    titleLabel = makeLabel (TRANS ("Beat Chooser"));
    titleLabel->setFont (juce::Font (looks.titleFont, juce::Font::bold));
    titleLabel->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (*titleLabel);

    doneButton = makePictureButton ("done", juce::DrawableButton::ImageFitted);
    // The drawable is a temporary that ends with this statement; juce::DrawableButton makes its
    // own copies of the images.
    doneButton->setImages (picture (closePicture).get());
    doneButton->onClick = [this]
    {
        if (onDismissRequest)
            onDismissRequest();
    };
    addAndMakeVisible (*doneButton);

    metroToggleButton = makePictureButton ("metroToggle", juce::DrawableButton::ImageFitted);
    // The fifth image is the one for the on state, so the button shows stop while the metronome
    // runs. The three null images leave over, down and disabled to the normal picture.
    metroToggleButton->setImages (picture (playPicture).get(), nullptr, nullptr, nullptr, picture (stopPicture).get());
    metroToggleButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (looks.toggleOnBackground));
    metroToggleButton->onClick = [this] { toggleMetronome(); };
    addAndMakeVisible (*metroToggleButton);

    // The buttons that open the meter chooser, the subdivision list, the beat-unit
    // chooser and the sound pages have no pop-up to open yet.
    beatUnitLabel = makeLabel (TRANS ("Beat Unit"));
    beatUnitButton = makePictureButton ("beatunit", juce::DrawableButton::ImageOnButtonBackground);
    beatUnitButton->imageFraction = looks.imageProportion;

    polyBeatSwitch = makeSwitch();
    // The switch has already flipped when the callback runs, so its new state is what gets stored.
    // Turning the section on or off changes its height, hence layoutChanged and not just a
    // refresh.
    polyBeatSwitch->onClick = [this]
    {
        AppState::getInstance()->config.polybeat_enabled = polyBeatSwitch->getToggleState();
        layoutChanged();
    };
    polyBeatLabel = makeLabel (TRANS ("Meter Polyrhythm"));
    polyBeatLabel->setMinimumHorizontalScale (looks.polyLabelMinScale);

    byCountButton = makeTextButton (TRANS ("Count"), 1, juce::Button::ConnectedOnRight, looks.choiceButton);
    byMeterButton = makeTextButton (TRANS ("Meter"), 1, juce::Button::ConnectedOnLeft, looks.choiceButton);
    for (auto* b : { byCountButton.get(), byMeterButton.get() })
        b->setLookAndFeel (&smallTextLookAndFeel);
    // Count and Meter are two ends of one flag. Each callback writes a fixed value, so a press on
    // the button already chosen changes nothing in the configuration.
    byCountButton->onClick = [this]
    {
        AppState::getInstance()->config.polymeter_by_count = true;
        layoutChanged();
    };
    byMeterButton->onClick = [this]
    {
        AppState::getInstance()->config.polymeter_by_count = false;
        layoutChanged();
    };

    meterButtonA = makeTextButton ({}, 0, 0, looks.meterButton);
    meterButtonB = makeTextButton ({}, 0, 0, looks.meterButton);
    for (auto* b : { meterButtonA.get(), meterButtonB.get() })
        b->setLookAndFeel (&bigTextLookAndFeel);

    beatCountSliderA = makeCountSlider (juce::Slider::TextBoxRight, bigTextLookAndFeel);
    beatCountSliderB = makeCountSlider (juce::Slider::TextBoxLeft, bigTextLookAndFeel);
    // The argument tells the layers apart: false is A and true is B, here and in the other methods
    // with a layerB parameter.
    beatCountSliderA->onValueChange = [this] { beatCountChanged (false); };
    beatCountSliderB->onValueChange = [this] { beatCountChanged (true); };
    colonLabel = makeLabel (":");
    colonLabel->setFont (juce::Font (looks.colonFont, juce::Font::plain));
    colonLabel->setJustificationType (juce::Justification::centred);

    beatMixSlider = makeMixSlider (looks.beatMixTrack, looks.beatMixA);
    beatMixSlider->onValueChange = [this] { mixSliderMoved (false); };
    beatMixAButton = makeLayerButton ("A", looks.beatMixA);
    beatMixBButton = makeLayerButton ("B", looks.beatMixB);
    beatMixBothButton = makeBothButton (looks.beatMixB);
    // Layers are numbered 0 for A and 1 for B, the same numbers that the mix mode in the
    // configuration holds. The first argument chooses the beat mix (false) or the subdivision mix
    // (true).
    beatMixAButton->onClick = [this] { mixButtonPressed (false, 0); };
    beatMixBButton->onClick = [this] { mixButtonPressed (false, 1); };
    beatMixBothButton->onClick = [this] { mixBothPressed (false); };
    beatSoundButtonA = makeSoundButton (smallTextLookAndFeel);
    beatSoundButtonB = makeSoundButton (smallTextLookAndFeel);

    beatsLabelA = makeLabel (TRANS ("Beats") + " A");
    beatsLabelB = makeLabel (TRANS ("Beats") + " B");
    beatGridA = makeGrid (this);
    beatGridB = makeGrid (this);

    polySubdivSwitch = makeSwitch();
    polySubdivSwitch->onClick = [this]
    {
        AppState::getInstance()->config.polysubdiv_enabled = polySubdivSwitch->getToggleState();
        layoutChanged();
    };
    polySubdivLabel = makeLabel (TRANS ("Subdivision Polyrhythm"));
    subdivButtonA = makePictureButton ("suba", juce::DrawableButton::ImageOnButtonBackground);
    subdivButtonB = makePictureButton ("subb", juce::DrawableButton::ImageOnButtonBackground);
    for (auto* b : { subdivButtonA.get(), subdivButtonB.get() })
        b->imageFraction = looks.imageProportion;

    subdivMixSlider = makeMixSlider (looks.subdivMixTrack, looks.subdivMixA);
    subdivMixSlider->onValueChange = [this] { mixSliderMoved (true); };
    subdivMixAButton = makeLayerButton ("A", looks.subdivMixA);
    subdivMixBButton = makeLayerButton ("B", looks.subdivMixB);
    subdivMixBothButton = makeBothButton (looks.subdivMixB);
    subdivMixAButton->onClick = [this] { mixButtonPressed (true, 0); };
    subdivMixBButton->onClick = [this] { mixButtonPressed (true, 1); };
    subdivMixBothButton->onClick = [this] { mixBothPressed (true); };
    subdivSoundButtonA = makeSoundButton (smallTextLookAndFeel);
    subdivSoundButtonB = makeSoundButton (smallTextLookAndFeel);

    // Later children lie above earlier ones.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             beatUnitLabel.get(),    beatUnitButton.get(),     polyBeatLabel.get(),     polyBeatSwitch.get(),
             byCountButton.get(),    byMeterButton.get(),      beatCountSliderA.get(),  beatCountSliderB.get(),
             colonLabel.get(),       meterButtonA.get(),       meterButtonB.get(),      beatMixAButton.get(),
             beatMixBButton.get(),   beatMixBothButton.get(),  beatMixSlider.get(),     beatSoundButtonA.get(),
             beatSoundButtonB.get(), beatsLabelA.get(),        beatsLabelB.get(),       beatGridA.get(),
             beatGridB.get(),        polySubdivLabel.get(),    polySubdivSwitch.get(),  subdivButtonA.get(),
             subdivButtonB.get(),    subdivMixAButton.get(),   subdivMixBButton.get(),  subdivMixBothButton.get(),
             subdivMixSlider.get(),  subdivSoundButtonA.get(), subdivSoundButtonB.get() })
        contentComponent->addAndMakeVisible (c);

    for (auto* shape : { &separatorShapeA, &separatorShapeB })
        shape->setFill (juce::Colour (looks.separator));
    separatorA = std::make_unique<DrawableComponent> (separatorShapeA);
    separatorB = std::make_unique<DrawableComponent> (separatorShapeB);
    contentComponent->addAndMakeVisible (*separatorA);
    contentComponent->addAndMakeVisible (*separatorB);

    // The list holds a plain pointer to the model, so the model has to live longer than the list.
    // The list starts hidden and is not added to the content here.
    subdivList = std::make_unique<juce::ListBox> ("subdivList", &subdivListModel);
    subdivList->setVisible (false);
    subdivList->setRowHeight (looks.listRowHeight);
    subdivList->setColour (juce::ListBox::backgroundColourId, juce::Colour (looks.listBackground));
    subdivList->setColour (juce::ListBox::outlineColourId, juce::Colour (looks.listOutline));
    subdivList->setColour (juce::ListBox::textColourId, juce::Colour (looks.listText));
    subdivList->setOutlineThickness (1);
    // Allows a vertical scroll bar but no horizontal one; the last two flags also rule out
    // scrolling by wheel or keys when a bar is not shown.
    subdivList->getViewport()->setScrollBarsShown (true, false, false, false);
    subdivList->getViewport()->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);

    touchOverlay = std::make_unique<TouchOverlayHook> (*this);
    touchOverlay->layOut();

    auto& state = *AppState::getInstance();
    // Both broadcasters belong to the shared application state and outlive this view, so the
    // destructor has to take the view off them again.
    state.suspendedBroadcaster.addChangeListener (this);
    state.metronomeBroadcaster.addChangeListener (this);

    connectPopupOpeners();
    updateState();
}

MetroPolyrhythmConfigView::~MetroPolyrhythmConfigView()
{
    doneButton.reset();
    // The timer stops and the listeners are removed before the controls go, so no callback can
    // reach a view that is partly destroyed.
    stopTimer (beatTimerId);
    auto& state = *AppState::getInstance();
    state.suspendedBroadcaster.removeChangeListener (this);
    state.metronomeBroadcaster.removeChangeListener (this);
    // The controls let go of the look-and-feels before those go.
    for (auto* c : std::initializer_list<juce::Component*>{
             byCountButton.get(), byMeterButton.get(), meterButtonA.get(), meterButtonB.get(), beatCountSliderA.get(),
             beatCountSliderB.get(), beatSoundButtonA.get(), beatSoundButtonB.get(), subdivSoundButtonA.get(),
             subdivSoundButtonB.get() })
        c->setLookAndFeel (nullptr);
}

//==============================================================================
void MetroPolyrhythmConfigView::toggleMetronome()
{
    // Asks the controller for the running state instead of trusting the button's toggle, so the
    // button can't drift from the engine. Without a bridge the press does nothing.
    auto* bridge = controller();
    if (bridge == nullptr)
        return;
    bridge->setMetronomeEnabled (!readController().metronomeEnabled, 0);
    updateState();
    bridge->updateMetronomeViews();
    updateState();
}

// For edits that show or hide parts of the view. The engine and controls come first, then this
// view's layout, and the owner is told last because the height it needs may have changed.
void MetroPolyrhythmConfigView::layoutChanged()
{
    updateAfterChange (true);
    resized();
    if (onLayoutChange)
        onLayoutChange();
}

// Stores a new beat count for one layer and looks for a meter that fits it. B keeps both the count
// and the code. A keeps the code, and the count is stored only if no meter was found.
void MetroPolyrhythmConfigView::beatCountChanged (bool layerB)
{
    auto& config = AppState::getInstance()->config;
    const auto& slider = layerB ? *beatCountSliderB : *beatCountSliderA;
    const int count = juce::jmax (1, (int)slider.getValue());
    // The search starts from A's current meter for both layers, so B's meter is looked for in A's
    // note family.
    const int code = MeterSubdivInfo::getMeterCodeForBeatsPerBar (count, config.metro_meter_code);
    if (layerB)
    {
        config.polybeats_per_bar = count;
        config.polymetercode = code;
    }
    else
    {
        // A count no meter of A's note family has stays a bare count of beats.
        config.metro_meter_code = code;
        // A code of 0 or less means no meter matched. With a match the flag is cleared again, so a
        // later count that has a meter leaves the beats-only state.
        config.met_use_beats_only = code <= 0;
        if (code <= 0)
            config.met_top_count = count;
    }
    updateAfterChange (true);
    resized(); // the grid changed height
}

// Selects one layer alone or, if it is selected already, goes back to both. From mode 0 a press on
// A gives -1, while a press on B gives 1.
void MetroPolyrhythmConfigView::mixButtonPressed (bool subdivision, int layer)
{
    auto& config = AppState::getInstance()->config;
    // A reference, so the line below changes the configuration itself for whichever mix was
    // chosen.
    auto& mode = subdivision ? config.polysubdiv_mix_mode : config.polybeat_mix_mode;
    mode = mode == layer ? -1 : layer;
    updateAfterChange (true);
}

// One press plays both layers by setting the mode to -1; a second one within doublePressMs also
// centres the mix. The first press has then already set the mode, so the second needs to touch
// only the mix.
void MetroPolyrhythmConfigView::mixBothPressed (bool subdivision)
{
    const auto now = millisecondClock();
    // Unsigned, so the difference stays right across the counter's wrap.
    if (lastMixBothPressTime != 0 && now - lastMixBothPressTime < (juce::uint32)doublePressMs)
    {
        if (auto* bridge = controller())
        {
            if (subdivision)
                bridge->adjustPolySubdivMix ((float)neutralMix);
            else
                bridge->adjustPolyBeatMix ((float)neutralMix);
        }
        updateState();
        lastMixBothPressTime = 0; // a third press starts afresh
        return;
    }
    auto& config = AppState::getInstance()->config;
    (subdivision ? config.polysubdiv_mix_mode : config.polybeat_mix_mode) = -1;
    updateAfterChange (true);
    lastMixBothPressTime = now;
}

// Sends the slider's position to the engine while both layers play. With one layer alone (mode 0
// or 1) the position is ignored, so moving the slider can't bring the other layer back.
void MetroPolyrhythmConfigView::mixSliderMoved (bool subdivision)
{
    const auto& config = AppState::getInstance()->config;
    auto* bridge = controller();
    if (bridge == nullptr || (subdivision ? config.polysubdiv_mix_mode : config.polybeat_mix_mode) != -1)
        return;
    if (subdivision)
        bridge->adjustPolySubdivMix ((float)subdivMixSlider->getValue());
    else
        bridge->adjustPolyBeatMix ((float)beatMixSlider->getValue());
}

//==============================================================================
bool MetroPolyrhythmConfigView::beatToggleGridPressed (BeatToggleGrid* grid, int index, const juce::MouseEvent&)
{
    // A grid other than these two is reported as not handled, and no beat is touched.
    if (grid != beatGridA.get() && grid != beatGridB.get())
        return false;
    toggleBeat (index, grid == beatGridB.get());
    return true;
}

// Sliding onto a pad counts as a press on it. The pad left behind is not changed again, so one
// slide can set a row of beats.
bool MetroPolyrhythmConfigView::beatToggleGridMoved (BeatToggleGrid* grid, int, int toIndex,
                                                     const juce::MouseEvent& event)
{
    return beatToggleGridPressed (grid, toIndex, event);
}

// Moves one beat through a cycle of three states: off, on, accented, and off again. The masks are
// references into the configuration, so the result is stored directly; engine, other views and
// this view follow in that order.
void MetroPolyrhythmConfigView::toggleBeat (int index, bool layerB)
{
    if (index < 0)
        return;
    auto& config = AppState::getInstance()->config;
    auto& beats = layerB ? config.polybeatmask : config.currentBeatMask;
    auto& accents = layerB ? config.polyaccentmask : config.currentAccentMask;
    // Brings the index into the 64 bits of a mask: 63 stays 63 and 64 becomes 0.
    const int beat = index % maxBeatCount;
    const bool on = BeatMask::isSet (beats, beat), accented = BeatMask::isSet (accents, beat);
    // Covers both ends of the cycle. An off beat turns on, an accented one turns off, and the
    // accent is cleared in either case, so a beat that is off can't keep an accent. The else
    // branch is the middle step, from on to accented.
    if (!on || accented)
    {
        beats = BeatMask::withBeat (beats, beat, !(on && accented));
        accents = BeatMask::withBeat (accents, beat, false);
    }
    else
    {
        accents = BeatMask::withBeat (accents, beat, true);
    }

    reprogram();
    if (auto* bridge = controller())
        bridge->updateMetronomeViews();
    updateState();
}

// Shapes a grid for its layer's bar and then copies the beat and accent masks to the pads. A layer
// with a meter code may get groups that follow the meter; the rest get plain rows of eight.
void MetroPolyrhythmConfigView::configureBeatGrid (BeatToggleGrid* grid, bool layerB)
{
    if (grid == nullptr)
        return;
    const auto& config = AppState::getInstance()->config;
    const int code = layerB ? config.polymetercode : config.metro_meter_code;
    const auto beats = layerB ? config.polybeatmask : config.currentBeatMask;
    const auto accents = layerB ? config.polyaccentmask : config.currentAccentMask;
    // The beats-only setting belongs to A; B has none and is grouped by its code alone.
    const bool beatsOnly = !layerB && config.met_use_beats_only;

    int n = 0;
    bool plainRows = true;
    // A code of 0 means the layer has a bare count, which is then taken from the layer's own
    // field.
    if (code != 0)
    {
        n = MeterSubdivInfo::getBeatsPerBarForMeterCode (code);
        // Up to 13 beats are grouped by the meter. A longer bar, or A in beats-only form, falls
        // through to the plain rows below.
        plainRows = beatsOnly || n > maxBeatsInMeterGroups;
        if (!plainRows)
            grid->setupSegmentsForMeter (code, n);
    }
    else
    {
        n = layerB ? config.polybeats_per_bar : config.met_top_count;
    }

    if (plainRows)
    {
        // A count read from a file may lie outside what the grid has pads for.
        n = juce::jlimit (0, maxBeatCount, n);
        // Rounds up to whole rows: 19 beats give (19 + 7) / 8 = 3 rows, and 0 beats give none.
        const int rows = (n + padsPerPlainRow - 1) / padsPerPlainRow;
        grid->setSegments (rows);
        // The last row takes the rest. For 19 beats that is 18 % 8 + 1 = 3. Subtracting 1 first
        // matters for full rows: 16 beats give 15 % 8 + 1 = 8, where 16 % 8 would give an empty
        // row.
        for (int r = 0; r < rows; ++r)
            grid->segmentSizes.set (r, r < rows - 1 ? padsPerPlainRow : (n - 1) % padsPerPlainRow + 1);
    }
    // The grid takes over its new segments before the loop below writes states and labels to the
    // pads.
    grid->refreshGrid (false);

    // Runs over all items and not just the n of this bar, so no pad keeps a state from an earlier
    // mask. Labels count from 1 while mask bits count from 0.
    for (int i = 0; i < grid->numItems; ++i)
    {
        grid->setSelected (BeatMask::isSet (beats, i % maxBeatCount), i);
        grid->setAccented (BeatMask::isSet (accents, i % maxBeatCount), i);
        grid->setLabel (juce::String (i + 1), i);
    }
}

//==============================================================================
void MetroPolyrhythmConfigView::reprogram()
{
    // Brings the engine in line with the configuration. Without a bridge the edit simply stays
    // stored.
    auto* bridge = controller();
    if (bridge == nullptr)
        return;
    // With auto advance on, the edit has to reach the sequence items; otherwise the current
    // settings are enough.
    if (AppState::getInstance()->config.metroAutoAdvance)
        bridge->updateAllMetronomeSequenceItems();
    else
        bridge->configMetroFromSettings();
}

// Follows one order for edits in this view: the engine, then the own controls if asked, then the
// other metronome views, which thus see the finished state.
void MetroPolyrhythmConfigView::updateAfterChange (bool refresh)
{
    reprogram();
    if (refresh)
        updateState();
    if (auto* bridge = controller())
        bridge->updateMetronomeViews();
}

void MetroPolyrhythmConfigView::hideSubdivList()
{
    // The command is posted, so this returns at once and the call-out closes later from the
    // message loop. Callers can't count on it being gone when the method returns.
    if (subdivCallOut != nullptr)
        subdivCallOut->postCommandMessage (callOutDismissCommand);
}

void MetroPolyrhythmConfigView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& state = *AppState::getInstance();
    if (source == &state.suspendedBroadcaster)
    {
        // Coming back from suspension refreshes a visible view. Going into suspension, or coming
        // back while hidden, stops the beat timer instead.
        if (!state.suspended && isVisible())
            updateState();
        else
            stopBeatTimer();
        return;
    }
    // What is left is the metronome broadcast, which refreshes the view whether or not it is
    // visible.
    updateState();
}

void MetroPolyrhythmConfigView::visibilityChanged()
{
    // isShowing is also false when a parent is hidden, which isVisible would miss. Becoming
    // visible starts nothing here.
    if (!isShowing())
        stopBeatTimer();
}
