// The metronome page as built: every child in its fixed order with its name, text,
// font, look-and-feel, colours, initial state, listeners and mouse listeners; the
// tear-down; the page's painting.
#include "pages/metronome/MetronomePage.h"

#include "controller/ActionBridge.h"
#include "pages/metronome/MasterTempoAdjustController.h"
#include "pages/metronome/MetroAssistantView.h"
#include "pages/metronome/MetroPolyrhythmConfigView.h"
#include "pages/metronome/MetronomeAnimatedDisplay.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "pages/metronome/MetronomeDisplayPictures.h"
#include "pages/metronome/TapTempoOptionsViewNav.h"
#include "pages/metronome/TempoFlasher.h"
#include "pages/metronome/TempoSliderView.h"
#include "pages/metronome/TempoWheelView.h"
#include "pages/presets/MetroPresetGroupView.h"
#include "pages/presets/MetroPresetsViewComponent.h"
#include "pages/tuner/PitchStatsCircle.h"
#include "state/AppState.h"
#include "widgets/DrawableComponent.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoSlider.h"
#include "widgets/KavoTextButton.h"
#include "widgets/LabelSpec.h"
#include "widgets/ResourceDrawings.h"
#include "widgets/TouchOverlayHook.h"

namespace
{
using J = juce::Justification;

/** The page's labels. The standard one: dim grey text, focus order 1. */
constexpr juce::uint32 labelGrey = 0xffb5b5b5;

// Positional entries follow the field order name, text, font height, justification, colour,
// minimum horizontal scale, focus order; entries that need a later field use designated
// initialisers instead. NEEDS_TRANS only marks a string for the translation tables and returns it
// unchanged, so the text stored here is still the English one.
struct Labels
{
    static constexpr LabelSpec meterStatic{
        "meterStaticLabel", NEEDS_TRANS ("Meter"), 14.0f, J::centredBottom, labelGrey, 0.0f, 1
    };
    static constexpr LabelSpec subdivStatic{
        "subdivStaticLabel", NEEDS_TRANS ("Subdivision"), 14.0f, J::centredBottom, labelGrey, 0.0f, 1
    };
    static constexpr LabelSpec presetStatic{
        "presetStaticLabel", NEEDS_TRANS ("Presets"), 14.0f, J::centredBottom, labelGrey, 0.0f, 1
    };
    // This label starts transparent, not hidden: alpha 0 with no visible flag given. Raising the
    // alpha is how it comes into view, unlike beatsStatic below, which starts with visible set to
    // false.
    static constexpr LabelSpec presetInfoStatic{ .name = "presetInfoStaticLabel",
                                                 .text =
                                                     NEEDS_TRANS ("Hold or swipe up to set range, double-tap to edit"),
                                                 .fontHeight = 14.0f,
                                                 .justification = J::centredBottom,
                                                 .colour = labelGrey,
                                                 .minimumHorizontalScale = 0.4f,
                                                 .focusOrder = 1,
                                                 .alpha = 0.0f };
    static constexpr LabelSpec beatsStatic{ .name = "beatsStaticLabel",
                                            .text = NEEDS_TRANS ("Beats"),
                                            .fontHeight = 14.0f,
                                            .justification = J::centredBottom,
                                            .colour = labelGrey,
                                            .focusOrder = 1,
                                            .visible = false };
    static constexpr LabelSpec volumeStatic{
        "volumeStaticLabel", NEEDS_TRANS ("Volume"), 10.0f, J::centredTop, labelGrey, 0.0f, 1
    };
    // Squeezed rather than cut on a narrow button.
    static constexpr LabelSpec tapTempoLongPress{
        "tapTempoLongPressLabel", NEEDS_TRANS ("Long press for options"), 14.0f, J::centred, labelGrey, 0.5f, 1
    };
    // The text is empty because the tempo is filled in at run time. A long value may be squeezed
    // to 0.3 of its normal width before it is cut.
    static constexpr LabelSpec tempo{ "tempolabel", "", 32.0f, J::centred, labelGrey, 0.3f };
    // The colour already carries its own half opacity (0x80 is 128 of 255), and the component
    // alpha of 0 multiplies on top of it. Even at full component alpha the hint therefore stays
    // half-transparent white.
    static constexpr LabelSpec countInHint{ .name = "",
                                            .text = NEEDS_TRANS ("Hold for options"),
                                            .fontHeight = 9.0f,
                                            .justification = J::centredRight,
                                            .colour = 0x80ffffff,
                                            .alpha = 0.0f };
    static constexpr LabelSpec timeCounter{ .name = "timeCounterLabel",
                                            .text = "",
                                            .fontHeight = 13.0f,
                                            .justification = J::centredLeft,
                                            .colour = 0xaae4e4e4,
                                            .minimumHorizontalScale = 0.3f,
                                            .visible = false };
    // This one is both invisible and at alpha 0, so showing it takes two steps: making it visible
    // and raising its alpha. Either one alone leaves nothing on screen.
    static constexpr LabelSpec modeInfo{ .name = "modeInfoLabel",
                                         .text = "",
                                         .fontHeight = 18.0f,
                                         .justification = J::centred,
                                         .colour = 0xddeeeeee,
                                         .minimumHorizontalScale = 0.3f,
                                         .visible = false,
                                         .alpha = 0.0f };
    // The symbol is the same in any language, so translated is false and it stays out of the
    // translation lookup.
    static constexpr LabelSpec arrow{ .name = "arrowLabel",
                                      .text = "\xe2\x96\xb2", // the upward triangle, U+25B2
                                      .fontHeight = 18.0f,
                                      .justification = J::centredBottom,
                                      .colour = 0x99b5b5b5,
                                      .translated = false };
    static constexpr LabelSpec bar{ "barLabel", "", 18.0f, J::centred, labelGrey, 0.0f, 1 };
    static constexpr LabelSpec elapsedTime{ "elapsedTimeLabel", "", 18.0f, J::centred, labelGrey, 0.0f, 1 };
    static constexpr LabelSpec tapTempoStatus{ .name = "tapTempoStatusLabel",
                                               .text = NEEDS_TRANS ("LOCKED"),
                                               .fontHeight = 18.0f,
                                               .justification = J::centred,
                                               .colour = labelGrey,
                                               .focusOrder = 1,
                                               .visible = false };
    static constexpr LabelSpec tapTempoStat{ "tapTempoStatLabel", "", 12.0f, J::centredRight, labelGrey, 0.0f, 1 };
    static constexpr LabelSpec tapTempoStatPercent{
        "tapTempoStatPercentLabel", "", 12.0f, J::centredRight, labelGrey, 0.0f, 1
    };
};

// Builds a label from its spec and hands ownership to the caller. A JUCE parent does not own its
// children, so the returned pointer has to be kept in a member for as long as the label is on the
// page.
std::unique_ptr<juce::Label> makeLabel (const LabelSpec& spec)
{
    auto label = std::make_unique<juce::Label>();
    spec.applyTo (*label);
    return label;
}

/** The pictures, drawn at the sizes the buttons and images are made for. */
struct Picture
{
    const char* file;
    int width, height;
};

// Width and height are those of the bitmap rendered from the file, not of the component that shows
// it. Pairs that stand for the off and on state of one button share a size, so the picture does
// not jump when the state changes.
struct Pictures
{
    // The file name comes from MetronomeConfigView, so changing it there changes this button's
    // picture too.
    static constexpr Picture play{ MetronomeConfigView::playImageName, 92, 92 };
    static constexpr Picture eighthEqualsEighth{ "metronome_eighth_equals.svg", 84, 66 };
    static constexpr Picture accentOff{ "metronome_accent.svg", 80, 80 };
    static constexpr Picture accentOn{ "metronome_accent_on.svg", 80, 80 };
    static constexpr Picture bulbUnlit{ "metronome_bulb.svg", 80, 80 };
    static constexpr Picture bulbLit{ "metronome_bulb_lit.svg", 80, 80 };
    static constexpr Picture gear{ "tuner_gear.svg", 120, 120 };
    static constexpr Picture drumsticks{ "metronome_sticks.svg", 90, 90 };
    static constexpr Picture simpleMode{ "metronome_mode.svg", 70, 70 };
    static constexpr Picture advancedMode{ "metronome_mode_plus.svg", 70, 70 };
    static constexpr Picture conductor{ "metronome_assistant.svg", 87, 100 };
    static constexpr Picture stopwatch{ "metronome_stopwatch.svg", 80, 96 };
    static constexpr Picture mixerHint{ "tuner_mixer_hint.svg", 96, 64 };
};

/** The tap-tempo character's pictures: the size they are made at. */
constexpr int characterWidth = 300, characterHeight = 363;

juce::Image imageOf (const Picture& p)
{
    return ResourceDrawings::createImage (p.file, p.width, p.height);
}

/** A button image: the picture wrapped in a drawable at full opacity (the button
    keeps a copy). */
std::unique_ptr<juce::DrawableImage> drawableOf (const Picture& p)
{
    auto d = std::make_unique<juce::DrawableImage>();
    d->setImage (imageOf (p));
    d->setOpacity (1.0f);
    return d;
}

// Makes a filled rounded rectangle without an outline, the stroke thickness being 0. The shape is
// moved into the DrawableComponent and the caller owns the result. No size is given here, so
// whoever lays out the page has to set its bounds.
std::unique_ptr<DrawableComponent> roundedRectangle (float corner, juce::uint32 fill)
{
    auto shape = std::make_unique<juce::DrawableRectangle>();
    shape->setCornerSize ({ corner, corner });
    shape->setFill (juce::Colour (fill));
    shape->setStrokeThickness (0.0f);
    return DrawableComponent::create (std::move (shape));
}

// Button colours.
constexpr juce::uint32 tapTempoColour = 0xff0b2e2e, tapTempoOnColour = 0xe61a6699;
// Colours are written as alpha, red, green, blue. These two differ only in alpha: 0x80 is 128 of
// 255, about 50 %, and 0xe6 is 230 of 255, about 90 %. Switching the button on therefore makes the
// same tint denser and does not change its hue.
constexpr juce::uint32 masterTempoColour = 0x80806699, masterTempoOnColour = 0xe6806699;
constexpr juce::uint32 meterTextOn = 0xffe9e9e9;
constexpr juce::uint32 assistantOnBackground = 0xb2993366;
constexpr juce::uint32 polyOnColour = 0xb2336699;
// The outline has alpha 0, so it draws nothing whatever its other digits are; to make it show,
// raise the first two digits.
constexpr juce::uint32 countInColour = 0xe6000000, countInOnColour = 0xe6996699, countInOutline = 0x00999999;
constexpr juce::uint32 backdropFill = 0x66000000;
constexpr juce::uint32 modeInfoBackground = 0x66111111;
constexpr float backdropCorner = 12.0f, tempoChoiceCorner = 10.0f;

// The page-level list colours; the common rows take the tap button's colour.
constexpr juce::uint32 listText = 0xe6ffffff, listSelected = 0x800066cc, listSeparator = 0x4c4c4c4c,
                       listTick = 0xe61a99cc;

// The tempo label's frame, the lists' colours.
constexpr juce::uint32 tempoLabelOutline = 0x4c4c4c4c, tempoEditorBackground = 0xff020202;
// The list background and the meter list's outline have alpha 0, so the lists show whatever lies
// behind them and only the row contents are painted.
constexpr juce::uint32 listBackground = 0x001a1f1a, meterListOutline = 0x004c4c4c, listRowText = 0xccf5f5f5;
constexpr int listRowHeight = 40;

// The volume slider: decibels, with -8 dB at mid-travel.
struct Volume
{
    // Steps of 1 dB over this range give 97 possible values, from -90 to 6. The mid value bends
    // the travel in finishSliders and does not alter the range or the step.
    static constexpr double minimumDb = -90.0, maximumDb = 6.0, stepDb = 1.0, midDb = -8.0;
    // The number of pixels of dragging that cover the slider's full travel, whatever its height on
    // screen. It applies because finishSliders turns off snapping to the mouse position, which
    // makes drags relative.
    static constexpr int dragPixels = 128;
    static constexpr juce::uint32 background = 0x8f3b3535, thumb = 0xff5b7897, rotaryFill = 0x7f8989ff,
                                  rotaryOutline = 0x66eeebeb, text = 0xfffdfdfd, textBackground = 0x00ffffff,
                                  textOutline = 0x47808080;
};

// The hidden tempo slider: whole numbers from 10 to 900, four significant digits.
struct IncDecTempo
{
    static constexpr double minimum = 10.0, maximum = 900.0, step = 1.0;
    static constexpr int textBoxWidth = 250, textBoxHeight = 40, digits = 4;
};

// The item count given to both beat grids. They start with 0 segments, so this number alone does
// not mean that 64 beats are on show.
constexpr int beatGridPads = 64;
constexpr int tempoChoiceMinButtonWidth = 50;
constexpr int initialWidth = 600, initialHeight = 400;
} // namespace

