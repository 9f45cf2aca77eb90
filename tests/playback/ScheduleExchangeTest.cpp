/*
 * Exercises the exchange that hands schedules from a publishing thread to a block-running reader.
 * publish stores a new schedule in both the owner and the atomic slot, and the replaced schedule
 * is either freed at once or retired, depending on whether a block is running. The reader brackets
 * each block with beginBlock and endBlock and reads the slot through live, while collect frees
 * retired schedules once no block holds them. The tests check the immediate case, the deferred
 * case, and both threads running at once.
 */
#include "processor/playback/ScheduleExchange.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // Every event of a schedule carries the same marker in its second byte, so a reader can tell
    // whether all the events it sees belong to one schedule.
    std::unique_ptr<zn3::Schedule> scheduleOf (int events, std::uint8_t marker)
    {
        auto schedule = std::make_unique<zn3::Schedule>();
        for (int i = 0; i < events; ++i)
        {
            zn3::Schedule::Event event;
            event.seconds = i * 0.01;
            event.bytes = { 0x90, marker, 100, 0 };
            event.length = 3;
            schedule->events.push_back (event);
        }
        return schedule;
    }
}

TEST (ScheduleExchange, FreesAtOnceWhenNoBlockIsRunning)
{
    tw::ScheduleExchange exchange;
    std::unique_ptr<zn3::Schedule> owner;
    std::atomic<zn3::Schedule*> slot { nullptr };

    exchange.publish (owner, slot, scheduleOf (1, 1));
    EXPECT_EQ (slot.load(), owner.get());
    exchange.beginBlock();
    exchange.endBlock();
    exchange.publish (owner, slot, scheduleOf (1, 2));
    // The block had already ended, so the replaced schedule was freed rather than retired.
    EXPECT_EQ (exchange.retiredCount(), 0u);
    EXPECT_EQ (slot.load()->events[0].bytes[1], 2);
}

TEST (ScheduleExchange, KeepsTheOldScheduleUntilTheRunningBlockEnds)
{
    tw::ScheduleExchange exchange;
    std::unique_ptr<zn3::Schedule> owner;
    std::atomic<zn3::Schedule*> slot { nullptr };
    exchange.publish (owner, slot, scheduleOf (1, 1));

    exchange.beginBlock();
    const auto* playing = tw::ScheduleExchange::live (slot);
    // Each replacement during the open block retires its predecessor, giving a count of 2, while
    // the reader's pointer still holds the first schedule.
    exchange.publish (owner, slot, scheduleOf (1, 2));
    exchange.publish (owner, slot, scheduleOf (1, 3));
    EXPECT_EQ (exchange.retiredCount(), 2u);
    EXPECT_EQ (playing->events[0].bytes[1], 1); // still readable: ASan would object otherwise

    exchange.endBlock();
    // Retired schedules are freed only by collect, once the block has ended.
    exchange.collect();
    EXPECT_EQ (exchange.retiredCount(), 0u);

    exchange.beginBlock();
    // The next block sees the latest publish, marker 3.
    EXPECT_EQ (tw::ScheduleExchange::live (slot)->events[0].bytes[1], 3);
    exchange.endBlock();
}

// Run under -DTW_SANITIZE=address and =thread: an audio thread plays while the message thread
// keeps installing; a read of a freed schedule or an unordered free shows up there.
TEST (ScheduleExchange, InstallsWhileAnAudioThreadPlays)
{
    tw::ScheduleExchange exchange;
    std::unique_ptr<zn3::Schedule> owner;
    std::atomic<zn3::Schedule*> slot { nullptr };
    exchange.publish (owner, slot, scheduleOf (64, 0));

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::atomic<long> mismatches { 0 };

    // Reader thread: any event whose marker or length differs from its schedule's first event
    // counts as a mismatch.
    std::thread audio ([&]
    {
        while (! stop.load())
        {
            exchange.beginBlock();
            if (const auto* schedule = tw::ScheduleExchange::live (slot))
            {
                auto marker = schedule->events.front().bytes[1];
                for (auto& event : schedule->events)
                    if (event.bytes[1] != marker || event.length != 3)
                        mismatches.fetch_add (1);
            }
            exchange.endBlock();
            blocks.fetch_add (1);
        }
    });

    for (int i = 1; i <= 2000; ++i)
    {
        // Markers cycle through 0 to 127 via i & 0x7F.
        exchange.publish (owner, slot, scheduleOf (64, (std::uint8_t) (i & 0x7F)));
        if (i % 50 == 0)
            std::this_thread::yield();
    }
    // Makes sure the reader ran at least 100 blocks, even if publishing finished first.
    while (blocks.load() < 100)
        std::this_thread::yield();

    stop.store (true);
    audio.join();
    // With the reader joined, collect must leave nothing retired.
    exchange.collect();

    EXPECT_EQ (mismatches.load(), 0);
    EXPECT_EQ (exchange.retiredCount(), 0u);
}
