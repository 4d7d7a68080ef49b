// The tuner page as built: its children with their placeholder texts, fonts and
// colours, the links to the face and the keyboard state, and its tear-down.
#include "pages/tuner/TunerPage.h"

#include "controller/ActionBridge.h"
#include "engine/AudioRecorder.h"
#include "engine/MvxTransportSource.h"
#include "state/AppState.h"
#include "widgets/LabelSpec.h"
#include "widgets/ResourceDrawings.h"

#include <optional>

namespace
{

using J = juce::Justification;
constexpr juce::uint32 white = 0xffffffff;
constexpr juce::uint32 dimText = 0xffb5b5b5;
constexpr juce::uint32 captionText = 0xffe4e4e4;
constexpr juce::uint32 metroValueText = 0xffdcdc87;
// ARGB, as are the other colour constants here: the leading byte is the opacity, so 0xaa = 170 of
// 255 draws the same grey as captionText at about two thirds strength.
constexpr juce::uint32 statsTimeText = 0xaae4e4e4;

// The specs are compile-time data, and addChildren applies them to the page's labels. NEEDS_TRANS
// leaves its literal untouched and merely marks it for the translation lists, because TRANS builds
// a juce::String at run time and could not stand in a constexpr. Designated initialisers must
// follow the order in which LabelSpec declares its fields, so a new field goes in at its place in
// that order.
struct Labels
{
    // The readout.
    static constexpr LabelSpec topTemperament{ .name = "topTemperamentLabel",
                                               .text = NEEDS_TRANS ("Equal Temperament"),
                                               .fontHeight = 15,
                                               .justification = J::centredRight,
                                               .colour = dimText };
    // The constructor reads this label's text colour back into normalTextColour, so changing the
    // colour here also changes the one the page keeps as normal. The scale of 0.2 lets a long name
    // be squeezed to a fifth of its width before it is cut short.
    static constexpr LabelSpec noteName{ .name = "noteNameLabel",
                                         .text = "C",
                                         .fontHeight = 120,
                                         .justification = J::centredRight,
                                         .colour = white,
                                         .minimumHorizontalScale = 0.2f };
    // Tied to the placeholders "C", "4" and "254.6 Hz": C4 is 261.63 Hz at A = 440 Hz, and 261.63
    // * 2^(-47.1 / 1200) = 254.6. A change to one of them means working out the others again.
    static constexpr LabelSpec centsOffset{
        .name = "centsOffsetLabel", .text = "-47.1", .fontHeight = 54, .justification = J::bottomRight, .colour = white
    };
    static constexpr LabelSpec centsStatic{ .name = "centsStaticLabel",
                                            .text = NEEDS_TRANS ("cents"),
                                            .fontHeight = 20,
                                            .justification = J::topRight,
                                            .colour = 0xff959595 };
    // Empty to suit the placeholder note, a plain C without an accidental.
    static constexpr LabelSpec sharpFlat{ .name = "sharpFlatLabel",
                                          .text = "",
                                          .fontHeight = 60,
                                          .justification = J::bottomLeft,
                                          .colour = white,
                                          .minimumHorizontalScale = 0.2f };
    static constexpr LabelSpec octaveNum{
        .name = "octaveNumLabel", .text = "4", .fontHeight = 54, .justification = J::topLeft, .colour = white
    };
    static constexpr LabelSpec transpose{ .name = "transposeLabel",
                                          .text = "Transpose: C",
                                          .fontHeight = 14,
                                          .justification = J::centredRight,
                                          .colour = dimText };
    static constexpr LabelSpec aRef{ .name = "aRefLabel",
                                     .text = "A = 440.0Hz",
                                     .fontHeight = 14,
                                     .justification = J::centredRight,
                                     .colour = dimText };
    // What the readout shows until the first note is heard: the frequency of the
    // placeholder note C4 at -47.1 cents from A = 440 Hz, so the idle readout does
    // not name a note and a frequency that disagree.
    static constexpr LabelSpec hertz{ .name = "hertzLabel",
                                      .text = "254.6 Hz",
                                      .fontHeight = 20,
                                      .justification = J::centredRight,
                                      .colour = 0xffb8b99b };
    static constexpr LabelSpec equalCents{ .name = "equalCentsOffsetLabel",
                                           .text = "-23.1 cET",
                                           .fontHeight = 14,
                                           .justification = J::centredRight,
                                           .colour = 0xffdddddd };
    static constexpr LabelSpec recordingInfo{ .name = "recordingInfoLabel",
                                              .text = NEEDS_TRANS ("Recording"),
                                              .fontHeight = 14,
                                              .justification = J::centred,
                                              .colour = 0xffed8080,
                                              .visible = false };
    // A red dot and an arrow, the same in every language.
    static constexpr LabelSpec recHint{ .name = "recHintLabel",
                                        .text = "\xe2\x97\x8f >",
                                        .fontHeight = 24,
                                        .justification = J::centredLeft,
                                        .colour = 0xffcc1a1a,
                                        .visible = false,
                                        .translated = false };

