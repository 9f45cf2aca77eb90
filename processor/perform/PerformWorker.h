#pragma once

#include "processor/perform/PerformJob.h"
#include "processor/perform/PerformStop.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tw
{

// The one thread a processor performs on: runs one Perform job at a time and hands its outcome to
// a function, on the worker's thread, that passes it on to the message thread.
class PerformWorker
{
public:
    using Finished = std::function<void (PerformOutcome&&)>;

    PerformWorker() = default;
    ~PerformWorker();

    // Runs the job; finished is called with its outcome unless the job was stopped. The previous
    // job must have delivered its outcome.
    void start (PerformRequest request, Finished finished);

    // Hands the heap pages that are free again back to the system once the delay has passed, on the
    // worker's thread: call when the previous job's outcome is installed, with time for the editors
    // to free their copies of what it replaced; the job's own freed memory goes with it. A new job or
    // stop() cancels the wait. The previous job must have delivered its outcome.
    void releaseFreedMemoryAfter (std::chrono::milliseconds delay);

    // Kills a running helper's process group and waits for the thread; the job deletes its envelope
    // before it ends. Returns at once when nothing runs.
    void stop();

private:
    void cancelRelease();

    PerformStop stopper;
    std::thread thread;
    std::mutex releaseLock;
    std::condition_variable releaseWake;
    bool releaseCancelled = false;

    JUCE_DECLARE_NON_COPYABLE (PerformWorker)
};

} // namespace tw
