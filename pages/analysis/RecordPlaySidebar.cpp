#include "pages/analysis/RecordPlaySidebar.h"

RecordPlaySidebar::RecordPlaySidebar (bool withCloseButton)
    : PlaceholderView ("Rec")
    , showCloseButton (withCloseButton)
{
    addChildComponent (recordInstrumentsButton);
}

RecordPlaySidebar::~RecordPlaySidebar() = default;

void RecordPlaySidebar::updateLayout()
{
    record ("updateLayout");
}

void RecordPlaySidebar::updateState()
{
    record ("updateState");
}
