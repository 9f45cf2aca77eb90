#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace tw
{

// Outcome of the piano exact-boundary pass: an applied pass or a bypass with its reason.
struct ExactPassReport
{
    bool ran = false;
    juce::String preset;
    juce::String status;
    juce::String detail;
    std::int32_t releases = 0;
    std::int32_t suppressed = 0;
    std::int32_t velocities = 0;
    std::int32_t notes = 0;
};

// The diagnostics line of a pass that ran, e.g.
// "APPLIED qualified_reference_domain; releases 3, suppressed 0, velocities 12 of 40 notes".
juce::String exactPassLogText (const ExactPassReport& report);

} // namespace tw
