/*
 * Maps ticks to exact time, as microseconds times division, in 128-bit integers. The constructor
 * lists tempo changes in merged file order, each with the cumulative time at its tick. at() adds
 * the current tempo times the ticks elapsed since the last change.
 */
#include "processor/exact/ExactTempoMap.h"

#include <algorithm>

namespace tw
{

ExactTempoMap::ExactTempoMap (const ParsedMidiFile& file)
{
    // Starts at 500000 microseconds per quarter, so ticks before the first tempo event still have
    // a time.
    entries.push_back ({ 0, 500000, 0 });

    for (const auto* event : mergedOrder (file))
    {
        if (! event->isTempo())
            continue;
        const auto tempo = event->tempo();
        // A later tempo event at the same tick replaces the earlier one instead of adding a
        // zero-length entry.
        if (entries.back().tick == event->tick)
            entries.back().tempo = tempo;
        else
            entries.push_back ({ event->tick, tempo, 0 });
    }

    for (std::size_t i = 1; i < entries.size(); ++i)
    {
        const auto& previous = entries[i - 1];
        // For example, 500000 from tick 0 with a change at tick 960 gives that entry a cumulative
        // time of 480000000.
        entries[i].cumulative = previous.cumulative + (ExactTime) previous.tempo * (entries[i].tick - previous.tick);
    }
}

ExactTime ExactTempoMap::at (std::int64_t tick) const
{
    // The search starts after entry 0, so next - 1 is always a valid entry, and ticks before the
    // first change use entry 0.
    auto next = std::upper_bound (entries.begin() + 1, entries.end(), tick,
                                  [] (std::int64_t k, const Entry& e) { return k < e.tick; });
    const auto& entry = *(next - 1);
    return entry.cumulative + (ExactTime) entry.tempo * ((ExactTime) tick - entry.tick);
}

} // namespace tw
