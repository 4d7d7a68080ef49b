// The sound page as built: its children in their stacking order with their
// placeholder texts, fonts, colours and registrations, the places that build it,
// and its tear-down.
#include "pages/tonegen/ToneGenPage.h"

#include "controller/ActionBridge.h"
#include "state/AppState.h"
#include "widgets/LabelSpec.h"
#include "widgets/ResourceDrawings.h"

#include <optional>

namespace
{
using J = juce::Justification;
// Text colours as ARGB, used by the label table below. Where the first byte is not ff the text
// lets the background through: aa is about 67% opaque, 80 about 50%.
constexpr juce::uint32 white = 0xffffffff;
constexpr juce::uint32 dimText = 0xffb5b5b5;
constexpr juce::uint32 captionText = 0xffe4e4e4;
constexpr juce::uint32 valueText = 0xffdcdc87; // tempo and temperament
constexpr juce::uint32 wheelCaption = 0xffdddddd;
constexpr juce::uint32 buttonCaption = 0xaadddddd;
constexpr juce::uint32 buttonValue = 0xfff3f3d0;
constexpr juce::uint32 statsTimeText = 0xaae4e4e4;
constexpr juce::uint32 faintText = 0x80e4e4e4;

/** The labels, in the order they are added. Their texts are placeholders in the
    format of the values the first refresh puts there. */
struct Labels
{
    // The short form lists name, text, font height, justification and colour in that order.
    // NEEDS_TRANS leaves the literal as it is and merely marks it for translation, which a
    // constexpr table needs, as looking up a translation happens at run time.
    static constexpr LabelSpec topTemperament{ "topTemperamentLabel", NEEDS_TRANS ("Equal Temperament"), 15, J::centred,
                                               dimText };
    static constexpr LabelSpec tempo{ "tempoLabel", NEEDS_TRANS ("120 BPM"), 16, J::topRight, valueText };
    static constexpr LabelSpec metroStatic{ "metroStaticLabel", NEEDS_TRANS ("Metronome"), 15, J::centred,
                                            captionText };
    static constexpr LabelSpec temperament{ "temperamentLabel", NEEDS_TRANS ("Equal"), 17, J::centred, valueText };
    static constexpr LabelSpec temperamentStatic{ "temperamentStaticLabel", NEEDS_TRANS ("Temperament"), 15, J::centred,
                                                  captionText };
    // The long form names its members and is used where a label needs more than the first five;
    // what is left out keeps LabelSpec's default. The names have to follow the order in which
    // LabelSpec declares them. Labels with visible = false stay hidden until the page shows them.
    static constexpr LabelSpec intervalInfo{ .name = "intervalinfolabel",
                                             .text =
                                                 NEEDS_TRANS ("Tap to toggle, hold or right click to edit intervals"),
                                             .fontHeight = 10,
                                             .justification = J::centredLeft,
                                             .colour = faintText,
                                             .visible = false };
    static constexpr LabelSpec octHold{ .name = "octholdlabel",
                                        .text = NEEDS_TRANS ("Hold to shift notes"),
                                        .fontHeight = 12,
                                        .justification = J::centredBottom,
                                        .colour = 0xa0f4f4c4,
                                        .visible = false };
    static constexpr LabelSpec hiddenInfo{ .name = "hiddeninfolabel",
                                           .text = NEEDS_TRANS ("Visual tuner is hidden.\nEnable in Settings."),
                                           .fontHeight = 15,
                                           .justification = J::centred,
                                           .colour = faintText,
                                           .visible = false };
    // On the mode button: the instrument family over the in-tune range.
    static constexpr LabelSpec skillMode{ "skillStaticLabel", NEEDS_TRANS ("Wind"), 16, J::centred, 0xff64c2ed };
    // Carries the same component name as skillMode, so a search by name cannot tell the two apart.
    static constexpr LabelSpec skillRange{ "skillStaticLabel", NEEDS_TRANS ("Wide"), 16, J::centred, 0xff39ff82 };
    // The statistics column.
    static constexpr LabelSpec tapStats{ .name = "tapstats",
                                         .text = NEEDS_TRANS ("Tap for Activity"),
                                         .fontHeight = 12,
                                         .justification = J::centred,
                                         .colour = captionText,
                                         .alpha = 0.2f };
    static constexpr LabelSpec totalDuration{ "totalDurationLabel", "", 16, J::centred, captionText };
    // A minimum scale of 0.3 lets JUCE squeeze the text to 30% of its normal width before it cuts
    // it off with an ellipsis, which suits a value of changing length.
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
                                           .minimumHorizontalScale = 0.4f,
                                           .visible = false };
    // The readout and the wheel's centre.
    static constexpr LabelSpec noteName{ .name = "noteNameLabel",
                                         .text = NEEDS_TRANS ("C"),
                                         .fontHeight = 94,
                                         .justification = J::centredRight,
                                         .colour = white,
                                         .minimumHorizontalScale = 0.2f,
                                         .focusOrder = 1 };
    // Empty because the placeholder note is a plain C. The sign has a label of its own since it is
    // drawn at 50 beside a note name at 94.
    static constexpr LabelSpec sharpFlat{ .name = "sharpFlatLabel",
                                          .text = "",
                                          .fontHeight = 50,
                                          .justification = J::centredLeft,
                                          .colour = white,
                                          .minimumHorizontalScale = 0.2f,
                                          .focusOrder = 1 };
    static constexpr LabelSpec octaveNum{ .name = "octaveNumLabel",
                                          .text = NEEDS_TRANS ("4"),
                                          .fontHeight = 50,
                                          .justification = J::centredLeft,
                                          .colour = white,
                                          .focusOrder = 1 };
    // The placeholder has a sign, two digits and a decimal, so the label starts with a text as
    // long as a typical large offset.
    static constexpr LabelSpec centsOffset{ .name = "centsOffsetLabel",
                                            .text = NEEDS_TRANS ("-47.2"),
                                            .fontHeight = 36,
                                            .justification = J::centredRight,
                                            .colour = white,
                                            .focusOrder = 1 };
    static constexpr LabelSpec centsStatic{ .name = "centsStaticLabel",
                                            .text = NEEDS_TRANS ("cents"),
                                            .fontHeight = 20,
                                            .justification = J::topRight,
                                            .colour = dimText,
                                            .focusOrder = 1 };
    static constexpr LabelSpec equalCents{ .name = "equalCentsOffsetLabel",
                                           .text = NEEDS_TRANS ("-23.1 cET"),
                                           .fontHeight = 14,
                                           .justification = J::centredRight,
                                           .colour = wheelCaption,
                                           .focusOrder = 1 };
    static constexpr LabelSpec octaveStatic{ .name = "octaveStaticLabel",
                                             .text = NEEDS_TRANS ("Octave"),
                                             .fontHeight = 18,
                                             .justification = J::centred,
                                             .colour = wheelCaption,
                                             .focusOrder = 1 };
    // Drawn at 60 while the plus beside it is drawn at 40, so a change of size has to be made in
    // each of the two.
    static constexpr LabelSpec minusStatic{ .name = "minusLabelStatic",
                                            .text = NEEDS_TRANS ("-"),
                                            .fontHeight = 60,
                                            .justification = J::centred,
                                            .colour = wheelCaption,
                                            .focusOrder = 1 };
    static constexpr LabelSpec plusStatic{ .name = "plusLabelStatic",
                                           .text = NEEDS_TRANS ("+"),
                                           .fontHeight = 40,
                                           .justification = J::centred,
                                           .colour = wheelCaption,
                                           .focusOrder = 1 };
    static constexpr LabelSpec sustainStatic{ "sustainStaticLabel", NEEDS_TRANS ("Sustain"), 18, J::centred,
                                              wheelCaption };
    // Shows the same octave that the constructor puts into wheelOctave; the two starting values
    // belong together.
    static constexpr LabelSpec octaveButtonNum{ "octaveButtonNumLabel", NEEDS_TRANS ("4"), 32, J::centred, 0xffeaedc4 };
    // Captions and values on the sound buttons.
    static constexpr LabelSpec instrumentStatic{ "instrumentStaticLabel", NEEDS_TRANS ("Sound"), 14, J::centred,
                                                 buttonCaption };
    static constexpr LabelSpec instrument{ "instrumentLabel", NEEDS_TRANS ("Bass Clarinet"), 16, J::centred,
                                           buttonValue };
    static constexpr LabelSpec transpositionStatic{ "transpositionStaticLabel", NEEDS_TRANS ("Transposition"), 14,
                                                    J::centred, buttonCaption };
    // The placeholder stands for no shift: the note C and an offset of zero.
    static constexpr LabelSpec transpose{ "transposeLabel", NEEDS_TRANS ("C (+0)"), 18, J::centred, buttonValue };
    static constexpr LabelSpec transposeInfo{ "transposeInfoLabel", NEEDS_TRANS ("Transpose: C"), 18, J::centredRight,
                                              dimText };
    static constexpr LabelSpec tuningStatic{ "tuningStaticLabel", NEEDS_TRANS ("String Tuning"), 14, J::centred,
                                             buttonCaption };
    static constexpr LabelSpec tuning{ "tuningLabel", NEEDS_TRANS ("Guitar - Standard"), 16, J::centred, buttonValue };
    static constexpr LabelSpec keyNote{ "keyNoteLabel", NEEDS_TRANS ("C"), 15, J::centredLeft, captionText };
    static constexpr LabelSpec aRef{ "aRefLabel", NEEDS_TRANS ("A = 440.0Hz"), 14, J::centredRight, dimText };
    static constexpr LabelSpec hertz{ .name = "hertzLabel",
                                      .text = NEEDS_TRANS ("110.0 Hz"),
                                      .fontHeight = 20,
                                      .justification = J::centredRight,
                                      .colour = 0xffb8b99b,
                                      .focusOrder = 1 };
    // A red dot and an arrow, the same in every language.
    static constexpr LabelSpec recHint{ .name = "recHintLabel",
                                        .text = "\xe2\x97\x8f >",
                                        .fontHeight = 24,
                                        .justification = J::centredLeft,
                                        .colour = 0xffcc1a1a,
                                        .visible = false,
                                        .translated = false };
    static constexpr LabelSpec topInfo{ "topInfoLabel", NEEDS_TRANS ("Double-tap to pick key"), 14, J::centred,
                                        0xffffce6b };
    static constexpr LabelSpec recordingInfo{ "recordingInfoLabel", NEEDS_TRANS ("Recording"), 14, J::centred,
                                              0xffed8080 };
    // The one label here that gets a background as well: addChildren() sets it after the spec has
    // been applied.
    static constexpr LabelSpec keyDrag{ .name = "keydraglabel",
                                        .text =
                                            NEEDS_TRANS ("Drag left/right for key position\nDrag up/down for key size"),
                                        .fontHeight = 12,
                                        .justification = J::centred,
                                        .colour = 0xf0ffff80,
                                        .visible = false };
    static constexpr LabelSpec recommended{ .name = "recommendedLabel",
                                            .text = NEEDS_TRANS ("recommended"),
                                            .fontHeight = 12,
                                            .justification = J::left,
                                            .colour = white,
                                            .visible = false };
};

