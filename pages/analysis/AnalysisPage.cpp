// The analysis page as built: its children in their z-order with their texts,
// fonts, colours and flags, the sliders and choosers, the temperament and
// quick-transposition callbacks, the plot and sidebar switches, and its tear-down.
#include "pages/analysis/AnalysisPage.h"

#include "controller/ActionBridge.h"
#include "engine/AudioRecorder.h"
#include "engine/MvxTransportSource.h"
#include "pages/tuner/PageTouch.h"
#include "state/AppState.h"
#include "state/MainComponentServices.h"
#include "widgets/LabelSpec.h"
#include "widgets/ResourceDrawings.h"

#include <cmath>

namespace
{
using J = juce::Justification;
constexpr juce::uint32 white = 0xffffffff;
// The first byte is the alpha: ff is opaque, while the practice time's aa (170 of 255) shows the
// caption grey e4e4e4 at about two thirds strength.
constexpr juce::uint32 dimText = 0xffb5b5b5;
constexpr juce::uint32 captionText = 0xffe4e4e4;
constexpr juce::uint32 metroValueText = 0xffdcdc87;
constexpr juce::uint32 practiceTimeText = 0xaae4e4e4;

/** The labels, in the order they are added. */
struct Labels
{
    static constexpr LabelSpec infoText{ .name = "infoTextLabel",
                                         .text = "",
                                         .fontHeight = 14,
                                         .justification = J::centred,
                                         .colour = 0xfffffed8,
                                         .translated = false };
    // The readouts take keyboard focus first.
    static constexpr LabelSpec noteName{ .name = "noteNameLabel",
                                         .text = "B",
                                         .fontHeight = 70,
                                         .justification = J::centredRight,
                                         .colour = white,
                                         .minimumHorizontalScale = 0.2f,
                                         .focusOrder = 1,
                                         .translated = false };
    static constexpr LabelSpec sharpFlat{ .name = "sharpFlatLabel",
                                          .text = NEEDS_TRANS ("#"),
                                          .fontHeight = 34,
                                          .justification = J::centredLeft,
                                          .colour = white,
                                          .minimumHorizontalScale = 0.2f,
                                          .focusOrder = 1 };
    static constexpr LabelSpec octaveNum{ .name = "octaveNumLabel",
                                          .text = "4",
                                          .fontHeight = 33.7f,
                                          .justification = J::centredLeft,
                                          .colour = white,
                                          .focusOrder = 1,
                                          .translated = false };
    static constexpr LabelSpec centsOffset{ .name = "centsOffsetLabel",
                                            .text = "-47.2",
                                            .fontHeight = 30,
                                            .justification = J::centredRight,
                                            .colour = white,
                                            .focusOrder = 1,
                                            .translated = false };
    static constexpr LabelSpec equalCentsOffset{ .name = "equalCentsOffsetLabel",
                                                 .text = "-23.1 cET",
                                                 .fontHeight = 14,
                                                 .justification = J::centredRight,
                                                 .colour = 0xffdddddd,
                                                 .focusOrder = 1,
                                                 .translated = false };
    static constexpr LabelSpec hertz{ .name = "hertzLabel",
                                      .text = "110.0 Hz",
                                      .fontHeight = 16,
                                      .justification = J::centredRight,
                                      .colour = 0xffb8b99b,
                                      .focusOrder = 1,
                                      .translated = false };
    // On the mode button: the family over the in-tune range.
    static constexpr LabelSpec family{ .name = "skillStaticLabel",
                                       .text = NEEDS_TRANS ("Wind"),
                                       .fontHeight = 16,
                                       .justification = J::centred,
                                       .colour = 0xff64c2ed };
    // It shares its component name with the family label above, so a search by name cannot tell
    // the two apart; the code reaches them through their own fields.
    static constexpr LabelSpec range{ .name = "skillStaticLabel",
                                      .text = NEEDS_TRANS ("Wide"),
                                      .fontHeight = 16,
                                      .justification = J::centred,
                                      .colour = 0xff39ff82 };
    static constexpr LabelSpec transpose{ .name = "transposeLabel",
                                          .text = NEEDS_TRANS ("Transpose: C"),
                                          .fontHeight = 14,
                                          .justification = J::centredRight,
                                          .colour = dimText };
    static constexpr LabelSpec aRef{ .name = "aRefLabel",
                                     .text = NEEDS_TRANS ("A = 440.0Hz"),
                                     .fontHeight = 12,
                                     .justification = J::centredRight,
                                     .colour = dimText };
    static constexpr LabelSpec freeze{ .name = "freezeLabel",
                                       .text = NEEDS_TRANS ("Double-tap to freeze/unfreeze"),
                                       .fontHeight = 12,
                                       .justification = J::centred,
                                       .colour = 0x71b5b5b5 };

