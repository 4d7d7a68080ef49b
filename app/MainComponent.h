#pragma once

#include "app/MainComponentLayout.h"
#include "app/RefreshPresetsBroadcaster.h"
#include "app/WindowCloser.h"
#include "pages/VavaderAvazoPage.h"
#include "pages/analysis/PitchStretchViewNav.h"
#include "pages/analysis/RecordPlaySidebar.h"
#include "pages/metronome/MetTypeChooser.h"
#include "pages/tonegen/TonePlayType.h"
#include "pages/tonegen/TonePlayTypeChooser.h"
#include "pages/tuner/TunerTypeChooser.h"
#include "state/MainComponentServices.h"
#include "widgets/KavoCallOutBox.h"

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <memory>

class AnalysisPage;
class AnalysisWindow;
class ContainerComponent;
class CountInOverlayAdapter;
class CountInView;
class CustomLayoutView;
class DrawableComponent;
class ImageSpinner;
class LayoutManagerWindow;
class MVConfig;
class MetronomePage;
class MetronomeWindow;
class PlayFilesWindow;
class PreferencesView;
class PreferencesWindow;
class SoundWindow;
class StatsPage;
class SessionPage;
class StreaksOnboardView;
class SwipeOutMixerView;
class ToneGenPage;
class TunerPage;
class TunerWindow;
class VisualTouchInterface;

/** The main window's content: it owns every page once and shows them in six tabs
    at the bottom (Tuner, Sound, Analysis, Metro, Custom, Prefs), with the overlays
    that lie over the tabs: activity spinner, count-in panel, pull-down metronome,
    sound-levels mixer, record/play sidebar, file-drop highlight, the statistics
    pop-ups and the touch indicator. One instance exists; it registers itself in
    AppState, through which the rest of the program reaches its services. Message
    thread only.

    The class is large by design; its implementation is split by concern, each
    section below naming its source file:
    - MainComponent.cpp: construction, destruction, layout and timers;
    - MainComponentTabs.cpp: the tab bar, page visibility and the sound page's play type;
    - MainComponentTabChoosers.cpp: the tab buttons' click rule, type choosers and menus;
    - MainComponentTabIcons.cpp: the tab icons;
    - MainComponentWindows.cpp: detachable pages and windows;
    - MainComponentCommands.cpp: the command target of the window commands;
    - MainComponentServices.cpp: the services the program calls and the statistics pop-ups;
    - MainComponentGestures.cpp: the pull-down metronome and swipe-out mixer gestures;
    - MainComponentPitchStretch.cpp: the tempo and pitch panel. */
