/*
 * Lets the user pick a meter from five lists, of which either the three meter lists or the two
 * number lists show. A click goes from the list's model to rowClicked(), which brings meterCode,
 * topCount and noteBase into step and tells the listeners, then either asks to be closed or calls
 * updateSelection(). That method carries the public fields over to the buttons and lists, and has
 * to run after an outside change to them. The models, the lists and the targets of the selection
 * share one index, the MeterMode number, so their order must stay the same.
 */
#include "pages/metronome/MeterChooser.h"

#include "model/MeterSubdivInfo.h"
#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

namespace
{
struct ChooserLayout
{
    int initialWidth = 165;
    int initialHeight = 92;
    int rowHeight = 44;
    float rowFontHeight = 24.0f;
    float rowTextX = 4.0f;
    float minRowTextScale = 0.6f;
    float segmentTextHeight = 18.0f;
    float autoHideImageFraction = 0.7f;

    // Minimum sizes of the flex items; the header row and the lists share the width.
    float headerMinWidth = 100.0f, headerMinHeight = 40.0f, headerMargin = 3.0f;
    // Equals toggleGap plus toggleWidth, 6 + 40, the space taken to the right of the segments;
    // change the three together.
    float segmentsLeadWidth = 46.0f; // balances the toggle so the segments sit centred
    float segmentMinWidth = 50.0f;
    float itemMinHeight = 20.0f;
    float toggleGap = 6.0f, toggleWidth = 40.0f;
    float headerGapWidth = 8.0f, headerGapHeight = 4.0f;
    float listsMinWidth = 100.0f, listsMinHeight = 40.0f, listsMargin = 1.0f;
    float listMinWidth = 80.0f, listGap = 8.0f;
    float lastListGrow = 1.3f; // the grouped meters have the longest texts
    float outlineCorner = 8.0f;
};
constexpr ChooserLayout layout;

// ARGB values whose top byte is the opacity: 0xcc is 80 %, so a selected row lets some of the list
// background through.
struct ChooserColours
{
    juce::uint32 listBackground = 0xff0d0d0d;
    juce::uint32 listText = 0xccf5f5f5;
    juce::uint32 rowText = 0xccffffff;
    juce::uint32 selectedRow = 0xcc336699;
    juce::uint32 separator = 0x4c4c4c4c;
    juce::uint32 segmentOn = 0xff336699;
    juce::uint32 outlineStroke = 0xbf99ff99;
    juce::uint32 autoHideOn = 0xb2336699;
};
constexpr ChooserColours colours;

constexpr int segmentRadioGroup = 1;
constexpr int maxTopCount = 32;
constexpr std::array<int, 4> noteBaseValues{ 2, 4, 8, 16 };

const char* const autoHideIcon = "list-autohide.svg";

// Looked up afresh at each call and possibly null, which both callers test before use.
const MeterSubdivInfo* catalogue()
{
    return AppState::getInstance()->meterSubdivInfo;
}

// Divides the five modes between the two panels: true for the lists under "Meters", false for the
// top counts and note bases.
bool isMeterList (MeterChooser::MeterListModel::MeterMode mode)
{
    return mode == MeterChooser::MeterListModel::quarterAndHalf || mode == MeterChooser::MeterListModel::eighths ||
           mode == MeterChooser::MeterListModel::groupedAndSixteenths;
}
} // namespace

//==============================================================================
MeterChooser::MeterListModel::MeterListModel (MeterChooser& owner, MeterMode m)
    : chooser (owner)
    , mode (m)
{
    // Without a catalogue nothing can be picked, the number lists included.
    const auto* info = catalogue();
    if (info == nullptr)
        return;

    // Adds the text and the code together, so that one row number fits both rowTexts and
    // rowValues.
    const auto addMeters = [this, info] (const std::vector<int>& codes)
    {
        for (int code : codes)
        {
            rowTexts.add (info->meterStringForCode (code));
            rowValues.add (code);
        }
    };

    switch (mode)
    {
    case quarterAndHalf:
        addMeters (info->quarterMeterCodes);
        addMeters (info->halfMeterCodes);
        break;
    case eighths:
        addMeters (info->eighthMeterCodes);
        break;
    case groupedAndSixteenths:
        addMeters (info->groupedEighthMeterCodes);
        addMeters (info->sixteenthMeterCodes);
        break;
    case topCounts:
        for (int count = 1; count <= maxTopCount; ++count)
        {
            rowTexts.add (juce::String (count));
            rowValues.add (count);
        }
        break;
    case noteBases:
        for (int base : noteBaseValues)
        {
            rowTexts.add (juce::String (base));
            rowValues.add (base);
        }
        break;
    }
}

