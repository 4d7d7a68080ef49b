/*
 * Builds and takes apart the scrolling page on which a metronome preset is edited. The constructor
 * puts the toolbar on the view itself, creates a content component inside a viewport, then runs
 * one builder per section to fill it with controls, ranges, texts and listeners. The helpers in
 * the unnamed namespace hold the styling that the builders share. While the builders run,
 * updatingFromPreset is raised, and the values the sliders end up with are stored in shownValues
 * before the flag drops. The destructor detaches the listeners, look-and-feels and list model
 * whose lifetimes would otherwise clash with the order in which members are destroyed.
 */
#include "pages/presets/MetroPresetEditView.h"

#include "engine/HostTime.h"
#include "model/MeterSubdivInfo.h"
#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

namespace
{
// Icons as the buttons show them, drawn at the pixel sizes they were made for.
struct Icon
{
    const char* fileName;
    // Size in pixels at which the resource is requested. How large it appears on screen is up to
    // the button's image style, such as ImageFitted.
    int width, height;
};

constexpr Icon autoAdvanceIcon{ "preset_advance.svg", 124, 68 };
constexpr Icon autoLoopIcon{ "preset_loop.svg", 80, 70 };
constexpr Icon metroPlayIcon{ "metronome-play.svg", 92, 92 };
constexpr Icon metroStopIcon{ "metronome-stop.svg", 92, 92 };
constexpr Icon droneNoteIcon{ "drone.svg", 84, 84 };
constexpr Icon droneAddIcon{ "preset_drone_add.svg", 92, 92 };
constexpr Icon droneClearIcon{ "preset_drone_clear.svg", 70, 70 };

// Wraps the bitmap in a drawable, because DrawableButton takes drawables, not images. Callers pass
// the result as iconDrawable (x).get(): the temporary lives until the end of that statement, and
// JUCE's setImages takes its own copies.
std::unique_ptr<juce::Drawable> iconDrawable (const Icon& icon)
{
    auto image = std::make_unique<juce::DrawableImage>();
    image->setImage (ResourceDrawings::getImage (icon.fileName, icon.width, icon.height));
    return image;
}

namespace colours
{
// These values are ARGB with the alpha in the top byte. Here 0xB2 is 178 of 255, so the heading
// grey is drawn at about 70% opacity; a top byte of 00, as in clearArrow, paints nothing at all.
constexpr juce::uint32 headingText = 0xB2CCCCCC;
constexpr juce::uint32 volumeText = 0xCCCCCCCC;
constexpr juce::uint32 plainOffText = 0xFFFFFFFF;
constexpr juce::uint32 plainOnText = 0xFFE9E9E9;
constexpr juce::uint32 segment = 0xFF65AACC;
constexpr juce::uint32 mixOn = 0xFF1A3366;
constexpr juce::uint32 beatA = 0xFFFFB546;
constexpr juce::uint32 beatB = 0xFFA2CCFF;
constexpr juce::uint32 subdivA = 0xFFD694FF;
constexpr juce::uint32 subdivB = 0xFF33BC7D;
constexpr juce::uint32 band = 0xFF1A1A1A;
constexpr juce::uint32 toolbarOn = 0xE61A6699;
constexpr juce::uint32 clearArrow = 0x00996699;
constexpr juce::uint32 hint = 0x80E6E6E6;
} // namespace colours

// The list colours the subdivision rows are painted with, read from the editor.
struct ColourSetting
{
    int id;
    juce::uint32 argb;
};
// Applied in a loop by buildNameAndMeter to this view, not to the list box. The separate
// commonRowsColour is applied the same way, but by the constructor.
constexpr ColourSetting listColours[] = {
    { 0x1002830, 0xE6FFFFFF }, { 0x1002840, 0x80003399 }, { 0x1002850, 0x4C4C4C4C }, { 0x1002860, 0xE61A99CC }
};
constexpr ColourSetting commonRowsColour{ 0x1002870, 0xFF0B2E2E };

// Styles a section title: centred, dimmed and allowed to squeeze to 30% of its width before the
// text is cut, which leaves room for longer translations. A fontHeight of 0 leaves the label's
// font as it is, as for the name heading; the meter heading passes 14.
void setHeading (juce::Label& label, const juce::String& text, float fontHeight = 0.0f)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colour (colours::headingText));
    label.setMinimumHorizontalScale (0.3f);
    label.setJustificationType (juce::Justification::centred);
    if (fontHeight > 0.0f)
        label.setFont (juce::Font (fontHeight));
}

// Plain counterpart of setHeading. It leaves colour, font and horizontal scale alone, so callers
// that want those changed, such as the hint label, set them in addition.
void setText (juce::Label& label, const juce::String& text,
              juce::Justification justification = juce::Justification::centredLeft)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (justification);
}

// Sets up a number box with increment and decrement buttons. The range also moves the current
// value: a new JUCE slider holds 0, so a range of 10 to 300 leaves it at 10. The constructor
// accounts for such moves when it fills shownValues.
void setIncDec (juce::Slider& slider, int boxWidth, int boxHeight, double min, double max, double step, bool editable,
                juce::Slider::TextEntryBoxPosition box = juce::Slider::TextBoxLeft)
{
    slider.setSliderStyle (juce::Slider::IncDecButtons);
    slider.setTextBoxStyle (box, false, boxWidth, boxHeight);
    // Values snap to min plus a whole number of steps, so the step has to be counted from min and
    // not from 0.
    slider.setRange (min, max, step);
    // Has the last word on typing: the false passed to setTextBoxStyle means "not read-only", and
    // this call then overrides it with the caller's choice.
    slider.setTextBoxIsEditable (editable);
}

// Styles a toggle button that is a member of the view and keeps the default look-and-feel. Unlike
// makeTextButton it registers no listener, so the caller must do that. JUCE applies a radio group
// among children of the same parent, so the ids passed here need to be unique only within one
// panel.
void setPlainButton (juce::TextButton& button, const juce::String& text, int radioGroup, int edges)
{
    button.setButtonText (text);
    button.setClickingTogglesState (true);
    button.setRadioGroupId (radioGroup);
    button.setConnectedEdges (edges);
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (colours::plainOffText));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (colours::plainOnText));
}

