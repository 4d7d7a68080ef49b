/*
 * Builds the two tabs of preset lists and, for each list, its controls, rows and geometry. A list
 * copies the preset names from the settings into names and makes one row per name, so row, name
 * and stored preset share an index. It listens to the main component's broadcaster, whose messages
 * lead back to refreshPresets. Rows hand their events to the list, which handles them in the
 * editing half of the class.
 */
#include "app/LayoutPresetManagerComponent.h"

#include "app/MainComponent.h"
#include "state/AppState.h"

LayoutPresetManagerComponent::LayoutPresetManagerComponent (CustomLayoutView* customLayoutView)
{
    addAndMakeVisible (tabs);
    windowLayoutsTab = std::make_unique<PresetTabComponent> (nullptr, true, false, false);
    customViewTab = std::make_unique<PresetTabComponent> (customLayoutView, false, false, false);

    // The tabs own their own look-and-feel: their colours are not the main window's.
    tabsLookAndFeel.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (tabTextColour));
    tabsLookAndFeel.setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colour (frontTabTextColour));
    tabsLookAndFeel.selectedTabColour = juce::Colour (frontTabFillColour);

    // The false leaves ownership with the unique_ptr members; the tabbed component must not delete
    // the pages.
    tabs.addTab (juce::translate ("Window Layouts"), juce::Colour (tabColour), windowLayoutsTab.get(), false);
    tabs.addTab (juce::translate ("Custom View Presets"), juce::Colour (tabColour), customViewTab.get(), false);
    tabs.setOutline (0);
    tabs.setTabBarDepth (tabBarDepth);
    tabs.getTabbedButtonBar().setMinimumTabScaleFactor (minimumTabScale);
    tabs.setLookAndFeel (&tabsLookAndFeel);
}

LayoutPresetManagerComponent::~LayoutPresetManagerComponent()
{
    // tabsLookAndFeel is declared after tabs and so is destroyed before it; tabs must stop using
    // it first.
    tabs.setLookAndFeel (nullptr);
    // The pages are also destroyed before tabs, so they are taken out while they still exist.
    tabs.clearTabs();
}

void LayoutPresetManagerComponent::resized()
{
    tabs.setBounds (getLocalBounds());
}

//==============================================================================
using PresetTab = LayoutPresetManagerComponent::PresetTabComponent;

PresetTab::PresetTabComponent (CustomLayoutView* customLayoutView, bool windowLayouts, bool title, bool close,
                               std::function<void()> closeAction)
    : deleteButton (juce::translate ("Delete Selected"))
    , saveButton (juce::translate ("Save New Layout"))
    , view (customLayoutView)
    , windowLayoutMode (windowLayouts)
    , showTitle (title)
    , showClose (close)
    , onClose (std::move (closeAction))
{
    setWantsKeyboardFocus (true);
    // content is a member, so the viewport is told not to delete it.
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);

    deleteButton.setEnabled (false);
    addAndMakeVisible (deleteButton);
    addAndMakeVisible (saveButton);
    deleteButton.addListener (this);
    saveButton.addListener (this);

    if (windowLayoutMode)
    {
        replaceButton = std::make_unique<juce::TextButton> (juce::translate ("Replace Layout"));
        replaceButton->setEnabled (false);
        replaceButton->addListener (this);
        addAndMakeVisible (*replaceButton);
    }
    if (showClose)
    {
        // A symbol, the same in every language.
        dismissButton = std::make_unique<juce::TextButton> (juce::String (juce::CharPointer_UTF8 ("\xc3\x97")));
        dismissButton->addListener (this);
        addAndMakeVisible (*dismissButton);
    }
    if (showTitle)
    {
        titleLabel = std::make_unique<juce::Label> ("presets-label", juce::translate ("View Presets"));
        titleLabel->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*titleLabel);
    }

    // Comes after the optional controls are made, because it ends in updateButtons and resized,
    // which look at them.
    refreshPresets();

    if (auto* main = AppState::getInstance()->mainComponent)
    {
        // The broadcaster is a plain pointer into the main component. The SafePointer beside it
        // turns null when that component is deleted, so it is tested before each later use of the
        // broadcaster.
        broadcaster = &main->refreshPresetsBroadcaster;
        broadcasterOwner = main;
        broadcaster->addChangeListener (this);
    }
}

PresetTab::~PresetTabComponent()
{
    // If the main component went first, its broadcaster went with it and there is nothing to
    // unregister from.
    if (broadcasterOwner != nullptr)
        broadcaster->removeChangeListener (this);
}