// Button colours.
constexpr juce::uint32 metronomeOnColour = 0xe61a6699;
// Fill colours for buttons that are switched on, again as ARGB. Below ff the page shows through:
// e6 is about 90% opaque, cc 80%, b2 70% and 80 about 50%.
constexpr juce::uint32 temperamentOnColour = 0xff994c00;
constexpr juce::uint32 modeOnColour = 0xff0071a1;
constexpr juce::uint32 micOnColour = 0xe6d4d6b8;
constexpr juce::uint32 scrollLockOnColour = 0xb2666666;
constexpr juce::uint32 exerciseOnColour = 0xb2737373; // also the live statistics button
constexpr juce::uint32 listenOnColour = 0xb2262626;   // the interval buttons and hold first
constexpr juce::uint32 toggleOnText = 0xffff822e;
constexpr juce::uint32 keyFollowOnColour = 0xcc262626;
constexpr juce::uint32 vibratoOnColour = 0xcc595959, vibratoOnText = 0xff2eff2e;
// The pale fill needs dark text when the button is on. The microphone button has the same fill but
// shows a picture, so it has no text colour to go with it.
constexpr juce::uint32 sustainOnColour = 0xe6d4d6b8, sustainOnText = 0xff333333;
constexpr juce::uint32 chordHoldOnColour = 0x80babdd1;
constexpr juce::uint32 quickOnColour = 0xff1a3366;
// About 56% opaque, so the keys can still be seen behind the hint.
constexpr juce::uint32 keyDragBackground = 0x90444444;

