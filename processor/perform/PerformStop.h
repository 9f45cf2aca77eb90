#pragma once

#include "processor/perform/HelperProcess.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

namespace tw
{

// How the message thread stops a Perform that runs on a worker: a flag the worker checks between
// its steps, and a kill of the helper's whole process group when one is running.
class PerformStop
{
public:
    bool requested() const noexcept { return flag.load (std::memory_order_acquire); }
    const std::atomic<bool>& requestFlag() const noexcept { return flag; }

    // Starts the helper unless a stop came first; from then on a stop kills it. False when the
    // stop came first or the helper could not be started (started tells which).
    bool startHelper (HelperProcess& helper, const juce::StringArray& arguments, bool& started);
    // The helper has been reaped: a stop no longer reaches it.
    void helperEnded();

    // Any thread: raises the flag and kills the running helper's process group.
    void request();
    // Lowers the flag for the next Perform; only while no worker runs.
    void reset();

private:
    std::mutex lock;
    std::atomic<bool> flag { false };
    HelperProcess* running = nullptr;
};

} // namespace tw
