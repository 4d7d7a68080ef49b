// The preset browser's construction, its entry points, titles and the copy and
// paste commands.
#include "pages/presets/MetroPresetGroupView.h"

#include "controller/ActionBridge.h"
#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

namespace
{
/** The colours of the title bar's "< " buttons. */
struct BackButtonColours
{
    static constexpr juce::uint32 button = 0xff000000, on = 0xff66ccff, text = 0xff66ccff, textOn = 0xff020202,
                                  outline = 0x00000000;
};
constexpr juce::uint32 titleColour = 0xffe6e6e6;
// A title too long for its bar is squeezed to as little as half its normal width before JUCE cuts
// it short with an ellipsis.
constexpr float titleFont = 18.0f, titleMinimumScale = 0.5f;

void styleBackButton (KavoTextButton& b, bool withTextOn)
{
    using C = BackButtonColours;
    b.setColour (juce::TextButton::buttonColourId, juce::Colour (C::button));
    b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (C::on));
    b.setColour (juce::TextButton::textColourOffId, juce::Colour (C::text));
    // The on fill has the same light blue as the off text, so a button that gets toggled on, as
    // modeButton is in selection mode, needs the dark text to stay readable.
    if (withTextOn)
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (C::textOn));
    b.setColour (KavoTextButton::outlineColourId, juce::Colour (C::outline));
}

void styleTitle (juce::Label& label)
{
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (titleFont, juce::Font::bold));
    label.setColour (juce::Label::textColourId, juce::Colour (titleColour));
    label.setMinimumHorizontalScale (titleMinimumScale);
}

/** Refreshes the editor's controls from its preset, where the editor offers that;
    otherwise it is laid out again. */
template <typename Editor>
void refreshEditor (Editor& editor)
{
    if constexpr (requires { editor.updateState(); })
        editor.updateState();
    else
        editor.resized();
}
} // namespace

// Members are built in the header's order, not in the order of this list, so groupEditor has to
// stay declared before toolbar, which is given its address. The body adds the children hidden, and
// setupPortraitLayout() at the end shows those of the starting mode, the group editor. The preset
// editor is left to ensurePresetEditor(), which builds it on first need.
MetroPresetGroupView::MetroPresetGroupView()
    : titleLabel ("titleLabel", TRANS ("Default"))
    , editorTitleLabel ("editorTitleLabel", TRANS ("Default"))
    , countInTitleLabel ("countInTitleLabel", TRANS ("Count-In"))
    , modeButton ("< " + TRANS ("Groups"))
    , closeButton ("closeButton", juce::DrawableButton::ImageFitted)
    , expandButton ("expandButton", juce::DrawableButton::ImageFitted)
    , presetEditorToggle (TRANS ("Hide Preset Editor"))
    , groupsBackButton ("< " + TRANS ("Preset Groups"))
    , countInBackButton ("< " + TRANS ("Default"))
    , playPauseButton ("playPauseButton", juce::DrawableButton::ImageFitted)
    , groupEditor (this)
    , toolbar (&groupEditor)
    , closeIcon (ResourceDrawings::create ("close-cross.svg"))
    , expandIcon (ResourceDrawings::create ("preset_expand.svg"))
    , playIcon (ResourceDrawings::create ("metronome-play.svg"))
    , pauseIcon (ResourceDrawings::create ("preset_pause.svg"))
{
    for (auto* label : { &titleLabel, &editorTitleLabel, &countInTitleLabel })
    {
        styleTitle (*label);
        addChildComponent (label);
    }
    styleBackButton (modeButton, true);
    styleBackButton (countInBackButton, true);
    styleBackButton (groupsBackButton, false);
    closeButton.setImages (closeIcon.get());
    expandButton.setImages (expandIcon.get());
    // The fifth image is the one for the toggled-on state: pause while the metronome runs, play
    // while it does not.
    playPauseButton.setImages (playIcon.get(), nullptr, nullptr, nullptr, pauseIcon.get());
    playPauseButton.setClickingTogglesState (true);
    for (juce::Button* b :
         std::initializer_list<juce::Button*>{ &modeButton, &closeButton, &expandButton, &presetEditorToggle,
                                               &groupsBackButton, &playPauseButton, &countInBackButton })
    {
        b->addListener (this);
        addChildComponent (b);
    }

    groupEditor.updateLayout();
    addChildComponent (groupEditor);
    groupEditor.addListener (this);

    groupsList.updateLayout();
    addChildComponent (groupsList);
    groupsList.addListener (this);

    // The false keeps ownership with this class: countInView is a member, and the viewport must
    // not delete it.
    countInViewport.setViewedComponent (&countInView, false);
    countInViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    countInViewport.setScrollBarsShown (true, false);
    addChildComponent (countInViewport);

    groupEditor.setToolbar (&toolbar);
    addChildComponent (toolbar);

    // This only fills the flex boxes and sets visibility; positions come with the first resized(),
    // which also moves to the wide layout if there is room.
    setupPortraitLayout();
}

MetroPresetGroupView::~MetroPresetGroupView()
{
    if (presetEditor != nullptr)
        presetEditor->removeListener (this);
    groupsList.removeListener (this);
    groupEditor.removeListener (this);
    // toolbar is declared after groupEditor and so is destroyed first; clearing the pointer keeps
    // the group editor from holding on to a toolbar that is gone.
    groupEditor.setToolbar (nullptr);
}

void MetroPresetGroupView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