// These two fade the whole component, picture and background alike, unlike the alpha bytes in the
// colours above.
constexpr float pitchStatsBarAlpha = 0.6f;
constexpr float keyOptionsAlpha = 0.6f;
constexpr float keyOptionsImageShare = 0.65f;

/** Pixel sizes the pictures are drawn at: twice their largest shown size. */
constexpr int playRecSide = 80; // shown at 40
constexpr int hintSide = 96;    // shown at 48
constexpr int recommendedSide = 40;
// By the rule above, the picture is shown at 14 x 24 at most.
constexpr int streakWidth = 28, streakHeight = 48;

// Sets the colours a text button uses while it is on. Without onText the text colour for that
// state is left alone, so the look-and-feel's applies. Buttons with pictures need
// backgroundOnColourId set as well, which setUpButtons() does.
void setOnColours (juce::Button& button, juce::uint32 onColour, std::optional<juce::uint32> onText = {})
{
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (onColour));
    if (onText)
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (*onText));
}

/** An icon button's pictures: the normal one, and the one shown while it is held
    down or toggled on (none: the normal one throughout). */
void setIcons (KavoDrawableButton& button, const char* normal, const char* down = nullptr)
{
    // Both drawables are destroyed when this function returns. That works because
    // juce::DrawableButton copies the pictures it is given and does not keep the pointers.
    auto normalImage = ResourceDrawings::create (normal);
    auto downImage = down != nullptr ? ResourceDrawings::create (down) : nullptr;
    // The order is normal, mouse over, pressed, disabled, then normal while on. A null picture
    // makes the button fall back to its normal one, so passing no down picture needs no special
    // case.
    button.setImages (normalImage.get(), nullptr, downImage.get(), nullptr, downImage.get());
}

// Draws the picture once at the given pixel size and lets presses through to what lies behind. The
// image is not added to the page here; the callers do that, so that they decide its place in the
// stacking order.
void setUpImage (juce::ImageComponent& image, const char* name, const char* drawing, int width, int height)
{
    image.setName (name);
    image.setImage (ResourceDrawings::createImage (drawing, width, height), juce::RectanglePlacement::centred);
    image.setInterceptsMouseClicks (false, false);
}
} // namespace

//==============================================================================
std::unique_ptr<ToneGenPage> ToneGenPage::create (Creator creator, TonePlayType chosen)
{
    // Looks the caller up in the table of places that build the page. The chosen play type counts
    // only for entries with usesOwnPlayType; for the others it is ignored and the entry's fixed
    // type is used.
    for (const auto& c : creators)
        if (c.creator == creator)
            return std::make_unique<ToneGenPage> (c.usesOwnPlayType ? chosen : c.fixedPlayType, c.showTunerSection,
                                                  c.fullPage);
    // A creator without a table entry stops a debug build here, and gives the caller a null page
    // otherwise. Whoever adds a creator has to add its row as well.
    jassertfalse;
    return nullptr;
}