    // On the metronome and temperament buttons.
    static constexpr LabelSpec metroTempo{ .name = "metroTempoLabel",
                                           .text = "120 BPM",
                                           .fontHeight = 16,
                                           .justification = J::topRight,
                                           .colour = metroValueText,
                                           .translated = false };
    static constexpr LabelSpec metroStatic{ .name = "metroStaticLabel",
                                            .text = NEEDS_TRANS ("Metronome"),
                                            .fontHeight = 15,
                                            .justification = J::centred,
                                            .colour = captionText };
    static constexpr LabelSpec temperament{ .name = "temperamentLabel",
                                            .text = NEEDS_TRANS ("Equal"),
                                            .fontHeight = 17,
                                            .justification = J::centred,
                                            .colour = metroValueText };
    static constexpr LabelSpec temperamentStatic{ .name = "temperamentStaticLabel",
                                                  .text = NEEDS_TRANS ("Temperament"),
                                                  .fontHeight = 15,
                                                  .justification = J::centred,
                                                  .colour = captionText };
    static constexpr LabelSpec keyNote{ .name = "keyNoteLabel",
                                        .text = "C",
                                        .fontHeight = 15,
                                        .justification = J::centredLeft,
                                        .colour = 0xffe4e4e4,
                                        .translated = false };

    // A red dot and an arrow, the same in every language.
    static constexpr LabelSpec recHint{ .name = "recHintLabel",
                                        .text = "\xe2\x97\x8f >",
                                        .fontHeight = 24,
                                        .justification = J::centredLeft,
                                        .colour = 0xffcc1a1a,
                                        .visible = false,
                                        .translated = false };