int MeterChooser::MeterListModel::getNumRows()
{
    return rowValues.size();
}

std::optional<int> MeterChooser::MeterListModel::valueForRow (int row) const
{
    if (row < 0 || row >= rowValues.size())
        return std::nullopt;
    return rowValues[row];
}

int MeterChooser::MeterListModel::rowForValue (int value) const
{
    // The inverse of valueForRow(): among the note bases 8 gives row 2, while a value the list
    // lacks, such as 3, gives -1 and leaves the list without a selection.
    return rowValues.indexOf (value);
}

void MeterChooser::MeterListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= rowTexts.size())
        return;
    if (selected)
    {
        g.setColour (chooser.findColour (selectedRowColourId));
        g.fillRect (0, 0, width, height);
    }
    // Drawn after the selection background, so the line also shows on a selected row; in a row 44
    // high it lies at y = 43.
    g.setColour (chooser.findColour (separatorColourId));
    g.fillRect (0, height - 1, width, 1);

    const int textX = (int)layout.rowTextX;
    g.setColour (chooser.findColour (rowTextColourId));
    g.setFont (chooser.rowFont);
    // A long text is squeezed to no less than 60 % of its width before it is cut short.
    g.drawFittedText (rowTexts[row], textX, 0, width - textX, height, juce::Justification::centredLeft, 1,
                      layout.minRowTextScale);
}

juce::String MeterChooser::MeterListModel::getNameForRow (int row)
{
    const auto value = valueForRow (row);
    const auto* info = catalogue();
    if (!value.has_value() || info == nullptr)
        return {};
    switch (mode)
    {
    case quarterAndHalf:
    case eighths:
    case groupedAndSixteenths:
        return info->meterStringForCode (*value);
    case topCounts:
    {
        // A top count names a whole meter only together with the chooser's present note base, so
        // the same row changes its name when noteBase changes. The painted text stays the bare
        // number from rowTexts.
        const int code = meterCodeForTopCount (*value, chooser.noteBase);
        return code != 0 ? info->meterStringForCode (code) : juce::String();
    }
    case noteBases:
        break;
    }
    return {};
}

void MeterChooser::MeterListModel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    chooser.rowClicked (mode, row);
}

