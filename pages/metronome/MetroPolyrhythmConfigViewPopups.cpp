// The polyrhythm view's pop-ups: the meter chooser and the subdivision list of
// either layer, the beat-unit chooser and the sound page of either voice, each in a
// call-out at the control that opened it, in the view's top-level component.
#include "controller/ActionBridge.h"
#include "model/BeatMask.h"
#include "model/MeterSubdivInfo.h"
#include "pages/metronome/BeatUnitItems.h"
#include "pages/metronome/MetroPolyrhythmConfigView.h"
#include "pages/metronome/MetronomeConfigSoundView.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
// Limits in pixels for the call-outs, apart from fitShare, which is a fraction of the top-level
// component's size. The meterFirst values size the chooser while its box is being built; the other
// meter values replace them straight afterwards and on each later opening.
struct PopupSizes
{
    static constexpr double fitShare = 0.8;
    static constexpr int meterFirstWidth = 300, meterFirstMaxHeight = 700, meterFirstMinHeight = 320;
    static constexpr int meterWidth = 400, meterMaxHeight = 350, meterAnchorCap = 440, anchorMargin = 40;
    static constexpr int listWidth = 250, listBottomMargin = 90;
    static constexpr int soundWidth = 250;
    static constexpr int beatUnitRowHeight = 32;
};

// The cast drops the fraction, so a length of 799 gives 639.2 and then 639.
int share (int length)
{
    return (int)(PopupSizes::fitShare * (double)length);
}

// The call-outs are placed in the top-level component, so an anchor has to be converted from the
// control's own coordinates to those of `top`.
juce::Rectangle<int> areaIn (juce::Component& top, juce::Component& control)
{
    return top.getLocalArea (&control, control.getLocalBounds());
}

/** The setting that remembers the last beat unit chosen for a note family. */
double& rememberedScale (MVConfig& config, MeterSubdivInfo::NoteFamily family)
{
    using F = MeterSubdivInfo::NoteFamily;
    // Returns a reference into the config so that the caller can store through it. A family
    // without a case of its own shares the quarter-note setting.
    switch (family)
    {
    case F::half:
        return config.metro_2beat_scale;
    case F::eighth:
        return config.metro_8beat_scale;
    case F::sixteenth:
        return config.metro_16beat_scale;
    default:
        return config.metro_4beat_scale;
    }
}

constexpr int callOutDismissCommand = 0x4f83a04b; // what juce::CallOutBox::dismiss posts

// Makes an opener work as a toggle: pressing it while the box is up closes the box, and a box that
// is null or hidden runs `otherwise`. The dismissal is posted, so the box handles it after the
// click handler has returned.
void dismissIfShowing (juce::CallOutBox* box, const std::function<void()>& otherwise)
{
    if (box != nullptr && box->isVisible())
        box->postCommandMessage (callOutDismissCommand);
    else
        otherwise();
}
} // namespace

// Both meter buttons share one box, and so do the four sound buttons. Pressing the other layer's
// button while that box is visible therefore closes it and does not switch layers; the next press
// opens it for the new layer.
void MetroPolyrhythmConfigView::connectPopupOpeners()
{
    meterButtonA->onClick = [this] { dismissIfShowing (meterCallOut.get(), [this] { showMeterChooser (false); }); };
    meterButtonB->onClick = [this] { dismissIfShowing (meterCallOut.get(), [this] { showMeterChooser (true); }); };
    subdivButtonA->onClick = [this] { showSubdivList (false); };
    subdivButtonB->onClick = [this] { showSubdivList (true); };
    beatUnitButton->onClick = [this] { showBeatUnitPopup (beatUnitButton.get()); };
    // Each inner pair is layer B, then subdivision row, the argument order of showSoundList.
    const std::pair<juce::TextButton*, std::pair<bool, bool>> soundButtons[] = {
        { beatSoundButtonA.get(), { false, false } },
        { beatSoundButtonB.get(), { true, false } },
        { subdivSoundButtonA.get(), { false, true } },
        { subdivSoundButtonB.get(), { true, true } },
    };
    for (auto [button, voice] : soundButtons)
    {
        // The click fires on the press, so the test for a visible box is made then and not at the
        // release.
        button->setTriggeredOnMouseDown (true);
        // The voice is copied into the lambda because the array is gone once this method returns;
        // C++17 also does not let a structured binding be captured by its plain name.
        button->onClick = [this, voice = voice]
        { dismissIfShowing (soundCallOut.get(), [this, voice] { showSoundList (voice.first, voice.second); }); };
    }
}

