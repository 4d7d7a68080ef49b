// The preset strip's menus, browsers and call-outs.
#include "controller/ActionBridge.h"
#include "engine/Metronome.h"
#include "pages/metronome/MetroAssistantView.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "pages/presets/MetroPresetsViewComponent.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"

namespace
{
/** Call-out sizes in the fit area W x H of the top-level component. */
struct CallOutSizes
{
    // The share is taken of the top-level component's full width and height. At 400 wide it gives
    // 320, so the count-in call-out stops at its 280 maximum; at 300 wide the share of 240
    // decides.
    static constexpr double shareOfFitArea = 0.8;
    static constexpr int countInMaxWidth = 280, countInAnchorCap = 340;
    static constexpr int assistantMaxWidth = 300, assistantMinHeight = 320, assistantAnchorCap = 440;
    static constexpr int anchorMargin = 40;
};
} // namespace

juce::Component& MetroPresetsViewComponent::topLevel()
{
    // getTopLevelComponent climbs the parent chain and ends at this component itself when it has
    // no parent, so there is a component to refer to even before the strip is added to a window.
    return *getTopLevelComponent();
}

juce::Component& MetroPresetsViewComponent::browserParent()
{
    if (owner != nullptr)
        return *owner;
    // The strip itself is the last resort, so that callers get a valid reference while there is
    // neither an owner nor a parent.
    return getParentComponent() != nullptr ? *getParentComponent() : *this;
}

//==============================================================================
void MetroPresetsViewComponent::showGroupMenu()
{
    juce::Array<GenericItemChooserItem> items;
    // The texts must stay in the order of GroupMenuEntry, because genericItemChooserSelected acts
    // on the position alone: the fourth text, at index 3, is addNewPreset.
    for (const auto& text : { TRANS ("All Preset Groups"), TRANS ("Edit Current Group"), TRANS ("Edit Current Preset"),
                              TRANS ("Add New Preset") })
        items.add (GenericItemChooserItem (text));
    items.getReference (addNewPreset).separator = true;
    showMenu (items, groupMenuId, groupButton);
}

void MetroPresetsViewComponent::showMenu (const juce::Array<GenericItemChooserItem>& items, int chooserId,
                                          juce::Component& anchor)
{
    auto& top = topLevel();
    auto chooser = std::make_unique<GenericItemChooser> (items, chooserId, false);
    // The listener has to be registered before the chooser is moved into the call-out below, which
    // leaves this pointer null.
    chooser->addListener (this);
    // The box is placed in the top-level component, so the anchor's bounds are converted to that
    // component's coordinates first.
    const auto area = top.getLocalArea (&anchor, anchor.getLocalBounds());
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (chooser), area, &top);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.updatePosition (area, KavoCallOutBox::getSafeCalloutFitArea (&top));
}

//==============================================================================
MetroPresetGroupView& MetroPresetsViewComponent::makeBrowser (std::unique_ptr<MetroPresetGroupView>& browser)
{
    if (browser == nullptr)
    {
        // The unique_ptr stays the owner; adding the browser to a parent passes on no ownership. A
        // later call reuses the object and moves it if browserParent() has changed since.
        browser = std::make_unique<MetroPresetGroupView>();
        browserParent().addAndMakeVisible (*browser);
    }
    else if (browser->getParentComponent() != &browserParent())
        browserParent().addAndMakeVisible (*browser);
    return *browser;
}

void MetroPresetsViewComponent::doEditPreset (int index)
{
    auto& state = *AppState::getInstance();
    auto& browser = makeBrowser (editBrowser);
    // The browser is kept between uses and may still be in the mode it was last left in, so the
    // mode is reset before the preset is selected and the view refreshed.
    browser.resetToPresetViewMode();
    browser.setPresetGroupAndIndex (state.config.current_met_group, index);
    browser.updateState();
    // The bounds are set at each opening, since the parent may have been resized or replaced since
    // the last one.
    browser.setBounds (browserParent().getLocalBounds());
    browser.toFront (true);
    browser.setVisible (true);
}

void MetroPresetsViewComponent::doShowPresetGroups (bool allGroups)
{
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    auto& browser = makeBrowser (groupBrowser);
    const int currentPreset = config.getCurrentMetronomeGroup()->currentPresetIndex;

    // The browser's views come to the current group.
    browser.setPresetGroupAndIndex (config.current_met_group, currentPreset);
    // One browser serves both the list and the editor, so the mode is set on each call, ahead of
    // the layout and refresh calls below.
    browser.viewMode = allGroups ? MetroPresetGroupView::groupListMode : MetroPresetGroupView::groupEditorMode;
    browser.countInShown = false;
    if (!allGroups && state.actionBridge != nullptr && state.actionBridge->isMetronomeEnabled())
    {
        // Applies to the group editor while the metronome is on; the group list leaves the flag
        // and the sequence as they are. updatePresets picks the icon of the auto-advance button
        // from this flag.
        config.holdEditedPreset = false;
        state.actionBridge->setMetronomeSequenceActive (config.metroAutoAdvance, false);
    }
    browser.setBounds (browserParent().getLocalBounds());
    browser.setupLayout (browser.isPortrait);
    browser.updateState();
    browser.toFront (true);
    browser.setVisible (true);
}

//==============================================================================
void MetroPresetsViewComponent::showCountinOptions()
{
    showCountinConfig();
    // The hint is given its present bounds as the target, so nothing but its opacity changes, down
    // to 0 within 300 ms.
    juce::Desktop::getInstance().getAnimator().animateComponent (&countInHint, countInHint.getBounds(), 0.0f, 300,
                                                                 false, 1.0, 1.0);
}

