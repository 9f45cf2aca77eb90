#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <memory>

namespace tw::test
{

// Runs the message loop until done holds; false when it did not within the bound. What a posted
// message or a timer does is waited for this way: on a loaded machine the loop may not run for a
// while, so a fixed stretch of it proves nothing.
inline bool dispatchUntil (const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds (60))
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (! done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

// Runs the message loop until what is posted now has been handled, and with it all posted before.
inline bool handlePosted()
{
    auto handled = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([handled] { *handled = true; });
    return dispatchUntil ([handled] { return *handled; });
}

} // namespace tw::test