//==============================================================================
MetronomePage::MetronomePage()
    : secondsClock ([] { return juce::Time::getMillisecondCounterHiRes() * 0.001; })
{
    // Added first, so it lies beneath the children added after it: JUCE puts a later child above
    // its earlier siblings.
    tempoFlasher = std::make_unique<TempoFlasher>();
    tempoFlasher->setName ("tempoFlasher");
    addAndMakeVisible (*tempoFlasher);

    // The order of these calls matters twice over. It fixes the stacking of the children, and
    // later steps read what earlier ones made: setListColours and setButtonImages take colours
    // from tapTempoButton, and setButtonImages, finishSliders and assignLookAndFeels use buttons,
    // sliders and a list that must already exist. Moving one of them ahead of its source would
    // dereference a null pointer.
    addStaticLabels();
    addTempoControls();
    setListColours();
    addMeterControls();
    addTransportAndOptionButtons();
    addCountInControls();
    addInformationLabels();
    addPresetStrip();
    addTapResultLabels();
    setButtonImages();
    finishSliders();
    assignLookAndFeels();
    addTempoViews();
    addTempoChoiceView();
    addAnimatedDisplay();
    addTapTempoCharacter();
    addHintAndTouchIndicator();

    // Setting the size makes JUCE call resized() at once, so this has to wait until the children
    // exist.
    setSize (initialWidth, initialHeight);
    // An index counted from zero can never equal -2, so the first real beat differs from the
    // remembered one.
    lastBeatIndex = lastPolyBeatIndex = -2;
    lastBeatPosition = lastPolyBeatPosition = 1000000.0;
    lastShownBar = 0;
    listenersAdded = false;

    setupPortraitLayout();
    hideTapTockwellImage (false);
}

