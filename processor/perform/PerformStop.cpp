/*
 * Puts starting the helper and requesting a stop under one mutex, so a stop either comes before
 * the start, which is then skipped, or finds running set and kills the group.
 */
#include "processor/perform/PerformStop.h"

namespace tw
{

bool PerformStop::startHelper (HelperProcess& helper, const juce::StringArray& arguments, bool& started)
{
    const std::lock_guard<std::mutex> guard (lock);
    started = false;
    if (requested())
        return false;
    started = helper.start (arguments);
    if (started)
        running = &helper;
    return started;
}

void PerformStop::helperEnded()
{
    const std::lock_guard<std::mutex> guard (lock);
    // Cleared under the lock so that a later request() never kills a process already reaped.
    running = nullptr;
}

void PerformStop::request()
{
    const std::lock_guard<std::mutex> guard (lock);
    flag.store (true, std::memory_order_release);
    if (running != nullptr)
        running->killGroup();
}

void PerformStop::reset()
{
    const std::lock_guard<std::mutex> guard (lock);
    flag.store (false, std::memory_order_release);
}

} // namespace tw
