// The tuner control block: its children as built, the style and display options
// it applies, and the broadcasters it follows.
#include "pages/tuner/TunerOptionView.h"

#include "controller/ActionBridge.h"
#include "pages/tuner/TargetOptionsViewNav.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/ResourceDrawings.h"

namespace
{
constexpr float gearAlpha = 0.4f;
constexpr float octaveControlsAlpha = 0.7f;
constexpr float centsLabelAlpha = 0.8f;
constexpr juce::uint32 hiddenInfoColour = 0x80e4e4e4;
constexpr juce::uint32 levelColour = 0xffcccccc;

void setUpLabel (juce::Label& label, const juce::String& name, const juce::String& text, float fontHeight,
                 juce::Justification justification, juce::Colour colour)
{
    label.setName (name);
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (fontHeight, juce::Font::plain));
    label.setJustificationType (justification);
    label.setEditable (false);
    label.setColour (juce::Label::textColourId, colour);
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    // Read-outs drawn over the wheel and the octave buttons: presses go to those.
    label.setInterceptsMouseClicks (false, false);
}

void setUpOctaveButton (KavoTextButton& button, const juce::String& text, juce::LookAndFeel& lookAndFeel, int shape,
                        juce::Button::Listener& listener)
{
    button.setButtonText (text);
    button.setLookAndFeel (&lookAndFeel);
    button.addListener (&listener);
    button.shapeStyle = shape;
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour (KavoTextButton::outlineColourId, juce::Colours::transparentBlack);
    button.setAlpha (octaveControlsAlpha);
}
} // namespace

TunerOptionView::TunerOptionView (TunerOptionViewManager& m, TargetOptionsViewMode viewMode)
    : optionsButton ("targopt", juce::DrawableButton::ImageFitted)
    , spotlightMask (ResourceDrawings::create ("spotlight_mask.svg"))
    , octaveDownButton (TRANS ("Octave Down"))
    , octaveUpButton (TRANS ("Octave Up"))
    , manager (m)
    , mode (viewMode)
{
    if (auto gear = ResourceDrawings::create ("tuner_gear.svg"))
        optionsButton.setImages (gear.get());
    optionsButton.addListener (this);
    optionsButton.setAlpha (gearAlpha);
    optionsButton.setTitle (TRANS ("Target Options"));
    addAndMakeVisible (optionsButton);

    toneWheel.addListener (this);
    toneWheel.setAlpha (0.0f);
    toneWheel.maxVoices = 1; // one reference tone at a time
    toneWheel.clearsSustain = true;
    // The wheel changes only when a note sounds or its names change, yet the mask
    // over it turns on every tick of the page: kept as an image, it is not drawn again.
    toneWheel.setBufferedToImage (true);
    addAndMakeVisible (toneWheel);

    spotlightMask.setAlpha (1.0f);
    spotlightMask.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (spotlightMask);

    targetView.setName ("pitchTargetView");
    targetView.setInterceptsMouseClicks (false, false);
    // The target changes with the page's tick, while a celebration's sprites fly
    // over it sixty times a second: kept as an image, it is drawn again only when
    // it changes, and the sprites' frames copy it.
    targetView.setBufferedToImage (true);
    targetView.showOnset = true;
    targetView.showVolume = true;
    targetView.showVolumeInPlainStyle = true;
    targetView.showTimbre = true;
    addAndMakeVisible (targetView);

    // The button names are the accessible names; the texts are the signs drawn.
    setUpOctaveButton (octaveDownButton, TRANS ("-"), lookAndFeel40, KavoTextButton::bowlLeft, *this);
    setUpOctaveButton (octaveUpButton, TRANS ("+"), lookAndFeel30, KavoTextButton::bowlRight, *this);
    addChildComponent (octaveDownButton);
    addChildComponent (octaveUpButton);

    setUpLabel (octaveLabel, "currOctLabel", TRANS ("4"), 24.0f, juce::Justification::centred, juce::Colours::white);
    octaveLabel.setAlpha (octaveControlsAlpha);
    addChildComponent (octaveLabel);

    setUpLabel (centsOffsetLabel, "centsOffsetLabel", TRANS ("-47.1"), 28.0f, juce::Justification::centred,
                juce::Colours::white);
    centsOffsetLabel.setAlpha (centsLabelAlpha);
    addChildComponent (centsOffsetLabel);

    const auto hiddenInfo = TRANS ("Visual tuner is hidden.\nEnable in Preferences.");
    setUpLabel (hiddenInfoLabel, "hiddeninfolabel", hiddenInfo, 15.0f, juce::Justification::centred,
                juce::Colour (hiddenInfoColour));
    hiddenInfoLabel.setTitle (hiddenInfo);
    addChildComponent (hiddenInfoLabel);

    tunerBar.setInterceptsMouseClicks (false, false);
    tunerBar.addMouseListener (this, false);
    tunerBar.setIdle (false);
    addAndMakeVisible (tunerBar);

    setUpLabel (levelLabel, "dblevellabel", "-60.0 dB", 16.0f, juce::Justification::centredRight,
                juce::Colour (levelColour));
    addAndMakeVisible (levelLabel);

    // The no-note looks until the page sees a note.
    targetView.plainStyle = true;
    targetView.repaint();
    tunerBar.idle = true;
    tunerBar.updateState();

    registerWithBroadcasters();
    setTunerStyle ((TunerStyle)manager.currentTunerStyle, true);
}

