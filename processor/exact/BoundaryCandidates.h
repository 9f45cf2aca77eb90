#pragma once

#include "processor/exact/Articulation.h"
#include "processor/exact/MidiFileParser.h"

namespace tw
{

// One release move: the release at (track, eventIndex) goes from releaseTick to newReleaseTick.
struct BoundaryAdjustment
{
    std::int32_t track = 0;
    std::int32_t eventIndex = 0;
    std::int64_t onsetTick = 0;
    std::int64_t releaseTick = 0;
    std::int64_t newReleaseTick = 0;
};

// Release moves the articulation allows, searched in floating point on the file's tempo map;
// keys in order of first appearance, pairs in order within a key.
std::vector<BoundaryAdjustment> findBoundaryCandidates (const ParsedMidiFile& file, Articulation articulation);

// The candidates that still hold in exact integer time, in their order.
std::vector<BoundaryAdjustment> qualifyCandidates (const ParsedMidiFile& file,
                                                   const std::vector<BoundaryAdjustment>& candidates,
                                                   Articulation articulation);

} // namespace tw
