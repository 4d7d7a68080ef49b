// The collection editor's construction, refresh, row pool and layout.
#include "pages/exercises/AutoExerciseGroupEditView.h"

#include "controller/ActionBridge.h"
#include "pages/exercises/ExerciseExport.h"
#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"
#include "widgets/TextCase.h"

namespace
{
// Builds and lays out a scrolling list of exercise rows with a fixed save bar over its top and a
// toolbar below it. Data flows one way: updateState reads the play state and the collection behind
// group(), updatePresets fits the pooled rows to it, and resized rebuilds the flex boxes through
// updateLayout and then positions everything. The boxes refer to the row components directly, so
// after the pool changes updateLayout has to run before the rows are laid out again. Selection
// lives in the rows, not in the collection.
constexpr float headingFont = 14.0f, headingAlpha = 0.75f, titleFont = 12.0f;
constexpr juce::uint32 toggledText = 0xff66ccff;

// Width and height are minimums; a grow of 0 gives the item no share of the space left over along
// the box's main axis.
juce::FlexItem item (juce::Component& c, float w, float h, float grow = 0.0f)
{
    return juce::FlexItem (c).withMinWidth (w).withMinHeight (h).withFlex (grow);
}

// With both backgrounds and the outline transparent, the toggled state shows only in the text
// colour.
void makePlain (KavoTextButton& b)
{
    b.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    b.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    b.setColour (juce::TextButton::textColourOnId, juce::Colour (toggledText));
    b.setColour (KavoTextButton::outlineColourId, juce::Colours::transparentBlack);
}
} // namespace

AutoExerciseGroupEditView::AutoExerciseGroupEditView()
    : shareExported (ExerciseExport::share)
    , editButton (TRANS ("Edit"))
    , selectButton (TRANS ("Select"))
    , saveButton (TRANS ("Save"))
    , playStopButton ("metroToggle", juce::DrawableButton::ImageFitted)
    , trashButton ("trash", juce::DrawableButton::ImageFitted)
    , shareButton ("export", juce::DrawableButton::ImageFitted)
    , playIcon (ResourceDrawings::create ("metronome-play.svg"))
    , stopIcon (ResourceDrawings::create ("metronome-stop.svg"))
    , trashIcon (ResourceDrawings::create ("exercise_trash.svg"))
    , shareIcon (ResourceDrawings::create ("share.svg"))
{
    makePlain (editButton);
    makePlain (selectButton);
    // The play image matches the initial showingStop of false; updateState swaps images only when
    // that flag has to change.
    playStopButton.setImages (playIcon.get());
    trashButton.setImages (trashIcon.get());
    shareButton.setImages (shareIcon.get());

    heading.setText (TextCase::upper (TRANS ("Load Exercise")), juce::dontSendNotification);
    heading.setFont (juce::Font (headingFont));
    heading.setJustificationType (juce::Justification::centredLeft);
    heading.setAlpha (headingAlpha);
    heading.setInterceptsMouseClicks (false, false);

    title.setText (TRANS ("Select exercise(s)"), juce::dontSendNotification);
    title.setFont (juce::Font (titleFont));
    title.setJustificationType (juce::Justification::centred);
    title.setColour (juce::Label::textColourId, juce::Colour (Colours::title));

    for (juce::Button* b : std::initializer_list<juce::Button*>{ &editButton, &selectButton, &saveButton,
                                                                 &playStopButton, &trashButton, &shareButton })
        b->addListener (this);

    listContent.addAndMakeVisible (heading);
    listContent.addAndMakeVisible (rowsBlock);
    // False keeps ownership here: listContent is a member, and a viewport that owned it would
    // delete it a second time.
    list.setViewedComponent (&listContent, false);
    list.setScrollBarsShown (true, false);
    list.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible (list);

    // Added hidden; updateLayout at the end of the constructor shows the ones that belong to the
    // current mode.
    for (juce::Component* c : std::initializer_list<juce::Component*>{ &selectButton, &playStopButton, &editButton,
                                                                       &shareButton, &title, &trashButton })
        toolbar.addChildComponent (c);
    addAndMakeVisible (toolbar);

    // The background is added before the bar, so it lies behind the button. Both are children of
    // this view rather than of listContent, which is why they stay put while the rows scroll
    // beneath them.
    saveBarBackground.setFill (juce::Colour (Colours::saveBar));
    saveBarBackground.setStrokeThickness (0.0f);
    saveBarBackground.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (saveBarBackground);
    saveBar.addAndMakeVisible (saveButton);
    addAndMakeVisible (saveBar);

    AppState::getInstance()->presetGroupsBroadcaster.addChangeListener (this);
    updateLayout();
}