    // The statistics bar and the practice time.
    static constexpr LabelSpec tapStats{ .name = "tapstats",
                                         .text = NEEDS_TRANS ("Tap for Activity"),
                                         .fontHeight = 12,
                                         .justification = J::centred,
                                         .colour = captionText,
                                         .alpha = 0.8f };
    static constexpr LabelSpec totalDuration{ .name = "totalDurationLabel",
                                              .text = "",
                                              .fontHeight = 16,
                                              .justification = J::centred,
                                              .colour = captionText,
                                              .alpha = 0.0f,
                                              .translated = false };
    static constexpr LabelSpec timeCounter{ .name = "timeCounterLabel",
                                            .text = "",
                                            .fontHeight = 13,
                                            .justification = J::centredLeft,
                                            .colour = practiceTimeText,
                                            .minimumHorizontalScale = 0.3f,
                                            .visible = false,
                                            .translated = false };
    static constexpr LabelSpec streakDays{ .name = "streakdayslabel",
                                           .text = "",
                                           .fontHeight = 13,
                                           .justification = J::centredLeft,
                                           .colour = practiceTimeText,
                                           .minimumHorizontalScale = 0.4f,
                                           .visible = false,
                                           .translated = false };
};

/** Builds the label and adds it, shown or hidden as its table says. */
void addLabel (juce::Component& page, juce::Label& label, const LabelSpec& spec, bool accessible = true)
{
    // The table goes on before the label joins the page, so the label is never a child of the page
    // with its default look.
    spec.applyTo (label);
    // False keeps a label out of the accessibility tree. That suits the labels lying on a button,
    // where a screen reader would otherwise meet the same words twice.
    label.setAccessible (accessible);
    // addChildComponent leaves the visible flag as it is. addAndMakeVisible would also show the
    // labels whose table says hidden, such as the recording hint and the practice time.
    page.addChildComponent (label);
}

// Backgrounds of the buttons while they are toggled on, as alpha, red, green, blue. The
// metronome's e6 lets a tenth of what lies below through, the theme button's 99 two fifths.
struct ButtonColours
{
    static constexpr juce::uint32 modeOn = 0xff0071a1;
    static constexpr juce::uint32 metronomeOn = 0xe61a6699;
    static constexpr juce::uint32 temperamentOn = 0xff994c00;
    static constexpr juce::uint32 quickTransposeOn = 0xff1a3366;
    static constexpr juce::uint32 themeOn = 0x994c4c4c;
};

/** The two sliders differ only in these. */
struct SliderSpec
{
    const char* name;
    const char* title;
    double minimum, maximum, step;
    // The value the slider returns to on a double-click or an Alt-click; it has to lie between
    // minimum and maximum.
    double doubleClickValue;
    int textBoxHeight;
    juce::uint32 fill;
    // False leaves the text box in the colour of its look-and-feel, true gives it
    // SliderLook::textBoxText.
    bool textColourSet;
};

// The fields follow the order of SliderSpec: 0.02 to 35 seconds in steps of 0.01, returning to 10,
// with a text box 18 pixels high. The fill's alpha 63 is 99 of 255, so the bar stays translucent.
constexpr SliderSpec timeSpanSpec{ "timeSpanSlider", "Time Span", 0.02, 35.0, 0.01, 10.0, 18, 0x636666ff, false };
constexpr SliderSpec ampScaleSpec{ "ampScaleSlider", "Amp Scale", 0.5, 4.0, 0.1, 1.0, 13, 0x63fff166, true };
/** The time span's value at the middle of the bar, in seconds. */
constexpr double timeSpanAtMiddle = 9.0;

// What the two sliders have in common. A value that differs between them belongs in SliderSpec
// instead.
struct SliderLook
{
    static constexpr int textBoxWidth = 80;
    // A drag of this many pixels covers the whole bar, whatever the slider's width on the page.
    static constexpr int dragPixelsForFullRange = 100;
    // The text box outline has alpha 00, so no frame is drawn round the value.
    static constexpr juce::uint32 thumb = 0xb5ddddff, outline = 0x5ae9e9e9, textBoxText = 0xb1d7d7d7,
                                  textBoxOutline = 0x00808080, background = 0x77101010;
};

// The chooser items, in item-index order: the index is the plot type or the clef.
constexpr const char* plotTypeNames[] = { NEEDS_TRANS ("Waveform/Pitch"), NEEDS_TRANS ("Spectral"),
                                          NEEDS_TRANS ("Harmonic"), NEEDS_TRANS ("Note Staff"),
                                          NEEDS_TRANS ("Interval Trainer") };
// Runs parallel to plotTypeNames: entry 2 of both is the harmonic plot, as is PlotType 2.
// Reordering one list alone would put the wrong picture beside a name.
constexpr const char* plotTypeIcons[] = { "analysis_plot_waveform.svg", "analysis_plot_spectral.svg",
                                          "analysis_plot_harmonic.svg", "analysis_plot_staff.svg",
                                          "analysis_plot_intervals.svg" };
constexpr const char* clefNames[] = { NEEDS_TRANS ("Grand"), NEEDS_TRANS ("Treble"), NEEDS_TRANS ("Bass"),
                                      NEEDS_TRANS ("Alto"), NEEDS_TRANS ("Tenor") };
// Runs parallel to clefNames, so index 1 is treble in both, which is what initialClef relies on.
constexpr const char* clefIcons[] = { "analysis_clef_grand.svg", "clef_treble.svg", "clef_bass.svg", "clef_alto.svg",
                                      "clef_tenor.svg" };
constexpr int initialClef = 1; // treble, until the settings are applied

/** Pixel sizes the pictures are drawn at: twice their largest shown size, so they
    stay sharp when drawn smaller. */
constexpr int itemIconSide = 64;
// Drawn at 96 pixels, the hint is meant to be shown at no more than 48; a layout that enlarges it
// past that has to raise this number too.
constexpr int mixerHintSide = 96;
constexpr int streakWidth = 28, streakHeight = 48;

// The alpha 73 is 115 of 255, so the frame tints what lies below it at about 45 percent.
constexpr juce::uint32 timedEventFill = 0x73336699;
constexpr float timedEventCorner = 4.0f;
constexpr float pitchStatsBarAlpha = 0.4f;
constexpr float plotOptionsAlpha = 0.75f;

/** A picture for a light-on-dark chooser item. The clefs are drawn black for the
    staff, so they are turned white here. */
juce::Image itemIcon (const char* fileName)
{
    // A fresh drawing is made for each call, so recolouring it here does not touch a copy used
    // elsewhere.
    auto drawing = ResourceDrawings::create (fileName);
    // Without a drawing the result is a null image; addItems still adds the item, so the ids and
    // indices of the later items do not shift.
    if (drawing == nullptr)
        return {};
    // Replaces exact black and nothing near it: a dark grey part of a drawing would keep its
    // colour.
    drawing->replaceColour (juce::Colours::black, juce::Colours::white);
    // The last argument clears the pixels to transparent, so the area round the shape lets the
    // chooser's background through.
    juce::Image image (juce::Image::ARGB, itemIconSide, itemIconSide, true);
    juce::Graphics g (image);
    // The picture is scaled to fit the square with its proportions kept and is centred in it: a
    // clef twice as high as wide fills 64 by 32 pixels.
    drawing->drawWithin (g, juce::Rectangle<float> ((float)itemIconSide, (float)itemIconSide),
                         juce::RectanglePlacement::centred, 1.0f);
    return image;
}

/** Names, ids 1 to n and icons. */
template <size_t N>
void addItems (KavoChoiceButton& chooser, const char* const (&names)[N], const char* const (&icons)[N])
{
    // The loop needs names and icons of equal length, and the shared N makes the compiler refuse
    // anything else. With five entries, index 0 gets id 1 and index 4 gets id 5, so an id is
    // always one more than the plot type or clef.
    for (size_t i = 0; i < N; ++i)
        chooser.addItem (juce::translate (names[i]), (int)i + 1, itemIcon (icons[i]));
}
} // namespace

