#include "processor/RunOnMessageThread.h"
#include "tests/DispatchUntil.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A thread that holds the message manager's lock has the GUI to itself: the job runs there at once,
// where posting it would wait for a message thread that waits for the lock.
TEST (RunOnMessageThread, RunsInPlaceUnderTheMessageManagerLock)
{
    std::atomic<bool> finished { false };
    bool ranInPlace = false;
    std::thread other ([&]
    {
        const juce::MessageManagerLock lock;
        const auto self = std::this_thread::get_id();
        tw::runOnMessageThread ([&] { ranInPlace = std::this_thread::get_id() == self; });
        finished = true;
    });
    EXPECT_TRUE (tw::test::dispatchUntil ([&] { return finished.load(); }));
    other.join();
    EXPECT_TRUE (ranInPlace);
}