    // On the metronome and temperament buttons.
    static constexpr LabelSpec metroTempo{ .name = "metroTempoLabel",
                                           .text = "120 BPM",
                                           .fontHeight = 16,
                                           .justification = J::topRight,
                                           .colour = metroValueText };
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
    static constexpr LabelSpec keyNote{
        .name = "keyNoteLabel", .text = "C", .fontHeight = 15, .justification = J::centredLeft, .colour = 0xfff4e4e4
    };

    // Mic tracking's help, shown with it.
    static constexpr LabelSpec intervalInfo{ .name = "intervalinfolabel",
                                             .text =
                                                 NEEDS_TRANS ("Tap to toggle, hold or right click to edit intervals"),
                                             .fontHeight = 10,
                                             .justification = J::centredLeft,
                                             .colour = 0x80e4e4e4,
                                             .visible = false };
    static constexpr LabelSpec recommended{ .name = "recommendedLabel",
                                            .text = NEEDS_TRANS ("recommended"),
                                            .fontHeight = 12,
                                            .justification = J::left,
                                            .colour = white,
                                            .visible = false,
                                            .alpha = 0.7f };

    // On the mode button: the instrument family over the in-tune range.
    static constexpr LabelSpec skillFamily{ .name = "skillStaticLabel",
                                            .text = NEEDS_TRANS ("Wind"),
                                            .fontHeight = 16,
                                            .justification = J::centred,
                                            .colour = 0xff64c2ed };
    static constexpr LabelSpec skillLevel{ .name = "skillStaticLabel",
                                           .text = NEEDS_TRANS ("Wide"),
                                           .fontHeight = 16,
                                           .justification = J::centred,
                                           .colour = 0xff39ff82 };

