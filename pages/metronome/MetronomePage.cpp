#include "pages/metronome/MetronomePage.h"

MetronomePage::MetronomePage()
    : PlaceholderView ("Metronome")
{
}

MetronomePage::~MetronomePage() = default;

void MetronomePage::setupLayout (bool isPortrait)
{
    record (isPortrait ? "setupLayout portrait" : "setupLayout landscape");
    portrait = isPortrait;
    layoutDone = true;
}

void MetronomePage::visibilityChanged()
{
    record ("visibilityChanged");
}

void MetronomePage::showMetroConfig()
{
    record ("showMetroConfig");
}