// Sets up an A/B balance slider from 0 to 1 without steps or text box. In JUCE's standard drawing
// the track colour fills the bar from the left end to the thumb and the background colour fills
// the rest, so at 0 the bar shows just the background and at 1 just the track.
void setMixSlider (juce::Slider& slider, juce::uint32 track, juce::uint32 background)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setRange (0.0, 1.0);
    slider.setColour (juce::Slider::trackColourId, juce::Colour (track));
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (background));
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xFFDDDDDD));
    // JUCE returns on a double click and on an Alt click alike.
    slider.setDoubleClickReturnValue (true, 0.5);
}
} // namespace

// The order matters. The content component must exist before any builder calls addToContent, the
// list model must be filled in before buildNameAndMeter hands it to the list box, and the slider
// values may be recorded only after the last range has been set.
MetroPresetEditView::MetroPresetEditView()
{
    separatorGapIndex.fill (-1);

    buildToolbar();
    // Stays raised while the builders move slider values, and is lowered by the constructor's last
    // statement. New code that changes a control's value during construction belongs between the
    // two.
    updatingFromPreset = true;

    contentComponent = std::make_unique<juce::Component>();
    viewport = std::make_unique<juce::Viewport>();
    addAndMakeVisible (*viewport);
    // The false keeps ownership here: contentComponent is a unique_ptr of this view, and a
    // viewport that also deleted it would free it twice.
    viewport->setViewedComponent (contentComponent.get(), false);
    // With mode all, a drag scrolls the page for a mouse as well as for touch. Controls that need
    // horizontal drags for themselves have to opt out, as setUpVolumeSlider does.
    viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    viewport->getVerticalScrollBar().addListener (this);
    setColour (commonRowsColour.id, juce::Colour (commonRowsColour.argb));

    // Band 0 stands for the column's top gap and is never shown.
    for (int i = 0; i < numBands; ++i)
    {
        // The slot for index 0 is filled too, so that a band and its rectangle share one index
        // throughout, but that band gets neither a fill nor a parent.
        separatorBands[(size_t)i] = std::make_unique<DrawableComponent> (separatorRects[(size_t)i]);
        if (i == 0)
            continue;
        separatorRects[(size_t)i].setFill (juce::FillType (juce::Colour (colours::band)));
        contentComponent->addAndMakeVisible (*separatorBands[(size_t)i]);
    }

    // Must come before buildNameAndMeter, because the list box asks its model for rows as soon as
    // it is configured.
    subdivListModel.parent = this;
    subdivListModel.listMode = SubdivListModel::presetEditor;

    buildNameAndMeter();
    buildTempo();
    buildDuration();
    buildPolyrhythm();
    buildBeatsAndVoice();
    buildDrone();
    buildCountInDrone();
    buildBarSilencing();

    // The three volume rows are placed by buildBeatsAndVoice and buildDrone but get their range,
    // style and text here, so that they stay identical. This has to happen before the values are
    // recorded below, since it sets ranges.
    for (auto* slider : { &beatVolumeSlider, &voiceVolumeSlider, &droneVolumeSlider })
        setUpVolumeSlider (*slider);
    for (auto* label : { &beatVolumeLabel, &voiceVolumeLabel, &droneVolumeLabel })
    {
        setText (*label, TRANS ("Volume:"), juce::Justification::centredRight);
        label->setColour (juce::Label::textColourId, juce::Colour (colours::volumeText));
    }

    // Setting the ranges moved values; their value objects report that later,
    // when it must not count as an edit.
    std::function<void (juce::Component&)> noteShownValues = [&] (juce::Component& parent)
    {
        // Walks the tree from the content component down, so sliders inside the two drone panels
        // are found as well. A slider's own children, its text box and buttons, are not visited.
        // The tempo slider, for example, is recorded as 10, the bottom of its range. The lambda is
        // a named std::function because it calls itself.
        for (auto* child : parent.getChildren())
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                shownValues[slider] = slider->getValue();
            else
                noteShownValues (*child);
        }
    };
    noteShownValues (*contentComponent);
    installCallbacks();
    // The clocks are held as replaceable functions instead of being called directly where a time
    // is needed, so another time source can be put in their place.
    hostSeconds = [] { return KavoAudio::get_current_host_time_secs(); };
    millisecondCounter = [] { return juce::Time::getMillisecondCounter(); };

    // Registered near the end, when every control that a change message might lead to already
    // exists. The destructor removes it first for the mirror reason.
    AppState::getInstance()->metronomeBroadcaster.addChangeListener (this);
    updatingFromPreset = false;
}

// Runs before any member is destroyed, so everything touched here is still alive. What is cut are
// links that could be followed once one end has gone: broadcaster, timer, keyboard states, scroll
// bar, look-and-feels and list model.
MetroPresetEditView::~MetroPresetEditView()
{
    AppState::getInstance()->metronomeBroadcaster.removeChangeListener (this);
    stopTimer();
    droneKeyboardState.removeListener (this);
    countInKeyboardState.removeListener (this);
    viewport->getVerticalScrollBar().removeListener (this);
    // The sliders' look-and-feels are members that go before some of them.
    for (auto* c :
         { (juce::Component*)&tempoSlider, (juce::Component*)&startTempoSlider, (juce::Component*)&tempoChangeSlider,
           (juce::Component*)&polyCountASlider, (juce::Component*)&polyCountBSlider,
           (juce::Component*)&polyMeterAButton, (juce::Component*)&polyMeterBButton,
           (juce::Component*)&polyCountModeButton, (juce::Component*)&polyMeterModeButton })
        c->setLookAndFeel (nullptr);
    // Covers the buttons made by makeTextButton plus the meter button. A component must not keep a
    // look-and-feel that has been destroyed, so a new control that is given one of this view's
    // look-and-feels needs an entry in this list or the one above. These are unique_ptrs, hence
    // the null test.
    for (auto* c : { meterButton.get(), polyBeatAButton.get(), polyBeatBButton.get(), polyBeatABButton.get(),
                     polySubdivAButton.get(), polySubdivBButton.get(), polySubdivABButton.get(), fixedButton.get(),
                     gradualButton.get(), relativeButton.get(), withMeterButton.get(), withCountsButton.get(),
                     withTimeButton.get(), consistentButton.get(), randomButton.get() })
        if (c != nullptr)
            c->setLookAndFeel (nullptr);
    if (subdivList != nullptr)
        subdivList->setModel (nullptr);
}

