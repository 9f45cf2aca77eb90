#include "processor/playback/ScheduleExchange.h"

#include <algorithm>

namespace tw
{

void ScheduleExchange::publish (std::unique_ptr<zn3::Schedule>& owner, std::atomic<zn3::Schedule*>& slot,
                                std::unique_ptr<zn3::Schedule> next)
{
    auto previous = std::move (owner);
    owner = std::move (next);
    slot.store (owner.get(), std::memory_order_seq_cst);

    if (previous != nullptr)
        retired.push_back ({ std::move (previous), blockCounter.load (std::memory_order_seq_cst) });

    collect();
}

bool ScheduleExchange::reachable (const Retired& entry) const noexcept
{
    // Outside a block at retirement: every later block loads the new pointer. Inside one: only
    // that block may hold the old pointer, and any change of the counter means it has ended.
    auto insideBlock = (entry.counterAtRetire & 1u) != 0;
    return insideBlock && blockCounter.load (std::memory_order_seq_cst) == entry.counterAtRetire;
}

void ScheduleExchange::collect()
{
    retired.erase (std::remove_if (retired.begin(), retired.end(),
                                   [this] (const Retired& entry) { return ! reachable (entry); }),
                   retired.end());
}

} // namespace tw
