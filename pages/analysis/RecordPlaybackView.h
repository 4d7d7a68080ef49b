#pragma once

#include "pages/PlaceholderView.h"

/** Placeholder for the recordings browser and player to come. */
class RecordPlaybackView : public PlaceholderView
{
public:
    RecordPlaybackView (bool noTitleLabel, bool showClose);
    ~RecordPlaybackView() override;

    void updateState();

    const bool noTitleLabel;
    const bool showClose;
};