    // The statistics box.
    static constexpr LabelSpec tapStats{ .name = "tapstats",
                                         .text = NEEDS_TRANS ("Tap for Activity"),
                                         .fontHeight = 12,
                                         .justification = J::centred,
                                         .colour = captionText,
                                         .alpha = 0.8f };
    // Starts at alpha 0, which is separate from its visible flag: addChildren makes the label
    // visible on the main tab, yet nothing can be seen of it until its alpha is raised.
    static constexpr LabelSpec totalDuration{ .name = "totalDurationLabel",
                                              .text = "",
                                              .fontHeight = 16,
                                              .justification = J::centred,
                                              .colour = captionText,
                                              .alpha = 0.0f };
    // Hidden on the main tab too: the block at the end of addChildren that shows the statistics
    // widgets leaves this label out.
    static constexpr LabelSpec timeCounter{ .name = "timeCounterLabel",
                                            .text = "",
                                            .fontHeight = 13,
                                            .justification = J::centredLeft,
                                            .colour = statsTimeText,
                                            .minimumHorizontalScale = 0.3f,
                                            .visible = false };
    static constexpr LabelSpec streakDays{ .name = "streakdayslabel",
                                           .text = "",
                                           .fontHeight = 13,
                                           .justification = J::centredLeft,
                                           .colour = statsTimeText,
                                           .minimumHorizontalScale = 0.4f };
};

// Button colours.
constexpr juce::uint32 metronomeOnColour = 0xe61a6699;
constexpr juce::uint32 temperamentOnColour = 0xff994c00;
constexpr juce::uint32 modeOnColour = 0xff0071a1;
// Opacity 0xe6 = 230 of 255, about 90 %, so a little of what lies behind the button shows through.
// The two colours below let through more, at about 70 % (0xb2) and 80 % (0xcc).
constexpr juce::uint32 pitchrefOnColour = 0xe6d4d6b8;
constexpr juce::uint32 listenOnColour = 0xb2262626; // hold first and the interval buttons
constexpr juce::uint32 keyFollowOnColour = 0xcc262626;
constexpr juce::uint32 toggleOnText = 0xffff822e;
constexpr juce::uint32 quickOnColour = 0xff1a3366;

// Opacity 0x73 = 115 of 255, about 45 %. The frame's component alpha multiplies this, so even at
// component alpha 1 the fill stays translucent.
constexpr juce::uint32 timedEventFill = 0x73336699;
constexpr float timedEventCorner = 4.0f;
constexpr float statsBarAlpha = 0.4f;
constexpr float tunerModeAlpha = 0.8f;
// The same value as the alpha in Labels::recommended, so that the icon and its caption look
// equally faint; change the two together.
constexpr float recommendedIconAlpha = 0.7f;

/** Pixel sizes the pictures are drawn at: twice their largest shown size, so they
    stay sharp when drawn smaller. */
constexpr int buttonImageSide = 96; // the recordings button and the mixer hint, shown at 48
constexpr int headphonesSide = 40;  // shown at 20
// By the rule of twice the shown size, this is sharp up to 14 by 24 pixels.
constexpr int streakWidth = 28, streakHeight = 48;

// Sets the colours a button takes while its toggle state is on. Without onText the text colour is
// left alone, so the button goes on using whatever its parents or its look-and-feel supply;
// passing a colour by default would override that.
void setOnColours (KavoTextButton& button, juce::uint32 onColour, std::optional<juce::uint32> onText = {})
{
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (onColour));
    if (onText)
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (*onText));
}
} // namespace

//==============================================================================
TunerPage::TunerPage (bool isMainTab)
    : mainTab (isMainTab)
    , showPlayRecButton (juce::translate ("new button"))
    , pitchref ("pitchref", juce::DrawableButton::ImageFitted)
    , holdFirstButton (juce::translate ("Hold First"))
    , timedEventFrame (std::make_unique<juce::DrawableRectangle>())
    , tunermode ("tunermode", juce::DrawableButton::ImageFitted)
{
    // The order matters: setUpButtons loops over quickTransposeButtons, which addChildren fills.
    // The other way round the loop would find an empty array, and those buttons would go without
    // their names, colours, look-and-feel and mouse listener.
    addChildren();
    setUpButtons();
    connectControls();

    // Read back from the labels once addChildren has applied their specs, so that the normal
    // colours are defined in one place, the Labels table. Reading them earlier would give the
    // default label colour.
    transposeNormalColour = transposeLabel.findColour (juce::Label::textColourId);
    normalTextColour = noteNameLabel.findColour (juce::Label::textColourId);

    playRecView.setVisible (false);
    recordingInfoLabel.setVisible (false);
    sidebar.setVisible (false);
    inTuneColoured = false;
    listenersRegistered = false;
    sidebarShown = false;
    // This value, the 1.5 s and the key of 60 repeat the initial values in TunerOptionViewManager.
    // The assignments here run later and win, so a new default has to be entered in both places.
    octave = 4;
    wheelRevealDuration = 1.5;
    wheelKey = 60.0f;
    tall = false;

    // The bridge may be null when the page is built. The page then listens to no keyboard, and
    // notes played elsewhere do not repaint the wheel through handleNoteOn and handleNoteOff.
    if (auto* bridge = AppState::getInstance()->actionBridge)
    {
        // The address is kept so that the destructor can tell whether the current bridge still has
        // the keyboard state the page registered with.
        listenedKeyboard = &bridge->keyboardState;
        listenedKeyboard->addListener (this);
    }

    // The stored style is written to currentTunerStyle before the view is asked to apply it, so
    // the view could take it for the style already in place and do nothing. Passing true for force
    // makes it apply the style regardless, which the first call needs.
    const auto style = AppState::getInstance()->config.tuner_page_tuner_style;
    currentTunerStyle = style;
    optionView.setTunerStyle ((TunerStyle)style, true);

    // Last, so that they lie over everything: the touch indicator, the burst and the face.
    touchOverlay = std::make_unique<TouchOverlayHook> (*this);
    addAndMakeVisible (burst);
    addAndMakeVisible (face);
    // A plain pointer to a member of this page, not ownership. The destructor sets it back to null
    // before the members are destroyed.
    optionView.targetView.smiley = &face;
    // Nothing listens to the broadcasters yet: the readout registers once the audio
    // engine exists.
}

