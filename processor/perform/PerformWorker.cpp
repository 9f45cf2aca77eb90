#include "processor/perform/PerformWorker.h"

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

namespace tw
{

namespace
{
    // glibc keeps the pages of freed blocks in each thread's arena: without this, a reply's text and
    // the performance a new one replaced stay resident for as long as the program runs. The walk over
    // the heaps takes milliseconds, so it runs on the worker rather than on the message thread.
    void releaseFreePages()
    {
#if defined(__GLIBC__)
        malloc_trim (0);
#endif
    }
} // namespace

PerformWorker::~PerformWorker()
{
    stop();
}

void PerformWorker::start (PerformRequest request, Finished finished)
{
    // The previous thread has posted its outcome and is at most returning, or waits to release.
    cancelRelease();
    if (thread.joinable())
        thread.join();
    stopper.reset();

    thread = std::thread ([this, job = std::move (request), done = std::move (finished)]
    {
        auto outcome = runPerformJob (job, stopper);
        // The reply's text and what was read from it are freed by now; they are handed back with the
        // performance the installation replaces, by the release that follows it, so that the outcome
        // is not held up.
        if (! outcome.stopped && done)
            done (std::move (outcome));
    });
}

void PerformWorker::releaseFreedMemoryAfter (std::chrono::milliseconds delay)
{
    if (thread.joinable())
        thread.join();
    releaseCancelled = false;

    thread = std::thread ([this, delay]
    {
        bool cancelled = false;
        {
            std::unique_lock<std::mutex> lock (releaseLock);
            cancelled = releaseWake.wait_for (lock, delay, [this] { return releaseCancelled; });
        }
        // Unlocked: a cancel from the message thread never waits for the walk over the heaps.
        if (! cancelled)
            releaseFreePages();
    });
}

void PerformWorker::cancelRelease()
{
    {
        const std::lock_guard<std::mutex> lock (releaseLock);
        releaseCancelled = true;
    }
    releaseWake.notify_all();
}

void PerformWorker::stop()
{
    if (! thread.joinable())
        return;
    cancelRelease();
    stopper.request();
    thread.join();
}

} // namespace tw