void PresetTab::refreshPresets()
{
    names.clear();
    if (windowLayoutMode)
    {
        // The order matters: entry i here has to be stored preset i, because isCurrent compares
        // the two by index.
        for (const auto& name : AppState::getInstance()->config.windowLayoutPresets.names())
            names.add (juce::String::fromUTF8 (name.c_str()));
    }
    else
    {
        for (const auto& preset : AppState::getInstance()->config.customViewPresets)
            names.add (preset.name);
    }

    // The rows are detached and deleted before new ones are made, so any pointer to an old row is
    // invalid from here on. A drag in progress notices this through its source component.
    content.removeAllChildren();
    rows.clear();
    // The old indices may address other presets now.
    clearSelection();

    for (int i = 0; i < names.size(); ++i)
    {
        auto* row = rows.add (std::make_unique<LayoutPresetComponent> (names[i], i));
        row->onSwitch = [this] (int index) { switchTo (index); };
        row->onRename = [this] (int index) { rename (index); };
        // Presses and drags anywhere on a row reach this list.
        row->addMouseListener (this, true);
        content.addAndMakeVisible (row);
    }
    // Called directly because the number of rows may change while the tab's own size does not, and
    // then no resize would follow.
    resized();
}

void PresetTab::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void PresetTab::resized()
{
    using L = Layout;
    const int w = getWidth(), h = getHeight();

    // The height follows the number of names: three rows give 44 * 3 + 8 = 140. The viewport
    // scrolls whatever does not fit.
    content.setSize (w - L::contentSpare, L::rowPitch * names.size() + L::contentSpare);

    if (dismissButton != nullptr)
        dismissButton->setBounds (w - L::closeFromRight, L::closeTop, L::closeSize, L::closeSize);

    int t = 0;
    if (titleLabel != nullptr)
    {
        t = juce::jmin (h, L::titleMax);
        titleLabel->setBounds (L::edge, L::edge, juce::jmax (w - 2 * L::edge, 0), juce::jmax (t - 2 * L::edge, 0));
    }

    // Height is shared out from the top: title, gap, then a for the list and the button strip. At
    // h = 400 without a title, t = 0, g = 6 and a = 394; the strip takes 56, which leaves the
    // viewport 338 from y = 6. With a title, t = 36, and the viewport gets 302 from y = 42.
    const int g = juce::jmin (h - t, L::gapMax);
    const int y0 = t + g;
    const int a = h - t - g;

    const int contentWidth = content.getWidth(), contentHeight = content.getHeight();
    for (int i = 0; i < rows.size(); ++i)
    {
        const int top = L::rowPitch * i + L::rowInset;
        // With content at its full height the last row has 50 left, so each row gets its 42. For
        // row 2 of 3: top = 89 and 140 - 89 - 1 = 50.
        const int height = juce::jmin (L::rowHeight, contentHeight - top - L::rowInset);
        rows[i]->setBounds (L::rowInset, top, contentWidth - 2 * L::rowInset, juce::jmax (height, 0));
    }

    // In a very low tab the strip wins: it takes up to 56 of what is left, and the viewport
    // shrinks to 0.
    const int s = juce::jmin (a, L::stripMax);
    juce::FlexBox strip;
    strip.flexDirection = juce::FlexBox::Direction::row;
    strip.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    // Equal grow, shrink and basis values make the buttons share the width evenly.
    auto item = [] (juce::Component& c) { return juce::FlexItem (c).withFlex (1.0f, 1.0f, L::buttonBasis); };
    if (replaceButton != nullptr)
    {
        strip.items.add (item (saveButton));
        strip.items.add (item (*replaceButton).withMargin ({ 0.0f, L::replaceMargin, 0.0f, L::replaceMargin }));
        strip.items.add (item (deleteButton));
    }
    else
    {
        // Margins are given as top, right, bottom, left. The two inner margins of 4 add up to the
        // same gap of 8 that the three-button strip has.
        strip.items.add (item (saveButton).withMargin ({ 0.0f, L::pairMargin, 0.0f, 0.0f }));
        strip.items.add (item (deleteButton).withMargin ({ 0.0f, 0.0f, 0.0f, L::pairMargin }));
    }
    strip.performLayout (juce::Rectangle<int> (L::stripInset, y0 + a - s + L::stripInset,
                                               juce::jmax (w - 2 * L::stripInset, 0),
                                               juce::jmax (s - 2 * L::stripInset, 0)));

    viewport.setBounds (0, y0, w, a - s);
}