void MetronomePage::addStaticLabels()
{
    meterStaticLabel = makeLabel (Labels::meterStatic);
    subdivStaticLabel = makeLabel (Labels::subdivStatic);
    presetStaticLabel = makeLabel (Labels::presetStatic);
    presetInfoStaticLabel = makeLabel (Labels::presetInfoStatic);
    beatsStaticLabel = makeLabel (Labels::beatsStatic);
    volumeStaticLabel = makeLabel (Labels::volumeStatic);
    // addChildComponent does not touch a component's visibility, so each label stays as makeLabel
    // returned it. addAndMakeVisible here would override the hidden start of beatsStaticLabel.
    for (auto* l : { meterStaticLabel.get(), subdivStaticLabel.get(), presetStaticLabel.get(),
                     presetInfoStaticLabel.get(), beatsStaticLabel.get(), volumeStaticLabel.get() })
        addChildComponent (*l);
}

// Builds the controls that change the tempo, together with the volume slider. Some of their set-up
// is left to finishSliders and assignLookAndFeels: the tap button's trigger on mouse-down and its
// look-and-feel, the decibel curve, and the scroll-wheel settings.
void MetronomePage::addTempoControls()
{
    tapTempoButton = std::make_unique<juce::TextButton> ("TAP TEMPO");
    tapTempoButton->setButtonText (juce::translate ("TAP TEMPO"));
    tapTempoButton->setColour (juce::TextButton::buttonColourId, juce::Colour (tapTempoColour));
    tapTempoButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (tapTempoOnColour));
    tapTempoButton->addListener (this);
    // The page listens twice: as button listener it hears the click, as mouse listener it also
    // hears the press, drag and release behind it. The false limits this to the button itself and
    // leaves out components nested in it.
    tapTempoButton->addMouseListener (this, false);
    addAndMakeVisible (*tapTempoButton);

    tapTempoLongPressLabel = makeLabel (Labels::tapTempoLongPress);
    addChildComponent (*tapTempoLongPressLabel);

    masterTempoAdj = std::make_unique<juce::TextButton> ("masterTempoAdj");
    masterTempoAdj->setLookAndFeel (&masterTempoLookAndFeel);
    masterTempoAdj->setColour (juce::TextButton::buttonColourId, juce::Colour (masterTempoColour));
    masterTempoAdj->setColour (juce::TextButton::buttonOnColourId, juce::Colour (masterTempoOnColour));
    masterTempoAdj->addListener (this);
    addChildComponent (*masterTempoAdj);

    // Each entry points at the owning member, so the loop can fill the two members in place. The
    // first string is the component's name and the second the sign it shows; neither goes through
    // translation.
    const std::pair<std::unique_ptr<KavoTextButton>*, std::pair<const char*, const char*>> plusMinus[] = {
        { &tempoDecreaseButton, { "Tempo Decrease", "-" } },
        { &tempoIncreaseButton, { "Tempo Increase", "+" } },
    };
    for (auto& [button, names] : plusMinus)
    {
        *button = std::make_unique<KavoTextButton> (names.first);
        (*button)->setButtonText (names.second);
        (*button)->setLookAndFeel (&plusMinusLookAndFeel);
        (*button)->setTriggeredOnMouseDown (true);
        (*button)->addListener (this);
        (*button)->addMouseListener (this, false);
        addAndMakeVisible (**button);
    }

    tempolabel = makeLabel (Labels::tempo);
    tempolabel->setColour (juce::Label::backgroundColourId, juce::Colour (Palette::tempoLabelBackground));
    tempolabel->setColour (juce::Label::outlineColourId, juce::Colour (tempoLabelOutline));
    tempolabel->setColour (juce::TextEditor::backgroundColourId, juce::Colour (tempoEditorBackground));
    // Unlike the other labels it takes its own presses (the tempo keypad).
    tempolabel->setInterceptsMouseClicks (true, true);
    tempolabel->setWantsKeyboardFocus (true);
    tempolabel->addMouseListener (this, false);
    addAndMakeVisible (*tempolabel);

    tempoIncDecSlider = std::make_unique<KavoSlider> (juce::Slider::IncDecButtons, juce::Slider::TextBoxAbove);
    tempoIncDecSlider->incDecStep = IncDecTempo::step;
    tempoIncDecSlider->setTextBoxStyle (juce::Slider::TextBoxAbove, true, IncDecTempo::textBoxWidth,
                                        IncDecTempo::textBoxHeight);
    // An interval of 0 makes the JUCE range continuous, so this call does no rounding. Whole
    // tempos depend on the snapToIntegers flag set on the next line.
    tempoIncDecSlider->setRange (IncDecTempo::minimum, IncDecTempo::maximum, 0.0);
    tempoIncDecSlider->snapToIntegers = true;
    tempoIncDecSlider->setNumDecimalPlacesToDisplay (IncDecTempo::digits);
    tempoIncDecSlider->addListener (this);
    tempoIncDecSlider->addMouseListener (this, false);
    addChildComponent (*tempoIncDecSlider);

    volumeSlider = std::make_unique<juce::Slider> ("Metronome Volume");
    volumeSlider->setTooltip (juce::translate ("Metronome Volume"));
    // The range has to be in place before finishSliders sets the mid-point, because JUCE works the
    // skew out from the range in force at that moment. If the range changes here, the position of
    // -8 dB is still computed correctly there.
    volumeSlider->setRange (Volume::minimumDb, Volume::maximumDb, Volume::stepDb);
    volumeSlider->setSliderStyle (juce::Slider::LinearBarVertical);
    // The value bubble appears while dragging but not on hovering. With the page as its parent it
    // is a child component of the page and not a separate desktop window.
    volumeSlider->setPopupDisplayEnabled (true, false, this);
    volumeSlider->setMouseDragSensitivity (Volume::dragPixels);
    volumeSlider->setTextBoxIsEditable (false);
    volumeSlider->setColour (juce::Slider::backgroundColourId, juce::Colour (Volume::background));
    volumeSlider->setColour (juce::Slider::thumbColourId, juce::Colour (Volume::thumb));
    volumeSlider->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (Volume::rotaryFill));
    volumeSlider->setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (Volume::rotaryOutline));
    volumeSlider->setColour (juce::Slider::textBoxTextColourId, juce::Colour (Volume::text));
    volumeSlider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (Volume::textBackground));
    volumeSlider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (Volume::textOutline));
    volumeSlider->setWantsKeyboardFocus (true);
    volumeSlider->addListener (this);
    addAndMakeVisible (*volumeSlider);
}

