#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tw
{

/** One call made a while after it is asked for, on the message thread, unless it is cancelled or its
    owner goes first. Held by value by its owner: `juce::Timer::callAfterDelay` makes a timer that frees
    itself only when it fires, so a program quitting before then leaves that timer behind. */
class DeferredCall final : private juce::Timer
{
public:
    explicit DeferredCall (std::function<void()> callToMake);
    ~DeferredCall() override;

    /** The call comes after this many milliseconds; asking again while it waits starts the wait anew. */
    void callAfter (int milliseconds);
    void cancel();

private:
    void timerCallback() override;

    std::function<void()> call;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeferredCall)
};

} // namespace tw