//==============================================================================
AnalysisPage::AnalysisPage (bool isMainPage, bool withFullControls)
    : mainPage (isMainPage)
    , fullControls (withFullControls)
    , themeButton ("themeButton", juce::DrawableButton::ImageOnButtonBackground)
    , timedEventIcon (std::make_unique<juce::DrawableRectangle>())
    , plotOptionsButton ({}, juce::DrawableButton::ImageFitted)
{
    auto& config = AppState::getInstance()->config;
    // Here the stored number goes into the field alone. Which plot is visible and which row the
    // chooser marks are settled when setActivePlotType runs.
    activePlot = (PlotType)config.show_active_plot;
    wheelRevealDuration = 1.5;

    tempoFlasher.setName ("tempoFlasher");
    addAndMakeVisible (tempoFlasher);
    graphDummyParent.setName ("graphDummyParent");
    addAndMakeVisible (graphDummyParent);
    dummyParent.setName ("dummyParent");
    addAndMakeVisible (dummyParent);

    // Within and between these calls the order of adding counts: a label that lies on a button has
    // to be added after it, or the button would cover it.
    addPlots();
    addReadouts();
    addPlotControls();
    addMetronomeAndTemperament();

    playRecView.setName ("playRecView");
    addChildComponent (playRecView);
    recordPlaySidebar.addListener (this);
    addChildComponent (recordPlaySidebar);
    recordPlaySidebar.recordInstrumentsButton.setVisible (true);
    recordPlaySidebar.updateLayout();
    // This has to agree with the hidden sidebar just added. setRecPlaySidebarShown returns early
    // when the flag already matches the request, so a wrong value here would swallow the first
    // request.
    sidebarShown = false;

    addLabel (*this, recHintLabel, Labels::recHint);
    // The red dot draws in its own colour should an editor ever open on it.
    recHintLabel.setColour (juce::TextEditor::textColourId, juce::Colour (Labels::recHint.colour));
    mixerHintImage.setName ("mixerHintImage");
    mixerHintImage.setImage (ResourceDrawings::createImage ("tuner_mixer_hint.svg", mixerHintSide, mixerHintSide),
                             juce::RectanglePlacement::centred);
    addChildComponent (mixerHintImage);

    // The chooser pointer stays null on a page without full controls, so the code that uses it
    // later tests it first.
    if (fullControls)
    {
        plotTypeChooser = std::make_unique<KavoChoiceButton> (juce::String());
        plotTypeChooser->setName ("plotTypeChooser");
        addItems (*plotTypeChooser, plotTypeNames, plotTypeIcons);
        plotTypeChooser->setTitle ("Plot Type");
        // The first row is marked before the listener is added, so this initial choice cannot
        // reach choiceButtonSelected and be taken for the user's.
        plotTypeChooser->setSelectedItemIndex (0);
        plotTypeChooser->addListener (this);
        addAndMakeVisible (*plotTypeChooser);
    }
    clefChooser.setName ("clefChooser");
    addItems (clefChooser, clefNames, clefIcons);
    clefChooser.setTitle ("Clef Options");
    // As with the plot chooser, the starting clef is set before the page listens, so it does not
    // arrive as a choice by the user.
    clefChooser.setSelectedItemIndex (initialClef);
    clefChooser.addListener (this);
    addAndMakeVisible (clefChooser);

    // juce::DrawableButton keeps copies of the drawings it is given, so the icon may end with this
    // statement. If the drawing cannot be made, the button is still added, without a picture.
    if (auto icon = ResourceDrawings::create ("analysis_theme.svg"))
        themeButton.setImages (icon.get());
    themeButton.setTitle ("Light/Dark Background");
    // The button flips its own toggle before the click is sent, so a handler finds the new state
    // in getToggleState and must not flip it again.
    themeButton.setClickingTogglesState (true);
    themeButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (ButtonColours::themeOn));
    // juce::DrawableButton paints the ImageOnButtonBackground style with the TextButton colour ids
    // and its plain image styles with its own, so the same colour is set under both.
    themeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (ButtonColours::themeOn));
    themeButton.addListener (this);
    addAndMakeVisible (themeButton);

    addRecordingAndPracticeTime();
    addQuickTransposeButtons();

    plotOptionsButton.setName ("plotOptionsButton");
    if (auto icon = ResourceDrawings::create ("analysis_plot_options.svg"))
        plotOptionsButton.setImages (icon.get());
    plotOptionsButton.setTitle ("Plot Configuration");
    plotOptionsButton.setAlpha (plotOptionsAlpha);
    plotOptionsButton.addListener (this);
    addAndMakeVisible (plotOptionsButton);
    touchOverlay = std::make_unique<TouchOverlayHook> (*this);

    // Read after addReadouts has built the label from its table; any earlier, it would pick up the
    // look-and-feel's default text colour instead.
    normalTextColour = noteNameLabel.findColour (juce::Label::textColourId);
    inTuneColoured = false;

    // setSize calls resized() at once, so the children that the layout places have to exist by
    // now. At 600 by 400 this first pass counts as neither portrait (width is not below height)
    // nor tall (400 is not above 500).
    setSize (Layout::initialWidth, Layout::initialHeight);

    // Hiding a component keeps its bounds, so dummyParent can still mark the plot area without
    // being drawn or taking presses.
    graphDummyParent.setVisible (false);
    dummyParent.setVisible (false);

    setUpSliders();

    harmonicsView.setVisible (false);
    harmonicsView.setEnabled (false);
    // plotMaximised still has its initial false here, so these four plots start in their normal,
    // unexpanded form.
    harmonicsView.setExpanded (plotMaximised);
    waveformScroller.setExpanded (plotMaximised);
    staffScroller.setExpanded (plotMaximised);
    spectralView.setExpanded (plotMaximised);
    playRecView.setVisible (false);

    // The page hears presses on the plots for its gestures, and on the plot
    // chooser, which lies over the left edge the sidebar swipe starts from.
    for (auto* plot : { (juce::Component*)&harmonicsView, (juce::Component*)&spectralView,
                        (juce::Component*)&waveformScroller, (juce::Component*)&staffScroller })
        plot->addMouseListener (this, true);
    // False limits this to presses on the chooser itself; the plots above pass true, which also
    // reports presses on the components nested inside them.
    if (plotTypeChooser != nullptr)
        plotTypeChooser->addMouseListener (this, false);

    listenersRegistered = false;
    // The page works from this copy, so a later change of the setting has to be carried over into
    // it and into tunerOptions.
    tunerStyle = config.analysis_page_tuner_style;
    tunerOptions.setTunerStyle ((TunerStyle)tunerStyle, true);

    // Last, so that they lie over the controls: the burst and the face.
    addAndMakeVisible (particles);
    // Added hidden and after the particles, so that once shown the face lies above the burst.
    addChildComponent (targetSmiley);
    // The target view holds a plain pointer to a member of the page. targetSmiley is declared
    // before tunerOptions and so outlives it, and the destructor clears the pointer as well.
    tunerOptions.targetView.smiley = &targetSmiley;
    // Nothing listens to the engines yet: that starts with the first tick after
    // the page shows.
}