// Stores the list colours on the page itself under its own colour ids, so that code holding the
// page can look them up with findColour.
void MetronomePage::setListColours()
{
    setColour (listTextColourId, juce::Colour (listText));
    setColour (listSelectedColourId, juce::Colour (listSelected));
    setColour (listSeparatorColourId, juce::Colour (listSeparator));
    setColour (listTickColourId, juce::Colour (listTick));
    // Reads the colour back from the button instead of repeating the constant, so the rows follow
    // the button if its colour is changed in addTempoControls. That method must have run first, or
    // tapTempoButton is still null.
    setColour (listCommonColourId, tapTempoButton->findColour (juce::TextButton::buttonColourId));
}

void MetronomePage::addMeterControls()
{
    // The model gets its back pointer and mode before the list box that reads it is built. The
    // pointer is a plain one to the page, which holds the model, so nothing has to be released.
    subdivListModel.parent = this;
    subdivListModel.listMode = SubdivListModel::metronomePage;

    meterList = std::make_unique<juce::ListBox> ("meterList", &meterListModel);
    meterList->setColour (juce::ListBox::outlineColourId, juce::Colour (meterListOutline));
    subdivList = std::make_unique<juce::ListBox> ("subdivList", &subdivListModel);
    subdivList->setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    for (auto* list : { meterList.get(), subdivList.get() })
    {
        list->setColour (juce::ListBox::backgroundColourId, juce::Colour (listBackground));
        list->setColour (juce::ListBox::textColourId, juce::Colour (listRowText));
        list->setOutlineThickness (1);
        list->setRowHeight (listRowHeight);
        list->setMultipleSelectionEnabled (false);
        auto* viewport = list->getViewport();
        // With this mode a mouse drag scrolls the rows too; the JUCE default scrolls on drag only
        // for touch input that does not hover.
        viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
        viewport->setScrollBarsShown (true, false, false, false);
        // The lists are created once and stay hidden here. The meterListCallOut and
        // subdivListCallOut members are torn down before them, so a call-out never outlives the
        // list it shows.
        addChildComponent (*list);
    }

    meterButton = std::make_unique<juce::TextButton> ("Meter");
    meterButton->setButtonText (juce::translate ("Meter"));
    meterButton->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    meterButton->setColour (juce::TextButton::textColourOnId, juce::Colour (meterTextOn));
    meterButton->setTriggeredOnMouseDown (true);
    meterButton->addListener (this);
    addAndMakeVisible (*meterButton);

    subdivButton = std::make_unique<KavoDrawableButton> ("Subdivision", juce::DrawableButton::ImageOnButtonBackground);
    subdivButton->setTriggeredOnMouseDown (true);
    subdivButton->addListener (this);
    addAndMakeVisible (*subdivButton);
}

