#pragma once

#include "processor/playback/Schedule.h"
#include "processor/exact/ExactPassReport.h"
#include "processor/exact/ReferenceTiming.h"

namespace tw
{

// The piano exact-boundary pass: for a piano style with a preset, writes the source's timing
// and the performance as a two-track file on the source's own grid, lets the boundary stage
// check it, and applies its velocity changes and release moves to the schedule. Any doubt
// ends in a bypass that leaves the schedule exactly as it was.
ExactPassReport runExactPass (zn3::Schedule& schedule, const ReferenceTiming& timing,
                              const juce::String& instrumentId, const juce::String& midiMode,
                              const juce::String& styleId, bool referenceLoaded);

} // namespace tw
