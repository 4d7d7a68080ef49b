#include "pages/exercises/AutoExerciseMainView.h"

AutoExerciseMainView::AutoExerciseMainView()
    : PlaceholderView ("Exercise Panel")
{
}

AutoExerciseMainView::~AutoExerciseMainView() = default;

void AutoExerciseMainView::updateState()
{
    record ("updateState");
}

void AutoExerciseMainView::resized()
{
    preferredHeight = rowsMinimumHeight;
}
