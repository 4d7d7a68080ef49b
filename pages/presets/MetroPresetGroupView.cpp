#include "pages/presets/MetroPresetGroupView.h"

MetroPresetGroupView::MetroPresetGroupView()
    : PlaceholderView ("Preset Browser")
{
    addChildComponent (groupEditor);
}

MetroPresetGroupView::~MetroPresetGroupView() = default;

bool MetroPresetGroupView::isGroupEditorShowing() const
{
    return groupEditor.isShowing();
}

bool MetroPresetGroupView::attemptCopyItem()
{
    record ("attemptCopyItem");
    return isGroupEditorShowing();
}

bool MetroPresetGroupView::attemptPasteItem()
{
    record ("attemptPasteItem");
    return isGroupEditorShowing();
}