//==============================================================================
MeterChooser::MeterChooser()
    : segmentLookAndFeel (layout.segmentTextHeight)
    , metersButton (TRANS ("Meters"))
    , topBottomButton ("# / #", "# / #")
    , autoHideButton (TRANS ("Delete Tempo Item"), juce::DrawableButton::ImageFitted)
    , rowFont (layout.rowFontHeight)
{
    // The models come first because the next loop hands them to the lists. Each keeps a reference
    // to this chooser, whose colours, font and note base it reads later.
    for (int i = 0; i < numLists; ++i)
        models[(size_t)i] = std::make_unique<MeterListModel> (*this, static_cast<MeterListModel::MeterMode> (i));

    for (int i = 0; i < numLists; ++i)
    {
        auto& list = lists[(size_t)i];
        list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
        list.setColour (juce::ListBox::backgroundColourId, juce::Colour (colours.listBackground));
        list.setColour (juce::ListBox::textColourId, juce::Colour (colours.listText));
        list.setOutlineThickness (0);
        if (auto* viewport = list.getViewport())
        {
            viewport->setScrollBarsShown (true, false, false, false);
            // A mouse scrolls with the bar and the wheel; only touch input drags the rows.
            viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::nonHover);
        }
        list.setMultipleSelectionEnabled (false);
        list.setRowHeight (layout.rowHeight);
        list.setModel (models[(size_t)i].get());
        // All five lists become children once; from here on only their visibility changes, first
        // to suit the initial "Meters" panel and later in updateSelection().
        if (isMeterList (static_cast<MeterListModel::MeterMode> (i)))
            addAndMakeVisible (list);
        else
            addChildComponent (list);
    }

    setColour (rowTextColourId, juce::Colour (colours.rowText));
    setColour (selectedRowColourId, juce::Colour (colours.selectedRow));
    setColour (separatorColourId, juce::Colour (colours.separator));

    for (auto* segment : { &metersButton, &topBottomButton })
    {
        // The shared radio group makes switching one segment on switch the other off. A click does
        // not toggle a segment by itself; setMode() does that.
        segment->setRadioGroupId (segmentRadioGroup);
        segment->setColour (juce::TextButton::buttonOnColourId, juce::Colour (colours.segmentOn));
        segment->setLookAndFeel (&segmentLookAndFeel);
        addAndMakeVisible (segment);
    }
    metersButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    topBottomButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    metersButton.onClick = [this] { setMode (false); };
    topBottomButton.onClick = [this] { setMode (true); };

    outline.setFill (juce::Colours::transparentBlack);
    outline.setStrokeFill (juce::Colour (colours.outlineStroke));
    outline.setStrokeThickness (1.0f);
    // The outline's component covers the whole chooser and lies above the lists and segments, so
    // it has to let clicks through to them.
    outlineComponent.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (outlineComponent);

    autoHideButton.imageFraction = layout.autoHideImageFraction;
    if (auto icon = ResourceDrawings::create (autoHideIcon))
        autoHideButton.setImages (icon.get());
    autoHideButton.setClickingTogglesState (true);
    autoHideButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (colours.autoHideOn));
    autoHideButton.onClick = [this]
    {
        // The button has already flipped its state when onClick runs, so this reads the new value.
        autoHide = autoHideButton.getToggleState();
        listeners.call ([this] (Listener& l) { l.meterChooserHideChanged (this); });
    };
    addAndMakeVisible (autoHideButton);

    updateSelection();
    setSize (layout.initialWidth, layout.initialHeight);
}

MeterChooser::~MeterChooser()
{
    // Buttons and lists hold plain pointers to the look-and-feel and the models. Clearing them
    // here keeps the teardown independent of the order in which the members are declared.
    for (auto* segment : { &metersButton, &topBottomButton })
        segment->setLookAndFeel (nullptr);
    for (auto& list : lists)
        list.setModel (nullptr);
}

void MeterChooser::paint (juce::Graphics&)
{
    // The lists and buttons paint themselves.
}

//==============================================================================
int MeterChooser::noteBaseForMeterCode (int code) noexcept
{
    if (code >= 300 && code <= 500)
        return 8;
    if (code >= 100 && code <= 199)
        return 2;
    if (code >= 501)
        return 16;
    // Reached by 200 to 299, and also by everything below 100, so code 0, which stands for no
    // catalogue meter, counts as quarters.
    return 4;
}

// Each code returned here maps back to its own base in noteBaseForMeterCode(): 100 to 2, 200 to 4,
// 418 to 8 and 501 to 16. Keep the two in agreement when a range changes.
int MeterChooser::familyCodeForNoteBase (int base) noexcept
{
    switch (base)
    {
    case 2:
        return 100;
    case 4:
        return 200;
    case 8:
        return 418;
    case 16:
        return 501;
    default:
        return 0;
    }
}

int MeterChooser::meterCodeForTopCount (int count, int base) noexcept
{
    // The family tells the catalogue which note value is meant: 7 over 8 is looked up as count 7
    // in family 418. A base without a family gives 0 with no lookup.
    const int family = familyCodeForNoteBase (base);
    return family != 0 ? MeterSubdivInfo::getMeterCodeForBeatsPerBar (count, family) : 0;
}

