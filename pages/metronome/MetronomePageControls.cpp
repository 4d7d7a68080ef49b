// The metronome page's count-in button, its options and count-in pop-ups, and how a tap
// tempo result shows: the labels on the buttons, the consistency circle and the
// character's face.
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/tuner/PitchStatsCircle.h"
#include "state/AppState.h"
#include "widgets/DrawableComponent.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/KavoTextButton.h"

#include <cmath>

namespace
{
/** The options' and count-in options' size in the fit area W x H of the top-level
    component: width min(0.8 W, 280); at least the height the button leaves above it. */
struct ConfigSheet
{
    static constexpr double shareOfFitArea = 0.8;
    static constexpr int maxWidth = 280;
    // A floor for the sheet's height in updateConfigSheetSize. With the button's top at y = 500 it
    // is min(500, 340) - 40 = 300 px; with the top at y = 200 it is 160 px.
    static constexpr int anchorTopCap = 340, anchorTopMargin = 40;
};

/** Tap results: a deviation ratio below this shows tenths of a percent. */
constexpr float tenthsBelowRatio = 0.0075f;
/** The character's face: green up to the first ratio, amber up to the second. */
constexpr float greenFaceUpTo = 0.02f, amberFaceUpTo = 0.04f;
} // namespace

//==============================================================================
void MetronomePage::countInClicked()
{
    // A click that closes the options reaches the button too: it must not toggle.
    if (countinCallOut != nullptr && countinCallOut->isVisible())
        return;

    // Without a bridge nothing toggles, but the buttons are still refreshed below from the current
    // state.
    if (auto* bridge = AppState::getInstance()->actionBridge)
        bridge->toggleMetroCountIn();
    updateButtons (false);
}

// Hands over the page's own pointers by reference, so that showConfigSheet can create the sheet
// and its box on the first opening and find them again on later ones.
void MetronomePage::showCountinConfig()
{
    showConfigSheet (countinConfig, countinCallOut, metConfigCountIn, *countInButton);
}

void MetronomePage::updateCountinConfigSize()
{
    updateConfigSheetSize (countinConfig.get(), countinCallOut.get(), *countInButton);
}

void MetronomePage::showMetroConfig()
{
    showConfigSheet (metroConfig, metroConfigCallOut, metConfigOptions, *configMetButton);
}

void MetronomePage::updateMetroConfigSize()
{
    updateConfigSheetSize (metroConfig.get(), metroConfigCallOut.get(), *configMetButton);
}

// Opens or closes either sheet. The sheet and its box are created on first use, then only hidden
// and shown again. The page owns both: the box merely refers to the sheet as its content, so the
// sheet has to live as long as the box uses it.
void MetronomePage::showConfigSheet (std::unique_ptr<MetronomeConfigView>& sheet,
                                     std::unique_ptr<juce::CallOutBox>& callOut, int mode,
                                     juce::Component& anchorControl)
{
    if (callOut != nullptr && callOut->isVisible())
    {
        // dismiss() only posts a message, so the box remains visible until that message is
        // handled. The visibility tests here and in countInClicked rely on this.
        callOut->dismiss();
        return;
    }
    auto* top = getTopLevelComponent();
    const auto anchor = top->getLocalArea (&anchorControl, anchorControl.getLocalBounds());
    const auto fit = KavoCallOutBox::getSafeCalloutFitArea (top);

    if (sheet == nullptr)
    {
        sheet = std::make_unique<MetronomeConfigView> ((MetConfigViewMode)mode, false);
        // 80% of the width up to the cap: a fit area 320 px wide gives 256, one 400 px wide gives
        // 280 instead of 320.
        const int width = juce::jmin ((int)(ConfigSheet::shareOfFitArea * fit.getWidth()), ConfigSheet::maxWidth);
        // The width is set first, so that the preferred height asked for next is the one for this
        // width.
        sheet->setSize (width, sheet->getHeight());
        sheet->setSize (width,
                        juce::jmin ((int)(ConfigSheet::shareOfFitArea * fit.getHeight()), sheet->getPreferredHeight()));
    }
    // Done at every opening, because a sheet kept from an earlier one may show settings that have
    // changed since.
    sheet->updateState();

    if (callOut == nullptr)
    {
        callOut = std::make_unique<juce::CallOutBox> (*sheet, anchor, top);
        // With this set, JUCE closes the box through a posted message after any outside click, not
        // at once. The box therefore still counts as visible while that same click is being
        // handled.
        callOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }
    else if (callOut->getParentComponent() != top)
    {
        // The page has moved to another window since.
        top->addChildComponent (*callOut);
    }
    callOut->setVisible (true);
    // Comes after the box has its parent, since the anchor and the fit area are measured in the
    // top-level component's coordinates.
    updateConfigSheetSize (sheet.get(), callOut.get(), anchorControl);
    // Returns at once: the modal state blocks input to the rest of the window, not this thread.
    // The box is not set to delete itself when dismissed, which leaves the page's pointer valid.
    callOut->enterModalState (true);
}

