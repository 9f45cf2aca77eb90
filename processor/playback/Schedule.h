#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace zn3
{

// The performed (or original-note) events the audio thread plays and export writes.
struct Schedule
{
    struct Event
    {
        double seconds = 0.0;
        std::array<std::uint8_t, 4> bytes {};
        std::int32_t length = 0;
        juce::String kind;
    };

    std::vector<Event> events;
    bool hostModulationPermitted = false;
};

} // namespace zn3
