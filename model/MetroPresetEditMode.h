#pragma once

/** The edit state of a preset row in the preset and exercise browsers, kept with
    the preset while it is shown. */
enum MetroPresetEditMode : int
{
    metroPresetEditNormal = 0, // tap, swipe and long press active
    metroPresetEditList = 2    // delete button at the left, move handle at the right
};
