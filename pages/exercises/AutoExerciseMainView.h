#pragma once

#include "pages/PlaceholderView.h"

#include <functional>

/** Placeholder for the exercise panel to come. */
class AutoExerciseMainView : public PlaceholderView
{
public:
    AutoExerciseMainView();
    ~AutoExerciseMainView() override;

    void updateState();
    void resized() override;

    /** Run when the user closes the panel; installed by its owner. */
    std::function<void()> closeFunction;

    /** The panel's minimum height, recomputed at each layout. */
    int preferredHeight = 0;

    static constexpr int rowsMinimumHeight = 132;
};
