// The tab icons: each tab shows the current mode of its page, light grey while
// the tab is not current and blue while it is.
#include "app/MainComponent.h"
#include "pages/tonegen/TonePlayTypeIcons.h"
#include "state/AppState.h"
#include "widgets/MVXLookAndFeel.h"
#include "widgets/ResourceDrawings.h"

namespace
{
// Both colours have full alpha, so tinting does not thin the icon's shape.
constexpr juce::uint32 greyIconColour = 0xffcccccc;
constexpr juce::uint32 blueIconColour = 0xff66ccff;

// These are the values setToneGenMode stores in config.tone_play_type, so they must stay equal to
// the TonePlayType values.
constexpr int wheelType = 0, stringTunerType = 1, keyboardType = 2, gridType = 3;

/** One drawing of the icon set: an SVG drawing at its size, or a play-type picture. */
struct IconSource
{
    // This pointer decides which of the other fields count: with a drawing, width and height are
    // used and playType is -1; without one, createIcon passes on playType alone.
    const char* drawing; // null: the play type's picture
    int width, height, playType;
};
constexpr IconSource tunerIcon{ "tab_tuner.svg", 70, 70, -1 };

// The position of an entry in a group is the index tabIconEntry returns. For the analysis page
// that index is the tab number itself, so this group must keep the order of the tabs.
constexpr IconSource defaultGroup[] = {
    tunerIcon,
    { nullptr, 70, 70, wheelType },
    { "tab_analysis.svg", 70, 70, -1 },
    { "tab_metronome.svg", 76, 76, -1 },
    { "tab_tuner.svg", 70, 70, -1 }, // Custom shows the Tuner picture
    { "tab_prefs.svg", 64, 60, -1 },
};
// Wheel, grid, keyboard: this order is not that of the play-type values 0, 3 and 2, so
// tabIconEntry translates them.
constexpr IconSource soundGroup[] = { { nullptr, 70, 70, wheelType },
                                      { nullptr, 70, 66, gridType },
                                      { nullptr, 60, 60, keyboardType } };
// Indexed by config.tuning_page_type, which showInTunerTab sets to 0 for the target tuner and 1
// for the string tuner.
constexpr IconSource tunerGroup[] = { { "tab_target_tuner.svg", 60, 60, -1 }, { nullptr, 60, 60, stringTunerType } };
constexpr IconSource metroGroup[] = { { "tab_metronome_simple.svg", 70, 70, -1 },
                                      { "tab_metronome_advanced.svg", 70, 70, -1 } };
constexpr IconSource customGroup[] = { tunerIcon };
constexpr IconSource prefsGroup[] = { { "tab_prefs.svg", 64, 60, -1 } };

juce::Image createIcon (const IconSource& source)
{
    if (source.drawing == nullptr)
        return TonePlayTypeIcons::createIcon (source.playType);
    return ResourceDrawings::createImage (source.drawing, source.width, source.height);
}

/** The same picture in grey tones. */
juce::Image desaturated (const juce::Image& icon)
{
    // A juce::Image shares its pixels when copied by value, so without createCopy the caller's
    // icon would turn grey as well.
    auto copy = icon.createCopy();
    copy.desaturate();
    return copy;
}
} // namespace

// Adds one image to each list, so the same index gives the grey and the blue form of one icon.
void MainComponent::initTabImage (juce::Array<juce::Image>& greyList, juce::Array<juce::Image>& blueList,
                                  const juce::Image& icon)
{
    // Drawing an image with its alpha channel filled by the current colour gives
    // the icon's shape in that colour, whatever colours the picture has.
    auto grey = desaturated (icon);
    {
        // The inner block ends the Graphics object, and with it any pending drawing, before the
        // image is used again.
        juce::Graphics g (grey);
        g.setColour (juce::Colour (greyIconColour));
        g.drawImageAt (icon, 0, 0, true);
    }
    auto blue = icon.createCopy();
    {
        juce::Graphics g (blue);
        g.setColour (juce::Colour (blueIconColour));
        // Only the alpha of the grey image counts here, not its colour. Each tint lies over the
        // copy's own pixels, so soft edges grow denser: an alpha of 0.5 becomes 0.75 in grey and
        // 0.875 in blue.
        g.drawImageAt (grey, 0, 0, true);
    }
    greyList.add (grey);
    blueList.add (blue);
}

