// The metronome page's editors in call-outs: the sound page, the meter chooser,
// the subdivision list, the polyrhythm view, the assistant, the tempo adjustment and
// the tap tempo options. Each editor and its box are built on the first opening and kept with
// the page; later openings refresh, resize and re-point them, and an opening while
// the box shows closes it instead.
#include "pages/metronome/MasterTempoAdjustController.h"
#include "pages/metronome/MetroAssistantView.h"
#include "pages/metronome/MetroPolyrhythmConfigView.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/metronome/TapTempoOptionsViewNav.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"

namespace
{
/** Sizes of the call-outs within the fit area W x H of the top-level component. */
struct PopupSizes
{
    // Applied by share(), which drops the fraction: a length of 667 gives 533.
    static constexpr double fitShare = 0.8;
    static constexpr int anchorMargin = 40; // the least room left above the anchor
    // The first width holds from building the view until layoutPopups runs, which then sets the
    // narrower one.
    static constexpr int soundWidth = 300, soundWidthAfterResize = 250;
    // These size the chooser when it is built; updateMeterChooserSize replaces that size before
    // the same opening ends.
    static constexpr int meterFirstWidth = 300, meterFirstMinHeight = 320, meterFirstMaxHeight = 700;
    // The cap limits how much of the space above the button can raise the height: 440 less the
    // margin of 40 makes 400 at most.
    static constexpr int meterWidth = 400, meterAnchorCap = 440;
    // The gap is clamped before the extra is added, so the resulting room lies between 350 and
    // 700.
    static constexpr int meterGapMin = 340, meterGapMax = 690, meterGapExtra = 10;
    static constexpr int polyFirstSide = 300, polyFirstWidth = 300, polyFirstMinHeight = 320;
    static constexpr int polyWidth = 360, polyAnchorCap = 440;
    static constexpr int assistantWidth = 300, assistantFirstMinHeight = 320, assistantAnchorCap = 440;
    static constexpr int masterTempoWidth = 250, masterTempoExtra = 10;
    static constexpr int listWidth = 250, listBottomMargin = 90;
};

int share (int length)
{
    return (int)(PopupSizes::fitShare * (double)length);
}

/** The control's bounds in the top-level component. */
juce::Rectangle<int> areaIn (juce::Component& top, juce::Component& control)
{
    return top.getLocalArea (&control, control.getLocalBounds());
}

/** The part of the top-level component below the anchor, its full width. */
juce::Rectangle<int> areaBelow (const juce::Component& top, juce::Rectangle<int> anchor)
{
    // The limit keeps the height from going negative: in a component 800 high, an anchor ending at
    // 820 gives an area starting at 800 with height 0.
    const int from = juce::jmin (top.getHeight(), anchor.getBottom());
    return { 0, from, top.getWidth(), top.getHeight() - from };
}

// Accepts null, so the show methods and layoutPopups can ask about a box that has not been built
// yet.
bool showing (const juce::Component* box)
{
    return box != nullptr && box->isVisible();
}

/** A box kept with the page may be left in an earlier window: it follows the page. */
void keepIn (juce::Component& top, juce::Component& box)
{
    // addChildComponent takes the box out of its old parent and leaves its visibility alone, so
    // moving it does not make it appear.
    if (box.getParentComponent() != &top)
        top.addChildComponent (box);
}

// The modal state starts without blocking, so the caller returns at once. It is entered with its
// default of not deleting the component on dismissal, which the page needs because it owns the box
// and opens it again.
void show (juce::CallOutBox& box)
{
    box.setVisible (true);
    box.enterModalState (true);
}
} // namespace

// Builds the test that a box is given for the components it admits. The predicate copies the list
// of pointers and captures the page, so neither the page nor the listed controls may be destroyed
// while a box can still call it.
std::function<bool (const juce::Component*)> MetronomePage::admitting (std::vector<juce::Component*> controls)
{
    return [this, controls] (const juce::Component* c)
    {
        if (c == nullptr)
            return false;
        // A component inside a listed control counts as the control itself, so a label within a
        // button is admitted with its button.
        for (auto* control : controls)
            if (control != nullptr && (control == c || control->isParentOf (c)))
                return true;
        // The page-wide test is asked last and looked up on each call, so setting it after a box
        // was built still takes effect.
        return callOutPassThrough != nullptr && callOutPassThrough (c);
    };
}