// Builds the page in a fixed order: children first, then their looks and listeners, then the
// callbacks, and the size after that. The button texts given here are translated once, at
// construction. The two buttons called "new button" get their real names in addChildren().
ToneGenPage::ToneGenPage (TonePlayType type, bool withTunerSection, bool isFullPage)
    : playType (type)
    , showTunerSection (withTunerSection)
    , fullPage (isFullPage)
    , micButton (juce::translate ("Microphone control"), juce::DrawableButton::ImageOnButtonBackground)
    , scrollLockButton (juce::translate ("Scroll Lock Toggle"), juce::DrawableButton::ImageOnButtonBackground)
    , exerciseButton (juce::translate ("Exercise Creator"), juce::DrawableButton::ImageOnButtonBackground)
    , liveStatsButton (juce::translate ("Live Note Statistics"), juce::DrawableButton::ImageOnButtonBackground)
    , holdFirstButton (juce::translate ("Hold First"))
    , keyFollowButton ("Key\nFollow")
    , vibratoButton (juce::translate ("VIB"))
    , octaveDownButton (juce::translate ("-"))
    , octaveUpButton (juce::translate ("+"))
    , susButton (juce::translate ("SUS"))
    , chordHoldButton (juce::translate ("Chord\nHold"))
    , showPlayRecButton (juce::translate ("new button"))
    , altButton (juce::translate ("new button"))
    , targetTunerButton (juce::translate ("Target Tuner"), juce::DrawableButton::ImageOnButtonBackground)
{
    // Has to come before setUpButtons(), which works on the options button and the quick
    // transposition buttons made in there.
    addChildren();
    setUpButtons();
    installControlCallbacks();

    // Setting the size triggers resized(), so it waits until the children exist.
    setSize (Layout::initialWidth, Layout::initialHeight);
    // Turns the raw colour table into juce::Colour values. The loop runs over readoutColours, so
    // readoutColourValues must have at least as many entries.
    for (size_t i = 0; i < readoutColours.size(); ++i)
        readoutColours[i] = juce::Colour (readoutColourValues[i]);

    // Taps on these reach the page (the labels let every press through).
    pitchTargetView.setInterceptsMouseClicks (false, false);

    // The octave changes when the finger goes down, not when it is lifted.
    octaveDownButton.setTriggeredOnMouseDown (true);
    octaveUpButton.setTriggeredOnMouseDown (true);

    // The page's own mouse handlers see presses on these.
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{ &instrumentButton, &toneWheel, &micButton, &pitchTunerBar,
                                                  &targetTunerButton, &keyStringGrid, &sustainButton, &susButton })
        c->addMouseListener (this, false);

    // Matches the "4" that the octave labels start with.
    wheelOctave = 4;
    readoutInTune = false;
    // The constructor does not register them itself. The destructor calls unregisterBroadcasters()
    // in every case.
    broadcastersRegistered = false;
    // Undone in the destructor, like the other listeners the page adds to its parts.
    toneWheel.addListener (this);

    // The style is assigned directly, so the repaint has to be asked for separately.
    pitchTargetView.plainStyle = false;
    pitchTargetView.repaint();
    pitchTunerBar.setIdle (false);

    // The recording parts start closed. The label needs hiding by hand because its spec, unlike
    // those of the other hidden labels, does not set visible to false.
    recPlaySidebarShown = false;
    recordPlaybackView.setVisible (false);
    recordingInfoLabel.setVisible (false);
}

// Uses addChildComponent() because addAndMakeVisible() would show the label whatever its spec
// says. The spec is applied first, so the label joins the page with its visibility already
// decided.
void ToneGenPage::addLabel (juce::Label& label, const LabelSpec& spec)
{
    spec.applyTo (label);
    addChildComponent (label);
}

