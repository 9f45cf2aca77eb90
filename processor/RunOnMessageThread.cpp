#include "processor/RunOnMessageThread.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace tw
{

void runOnMessageThread (std::function<void()> job)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager())
    {
        job();
        return;
    }

    // Shared with the message: a message manager deleted before dispatching it frees the job unrun.
    struct Posted
    {
        std::function<void()> job;
        juce::WaitableEvent done;
    };
    auto posted = std::make_shared<Posted>();
    posted->job = std::move (job);
    const bool sent = juce::MessageManager::callAsync ([posted]
    {
        posted->job();
        posted->done.signal();
    });

    if (sent)
        posted->done.wait (-1);
    else
        posted->job();
}

} // namespace tw
