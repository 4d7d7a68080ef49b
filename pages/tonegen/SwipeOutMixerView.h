#pragma once

#include "pages/PlaceholderView.h"

/** Placeholder for the sound-levels mixer panel to come. */
class SwipeOutMixerView : public PlaceholderView
{
public:
    SwipeOutMixerView();
    ~SwipeOutMixerView() override;

    /** Refreshes the panel from the engines and the settings. */
    void updateAll();
};