//==============================================================================
void MetroPolyrhythmConfigView::showMeterChooser (bool layerB)
{
    // Has to come first: on the first opening this call creates meterCallOut, which the next lines
    // dereference.
    updateMeterChooser (layerB);
    meterCallOut->setVisible (true);
    meterCallOut->enterModalState (true);
}

// Loads the one shared chooser with the layer's meter, then sizes and places its box. Chooser and
// box are created on the first call and reused, so everything that depends on the layer or the
// window is set again each time.
void MetroPolyrhythmConfigView::updateMeterChooser (bool layerB)
{
    auto* top = getTopLevelComponent();
    const auto& config = AppState::getInstance()->config;
    if (meterChooser == nullptr)
    {
        // The chooser gets a function that looks the box up, not a pointer, because the box does
        // not exist yet at this point.
        meterChooser = MeterChooser::createFor (*this, [this] { return meterCallOut.get(); });
    }
    // meterChooserChanged reads this flag to know which layer a choice belongs to.
    meterChooserEditsB = layerB;
    meterChooser->meterCode = layerB ? config.polymetercode : config.metro_meter_code;
    meterChooser->noteBase = config.met_note_base;
    meterChooser->topCount = layerB ? config.polybeats_per_bar : config.met_top_count;
    // A choice here closes the chooser at once; the option belongs to the page's chooser.
    meterChooser->autoHide = true;
    meterChooser->showAutoHideButton = false;
    meterChooser->selectTopBot = config.meter_select_topbot;
    meterChooser->updateSelection();

    auto& anchorButton = layerB ? *meterButtonB : *meterButtonA;
    const auto anchor = areaIn (*top, anchorButton);
    if (meterCallOut == nullptr)
    {
        // The content needs a size before the box is built round it. In a 500 x 1000 window this
        // gives 300 x 700.
        meterChooser->setSize (juce::jmin (share (top->getWidth()), PopupSizes::meterFirstWidth),
                               juce::jmax (juce::jmin (share (top->getHeight()), PopupSizes::meterFirstMaxHeight),
                                           PopupSizes::meterFirstMinHeight));
        meterCallOut = std::make_unique<KavoCallOutBox> (*meterChooser, anchor, top);
        meterCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }
    else if (meterCallOut->getParentComponent() != top)
    {
        // The view can have moved to another top-level component since the box was made. Adding
        // the box here takes it from its old parent and leaves its visibility alone.
        top->addChildComponent (*meterCallOut);
    }
    // No higher than 350 px on a small window, unless the anchor lies further down.
    meterChooser->setSize (
        juce::jmin (share (top->getWidth()), PopupSizes::meterWidth),
        juce::jmax (juce::jmin (share (top->getHeight()), PopupSizes::meterMaxHeight),
                    juce::jmin (anchor.getY(), PopupSizes::meterAnchorCap) - PopupSizes::anchorMargin));
    // Placed after the resize because the box is fitted round the content's current size. In an
    // 800 x 600 window with the anchor at y 500, the chooser is 400 wide and max(350, 440 - 40) =
    // 400 high.
    meterCallOut->updatePosition (anchor, top->getLocalBounds());
}

