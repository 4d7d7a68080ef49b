// The sound-levels panel: its refresh from the engines and settings, the system
// and playback sliders, the strips' icon buttons and the swipe that closes it.
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "engine/MvxTransportSource.h"
#include "engine/PatchConfig.h"
#include "engine/SynthEngine.h"
#include "pages/VavaderAvazoPage.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "pages/tonegen/InstrumentChooser.h"
#include "pages/tonegen/SwipeOutMixerView.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

#include <cmath>

// Pulls levels, pans and the monitor switch from the engines and settings into the controls, while
// sliderValueChanged() and buttonTapped() carry the user's changes the other way. Values are set
// without notification, so a refresh is not written back as if the user had moved something. The
// system volume has its own path through showSystemVolume(), shared with the timer.
void SwipeOutMixerView::updateAll()
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;

    showSystemVolume();

    // With no patch, or one without a name, the strip keeps the name it shows.
    if (state.currentPatch != nullptr && !state.currentPatch->name.empty())
        instrumentChannel->nameLabel.setText (TRANS (juce::String (state.currentPatch->name)),
                                              juce::dontSendNotification);
    if (auto* synth = state.synthEngine)
    {
        // The gain it is set to, not where its ramp has got to.
        const double gain = synth->getTargetGain();
        // Gains that read "-INF dB" are set to exact zero. On the skewed track 0.00001 would still
        // stand about 2.6% above the bottom.
        instrumentChannel->setGain (gainToDecibels (gain) <= silenceDb ? 0.0 : gain);
    }
    instrumentChannel->setPan (config.instrument_pan);

    if (auto* metronome = state.metronome)
    {
        metronomeChannel->setGain (metronome->gain.load());
        metronomeChannel->setPan (metronome->targetPan.load());
    }

    // The input monitor is read from the settings, so its strip is right even when no engine
    // exists.
    inputChannel->setGain (config.inputmon_level);
    inputChannel->setPan (config.inputmon_pan);
    inputChannel->iconButton.setToggleState (config.inputmon_enabled, juce::dontSendNotification);

    if (auto* transport = state.transportSource)
        playbackLevelSlider.setValue (transport->getGain(), juce::dontSendNotification);
}

// Polls just the system volume, since other programs can change it too; the remaining controls
// wait for updateAll().
void SwipeOutMixerView::timerCallback()
{
    showSystemVolume();
}

void SwipeOutMixerView::showSystemVolume()
{
    // While the user drags, a poll could read a slightly older or rounded volume and pull the
    // slider away from the finger.
    if (systemSliderHeld)
        return;

    const float gain = systemVolume->isAvailable() ? systemVolume->getGain() : 1.0f;
    // Reading may have found the mixer gone.
    const bool available = systemVolume->isAvailable();
    // Touches the slider's state only when availability has changed, not on each poll.
    if (available != systemVolumeSlider.isEnabled())
    {
        systemVolumeSlider.setEnabled (available);
        systemVolumeSlider.setAlpha (available ? 1.0f : unavailableAlpha);
    }
    // With no mixer the faded slider rests at full, the value SystemVolume reports when
    // unavailable.
    if (!available)
    {
        if (systemVolumeSlider.getValue() != 1.0)
            systemVolumeSlider.setValue (1.0, juce::dontSendNotification);
        return;
    }
    // The volume is a float and the slider holds a double, so exact comparison could see changes
    // that are not there. From 0.5, a reading of 0.50005 leaves the slider alone and 0.51 moves
    // it.
    if (std::abs ((double)gain - systemVolumeSlider.getValue()) > volumeTolerance)
        systemVolumeSlider.setValue (gain, juce::dontSendNotification);
}

// Reached from value changes and from presses and drags alike, so one gesture may set the same
// volume more than once; that does no harm.
void SwipeOutMixerView::setSystemVolumeFromSlider()
{
    if (systemVolume->isAvailable())
        systemVolume->setGain ((float)systemVolumeSlider.getValue());
}

//==============================================================================
void SwipeOutMixerView::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &systemVolumeSlider)
    {
        setSystemVolumeFromSlider();
    }
    else if (slider == &playbackLevelSlider)
    {
        auto& state = *AppState::getInstance();
        const float gain = (float)playbackLevelSlider.getValue();
        // Stored whether or not a transport exists, so the level is kept when there is nothing to
        // apply it to yet.
        state.config.file_playback_level = gain;
        if (state.transportSource != nullptr)
            state.transportSource->setGain (gain);
    }
}