// Creates these buttons through one helper, which also makes them visible in the order of the
// calls. Only metmodeButton and assistantButton get their picture and listener here; the others
// get both in setButtonImages. A button added here needs an entry there as well, or it stays blank
// and its clicks reach nobody.
void MetronomePage::addTransportAndOptionButtons()
{
    const auto make = [this] (std::unique_ptr<KavoDrawableButton>& button, const char* name, const char* text,
                              juce::DrawableButton::ButtonStyle style)
    {
        button = std::make_unique<KavoDrawableButton> (name, style);
        // The internal name is never translated, while the text is. An empty text is skipped, so
        // metmodeButton and assistantButton keep whatever text their constructor gave them.
        if (juce::String (text).isNotEmpty())
            button->setButtonText (juce::translate (text));
        addAndMakeVisible (*button);
    };
    using S = juce::DrawableButton;
    make (metronomeToggleButton, "metronomeToggleButton", NEEDS_TRANS ("Metronome Toggle"), S::ImageOnButtonBackground);
    metronomeToggleButton->setTriggeredOnMouseDown (true);
    make (eighthIsEighthButton, "eighthIsEighthButton", NEEDS_TRANS ("eighth equals eighth"), S::ImageFitted);
    // This button flips its own state on a click, so by the time the page's listener is told,
    // getToggleState() already gives the new value.
    eighthIsEighthButton->setClickingTogglesState (true);
    make (accentButton, "accentButton", NEEDS_TRANS ("Accent"), S::ImageAboveTextLabel);
    accentButton->setColour (S::backgroundOnColourId, juce::Colour (Palette::accentOnBackground));
    make (visualMetButton, "visualMetButton", NEEDS_TRANS ("Visual Metronome"), S::ImageFitted);
    // A click does not flip this one. Its lit bulb and on-colour appear only once code sets the
    // toggle state, so the picture follows what the page decides and not the click itself.
    visualMetButton->setClickingTogglesState (false);
    make (configMetButton, "configMetButton", NEEDS_TRANS ("Options"), S::ImageAboveTextLabel);
    make (soundButton, "soundButton", NEEDS_TRANS ("Sound"), S::ImageAboveTextLabel);
    soundButton->imageFraction = 0.5f;

    make (metmodeButton, "metmodeButton", "", S::ImageOnButtonBackground);
    // The fifth argument is the picture for the switched-on state; the three nulls are over, down
    // and disabled, for which JUCE falls back to the normal picture. The two local pointers may go
    // at the end of the block because the button has copied them.
    if (auto simple = drawableOf (Pictures::simpleMode))
        if (auto advanced = drawableOf (Pictures::advancedMode))
            metmodeButton->setImages (simple.get(), nullptr, nullptr, nullptr, advanced.get());
    // Switched on, it keeps its look: only the picture changes.
    metmodeButton->setColour (S::backgroundOnColourId, metmodeButton->findColour (S::backgroundColourId));
    metmodeButton->setColour (juce::TextButton::buttonOnColourId,
                              metmodeButton->findColour (juce::TextButton::buttonColourId));
    metmodeButton->setClickingTogglesState (true);
    metmodeButton->addListener (this);

    make (assistantButton, "Assistant", "", S::ImageFitted);
    assistantButton->setImages (drawableOf (Pictures::conductor).get());
    assistantButton->setColour (S::backgroundOnColourId, juce::Colour (assistantOnBackground));
    assistantButton->addListener (this);
}

void MetronomePage::addCountInControls()
{
    countInButton = std::make_unique<KavoTextButton> ("Count-In");
    // The line break is part of the translation key, so a translation is found only if its key
    // contains it too. It puts the count on two lines.
    countInButton->setButtonText (juce::translate ("1-2-\n3-4-"));
    countInButton->setLookAndFeel (&countInLookAndFeel);
    countInButton->setColour (juce::TextButton::buttonColourId, juce::Colour (countInColour));
    countInButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (countInOnColour));
    countInButton->setColour (KavoTextButton::outlineColourId, juce::Colour (countInOutline));
    // Clicks arrive through the callbacks below, but the page still hears the raw mouse events of
    // this button, as it does for the tap and plus/minus buttons.
    countInButton->addMouseListener (this, false);
    addAndMakeVisible (*countInButton);

    countInHintLabel = makeLabel (Labels::countInHint);
    countInHintLabel->setFont (juce::Font (Labels::countInHint.fontHeight)); // the plain font, no style asked for
    addChildComponent (*countInHintLabel);

    // Its clicks run these; it reports to no button listener.
    countInButton->onPlainClick = [this] { countInClicked(); };
    // One action serves both the popup click and the long press: it opens the options, then fades
    // out the hint that told the user to hold. The hint ends at alpha 0 but keeps its visible
    // flag, so raising the alpha brings it back. Capturing the page is sound because the page owns
    // the button that stores the callbacks.
    const auto openOptions = [this]
    {
        showCountinConfig();
        fadeTo (*countInHintLabel, 0.0f, Times::fade);
    };
    countInButton->onPopupClick = openOptions;
    countInButton->onLongPress = openOptions;
}

