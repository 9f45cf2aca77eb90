#pragma once

#include <atomic>
#include <cstddef>

namespace tw
{

// The loops over a long reply look at a stop every this many steps: often enough for a stop to end
// them within milliseconds whatever the reply's size, seldom enough to cost nothing beside the work.
constexpr std::size_t stopCheckStride = 1024;

// Whether a stop was asked for, looked at only on every stopCheckStride-th step (none: never).
inline bool stopAskedAt (const std::atomic<bool>* stop, std::size_t step) noexcept
{
    return stop != nullptr && step % stopCheckStride == 0 && stop->load (std::memory_order_relaxed);
}

} // namespace tw
