// One pane of a custom layout: its button bar and the page it hosts.
#include "app/CustomLayoutView.h"
#include "pages/analysis/AnalysisPage.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/tonegen/ToneGenPage.h"
#include "pages/tuner/TunerPage.h"
#include "widgets/ResourceDrawings.h"

namespace
{
// Sizes in pixels that Pane::resized feeds to its flex boxes. The chooser has flex 1 and the two
// gaps beside it gapGrow each, so spare width goes mainly to the chooser until it reaches
// chooserMaxWidth.
struct PaneLayout
{
    static constexpr float button = 36.0f, gap = 4.0f, topGap = 4.0f, pageGap = 6.0f;
    static constexpr float chooserMinWidth = 100.0f, chooserMaxWidth = 250.0f, gapGrow = 0.1f;
    static constexpr float pageMin = 50.0f;
    static constexpr int centreWidth = 200, centreHeight = 24;
};

constexpr int drawableOnBackground = 3; // juce::DrawableButton::ImageOnButtonBackground

void setIcon (KavoDrawableButton& button, const char* drawing)
{
    auto image = ResourceDrawings::create (drawing);
    button.setImages (image.get());
}

// Indexed by PageCode::variant for the soundPage entries, so the order here must match those
// variants: Pitch Grid has variant 2 and finds pitchGridPane. A new sound page needs a creator
// here as well as a row in pageCodes.
constexpr ToneGenPage::Creator soundCreators[] = { ToneGenPage::Creator::stringTunerPane,
                                                   ToneGenPage::Creator::pitchWheelPane,
                                                   ToneGenPage::Creator::pitchGridPane,
                                                   ToneGenPage::Creator::keyboardPane };
} // namespace

// Lookups compare the code value, not the array position. Codes 6 to 10 must stay consecutive and
// in plot type order, because setAnalysis computes its code from the plot type.
const std::array<CustomLayoutView::PageCode, 12> CustomLayoutView::pageCodes{ {
    { 0, NEEDS_TRANS ("(none)"), PageKind::empty, 0 },
    { 1, NEEDS_TRANS ("Target Tuner"), PageKind::targetTuner, 0 },
    { 2, NEEDS_TRANS ("String Tuner"), PageKind::soundPage, 0 },
    { 3, NEEDS_TRANS ("Pitch Wheel"), PageKind::soundPage, 1 },
    { 4, NEEDS_TRANS ("Pitch Grid"), PageKind::soundPage, 2 },
    { 5, NEEDS_TRANS ("Keyboard"), PageKind::soundPage, 3 },
    { 6, NEEDS_TRANS ("Analysis - Waveform/Pitch"), PageKind::analysis, AnalysisPage::waveformPitchPlot },
    { 7, NEEDS_TRANS ("Analysis - Spectral"), PageKind::analysis, AnalysisPage::spectralPlot },
    { 8, NEEDS_TRANS ("Analysis - Harmonic"), PageKind::analysis, AnalysisPage::harmonicPlot },
    { 9, NEEDS_TRANS ("Analysis - Note Staff"), PageKind::analysis, AnalysisPage::noteStaffPlot },
    { 10, NEEDS_TRANS ("Analysis - Interval Trainer"), PageKind::analysis, AnalysisPage::intervalTrainerPlot },
    { 11, NEEDS_TRANS ("Metronome"), PageKind::metronome, 0 },
} };

// The returned pointer refers into the static table and stays valid. Callers treat null
// differently: setPageCode ignores the request, while choiceButtonSelected empties the pane.
const CustomLayoutView::PageCode* CustomLayoutView::findPageCode (int code)
{
    for (auto& entry : pageCodes)
        if (entry.code == code && entry.kind != PageKind::empty)
            return &entry;
    return nullptr;
}

//==============================================================================
CustomLayoutView::Pane::Pane()
    : closeButton ("closeButton", drawableOnBackground)
    , splitHorizontalButton ("splitHorizontalButton", drawableOnBackground)
    , splitVerticalButton ("splitVerticalButton", drawableOnBackground)
    , choiceButton (juce::translate ("Choose Display..."))
    , centreChoiceButton (std::make_unique<KavoChoiceButton> (juce::translate ("Choose Display...")))
{
    setIcon (closeButton, "close-cross.svg");
    setIcon (splitHorizontalButton, "layout_split_side.svg");
    setIcon (splitVerticalButton, "layout_split_stacked.svg");
    for (auto* b : { &closeButton, &splitHorizontalButton, &splitVerticalButton })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
    }
    addItemsToChoiceButton (&choiceButton);
    choiceButton.addListener (this);
    addAndMakeVisible (choiceButton);
    // A second chooser in the middle of a pane that has not yet shown a page. removeCurrentPage
    // destroys it when the first page arrives and nothing here recreates it, so code using it has
    // to check for null.
    addItemsToChoiceButton (centreChoiceButton.get());
    centreChoiceButton->addListener (this);
    addAndMakeVisible (*centreChoiceButton);
}