// Adds a control to the scrolling content, or to the given panel when parent is not null. It takes
// no ownership, as JUCE parents don't delete their children. It can be called only once
// contentComponent has been created.
void MetroPresetEditView::addToContent (juce::Component& c, juce::Component* parent)
{
    (parent != nullptr ? parent : contentComponent.get())->addAndMakeVisible (c);
}

// Creates one segment of a segmented toggle row. The returned pointer is owning, and callers store
// it with reset() at once. The colour is a non-const reference, so callers need a named Colour and
// can't pass a temporary. The view is registered as listener here, so callers must not add it
// again.
juce::TextButton* MetroPresetEditView::makeTextButton (const juce::String& text, int radioGroupId, int connectedEdges,
                                                       juce::Colour& colour)
{
    auto* button = new juce::TextButton (text);
    button->addListener (this);
    if (button->getConnectedEdgeFlags() != connectedEdges)
        button->setConnectedEdges (connectedEdges);
    // JUCE reads group 0 as no group. The A, B and A+B buttons pass 0, so clicking one does not
    // switch off the others by itself.
    button->setRadioGroupId (radioGroupId);
    button->setClickingTogglesState (true);
    // The on and off states mirror each other: on is black text on a fill of the given colour, off
    // is text in that colour.
    button->setColour (juce::TextButton::buttonOnColourId, colour);
    button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xFF000000));
    button->setColour (juce::TextButton::textColourOffId, colour);
    // segmentLookAndFeel belongs to this view, so each button made here has to be in the
    // destructor's list as well.
    button->setLookAndFeel (&segmentLookAndFeel);
    return button;
}

// Creates the toolbar's buttons from outside and hands them to the toolbar object, which owns
// them. It needs no content component, so it can run before the viewport exists.
void MetroPresetEditView::buildToolbar()
{
    toolbar = std::make_unique<MetroPresetToolbarView>();
    auto& t = *toolbar;
    t.listener = this;

    t.autoAdvanceButton = std::make_unique<KavoDrawableButton> ("autoAdvance", juce::DrawableButton::ImageFitted);
    t.autoAdvanceButton->setImages (iconDrawable (autoAdvanceIcon).get());
    t.autoAdvanceButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (colours::toolbarOn));

    t.autoLoopButton = std::make_unique<KavoDrawableButton> ("autoLoopButton", juce::DrawableButton::ImageFitted);
    t.autoLoopButton->setImages (iconDrawable (autoLoopIcon).get());
    t.autoLoopButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (colours::toolbarOn));

    t.metroToggleButton = std::make_unique<KavoDrawableButton> ("metroToggle", juce::DrawableButton::ImageFitted);
    // The fifth argument is the normal image for the toggled-on state, so the button shows the
    // stop icon when on and the play icon when off. The three nulls leave the over, down and
    // disabled images unset.
    t.metroToggleButton->setImages (iconDrawable (metroPlayIcon).get(), nullptr, nullptr, nullptr,
                                    iconDrawable (metroStopIcon).get());

    // Makes a text button of which just the arrow is visible: the colour used for both fill and
    // outline has an alpha of 0. The component name tells the two arrows apart independently of
    // their text.
    auto makeArrow = [] (const char* name, const juce::String& text)
    {
        auto b = std::make_unique<KavoTextButton> (text);
        b->setName (name);
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (colours::clearArrow));
        b->setColour (KavoTextButton::outlineColourId, juce::Colour (colours::clearArrow));
        return b;
    };
    // The arrow is not ASCII, and juce::String's constructor from a plain char pointer expects
    // ASCII, hence fromUTF8.
    t.prevPresetButton = makeArrow ("prevPreset", juce::String::fromUTF8 ("\xe2\x86\x90"));
    t.nextPresetButton = makeArrow ("nextPreset", juce::String::fromUTF8 ("\xe2\x86\x92"));

    t.masterTempoButton = std::make_unique<KavoTextButton>();
    // This look-and-feel is a member of the toolbar, not of this view, so it isn't among those the
    // destructor clears.
    t.masterTempoButton->setLookAndFeel (&t.lookAndFeel);
    t.masterTempoButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    t.masterTempoButton->setColour (KavoTextButton::outlineColourId, juce::Colour (0x00000000));

    // The buttons have different types, and an initializer list needs a single one, hence the
    // casts to juce::Button. Each gets the view as click listener.
    for (juce::Button* b : { (juce::Button*)t.prevPresetButton.get(), (juce::Button*)t.autoAdvanceButton.get(),
                             (juce::Button*)t.autoLoopButton.get(), (juce::Button*)t.metroToggleButton.get(),
                             (juce::Button*)t.masterTempoButton.get(), (juce::Button*)t.nextPresetButton.get() })
    {
        t.addAndMakeVisible (*b);
        b->addListener (this);
    }
    // Added to the view and not to the content component, so the toolbar does not scroll away with
    // the page.
    addAndMakeVisible (t);
}