// Stores the choice for the layer the chooser was opened for. Layer B needs just its count and
// code in the config, while layer A's meter goes through the action bridge as a complete one-bar
// map entry.
void MetroPolyrhythmConfigView::meterChooserChanged (MeterChooser* chooser)
{
    if (chooser == nullptr)
        return;
    auto& state = *AppState::getInstance();
    const int code = chooser->meterCode;
    if (meterChooserEditsB)
    {
        state.config.polybeats_per_bar = chooser->topCount;
        state.config.polymetercode = code;
    }
    else
    {
        MetronomeMeterMapInfo entry;
        entry.meter = code;
        entry.subdiv = 104;
        entry.beatmask64 = BeatMask::allBeats;
        // Accents the first beat alone, by setting the lowest bit; the voice masks below stay
        // empty.
        entry.accentmask64 = 1;
        entry.voicemask64 = 0;
        entry.voiceaccentmask = 0;
        entry.barcount = 1;
        // A meter code of 0 stands for a plain count of beats, so topcount alone gives the bar its
        // length. The same test is passed to the bridge as its second argument.
        entry.beatsonly = code == 0;
        entry.topcount = chooser->topCount;
        entry.notebase = chooser->noteBase;
        entry.beatscale = 0.0;
        entry.bardur = 1.0;
        if (state.actionBridge != nullptr)
            state.actionBridge->setMetroMeterWithInfo (&entry, code == 0);
    }
    updateAfterChange (true);
}

void MetroPolyrhythmConfigView::meterChooserModeChanged (MeterChooser* chooser)
{
    // Kept in the config so that updateMeterChooser restores the mode at the next opening, for
    // either layer.
    if (chooser != nullptr)
        AppState::getInstance()->config.meter_select_topbot = chooser->selectTopBot;
}

//==============================================================================
void MetroPolyrhythmConfigView::showSubdivList (bool layerB)
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    // Both layers list the subdivisions of this same meter code; what differs is the code looked
    // up for the selected row.
    const int meterCode = effectiveMeterCode (config);
    // The model must describe the layer before updateContent asks it for its rows.
    subdivListModel.isPoly = layerB;
    subdivListModel.meterCode = meterCode;
    subdivList->updateContent();
    // Row 0 is selected when there is no catalogue or the lookup gives a negative index.
    int row = 0;
    if (state.meterSubdivInfo != nullptr)
        row = juce::jmax (0, state.meterSubdivInfo->subdivIndexForCode (meterCode, layerB ? config.polysubdiv_code
                                                                                          : config.metro_subdiv_code));
    juce::SparseSet<int> selection;
    selection.addRange ({ row, row + 1 });
    // The model is notified of this selection as well, so its layer and meter code must already be
    // set. The content update also has to come earlier, since the list drops selected rows beyond
    // its known row count.
    subdivList->setSelectedRows (selection, juce::sendNotification);

    auto* top = getTopLevelComponent();
    auto& anchorButton = layerB ? *subdivButtonB : *subdivButtonA;
    const auto anchor = areaIn (*top, anchorButton);
    if (subdivCallOut == nullptr)
    {
        // Sized on the first opening and kept from then on. With a 700 px window and the anchor's
        // bottom at 300, the list is 700 - 300 - 90 = 310 px high.
        subdivList->setSize (juce::jmin (anchor.getWidth(), PopupSizes::listWidth),
                             juce::jmax (0, top->getHeight() - anchor.getBottom() - PopupSizes::listBottomMargin));
        subdivList->setVisible (true);
        subdivCallOut = std::make_unique<juce::CallOutBox> (*subdivList, anchor, top);
        subdivCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }
    else if (subdivCallOut->getParentComponent() != top)
    {
        top->addChildComponent (*subdivCallOut);
    }
    // Below the anchor.
    const int from = juce::jmin (top->getHeight(), anchor.getBottom());
    // The area offered is the full-width strip under the button. Capping `from` at the window's
    // height keeps the strip from getting a negative height.
    subdivCallOut->updatePosition (anchor, { 0, from, top->getWidth(), top->getHeight() - from });
    subdivCallOut->setVisible (true);
    subdivCallOut->enterModalState (true);
}