// Adds the children from back to front, since a later child lies above an earlier one; moving a
// block therefore changes what covers what. addChildComponent leaves a child's visible flag as it
// stands, whereas addAndMakeVisible sets it, and would show a label whose spec says it starts
// hidden.
void TunerPage::addChildren()
{
    // Added first, so it lies behind the other children. Neither it nor its children take mouse
    // clicks, so a press on it goes on to the page.
    tempoFlasher.setName ("tempoFlasher");
    tempoFlasher.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (tempoFlasher);

    optionView.setName ("tunerOptionView");
    addAndMakeVisible (optionView);

    // These labels follow the option view and so lie over its displays. The array holds pointers,
    // so the structured binding in the loop copies two addresses and not a label.
    const std::pair<juce::Label*, const LabelSpec*> readoutLabels[] = {
        { &topTemperamentLabel, &Labels::topTemperament },
        { &noteNameLabel, &Labels::noteName },
        { &centsOffsetLabel, &Labels::centsOffset },
        { &centsStaticLabel, &Labels::centsStatic },
        { &sharpFlatLabel, &Labels::sharpFlat },
        { &octaveNumLabel, &Labels::octaveNum },
        { &transposeLabel, &Labels::transpose },
        { &aRefLabel, &Labels::aRef },
        { &hertzLabel, &Labels::hertz },
        { &equalCentsOffsetLabel, &Labels::equalCents },
        { &recordingInfoLabel, &Labels::recordingInfo },
    };
    for (auto [label, spec] : readoutLabels)
    {
        spec->applyTo (*label);
        addChildComponent (*label);
    }

    showPlayRecButton.setName ("showPlayRecButton");
    const auto playImage = ResourceDrawings::createImage ("tuner_play_rec.svg", buttonImageSide, buttonImageSide);
    const auto playDownImage =
        ResourceDrawings::createImage ("tuner_play_rec_down.svg", buttonImageSide, buttonImageSide);
    // The first three flags keep the button at its own size, rescale the picture when that size
    // changes and preserve its proportions; the button therefore does not grow to the picture's 96
    // pixels. Normal and mouse-over share one picture, and the empty colours mean that no tint is
    // laid over it.
    showPlayRecButton.setImages (false, true, true, playImage, 1.0f, {}, playImage, 1.0f, {}, playDownImage, 1.0f, {});
    showPlayRecButton.addListener (this);
    addChildComponent (showPlayRecButton);

    addChildComponent (playRecView);
    sidebar.addListener (this);
    sidebar.updateLayout();
    addChildComponent (sidebar);

    Labels::recHint.applyTo (recHintLabel);
    addChildComponent (recHintLabel);

    mixerHint.setName ("mixerHint");
    mixerHint.setImage (ResourceDrawings::createImage ("tuner_mixer_hint.svg", buttonImageSide, buttonImageSide),
                        juce::RectanglePlacement::centred);
    addAndMakeVisible (mixerHint);

    if (mainTab)
        addMainTabButtons();

    // These two labels are added after the metronome button so that they are drawn on top of it.
    // That is why the button is made in the middle of this method and not together with the
    // temperament button.
    Labels::metroTempo.applyTo (metroTempoLabel);
    addChildComponent (metroTempoLabel);
    Labels::metroStatic.applyTo (metroStaticLabel);
    addChildComponent (metroStaticLabel);

    if (mainTab)
    {
        // Made under mainTab alone, like the metronome button. On a pane this method leaves both
        // pointers null, so code that uses them has to check first. The temperament labels are
        // added just after it, to lie over it.
        temperamentButton = std::make_unique<KavoTextButton>();
        temperamentButton->setName ("temperamentButton");
        setOnColours (*temperamentButton, temperamentOnColour);
        temperamentButton->shapeStyle = KavoTextButton::quarterBottomRight;
        // Its three gestures (click, pop-up click, long press) have callbacks of their own.
        temperamentButton->setTitle (juce::translate ("Temperament Toggle") + juce::translate ("Equal") +
                                     juce::translate ("Temperament"));
        addAndMakeVisible (*temperamentButton);
    }

    // The range is a braced list, so its pairs must all deduce to the same type, here a
    // juce::Label pointer with a const LabelSpec pointer. An entry of another label class would
    // need a cast to juce::Label*.
    for (auto [label, spec] : { std::pair{ &temperamentLabel, &Labels::temperament },
                                std::pair{ &temperamentStaticLabel, &Labels::temperamentStatic },
                                std::pair{ &keyNoteLabel, &Labels::keyNote } })
    {
        spec->applyTo (*label);
        addChildComponent (*label);
    }

    modeButton.setName ("modeButton");
    addAndMakeVisible (modeButton);
    addAndMakeVisible (pitchref);
    holdFirstButton.setName ("holdFirstButton");
    // Hidden to begin with, as are the three interval buttons and their help label below.
    addChildComponent (holdFirstButton);
    for (auto* b : { &interval1, &interval2, &interval3 })
        addChildComponent (*b);
    Labels::intervalInfo.applyTo (intervalinfolabel);
    addChildComponent (intervalinfolabel);

    recommendedIcon.setName ("recommendedIcon");
    recommendedIcon.setImage (ResourceDrawings::createImage ("tuner_headphones.svg", headphonesSide, headphonesSide),
                              juce::RectanglePlacement::centred);
    // Lets presses through to whatever lies beneath, since the icon is decoration.
    recommendedIcon.setInterceptsMouseClicks (false, false);
    recommendedIcon.setAlpha (recommendedIconAlpha);
    addChildComponent (recommendedIcon);
    Labels::recommended.applyTo (recommendedLabel);
    addChildComponent (recommendedLabel);

    addChildComponent (keyFollowButton);

    // Added after modeButton, so that the family and the range are drawn on the button's face.
    Labels::skillFamily.applyTo (skillFamilyLabel);
    addChildComponent (skillFamilyLabel);
    Labels::skillLevel.applyTo (skillLevelLabel);
    addChildComponent (skillLevelLabel);

    timedEventFrame.setName ("timedEventFrame");
    // The cast gives null if the wrapped drawable is not a rectangle. The constructor hands over a
    // DrawableRectangle; with another kind of drawable the styling would be skipped and the
    // component still added.
    if (auto* frame = timedEventFrame.getDrawableAs<juce::DrawableRectangle>())
    {
        frame->setCornerSize ({ timedEventCorner, timedEventCorner });
        frame->setFill (juce::Colour (timedEventFill));
        frame->setStrokeThickness (0.0f);
    }
    timedEventFrame.setInterceptsMouseClicks (false, false);
    // The frame is visible but fully transparent, so raising its alpha is enough to show it. A
    // transparent component still receives the mouse, which is why its clicks are switched off
    // above: otherwise it would swallow presses meant for the controls under it.
    timedEventFrame.setAlpha (0.0f);
    addAndMakeVisible (timedEventFrame);

    statsBar.setName ("statsBar");
    statsBar.setInterceptsMouseClicks (false, false);
    statsBar.setAlpha (statsBarAlpha);
    addChildComponent (statsBar);
    for (auto [label, spec] :
         { std::pair{ &tapStatsLabel, &Labels::tapStats }, std::pair{ &totalDurationLabel, &Labels::totalDuration },
           std::pair{ &timeCounterLabel, &Labels::timeCounter }, std::pair{ &streakdayslabel, &Labels::streakDays } })
    {
        spec->applyTo (*label);
        addChildComponent (*label);
    }

    streakIcon.setName ("streakIcon");
    streakIcon.setImage (ResourceDrawings::createImage ("tuner_streak.svg", streakWidth, streakHeight),
                         juce::RectanglePlacement::centred);
    streakIcon.setInterceptsMouseClicks (false, false);
    addChildComponent (streakIcon);

    addAndMakeVisible (tunermode);

    // The array owns the buttons. add() takes over the unique_ptr and returns the plain pointer,
    // which is dereferenced to add the button to the page. Names, colours and listeners follow in
    // setUpButtons.
    for (int i = 0; i < Layout::numQuickTransposeButtons; ++i)
        addAndMakeVisible (*quickTransposeButtons.add (std::make_unique<KavoTextButton>()));

    // A pane shows no statistics: the widgets that the main tab shows stay hidden.
    statsBar.setVisible (mainTab);
    // This overrides the visible flag the specs gave these labels, so it has to come after
    // applyTo. The time counter and the streak icon are not switched here and stay hidden on the
    // main tab as well.
    tapStatsLabel.setVisible (mainTab);
    totalDurationLabel.setVisible (mainTab);
    streakdayslabel.setVisible (mainTab);
}