//==============================================================================
void MetronomePage::showSoundList()
{
    if (showing (soundCallOut.get()))
    {
        soundCallOut->dismiss();
        return;
    }
    auto* top = getTopLevelComponent();
    // The box becomes a child of the top-level component, so the anchor has to be in that
    // component's coordinates and not the page's.
    const auto anchor = areaIn (*top, *soundButton);
    if (soundConfig == nullptr)
    {
        // Sized once here to fill the space above the button: a button at y 500 gives a height of
        // 460, and one less than 40 from the top gives 0. Later changes of size come from
        // layoutPopups.
        soundConfig = std::make_unique<MetronomeConfigView> (metConfigSounds, false);
        soundConfig->setSize (PopupSizes::soundWidth, juce::jmax (0, anchor.getY() - PopupSizes::anchorMargin));
    }
    soundConfig->updateState();
    soundConfig->updateLayout();

    if (soundCallOut == nullptr)
    {
        // The box refers to the view without owning it, so the view is made first and must outlive
        // the box.
        soundCallOut = std::make_unique<juce::CallOutBox> (*soundConfig, anchor, top);
        // A click outside that closes the box is swallowed. Otherwise a click on the sound button
        // would close the box and then reach the button, which would open it again.
        soundCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }
    keepIn (*top, *soundCallOut);
    // Repeated on every opening because the button may have moved since. It follows the updates of
    // the content, since the box takes its own size from it.
    soundCallOut->updatePosition (anchor, KavoCallOutBox::getSafeCalloutFitArea (top));
    show (*soundCallOut);
}

//==============================================================================
void MetronomePage::showMeterChooser()
{
    if (showing (meterChooserCallOut.get()))
    {
        meterChooserCallOut->dismiss();
        return;
    }
    auto* top = getTopLevelComponent();
    const auto& config = AppState::getInstance()->config;
    if (meterChooser == nullptr)
    {
        // The box does not exist yet, so the chooser gets a function that looks it up when needed
        // instead of a pointer that would be null.
        meterChooser = MeterChooser::createFor (*this, [this] { return meterChooserCallOut.get(); });
        // In a 360 x 640 window this gives 288 x 512. The height is held between 320 and 700
        // whatever the window.
        meterChooser->setSize (
            juce::jmin (share (top->getWidth()), PopupSizes::meterFirstWidth),
            juce::jlimit (PopupSizes::meterFirstMinHeight, PopupSizes::meterFirstMaxHeight, share (top->getHeight())));
    }
    // Copied on every opening, since the meter can also change through the meter list or a preset.
    // updateSelection comes after the fields it has to reflect.
    meterChooser->meterCode = config.metro_meter_code;
    meterChooser->noteBase = config.met_note_base;
    meterChooser->topCount = config.met_top_count;
    meterChooser->autoHide = config.auto_hide_meter;
    meterChooser->selectTopBot = config.meter_select_topbot;
    meterChooser->updateSelection();

    if (meterChooserCallOut == nullptr)
    {
        // The admitted controls include the subdivision button, just as the subdivision list
        // admits the meter button.
        meterChooserCallOut = std::make_unique<KavoCallOutBox> (
            *meterChooser, areaIn (*top, *meterButton), top,
            admitting ({ metronomeToggleButton.get(), tempoDecreaseButton.get(), tempoIncreaseButton.get(),
                         tapTempoButton.get(), subdivButton.get() }));
        meterChooserCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }
    keepIn (*top, *meterChooserCallOut);
    meterChooserCallOut->setVisible (true);
    // Sizes the chooser and places the box, so it needs both to exist. On the first opening it
    // replaces the size given when the chooser was built.
    updateMeterChooserSize();
    meterChooserCallOut->enterModalState (true);
}

// Serves both the opening and layoutPopups. It reads the positions of the page's buttons, so the
// page must be laid out before it runs.
void MetronomePage::updateMeterChooserSize()
{
    if (meterChooser == nullptr || meterChooserCallOut == nullptr)
        return;
    auto* top = getTopLevelComponent();
    const auto anchor = areaIn (*top, *meterButton);
    const auto fit = KavoCallOutBox::getSafeCalloutFitArea (top);
    // The room the page leaves between the meter button and the start button.
    const int gap = metronomeToggleButton->getY() - meterButton->getBottom();
    // A gap of 200 counts as 340 and gives 350; a gap of 900 counts as 690 and gives 700.
    const int room = juce::jlimit (PopupSizes::meterGapMin, PopupSizes::meterGapMax, gap) + PopupSizes::meterGapExtra;
    // The height is the larger of two values: the room, limited to the share of the fit area, and
    // the space above the button, limited by the cap. With a fit area of 400 x 800, a gap of 500
    // and the button at y 100, the candidates are 510 and 60, so the chooser becomes 320 x 510.
    meterChooser->setSize (
        juce::jmin (share (fit.getWidth()), PopupSizes::meterWidth),
        juce::jmax (juce::jmin (share (fit.getHeight()), room),
                    juce::jmin (anchor.getY(), PopupSizes::meterAnchorCap) - PopupSizes::anchorMargin));
    // Follows the resize, because the box derives its bounds from the content's size.
    meterChooserCallOut->updatePosition (anchor, fit);
}