// Fills the top of the page: name, meter, subdivision with its selection list, the beat and voice
// grids, and the beat unit.
void MetroPresetEditView::buildNameAndMeter()
{
    addToContent (nameLabel);
    setHeading (nameLabel, TRANS ("Name"));
    addToContent (nameEditor);
    nameEditor.setFont (juce::Font (18.0f));
    nameEditor.addListener (this);

    for (const auto& c : listColours)
        setColour (c.id, juce::Colour (c.argb));

    addToContent (meterLabel);
    setHeading (meterLabel, TRANS ("Meter"), 14.0f);
    meterButton = std::make_unique<juce::TextButton>();
    addToContent (*meterButton);
    meterButton->setLookAndFeel (&bigTextLookAndFeel);
    meterButton->setColour (juce::TextButton::textColourOffId, juce::Colour (colours::plainOffText));
    meterButton->setColour (juce::TextButton::textColourOnId, juce::Colour (colours::plainOnText));
    meterButton->addListener (this);

    addToContent (subdivLabel);
    setHeading (subdivLabel, TRANS ("Subdivision"), 14.0f);
    subdivButton = std::make_unique<KavoDrawableButton> ("subdivButton", juce::DrawableButton::ImageOnButtonBackground);
    addToContent (*subdivButton);
    subdivButton->addListener (this);

    subdivList = std::make_unique<juce::ListBox> ("subdivList", &subdivListModel);
    addToContent (*subdivList);
    // Has to follow addToContent, which makes the component visible. The list starts hidden behind
    // the subdivision button.
    subdivList->setVisible (false);
    subdivList->setRowHeight (40);
    subdivList->setOutlineThickness (1);
    subdivList->setColour (juce::ListBox::outlineColourId, juce::Colour (0x00000000));
    subdivList->setColour (juce::ListBox::backgroundColourId, juce::Colour (0x001A1F1A));
    subdivList->setColour (juce::ListBox::textColourId, juce::Colour (0xCCF5F5F5));
    // Vertical bar only; the rows are not meant to be scrolled sideways.
    subdivList->getViewport()->setScrollBarsShown (true, false);
    subdivList->getViewport()->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);

    // Gives the three grids the same delegate and press behaviour. numItems is set before
    // refreshGrid so that the refresh works with the final pad count. The voice grid differs in
    // having 20 pads instead of 64 and in its long-press setting.
    auto setUpGrid = [this] (BeatToggleGrid& grid, int pads, bool swallowTapAfterLongPress)
    {
        addToContent (grid);
        grid.delegate = this;
        grid.setSegments (0);
        grid.numItems = pads;
        grid.pressOnDown = false;
        grid.longPressEndsGesture = swallowTapAfterLongPress;
        grid.refreshGrid (true);
    };
    setUpGrid (beatGrid, 64, false);
    setUpGrid (polyBeatGrid, 64, false);
    addToContent (beatsALabel);
    setText (beatsALabel, TRANS ("Beats") + " (A)");
    addToContent (beatsBLabel);
    setText (beatsBLabel, TRANS ("Beats") + " (B)");
    setUpGrid (voiceGrid, 20, true);

    addToContent (beatUnitLabel);
    setText (beatUnitLabel, TRANS ("Beat Unit"));
    beatUnitButton = std::make_unique<KavoDrawableButton> ("beatunit", juce::DrawableButton::ImageOnButtonBackground);
    addToContent (*beatUnitButton);
    beatUnitButton->imageFraction = 0.9f;
}

// Builds both ways of stating a tempo, an absolute value or a change, together with the Fixed,
// Gradual and Relative choice and the transition length. The text boxes here can't be typed into,
// so the custom texts such as "Prior" need no function that turns them back into numbers.
void MetroPresetEditView::buildTempo()
{
    addToContent (tempoLabel);
    setText (tempoLabel, TRANS ("Tempo"));
    addToContent (tempoSlider);
    setIncDec (tempoSlider, 80, 40, 10.0, 300.0, 0.1, false);
    tempoSlider.setLookAndFeel (&tempoLookAndFeel);
    tempoSlider.addListener (this);

    addToContent (startTempoLabel);
    setText (startTempoLabel, TRANS ("Start Tempo"));
    addToContent (startTempoSlider);
    // Starts at 0 where the tempo slider starts at 10, because 0 is needed as the special value
    // shown as "Prior".
    setIncDec (startTempoSlider, 80, 40, 0.0, 300.0, 0.1, false);
    startTempoSlider.setLookAndFeel (&tempoLookAndFeel);
    startTempoSlider.addListener (this);
    // 0 keeps the tempo the metronome had before the preset.
    startTempoSlider.textFromValueFunction = [] (double v) { return v <= 0.0 ? TRANS ("Prior") : juce::String (v, 1); };
    // Assigning textFromValueFunction does not redraw the text already in the box. Without this
    // call it would keep the plain number until the value next changed.
    startTempoSlider.updateText();

    addToContent (tempoChangeLabel);
    setText (tempoChangeLabel, TRANS ("Tempo Change"));
    addToContent (tempoChangeSlider);
    setIncDec (tempoChangeSlider, 70, 40, -300.0, 300.0, 1.0, false);
    tempoChangeSlider.setLookAndFeel (&tempoLookAndFeel);
    tempoChangeSlider.addListener (this);
    // The + flag makes the sign explicit: 5 reads "+5", -12 reads "-12" and 0 reads "+0". With a
    // range of 300 either way, the text stays far below the 32 characters of the buffer.
    tempoChangeSlider.textFromValueFunction = [] (double v)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%+g", v);
        return juce::String (text);
    };
    tempoChangeSlider.updateText();

    addToContent (useTempoLabel);
    setText (useTempoLabel, TRANS ("Use Tempo"));
    addToContent (useTempoSwitch);
    useTempoSwitch.addListener (this);

    auto segment = juce::Colour (colours::segment);
    // Group 1 makes the three modes exclusive among the content component's children. The drone
    // panel uses the ids 1 to 3 again for other buttons, which works because those have a
    // different parent.
    fixedButton.reset (makeTextButton (TRANS ("Fixed"), 1, juce::Button::ConnectedOnRight, segment));
    gradualButton.reset (
        makeTextButton (TRANS ("Gradual"), 1, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, segment));
    relativeButton.reset (makeTextButton (TRANS ("Relative"), 1, juce::Button::ConnectedOnLeft, segment));
    for (auto* b : { fixedButton.get(), gradualButton.get(), relativeButton.get() })
        addToContent (*b);

    addToContent (transitionBeatsLabel);
    setText (transitionBeatsLabel, TRANS ("Transition Beats"), juce::Justification::centredRight);
    transitionBeatsLabel.setMinimumHorizontalScale (0.7f);
    addToContent (transitionBeatsSlider);
    setIncDec (transitionBeatsSlider, 60, 40, 1.0, 1024.0, 1.0, false);
    transitionBeatsSlider.addListener (this);

    addToContent (fromEndToggle);
    fromEndToggle.setButtonText (TRANS ("From End"));
    fromEndToggle.addListener (this);
}