AutoExerciseGroupEditView::~AutoExerciseGroupEditView()
{
    // The broadcaster belongs to the application state and can outlive this view, so it must not
    // keep a pointer to it.
    AppState::getInstance()->presetGroupsBroadcaster.removeChangeListener (this);
}

DroneSequencePresetGroup& AutoExerciseGroupEditView::group() const
{
    // The result is dereferenced unchecked, so groupIndex must name an existing collection before
    // anything here calls this. The constructor does not, which lets the owner set the index after
    // construction.
    return *AppState::getInstance()->config.getDroneSeqGroup (groupIndex);
}

int AutoExerciseGroupEditView::numSelected() const
{
    int n = 0;
    for (const auto* row : rows)
        n += row->selected ? 1 : 0;
    return n;
}

juce::Component& AutoExerciseGroupEditView::topLevel()
{
    // Never null: JUCE returns the component itself when it has no parent.
    return *getTopLevelComponent();
}

void AutoExerciseGroupEditView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (Colours::background));
}

void AutoExerciseGroupEditView::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A change that arrives while the view is hidden is dropped, not queued; the rows stay as they
    // were until another refresh, so showing the view again calls for updateState.
    if (isShowing())
        updateState();
}

//==============================================================================
void AutoExerciseGroupEditView::updateState()
{
    auto* bridge = AppState::getInstance()->actionBridge;
    // Without a bridge the metronome counts as stopped.
    const bool running = bridge != nullptr && bridge->isMetronomeEnabled();
    if (running != showingStop)
    {
        showingStop = running;
        playStopButton.setImages (running ? stopIcon.get() : playIcon.get());
    }
    updatePresets();
    // Called directly because the size may be unchanged while the number of rows is not; it also
    // renews the pointers to rows held by rowsBox.
    resized();
}

void AutoExerciseGroupEditView::updatePresets()
{
    // All rows are detached first and added again in index order below, which also undoes the
    // stacking left by a dragged row that was brought to the front.
    rowsBlock.removeAllChildren();
    auto& g = group();
    const int n = g.getNumPresets();
    // Surplus rows are deleted from the end, so a pointer to a row may dangle after this. With 5
    // rows and 3 exercises, rows 3 and 4 go and rows 0 to 2 are reused.
    if (rows.size() > n)
        rows.removeRange (n, rows.size() - n);
    while (rows.size() < n)
        rows.add (new AutoExercisePresetRow());

    for (int i = 0; i < n; ++i)
    {
        auto& row = *rows[i];
        row.index = i;
        row.groupIndex = groupIndex;
        row.selectMode = selectMode;
        const auto& name = g.getPreset (i).name;
        if (row.nameLabel.getText() != name)
            row.nameLabel.setText (name, juce::dontSendNotification);
        row.updateState();
        row.dragged = false;
        row.updateLayout();
        // A reused row already has this view as its listener from an earlier pass.
        if (!row.hasListener (this))
            row.addListener (this);
        rowsBlock.addAndMakeVisible (row);
    }
    if (selectMode)
        updateSelectionTitle();
}

void AutoExerciseGroupEditView::updateSelectionTitle()
{
    const int n = numSelected();
    const auto text = n > 0 ? juce::String (n) + " " + TRANS ("selected") : TRANS ("Select exercise(s)");
    if (title.getText() != text)
        title.setText (text, juce::dontSendNotification);
    shareButton.setEnabled (n > 0);
    trashButton.setEnabled (n > 0);
}