// Gives the icon group of a tab and the index within it, from the settings alone. The index can
// come straight from a stored value, so the caller has to check its range.
std::pair<MainComponent::TabIconGroup, int> MainComponent::tabIconEntry (int tab, const MVConfig& config)
{
    switch (tab)
    {
    case tunerTab:
        return { tunerIcons, config.tuning_page_type };
    case soundTab:
        // The string tuner plays on the keyboard's page, so it shows that entry.
        return { soundIcons, config.tone_play_type == wheelType ? 0 : config.tone_play_type == gridType ? 1 : 2 };
    case analysisTab:
        return { defaultIcons, analysisTab };
    case metroTab:
        return { metroIcons, config.use_basic_met ? 0 : 1 };
    case customTab:
        return { customIcons, 0 };
    default:
        return { prefsIcons, 0 };
    }
}

// Needs the tabs to exist already. It must run once: addIconComponent tolerates a second call, but
// the fills below append and would double the lists. The icons stay empty until updateTabImages
// gives them an image.
void MainComponent::buildTabIcons()
{
    auto& bar = tabbedComponent->getTabbedButtonBar();
    for (int tab = 0; tab < bar.getNumTabs(); ++tab)
        if (auto* button = dynamic_cast<CustomTabbedComponent::CustomTabBarButton*> (bar.getTabButton (tab)))
            button->addIconComponent();

    // The array is taken by reference to a deduced type, so it keeps its length and one lambda
    // serves groups of different sizes.
    auto fill = [this] (TabIconGroup group, const auto& sources)
    {
        for (const auto& source : sources)
            initTabImage (tabIcons[(size_t)group].grey, tabIcons[(size_t)group].blue, createIcon (source));
    };
    fill (defaultIcons, defaultGroup);
    fill (soundIcons, soundGroup);
    fill (tunerIcons, tunerGroup);
    fill (metroIcons, metroGroup);
    fill (customIcons, customGroup);
    fill (prefsIcons, prefsGroup);
}

// Gives null when there is no tab component, no such tab, or a button without an icon yet, so it
// can be called before buildTabIcons.
juce::ImageComponent* MainComponent::getTabIconComponent (int tab) const
{
    if (tabbedComponent == nullptr)
        return nullptr;
    auto* button = dynamic_cast<CustomTabbedComponent::CustomTabBarButton*> (
        tabbedComponent->getTabbedButtonBar().getTabButton (tab));
    return button != nullptr ? button->getIconComponent() : nullptr;
}

void MainComponent::updateTabImages()
{
    if (tabbedComponent == nullptr)
        return;
    const auto& config = AppState::getInstance()->config;
    const int current = tabbedComponent->getCurrentTabIndex();
    for (int tab = 0; tab < tabbedComponent->getNumTabs(); ++tab)
    {
        auto* icon = getTabIconComponent (tab);
        // buildTabIcons goes through all the buttons in one pass, so a tab without an icon means
        // the icons are not built yet.
        if (icon == nullptr)
            break;
        const auto [group, entry] = tabIconEntry (tab, config);
        const auto& list = tab == current ? tabIcons[(size_t)group].blue : tabIcons[(size_t)group].grey;
        // An index outside the list, such as a stored page type of 5 in a group of two, gives a
        // null image and so an empty icon. The comparison below is cheap, as images are equal when
        // they share the same pixel data.
        const auto image = juce::isPositiveAndBelow (entry, list.size()) ? list.getReference (entry) : juce::Image();
        // A quiet update repaints nothing.
        if (icon->getImage() != image)
            icon->setImage (image, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    }
}

//==============================================================================
juce::ImageComponent& MainComponent::CustomTabbedComponent::CustomTabBarButton::addIconComponent()
{
    if (icon == nullptr)
    {
        icon = std::make_unique<juce::ImageComponent>();
        // Clicks go through the icon to the tab button beneath it.
        icon->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*icon);
        // Leaves the lower edge of the icon, measured from the button's top, where the look and
        // feel can read it.
        getProperties().set (MVXLookAndFeel::tabIconBandProperty, tabIconTop + tabIconSize);
        // The button may have its final size already, in which case no further resize would come
        // to place the icon.
        resized();
    }
    return *icon;
}

void MainComponent::CustomTabbedComponent::CustomTabBarButton::resized()
{
    // JUCE can call this before addIconComponent has run, hence the null test.
    juce::TabBarButton::resized();
    if (icon != nullptr)
        icon->setBounds (getLocalBounds().getCentreX() - tabIconSize / 2, tabIconTop, tabIconSize, tabIconSize);
}