// Adds the five plots with the tuner view, the info line and the colour key between them. They are
// all made visible here; setActivePlotType later leaves one plot showing. The colour key comes
// after both scrollers, so it lies over the plots it explains, and the harmonics view comes after
// the key.
void AnalysisPage::addPlots()
{
    spectralView.setName ("spectralView");
    addAndMakeVisible (spectralView);
    intervalTrainerView.setName ("intervalTrainerView");
    addAndMakeVisible (intervalTrainerView);
    tunerOptions.setName ("tunerOptions");
    addAndMakeVisible (tunerOptions);
    addLabel (*this, infoTextLabel, Labels::infoText);
    waveformScroller.setName ("waveformScroller");
    addAndMakeVisible (waveformScroller);
    staffScroller.setName ("staffScroller");
    addAndMakeVisible (staffScroller);
    // Both scrollers are of one class; these two flags turn the second into the note staff, while
    // the first keeps the defaults and serves the waveform and pitch plot.
    staffScroller.staffMode = true;
    staffScroller.showWaveform = false;
    colourKey.setAccessible (false);
    addAndMakeVisible (colourKey);
    harmonicsView.setName ("harmonicsView");
    addAndMakeVisible (harmonicsView);
}

// Adds the note, cents and frequency labels first, then the mode button, then the labels that lie
// on it. The constructor reads the note label's colour afterwards, so this has to run before that.
void AnalysisPage::addReadouts()
{
    addLabel (*this, noteNameLabel, Labels::noteName);
    addLabel (*this, sharpFlatLabel, Labels::sharpFlat, false);
    addLabel (*this, octaveNumLabel, Labels::octaveNum);
    addLabel (*this, centsOffsetLabel, Labels::centsOffset);
    addLabel (*this, equalCentsOffsetLabel, Labels::equalCentsOffset);
    addLabel (*this, hertzLabel, Labels::hertz);

    modeButton.setName ("mode Button");
    modeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (ButtonColours::modeOn));
    // The title joins three texts translated one by one, which in English gives "Mode and Range
    // Wind Wide". It is made from the tables' starting texts, so it has to be built anew when the
    // family or the range changes.
    modeButton.setTitle (juce::translate ("Mode and Range") + " " + juce::translate (Labels::family.text) + " " +
                         juce::translate (Labels::range.text));
    modeButton.addListener (this);
    addAndMakeVisible (modeButton);
    // They lie on the mode button: its title speaks for them.
    addLabel (*this, familyLabel, Labels::family, false);
    addLabel (*this, rangeLabel, Labels::range, false);
    addLabel (*this, transposeLabel, Labels::transpose);
    addLabel (*this, aRefLabel, Labels::aRef);
}