// Called from addChildren between the mixer hint and the metronome labels, which fixes the
// button's depth. Clicks reach the page through buttonClicked, unlike those of the temperament
// button, which has callbacks of its own.
void TunerPage::addMainTabButtons()
{
    metronomeButton = std::make_unique<KavoTextButton>();
    metronomeButton->setName ("metronomeButton");
    setOnColours (*metronomeButton, metronomeOnColour);
    metronomeButton->shapeStyle = KavoTextButton::quarterBottomLeft;
    metronomeButton->addListener (this);
    addAndMakeVisible (*metronomeButton);
}

// Gives the buttons their colours, pictures and listeners. A button listener reports completed
// clicks, while a mouse listener reports the raw press, drag and release, which touch gestures
// need; pitchref and tunermode have both. The destructor undoes the mouse listeners and the
// look-and-feels set here, so an addition of either kind needs its counterpart there.
void TunerPage::setUpButtons()
{
    setOnColours (modeButton, modeOnColour);
    modeButton.addListener (this);

    // Both pictures must load, or the button gets neither. The fifth argument is the picture for
    // the toggled-on state, so the microphone changes to the note when the button is switched on.
    // setImages copies the drawables, so the two unique_ptrs may expire at the end of the
    // statement.
    if (auto mic = ResourceDrawings::create ("tuner_mic.svg"))
        if (auto note = ResourceDrawings::create ("tuner_note.svg"))
            pitchref.setImages (mic.get(), nullptr, nullptr, nullptr, note.get());
    // Set under two ids because JUCE looks the colour up differently by button style: the fitted
    // style used here takes DrawableButton's own id, while the styles drawn on a button background
    // take TextButton's.
    pitchref.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (pitchrefOnColour));
    pitchref.setColour (juce::TextButton::buttonOnColourId, juce::Colour (pitchrefOnColour));
    // The button flips its state before the listener is called, so buttonClicked sees the new
    // state. Code that sets the toggle itself should pass dontSendNotification, or the change is
    // reported as if it were a click.
    pitchref.setClickingTogglesState (true);
    pitchref.addListener (this);
    // The false leaves out events from the button's own children. The events carry the button's
    // coordinates, not the page's.
    pitchref.addMouseListener (this, false);

    setOnColours (holdFirstButton, listenOnColour, toggleOnText);
    holdFirstButton.setClickingTogglesState (true);
    holdFirstButton.addListener (this);

    // Each interval button has its own callbacks for a click, a pop-up click and a long press.
    const char* intervalNames[] = { "interval1", "interval2", "interval3" };
    // Matches the names to the buttons by position, so the name table and the list in the loop
    // must keep the same order and length.
    int i = 0;
    for (auto* b : { &interval1, &interval2, &interval3 })
    {
        b->setName (intervalNames[i++]);
        setOnColours (*b, listenOnColour, toggleOnText);
        b->setColour (KavoTextButton::outlineColourId, juce::Colours::transparentBlack);
    }

    keyFollowButton.setName ("Key Follow");
    // The line break is part of the lookup key, so a translation has to be listed under the text
    // with the break in it; otherwise the English words appear.
    keyFollowButton.setButtonText (juce::translate ("Key\nFollow"));
    // The button stores a reference and does not own the look-and-feel, so the destructor detaches
    // it before the members go.
    keyFollowButton.setLookAndFeel (&smallTextLookAndFeel);
    keyFollowButton.shapeStyle = KavoTextButton::quarterTopRight;
    setOnColours (keyFollowButton, keyFollowOnColour, toggleOnText);
    keyFollowButton.setClickingTogglesState (true);
    keyFollowButton.addListener (this);

    if (auto headstock = ResourceDrawings::create ("tuner_headstock.svg"))
        tunermode.setImages (headstock.get());
    tunermode.setAlpha (tunerModeAlpha);
    tunermode.addListener (this);
    tunermode.addMouseListener (this, false);

    // Each quick transposition has its own click callback; the page hears their
    // presses for its touch gestures.
    for (int q = 0; q < quickTransposeButtons.size(); ++q)
    {
        auto& b = *quickTransposeButtons[q];
        // Numbered from 0 in array order: quickTranspose0, quickTranspose1 and so on.
        b.setName ("quickTranspose" + juce::String (q));
        b.setLookAndFeel (&largeTextLookAndFeel);
        setOnColours (b, quickOnColour);
        b.addMouseListener (this, false);
    }
}