class MainComponent : public juce::Component,
                      public juce::Button::Listener,
                      public juce::MultiTimer,
                      public juce::ApplicationCommandTarget,
                      public RecordPlaySidebar::Listener,
                      public TonePlayTypeChooser::Listener,
                      public TunerTypeChooser::Listener,
                      public MetTypeChooser::Listener,
                      public WindowCloser,
                      public VavaderAvazoPage,
                      public juce::FileDragAndDropTarget,
                      public MainComponentServices
{
public:
    class CustomTabbedComponent;
    class CustomTooltipWindow;

    enum Tab
    {
        tunerTab = 0,
        soundTab = 1,
        analysisTab = 2,
        metroTab = 3,
        customTab = 4,
        prefsTab = 5,
        numTabs = 6
    };

    enum TimerId
    {
        restoreLastPageTimerId = 0, // 500 ms after construction
        soundChooserTimerId = 1,    // dismisses the sound chooser after 3 s
        pullDownHideTimerId = 2,    // hides the pull-down page once it has slid away
        windowToFrontTimerId = 3,   // brings windowToFront forward 200 ms after a chooser
        tunerChooserTimerId = 4,    // dismisses the tuner chooser after 3 s
        metroChooserTimerId = 5     // dismisses the metronome chooser after 3 s
    };

    static constexpr int restoreLastPageDelayMs = 500;
    static constexpr int tabBarDepth = 50;
    static constexpr int initialWidth = 320;
    static constexpr int initialHeight = 584;
    static constexpr float spinnerTurnsPerMinute = -20.0f; // negative: counter-clockwise

    //==============================================================================
    // Construction, layout and timers (MainComponent.cpp)

    /** Registers in AppState, starts the controller's state (initState), chooses the
        translation and only then builds the pages, so each page starts with the
        settings loaded. Needs AppState's controller; without one (tests of the
        window alone) the settings stay at their factory values. */
    MainComponent();
    ~MainComponent() override;

    void paint (juce::Graphics&) override;
    /** False: key presses go on to the window and its key listeners. */
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button*) override {}

    /** Chooses the interface language (languageOverride, or the system's when
        empty) and installs its translation; false when none exists for a language
        other than English. The language in force goes to the settings'
        currentLanguageCode ("en-us" after a failure), where the look-and-feel
        reads it to pick its fonts (Localisation does the choosing). */
    static bool setupLocalisation (const juce::String& languageOverride);

    //==============================================================================
    // Tab bar, page visibility and the sound page's play type (MainComponentTabs.cpp)

    /** Tells the tab's container and then its page or pages that their visibility
        may have changed; each page then decides whether its timers run. */
    void visibilityChangedForTab (int index);

    /** Switches the Sound tab's page to a play type: loads the instrument of that
        type when another one is loaded, stores `tone_play_type` and refreshes the
        page and the tab icons. */
    void setToneGenMode (TonePlayType type);
    void setToneGenMode (int playType) override { setToneGenMode ((TonePlayType)playType); }

    /** The back key on the page of the current tab: a sound page shown there may use
        it (to close its last pop-up). True when it was used. */
    bool currentPageBackButtonPressed();

    /** After a play type of the Sound tab has left for a window of its own: shows
        another play type still attached, or the pitch wheel when none is.
        The search takes the Sound tab's play types in the cyclic order pitch wheel,
        pitch grid, keyboard (the sound chooser's rows), from the current play type
        on; the string tuner, which never shows in the Sound tab, starts it at the
        pitch grid. From the pitch wheel or the keyboard this is the order of
        (current + i) mod 3 for i = 0, 1, 2, with the pitch grid taking the place of
        the value 1 (the string tuner). */
    void setNextToneGenModeAvailable();

    /** The play type that setNextToneGenModeAvailable picks, from the current play
        type and which play types are attached. */
    static TonePlayType nextAttachedPlayType (int current, bool wheelAttached, bool gridAttached,
                                              bool keyboardAttached);

    /** The content of a tab, or null for an index beyond the six. */
    ContainerComponent* getTabContainer (int index) const;

    //==============================================================================
    // The tab buttons' type choosers and window menus (MainComponentTabChoosers.cpp)

    /** A click on the current tab (or the first click after start) opens a small
        chooser of the tab's page type in a call-out at the tab button, which closes
        itself after chooserTimeoutMs; a click that makes the tab current only
        switches. */
    static constexpr int chooserTimeoutMs = 3000;
    /** A detached page chosen in a chooser comes to the front this much later, after
        the call-out has gone. */
    static constexpr int windowToFrontDelayMs = 200;

    /** The sound chooser, under the display rule of the Sound tab. */
    void showToneGenChooser();
    /** Row 0 the pitch wheel, 1 the pitch grid, 2 (and any other) the keyboard. */
    void tonePlayChooserChanged (TonePlayTypeChooser*, int row) override;
    /** Row 0 the target tuner, 1 the string tuner; other rows change nothing. */
    void tunerTypeChooserChanged (TunerTypeChooser*, int row) override;
    /** Row 0 the simple metronome, 1 the advanced one; other rows change nothing. */
    void metTypeChooserChanged (MetTypeChooser*, int row) override;

    /** A pop-up click on a tab: the right button, or the left one with Ctrl (JUCE
        counts only the right button here). */
    static bool isPopupClick (const juce::ModifierKeys&) noexcept;
    /** The window commands of a tab's menu; none for Custom and Prefs. */
    static juce::Array<juce::CommandID> tabMenuCommands (int tab);

    /** Tests: takes the tab menus in place of the screen (the menu and the tab
        button it would show at). */
    static inline std::function<void (const juce::PopupMenu& menu, juce::Component& tabButton)> tabMenuShower;

    //==============================================================================
    // Tab icons (MainComponentTabIcons.cpp)

    /** The icon groups, each a grey (tab not current) and a blue (tab current) list. */
    enum TabIconGroup
    {
        defaultIcons = 0, // Tuner, Sound wheel, Analysis, Metro, Custom, Prefs
        soundIcons,       // pitch wheel, pitch grid, keyboard
        tunerIcons,       // target tuner, string tuner
        metroIcons,       // simple, advanced metronome
        customIcons,
        prefsIcons,
        numTabIconGroups
    };
    struct TabIcons
    {
        juce::Array<juce::Image> grey, blue;
    };
    static constexpr int tabIconSize = 32;
    static constexpr int tabIconTop = 1; // the icon sits this far below the button's top edge

    /** Appends icon's grey variant (its shape in light grey) to greyList and its blue
        variant (the same shape in blue) to blueList. */
    static void initTabImage (juce::Array<juce::Image>& greyList, juce::Array<juce::Image>& blueList,
                              const juce::Image& icon);
    /** The group and entry a tab shows in the current settings; an entry outside the
        group's list shows no icon. */
    static std::pair<TabIconGroup, int> tabIconEntry (int tab, const MVConfig&);
    /** The icon component of a tab's button, or null. */
    juce::ImageComponent* getTabIconComponent (int tab) const;

    //==============================================================================
    // Detachable pages and windows; the command target (MainComponentWindows.cpp)

    /** Removes the window from the analysis and custom layout window lists, which
        deletes it. */
    void closeWindow (juce::ResizableWindow* window) override;

    /** Moving a page between its tab and a window of its own. Each writes the flag
        into the current layout. Attaching deletes the page's window (the metronome
        and the preferences go back into their tab; a sound play type becomes the
        Sound tab's). Detaching opens the window at the stored bounds unless it is
        open, moves the current tab away from the page's tab when that is current,
        and lets the Sound tab show another play type still attached. The tab
        button of the Tuner, Sound and Metro tabs is then dimmed while none of its
        pages is attached. */
    void setTunerAttached (bool attached);
    void setStringTuningAttached (bool attached) { setSoundWindowAttached (TonePlayType::stringTuner, attached); }
    void setSoundPitchWheelAttached (bool attached) { setSoundWindowAttached (TonePlayType::pitchWheel, attached); }
    void setSoundGridAttached (bool attached) { setSoundWindowAttached (TonePlayType::pitchGrid, attached); }
    void setSoundKeyboardAttached (bool attached) { setSoundWindowAttached (TonePlayType::keyboard, attached); }
    void setMetronomeAttached (bool attached);
    void setPreferencesAttached (bool attached);
    /** The operation of one sound play type (the string tuner's lives in the Tuner tab). */
    void setSoundWindowAttached (TonePlayType type, bool attached);

    /** False opens the layout manager window (at its stored bounds) or brings it to
        the front; true closes it. */
    void setLayoutManagerWindowAttached (bool attached);

    /** Opens one more analysis window showing the plot (AnalysisPage::PlotType);
        the Analysis tab keeps its own page. */
    void detachAnalysisPage (int plotType);

    /** Opens one more custom layout window at the state's bounds with its panes. */
    void openCustomLayoutWindow (const MVCustomLayoutWindowState& state);

    /** Every page back into the main window; the analysis, custom layout and media
        files windows closed. The layout manager window stays. */
    void attachAllPages();

    /** Makes the first available tab after index (cyclically) the current one:
        the Tuner tab while one of its tuners is attached, the Sound tab while a
        sound play type is, the Analysis tab always, the Metro tab while the
        metronome is; the Custom and Prefs tabs are never chosen. Without one the
        current tab stays. */
    void setCurrentTabIndexNextAvailableAfter (int index);

    /** Applies window layout preset index: every page attached, the preset copied
        into the current layout, the main window placed, the preset's pages
        detached, the Custom tab's panes and the current tab restored and the
        preset's analysis and custom layout windows opened. An index that names no
        preset (the menus and lists that pass it are rebuilt asynchronously) changes
        nothing. */
    void loadWindowLayout (int index);

    /** True while the pitch wheel, the pitch grid or the keyboard is attached
        (the string tuner does not count). */
    bool isAnySoundTabAttached() const;

    /** The Tuner tab shows the target tuner or the string tuner and remembers which
        in `tuning_page_type`. The flag has no effect. */
    void showTargetTuner (bool unused = true) override;
    void showStringTuner (bool unused = true) override;

    //==============================================================================
    // The window commands 19 to 29 (MainComponentCommands.cpp)

    /** The first parent component that is a command target (there is none in the
        main window); the command manager then asks the application. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>&) override;
    /** The open or close name by the page's attached flag in the current layout. */
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override;
    bool perform (const InvocationInfo&) override;

    //==============================================================================
    // Services to the program and the statistics pop-ups (MainComponentServices.cpp)

    void showPopTip (const juce::String& text, int durationMs, juce::Component* anchor, int width) override;
    void updateStuff (bool relayout) override;
    void updateTabImages() override;
    void setActivitySpinnerActive (bool active) override;
    juce::Rectangle<int> getMainWindowBounds() const override;
    void launchFileDialog (const FileDialog& dialog, std::function<void (const juce::URL&)> chosen) override;
    bool isOnboardViewShowing() const override { return streaksCardShowing; }
    juce::Component* getMainComponentView() override { return this; }
    void saveWindowsState (MVWindowLayout& layout) override;
    CountInOverlay* getCountInOverlay() override;
    void showAutoExerciseView (bool show) override;
    void applyInstrumentRangeToSoundPages() override;

    void showStatsChoicePopup (juce::Component* anchor) override;
    void showPracticeTimerPopup (juce::Component* anchor) override;
    void showPitchStatsOptionsPopup (juce::Component* anchor) override;
    void showOnboardView (bool show, bool animate, bool firstTime) override;
    void showStatsView (bool show, bool animate) override;
    bool isStatsViewShowing() const override;
    void openSessionView (TimestampRange range, bool live, juce::int64 eventId) override;
    void closeSessionView (bool animate) override;
    /** The session page while it exists; for tests. */
    SessionPage* getSessionPage() const noexcept { return sessionPage.get(); }

    /** Makes the record/play sidebars follow `recordingSidebarAlwaysOn`: clears the
        run-time sidebar request, lets each page decide on its own sidebar and lays
        this component out again for its own sidebar strip. */
    void updateSidebarShownState();

    /** The main sidebar has no close control: nothing to do. */
    void recordPlaySidebarRequestsHidden (RecordPlaySidebar*) override {}
    /** Shows the "Media Files" window (made on first use) and brings it to the
        front; despite the name it never hides it. */
    void recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar*) override;

    /** Any files: the importer decides by their kind what to do with them. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    /** Hides the highlight, then imports every path in the order given. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Sets the component's bounds one pixel in from each side (no size below 0)
        and back, so that it lays out its children again even at an unchanged size. */
    static void nudge (juce::Component& component);

    /** Tests: takes every file dialog in place of the screen. Call answer with the
        URL the user would choose, or an empty URL for Cancel, at once or later; not
        calling it leaves the dialog open. */
    static inline std::function<void (const FileDialog& dialog, std::function<void (const juce::URL& chosen)> answer)>
        fileDialogAnswerer;

    //==============================================================================
    // The tempo and pitch panel (MainComponentPitchStretch.cpp)

    /** Shows the one tempo and pitch panel (made on first use, then reused) in a new
        call-out pointing at anchor inside anchor's top-level component, within that
        component's safe fit area; the call-out shown before goes. The panel is sized
        from this component: at most 276 x 326 less 20 x 26. Clicks outside close the
        call-out without reaching what lies under them. */
    void showPitchStretchView (juce::Component* anchor) override;

    //==============================================================================
    // Gestures (MainComponentGestures.cpp)

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Slides the mixer out beyond the right edge and stops its refresh; also the
        mixer's own close function. */
    void closeSwipeOutMixer();

    /** True when a press on the component (or inside it) never swipes the mixer in:
        buttons, the piano keyboard and the pitch grid, which take their own drags. */
    static bool isMixerSwipeExcluded (const juce::Component*);

    struct GestureMetrics
    {
        static constexpr int pullDownStartMaxY = 59;  // presses at or above this row may pull the page
        static constexpr int pullOpenMinDrag = 6;     // pixels down before the page follows
        static constexpr int pullCloseMinDrag = 7;    // pixels up before an open page follows
        static constexpr float pullKeepShare = 0.75f; // of the page's height: what decides a release
        static constexpr int pullOpenMs = 200, pullReturnMs = 200, pullCloseMs = 175;
        static constexpr int pullHideAfterOpenMs = 600, pullHideAfterCloseMs = 500;
        static constexpr int mixerEdgeWidth = 60; // presses this close to the right edge may swipe
        static constexpr int mixerArmTravel = 45; // pixels in view at which a release opens it
        static constexpr int mixerSlideMs = 200;
    };

    /** Tests: takes the gestures' slides in place of the desktop's animator (the
        component, where it goes and in how many milliseconds). */
    static inline std::function<void (juce::Component&, juce::Rectangle<int> target, int durationMs)> gestureAnimation;

    //==============================================================================
    // Members, in the order whose reverse the destructor ends with. The window
    // members are empty while their page is attached or their window closed.

    RefreshPresetsBroadcaster refreshPresetsBroadcaster;
    std::unique_ptr<PlayFilesWindow> playFilesWindow; // the "Media Files" window, made on first use
    std::unique_ptr<TunerWindow> tunerWindow;
    std::unique_ptr<MetronomeWindow> metronomeWindow;
    std::unique_ptr<PreferencesWindow> preferencesWindow;
    std::unique_ptr<SoundWindow> soundWheelWindow, soundGridWindow, soundStringWindow, soundKeysWindow;
    std::unique_ptr<LayoutManagerWindow> layoutManagerWindow;
    juce::OwnedArray<juce::ResizableWindow> analysisWindows;     // open analysis windows
    juce::OwnedArray<juce::ResizableWindow> customLayoutWindows; // open custom layout windows
    std::unique_ptr<SwipeOutMixerView> swipeOutMixer;
    std::unique_ptr<TunerPage> tunerPage;
    std::unique_ptr<MetronomePage> metronomePage;
    std::unique_ptr<AnalysisPage> analysisPage;
    std::unique_ptr<ToneGenPage> soundPage;
    std::unique_ptr<ToneGenPage> stringTunerPage;
    std::unique_ptr<PreferencesView> preferencesView;
    std::unique_ptr<CustomLayoutView> customLayoutView;
    std::unique_ptr<CustomTooltipWindow> tooltipWindow; // made after the first timer callback inside a window

    bool streaksCardShowing = false;
    bool restoreLastPagePending = true; // until timer 0 has brought back the last used tab
    bool firstSoundChooserClick = true, firstTunerChooserClick = true, firstMetroChooserClick = true;
    bool soundTabJustSelected = false, tunerTabJustSelected = false, metroTabJustSelected = false;
    bool pullDownTracking = false, mixerSwipeTracking = false, mixerOpenArmed = false, mixerShown = false;
    bool pullOpening = false, pullClosing = false, pullDownShown = false;
    bool portraitLayout = true; // width <= height at the last layout

    std::unique_ptr<CustomTabbedComponent> tabbedComponent;
    std::unique_ptr<ImageSpinner> activitySpinner;
    std::unique_ptr<CountInView> countInView;
    std::unique_ptr<MetronomePage> pullDownMetronomePage;
    std::unique_ptr<RecordPlaySidebar> recordPlaySidebar;
    juce::Rectangle<int> pullDownShownBounds, pullDownHiddenBounds;
    std::unique_ptr<juce::BubbleMessageComponent> popTip;
    std::unique_ptr<StatsPage> statsPage; // statistics pop-ups, over the whole component
    std::unique_ptr<StreaksOnboardView> streaksCard;
    std::unique_ptr<SessionPage> sessionPage; // the session detail page, over the whole component
    std::unique_ptr<PitchStretchViewNav> pitchStretchView; // the tempo and pitch panel, made on first use
    std::unique_ptr<KavoCallOutBox> pitchStretchCallOut;   // the call-out the panel was last shown in

    juce::WeakReference<juce::Component> soundChooserBox; // call-out boxes of the last type choosers
    juce::WeakReference<juce::Component> tunerChooserBox;
    juce::WeakReference<juce::Component> metroChooserBox;
    std::unique_ptr<juce::DrawableRectangle> dropHighlightRect;
    std::unique_ptr<DrawableComponent> dropHighlight;
    juce::WeakReference<juce::Component> windowToFront; // brought to the front by timer 3
    std::array<TabIcons, numTabIconGroups> tabIcons;    // filled once the tab buttons exist
    std::unique_ptr<VisualTouchInterface> touchOverlay; // over everything, takes no clicks

