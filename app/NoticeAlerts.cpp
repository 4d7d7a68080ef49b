/*
 * Shows waiting notices in one message box at a time. Changes to the list and the closing of a box
 * both lead to showPending, which takes all waiting texts and joins them into one message.
 */
#include "app/NoticeAlerts.h"

#include "state/NoticeList.h"
#include "widgets/AlertBoxes.h"

NoticeAlerts::NoticeAlerts (NoticeList& list, juce::Component* component)
    : notices (list)
    , over (component)
{
    notices.addChangeListener (this);
    showPending();
}

NoticeAlerts::~NoticeAlerts()
{
    notices.removeChangeListener (this);
}

void NoticeAlerts::changeListenerCallback (juce::ChangeBroadcaster*)
{
    showPending();
}

void NoticeAlerts::showPending()
{
    // Notices arriving while a box is open stay in the list until it closes.
    if (showing)
        return;
    const auto texts = notices.take();
    if (texts.isEmpty())
        return;
    showing = true;
    AlertBoxes::showMessage (juce::MessageBoxIconType::WarningIcon, juce::translate ("MV Tuner"),
                             texts.joinIntoString ("\n\n"), juce::translate ("OK"), over,
                             [safe = juce::WeakReference<NoticeAlerts> (this)]
                             {
                                 // The box can outlive this object, so the callback checks the
                                 // weak reference first.
                                 if (safe == nullptr)
                                     return;
                                 safe->showing = false;
                                 safe->showPending();
                             });
}