void SwipeOutMixerView::sliderDragStarted (juce::Slider* slider)
{
    if (slider == &systemVolumeSlider)
        systemSliderHeld = true;
}

void SwipeOutMixerView::sliderDragEnded (juce::Slider* slider)
{
    // Lets the next refresh follow the system volume again.
    if (slider == &systemVolumeSlider)
        systemSliderHeld = false;
}

//==============================================================================
void SwipeOutMixerView::buttonTapped (ChannelView& channel, juce::Button& button)
{
    // The pop-ups are sized to and shown on the page around the panel.
    auto* page = VavaderAvazoPage::findPageOf (&button);
    // A component without a parent is its own top level, so page is not null from here on.
    if (page == nullptr)
        page = button.getTopLevelComponent();
    const int height = popUpHeightFor (page->getHeight());

    // Each pop-up gets its size and its data before it is shown, since the call-out is placed
    // around its content. A strip that is none of the three does nothing.
    if (&channel == instrumentChannel.get())
    {
        auto chooser = std::make_unique<InstrumentChooser>();
        chooser->setSize (popUpWidth, height);
        chooser->refreshData();
        showPopUp (std::move (chooser), button, *page);
    }
    else if (&channel == metronomeChannel.get())
    {
        auto options = std::make_unique<MetronomeConfigView> (metConfigSounds, false);
        options->setSize (popUpWidth, height);
        options->updateState();
        showPopUp (std::move (options), button, *page);
    }
    else if (&channel == inputChannel.get())
    {
        auto& state = *AppState::getInstance();
        // The new state is the opposite of the stored setting, not of what the button happens to
        // show.
        const bool on = !state.config.inputmon_enabled;
        // The controller applies whether monitoring may sound at all.
        if (state.actionBridge != nullptr)
            state.actionBridge->setInputMonitorEnabled (on);
        else
            state.config.inputmon_enabled = on;
        channel.iconButton.setToggleState (on, juce::dontSendNotification);
    }
}

// Hands the content over to a call-out on the page, pointing at the anchor. The anchor's bounds
// are turned into page coordinates first, because the box is placed in those.
void SwipeOutMixerView::showPopUp (std::unique_ptr<juce::Component> content, juce::Component& anchor,
                                   juce::Component& page)
{
    const auto target = page.getLocalArea (&anchor, anchor.getLocalBounds());
    const auto fit = KavoCallOutBox::getSafeCalloutFitArea (&page);
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (content), target, &page);
    // The click that dismisses the box does not also press what lies under it.
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.updatePosition (target, fit);
}

//==============================================================================
void SwipeOutMixerView::mouseDown (const juce::MouseEvent& e)
{
    // JUCE runs the slider's own handler before its listeners, so its value already matches the
    // press. On the panel itself a press at y = 43 arms the swipe and one at 44 disarms it.
    if (e.eventComponent == &systemVolumeSlider)
        setSystemVolumeFromSlider();
    else if (e.eventComponent == this)
        swipeArmed = e.y < titleBandHeight;
}

// The panel rests against its parent's right edge and follows the finger to the right only. In a
// parent 1000 wide, a panel of 300 rests at x = 700; a drag of 50 puts it at 750, and a drag to
// the left leaves it at 700.
void SwipeOutMixerView::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent == &systemVolumeSlider)
    {
        setSystemVolumeFromSlider();
        return;
    }
    if (e.eventComponent != this || !swipeArmed)
        return;

    // Measured on the screen, so that the panel's own movement does not count.
    if (auto* parent = getParentComponent())
        setTopLeftPosition (parent->getWidth() - getWidth() + juce::jmax (0, e.getDistanceFromDragStartX()), getY());
}

void SwipeOutMixerView::mouseUp (const juce::MouseEvent& e)
{
    // A release of the handle closes the panel however far the finger has moved.
    if (e.eventComponent == &swipeHandle)
    {
        close();
        return;
    }
    if (e.eventComponent != this)
        return;

    // One pixel to the right of the start is enough. A drag that returns to its start leaves the
    // panel open, and mouseDrag() has put it back at rest by then.
    const bool closing = swipeArmed && e.getDistanceFromDragStartX() > 0;
    // Disarmed before close(), because the owner's function may do anything to the panel.
    swipeArmed = false;
    if (closing)
        close();
}

// Only tells the owner. Sliding the panel away and stopping its refresh are not done here.
void SwipeOutMixerView::close()
{
    if (closeFunction)
        closeFunction();
}