// Builds the controls for the three ways of giving a length: bars of the meter, counts of a chosen
// unit, or time. The controls for all three are created side by side, and radio group 2 keeps one
// mode selected at a time.
void MetroPresetEditView::buildDuration()
{
    auto segment = juce::Colour (colours::segment);
    withMeterButton.reset (makeTextButton (TRANS ("With Meter"), 2, juce::Button::ConnectedOnRight, segment));
    withCountsButton.reset (makeTextButton (TRANS ("With Counts"), 2,
                                            juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, segment));
    withTimeButton.reset (makeTextButton (TRANS ("With Time"), 2, juce::Button::ConnectedOnLeft, segment));
    for (auto* b : { withMeterButton.get(), withCountsButton.get(), withTimeButton.get() })
        addToContent (*b);
    // JUCE visits components with an explicit focus order before those without one, so keyboard
    // traversal of the page begins at this button.
    withMeterButton->setExplicitFocusOrder (1);

    addToContent (barsLabel);
    setText (barsLabel, TRANS ("Bars"), juce::Justification::centredRight);
    addToContent (barsSlider);
    setIncDec (barsSlider, 60, 40, 1.0, 1024.0, 1.0, false);
    barsSlider.addListener (this);

    addToContent (barsForLabelingLabel);
    setText (barsForLabelingLabel, TRANS ("Duration in Bars (for labeling)"));
    addToContent (barsForLabelingEditor);
    barsForLabelingEditor.setFont (juce::Font (18.0f));
    barsForLabelingEditor.addListener (this);

    addToContent (durationLabel);
    setText (durationLabel, TRANS ("Duration"));
    addToContent (durationEditor);
    durationEditor.setFont (juce::Font (18.0f));
    durationEditor.addListener (this);

    addToContent (countUnitLabel);
    setHeading (countUnitLabel, TRANS ("Count Unit"), 14.0f);
    addToContent (countUnitChoice);
    // Each item id is the note value itself, 4, 8 or 16, so the selected id can be used directly
    // as the unit. JUCE reserves id 0 for no selection, so it can't be used for an item.
    countUnitChoice.addItem (TRANS ("Quarter"), 4);
    countUnitChoice.addItem (TRANS ("8th"), 8);
    countUnitChoice.addItem (TRANS ("16th"), 16);
    countUnitChoice.addListener (this);

    addToContent (countsLabel);
    setText (countsLabel, TRANS ("Counts"), juce::Justification::centredRight);
    addToContent (countsSlider);
    // Can be typed into, unlike the bars box: stepping by buttons through a range up to 16384
    // would be slow.
    setIncDec (countsSlider, 60, 40, 1.0, 16384.0, 1.0, true);
}

// Builds the two polyrhythm sections, one for the meter and one for the subdivision. Both have an
// A side, a B side, a row of A, B and A+B buttons and a mix slider; the meter section can also be
// switched between counts and meters.
void MetroPresetEditView::buildPolyrhythm()
{
    addToContent (meterPolyLabel);
    meterPolyLabel.setName ("metlab");
    setText (meterPolyLabel, TRANS ("Meter Polyrhythm"));
    meterPolyLabel.setMinimumHorizontalScale (0.7f);
    addToContent (meterPolySwitch);

    polyCountModeButton.setName ("polycount");
    polyMeterModeButton.setName ("polymeter");
    polyCountModeButton.setButtonText (TRANS ("Count"));
    polyMeterModeButton.setButtonText (TRANS ("Meter"));
    polyCountModeButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    polyMeterModeButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    for (auto* b : { &polyCountModeButton, &polyMeterModeButton })
    {
        addToContent (*b);
        // Group 100 shares the content component with groups 1 to 3, so the number has to differ
        // from those.
        b->setRadioGroupId (100);
        b->setClickingTogglesState (true);
        b->setLookAndFeel (&polyModeLookAndFeel);
    }

    addToContent (polyCountASlider);
    // A has its number on the right of its buttons and B on the left, so that the two numbers face
    // each other across the colon, as in 3 : 4.
    setIncDec (polyCountASlider, 40, 36, 1.0, 64.0, 1.0, true, juce::Slider::TextBoxRight);
    polyCountASlider.setLookAndFeel (&bigTextLookAndFeel);
    addToContent (polyColonLabel);
    polyColonLabel.setName (":");
    setText (polyColonLabel, ":", juce::Justification::centred);
    polyColonLabel.setFont (juce::Font (20.0f));
    addToContent (polyCountBSlider);
    setIncDec (polyCountBSlider, 40, 36, 1.0, 64.0, 1.0, true, juce::Slider::TextBoxLeft);
    polyCountBSlider.setLookAndFeel (&bigTextLookAndFeel);

    for (auto* b : { &polyMeterAButton, &polyMeterBButton })
    {
        addToContent (*b);
        b->setLookAndFeel (&bigTextLookAndFeel);
    }

    auto segment = juce::Colour (colours::segment);
    // Creates one A, B and A+B row. makeTextButton first gives all three the segment colours, and
    // the calls after it override some of them: A and B keep their own text colour in both states,
    // while A+B takes B's colour when on and stays in the segment colour when off.
    auto makeMixButtons = [&] (std::unique_ptr<juce::TextButton>& a, std::unique_ptr<juce::TextButton>& b,
                               std::unique_ptr<juce::TextButton>& ab, juce::uint32 aColour, juce::uint32 bColour)
    {
        a.reset (makeTextButton (TRANS ("A"), 0, 0, segment));
        b.reset (makeTextButton (TRANS ("B"), 0, 0, segment));
        ab.reset (makeTextButton (TRANS ("A+B"), 0, 0, segment));
        for (auto* button : { a.get(), b.get(), ab.get() })
        {
            addToContent (*button);
            button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (colours::mixOn));
        }
        a->setColour (juce::TextButton::textColourOffId, juce::Colour (aColour));
        a->setColour (juce::TextButton::textColourOnId, juce::Colour (aColour));
        b->setColour (juce::TextButton::textColourOffId, juce::Colour (bColour));
        b->setColour (juce::TextButton::textColourOnId, juce::Colour (bColour));
        ab->setColour (juce::TextButton::textColourOnId, juce::Colour (bColour));
    };

    makeMixButtons (polyBeatAButton, polyBeatBButton, polyBeatABButton, colours::beatA, colours::beatB);
    addToContent (polyBeatMixSlider);
    // A's colour is the background and a blue is the track, so with JUCE's standard drawing the
    // blue part grows as the thumb moves right. The subdivision mix slider follows the same
    // pattern with its own pair of colours.
    setMixSlider (polyBeatMixSlider, 0xFF62A2FF, colours::beatA);

    addToContent (subdivPolyLabel);
    subdivPolyLabel.setName ("metlab");
    setText (subdivPolyLabel, TRANS ("Subdivision Polyrhythm"));
    addToContent (subdivPolySwitch);

    subdivAButton = std::make_unique<KavoDrawableButton> ("suba", juce::DrawableButton::ImageOnButtonBackground);
    subdivBButton = std::make_unique<KavoDrawableButton> ("subb", juce::DrawableButton::ImageOnButtonBackground);
    for (auto* b : { subdivAButton.get(), subdivBButton.get() })
    {
        addToContent (*b);
        b->imageFraction = 0.9f;
    }

    makeMixButtons (polySubdivAButton, polySubdivBButton, polySubdivABButton, colours::subdivA, colours::subdivB);
    addToContent (polySubdivMixSlider);
    setMixSlider (polySubdivMixSlider, colours::subdivB, colours::subdivA);
}

