// The custom layout view: construction, layout, and the Presets button with its
// save prompt and layout manager panel.
#include "app/CustomLayoutView.h"

#include "app/MainComponent.h"
#include "controller/ActionBridge.h"
#include "engine/HostTime.h"
#include "state/AppState.h"
#include "widgets/GenericTextEntryView.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/PopupClosing.h"

namespace
{
struct ViewLayout
{
    static constexpr int presetsX = 4, presetsY = 68, presetsWidth = 120, presetsHeight = 36;
    static constexpr int chooserRowHeight = 32;
    static constexpr juce::uint32 background = 0xff000000;
    static constexpr juce::uint32 emptyNameColour = 0xb2999999;
};

// Row numbers of the Presets chooser, in the order buttonClicked() adds the rows: saved preset i
// sits at row firstPresetItem + i, so row 3 is customViewPresets[1]. A new fixed row must be added
// in both places, and firstPresetItem raised with it.
enum PresetsItems
{
    savePresetItem = 0,
    layoutManagerItem = 1,
    firstPresetItem = 2
};
} // namespace

CustomLayoutView::CustomLayoutView()
    : hostClock (KavoAudio::get_current_host_time_secs)
    , paneTree (std::make_unique<PaneTree>())
    , presetsButton (juce::translate ("Presets"))
    , timedEventHighlight (std::make_unique<juce::DrawableRectangle>())
    , showTimeStreaks (AppState::getInstance()->config.show_time_streaks)
{
    buildTopBar();
    addAndMakeVisible (presetsButton);
    presetsButton.addListener (this);
}

CustomLayoutView::~CustomLayoutView()
{
    stopTimer (tickTimerId);
    // Pop-ups launched over the view (the presets chooser, the name prompt, the key
    // sheet) outlive it as the desktop's: they stop reporting to it and close.
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (child); box != nullptr && box != layoutManagerCallOut.get())
        {
            if (auto* chooser = dynamic_cast<GenericItemChooser*> (box->getChildComponent (0)))
                chooser->removeListener (this);
            box->exitModalState (0);
        }
    // Both broadcasters belong to the application state, not to the view; a listener left behind
    // would be called after its deletion.
    auto& state = *AppState::getInstance();
    state.tuningBroadcaster.removeChangeListener (this);
    state.metronomeBroadcaster.removeChangeListener (this);
    // The call-out was built on a reference to the panel, so it has to go first.
    layoutManagerCallOut.reset();
    layoutManagerPanel.reset();
    paneTree.reset();
}

// Replaces the present panes: the tree is emptied before it is rebuilt from the state, and
// resized() then lays out the new panes and lifts the Presets button above them again.
void CustomLayoutView::restoreState (const MVCustomWindowLayoutState& state)
{
    paneTree->clearAll (this);
    paneTree->restoreState (state, this);
    resized();
}

void CustomLayoutView::clearAll()
{
    paneTree->clearAll (this);
    paneTree->makePane (this);
    resized();
}

MVCustomWindowLayoutState CustomLayoutView::computeState() const
{
    return paneTree->computeState();
}

void CustomLayoutView::visibilityChanged()
{
    paneTree->visibilityChanged();
}

void CustomLayoutView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (ViewLayout::background));
}

void CustomLayoutView::resized()
{
    // A view lower than the top bar gives its whole height to the bar, so the height left for the
    // panes, getHeight() - b, comes to 0 and not below.
    const int b = juce::jmin (getHeight(), topBarHeight);
    paneTree->performLayout ({ 0, b, getWidth(), getHeight() - b }, true);
    layoutTopBar (b);
    presetsButton.setBounds (ViewLayout::presetsX, ViewLayout::presetsY, ViewLayout::presetsWidth,
                             ViewLayout::presetsHeight);
    // Raised after the layout so that no pane covers it; the manager panel, raised later still,
    // covers it in turn.
    presetsButton.toFront (false);
    // Only the full-view form of the panel is a direct child; in a call-out it has another parent
    // and keeps the size it was given.
    if (layoutManagerPanel != nullptr && layoutManagerPanel->getParentComponent() == this)
    {
        layoutManagerPanel->setBounds (getLocalBounds());
        layoutManagerPanel->toFront (false);
    }
}