// The order of the calls is the stacking order: a later child is painted over the earlier ones and
// gets the press where they overlap. Captions therefore follow the button they lie on, and moving
// a line can hide a control or take its presses. Children added with addChildComponent() start
// hidden, unless they were made visible before.
void ToneGenPage::addChildren()
{
    // Lowest: the beat flasher lies under everything and lets every press through.
    tempoFlasher.setName ("tempoFlasher");
    tempoFlasher.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (tempoFlasher);

    addLabel (topTemperamentLabel, Labels::topTemperament);
    addChildComponent (wheelArea);
    addAndMakeVisible (toneWheel);
    addAndMakeVisible (toneGridView);

    // Other pages have no such button and the pointer stays null, so code that uses it must check.
    // Its listener is added here, since the list in setUpButtons() takes the addresses of members
    // that exist on each page.
    if (fullPage)
    {
        metronomeToggleButton = std::make_unique<KavoTextButton>();
        metronomeToggleButton->setName (juce::translate ("Metronome Toggle"));
        setOnColours (*metronomeToggleButton, metronomeOnColour);
        metronomeToggleButton->shapeStyle = KavoTextButton::quarterBottomLeft;
        metronomeToggleButton->addListener (this);
        addAndMakeVisible (*metronomeToggleButton);
    }
    // The tempo and metronome captions are added on every page, also where the button under them
    // was not made.
    addLabel (tempoLabel, Labels::tempo);
    // Comes after addLabel(), since the spec carries the name "tempoLabel" and the last name set
    // is the one that stays.
    tempoLabel.setName (juce::translate ("120 BPM"));
    addLabel (metroStaticLabel, Labels::metroStatic);

    if (fullPage)
    {
        // Its click, pop-up click and long press have callbacks of their own.
        temperamentButton = std::make_unique<KavoTextButton>();
        temperamentButton->setName ("temperamentButton");
        setOnColours (*temperamentButton, temperamentOnColour);
        temperamentButton->shapeStyle = KavoTextButton::quarterBottomRight;
        addAndMakeVisible (*temperamentButton);
    }
    // Added after the button so that both texts lie on top of it, and added even when there is no
    // button.
    addLabel (temperamentLabel, Labels::temperament);
    addLabel (temperamentStaticLabel, Labels::temperamentStatic);

    modeButton.setName ("modeButton");
    addAndMakeVisible (modeButton);
    for (auto* b : { &micButton, &scrollLockButton, &exerciseButton, &liveStatsButton })
        addAndMakeVisible (*b);
    // The interval buttons start hidden, while the hold-first button that follows is shown from
    // the start.
    for (auto* b : { &interval1Button, &interval2Button, &interval3Button })
        addChildComponent (*b);
    holdFirstButton.setName ("holdFirstButton");
    addAndMakeVisible (holdFirstButton);
    addLabel (intervalInfoLabel, Labels::intervalInfo);
    addLabel (octHoldLabel, Labels::octHold);
    addLabel (hiddenInfoLabel, Labels::hiddenInfo);
    // Both start hidden; setUpButtons() still gives them their looks and listeners, so showing
    // them later is enough.
    addChildComponent (keyFollowButton);
    addChildComponent (vibratoButton);
    addLabel (skillModeLabel, Labels::skillMode);
    addLabel (skillRangeLabel, Labels::skillRange);

    pitchStatsBar.setName ("pitchStatsBar");
    // The bar is for looking at: presses go through to whatever lies under it.
    pitchStatsBar.setInterceptsMouseClicks (false, false);
    pitchStatsBar.setAlpha (pitchStatsBarAlpha);
    addAndMakeVisible (pitchStatsBar);
    // Pairs each label with its spec and adds them in the order listed, so this order counts for
    // the stacking too. All pairs must have the same type, or the compiler cannot deduce the list.
    for (auto [label, spec] :
         { std::pair{ &tapStatsLabel, &Labels::tapStats }, std::pair{ &totalDurationLabel, &Labels::totalDuration },
           std::pair{ &timeCounterLabel, &Labels::timeCounter }, std::pair{ &streakDaysLabel, &Labels::streakDays } })
        addLabel (*label, *spec);
    // Rendered here at its full pixel size and kept hidden, so showing the icon later costs no
    // drawing of the SVG.
    setUpImage (streakIcon, "streakIcon", "tuner_streak.svg", streakWidth, streakHeight);
    addChildComponent (streakIcon);

    // Added here, but lifted above the keyboard further down, once that has been added.
    addAndMakeVisible (octaveDownButton);
    addAndMakeVisible (octaveUpButton);

    pitchTargetView.setName ("pitchTargetView");
    // The sound page shows the target without note starts, level or timbre.
    pitchTargetView.showOnset = false;
    pitchTargetView.showVolume = false;
    pitchTargetView.showTimbre = false;
    addAndMakeVisible (pitchTargetView);
    pitchTunerBar.setName ("pitchTunerBar");
    addAndMakeVisible (pitchTunerBar);

    for (auto [label, spec] :
         { std::pair{ &noteNameLabel, &Labels::noteName }, std::pair{ &sharpFlatLabel, &Labels::sharpFlat },
           std::pair{ &octaveNumLabel, &Labels::octaveNum }, std::pair{ &centsOffsetLabel, &Labels::centsOffset },
           std::pair{ &centsStaticLabel, &Labels::centsStatic },
           std::pair{ &equalCentsOffsetLabel, &Labels::equalCents },
           std::pair{ &octaveStaticLabel, &Labels::octaveStatic }, std::pair{ &minusLabelStatic, &Labels::minusStatic },
           std::pair{ &plusLabelStatic, &Labels::plusStatic } })
        addLabel (*label, *spec);

    // The caption and the octave number come after the buttons, so that they are painted over
    // them.
    for (auto* b : { &sustainButton, &susButton, &chordHoldButton })
        addAndMakeVisible (*b);
    addLabel (sustainStaticLabel, Labels::sustainStatic);
    addLabel (octaveButtonNumLabel, Labels::octaveButtonNum);

    addAndMakeVisible (instrumentButton);
    addLabel (instrumentStaticLabel, Labels::instrumentStatic);
    // Replaces the spec's internal name with the translated one that setUpButtons() also gives to
    // instrumentButton.
    instrumentStaticLabel.setName (juce::translate ("Choose Instrument"));
    addLabel (instrumentLabel, Labels::instrument);
    addAndMakeVisible (transposeButton);
    for (auto [label, spec] :
         { std::pair{ &transpositionStaticLabel, &Labels::transpositionStatic },
           std::pair{ &transposeLabel, &Labels::transpose }, std::pair{ &transposeInfoLabel, &Labels::transposeInfo } })
        addLabel (*label, *spec);
    addAndMakeVisible (stringTuningButton);
    for (auto [label, spec] :
         { std::pair{ &tuningStaticLabel, &Labels::tuningStatic }, std::pair{ &tuningLabel, &Labels::tuning },
           std::pair{ &keyNoteLabel, &Labels::keyNote }, std::pair{ &aRefLabel, &Labels::aRef },
           std::pair{ &hertzLabel, &Labels::hertz } })
        addLabel (*label, *spec);

    showPlayRecButton.setName ("showPlayRecButton");
    const auto playImage = ResourceDrawings::createImage ("tuner_play_rec.svg", playRecSide, playRecSide);
    const auto playDownImage = ResourceDrawings::createImage ("tuner_play_rec_down.svg", playRecSide, playRecSide);
    // The three flags mean: keep the button's size, rescale the picture when that size changes,
    // and keep its proportions. The mouse-over picture is the normal one, and the empty colours
    // add no tint.
    showPlayRecButton.setImages (false, true, true, playImage, 1.0f, {}, playImage, 1.0f, {}, playDownImage, 1.0f, {});
    // This button and altButton get their listener here; they are not in the list at the end of
    // setUpButtons().
    showPlayRecButton.addListener (this);
    addChildComponent (showPlayRecButton);

    recordPlaybackView.setName ("playRecView");
    addChildComponent (recordPlaybackView);
    recordPlaySidebar.addListener (this);
    // Made visible before updateLayout(), so that the layout runs with this button already shown.
    recordPlaySidebar.recordInstrumentsButton.setVisible (true);
    recordPlaySidebar.updateLayout();
    addChildComponent (recordPlaySidebar);

    addLabel (recHintLabel, Labels::recHint);
    recHintLabel.setColour (juce::TextEditor::textColourId, juce::Colour (Labels::recHint.colour));
    // Rendered at 96 pixels for a shown size of 48, and hidden until the page wants the hint.
    setUpImage (hintImage, "hintImage", "tuner_mixer_hint.svg", hintSide, hintSide);
    addChildComponent (hintImage);

    altButton.setName ("altButton");
    // Tells the look-and-feel that a neighbour joins on the right, so that side can be drawn
    // without rounded corners.
    altButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    altButton.addListener (this);
    addAndMakeVisible (altButton);

    addLabel (topInfoLabel, Labels::topInfo);
    addLabel (recordingInfoLabel, Labels::recordingInfo);

    // The page hears the keys of its own keyboard and the notes the controller sounds.
    keyboardState.addListener (this);
    if (auto* bridge = AppState::getInstance()->actionBridge)
    {
        // Points into the action bridge, which the page does not own. The pointer is kept so that
        // the destructor can check whether it still belongs to the current bridge before using it.
        controllerKeyboard = &bridge->keyboardState;
        controllerKeyboard->addListener (this);
    }
    pianoKeyboard.setName ("pianoKeyboard");
    addAndMakeVisible (pianoKeyboard);
    // The wheel's octave buttons stay above the keyboard.
    octaveUpButton.toFront (false);
    // The false means that the buttons do not take the keyboard focus. The down button is raised
    // last and so lies above the up button; children added after this point still go on top of
    // both.
    octaveDownButton.toFront (false);

    keyStringGrid.setName ("keyStringGrid");
    keyStringGrid.addListener (this);
    addAndMakeVisible (keyStringGrid);

    addLabel (keyDragLabel, Labels::keyDrag);
    // Set after addLabel(), so that nothing in the spec can replace it.
    keyDragLabel.setColour (juce::Label::backgroundColourId, juce::Colour (keyDragBackground));

    addChildComponent (targetTunerButton);
    // As with the other two buttons made on demand, the pointer is null unless this is a full
    // page.
    if (fullPage)
    {
        keyOptionsButton = std::make_unique<KavoDrawableButton> ("keyopt", juce::DrawableButton::ImageFitted);
        addAndMakeVisible (*keyOptionsButton);
    }

    touchOverlay = std::make_unique<TouchOverlayHook> (*this);

    setUpImage (recommendedImage, "recommendedImage", "tuner_headphones.svg", recommendedSide, recommendedSide);
    // The picture and its caption are a pair, and both start hidden.
    addChildComponent (recommendedImage);
    addLabel (recommendedLabel, Labels::recommended);

    // emplace_back() returns the new unique_ptr, and the star gives the button to add. The vector
    // may move its pointers when it grows, but the buttons stay where they are, so the page's
    // child list remains valid. setUpButtons() relies on the vector being filled by now.
    for (int i = 0; i < Layout::numQuickTransposeButtons; ++i)
        addChildComponent (*quickTransposeButtons.emplace_back (std::make_unique<KavoTextButton>()));
}