private:
    void restoreLastUsedPage();
    void showInTunerTab (bool stringTuner);
    void decideStreaksCard();
    static void dismissCallOut (juce::WeakReference<juce::Component>& box);
    static void refreshDetachedPage (juce::ResizableWindow* window, bool relayout);
    static void refreshSoundWindow (SoundWindow* window, bool relayout);

    static MVWindowLayout& currentLayout();
    std::unique_ptr<SoundWindow>& soundWindowFor (TonePlayType type);
    bool isTabAvailable (int tab) const;
    void leaveTabIfCurrent (int tab);
    void updateTabButtonOpacity (int tab);
    void returnLentPage (juce::Component& page, int tab);
    void openAnalysisWindow (const MVAnalysisWindowState& state);
    void keepTouchOverlayOnTop();

    void tabButtonClicked (juce::TabBarButton& button, const juce::ModifierKeys& modifiers);
    void showTypeChooserForTab (int tab, const std::function<std::unique_ptr<juce::Component>()>& makeChooser,
                                bool& firstClick, bool& justSelected, juce::WeakReference<juce::Component>& box,
                                int timerId);
    void tabChanged (int newIndex);
    void showTabMenu (int tab);
    static void dismissCallOutOf (juce::Component* content);
    void bringToFrontLater (juce::Component* window);
    void buildTabIcons();

    void animateGesture (juce::Component&, juce::Rectangle<int> target, int durationMs);
    bool pullDownPageHoldsItsDrags() const;
    void settlePullDownPage (bool slideUp, int slideUpMs, int hideAfterMs);
    juce::Rectangle<int> mixerBounds (bool shown) const;

    std::unique_ptr<CountInOverlayAdapter> countInOverlay; // over countInView
    std::unique_ptr<juce::FileChooser> fileChooser;        // the open file dialog, until the next one
    int fileDialogSerial = 0;                              // the dialog whose answer is still awaited

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

