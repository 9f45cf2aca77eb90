/*
 * Shifts note-on velocities by a bounded offset, and counts how many note-ons a given offset would
 * actually change.
 */
#include "processor/exact/VelocityAdjustment.h"

#include <algorithm>

namespace tw
{

int adjustVelocity (int velocity, int velocityOffset)
{
    // 64-bit so that the magnitude of the most negative offset is representable.
    const std::int64_t offset = velocityOffset;
    // Halving the distance keeps results within 1 to 127: velocity 100 with offset -80 moves by
    // min(49, 80) = 49, giving 51.
    if (offset < 0)
        return static_cast<int> (velocity - std::min<std::int64_t> ((velocity - 1) / 2, -offset));
    // Velocity 100 with offset 5 moves by min(13, 5) = 5, giving 105.
    if (offset > 0)
        return static_cast<int> (velocity + std::min<std::int64_t> ((127 - velocity) / 2, offset));
    return velocity;
}

std::int32_t countVelocityChanges (const ParsedMidiFile& file, int velocityOffset)
{
    if (velocityOffset == 0)
        return 0;

    std::int32_t count = 0;
    for (const auto& track : file.tracks)
        for (const auto& event : track)
            if (event.isNoteOn() && adjustVelocity (event.data2, velocityOffset) != event.data2)
                ++count;
    return count;
}

} // namespace tw