void MetronomePage::updateConfigSheetSize (MetronomeConfigView* sheet, juce::CallOutBox* callOut,
                                           juce::Component& anchorControl)
{
    // Lets the two size updates be called at any time, even before a sheet has first been opened.
    if (sheet == nullptr || callOut == nullptr)
        return;
    auto* top = getTopLevelComponent();
    const auto anchor = top->getLocalArea (&anchorControl, anchorControl.getLocalBounds());
    const auto fit = KavoCallOutBox::getSafeCalloutFitArea (top);

    const int width = juce::jmin ((int)(ConfigSheet::shareOfFitArea * fit.getWidth()), ConfigSheet::maxWidth);
    sheet->setSize (width, sheet->getHeight());
    const int preferred = sheet->getPreferredHeight();
    // The larger of two heights wins. With a fit height of 500, a preferred 200 and the button at
    // y = 600, the first is min(400, 200) = 200 and the second 340 - 40 = 300, so the sheet gets
    // 300.
    const int height =
        juce::jmax (juce::jmin ((int)(ConfigSheet::shareOfFitArea * fit.getHeight()), preferred),
                    juce::jmin (anchor.getY(), ConfigSheet::anchorTopCap) - ConfigSheet::anchorTopMargin);
    sheet->setSize (width, height);
    callOut->updatePosition (anchor, fit);
}

//==============================================================================
void MetronomePage::showTapTempoResult()
{
    auto& state = *AppState::getInstance();
    const auto* metronome = state.metronome;
    if (metronome == nullptr)
        return; // the results are kept in the engine
    const auto& config = state.config;

    // In measure-only mode the taps are just rated, so the tempo read-out keeps its text.
    updateTempoTextScaleState();
    // Four significant digits, with trailing zeros dropped: 120 shows as "120", 120.37 as "120.4",
    // 98.768 as "98.77".
    if (!config.tap_tempo_measure_only)
        tempolabel->setText (juce::String::formatted ("%.4g", metronome->tempo.load()), juce::dontSendNotification);
    // These two labels share the same bounds, so exactly one of them may be visible.
    tapTempoStatusLabel->setVisible (config.tap_tempo_measure_only);
    tapTempoLongPressLabel->setVisible (!config.tap_tempo_measure_only);

    const int deviation = metronome->tapDeviation.load();
    tapTempoStatLabel->setText (deviation == 0 ? juce::String ("==") : juce::String::formatted ("%+d", deviation),
                                juce::dontSendNotification);
    const float ratio = metronome->tapRelativeDeviation.load();
    // A ratio of 0.004 shows as +0.4, one of 0.012 as +1. The percent sign takes a line of its own
    // above the number, which is why the label is laid out higher than its neighbours.
    tapTempoStatPercentLabel->setText (std::abs (ratio) < tenthsBelowRatio
                                           ? juce::String::formatted ("%%\n%+5.1f", 100.0 * ratio)
                                           : juce::String::formatted ("%%\n%+d", juce::roundToInt (100.0 * ratio)),
                                       juce::dontSendNotification);
    tapTempoStatLabel->setAlpha (1.0f);
    tapTempoStatPercentLabel->setAlpha (1.0f);

    if (config.tap_tempo_show_circle)
    {
        tapTempoStatCircle->setInTuneRatio (metronome->tapSteadyShare.load(), metronome->tapNearShare.load(),
                                            metronome->tapFarShare.load(), metronome->tapFasterMeanDeviation.load(),
                                            metronome->tapSlowerMeanDeviation.load(), metronome->tapFasterCount.load(),
                                            metronome->tapSlowerCount.load());
        // Also makes the two result labels visible and starts the timer that limits how long the
        // result stays.
        showTapTempoStatCircle (true);
    }

    if (!config.tap_tempo_show_tockwell)
        return;
    if (config.show_tockwell_met)
    {
        // The face judges only the size of the deviation, so the sign is dropped first: 3% too
        // fast and 3% too slow both give amber.
        auto* face = tockwellFaceFor (std::abs (ratio));
        if (face != currentTockwellFace)
        {
            if (currentTockwellFace != nullptr)
            {
                // Its fade-in may still be running, which would bring it back.
                juce::Desktop::getInstance().getAnimator().cancelAnimation (currentTockwellFace, false);
                currentTockwellFace->setAlpha (0.0f);
            }
            raise (*face);
            currentTockwellFace = face;
        }
        // Listed from back to front and raised in turn, so the face ends up over the character and
        // the character over the backdrop. A face already at full alpha needs no new fade.
        if (face->getAlpha() < 1.0f)
            for (juce::Component* c : { (juce::Component*)tapTempoCharacterBackdrop.get(),
                                        (juce::Component*)tapTempoCharacterImage.get(), (juce::Component*)face })
            {
                raise (*c);
                fadeTo (*c, 1.0f, Times::fade);
            }
    }
    else
    {
        hideTapTockwellImage (false);
    }
    // Uses the same timer id as the circle, so this restarts that timer instead of adding a second
    // one, and a character shown without the circle is timed as well.
    startTimer (tapCircleTimerId, Times::tapResultShown);
}

