#pragma once

#include <atomic>
#include <cstddef>

namespace tw
{

// The loops over a long reply look at a stop every this many steps: often enough for a stop to end
// them within milliseconds whatever the reply's size, seldom enough to cost nothing beside the work.
constexpr std::size_t stopCheckStride = 1024;

// Whether a stop was asked for (none: never).
inline bool stopAsked (const std::atomic<bool>* stop) noexcept
{
    return stop != nullptr && stop->load (std::memory_order_relaxed);
}

// The same, looked at only on every stopCheckStride-th step.
inline bool stopAskedAt (const std::atomic<bool>* stop, std::size_t step) noexcept
{
    return step % stopCheckStride == 0 && stopAsked (stop);
}

} // namespace tw