//==============================================================================
void MeterChooser::updateSelection()
{
    // The toggles are set without notification, so bringing them into line with the fields does
    // not run the click handlers or reach the listeners.
    autoHideButton.setToggleState (autoHide, juce::dontSendNotification);
    autoHideButton.setVisible (showAutoHideButton);
    topBottomButton.setToggleState (selectTopBot, juce::dontSendNotification);
    metersButton.setToggleState (!selectTopBot, juce::dontSendNotification);

    for (int i = 0; i < numLists; ++i)
        lists[(size_t)i].setVisible (isMeterList (static_cast<MeterListModel::MeterMode> (i)) != selectTopBot);
    // Called directly because switching panels leaves the size as it is, and an unchanged size
    // would trigger no layout.
    resized();

    // Selected after the layout, so that the chosen row is scrolled into the list's
    // final height.
    const std::array<int, numLists> targets{ meterCode, meterCode, meterCode, topCount, noteBase };
    // With the initial fields the top counts select row 3 (the 4) and the note bases row 1 (also
    // 4). The three meter lists all look for meterCode, and a list that lacks it loses its
    // selection, so an earlier pick does not linger there. Hidden lists are updated too. The
    // models ignore selectedRowsChanged, so selecting a row here does not count as a pick.
    for (int i = 0; i < numLists; ++i)
    {
        auto& list = lists[(size_t)i];
        const int row = models[(size_t)i]->rowForValue (targets[(size_t)i]);
        if (row >= 0)
        {
            // selectRow scrolls only to a row it newly selects; a row kept selected
            // may have been scrolled away since.
            list.selectRow (row, false, true);
            list.scrollToEnsureRowIsOnscreen (row);
        }
        else
            list.deselectAllRows();
    }
}

// Runs for every click on a segment, even the one already on. The choice itself stays untouched.
// The listeners hear of the new mode before the panels switch, so fields they change in the call
// are taken up by updateSelection().
void MeterChooser::setMode (bool topBottom)
{
    selectTopBot = topBottom;
    (topBottom ? topBottomButton : metersButton).setToggleState (true, juce::dontSendNotification);
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (Listener& l) { l.meterChooserModeChanged (this); });
    if (checker.shouldBailOut())
        return;
    updateSelection();
}

void MeterChooser::rowClicked (MeterListModel::MeterMode mode, int row)
{
    // A row beyond the rows has no value.
    const auto value = models[(size_t)mode]->valueForRow (row);

    // Keeps the three fields in step: a picked meter sets the top count and note base, and a
    // picked number recomputes the meter code from both numbers.
    switch (mode)
    {
    case MeterListModel::quarterAndHalf:
    case MeterListModel::eighths:
    case MeterListModel::groupedAndSixteenths:
        if (value.has_value())
        {
            meterCode = *value;
            // The meter code carries the whole meter, so the number lists are right when the user
            // changes to "# / #".
            topCount = MeterSubdivInfo::getBeatsPerBarForMeterCode (*value);
            noteBase = noteBaseForMeterCode (*value);
        }
        else
        {
            meterCode = 0;
            noteBase = 4;
        }
        break;
    case MeterListModel::topCounts:
        topCount = value.value_or (0);
        // Uses the note base picked earlier. A count of 20 over 4 finds no catalogue meter, so
        // meterCode becomes 0 and topCount with noteBase alone describe the meter.
        meterCode = meterCodeForTopCount (topCount, noteBase);
        break;
    case MeterListModel::noteBases:
        noteBase = value.value_or (0);
        // The count picked earlier stays, so going from 3 over 4 to base 8 looks up 3 over 8.
        meterCode = value.has_value() ? meterCodeForTopCount (topCount, noteBase) : 0;
        break;
    }

    // A listener may close the pop-up, change the fields or delete the chooser.
    juce::Component::BailOutChecker checker (this);
    // The checked call stops telling listeners once one of them has deleted the chooser, and the
    // test below then leaves before another member is touched.
    listeners.callChecked (checker, [this] (Listener& l) { l.meterChooserChanged (this); });
    if (checker.shouldBailOut())
        return;

    // A note base alone is half a meter: the panel stays open for the top count.
    if (autoHide && mode != MeterListModel::noteBases)
    {
        // Nothing of the chooser is used after this call, since closing the pop-up may end its
        // life. The selections are left as they are; the owner's updateSelection() before the next
        // showing renews them.
        if (onDismiss)
            onDismiss();
        return;
    }
    // Brings the other lists into line with the pick, for example by clearing the row of a meter
    // picked before in a neighbouring list.
    updateSelection();
}

