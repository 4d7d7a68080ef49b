#include "ChooserTestSupport.h"

#include "model/NotationType.h"
#include "support/gui/KitTestHelpers.h"

namespace tonegentest
{
void ChooserTest::SetUp()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    bridge = std::make_unique<ActionBridge>();
    state().actionBridge = bridge.get();
    state().tuningBroadcaster.addChangeListener (&counter);
    window.setBounds (0, 0, 800, 600);
}

void ChooserTest::TearDown()
{
    // Pop-ups still open go, with their content, before the state they read.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    kittest::runMessageLoop (20);

    auto& s = state();
    s.tuningBroadcaster.removeChangeListener (&counter);
    // The controller deletes the managers it finds: the tests' own are not its.
    s.patchConfigManager = nullptr;
    s.sampleSetManager = nullptr;
    s.currentPatch = nullptr;
    bridge.reset();
    AppState::deleteInstance();
    gNotationType = kNotationEnglish;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

int ChooserTest::takeAnnouncements()
{
    state().tuningBroadcaster.dispatchPendingMessages();
    return std::exchange (counter.count, 0);
}

juce::Component* ChooserTest::findCallOutContent()
{
    auto* box = kittest::findCallOut (window);
    return box != nullptr && box->getNumChildComponents() > 0 ? box->getChildComponent (0) : nullptr;
}
} // namespace tonegentest