// Gives both sliders the same treatment from their two specs. Skew, suffix and return value are
// left to setUpSliders, which the constructor calls after the first layout.
void AnalysisPage::addPlotControls()
{
    for (auto [slider, spec] :
         { std::pair{ &timeSpanSlider, &timeSpanSpec }, std::pair{ &ampScaleSlider, &ampScaleSpec } })
    {
        slider->setName (spec->name);
        slider->setTitle (spec->title);
        slider->setSliderStyle (juce::Slider::LinearBar);
        // True makes the text box read-only: the value is changed by dragging, not by typing.
        slider->setTextBoxStyle (juce::Slider::TextBoxAbove, true, SliderLook::textBoxWidth, spec->textBoxHeight);
        // The range has to be in place before setUpSliders runs, because the skew is worked out
        // from its two ends.
        slider->setRange (spec->minimum, spec->maximum, spec->step);
        slider->setMouseDragSensitivity (SliderLook::dragPixelsForFullRange);
        // Without snapping, a press leaves the value alone and the drag counts from there. This is
        // also what brings the drag sensitivity into play on a bar: 50 pixels move it by half its
        // length.
        slider->setSliderSnapsToMousePosition (false);
        // The slider does not own its look-and-feel, which is a member of the page; the destructor
        // detaches it again.
        slider->setLookAndFeel (&sliderLookAndFeel);
        slider->setColour (juce::Slider::thumbColourId, juce::Colour (SliderLook::thumb));
        slider->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (spec->fill));
        slider->setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (SliderLook::outline));
        if (spec->textColourSet)
            slider->setColour (juce::Slider::textBoxTextColourId, juce::Colour (SliderLook::textBoxText));
        slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (SliderLook::textBoxOutline));
        slider->setColour (juce::Slider::backgroundColourId, juce::Colour (SliderLook::background));
        slider->addListener (this);
        addAndMakeVisible (*slider);
        // Added inside the loop to keep the z-order: the freeze text lies above the time span
        // slider and below the amp scale slider, which is added in the next round.
        if (slider == &timeSpanSlider)
            addLabel (*this, freezeLabel, Labels::freeze);
    }
    // The page starts with the time span slider showing and the amp scale slider hidden.
    ampScaleSlider.setVisible (false);
}

void AnalysisPage::setUpSliders()
{
    // Puts 9 seconds at half the bar, where an even scale would have about 17.5, so short spans
    // get more room. The skew is log 0.5 / log ((9 - 0.02) / (35 - 0.02)), about 0.51.
    timeSpanSlider.setSkewFactorFromMidPoint (timeSpanAtMiddle);
    timeSpanSlider.setTextValueSuffix (" " + juce::translate ("secs"));
    // The modifier makes a single Alt-click do the same as a double-click: the time span returns
    // to 10 seconds.
    timeSpanSlider.setDoubleClickReturnValue (true, timeSpanSpec.doubleClickValue, juce::ModifierKeys::altModifier);
    // The suffix follows the number directly, so the value 1 reads "1.0x Amp"; the time span's
    // suffix starts with a space of its own.
    ampScaleSlider.setTextValueSuffix ("x Amp");
    ampScaleSlider.setDoubleClickReturnValue (true, ampScaleSpec.doubleClickValue, juce::ModifierKeys::altModifier);
}

// The two buttons depend on full controls but their labels do not: the labels are members of every
// page, and other code can set their texts without asking which kind of page it has. Each button
// is added before its labels so that they lie on top of it.
void AnalysisPage::addMetronomeAndTemperament()
{
    if (fullControls)
    {
        metronomeButton = std::make_unique<KavoTextButton>();
        metronomeButton->setName ("metronomeButton");
        metronomeButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (ButtonColours::metronomeOn));
        metronomeButton->shapeStyle = KavoTextButton::quarterBottomLeft;
        metronomeButton->addListener (this);
        addAndMakeVisible (*metronomeButton);
    }
    addLabel (*this, metroTempoLabel, Labels::metroTempo, false);
    addLabel (*this, metroStaticLabel, Labels::metroStatic, false);

    if (fullControls)
    {
        temperamentButton = std::make_unique<KavoTextButton>();
        temperamentButton->setName ("temperamentButton");
        temperamentButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (ButtonColours::temperamentOn));
        temperamentButton->shapeStyle = KavoTextButton::quarterBottomRight;
        // No button listener: its three gestures have callbacks of their own.
        temperamentButton->onPlainClick = [this] { temperamentClicked(); };
        // A popup click and a long press end in the same handler, so touch and mouse users reach
        // the same action. The callbacks hold the bare page pointer, which works because the page
        // owns the button.
        temperamentButton->onPopupClick = [this] { temperamentHeld(); };
        temperamentButton->onLongPress = [this] { temperamentHeld(); };
        addAndMakeVisible (*temperamentButton);
    }
    addLabel (*this, temperamentLabel, Labels::temperament, false);
    addLabel (*this, temperamentStaticLabel, Labels::temperamentStatic, false);
    addLabel (*this, keyNoteLabel, Labels::keyNote);
}

