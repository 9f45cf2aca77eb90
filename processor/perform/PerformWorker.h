#pragma once

#include "processor/perform/PerformJob.h"
#include "processor/perform/PerformStop.h"

#include <functional>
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

    // Kills a running helper's process group and waits for the thread; the job deletes its envelope
    // before it ends. Returns at once when nothing runs.
    void stop();

private:
    PerformStop stopper;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (PerformWorker)
};

} // namespace tw
