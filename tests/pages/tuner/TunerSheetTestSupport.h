#pragma once

#include "pages/tuner/TemperamentTestSupport.h"
#include "support/gui/KitTestHelpers.h"

namespace tunersheettest
{
/** The temperament pages' state (factory temperaments, a controller never
    started, the main component's services as a double) with a window for
    call-outs and a count of the tuning broadcaster's messages. Pop-ups still
    open close before the state goes; the global notation returns to English. */
class TunerSheetTest : public temperamenttest::TemperamentPageTest
{
protected:
    TunerSheetTest() { window.setBounds (0, 0, 800, 600); }

    void TearDown() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        kittest::runMessageLoop (20);
        gNotationType = kNotationEnglish;
    }

    /** A click as the button delivers it: the toggle flips, then the listeners
        and callbacks hear of it (asynchronously). */
    static void click (juce::Button& button)
    {
        button.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** The content of the window's first call-out box, or null. */
    template <typename T>
    T* contentOfCallOut()
    {
        auto* box = kittest::findCallOut (window);
        return box != nullptr && box->getNumChildComponents() > 0 ? dynamic_cast<T*> (box->getChildComponent (0))
                                                                  : nullptr;
    }

    /** The parent of the call-outs, as a page is. */
    juce::Component window;
    temperamenttest::ChangeCounter tunings{ state().tuningBroadcaster };
};
} // namespace tunersheettest
