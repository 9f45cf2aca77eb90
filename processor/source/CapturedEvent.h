#pragma once

#include <array>
#include <cstdint>

namespace tw
{

// One slot of the capture buffer; an empty slot is all zeros.
struct CapturedEvent
{
    double seconds = 0.0;
    std::array<std::uint8_t, 4> bytes {};
    std::int32_t length = 0;
};

} // namespace tw