//==============================================================================
void MetronomePage::showSubdivList()
{
    if (showing (subdivListCallOut.get()))
    {
        subdivListCallOut->dismiss();
        return;
    }
    // Runs before the box is shown, so the list opens with the current subdivision selected.
    updateSubdivList();
    auto* top = getTopLevelComponent();
    const auto anchor = areaIn (*top, *subdivButton);
    if (subdivListCallOut == nullptr)
    {
        // The list gets its size when its box is built; layoutPopups later re-points the box
        // without resizing the list. In a window 800 high with the button ending at 300 the height
        // is 410, and a button close to the bottom gives 0.
        subdivList->setSize (juce::jmin (subdivButton->getWidth(), PopupSizes::listWidth),
                             juce::jmax (0, top->getHeight() - anchor.getBottom() - PopupSizes::listBottomMargin));
        subdivListCallOut = std::make_unique<KavoCallOutBox> (
            *subdivList, anchor, top,
            admitting ({ metronomeToggleButton.get(), tempoDecreaseButton.get(), tempoIncreaseButton.get(),
                         tapTempoButton.get(), meterButton.get() }));
        subdivListCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }
    keepIn (*top, *subdivListCallOut);
    // updateSubdivButtons checks the list's own visible flag before refreshing its rows, so the
    // flag must be set here and not just on the box.
    subdivList->setVisible (true);
    // Offering the area below the button as the fit area keeps the list from opening over the
    // controls above it.
    subdivListCallOut->updatePosition (anchor, areaBelow (*top, anchor));
    show (*subdivListCallOut);
}

//==============================================================================
void MetronomePage::showPolyConfig()
{
    if (showing (polyCallOut.get()))
    {
        polyCallOut->dismiss();
        return;
    }
    auto* top = getTopLevelComponent();
    if (polyConfig == nullptr)
    {
        polyConfig = std::make_unique<MetroPolyrhythmConfigView>();
        // Gives the view a first layout before the callback is attached, so that the preferred
        // height read a few lines further down comes from a view that has been laid out.
        polyConfig->setSize (PopupSizes::polyFirstSide, PopupSizes::polyFirstSide);
        // The view may report a layout change before its box exists; updatePolyConfigSize then
        // returns without doing anything.
        polyConfig->onLayoutChange = [this] { updatePolyConfigSize(); };
        polyConfig->onDismissRequest = [this]
        {
            // The view is built before the box, so a request can find no box to close.
            if (polyCallOut != nullptr)
                polyCallOut->dismiss();
        };
        // The height is the preferred one, capped at the share of the window but not below 320:
        // with a preferred height of 250 it is 320.
        polyConfig->setSize (juce::jmin (share (top->getWidth()), PopupSizes::polyFirstWidth),
                             juce::jmax (juce::jmin (share (top->getHeight()), polyConfig->preferredHeight),
                                         PopupSizes::polyFirstMinHeight));
    }
    // Runs on every opening, since the settings can change while the view is hidden.
    polyConfig->updateState();

    if (polyCallOut == nullptr)
    {
        polyCallOut = std::make_unique<KavoCallOutBox> (
            *polyConfig, areaIn (*top, *polyButton), top,
            admitting ({ metronomeToggleButton.get(), tapTempoButton.get(), tempoDecreaseButton.get(),
                         tempoIncreaseButton.get(), tempolabel.get(), countInButton.get() }));
        polyCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
        // The view stays alive after the box hides, so its beat timer has to be stopped here or it
        // would keep running unseen. The view was created before this handler, which is why it is
        // not checked for null.
        polyCallOut->onHide = [this] { polyConfig->stopBeatTimer(); };
    }
    keepIn (*top, *polyCallOut);
    polyCallOut->setVisible (true);
    updatePolyConfigSize();
    polyCallOut->enterModalState (true);
}

