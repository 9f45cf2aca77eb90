#pragma once

#include "processor/exact/MidiFileParser.h"

namespace tw
{

// Microseconds times division, exact. 128 bits because a tempo of up to 2^24 times a tick
// distance a file can reach in a few thousand events overflows 64 bits.
__extension__ typedef __int128 ExactTime;

// Time of a tick in exact integers, for confirming release moves the floating search found.
class ExactTempoMap
{
public:
    explicit ExactTempoMap (const ParsedMidiFile& file);

    ExactTime at (std::int64_t tick) const;

private:
    struct Entry
    {
        std::int64_t tick = 0;
        std::int64_t tempo = 0;
        ExactTime cumulative = 0;
    };

    std::vector<Entry> entries;
};

} // namespace tw
