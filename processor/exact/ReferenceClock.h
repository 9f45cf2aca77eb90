#pragma once

#include "processor/exact/ReferenceTiming.h"

#include <optional>

namespace tw
{

// Converts performance times to ticks of the source's grid and back, walking the source's
// tempo metas in list order from 120 beats per minute at tick 0.
class ReferenceClock
{
public:
    explicit ReferenceClock (const ReferenceTiming& timing);

    // Tick of a performance time (0 before the first note), halves away from zero;
    // nothing when the tick is not a finite number a file could hold.
    std::optional<std::int64_t> tickAt (double performanceSeconds) const;

    // Performance time of a tick.
    double secondsAt (std::int64_t tick) const;

private:
    struct Change
    {
        double tick = 0.0;
        double tempo = 0.0;
        double seconds = 0.0;
    };

    double ticksPerQuarter = 1.0;
    double firstNoteOnSeconds = 0.0;
    std::vector<Change> changes;
};

} // namespace tw