void MetronomePage::addInformationLabels()
{
    polyButton = std::make_unique<KavoDrawableButton> ("Polyrhythms", juce::DrawableButton::ImageOnButtonBackground);
    polyButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (polyOnColour));
    polyButton->setTriggeredOnMouseDown (true);
    polyButton->addListener (this);
    addAndMakeVisible (*polyButton);

    timeCounterLabel = makeLabel (Labels::timeCounter);
    addChildComponent (*timeCounterLabel);
    modeInfoLabel = makeLabel (Labels::modeInfo);
    modeInfoLabel->setColour (juce::Label::backgroundColourId, juce::Colour (modeInfoBackground));
    addChildComponent (*modeInfoLabel);

    timeStreakImage = std::make_unique<juce::ImageComponent>();
    timeStreakImage->setImage (imageOf (Pictures::stopwatch), juce::RectanglePlacement::centred);
    // The picture is decoration, so clicks pass through to whatever lies beneath it.
    timeStreakImage->setInterceptsMouseClicks (false, false);
    addChildComponent (*timeStreakImage);

    arrowLabel = makeLabel (Labels::arrow);
    addChildComponent (*arrowLabel);
}

void MetronomePage::addPresetStrip()
{
    presetsView = std::make_unique<MetroPresetsViewComponent> (this);
    addAndMakeVisible (*presetsView);
    // Paired with removeListener in the destructor; the strip keeps a reference to the page until
    // then.
    presetsView->addListener (this);
    // While the strip's assistant call-out is modal, these keep their mouse events.
    presetsView->outsideClickFilter = [this] (const juce::Component* c)
    {
        // The comparison is by address, so only these five components count and not their
        // children: a click in the tempo label's open text editor is a click on another component
        // and gives false. The null test comes first so that a null argument cannot match a button
        // pointer that is itself null.
        return c != nullptr &&
               (c == metronomeToggleButton.get() || c == tapTempoButton.get() || c == tempoDecreaseButton.get() ||
                c == tempoIncreaseButton.get() || c == tempolabel.get());
    };
}

void MetronomePage::addTapResultLabels()
{
    barLabel = makeLabel (Labels::bar);
    elapsedTimeLabel = makeLabel (Labels::elapsedTime);
    tapTempoStatusLabel = makeLabel (Labels::tapTempoStatus);
    tapTempoStatLabel = makeLabel (Labels::tapTempoStat);
    tapTempoStatPercentLabel = makeLabel (Labels::tapTempoStatPercent);
    for (auto* l : { barLabel.get(), elapsedTimeLabel.get(), tapTempoStatusLabel.get(), tapTempoStatLabel.get(),
                     tapTempoStatPercentLabel.get() })
        addChildComponent (*l);

    tapTempoStatCircle = std::make_unique<PitchStatsCircle>();
    // The circle is visible from the start, unlike the labels around it, so it must not swallow
    // clicks meant for the components under it.
    tapTempoStatCircle->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*tapTempoStatCircle);
}

// Gives the buttons their pictures and connects them to the page. The temporary drawables live
// until the end of each statement, which is long enough because setImages copies them.
void MetronomePage::setButtonImages()
{
    using S = juce::DrawableButton;
    metronomeToggleButton->setImages (drawableOf (Pictures::play).get());
    // The transport button takes its two colours from the tap button, so the pair always matches
    // once this has run. A later change to the tap button's colours is not carried over.
    metronomeToggleButton->setColour (juce::TextButton::buttonColourId,
                                      tapTempoButton->findColour (juce::TextButton::buttonColourId));
    metronomeToggleButton->setColour (juce::TextButton::buttonOnColourId,
                                      tapTempoButton->findColour (juce::TextButton::buttonOnColourId));
    metronomeToggleButton->addListener (this);

    // The on-colour travels in a chain: tapTempoOnColour is set on the tap button, copied to the
    // transport button above, read back here and used for the eighth-note and visual buttons.
    // Changing that one constant therefore recolours four buttons in their on state.
    const auto toggleOn = metronomeToggleButton->findColour (juce::TextButton::buttonOnColourId);
    eighthIsEighthButton->setImages (drawableOf (Pictures::eighthEqualsEighth).get());
    eighthIsEighthButton->setColour (S::backgroundOnColourId, toggleOn);
    eighthIsEighthButton->addListener (this);

    configMetButton->setImages (drawableOf (Pictures::gear).get());
    configMetButton->addListener (this);

    soundButton->setImages (drawableOf (Pictures::drumsticks).get());
    soundButton->addListener (this);

    visualMetButton->setImages (drawableOf (Pictures::bulbUnlit).get(), nullptr, nullptr, nullptr,
                                drawableOf (Pictures::bulbLit).get());
    visualMetButton->setColour (S::backgroundOnColourId, toggleOn);
    visualMetButton->addListener (this);

    accentButton->setImages (drawableOf (Pictures::accentOff).get(), nullptr, nullptr, nullptr,
                             drawableOf (Pictures::accentOn).get());
    accentButton->addListener (this);
}

void MetronomePage::finishSliders()
{
    // With the wheel off, scrolling over the slider cannot change the tempo by accident; the same
    // is done for the volume below.
    tempoIncDecSlider->setScrollWheelEnabled (false);

    volumeSlider->setTextValueSuffix (" " + juce::translate ("dB"));
    // Bends the travel so that -8 dB sits in the middle. JUCE computes the skew as log 0.5 / log
    // (82 / 96), about 4.4, where 82 is the distance from -90 to -8 and 96 the whole range. With
    // it 0 dB lies at about 75 % of the travel and -20 dB at about 25 %, which leaves the loud end
    // finer control than the quiet one.
    volumeSlider->setSkewFactorFromMidPoint (Volume::midDb);
    volumeSlider->setDoubleClickReturnValue (true, 0.0);
    volumeSlider->setScrollWheelEnabled (false);
    // A press does not make the volume jump to the pointer; the drag starts from the current
    // value. With 128 pixels for the full travel, dragging up 32 pixels from the middle goes from
    // -8 dB to about 0 dB.
    volumeSlider->setSliderSnapsToMousePosition (false);

    // The click fires on the press and not on the release, so the time a finger rests on the
    // button does not enter into the taps.
    tapTempoButton->setTriggeredOnMouseDown (true);
    metronomeToggleButton->setTriggeredOnMouseDown (true);
}