// Gives the buttons added by addChildren() their pictures, colours, shapes, toggling and names,
// and registers the page with them. Buttons that toggle on a click flip their own state first, so
// a click handler finds the new state in place; the others stay as they are until code changes
// them.
void ToneGenPage::setUpButtons()
{
    setOnColours (modeButton, modeOnColour);
    // The title is what a screen reader speaks. It is put together from the same two words that
    // the labels on the button start with, giving "Mode and Range Wind Wide" in English.
    modeButton.setTitle (juce::translate ("Mode and Range") + " " + juce::translate ("Wind") + " " +
                         juce::translate ("Wide"));

    setIcons (micButton, "tuner_mic.svg", "tonegen_mic_active.svg");
    // The on colour is stored under two ids, the drawable button's here and the text button's in
    // the next call. The loop below does the same for three more buttons, so a new colour must go
    // into both.
    micButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (micOnColour));
    setOnColours (micButton, micOnColour);
    setIcons (scrollLockButton, "tonegen_scroll_unlocked.svg", "tonegen_scroll_locked.svg");
    // Passing the same picture twice keeps the icon unchanged when the button is on, so just the
    // background tells the states apart. The same holds for the live statistics button.
    setIcons (exerciseButton, "tonegen_exercise.svg", "tonegen_exercise.svg");
    setIcons (liveStatsButton, "tonegen_live_stats.svg", "tonegen_live_stats.svg");
    for (auto [button, onColour] :
         { std::pair{ &scrollLockButton, scrollLockOnColour }, std::pair{ &exerciseButton, exerciseOnColour },
           std::pair{ &liveStatsButton, exerciseOnColour } })
    {
        setOnColours (*button, onColour);
        button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (onColour));
    }
    // The exercise and live statistics buttons are left out: a click does not flip them, and their
    // state changes only when code sets it.
    for (auto* b : { &micButton, &scrollLockButton })
        b->setClickingTogglesState (true);

    // The interval buttons form one joined row; their clicks have callbacks of their own.
    const std::tuple<KavoTextButton*, const char*, int> intervals[] = {
        { &interval1Button, "interval1", juce::Button::ConnectedOnRight },
        { &interval2Button, "interval2", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight },
        { &interval3Button, "interval3", juce::Button::ConnectedOnLeft },
    };
    // The edge flags join the three into one strip: the outer two connect on their inner side, the
    // middle one on both. Square corners and a transparent outline keep gaps and lines from
    // showing between them.
    for (auto [button, name, edges] : intervals)
    {
        button->setName (name);
        setOnColours (*button, listenOnColour, toggleOnText);
        button->setColour (KavoTextButton::outlineColourId, juce::Colours::transparentBlack);
        button->setConnectedEdges (edges);
        button->cornerRadius = 0.0f;
    }

    setOnColours (holdFirstButton, listenOnColour, toggleOnText);
    // Clicking flips the button before the page hears of the click.
    holdFirstButton.setClickingTogglesState (true);

    // Changes the component's name alone. The text shown stays the two-line one from the
    // constructor, as a JUCE button keeps its text apart from its name.
    keyFollowButton.setName (juce::translate ("Key Follow"));
    // The button merely points at the page's look-and-feel and does not own it. Each button given
    // one here must be set back to null in the destructor, so a new one has to be added to the
    // list there.
    keyFollowButton.setLookAndFeel (&lookAndFeel13);
    setOnColours (keyFollowButton, keyFollowOnColour, toggleOnText);
    keyFollowButton.shapeStyle = KavoTextButton::quarterTopRight;
    keyFollowButton.setClickingTogglesState (true);

    vibratoButton.setName (juce::translate ("Vibrato Toggle"));
    vibratoButton.setLookAndFeel (&lookAndFeel13);
    // Unlike the key-follow button, this one does not flip on a click.
    setOnColours (vibratoButton, vibratoOnColour, vibratoOnText);

    octaveDownButton.setName (juce::translate ("Octave Down"));
    octaveDownButton.setLookAndFeel (&lookAndFeel40);
    octaveDownButton.shapeStyle = KavoTextButton::bowlLeft;
    octaveUpButton.setName (juce::translate ("Octave Up"));
    octaveUpButton.setLookAndFeel (&lookAndFeel30);
    octaveUpButton.shapeStyle = KavoTextButton::bowlRight;
    for (auto* b : { &octaveDownButton, &octaveUpButton })
    {
        // With fill and outline transparent, the buttons show little more than their sign and what
        // lies behind them.
        b->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        b->setColour (KavoTextButton::outlineColourId, juce::Colours::transparentBlack);
    }

    sustainButton.setName (juce::translate ("Sustain"));
    sustainButton.shapeStyle = KavoTextButton::dome;
    // Both sustain buttons have the same name, colours and toggling, and differ in shape and in
    // the text they show. A change to one usually belongs in the other as well.
    susButton.setName (juce::translate ("Sustain"));
    susButton.shapeStyle = KavoTextButton::roundedRectangle;
    for (auto* b : { &sustainButton, &susButton })
        setOnColours (*b, sustainOnColour, sustainOnText);
    chordHoldButton.setName (juce::translate ("Chord\nHold"));
    chordHoldButton.setLookAndFeel (&lookAndFeel13);
    chordHoldButton.shapeStyle = KavoTextButton::roundedRectangle;
    setOnColours (chordHoldButton, chordHoldOnColour);
    for (auto* b : { &sustainButton, &susButton, &chordHoldButton })
        b->setClickingTogglesState (true);

    instrumentButton.setName (juce::translate ("Choose Instrument"));
    // The right edge here and the left edge of transposeButton below are marked as joined, so the
    // two read as one control.
    instrumentButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    transposeButton.setName (juce::translate ("Transposition"));
    transposeButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    stringTuningButton.setName (juce::translate ("Choose String Tuning"));
    stringTuningButton.setConnectedEdges (juce::Button::ConnectedOnRight);

    // No second picture is given, so the icon looks the same in every state.
    setIcons (targetTunerButton, "tonegen_target.svg");
    targetTunerButton.imageFraction = 1.0f;

    // Null unless the page is a full one. For the same reason its listener is added here and not
    // in the list below, which takes addresses of members.
    if (keyOptionsButton != nullptr)
    {
        setIcons (*keyOptionsButton, "tonegen_key_options.svg");
        keyOptionsButton->imageFraction = keyOptionsImageShare;
        keyOptionsButton->setAlpha (keyOptionsAlpha);
        keyOptionsButton->setTitle (juce::translate ("Keyboard Options"));
        keyOptionsButton->addListener (this);
    }

    // The buttons the dispatcher handles (buttonClicked).
    for (juce::Button* b : std::initializer_list<juce::Button*>{
             &modeButton, &micButton, &scrollLockButton, &exerciseButton, &liveStatsButton, &holdFirstButton,
             &keyFollowButton, &vibratoButton, &octaveDownButton, &octaveUpButton, &sustainButton, &susButton,
             &chordHoldButton, &instrumentButton, &transposeButton, &stringTuningButton, &targetTunerButton })
        b->addListener (this);

    // The page hears the quick transpositions' presses for its own touch handling.
    for (auto& b : quickTransposeButtons)
    {
        // These buttons get the shared look-and-feel too, and the destructor resets it for them in
        // a loop of its own.
        b->setLookAndFeel (&lookAndFeel20);
        setOnColours (*b, quickOnColour);
        b->addMouseListener (this, false);
    }
}

