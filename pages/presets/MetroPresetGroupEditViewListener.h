#pragma once

class MetroPresetGroupEditView;

/** What the group editor reports to the browser that holds it. */
class MetroPresetGroupEditViewListener
{
public:
    virtual ~MetroPresetGroupEditViewListener() = default;
    /** A preset is to be opened in the preset editor. */
    virtual void metroPresetGroupEditViewEditPreset (MetroPresetGroupEditView*, int presetIndex) {}
    /** A preset became current, chosen by the user or followed from the engine. */
    virtual void metroPresetGroupEditViewSelectPreset (MetroPresetGroupEditView*, int presetIndex) {}
    /** The count-in options button was pressed. */
    virtual void metroPresetGroupEditViewConfigCountin (MetroPresetGroupEditView*) {}
    /** The group's name was edited. */
    virtual void metroPresetGroupEditViewUpdated (MetroPresetGroupEditView*) {}
};