void MetroPresetEditView::buildBeatsAndVoice()
{
    addToContent (useMetBeatsLabel);
    setText (useMetBeatsLabel, TRANS ("Use Metronome Beats"));
    addToContent (useMetBeatsSwitch);
    useMetBeatsSwitch.addListener (this);

    addToContent (randomSilenceLabel);
    setText (randomSilenceLabel, TRANS ("Random Beat Silencing"));
    addToContent (randomSilenceSwitch);
    randomSilenceSwitch.addListener (this);

    addToContent (silenceChanceLabel);
    setText (silenceChanceLabel, TRANS ("Silence Chance:"), juce::Justification::centredRight);
    addToContent (silenceChanceSlider);
    silenceChanceSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    silenceChanceSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 50, 24);
    // The range leaves out 0 and 100, so neither "no beat silenced" nor "every beat silenced" can
    // be chosen here. A new slider's 0 is moved up to 5.
    silenceChanceSlider.setRange (5.0, 95.0, 1.0);
    silenceChanceSlider.setTextBoxIsEditable (true);
    silenceChanceSlider.setTextValueSuffix ("%");
    silenceChanceSlider.setDoubleClickReturnValue (true, 50.0);

    // Only placed here. The constructor gives this label and slider, and the voice pair below,
    // their text, range and style once all sections are built.
    addToContent (beatVolumeLabel);
    addToContent (beatVolumeSlider);
    addToContent (useVoiceLabel);
    setText (useVoiceLabel, TRANS ("Use Voice Count"));
    addToContent (useVoiceSwitch);
    useVoiceSwitch.addListener (this);
    addToContent (voiceVolumeLabel);
    addToContent (voiceVolumeSlider);

    addToContent (longPressHintLabel);
    setText (longPressHintLabel, TRANS ("Long press to change spoken number or word"));
    longPressHintLabel.setFont (juce::Font (12.0f));
    longPressHintLabel.setColour (juce::Label::textColourId, juce::Colour (colours::hint));
    longPressHintLabel.setMinimumHorizontalScale (0.6f);
}