// Detaches and deletes the page while the pane is still whole, instead of leaving it to member
// destruction.
CustomLayoutView::Pane::~Pane()
{
    removeCurrentPage();
}

// The item ids are the page codes themselves, so choiceButtonSelected can pass its id straight to
// findPageCode.
void CustomLayoutView::Pane::addItemsToChoiceButton (KavoChoiceButton* button)
{
    for (auto& entry : pageCodes)
        button->addItem (juce::translate (entry.chooserText), entry.code);
}

// JUCE calls this only on the component whose own visible flag changed, so the page has to be told
// by hand.
void CustomLayoutView::Pane::visibilityChanged()
{
    if (page != nullptr)
        page->visibilityChanged();
}

// The flex boxes are rebuilt on each call, so a page that came or went since the last layout needs
// no bookkeeping. Without a page the column holds just the button bar.
void CustomLayoutView::Pane::resized()
{
    using L = PaneLayout;
    juce::FlexBox bar;
    bar.flexDirection = juce::FlexBox::Direction::row;
    // The top left pane starts its bar further right. With every item at its minimum the bar needs
    // 130+36+4+36+4+100+4+36+4 = 354 pixels there, and 228 in other panes.
    bar.items.add (juce::FlexItem (isTopLeft ? (float)topLeftLead : L::gap, L::button));
    bar.items.add (juce::FlexItem (splitHorizontalButton).withWidth (L::button).withHeight (L::button));
    bar.items.add (juce::FlexItem (L::gap, L::button));
    bar.items.add (juce::FlexItem (splitVerticalButton).withWidth (L::button).withHeight (L::button));
    bar.items.add (juce::FlexItem (L::gap, L::button).withFlex (L::gapGrow));
    // Example: a bar 348 wide that is not top left has 120 pixels to spare over its minimum of
    // 228. Shared 1 : 0.1 : 0.1, the chooser gains 100 and becomes 200 wide, and each neighbouring
    // gap gains 10.
    bar.items.add (juce::FlexItem (choiceButton)
                       .withWidth (L::chooserMinWidth)
                       .withMinWidth (L::chooserMinWidth)
                       .withMaxWidth (L::chooserMaxWidth)
                       .withHeight (L::button)
                       .withFlex (1.0f));
    bar.items.add (juce::FlexItem (L::gap, L::button).withFlex (L::gapGrow));
    bar.items.add (juce::FlexItem (closeButton).withWidth (L::button).withHeight (L::button));
    bar.items.add (juce::FlexItem (L::gap, L::button));

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.items.add (juce::FlexItem (L::gap, L::topGap));
    // The bar has no flex and keeps its 36 pixels, so the page receives all remaining height: in a
    // pane 400 high, 400-4-36-6 = 354.
    column.items.add (juce::FlexItem (bar).withMinWidth (L::button).withMinHeight (L::button).withHeight (L::button));
    column.items.add (juce::FlexItem (L::gap, L::pageGap));
    if (page != nullptr)
        column.items.add (juce::FlexItem (*page).withMinWidth (L::pageMin).withMinHeight (L::pageMin).withFlex (1.0f));
    column.performLayout (getLocalBounds());

    if (centreChoiceButton != nullptr)
        centreChoiceButton->setBounds ((getWidth() - L::centreWidth) / 2, (getHeight() - L::centreHeight) / 2,
                                       L::centreWidth, L::centreHeight);

    // Each direction is judged by its own length, again after each resize: at 640 pixels wide the
    // side by side split is disabled, at 641 enabled.
    splitHorizontalButton.setEnabled (getWidth() >= splitMinimum);
    splitVerticalButton.setEnabled (getHeight() >= splitMinimum);
}