// Reached from the opening, from layoutPopups and from the view's own layout changes, the last of
// which can come before the box is built.
void MetronomePage::updatePolyConfigSize()
{
    if (polyConfig == nullptr || polyCallOut == nullptr)
        return;
    auto* top = getTopLevelComponent();
    const auto anchor = areaIn (*top, *polyButton);
    const auto fit = KavoCallOutBox::getSafeCalloutFitArea (top);
    const int width = juce::jmin (share (fit.getWidth()), PopupSizes::polyWidth);
    // The preferred height follows the width: lay out at the new width first.
    polyConfig->setSize (width, polyConfig->getHeight());
    // With a fit height of 700 and the button at y 500, a preferred height of 650 is cut to 560,
    // while one of 300 is raised to 400, the capped space above the button.
    polyConfig->setSize (width,
                         juce::jmax (juce::jmin (share (fit.getHeight()), polyConfig->preferredHeight),
                                     juce::jmin (anchor.getY(), PopupSizes::polyAnchorCap) - PopupSizes::anchorMargin));
    polyCallOut->updatePosition (anchor, fit);
}

//==============================================================================
void MetronomePage::showMetAssistant()
{
    if (showing (assistantCallOut.get()))
    {
        assistantCallOut->dismiss();
        return;
    }
    auto* top = getTopLevelComponent();
    if (assistantView == nullptr)
    {
        assistantView = std::make_unique<MetroAssistantView>();
        // Attached before the first updateLayout; a change reported then finds no box and is
        // ignored.
        assistantView->onLayoutChange = [this] { updateMetAssistantSize(); };
    }
    assistantView->updateState();
    assistantView->updateLayout();

    if (assistantCallOut == nullptr)
    {
        // The content needs a size before the box is constructed around it, because the
        // constructor places the box from that size. updateMetAssistantSize refines it below.
        assistantView->setSize (juce::jmin (share (top->getWidth()), PopupSizes::assistantWidth),
                                juce::jmax (juce::jmin (share (top->getHeight()), assistantView->getPreferredHeight()),
                                            PopupSizes::assistantFirstMinHeight));
        assistantCallOut = std::make_unique<KavoCallOutBox> (
            *assistantView, areaIn (*top, *assistantButton), top,
            admitting ({ metronomeToggleButton.get(), tapTempoButton.get(), tempoDecreaseButton.get(),
                         tempoIncreaseButton.get(), tempolabel.get(), countInButton.get() }));
        assistantCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }
    keepIn (*top, *assistantCallOut);
    assistantCallOut->setVisible (true);
    updateMetAssistantSize();
    assistantCallOut->enterModalState (true);
}

void MetronomePage::updateMetAssistantSize()
{
    if (assistantView == nullptr || assistantCallOut == nullptr)
        return;
    auto* top = getTopLevelComponent();
    const auto anchor = areaIn (*top, *assistantButton);
    const auto fit = KavoCallOutBox::getSafeCalloutFitArea (top);
    const int width = juce::jmin (share (fit.getWidth()), PopupSizes::assistantWidth);
    // Sets the width alone first, since the layout that follows depends on it.
    assistantView->setSize (width, assistantView->getHeight());
    // The toolbar's height follows the view's: lay out once more at the new size.
    assistantView->updateLayout();
    // The preferred height leaves the toolbar out, so it is added here: 380 with a toolbar of 44
    // asks for 424. Both values are read after the second layout, which can change them.
    const int wanted = assistantView->getPreferredHeight() + assistantView->toolbarHeight;
    // With a fit height of 700, a wanted height of 424 and the button at y 300, the candidates are
    // 424 and 260, and the view becomes 424 high.
    assistantView->setSize (
        width, juce::jmax (juce::jmin (share (fit.getHeight()), wanted),
                           juce::jmin (anchor.getY(), PopupSizes::assistantAnchorCap) - PopupSizes::anchorMargin));
    assistantCallOut->updatePosition (anchor, fit);
}

//==============================================================================
void MetronomePage::showMasterTempoPopup()
{
    if (showing (masterTempoCallOut.get()))
    {
        masterTempoCallOut->dismiss();
        return;
    }
    if (masterTempoView == nullptr)
        masterTempoView = std::make_unique<MasterTempoAdjustController>();
    masterTempoView->updateState();

    // The scale badge is hidden when there is no scale to show, so the tempo label serves as the
    // anchor then. The casts give both branches the common type that the conditional needs.
    auto& anchorControl = masterTempoAdj->isVisible() ? static_cast<juce::Component&> (*masterTempoAdj)
                                                      : static_cast<juce::Component&> (*tempolabel);
    if (masterTempoCallOut == nullptr)
    {
        // This box is a child of the page, unlike the others here that belong to the top-level
        // component. The anchor's bounds therefore need no conversion, and the box follows the
        // page into another window without keepIn.
        masterTempoCallOut = std::make_unique<juce::CallOutBox> (*masterTempoView, anchorControl.getBounds(), this);
        masterTempoCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }
    masterTempoCallOut->setVisible (true);
    updateMasterTempoSize();
    masterTempoCallOut->enterModalState (true);
}