//==============================================================================
void MeterChooser::resized()
{
    const auto item = [] (float minWidth, float minHeight)
    { return juce::FlexItem().withMinWidth (minWidth).withMinHeight (minHeight); };
    const auto itemFor = [] (juce::Component& c, float minWidth, float minHeight)
    { return juce::FlexItem (c).withMinWidth (minWidth).withMinHeight (minHeight); };

    // The boxes are emptied first, as each layout adds its items anew. The root box refers to the
    // header and list boxes instead of copying them, so both must be filled before performLayout
    // and live as members.
    headerBox = {};
    headerBox.flexDirection = juce::FlexBox::Direction::row;
    headerBox.items.add (item (layout.segmentsLeadWidth, layout.itemMinHeight));
    // The segments share what the fixed items leave: a chooser 300 wide has 292 inside its border
    // and margins, less 46 + 6 + 40, which makes 100 for each.
    headerBox.items.add (itemFor (metersButton, layout.segmentMinWidth, layout.itemMinHeight).withFlex (1.0f));
    headerBox.items.add (itemFor (topBottomButton, layout.segmentMinWidth, layout.itemMinHeight).withFlex (1.0f));
    headerBox.items.add (item (layout.toggleGap, layout.itemMinHeight));
    headerBox.items.add (itemFor (autoHideButton, layout.toggleWidth, layout.itemMinHeight));

    listsBox = {};
    listsBox.flexDirection = juce::FlexBox::Direction::row;
    const auto addList = [this, &itemFor] (int index, float grow)
    { listsBox.items.add (itemFor (lists[(size_t)index], layout.listMinWidth, layout.itemMinHeight).withFlex (grow)); };
    const auto addGap = [this, &item] { listsBox.items.add (item (layout.listGap, layout.itemMinHeight)); };
    // Only the lists of the visible panel take part; the hidden ones keep their old bounds until
    // the mode changes.
    if (selectTopBot)
    {
        addList (MeterListModel::topCounts, 1.0f);
        addGap();
        addList (MeterListModel::noteBases, 1.0f);
    }
    else
    {
        addList (MeterListModel::quarterAndHalf, 1.0f);
        addGap();
        addList (MeterListModel::eighths, 1.0f);
        addGap();
        // Three lists and two gaps need 3 * 80 + 2 * 8 = 256. Width beyond that is split 1 : 1 :
        // 1.3, so 33 spare pixels become 10, 10 and 13.
        addList (MeterListModel::groupedAndSixteenths, layout.lastListGrow);
    }

    rootBox = {};
    rootBox.flexDirection = juce::FlexBox::Direction::column;
    rootBox.items.add (juce::FlexItem (headerBox)
                           .withMinWidth (layout.headerMinWidth)
                           .withMinHeight (layout.headerMinHeight)
                           .withMargin (layout.headerMargin));
    rootBox.items.add (item (layout.headerGapWidth, layout.headerGapHeight));
    rootBox.items.add (juce::FlexItem (listsBox)
                           .withMinWidth (layout.listsMinWidth)
                           .withMinHeight (layout.listsMinHeight)
                           .withFlex (1.0f)
                           .withMargin (layout.listsMargin));
    // One pixel stays free on every side. The limit at 0 matters for the first layout, which the
    // constructor starts through updateSelection() before any size is set.
    rootBox.performLayout (
        juce::Rectangle<int> (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2)));

    // One outline around both segments makes them read as a single control.
    const auto meters = metersButton.getBounds().toFloat();
    const auto topBottom = topBottomButton.getBounds().toFloat();
    juce::Path path;
    // Runs from the left edge of the first segment to the right edge of the second: at a width of
    // 300 they lie at 50 to 150 and 150 to 250, so the outline is 200 wide.
    path.addRoundedRectangle (meters.getX(), meters.getY(), topBottom.getRight() - meters.getX(), topBottom.getHeight(),
                              layout.outlineCorner);
    // Covering the whole chooser gives the path the same origin as the buttons, so their bounds
    // serve without conversion.
    outlineComponent.setBounds (getLocalBounds());
    outline.setPath (path);
}

// The listener is kept by address, so it must outlive the chooser or be removed from its listeners
// first. boxOf is moved into onDismiss and lives as long as that; it must hold a callable, as it
// is called without a test.
std::unique_ptr<MeterChooser> MeterChooser::createFor (Listener& listener, std::function<juce::CallOutBox*()> boxOf)
{
    auto chooser = std::make_unique<MeterChooser>();
    chooser->listeners.add (&listener);
    chooser->onDismiss = [boxOf = std::move (boxOf)]
    {
        if (auto* box = boxOf())
            box->dismiss();
    };
    return chooser;
}