// Handles both choosers. pageType is set before the lookup, so that "(none)" is recorded as 0
// although it has no page to show.
void CustomLayoutView::Pane::choiceButtonSelected (KavoChoiceButton*, int, int id)
{
    pageType = id;
    if (findPageCode (id) != nullptr)
    {
        setPageCode (id);
        return;
    }
    // "(none)": the pane is stored empty, so it shows empty too.
    if (page != nullptr)
    {
        // The centre chooser needs no handling here: showPage removed it before this page was
        // created.
        removeChildComponent (page.get());
        page.reset();
        resized();
    }
}

void CustomLayoutView::Pane::buttonClicked (juce::Button* b)
{
    // Panes are direct children of the view, so the parent is the view itself; a detached pane
    // ignores its clicks.
    auto* view = dynamic_cast<CustomLayoutView*> (getParentComponent());
    if (view == nullptr || view->paneTree == nullptr)
        return;
    // Closing deletes this pane: only the view is used afterwards.
    juce::Component::SafePointer<CustomLayoutView> safeView (view);
    if (b == &closeButton)
        view->paneTree->close (this);
    else if (b == &splitHorizontalButton)
        view->paneTree->split (false, this);
    else if (b == &splitVerticalButton)
        view->paneTree->split (true, this);
    else
        return;
    // New or surviving panes have no correct bounds until the view lays out the changed tree.
    if (safeView != nullptr)
        safeView->resized();
}

// Leaves pageType and the layout untouched; the caller updates both. With neither a page nor a
// centre chooser present it does nothing.
void CustomLayoutView::Pane::removeCurrentPage()
{
    if (page != nullptr)
    {
        removeChildComponent (page.get());
        page.reset();
    }
    if (centreChoiceButton != nullptr)
    {
        removeChildComponent (centreChoiceButton.get());
        centreChoiceButton.reset();
    }
}

void CustomLayoutView::Pane::setPageCode (int code)
{
    if (auto* entry = findPageCode (code))
        showPage (*entry);
}

// The old page is destroyed before the new one is built, so a pane does not hold two pages at
// once.
void CustomLayoutView::Pane::showPage (const PageCode& entry)
{
    removeCurrentPage();
    pageType = entry.code;
    switch (entry.kind)
    {
    case PageKind::targetTuner:
    {
        auto tuner = std::make_unique<TunerPage> (false);
        tuner->hideTunerModeButton();
        page = std::move (tuner);
        break;
    }
    case PageKind::soundPage:
        page = ToneGenPage::create (soundCreators[entry.variant]);
        break;
    case PageKind::analysis:
    {
        auto analysis = std::make_unique<AnalysisPage> (false, false);
        analysis->setActivePlotType ((AnalysisPage::PlotType)entry.variant);
        auto* raw = analysis.get();
        page = std::move (analysis);
        // Attached early so that activateStuff runs on a page already inside the pane; the parent
        // check after the switch then avoids adding it twice.
        addAndMakeVisible (*page);
        raw->activateStuff();
        break;
    }
    case PageKind::metronome:
        page = std::make_unique<MetronomePage>();
        break;
    // findPageCode filters this kind out. Returning keeps the null page from being dereferenced
    // below.
    case PageKind::empty:
        return;
    }
    if (page->getParentComponent() != this)
        addAndMakeVisible (*page);
    // addAndMakeVisible sets the visible flag before it attaches the child, so this repeats the
    // page's visibility handling once it has a parent.
    page->visibilityChanged();
    // Keeps the bar's chooser in step when the page was picked elsewhere, such as in the centre
    // chooser or through a setter.
    choiceButton.setSelectedId (entry.code);
    resized();
}

void CustomLayoutView::Pane::setTargetTuner()
{
    setPageCode (1);
}
void CustomLayoutView::Pane::setStringTuner()
{
    setPageCode (2);
}
void CustomLayoutView::Pane::setPitchWheel()
{
    setPageCode (3);
}
void CustomLayoutView::Pane::setPitchGrid()
{
    setPageCode (4);
}
void CustomLayoutView::Pane::setKeyboard()
{
    setPageCode (5);
}
// Valid plot types are 0 to 4: 2 gives code 8, Analysis - Harmonic. Code 11, directly after the
// analysis range, is the metronome.
void CustomLayoutView::Pane::setAnalysis (int plotType)
{
    setPageCode (6 + plotType);
}
void CustomLayoutView::Pane::setMetronome()
{
    setPageCode (11);
}
