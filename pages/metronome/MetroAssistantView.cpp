#include "pages/metronome/MetroAssistantView.h"

MetroAssistantView::MetroAssistantView()
    : PlaceholderView ("Metronome Assistant")
{
    setSize (300, preferredHeight);
}

MetroAssistantView::~MetroAssistantView() = default;
