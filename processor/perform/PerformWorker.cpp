#include "processor/perform/PerformWorker.h"

namespace tw
{

PerformWorker::~PerformWorker()
{
    stop();
}

void PerformWorker::start (PerformRequest request, Finished finished)
{
    // The previous thread has posted its outcome and is at most returning.
    if (thread.joinable())
        thread.join();
    stopper.reset();

    thread = std::thread ([this, job = std::move (request), done = std::move (finished)]
    {
        auto outcome = runPerformJob (job, stopper);
        if (! outcome.stopped && done)
            done (std::move (outcome));
    });
}

void PerformWorker::stop()
{
    if (! thread.joinable())
        return;
    stopper.request();
    thread.join();
}

} // namespace tw
