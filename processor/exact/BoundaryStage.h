#pragma once

#include "processor/exact/Articulation.h"
#include "processor/exact/BoundaryCandidates.h"
#include "processor/exact/MidiFileParser.h"

namespace tw
{

// What the stage decided about a performance file. A bypass has no adjustments and zero counters.
struct BoundaryOutcome
{
    juce::String status;
    juce::String detail;
    std::vector<BoundaryAdjustment> adjustments;
    std::int32_t releases = 0;
    std::int32_t suppressed = 0;
    std::int32_t velocities = 0;
};

// Checks that the file is a plain piano performance and finds the release moves and velocity
// changes the preset makes. The file is never changed. An applied outcome also hands the file
// as read to parsed, when given, so that the caller can match positions to its own events.
BoundaryOutcome runBoundaryStage (const std::vector<std::uint8_t>& file, int velocityOffset,
                                  Articulation articulation, ParsedMidiFile* parsed = nullptr);

} // namespace tw