// Takes the page apart while its members are all still alive: first its activity and broadcasters,
// then the pop-ups, then the listeners, and last the look-and-feels. After this body the members
// are destroyed in reverse order of declaration, too late for any of this.
ToneGenPage::~ToneGenPage()
{
    deactivateStuff();
    unregisterBroadcasters();

    // The popped-out exercise panel goes with the page; its call-out closes, and so
    // does the last pop-up the page opened.
    if (auto* box = dynamic_cast<juce::CallOutBox*> (exerciseCallout.getComponent()))
        box->dismiss();
    // The keyboard options call-out may also be the active one. It is left out here because the
    // page owns it and closes it separately below. If the pop-up is already gone, the pointer and
    // so the cast give null.
    if (auto* box = dynamic_cast<juce::CallOutBox*> (activeCallout.getComponent());
        box != nullptr && box != keyboardOptionsCallout.get())
        box->dismiss();
    // The kept call-out leaves the modal stack before it goes, and before its sheet.
    if (keyboardOptionsCallout != nullptr && keyboardOptionsCallout->isCurrentlyModal (false))
        keyboardOptionsCallout->exitModalState (0);
    // Destroyed here by hand, so that it goes now and not whenever its turn as a member would
    // come.
    keyboardOptionsCallout.reset();

    keyboardState.removeListener (this);
    // At shutdown the application state may already be gone, and getInstance() would create a new
    // one. The kept pointer is compared with the current bridge's keyboard first: if the bridge
    // has been deleted or replaced, the old address is never followed.
    if (controllerKeyboard != nullptr)
        if (auto* state = AppState::getInstanceWithoutCreating();
            state != nullptr && state->actionBridge != nullptr &&
            controllerKeyboard == &state->actionBridge->keyboardState)
            controllerKeyboard->removeListener (this);

    toneWheel.removeListener (this);
    keyStringGrid.removeListener (this);
    recordPlaySidebar.removeListener (this);
    // The same eight components as in the constructor. Both lists have to change together, or a
    // component is left with a listener that no longer exists.
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{ &instrumentButton, &toneWheel, &micButton, &pitchTunerBar,
                                                  &targetTunerButton, &keyStringGrid, &sustainButton, &susButton })
        c->removeMouseListener (this);
    // The five buttons that setUpButtons() gave a look-and-feel of the page. JUCE expects no
    // component to use a look-and-feel when that is destroyed, and clearing it here makes the
    // order of the members irrelevant.
    for (auto* b : { &keyFollowButton, &vibratoButton, &octaveDownButton, &octaveUpButton, &chordHoldButton })
        b->setLookAndFeel (nullptr);
    // Undoes the mouse listener and the look-and-feel that setUpButtons() gave each quick
    // transposition button.
    for (auto& b : quickTransposeButtons)
    {
        b->removeMouseListener (this);
        b->setLookAndFeel (nullptr);
    }
}

//==============================================================================
void ToneGenPage::paint (juce::Graphics& g)
{
    // Fills the whole page, so nothing from behind shows through the translucent colours of the
    // children painted on top.
    g.fillAll (juce::Colours::black);
}
