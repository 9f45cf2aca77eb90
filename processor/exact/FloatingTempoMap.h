#pragma once

#include "processor/exact/MidiFileParser.h"

namespace tw
{

// Seconds and ticks of a parsed file in floating point, for searching release moves.
class FloatingTempoMap
{
public:
    explicit FloatingTempoMap (const ParsedMidiFile& file);

    double seconds (std::int64_t tick) const;
    // Nearest tick, halves to even.
    std::int64_t tick (double seconds) const;

private:
    struct Segment
    {
        std::int64_t startTick = 0;
        double startSeconds = 0.0;
        double secondsPerTick = 0.0;
    };

    std::vector<Segment> segments;
};

// Rounds to the nearest integer with halves to even, saturating at the int64 range.
std::int64_t roundHalfToEven (double value);

} // namespace tw
