#pragma once

#include "processor/exact/MidiFileParser.h"

namespace tw
{

// Moves a velocity by at most the offset and at most half its distance to 1 or 127.
int adjustVelocity (int velocity, int velocityOffset);

// Note-ons of every track whose velocity adjustVelocity would change.
std::int32_t countVelocityChanges (const ParsedMidiFile& file, int velocityOffset);

} // namespace tw