void MetroPresetsViewComponent::showCountinConfig()
{
    if (countinConfig == nullptr)
        countinConfig = std::make_unique<MetronomeConfigView> (metConfigCountIn, false);
    // The content is refreshed and laid out before updateCountinConfigSize asks for its preferred
    // height.
    countinConfig->updateState();
    countinConfig->updateLayout();

    auto& top = topLevel();
    if (countinCallOut == nullptr)
    {
        const auto area = top.getLocalArea (&countInButton, countInButton.getLocalBounds());
        // The call-out refers to the content without owning it, so countinConfig has to live at
        // least as long as countinCallOut.
        countinCallOut = std::make_unique<KavoCallOutBox> (*countinConfig, area, &top);
        countinCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }
    else if (countinCallOut->getParentComponent() != &top)
        top.addChildComponent (*countinCallOut); // the page has moved to another window
    updateCountinConfigSize();
    countinCallOut->setVisible (true);
    // enterModalState is not told to delete the component on dismissal, so the unique_ptr stays
    // the owner and the same call-out can be shown again.
    countinCallOut->enterModalState (true);
}

void MetroPresetsViewComponent::updateCountinConfigSize()
{
    if (countinConfig == nullptr)
        return;
    auto& top = topLevel();
    const auto anchor = top.getLocalArea (&countInButton, countInButton.getLocalBounds());
    const auto fit = KavoCallOutBox::getSafeCalloutFitArea (&top);
    using S = CallOutSizes;
    const int width = juce::jmin ((int)(S::shareOfFitArea * top.getWidth()), S::countInMaxWidth);
    // The width goes in first, with the old height, so that getPreferredHeight is asked at the
    // final width.
    countinConfig->setSize (width, countinConfig->getHeight());
    // The space above the button sets a lower limit. With a top level 800 high, a preferred height
    // of 250 and the button at y = 600, the content gives 250 and the anchor min(600, 340) - 40 =
    // 300, so the height is 300. With the button at y = 100 the anchor gives 60 and 250 stands.
    const int height =
        juce::jmax (juce::jmin ((int)(S::shareOfFitArea * top.getHeight()), countinConfig->getPreferredHeight()),
                    juce::jmin (anchor.getY(), S::countInAnchorCap) - S::anchorMargin);
    countinConfig->setSize (width, height);
    if (countinCallOut != nullptr)
        countinCallOut->updatePosition (anchor, fit);
}

void MetroPresetsViewComponent::showMetAssistant()
{
    using S = CallOutSizes;
    if (assistant == nullptr)
    {
        assistant = std::make_unique<MetroAssistantView>();
        // The size follows layout changes inside the assistant. Should this fire before the
        // call-out exists, updateMetAssistantSize sizes the content and skips the positioning.
        assistant->onLayoutChange = [this] { updateMetAssistantSize(); };
    }
    assistant->updateState();
    assistant->updateLayout();

    auto& top = topLevel();
    if (assistantCallOut == nullptr)
    {
        // The content gets a size before the call-out is built around it. The 320 minimum counts
        // for this first size alone; updateMetAssistantSize below replaces it.
        assistant->setSize (
            juce::jmin ((int)(S::shareOfFitArea * top.getWidth()), S::assistantMaxWidth),
            juce::jmax (juce::jmin ((int)(S::shareOfFitArea * top.getHeight()), assistant->getPreferredHeight()),
                        S::assistantMinHeight));
        const auto area = top.getLocalArea (&assistantButton, assistantButton.getLocalBounds());
        // The count-in button stays usable beside the assistant, and whatever the owner admits.
        assistantCallOut =
            std::make_unique<KavoCallOutBox> (*assistant, area, &top,
                                              [this] (const juce::Component* c)
                                              {
                                                  if (c == &countInButton)
                                                      return true;
                                                  // Calling an empty std::function throws, so an unset
                                                  // filter is answered with false.
                                                  return outsideClickFilter ? outsideClickFilter (c) : false;
                                              });
        assistantCallOut->setDismissalMouseClicksAreAlwaysConsumed (true);
    }
    else if (assistantCallOut->getParentComponent() != &top)
        top.addChildComponent (*assistantCallOut);
    updateMetAssistantSize();
    assistantCallOut->setVisible (true);
    assistantCallOut->enterModalState (true);
}

void MetroPresetsViewComponent::updateMetAssistantSize()
{
    if (assistant == nullptr)
        return;
    using S = CallOutSizes;
    auto& top = topLevel();
    const auto anchor = top.getLocalArea (&assistantButton, assistantButton.getLocalBounds());
    const int width = juce::jmin ((int)(S::shareOfFitArea * top.getWidth()), S::assistantMaxWidth);
    // One row is added to the preferred height, and the anchor's lower limit can exceed the 0.8
    // share: in a top level 400 high with the button at y = 380, the share allows 320 but the
    // anchor asks for 340, and 340 wins.
    const int height = juce::jmax (juce::jmin ((int)(S::shareOfFitArea * top.getHeight()),
                                               assistant->getPreferredHeight() + assistant->getRowHeight()),
                                   juce::jmin (anchor.getY(), S::assistantAnchorCap) - S::anchorMargin);
    assistant->setSize (width, height);
    if (assistantCallOut != nullptr)
        assistantCallOut->updatePosition (anchor, KavoCallOutBox::getSafeCalloutFitArea (&top));
}