//==============================================================================
bool MetroPresetGroupView::metronomeRunning() const
{
    // No bridge counts as not running, so code that gets true may use actionBridge without a check
    // of its own, as holdEditedPreset() does.
    const auto* bridge = AppState::getInstance()->actionBridge;
    return bridge != nullptr && bridge->isMetronomeEnabled();
}

void MetroPresetGroupView::holdEditedPreset (bool hold)
{
    // With the metronome stopped, neither the config flag nor the engine is touched, so the flag
    // keeps its last value.
    if (!metronomeRunning())
        return;
    auto& state = *AppState::getInstance();
    state.config.holdEditedPreset = hold;
    state.actionBridge->setMetronomeSequenceActive (state.config.metroAutoAdvance, hold);
}

MetroPresetEditView& MetroPresetGroupView::ensurePresetEditor()
{
    if (presetEditor == nullptr)
    {
        presetEditor = std::make_unique<MetroPresetEditView>();
        addAndMakeVisible (*presetEditor);
        presetEditor->addListener (this);
        // Deleting the edited preset leaves nothing to edit: back to its group.
        presetEditor->onPresetDeleted = [this] { backButtonPressed(); };
    }
    return *presetEditor;
}

void MetroPresetGroupView::pointPresetEditor (int group, int preset)
{
    auto& editor = ensurePresetEditor();
    editor.groupIndex = group;
    editor.presetIndex = preset;
    editor.droneKeyboardShown = editor.droneAddMode = false;
    editor.countInKeyboardShown = editor.countInAddMode = false;
    refreshEditor (editor);
}

void MetroPresetGroupView::refreshPresetEditor()
{
    if (presetEditor != nullptr)
        refreshEditor (*presetEditor);
}

void MetroPresetGroupView::setPresetEditorToolbarActive (bool active)
{
    if (presetEditor == nullptr)
        return;
    presetEditor->toolbar->toolbarActive = active;
    presetEditor->resized();
}

void MetroPresetGroupView::refreshCountIn (int group)
{
    countInView.groupIndex = group;
    countInView.updateState();
}

//==============================================================================
void MetroPresetGroupView::resetToPresetViewMode()
{
    // The mode is set before the layout is built, since setupPortraitLayout() picks the
    // arrangement by it and creates the preset editor on the way. From 740 px on, resized() below
    // then moves to the wide mode, and enterWideLayout() lets go of the held preset again.
    viewMode = presetEditorMode;
    countInShown = false;
    holdEditedPreset (true);
    if (isPortrait)
        setupPortraitLayout();
    else
        setupLandscapeLayout();
    resized();
    if (presetEditor != nullptr && !presetEditor->toolbar->toolbarActive)
        setPresetEditorToolbarActive (true);
}

void MetroPresetGroupView::setPresetGroupAndIndex (int group, int preset)
{
    if (group != groupEditor.groupIndex)
    {
        groupEditor.groupIndex = group;
        groupEditor.updateState();
    }
    // The preset editor is not created here, so without one the preset index goes unused. Calling
    // resetToPresetViewMode() first makes sure there is one.
    if (presetEditor != nullptr)
        pointPresetEditor (groupEditor.groupIndex, preset);
    refreshCountIn (group);
}

void MetroPresetGroupView::updateState()
{
    groupEditor.updateState();
    auto& config = AppState::getInstance()->config;
    const auto groupName = config.getMetronomeGroup (groupEditor.groupIndex)->name;
    switch (viewMode)
    {
    case groupListMode:
        titleLabel.setText (TRANS ("Preset Groups"), juce::dontSendNotification);
        break;
    case groupEditorMode:
        editorTitleLabel.setText (groupName, juce::dontSendNotification);
        break;
    case presetEditorMode:
    {
        // The preset editor carries its own group and preset, which need not match the group
        // editor's; before it exists, the title falls back to the first preset of the group
        // editor's group.
        const int group = presetEditor != nullptr ? presetEditor->groupIndex : groupEditor.groupIndex;
        const int index = presetEditor != nullptr ? presetEditor->presetIndex : 0;
        // An index outside the group names the group's default preset.
        const auto& name = config.getMetronomeGroup (group)->getPreset (index).name;
        // Indices count from 0 and titles from 1: index 2 with an empty name reads "3. Unnamed
        // Preset".
        titleLabel.setText (juce::String (index + 1) + ". " + (name.isEmpty() ? TRANS ("Unnamed Preset") : name),
                            juce::dontSendNotification);
        break;
    }
    case countInMode:
        titleLabel.setText (TRANS ("Count-In"), juce::dontSendNotification);
        refreshCountIn (groupEditor.groupIndex);
        break;
    case wideMode:
        // Both labels are set because the wide layout can show two title bars at once, one over
        // the list and one over the editors.
        titleLabel.setText (groupName, juce::dontSendNotification);
        editorTitleLabel.setText (groupName, juce::dontSendNotification);
        if (countInShown)
            refreshCountIn (groupEditor.groupIndex);
        break;
    default:
        break;
    }
}

//==============================================================================
bool MetroPresetGroupView::isGroupEditorShowing() const
{
    // isShowing() also asks the parents, so copy and paste are refused while the browser itself is
    // hidden, even if the group editor's own visible flag is set.
    return groupEditor.isShowing();
}

bool MetroPresetGroupView::attemptCopyItem()
{
    if (!isGroupEditorShowing())
        return false;
    // True tells the caller that the command was handed to the group editor, not that any presets
    // were selected and copied.
    groupEditor.editCopyPressed();
    return true;
}

bool MetroPresetGroupView::attemptPasteItem()
{
    if (!isGroupEditorShowing())
        return false;
    groupEditor.editPastePressed();
    return true;
}