// JUCE does not take ownership of a look-and-feel, so each component given one here, in
// addTempoControls or in addCountInControls must let go of it before it is destroyed. The
// destructor does this by name; a new setLookAndFeel call needs a matching entry there.
void MetronomePage::assignLookAndFeels()
{
    tapTempoButton->setLookAndFeel (&tapTempoLookAndFeel);
    tempoIncDecSlider->setLookAndFeel (&incDecSliderLookAndFeel);
    meterButton->setLookAndFeel (&meterLookAndFeel);
    meterList->setLookAndFeel (&meterLookAndFeel);
}

void MetronomePage::addTempoViews()
{
    tempoSliderView = std::make_unique<TempoSliderView>();
    // Both tempo views get the same limits, so switching between wheel and slider cannot bring a
    // tempo within one view's range and outside the other's.
    tempoSliderView->tempoMin = minTempo;
    tempoSliderView->tempoMax = maxTempo;
    tempoSliderView->showValue = true;
    // The true also brings in the mouse events of components nested in the view, so the page hears
    // a press wherever it lands inside.
    tempoSliderView->addMouseListener (this, true);
    addChildComponent (*tempoSliderView);

    tempoWheel = std::make_unique<TempoWheelView>();
    tempoWheel->tempoMin = minTempo;
    tempoWheel->tempoMax = maxTempo;
    tempoWheel->addMouseListener (this, true);
    addChildComponent (*tempoWheel);
}

void MetronomePage::addTempoChoiceView()
{
    // The background goes in before the three buttons and so lies behind them. The whole group
    // starts hidden and is shown or hidden through this one parent.
    tempoChoiceView = std::make_unique<juce::Component>();
    tempoChoiceBackground = roundedRectangle (tempoChoiceCorner, 0xff000000);
    tempoChoiceView->addAndMakeVisible (*tempoChoiceBackground);

    using Edge = juce::Button::ConnectedEdgeFlags;
    // The edge flags join the three buttons into one bar: the first is flat on its right, the
    // middle one on both sides, the last on its left. A button inserted between them needs both
    // flags.
    const std::tuple<std::unique_ptr<juce::TextButton>*, const char*, int> choices[] = {
        { &tempoChoiceAutoButton, NEEDS_TRANS ("Auto"), Edge::ConnectedOnRight },
        { &tempoChoiceWheelButton, NEEDS_TRANS ("Wheel"), Edge::ConnectedOnLeft | Edge::ConnectedOnRight },
        { &tempoChoiceSliderButton, NEEDS_TRANS ("Slider"), Edge::ConnectedOnLeft },
    };
    // The box is only filled here, and its items refer to the buttons without owning them. Equal
    // flex shares the width evenly above the 50-pixel minimum: at 300 pixels each button gets 100,
    // and the three need at least 150.
    choiceBox.flexDirection = juce::FlexBox::Direction::row;
    for (auto& [button, text, edges] : choices)
    {
        *button = std::make_unique<juce::TextButton>();
        (*button)->setButtonText (juce::translate (text));
        (*button)->setRadioGroupId (1);
        (*button)->setClickingTogglesState (true);
        (*button)->setConnectedEdges (edges);
        (*button)->addListener (this);
        // A JUCE radio group works among siblings, so the buttons must share this parent for one
        // choice to switch the others off. Clicking the button that is already on leaves it on.
        tempoChoiceView->addAndMakeVisible (**button);
        choiceBox.items.add (juce::FlexItem (**button).withFlex (1.0f).withMinWidth (tempoChoiceMinButtonWidth));
    }
    addChildComponent (*tempoChoiceView);
}

void MetronomePage::addAnimatedDisplay()
{
    animatedDisplay = std::make_unique<MetronomeAnimatedDisplay>();
    addAndMakeVisible (*animatedDisplay);
    // The beat timer's period follows the display's mode while the metronome runs.
    animatedDisplay->onModeChange = [this] (MetronomeAnimatedDisplayMode)
    {
        // Both pointers are tested before the bridge is asked. A mode change while either is null,
        // or while the metronome is off, leaves the timer alone.
        auto& state = *AppState::getInstance();
        if (state.metronome != nullptr && state.actionBridge != nullptr && state.actionBridge->isMetronomeEnabled())
            beginBeatTimer();
    };

    // Plain pointers into the animated display, which owns both grids. They are valid only as long
    // as animatedDisplay lives, so replacing the display means setting them again.
    beatGrid = &animatedDisplay->beatGrid1;
    polyBeatGrid = &animatedDisplay->beatGrid2;
    for (auto* grid : { beatGrid, polyBeatGrid })
    {
        // The delegate and the item count are set before the two refreshes, so the grid is rebuilt
        // with the page already in place. The destructor sets the delegate back to null.
        grid->delegate = this;
        grid->setSegments (0);
        grid->numItems = beatGridPads;
        grid->refreshGrid (false);
        grid->refreshGrid (true);
    }
}

