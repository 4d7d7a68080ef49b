// The tuner control block's controls: the octave buttons, the gear with its
// options sheet, the pitch wheel's gestures and the mouse handed to the page.
#include "controller/ActionBridge.h"
#include "pages/tuner/TargetOptionsView.h"
#include "pages/tuner/TargetOptionsViewNav.h"
#include "pages/tuner/TunerOptionView.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

void TunerOptionView::buttonClicked (juce::Button* button)
{
    if (button == &octaveDownButton)
        stepOctave (-1);
    else if (button == &octaveUpButton)
        stepOctave (1);
    else if (button == &optionsButton)
        showOptionsSheet();
}

void TunerOptionView::stepOctave (int step)
{
    const int next = manager.octave + step;
    if (next >= lowestOctave && next <= highestOctave)
    {
        octaveLabel.setText (juce::String::formatted ("%d", next), juce::dontSendNotification);
        manager.octave = next;
        toneWheel.octave = next;
        // A sounding reference tone moves with the octave.
        if (auto* b = bridge())
            b->retriggerActiveNotes (12.0f * (float)step);
    }
    // Also at the limits: the controls stay up for another reveal period.
    manager.wheelRevealTime = manager.hostClock();
}

void TunerOptionView::showOptionsSheet()
{
    if (optionsCallOut != nullptr && optionsCallOut->isShowing())
    {
        optionsCallOut->dismiss(); // posted: the press that reached the gear must not reopen it
        return;
    }

    if (optionsSheet == nullptr)
    {
        optionsSheet = std::make_unique<TargetOptionsViewNav> (TRANS ("Target Options"), mode);
        auto page = std::make_unique<TargetOptionsView> (mode);
        page->hostClock = manager.hostClock;
        optionsSheet->pushBaseView (nullptr, std::move (page));
    }

    auto* root = getTopLevelComponent();
    const int width =
        root->getWidth() < sheetWidthLimit ? root->getWidth() - sheetMargin : sheetWidthLimit - sheetMargin;
    const int height = juce::jmin (optionsSheet->getPreferredHeight(), root->getHeight() - sheetHeightMargin);
    optionsSheet->setSize (width, height);
    optionsSheet->setVisible (true);

    const auto area = root->getLocalArea (this, optionsButton.getBounds());
    if (optionsCallOut == nullptr)
    {
        optionsCallOut = std::make_unique<KavoCallOutBox> (*optionsSheet, area, root);
    }
    else
    {
        // The page may have moved to another window since the last opening.
        if (optionsCallOut->getParentComponent() != root)
            root->addChildComponent (*optionsCallOut);
        optionsCallOut->updatePosition (area, KavoCallOutBox::getSafeCalloutFitArea (root));
    }
    optionsCallOut->setVisible (true);
    optionsCallOut->enterModalState (true);
}

//==============================================================================
void TunerOptionView::tonewheelOctaveUpdated (int newOctave)
{
    manager.octave = newOctave;
    octaveLabel.setText (juce::String::formatted ("%d", newOctave), juce::dontSendNotification);
}

void TunerOptionView::tonewheelNoteStarted (int) {}

void TunerOptionView::tonewheelNoteStopped (int) {}

void TunerOptionView::tonewheelPressed()
{
    if (AppState::getInstance()->config.show_tuner_wheel_new)
        toneWheel.setAlpha (1.0f);
    spotlightMask.setAlpha (0.0f);
    octaveDownButton.setVisible (true);
    octaveUpButton.setVisible (true);
    octaveLabel.setVisible (true);
    manager.wheelTouchTime = manager.wheelRevealTime = manager.hostClock();
}

void TunerOptionView::tonewheelReleased()
{
    const double now = manager.hostClock();
    auto* b = bridge();
    const bool sustained = b != nullptr && b->isSustained();
    if (!sustained && now - manager.wheelTouchTime < tapSeconds - clockRounding)
    {
        // A tap: the wheel stops the tone after this returns.
        if (b != nullptr)
            b->setSustained (false);
        manager.wheelRevealTime = now;
        manager.wheelTouchTime = 0.0;
        return;
    }

    // A hold, or a tone already sustained: the sustain keeps it sounding, and the
    // octave controls stay up until the wheel's centre ends it.
    if (b != nullptr && !sustained)
        b->setSustained (true);
    if (!(manager.wheelTouchTime > 0.0))
        manager.wheelRevealTime = now;
}

bool TunerOptionView::endWheelRevealWhenDue()
{
    if (!(manager.wheelRevealTime > 0.0) || manager.wheelTouchTime != 0.0 ||
        !(manager.hostClock() > manager.wheelRevealTime + manager.wheelRevealDuration))
        return false;
    spotlightMask.setAlpha (1.0f);
    toneWheel.setAlpha (0.0f);
    octaveDownButton.setVisible (false);
    octaveUpButton.setVisible (false);
    octaveLabel.setVisible (false);
    manager.wheelRevealTime = 0.0;
    return true;
}

//==============================================================================
void TunerOptionView::passToParent (const juce::MouseEvent& e,
                                    void (juce::Component::*handler) (const juce::MouseEvent&))
{
    if (auto* parent = getParentComponent())
        (parent->*handler) (e.getEventRelativeTo (parent));
}

void TunerOptionView::mouseDown (const juce::MouseEvent& e)
{
    passToParent (e, &juce::Component::mouseDown);
}

void TunerOptionView::mouseDrag (const juce::MouseEvent& e)
{
    passToParent (e, &juce::Component::mouseDrag);
}

void TunerOptionView::mouseUp (const juce::MouseEvent& e)
{
    passToParent (e, &juce::Component::mouseUp);
}
