#include "pages/analysis/RecordPlaybackView.h"

RecordPlaybackView::RecordPlaybackView (bool withoutTitleLabel, bool withClose)
    : PlaceholderView ("Media Files")
    , noTitleLabel (withoutTitleLabel)
    , showClose (withClose)
{
}

RecordPlaybackView::~RecordPlaybackView() = default;

void RecordPlaybackView::updateState()
{
    record ("updateState");
}
