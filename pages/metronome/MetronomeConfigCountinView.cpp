#include "pages/metronome/MetronomeConfigCountinView.h"

MetronomeConfigCountinView::MetronomeConfigCountinView()
{
    title = TRANS ("Count-In");
    shortTitle = TRANS ("Count-In");
    updateLayout();
}

MetronomeConfigCountinView::~MetronomeConfigCountinView() = default;

void MetronomeConfigCountinView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1a1a1a));
}