/** The tab bar: six tabs at the bottom, whatever is detached. Its buttons follow
    the main component's click rule; a tab change is recorded there. */
class MainComponent::CustomTabbedComponent : public juce::TabbedComponent
{
public:
    class CustomTabBarButton;

    explicit CustomTabbedComponent (MainComponent& owner);
    ~CustomTabbedComponent() override;

    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;
    /** The tab's window-command menu at the mouse; none for Custom and Prefs. */
    void popupMenuClickOnTab (int tabIndex, const juce::String& tabName) override;
    juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex) override;

private:
    MainComponent& owner;

    JUCE_DECLARE_NON_COPYABLE (CustomTabbedComponent)
};

/** A tab button that takes the keyboard focus (the framework's do not) and hands
    its clicks to the main component's click rule. Its icon, when it has one, is an
    image component above the text. */
class MainComponent::CustomTabbedComponent::CustomTabBarButton : public juce::TabBarButton
{
public:
    CustomTabBarButton (MainComponent& owner, const juce::String& name, juce::TabbedButtonBar& bar);
    ~CustomTabBarButton() override;

    /** Gives the button its icon component (once); the button owns it. */
    juce::ImageComponent& addIconComponent();
    juce::ImageComponent* getIconComponent() const noexcept { return icon.get(); }

    void clicked (const juce::ModifierKeys& modifiers) override;
    void resized() override;

    /** The framework's own behaviour: select the tab, or its menu for a pop-up click. */
    void defaultClick (const juce::ModifierKeys& modifiers);

private:
    MainComponent& owner;
    std::unique_ptr<juce::ImageComponent> icon;

    JUCE_DECLARE_NON_COPYABLE (CustomTabBarButton)
};

/** The tooltip window of the main window: no tooltip while a pop-tip shows. */
class MainComponent::CustomTooltipWindow : public juce::TooltipWindow
{
public:
    static constexpr int delayMs = 700;

    CustomTooltipWindow (MainComponent& owner, juce::Component* parent);
    ~CustomTooltipWindow() override;

    juce::String getTipFor (juce::Component&) override;

private:
    MainComponent& owner;

    JUCE_DECLARE_NON_COPYABLE (CustomTooltipWindow)
};