void AnalysisPage::addRecordingAndPracticeTime()
{
    timedEventIcon.setName ("timedEventIcon");
    // getDrawableAs gives null when the drawable is of another type. The constructor put a
    // DrawableRectangle in, so the styling applies; with another drawable it would be skipped.
    if (auto* frame = timedEventIcon.getDrawableAs<juce::DrawableRectangle>())
    {
        frame->setCornerSize ({ timedEventCorner, timedEventCorner });
        frame->setFill (juce::Colour (timedEventFill));
        // With no stroke the frame is a plain filled rectangle with rounded corners.
        frame->setStrokeThickness (0.0f);
    }
    timedEventIcon.setInterceptsMouseClicks (false, false);
    // The icon counts as visible but is fully transparent, so raising its alpha is enough to
    // reveal it. Presses pass through it either way because of the line above.
    timedEventIcon.setAlpha (0.0f);
    addAndMakeVisible (timedEventIcon);

    pitchStatsBar.setName ("pitchStatsBar");
    // The bar takes no presses, nor do its children, so a tap on it goes to whatever lies below.
    pitchStatsBar.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (pitchStatsBar);
    addLabel (*this, tapstats, Labels::tapStats);
    // The alpha belongs to the bar alone. The invitation is its sibling, not its child, so it
    // keeps the 0.8 from its own table and stays easier to read.
    pitchStatsBar.setAlpha (pitchStatsBarAlpha);
    addLabel (*this, totalDurationLabel, Labels::totalDuration);
    addLabel (*this, timeCounterLabel, Labels::timeCounter);
    addLabel (*this, streakdayslabel, Labels::streakDays);

    streakImage.setName ("streakImage");
    streakImage.setImage (ResourceDrawings::createImage ("tuner_streak.svg", streakWidth, streakHeight),
                          juce::RectanglePlacement::centred);
    // The picture is decoration: it lets presses through and is kept from screen readers, so the
    // streak has to be told by the label beside it.
    streakImage.setInterceptsMouseClicks (false, false);
    streakImage.setAccessible (false);
    addChildComponent (streakImage);
}

// Creates the row of quick transposition buttons, hidden and without texts;
// updateQuickTransposeButtons names them and marks the active one, and the layout decides whether
// there is room for them.
void AnalysisPage::addQuickTransposeButtons()
{
    for (int i = 0; i < Layout::numQuickTransposeButtons; ++i)
    {
        auto button = std::make_unique<KavoTextButton>();
        addChildComponent (*button);
        button->setLookAndFeel (&quickTransposeLookAndFeel);
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (ButtonColours::quickTransposeOn));
        // The page also hears the raw presses on the button, besides the plain click handled
        // below; the destructor takes this listener away again.
        button->addMouseListener (this, false);
        // The index is captured by value, so button 2 keeps asking for entry 2 after the loop has
        // ended. The settings need at least numQuickTransposeButtons entries.
        button->onPlainClick = [this, i] { quickTransposeClicked (i); };
        // Moving the pointer into the vector leaves the button where it is in memory, so the
        // page's child list stays valid even when the vector grows.
        quickTransposeButtons.push_back (std::move (button));
    }
}

// Undoes the constructor's connections while the members still exist. Timers and the analysis
// chain stop first, so that neither calls into a page that is being taken apart; then
// broadcasters, pointers and listeners are released, and the look-and-feels last.
AnalysisPage::~AnalysisPage()
{
    deactivateStuff();

    // Broadcasters outside the page can outlive it, so it has to leave them before it stops being
    // a valid listener.
    TunerReadout::leavePageBroadcasters (*this, &ActionBridge::analysisPageStyleBroadcaster);

    // Clears the plain pointer set in the constructor, so the target view no longer refers to the
    // face during the rest of the tear-down.
    tunerOptions.targetView.smiley = nullptr;
    recordPlaySidebar.removeListener (this);
    // The same four plots as in the constructor; a plot added to one list has to be added to the
    // other.
    for (auto* plot : { (juce::Component*)&harmonicsView, (juce::Component*)&spectralView,
                        (juce::Component*)&waveformScroller, (juce::Component*)&staffScroller })
        plot->removeMouseListener (this);
    if (plotTypeChooser != nullptr)
        plotTypeChooser->removeMouseListener (this);
    for (auto& b : quickTransposeButtons)
    {
        b->removeMouseListener (this);
        // The buttons let go of the look-and-feel before any member is destroyed, so the tear-down
        // does not hang on the order in which the members are declared.
        b->setLookAndFeel (nullptr);
    }
    for (auto* slider : { &timeSpanSlider, &ampScaleSlider })
        slider->setLookAndFeel (nullptr);
}