//==============================================================================
void AutoExerciseGroupEditView::updateLayout()
{
    // Only describes the layout and sets visibility; nothing moves until performLayout runs in
    // resized or layOutRows. Each box is reset first, since items would otherwise pile up with
    // every call.
    mainBox = {};
    mainBox.flexDirection = juce::FlexBox::Direction::column;
    mainBox.items.add (item (list, 100, 100, 1));
    mainBox.items.add (item (toolbar, 100, Layout::toolbarHeight).withMaxHeight (Layout::toolbarHeight));

    const int n = rows.size();
    contentBox = {};
    contentBox.flexDirection = juce::FlexBox::Direction::column;
    contentBox.items.add (juce::FlexItem().withHeight (Layout::saveBarHeight)); // the band under the save bar
    contentBox.items.add (item (heading, 0, Layout::headingHeight)
                              .withMaxHeight (Layout::headingHeight)
                              .withMargin (Layout::headingMargin));
    // Has to agree with the height computed in resized: 5 rows give 40 * 5 + 2 = 202.
    const float rowsHeight = (float)(Layout::rowPitch * n + Layout::rowsExtra);
    contentBox.items.add (item (rowsBlock, 0, rowsHeight).withMaxHeight (rowsHeight));

    saveBarBox = {};
    saveBarBox.flexDirection = juce::FlexBox::Direction::row;
    saveBarBox.items.add (juce::FlexItem().withMinWidth (10).withMinHeight (5));
    // The button takes one part of the spare width for every two the spacer takes, until it
    // reaches 150.
    saveBarBox.items.add (item (saveButton, 100, 36, 0.5f).withMaxWidth (150).withMargin (3));
    saveBarBox.items.add (juce::FlexItem().withMinHeight (5).withFlex (1));

    rowsBox = {};
    rowsBox.flexDirection = juce::FlexBox::Direction::column;
    for (auto* row : rows)
        rowsBox.items.add (
            item (*row, 60, Layout::rowHeight).withMaxHeight (Layout::rowHeight).withMargin (Layout::rowMargin));

    toolbarBox = {};
    toolbarBox.flexDirection = juce::FlexBox::Direction::row;
    toolbarBox.alignItems = juce::FlexBox::AlignItems::center;
    toolbarBox.items.add (item (selectButton, 54, 32).withMaxHeight (44).withMargin (2));
    if (selectMode)
    {
        toolbarBox.items.add (item (shareButton, 70, 32).withMargin (1));
        toolbarBox.items.add (item (title, 50, 32, 1).withMargin (1));
        toolbarBox.items.add (item (trashButton, 70, 32).withMargin (1));
    }
    else
    {
        // Equal spacers on both sides keep the play button between Select and Edit.
        toolbarBox.items.add (juce::FlexItem().withMinHeight (32).withFlex (1));
        toolbarBox.items.add (item (playStopButton, 46, 32).withMargin (2));
        toolbarBox.items.add (juce::FlexItem().withMinHeight (32).withFlex (1));
        toolbarBox.items.add (item (editButton, 40, 32).withMargin (2));
    }
    // Components left out of toolbarBox keep their old bounds, so they must be hidden or they
    // would overlap those of the active mode.
    for (juce::Component* c :
         { (juce::Component*)&shareButton, (juce::Component*)&trashButton, (juce::Component*)&title })
        c->setVisible (selectMode);
    playStopButton.setVisible (!selectMode);
    editButton.setVisible (!selectMode);
    selectButton.setVisible (true);
}

void AutoExerciseGroupEditView::layOutRows()
{
    // Puts rows into their slots without touching scroll position or toolbar. Row i starts at y =
    // 40 * i + 1, the same formula the drag handler uses.
    rowsBox.performLayout (rowsBlock.getLocalBounds());
}

void AutoExerciseGroupEditView::resized()
{
    // Read before the content is resized, which can shift the view, and restored as the last step.
    const int scrolledTo = list.getViewPositionY();
    updateLayout();
    // Must come first: the list's new width and position determine the content and save bar below.
    mainBox.performLayout (getLocalBounds());

    // Leaves room for the scroll bar; the clamp covers a list that has no size yet.
    const int width = juce::jmax (0, list.getWidth() - list.getScrollBarThickness());
    const int n = rows.size();
    // Sum of the contentBox parts: 5 rows give 48 + 24 + 4 + 200 + 2 = 278.
    const int height = Layout::saveBarHeight + Layout::headingHeight + 2 * Layout::headingMargin +
                       Layout::rowPitch * n + Layout::rowsExtra;
    listContent.setSize (width, height);
    contentBox.performLayout (listContent.getLocalBounds());
    layOutRows();
    toolbarBox.performLayout (toolbar.getLocalBounds());

    // The bar covers the empty band that starts the content, so at scroll position 0 the heading
    // is visible just below it. Its width stops short of the scroll bar.
    saveBar.setBounds (list.getX(), list.getY(), width, Layout::saveBarHeight);
    saveBarBox.performLayout (saveBar.getLocalBounds());
    saveBarBackground.setRectangle (saveBar.getBounds().toFloat());

    list.setViewPosition (0, scrolledTo);
}