// Builds the main drone section. Apart from the switch and its label, the controls are children of
// dronePanel, so they can be shown, hidden and moved as one, and their radio groups 1 to 4 are
// independent of those on the page.
void MetroPresetEditView::buildDrone()
{
    addToContent (useDroneLabel);
    setText (useDroneLabel, TRANS ("Use Drone"));
    addToContent (useDroneSwitch);
    useDroneSwitch.addListener (this);
    addToContent (dronePanel);
    auto* panel = &dronePanel;

    addToContent (droneNoteLabel, panel);
    setText (droneNoteLabel, TRANS ("Note/Chord"));
    buildDroneNotes (droneNoteButton, droneAddButton, droneClearButton, droneKeyboard, droneKeyboardState,
                     "droneKeyboard", dronePanel);

    setPlainButton (droneSustainButton, TRANS ("Continuous Sustain"), 1, juce::Button::ConnectedOnRight);
    setPlainButton (droneLengthButton, TRANS ("Specific Length"), 1, juce::Button::ConnectedOnLeft);

    addToContent (droneBeatsSlider, panel);
    setIncDec (droneBeatsSlider, 60, 40, 1.0, 128.0, 1.0, false);
    addToContent (droneBeatsLabel, panel);
    setText (droneBeatsLabel, TRANS ("Beats"), juce::Justification::centred);
    addToContent (repeatEachBarLabel, panel);
    setText (repeatEachBarLabel, TRANS ("Repeat Each Bar"), juce::Justification::centred);
    addToContent (repeatEachBarSwitch, panel);
    repeatEachBarSwitch.addListener (this);
    addToContent (droneVolumeLabel, panel);
    addToContent (droneVolumeSlider, panel);

    addToContent (autoTransposeLabel, panel);
    setText (autoTransposeLabel, TRANS ("Auto-Transpose"));
    setPlainButton (autoTransOffButton, TRANS ("OFF"), 2, juce::Button::ConnectedOnRight);
    setPlainButton (autoTransEveryLoopButton, TRANS ("Every Loop"), 2,
                    juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    setPlainButton (autoTransEveryBarButton, TRANS ("Every Bar"), 2, juce::Button::ConnectedOnLeft);
    setPlainButton (autoTransIntervalButton, TRANS ("Interval"), 3, juce::Button::ConnectedOnRight);
    setPlainButton (autoTransScaleButton, TRANS ("Scale"), 3,
                    juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    setPlainButton (autoTransCircleButton, TRANS ("Circle of 5ths"), 3, juce::Button::ConnectedOnLeft);
    setPlainButton (directionDownButton, TRANS ("DOWN"), 4, juce::Button::ConnectedOnRight);
    setPlainButton (directionUpButton, TRANS ("UP"), 4, juce::Button::ConnectedOnLeft);
    // setPlainButton neither adds a parent nor a listener, so both happen here. A new radio button
    // in this section has to be in this list to appear and to report clicks.
    for (auto* b : { &droneSustainButton, &droneLengthButton, &autoTransOffButton, &autoTransEveryLoopButton,
                     &autoTransEveryBarButton, &autoTransIntervalButton, &autoTransScaleButton, &autoTransCircleButton,
                     &directionDownButton, &directionUpButton })
    {
        addToContent (*b, panel);
        b->addListener (this);
    }

    addToContent (intervalLabel, panel);
    setText (intervalLabel, TRANS ("Interval"));
    addToContent (intervalSlider, panel);
    setIncDec (intervalSlider, 100, 40, -12.0, 12.0, 1.0, false);
    // Shows the sign and the interval's name, such as a plus sign before the name for 7 semitones.
    // The catalogue is looked up at each call, so when it is null the text falls back to the bare
    // number, "+7" or "-5". Zero has no sign. The cast to int loses nothing because the slider
    // moves in steps of 1.
    intervalSlider.textFromValueFunction = [] (double v)
    {
        const int semitones = (int)v;
        const juce::String sign = semitones > 0 ? "+" : (semitones < 0 ? "-" : "");
        auto* catalogue = AppState::getInstance()->meterSubdivInfo;
        if (catalogue == nullptr)
            return sign + juce::String (std::abs (semitones));
        return sign + catalogue->getLongAbsoluteIntervalNameForInterval (semitones);
    };
    addToContent (octaveLimitLabel, panel);
    setText (octaveLimitLabel, TRANS ("Octave Limit"));
    addToContent (octaveLimitSlider, panel);
    setIncDec (octaveLimitSlider, 40, 40, 1.0, 4.0, 1.0, false);
    addToContent (transposeRootKeyLabel, panel);
    setText (transposeRootKeyLabel, TRANS ("Transpose Root Key"));
    addToContent (transposeRootKeySwitch, panel);
    transposeRootKeySwitch.addListener (this);
    addToContent (directionLabel, panel);
    setText (directionLabel, TRANS ("Direction"));
    addToContent (ignorePrevTransposeLabel, panel);
    setText (ignorePrevTransposeLabel, TRANS ("Ignore Previous Transpose"));
    ignorePrevTransposeLabel.setFont (juce::Font (11.0f));
    addToContent (ignorePrevTransposeSwitch, panel);
    ignorePrevTransposeSwitch.addListener (this);
    addToContent (keyTemperamentLabel, panel);
    setText (keyTemperamentLabel, TRANS ("Key / Temperament"));
    addToContent (keyTemperamentButton, panel);
    keyTemperamentButton.addListener (this);
    addToContent (scaleLabel, panel);
    setText (scaleLabel, TRANS ("Scale"));
    addToContent (scaleButton, panel);
    scaleButton.addListener (this);
}

// Shared by the main and the count-in drone, which pass their own members to be filled. The
// keyboard is built on the given state, so the state has to live as long as the keyboard does.
void MetroPresetEditView::buildDroneNotes (std::unique_ptr<KavoDrawableButton>& note,
                                           std::unique_ptr<KavoDrawableButton>& add,
                                           std::unique_ptr<KavoDrawableButton>& clear,
                                           std::unique_ptr<CustomPianoKeyboardWrapper>& keyboard,
                                           juce::MidiKeyboardState& state, const char* keyboardName,
                                           juce::Component& panel)
{
    note = std::make_unique<KavoDrawableButton> ("dronenote", KavoDrawableButton::ImageLeftOfTextLabel);
    add = std::make_unique<KavoDrawableButton> ("droneadd", juce::DrawableButton::ImageOnButtonBackground);
    clear = std::make_unique<KavoDrawableButton> ("droneclear", juce::DrawableButton::ImageOnButtonBackground);
    note->setButtonText ({}); // the drone's notes, once a preset is shown
    note->setImages (iconDrawable (droneNoteIcon).get());
    note->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0xFF777777));
    add->setImages (iconDrawable (droneAddIcon).get());
    clear->setImages (iconDrawable (droneClearIcon).get());
    for (auto* b : { note.get(), add.get(), clear.get() })
    {
        addToContent (*b, &panel);
        b->addListener (this);
    }

    keyboard = std::make_unique<CustomPianoKeyboardWrapper> (state);
    keyboard->setName (keyboardName);
    addToContent (*keyboard, &panel);
    // The view hears notes through the state and not through the keyboard component. The
    // destructor removes this listener from both states.
    state.addListener (this);
}

