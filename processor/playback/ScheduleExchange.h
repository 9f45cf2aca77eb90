#pragma once

#include "processor/playback/Schedule.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace tw
{

// Hands schedules to the audio thread and keeps replaced ones alive until no audio block can
// still read them.
//
// Audio thread, in every processBlock:
//     exchange.beginBlock();
//     auto* events = exchange.live (processor.liveSchedule);   // valid until endBlock()
//     ... play ...
//     exchange.endBlock();
// Neither call allocates, locks or waits.
//
// Message thread: publish() stores the new pointer and retires the old object; a retired object
// is freed by a later publish() or collect() once the audio thread has been outside a block
// since it was replaced.
class ScheduleExchange
{
public:
    ScheduleExchange() = default;

    void beginBlock() noexcept { blockCounter.fetch_add (1, std::memory_order_seq_cst); }
    void endBlock() noexcept { blockCounter.fetch_add (1, std::memory_order_seq_cst); }

    // The schedule to play in this block. Loads seq_cst so that, with beginBlock's increment,
    // a block never sees a pointer the message thread already judged unreachable.
    static const zn3::Schedule* live (const std::atomic<zn3::Schedule*>& slot) noexcept
    {
        return slot.load (std::memory_order_seq_cst);
    }

    // Message thread: owner takes next, slot publishes it, and the previous object waits for
    // the audio thread to leave any block that may have loaded it.
    void publish (std::unique_ptr<zn3::Schedule>& owner, std::atomic<zn3::Schedule*>& slot,
                  std::unique_ptr<zn3::Schedule> next);

    // Message thread: frees what no block can reach any more.
    void collect();

    std::size_t retiredCount() const noexcept { return retired.size(); }

private:
    struct Retired
    {
        std::unique_ptr<zn3::Schedule> schedule;
        std::uint64_t counterAtRetire = 0;
    };

    bool reachable (const Retired& entry) const noexcept;

    std::atomic<std::uint64_t> blockCounter { 0 }; // odd while the audio thread is inside a block
    std::vector<Retired> retired;
};

} // namespace tw
