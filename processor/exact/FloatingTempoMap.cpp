/*
 * The floating counterpart of the exact map. Tempo events in merged order form segments of
 * constant seconds per tick. Ticks convert to seconds, and seconds convert back to the nearest
 * tick with halves rounded to even.
 */
#include "processor/exact/FloatingTempoMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tw
{

std::int64_t roundHalfToEven (double value)
{
    // Values at or beyond about 9.2e18 saturate before the cast, where converting to int64 would
    // be undefined; NaN gives 0.
    constexpr double limit = 9.2e18;
    if (std::isnan (value))
        return 0;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<std::int64_t>::min();

    const double floor = std::floor (value);
    const double fraction = value - floor;
    auto result = static_cast<std::int64_t> (floor);
    // Halves go to the even neighbour. For example, 2.5 gives 2 and 3.5 gives 4; -2.5 floors to
    // -3, which is odd, so it gives -2.
    if (fraction > 0.5 || (fraction == 0.5 && (result % 2) != 0))
        ++result;
    return result;
}

FloatingTempoMap::FloatingTempoMap (const ParsedMidiFile& file)
{
    // A zero division is taken as 1 so it is never divided by.
    const double division = std::max (1, file.division);
    // 0.5 s per quarter note applies until the first tempo event.
    segments.push_back ({ 0, 0.0, 0.5 / division });

    for (const auto* event : mergedOrder (file))
    {
        if (! event->isTempo())
            continue;
        const double secondsPerTick = (double) event->tempo() / 1000000.0 / division;

        auto& last = segments.back();
        if (event->tick == last.startTick)
            last.secondsPerTick = secondsPerTick;
        else
            segments.push_back ({ event->tick, seconds (event->tick), secondsPerTick });
    }
}

double FloatingTempoMap::seconds (std::int64_t tick) const
{
    // Searching from the second segment makes next - 1 valid, so ticks before the first change use
    // segment 0; tick() below searches the same way by seconds.
    auto next = std::upper_bound (segments.begin() + 1, segments.end(), tick,
                                  [] (std::int64_t k, const Segment& s) { return k < s.startTick; });
    const auto& segment = *(next - 1);
    return segment.startSeconds + (double) (tick - segment.startTick) * segment.secondsPerTick;
}

std::int64_t FloatingTempoMap::tick (double s) const
{
    auto next = std::upper_bound (segments.begin() + 1, segments.end(), s,
                                  [] (double value, const Segment& seg) { return value < seg.startSeconds; });
    const auto& segment = *(next - 1);
    return roundHalfToEven ((s - segment.startSeconds) / segment.secondsPerTick + (double) segment.startTick);
}

} // namespace tw