TunerOptionView::~TunerOptionView()
{
    if (registeredBridge != nullptr)
        for (auto* b : { &registeredBridge->tunerPageStyleBroadcaster, &registeredBridge->analysisPageStyleBroadcaster,
                         &registeredBridge->tunerLayoutBroadcaster })
            b->removeChangeListener (this);

    if (optionsCallOut != nullptr && optionsCallOut->isCurrentlyModal (false))
        optionsCallOut->exitModalState (0);
    optionsCallOut.reset(); // before the sheet it shows
    optionsSheet.reset();

    tunerBar.removeMouseListener (this);
    octaveDownButton.setLookAndFeel (nullptr);
    octaveUpButton.setLookAndFeel (nullptr);
}

ActionBridge* TunerOptionView::bridge()
{
    return AppState::getInstance()->actionBridge;
}

void TunerOptionView::registerWithBroadcasters()
{
    registeredBridge = bridge();
    if (registeredBridge == nullptr)
        return;
    for (auto* b : { &registeredBridge->tunerPageStyleBroadcaster, &registeredBridge->analysisPageStyleBroadcaster,
                     &registeredBridge->tunerLayoutBroadcaster })
        b->addChangeListener (this);
}

//==============================================================================
bool TunerOptionView::showOnsets (const MVConfig& c) const
{
    return mode == targetOptionsAnalysisPage ? c.show_onsets : c.show_target_onsets;
}

bool TunerOptionView::showTimbre (const MVConfig& c) const
{
    return mode == targetOptionsAnalysisPage ? c.show_analysis_target_timbre : c.show_target_timbre;
}

bool TunerOptionView::showVolume (const MVConfig& c) const
{
    return mode == targetOptionsAnalysisPage ? c.show_analysis_target_volume : c.show_target_volume;
}

bool TunerOptionView::showVolumeInCentre (const MVConfig& c) const
{
    // The analysis page's setting is stored under both of its keys.
    return mode == targetOptionsAnalysisPage ? c.show_analysis_target_volume_center : c.show_target_volume_center;
}

//==============================================================================
void TunerOptionView::setTunerStyle (TunerStyle style, bool force)
{
    if (style == manager.currentTunerStyle && !force)
        return;
    manager.currentTunerStyle = style;
    const auto& config = AppState::getInstance()->config;

    const bool target = style == tunerStyleTarget, bar = style == tunerStyleBar;
    targetView.setVisible (target);
    toneWheel.setVisible (target);
    // A level label in the centre takes the place of the cents.
    centsOffsetLabel.setVisible (target && mode == targetOptionsTunerPage && !showVolumeInCentre (config));
    tunerBar.setVisible (bar);

    // The display shown starts in its no-note look while the view is on screen.
    targetView.plainStyle = target && isVisible();
    targetView.repaint();
    tunerBar.setIdle (bar && isVisible());

    hiddenInfoLabel.setVisible (!target && !bar);
    resized();
}

void TunerOptionView::updateMisc()
{
    auto& config = AppState::getInstance()->config;
    targetView.showTimbre = showTimbre (config);
    targetView.showVolume = showVolume (config);
    targetView.showOnset = showOnsets (config);
    targetView.showVolumeInPlainStyle = true;
    tunerBar.showOnsetMarker = showOnsets (config);
    levelLabel.setVisible (showVolume (config));
    targetView.timbreLimit = config.timbre_limit;
    tunerBar.timbreLimit = config.timbre_limit;
    targetView.setupCentThresholds (config, config.damp_mode);
    tunerBar.setupCentThresholds (config, config.damp_mode);
}

void TunerOptionView::activateStuff (SkillMode skill)
{
    auto& config = AppState::getInstance()->config;
    spotlightMask.setTransform ({});
    // The target's ratio tables put every level's in-tune limit at the same ratio,
    // so its in-tune disk needs only the level.
    targetView.setupCentThresholds (config, config.damp_mode);
    targetView.skillMode = skill;
    tunerBar.setupCentThresholds (config, config.damp_mode);
    tunerBar.skillMode = skill;
    tunerBar.updateLegendView();
}

void TunerOptionView::updateButtons()
{
    const auto& config = AppState::getInstance()->config;
    octaveLabel.setText (juce::String::formatted ("%d", manager.octave), juce::dontSendNotification);
    spotlightMask.setVisible (config.show_tuner_wheel_new);
    toneWheel.updateLabels();
}

void TunerOptionView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* b = registeredBridge;
    if (b == nullptr)
        return;
    const auto& config = AppState::getInstance()->config;
    if (source == &b->tunerPageStyleBroadcaster && mode == targetOptionsTunerPage)
        setTunerStyle ((TunerStyle)config.tuner_page_tuner_style, true);
    else if (source == &b->analysisPageStyleBroadcaster && mode == targetOptionsAnalysisPage)
        setTunerStyle ((TunerStyle)config.analysis_page_tuner_style, true);
    else if (source == &b->tunerLayoutBroadcaster)
        resized();
}