// Expects a ratio without sign; a negative one would count as green. The limits are inclusive:
// 0.02 is green, 0.03 and 0.04 are amber, 0.05 is red.
juce::ImageComponent* MetronomePage::tockwellFaceFor (float deviationRatio) const
{
    if (deviationRatio <= greenFaceUpTo)
        return tapTempoGreenImage.get();
    if (deviationRatio <= amberFaceUpTo)
        return tapTempoAmberImage.get();
    return tapTempoRedImage.get();
}

// Swaps the start button's bar and elapsed time labels for the tap result, which lies in the same
// place, and back. Repeated calls with true only prolong the display; the buttons are updated just
// when the state really changes.
void MetronomePage::showTapTempoStatCircle (bool show)
{
    const bool changed = tapStatCircleShown != show;
    tapStatCircleShown = show;
    if (show)
    {
        if (tapTempoStatCircle->getAlpha() != 1.0f)
            tapTempoStatCircle->setAlpha (1.0f);
        tapTempoStatCircle->setVisible (true);
        tapTempoStatLabel->setVisible (true);
        tapTempoStatPercentLabel->setVisible (true);
        barLabel->setVisible (false);
        elapsedTimeLabel->setVisible (false);
        if (changed)
            updateButtons (true);
        startTimer (tapCircleTimerId, Times::tapResultShown);
        return;
    }

    stopTimer (tapCircleTimerId);
    tapTempoStatCircle->setVisible (false);
    tapTempoStatLabel->setVisible (false);
    tapTempoStatPercentLabel->setVisible (false);
    barLabel->setVisible (true);
    elapsedTimeLabel->setVisible (true);
    // The character goes with the circle: one call ends the whole tap result.
    hideTapTockwellImage (true);
    if (changed)
        updateButtons (true);
}

// With animate the parts fade out; without it they vanish at once. They are hidden by alpha alone
// and stay visible components.
void MetronomePage::hideTapTockwellImage (bool animate)
{
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             tapTempoCharacterBackdrop.get(), tapTempoCharacterImage.get(), tapTempoGreenImage.get(),
             tapTempoRedImage.get(), tapTempoAmberImage.get() })
    {
        if (animate)
        {
            fadeTo (*c, 0.0f, Times::fade);
        }
        else
        {
            // A fade still running would bring it back.
            juce::Desktop::getInstance().getAnimator().cancelAnimation (c, false);
            c->setAlpha (0.0f);
        }
    }
    // Forgotten even while a fade-out still runs, so that the next result raises its face again,
    // be it the same one.
    currentTockwellFace = nullptr;
}