void MetronomePage::updateMasterTempoSize()
{
    if (masterTempoView == nullptr || masterTempoCallOut == nullptr)
        return;
    // Chosen again on each call, because the badge can appear or vanish while the box is open.
    auto& anchorControl = masterTempoAdj->isVisible() ? static_cast<juce::Component&> (*masterTempoAdj)
                                                      : static_cast<juce::Component&> (*tempolabel);
    const auto anchor = anchorControl.getBounds();
    const int preferred = masterTempoView->preferredHeight + PopupSizes::masterTempoExtra;
    const bool portrait = getHeight() > getWidth();
    // In portrait the box has the space above its anchor; in landscape it may use nearly the whole
    // page height. A preferred total of 190 with the anchor at y 200 is cut to 160 in portrait,
    // but stays 190 on a landscape page 360 high.
    const int limit = portrait ? anchor.getY() - PopupSizes::anchorMargin : getHeight() - 10;
    // The lower bound of 0 covers an anchor less than 40 from the top, where the limit is
    // negative.
    masterTempoView->setSize (PopupSizes::masterTempoWidth, juce::jmax (0, juce::jmin (limit, preferred)));
    masterTempoCallOut->updatePosition (anchor, KavoCallOutBox::getSafeCalloutFitArea (this));
}

//==============================================================================
void MetronomePage::showTapTempoOptions()
{
    if (showing (tapOptionsCallOut.get()))
    {
        tapOptionsCallOut->dismiss();
        return;
    }
    auto* top = getTopLevelComponent();
    if (tapOptionsNav == nullptr)
        tapOptionsNav = std::make_unique<TapTempoOptionsViewNav>();
    // Fitted on every opening, before the box is built or placed, since the window may have
    // changed and the box takes its size from this view.
    tapOptionsNav->sizeToFit (top->getWidth(), top->getHeight());
    tapOptionsNav->setVisible (true);
    const auto anchor = areaIn (*top, *tapTempoButton);
    const auto fit = KavoCallOutBox::getSafeCalloutFitArea (top);
    tapOptionsNav->updateState();
    if (tapOptionsCallOut == nullptr)
    {
        tapOptionsCallOut = std::make_unique<juce::CallOutBox> (*tapOptionsNav, anchor, top);
        tapOptionsCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }
    keepIn (*top, *tapOptionsCallOut);
    tapOptionsCallOut->updatePosition (anchor, fit);
    show (*tapOptionsCallOut);
}

//==============================================================================
void MetronomePage::layoutPopups()
{
    // Boxes that are not showing are skipped, because each opening places its box afresh.
    auto* top = getTopLevelComponent();
    // The sound view is resized even while hidden: showSoundList gives it a size just once, when
    // it is built, so a later opening would otherwise use the height of an earlier window.
    if (soundConfig != nullptr)
        soundConfig->setSize (PopupSizes::soundWidthAfterResize,
                              juce::jmax (0, areaIn (*top, *soundButton).getY() - PopupSizes::anchorMargin));

    // The two lists keep their size and are simply pointed at the moved buttons, within the area
    // below them.
    if (showing (meterListCallOut.get()))
    {
        const auto anchor = areaIn (*top, *meterButton);
        meterListCallOut->updatePosition (anchor, areaBelow (*top, anchor));
    }
    if (showing (subdivListCallOut.get()))
    {
        const auto anchor = areaIn (*top, *subdivButton);
        subdivListCallOut->updatePosition (anchor, areaBelow (*top, anchor));
    }
    if (showing (soundCallOut.get()))
        soundCallOut->updatePosition (areaIn (*top, *soundButton), KavoCallOutBox::getSafeCalloutFitArea (top));
    if (showing (masterTempoCallOut.get()))
        updateMasterTempoSize();

    // These update methods work out the content's size as well as the box's position, so no
    // separate updatePosition call is needed.
    if (showing (countinCallOut.get()))
        updateCountinConfigSize();
    if (showing (meterChooserCallOut.get()))
        updateMeterChooserSize();
    if (showing (polyCallOut.get()))
        updatePolyConfigSize();
    if (showing (assistantCallOut.get()))
        updateMetAssistantSize();

    // The settings view can sit directly in the page, where it fills the page, or in another
    // parent, where its own sizing method applies.
    if (metroConfig != nullptr && metroConfig->isShowing())
    {
        if (metroConfig->getParentComponent() == this)
            metroConfig->setBounds (getLocalBounds());
        else
            updateMetroConfigSize();
    }
}