void MetronomePage::addTapTempoCharacter()
{
    // The backdrop and the pictures below become children of the page and not of this component,
    // so hiding or fading it does not affect them.
    tapTempoCharacterArea = std::make_unique<juce::Component>();

    tapTempoCharacterBackdrop = roundedRectangle (backdropCorner, backdropFill);
    tapTempoCharacterBackdrop->addMouseListener (this, true);
    addAndMakeVisible (*tapTempoCharacterBackdrop);

    // The character with its head lamp dark, then lit green, red and amber.
    using Look = MetronomeDisplayPictures::Character;
    // The dark picture is added first and the three lamp pictures lie above it. They are rendered
    // at one size, so with equal bounds they cover each other exactly and only the lamp appears to
    // change.
    const std::pair<std::unique_ptr<juce::ImageComponent>*, Look> faces[] = {
        { &tapTempoCharacterImage, Look::dark },
        { &tapTempoGreenImage, Look::lampGreen },
        { &tapTempoRedImage, Look::lampRed },
        { &tapTempoAmberImage, Look::lampAmber },
    };
    for (auto& [image, look] : faces)
    {
        *image = std::make_unique<juce::ImageComponent>();
        (*image)->setImage (MetronomeDisplayPictures::character (look, characterWidth, characterHeight),
                            juce::RectanglePlacement::centred);
        (*image)->addMouseListener (this, true);
        addAndMakeVisible (**image);
    }

    addChildComponent (*tapTempoCharacterArea);
}

void MetronomePage::addHintAndTouchIndicator()
{
    mixerHintImage = std::make_unique<juce::ImageComponent>();
    mixerHintImage->setImage (imageOf (Pictures::mixerHint), juce::RectanglePlacement::centred);
    mixerHintImage->setInterceptsMouseClicks (false, false);
    addChildComponent (*mixerHintImage);

    // Last, so that it lies above every other child and sees every touch.
    touchIndicator = std::make_unique<TouchOverlayHook> (*this);
}

//==============================================================================
MetronomePage::~MetronomePage()
{
    // Runs first, while the children, the call-outs and the listeners are still in place.
    deactivateStuff();

    // The choosers the page launched on its own: their call-outs end with their
    // modal state and must not report to a page that is gone.
    closeLaunchedCallOuts (*this);

    // The call-outs and the lists before the models they show.
    meterListCallOut = nullptr;
    // The list boxes are released here and not left to member destruction. This also disposes of
    // the look-and-feel reference held by meterList, which is why it is absent from the list of
    // components cleared below.
    meterList = nullptr;
    subdivListCallOut = nullptr;
    subdivList = nullptr;
    countinCallOut = nullptr;
    countinConfig = nullptr;
    metroConfigCallOut = nullptr;
    metroConfig = nullptr;
    presetGroupView = nullptr;

    // Asking without creating matters during shutdown: if the shared state is already gone, there
    // is nothing to unregister from, and a plain getInstance() would build it anew. Removing a
    // listener that was never added does nothing, so a page that never registered also passes
    // through here.
    if (auto* state = AppState::getInstanceWithoutCreating())
        for (auto* b : { &state->suspendedBroadcaster, &state->metronomeBroadcaster, &state->tapTempoBroadcaster })
            b->removeChangeListener (this);

    if (presetsView != nullptr)
        presetsView->removeListener (this);
    // The grids belong to animatedDisplay, which is still alive at this point, so the pointers can
    // be followed.
    for (auto* grid : { beatGrid, polyBeatGrid })
        if (grid != nullptr)
            grid->delegate = nullptr;
    tempoEntryValue.removeListener (this);
    tempoEntryView = nullptr;

    // These are the components that were given a look-and-feel and still exist. They drop it
    // before the members are destroyed, so none refers to a look-and-feel that has gone first. The
    // pointers are used without a null test; the constructor creates all seven.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             tapTempoButton.get(), masterTempoAdj.get(), tempoDecreaseButton.get(), tempoIncreaseButton.get(),
             tempoIncDecSlider.get(), meterButton.get(), countInButton.get() })
        c->setLookAndFeel (nullptr);

    // The touch indicator leaves the page's mouse listeners while the page is whole.
    touchIndicator = nullptr;
}

// Searches the tree under the given component and ends the call-outs that no page member owns. It
// tells them apart by comparing with the four call-out members, so it has to run before the
// destructor clears those; afterwards nothing would count as owned.
void MetronomePage::closeLaunchedCallOuts (juce::Component& within)
{
    for (auto* child : within.getChildren())
    {
        auto* box = dynamic_cast<juce::CallOutBox*> (child);
        const bool owned = box != nullptr && (box == countinCallOut.get() || box == metroConfigCallOut.get() ||
                                              box == meterListCallOut.get() || box == subdivListCallOut.get());
        if (box != nullptr && !owned)
        {
            // The content is expected as the box's first child. With no child the lookup gives
            // null and the cast gives null too, so an empty box is simply closed.
            if (auto* chooser = dynamic_cast<GenericItemChooser*> (box->getChildComponent (0)))
                chooser->removeListener (this);
            // The modal manager finishes the box later from the message loop, not inside this
            // call. That is why the page was taken off the chooser's listeners first.
            box->exitModalState (0);
        }
        else if (box == nullptr)
        {
            // The search goes down only through ordinary components. The inside of a call-out,
            // owned or not, is not searched.
            closeLaunchedCallOuts (*child);
        }
    }
}

//==============================================================================
void MetronomePage::paint (juce::Graphics& g)
{
    // Fills the whole area first, so nothing from an earlier paint remains; the quick metronome
    // then adds a one-pixel frame just inside its edge.
    g.fillAll (juce::Colour (Palette::background));
    if (isQuickMetronome)
    {
        g.setColour (juce::Colour (Palette::compactFrame));
        g.drawRect (getLocalBounds(), 1);
    }
}

void MetronomePage::fadeTo (juce::Component& c, float alpha, int ms)
{
    juce::Desktop::getInstance().getAnimator().animateComponent (&c, c.getBounds(), alpha, ms, false, 1.0, 1.0);
}

void MetronomePage::raise (juce::Component& c)
{
    // The false keeps the keyboard focus where it is. Bringing a child forward puts it above the
    // touch overlay, so the overlay is lifted again afterwards. Use this method instead of a bare
    // toFront, or the raised child would cover the overlay. The null test covers calls made before
    // the overlay is built or after the destructor has dropped it.
    c.toFront (false);
    if (touchIndicator != nullptr)
        if (auto* overlay = touchIndicator->get())
            overlay->toFront (false);
}