//==============================================================================
void MetroPolyrhythmConfigView::showBeatUnitPopup (juce::Component* anchorControl)
{
    auto& state = *AppState::getInstance();
    const auto* catalogue = state.meterSubdivInfo;
    if (catalogue == nullptr || anchorControl == nullptr)
        return;
    const int meterCode = effectiveMeterCode (state.config);
    // Each item carries a BeatUnitItemData made from a row number, which beatUnitChosen reads back
    // to find the scale.
    const auto list = BeatUnitItems::make (*catalogue, meterCode, state.config.metro_beat_scale,
                                           [] (int row) { return std::make_shared<BeatUnitItemData> (row); });
    const int selected = list.selectedRow;

    auto chooser = std::make_unique<GenericItemChooser> (list.items, 0, false);
    juce::SparseSet<int> selection;
    // A negative row means that no listed unit matches the current scale, and the selection stays
    // empty.
    if (selected >= 0)
        selection.addRange ({ selected, selected + 1 });
    // Done before onItemSelected is assigned, so that preselecting the current unit does not run
    // beatUnitChosen.
    chooser->setSelectionState (selection, true);
    chooser->dismissOnSelect = true;
    chooser->onItemSelected = [this] (GenericItemChooser* c, int row) { beatUnitChosen (c, row); };
    chooser->setRowHeight (PopupSizes::beatUnitRowHeight);

    auto* top = anchorControl->getTopLevelComponent();
    const auto anchor = areaIn (*top, *anchorControl);
    // Ownership of the chooser passes to the launch call, so `chooser` must not be used after this
    // line.
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (chooser), anchor, top);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.updatePosition (anchor, KavoCallOutBox::getSafeCalloutFitArea (top));
}

void MetroPolyrhythmConfigView::beatUnitChosen (GenericItemChooser* chooser, int row)
{
    if (chooser == nullptr || !juce::isPositiveAndBelow (row, chooser->getItems().size()))
        return;
    const auto* data = dynamic_cast<const BeatUnitItemData*> (chooser->getItems().getReference (row).userdata.get());
    auto& state = *AppState::getInstance();
    // The data is null when the item carries none or carries another type.
    if (data == nullptr || state.meterSubdivInfo == nullptr)
        return;
    const int meterCode = effectiveMeterCode (state.config);
    const auto& scales = state.meterSubdivInfo->beatScalesForMeterCode (meterCode);
    // The scales are fetched afresh for the present meter, so the stored index is checked against
    // this list and not just against the chooser's rows.
    if (!juce::isPositiveAndBelow (data->index, (int)scales.size()))
        return;
    const double v = scales[(size_t)data->index];
    state.config.metro_beat_scale = v;
    // The choice is stored twice: as the scale in use, and as the one remembered for the meter's
    // note family.
    rememberedScale (state.config, MeterSubdivInfo::familyForMeterCode (meterCode)) = v;
    updateAfterChange (true);
}

//==============================================================================
void MetroPolyrhythmConfigView::showSoundList (bool voiceB, bool subdivisionRow)
{
    // The kept view serves the same voice again; the other voice gets a new one.
    const auto* page = soundConfigView != nullptr
                           ? dynamic_cast<const MetronomeConfigSoundView*> (soundConfigView->getTopPage())
                           : nullptr;
    // The voice is read from the view's top page. If that page is of another type, the kept view
    // is reused as it is.
    if (soundConfigView == nullptr || (page != nullptr && page->polyVoice != voiceB))
    {
        // The box goes before the view because it was built round that view and still refers to
        // it.
        soundCallOut = nullptr;
        soundConfigView = std::make_unique<MetronomeConfigView> (metConfigSounds, voiceB);
    }
    soundConfigView->updateState();
    soundConfigView->updateLayout();

    auto& anchorButton = subdivisionRow ? (voiceB ? *subdivSoundButtonB : *subdivSoundButtonA)
                                        : (voiceB ? *beatSoundButtonB : *beatSoundButtonA);
    auto* top = getTopLevelComponent();
    const auto anchor = areaIn (*top, anchorButton);
    // The view takes the room above the button less 40 px: an anchor at y 500 gives 460, and one
    // at y 30 gives 0 and not a negative height.
    soundConfigView->setSize (PopupSizes::soundWidth, juce::jmax (0, anchor.getY() - PopupSizes::anchorMargin));

    soundCallOut = nullptr; // a new box every time; the old one goes first
    soundCallOut = std::make_unique<KavoCallOutBox> (*soundConfigView, anchor, top);
    soundCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    // Sounds may have been changed in the box, so this page is brought up to date when it hides.
    soundCallOut->onHide = [this] { updateState(); };
    soundCallOut->updatePosition (anchor, KavoCallOutBox::getSafeCalloutFitArea (top));
    soundCallOut->setVisible (true);
    soundCallOut->enterModalState (true);
}
