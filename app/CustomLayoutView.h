#pragma once

#include "app/LayoutPresetManagerComponent.h"
#include "pages/tuner/PitchStatsBar.h"
#include "state/CustomWindowLayoutState.h"
#include "widgets/DrawableComponent.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoChoiceButton.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"

#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The split-pane custom layout: the Custom tab of the main window and the content
    of every custom layout window. Its area below the top bar is divided by a binary
    tree of side-by-side and stacked splits; each leaf is a pane that hosts one page
    chosen from pageCodes. Above the panes sits the top bar (temperament, practice
    statistics, metronome) and the Presets button that saves and recalls whole
    arrangements.

    Every pane and divider is a direct child of the view; the tree only places them.
    Message thread only. */
class CustomLayoutView : public juce::Component,
                         public juce::Button::Listener,
                         public GenericItemChooser::Listener,
                         public juce::MultiTimer,
                         public juce::ChangeListener
{
public:
    class Pane;
    class PaneTree;

    /** How a page code builds its page. */
    enum class PageKind
    {
        empty,
        targetTuner,
        soundPage,
        analysis,
        metronome
    };

    struct PageCode
    {
        int code;
        const char* chooserText; // translated where shown
        PageKind kind;
        int variant; // the sound page's creator index, or the analysis plot type
    };

    /** The pages a pane can host, in chooser order; the code is what the settings store. */
    static const std::array<PageCode, 12> pageCodes;
    /** The entry of a code; null for 0 and for codes no page has. */
    static const PageCode* findPageCode (int code);

    CustomLayoutView();
    ~CustomLayoutView() override;

    /** Rebuilds the panes from a stored tree. */
    void restoreState (const MVCustomWindowLayoutState& state);
    /** One empty pane. */
    void clearAll();
    /** The tree as it stands, for the window layouts and the presets. */
    MVCustomWindowLayoutState computeState() const;

    void showLayoutManager();
    void showModalLayoutName();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void genericItemChooserSelected (GenericItemChooser*, int row) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback (int timerId) override;
    void buttonStateChanged (juce::Button*) override;

    void updateButtons();
    void updateMisc();
    void toggleTemperament();
    void showKeyTemperamentChooser();

    /** The host clock in seconds; the millisecond counter of the long press and of
        the time text is derived from it. Tests replace it. */
    std::function<double()> hostClock;

    static constexpr int topBarHeight = 64;
    static constexpr int tickTimerId = 0, tickMs = 50;
    static constexpr int longPressMs = 750;
    static constexpr int layoutManagerWidth = 360, layoutManagerHeight = 480;

    //==============================================================================
    std::unique_ptr<LayoutPresetManagerComponent::PresetTabComponent> layoutManagerPanel;
    std::unique_ptr<juce::CallOutBox> layoutManagerCallOut;
    std::unique_ptr<PaneTree> paneTree;

    KavoTextButton metronomeButton;
    KavoTextButton temperamentButton;
    KavoTextButton presetsButton;

    juce::Label metroStaticLabel, metroTempoLabel, temperamentStaticLabel, temperamentLabel, keyNoteLabel;
    juce::FlexBox statsColumn, topBar, timeRow;
    juce::FlexItem* statsItem = nullptr;
    juce::Label timeCounterLabel, streakdayslabel;
    juce::ImageComponent streakImage;
    PitchStatsBar pitchStatsBar;
    juce::Label tapStatsLabel, totalDurationLabel;
    DrawableComponent timedEventHighlight;

    double lastTimeTextUpdate = 0.0;
    bool statsPressed = false;
    juce::int64 longPressDeadline = 0; // milliseconds; 0: none pending
    bool longPressConsumed = false;

private:
    void buildTopBar();
    void layoutTopBar (int barHeight);
    void updateStatistics();
    void updateTimeText();
    void checkLongPress();
    juce::int64 millisecondCounter() const;
    juce::Rectangle<int> statsBounds() const;

    const bool showTimeStreaks; // read once: the column's rows are fixed at construction

    JUCE_DECLARE_WEAK_REFERENCEABLE (CustomLayoutView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLayoutView)
};

//==============================================================================
/** One pane: its button bar (split side by side, split stacked, page chooser,
    close) over the hosted page. */
class CustomLayoutView::Pane : public juce::Component, public juce::Button::Listener, public KavoChoiceButton::Listener
{
public:
    Pane();
    ~Pane() override;

    void visibilityChanged() override;
    void resized() override;
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override;
    void buttonClicked (juce::Button*) override;

    void setTargetTuner();
    void setStringTuner();
    void setPitchWheel();
    void setPitchGrid();
    void setKeyboard();
    void setAnalysis (int plotType);
    void setMetronome();
    /** Shows the page of a code from pageCodes; other codes leave the pane as it is. */
    void setPageCode (int code);
    void removeCurrentPage();
    static void addItemsToChoiceButton (KavoChoiceButton*);

    KavoDrawableButton closeButton, splitHorizontalButton, splitVerticalButton;
    KavoChoiceButton choiceButton;
    std::unique_ptr<KavoChoiceButton> centreChoiceButton;
    std::unique_ptr<juce::Component> page;
    int pageType = 0;
    bool isTopLeft = true;

    static constexpr int splitMinimum = 641; // a pane this long or longer may split
    static constexpr int topLeftLead = 130;  // room for the view's Presets button

private:
    void showPage (const PageCode&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pane)
};

//==============================================================================
/** A node of the pane tree: a leaf holds one pane, a split two children and the
    divider between them. */
class CustomLayoutView::PaneTree
{
public:
    class DragBar;

    PaneTree();
    ~PaneTree();

    void split (bool vertical, Pane*);
    void close (Pane*);
    void performLayout (juce::Rectangle<int> area, bool topLeft);
    /** Smallest pane width and height in the subtree. */
    juce::Point<int> smallestSize() const;
    MVCustomWindowLayoutState computeState() const;
    void restoreState (const MVCustomWindowLayoutState&, juce::Component* parent);
    void clearAll (juce::Component* parent);
    void makePane (juce::Component* parent);
    void visibilityChanged();

    /** Calls f on every pane, first child before second. */
    void forEachPane (const std::function<void (Pane&)>& f) const;

    std::unique_ptr<DragBar> dragBar;
    std::unique_ptr<PaneTree> second;
    std::unique_ptr<PaneTree> first;
    std::unique_ptr<Pane> pane;
    bool isVertical = false; // true: stacked, first above second
    float splitRatio = 0.5f; // the second child's share of the length
    juce::Rectangle<int> area;
    bool topLeft = false; // what the last layout passed in
    int barThickness = 8;

    /** Lines the warnings go to; standard output in the program. */
    static inline std::function<void (const juce::String&)> printWarning;

private:
    PaneTree* findLeaf (const Pane*);
    PaneTree* findParentOf (const Pane*);
    void makeDragBar (juce::Component* parent);

    JUCE_DECLARE_NON_COPYABLE (PaneTree)
};

//==============================================================================
/** The divider of a split node, dragged to change its ratio. */
class CustomLayoutView::PaneTree::DragBar : public juce::Component
{
public:
    explicit DragBar (PaneTree& owner);
    ~DragBar() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void resized() override;
    void setHighlight (bool on);

    PaneTree* ownerNode;
    float dragStartRatio = 0.5f;

    static constexpr int shrinkLimit = 320; // a pane this small may not shrink further

private:
    juce::DrawableRectangle rectangle;
    DrawableComponent drawn{ rectangle };

    JUCE_DECLARE_NON_COPYABLE (DragBar)
};