//==============================================================================
void CustomLayoutView::buttonClicked (juce::Button* b)
{
    if (b == &presetsButton)
    {
        juce::Array<GenericItemChooserItem> items;
        items.add (GenericItemChooserItem (juce::translate ("Save Preset")));
        items.add (GenericItemChooserItem (juce::translate ("Layout Manager")));
        bool firstName = true;
        for (auto& preset : AppState::getInstance()->config.customViewPresets)
        {
            GenericItemChooserItem item (preset.name);
            // The exchange yields true once, so only the first preset gets a separator: with
            // presets A and B the rows are Save Preset 0, Layout Manager 1, A 2 with the
            // separator, and B 3.
            item.separator = std::exchange (firstName, false);
            items.add (item);
        }
        auto chooser = std::make_unique<GenericItemChooser> (items, 0, false);
        chooser->addListener (this);
        chooser->dismissOnSelect = true;
        chooser->setRowHeight (ViewLayout::chooserRowHeight);
        chooser->setSize (chooser->getAutoWidth(), chooser->getHeight());
        auto& box = KavoCallOutBox::launchAsynchronously (std::move (chooser), presetsButton.getBounds(), this);
        box.setDismissalMouseClicksAreAlwaysConsumed (true);
        return;
    }
    if (b == &metronomeButton)
    {
        auto& state = *AppState::getInstance();
        // While shown_met_tip is off, a press goes to the tip instead of switching the metronome,
        // and sets the flag so that the next press switches it.
        if (state.config.shown_met_tip)
        {
            if (auto* bridge = state.actionBridge)
                bridge->setMetronomeEnabled (!bridge->isMetronomeEnabled(), 0);
            updateButtons();
        }
        else
        {
            if (auto* services = state.mainComponentServices)
                services->showPopTip (
                    juce::translate ("To access a full metronome control panel for easy changes, swipe down from the "
                                     "metronome button or near the top of any page. Swipe back up to dismiss it "
                                     "quickly."),
                    20000, &metronomeButton, 100);
            state.config.shown_met_tip = true;
        }
        return;
    }
    if (b == &temperamentButton)
    {
        // Reads and clears the flag in one step: a click that finds it set does nothing, and the
        // click after that acts normally.
        if (std::exchange (longPressConsumed, false))
            return;
        if (AppState::getInstance()->config.tap_switch_temperament)
            toggleTemperament();
        else
            showKeyTemperamentChooser();
    }
}

void CustomLayoutView::genericItemChooserSelected (GenericItemChooser*, int row)
{
    if (row == savePresetItem)
        showModalLayoutName();
    else if (row == layoutManagerItem)
        showLayoutManager();
    else if (row >= firstPresetItem)
    {
        // A copy: restoring may run code that edits the list.
        const auto presets = AppState::getInstance()->config.customViewPresets;
        // Row 4 gives index 2, which needs at least three presets; the check covers a list that
        // became shorter while the chooser was open.
        const auto index = (size_t)(row - firstPresetItem);
        if (index < presets.size())
            restoreState (presets[index].state);
    }
}

void CustomLayoutView::showModalLayoutName()
{
    auto entry = std::make_unique<GenericTextEntryView> (juce::translate ("Save Preset"), juce::translate ("Save"));
    entry->textEditor.setTextToShowWhenEmpty (juce::translate ("Enter Name"),
                                              juce::Colour (ViewLayout::emptyNameColour));
    entry->textEditor.setText (juce::translate ("My preset"), false);
    // The prompt's box can outlive the view, hence the weak reference. computeState() runs on
    // confirming, so the preset takes the layout of that moment, not that of opening the prompt.
    entry->onConfirm = [weak = juce::WeakReference<CustomLayoutView> (this)] (const juce::String& name)
    {
        if (auto* view = weak.get())
        {
            auto& state = *AppState::getInstance();
            state.config.saveCustomLayoutPreset (name, view->computeState(), true);
            // Open preset lists show the new name.
            if (state.mainComponent != nullptr)
                state.mainComponent->refreshPresetsBroadcaster.sendChangeMessage();
        }
    };
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (entry), presetsButton.getBounds(), this);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
}

// Shows the manager in one of two forms: a modal call-out of fixed size where the view has room
// for it in both directions, otherwise a panel laid over the whole view. An earlier one is removed
// first.
void CustomLayoutView::showLayoutManager()
{
    layoutManagerCallOut.reset();
    layoutManagerPanel.reset();
    if (getWidth() >= layoutManagerWidth && getHeight() >= layoutManagerHeight)
    {
        layoutManagerPanel = std::make_unique<LayoutPresetManagerComponent::PresetTabComponent> (
            this, false, true, false,
            [weak = juce::WeakReference<CustomLayoutView> (this)]
            {
                if (auto* view = weak.get(); view != nullptr && view->layoutManagerCallOut != nullptr)
                    view->layoutManagerCallOut->dismiss();
            });
        layoutManagerPanel->setSize (layoutManagerWidth, layoutManagerHeight);
        layoutManagerCallOut = std::make_unique<KavoCallOutBox> (*layoutManagerPanel, presetsButton.getBounds(), this);
        layoutManagerCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
        layoutManagerCallOut->setVisible (true);
        // Returns at once; the box stays modal after this method has ended, so the view has to own
        // both it and the panel.
        layoutManagerCallOut->enterModalState (true);
        return;
    }
    layoutManagerPanel = std::make_unique<LayoutPresetManagerComponent::PresetTabComponent> (
        this, false, true, true,
        [weak = juce::WeakReference<CustomLayoutView> (this)]
        {
            // The panel calls this from its own button: delete it only once that returns.
            juce::MessageManager::callAsync (
                [weak]
                {
                    // Checked when the message arrives: by then the view may be gone, or the panel
                    // already removed by an earlier message.
                    if (auto* view = weak.get(); view != nullptr && view->layoutManagerPanel != nullptr)
                    {
                        view->removeChildComponent (view->layoutManagerPanel.get());
                        view->layoutManagerPanel.reset();
                    }
                });
        });
    addAndMakeVisible (*layoutManagerPanel);
    // The panel has not been sized yet; resized() gives it the view's bounds and brings it to the
    // front.
    resized();
}