//==============================================================================
void AnalysisPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

// Maps the stored number to the member that draws it. setActivePlotType uses the result without a
// null test for every value below numPlotTypes, so a new plot type needs its case here at the same
// time.
juce::Component* AnalysisPage::plotFor (int type) noexcept
{
    switch (type)
    {
    case waveformPitchPlot:
        return &waveformScroller;
    case spectralPlot:
        return &spectralView;
    case harmonicPlot:
        return &harmonicsView;
    case noteStaffPlot:
        return &staffScroller;
    case intervalTrainerPlot:
        return &intervalTrainerView;
    default:
        return nullptr;
    }
}

void AnalysisPage::setActivePlotType (PlotType type)
{
    // The value is kept even when it names no plot. The settings are not written here; a caller
    // that wants the choice remembered has to store it.
    activePlot = type;
    // Lets 0 to 4 through. With -1 or 5 the plot shown so far stays visible, although activePlot
    // already holds the new number.
    if (juce::isPositiveAndBelow ((int)type, (int)numPlotTypes))
    {
        // One pass shows the wanted plot and hides the other four; for type 2, the harmonics view
        // gets true and the rest false.
        for (int t = 0; t < numPlotTypes; ++t)
            plotFor (t)->setVisible (t == type);
        colourKey.setVisible (type == waveformPitchPlot || type == noteStaffPlot);
    }
    if (plotTypeChooser != nullptr)
        plotTypeChooser->setSelectedItemIndex ((int)type);
}

void AnalysisPage::setRecPlaySidebarShown (bool shown)
{
    // A repeated request ends here, which spares the page a needless layout.
    if (shown == sidebarShown)
        return;
    sidebarShown = shown;
    // The sidebar is brought up to date before it appears, so it does not show an old state first.
    // When it goes, the recordings panel goes with it, but showing the sidebar does not bring the
    // panel back.
    if (shown)
        recordPlaySidebar.updateState();
    else
        playRecView.setVisible (false);
    recordPlaySidebar.setVisible (shown);
    // The page's own size has not changed, so no layout would follow by itself; the call makes the
    // content give up or regain the sidebar's strip.
    resized();
}

void AnalysisPage::updateSidebarShownState()
{
    const auto& config = AppState::getInstance()->config;
    // The main window's sidebar wins over the request: even with recPlaySidebarRequested at 1 the
    // page's own is hidden. Otherwise the two branches below act just when the request and the
    // present state differ.
    if (config.recordingSidebarAlwaysOn)
        setRecPlaySidebarShown (false);
    else if (config.recPlaySidebarRequested != 0 && !sidebarShown)
        setRecPlaySidebarShown (true);
    else if (config.recPlaySidebarRequested == 0 && sidebarShown)
        setRecPlaySidebarShown (false);
}

//==============================================================================
// The temperament button and the quick transpositions.

bool AnalysisPage::callOutOpen() const
{
    // A SafePointer turns null when its component is deleted, so a closed call-out needs no reset
    // by hand.
    return openCallOut != nullptr;
}

// A plain click on the temperament button. It hands both possible actions to
// PageTouch::temperamentGesture, which chooses between them; the first argument, true here and
// false in temperamentHeld, tells it which gesture was made.
void AnalysisPage::temperamentClicked()
{
    // While a call-out of the page is on screen the gesture is dropped, so a second sheet cannot
    // open over the first.
    if (!callOutOpen())
        PageTouch::temperamentGesture (
            true, *temperamentButton, Timing::tipMs, Timing::tipWidth, [this] { toggleTemperament(); },
            [this] { showKeyTemperamentChooser(); });
}

// Serves the popup click and the long press. It has to offer the same two actions as
// temperamentClicked, differing in the first argument alone.
void AnalysisPage::temperamentHeld()
{
    if (!callOutOpen())
        PageTouch::temperamentGesture (
            false, *temperamentButton, Timing::tipMs, Timing::tipWidth, [this] { toggleTemperament(); },
            [this] { showKeyTemperamentChooser(); });
}

// Makes a stored quick transposition the current one: with index 2, transpose_note takes the value
// of quick_transpose[2]. The index is not checked here; it comes from the loop that built the
// buttons, so it runs from 0 to 3.
void AnalysisPage::quickTransposeClicked (int index)
{
    auto& state = *AppState::getInstance();
    state.config.transpose_note = state.config.quick_transpose[(size_t)index];
    // Runs after the setting is written, because the controls are refreshed from the settings;
    // called earlier, it would show the old transposition.
    updateButtons();
    // sendChangeMessage delivers later on the message thread, not within this call. The page's own
    // controls are already right by then, and the other listeners read the new setting when the
    // message arrives.
    state.tuningBroadcaster.sendChangeMessage();
}