TunerPage::~TunerPage()
{
    // Comes first, while the children, the listeners and the links are still in place.
    deactivateStuff();

    TunerReadout::leavePageBroadcasters (*this, &ActionBridge::tunerPageStyleBroadcaster);
    // Asks for the state without creating it, so that a page destroyed after the state has gone
    // does not bring up a new one. The listener is removed when the current bridge still has the
    // very keyboard state that was registered with. If the bridge has been replaced, the kept
    // pointer may be stale, so it is compared but not followed.
    if (auto* state = AppState::getInstanceWithoutCreating())
        if (auto* bridge = state->actionBridge; bridge != nullptr && listenedKeyboard == &bridge->keyboardState)
            listenedKeyboard->removeListener (this);

    // Cleared by hand so that the target view does not hold the address of a destroyed face while
    // the members are being torn down.
    optionView.targetView.smiley = nullptr;
    pitchref.removeMouseListener (this);
    tunermode.removeMouseListener (this);
    keyFollowButton.setLookAndFeel (nullptr);
    for (auto* b : quickTransposeButtons)
    {
        // The buttons themselves live until the array is destroyed after this body; here they lose
        // their links to the page and to the look-and-feel it holds.
        b->removeMouseListener (this);
        b->setLookAndFeel (nullptr);
    }
}

//==============================================================================
void TunerPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void TunerPage::hideTunerModeButton()
{
    tunermode.setVisible (false);
}

// Called for notes from whatever source feeds the shared keyboard state, not just for presses on
// the wheel. Which note it was does not matter, as the whole wheel is redrawn; repaint merely
// marks it, so several notes before the next paint cost one drawing.
void TunerPage::handleNoteOn (juce::MidiKeyboardState*, int, int, float)
{
    optionView.toneWheel.repaint();
}

// The counterpart of handleNoteOn: without it the wheel would keep its last picture after a note
// ends until something else caused a repaint.
void TunerPage::handleNoteOff (juce::MidiKeyboardState*, int, int, float)
{
    optionView.toneWheel.repaint();
}