// Smaller sibling of buildDrone with its own panel and keyboard state. Radio group 6 chooses
// between the main drone's notes and separate ones, and group 5 between sustained and fixed
// length.
void MetroPresetEditView::buildCountInDrone()
{
    addToContent (useCountInDroneLabel);
    setText (useCountInDroneLabel, TRANS ("Use Count-In Drone"));
    addToContent (useCountInDroneSwitch);
    useCountInDroneSwitch.addListener (this);
    addToContent (countInDronePanel);
    auto* panel = &countInDronePanel;

    addToContent (countInNoteLabel, panel);
    setText (countInNoteLabel, TRANS ("Note/Chord"));
    buildDroneNotes (countInNoteButton, countInAddButton, countInClearButton, countInKeyboard, countInKeyboardState,
                     "countindroneKeyboard", countInDronePanel);

    setPlainButton (countInSameAsMainButton, TRANS ("Same as Main Drone"), 6, juce::Button::ConnectedOnRight);
    setPlainButton (countInSpecifyButton, TRANS ("Specify Note/Chord"), 6, juce::Button::ConnectedOnLeft);
    setPlainButton (countInSustainButton, TRANS ("Continuous Sustain"), 5, juce::Button::ConnectedOnRight);
    setPlainButton (countInLengthButton, TRANS ("Specific Length"), 5, juce::Button::ConnectedOnLeft);
    for (auto* b : { &countInSameAsMainButton, &countInSpecifyButton, &countInSustainButton, &countInLengthButton })
    {
        addToContent (*b, panel);
        b->addListener (this);
    }

    addToContent (countInBeatsSlider, panel);
    setIncDec (countInBeatsSlider, 60, 40, 1.0, 128.0, 1.0, false);
    addToContent (countInBeatsLabel, panel);
    setText (countInBeatsLabel, TRANS ("Beats"), juce::Justification::centred);
}

// Builds the bar silencing section and the delete button, then wires up the sliders of all
// sections. That last loop is why a slider added in any builder also needs an entry here.
void MetroPresetEditView::buildBarSilencing()
{
    addToContent (useBarSilenceLabel);
    setText (useBarSilenceLabel, TRANS ("Use Bar Silencing"));
    addToContent (useBarSilenceSwitch);
    useBarSilenceSwitch.addListener (this);

    auto segment = juce::Colour (colours::segment);
    consistentButton.reset (makeTextButton (TRANS ("Consistent"), 3, juce::Button::ConnectedOnRight, segment));
    randomButton.reset (makeTextButton (TRANS ("Random"), 3, juce::Button::ConnectedOnLeft, segment));
    for (auto* b : { consistentButton.get(), randomButton.get() })
        addToContent (*b);

    // The four limits share one layout and the range 1 to 100. Nothing here ties a minimum to its
    // maximum, so each slider by itself accepts any value in the range.
    auto setUpCount = [this] (juce::Label& label, const juce::String& text, juce::Slider& slider)
    {
        addToContent (label);
        setText (label, text, juce::Justification::centred);
        addToContent (slider);
        setIncDec (slider, 60, 40, 1.0, 100.0, 1.0, true);
    };
    setUpCount (maxAudibleLabel, TRANS ("Max Audible Bars"), maxAudibleSlider);
    setUpCount (minAudibleLabel, TRANS ("Min Audible Bars"), minAudibleSlider);
    setUpCount (maxSilentLabel, TRANS ("Max Silent Bars"), maxSilentSlider);
    setUpCount (minSilentLabel, TRANS ("Min Silent Bars"), minSilentSlider);

    addToContent (deletePresetButton);
    deletePresetButton.setButtonText (TRANS ("Delete Preset"));
    deletePresetButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x1A800000));
    deletePresetButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xFFFF8080));

    // Every slider: no wheel; the editor hears taps on all but the mix sliders and
    // takes values through the value objects of those without callbacks of their
    // own. The transition slider's value object is attached by the first refresh.
    for (auto* s :
         { &tempoSlider,         &startTempoSlider,  &tempoChangeSlider,  &transitionBeatsSlider, &barsSlider,
           &countsSlider,        &polyCountASlider,  &polyCountBSlider,   &polyBeatMixSlider,     &polySubdivMixSlider,
           &silenceChanceSlider, &beatVolumeSlider,  &voiceVolumeSlider,  &droneBeatsSlider,      &droneVolumeSlider,
           &intervalSlider,      &octaveLimitSlider, &countInBeatsSlider, &maxAudibleSlider,      &minAudibleSlider,
           &maxSilentSlider,     &minSilentSlider })
    {
        // With the wheel disabled on sliders, turning it over one can scroll the page and does not
        // change the preset by accident.
        s->setScrollWheelEnabled (false);
        if (s == &polyBeatMixSlider || s == &polySubdivMixSlider)
            continue;
        // The false restricts this to events on the slider itself; presses on its nested text box
        // or buttons are not reported to the view.
        s->addMouseListener (this, false);
        if (s == &transitionBeatsSlider || s == &polyCountASlider || s == &polyCountBSlider)
            continue;
        // A Value reports changes later through the message loop, not during the call that made
        // them. Range changes made during construction therefore still reach the view afterwards,
        // which is what shownValues is recorded for.
        s->getValueObject().addListener (this);
    }
}

// Gives a volume slider whole decibels from -40 to 0. A new slider's value of 0 lies inside that
// range, so it starts at 0 dB, which is also where a double click returns it. The text box is
// read-only.
void MetroPresetEditView::setUpVolumeSlider (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, true, 50, 24);
    slider.setRange (-40.0, 0.0, 1.0);
    slider.setTextValueSuffix (TRANS ("dB"));
    slider.setScrollWheelEnabled (false);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
    slider.setColour (juce::Slider::trackColourId, juce::Colour (0xB2336699));
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xFFDDDDDD));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xCCCCCCCC));
    // A drag on the slider moves it; anywhere else the page scrolls.
    slider.setViewportIgnoreDragFlag (true);
    slider.setDoubleClickReturnValue (true, 0.0);
    // A press away from the thumb does not make it jump there, so touching the bar can't cause a
    // sudden change in volume; the drag moves the thumb from where it was.
    slider.setSliderSnapsToMousePosition (false);
    // Listeners hear one change when the drag ends instead of one for each decibel passed on the
    // way.
    slider.setChangeNotificationOnlyOnRelease (true);
}
