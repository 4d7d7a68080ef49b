#include "pages/tonegen/SwipeOutMixerView.h"

SwipeOutMixerView::SwipeOutMixerView()
    : PlaceholderView ("Sound Levels")
{
}

SwipeOutMixerView::~SwipeOutMixerView() = default;

void SwipeOutMixerView::updateAll()
{
    record ("updateAll");
}
