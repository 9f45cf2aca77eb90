#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <thread>

namespace tw::test
{

// Whether the process of this id ends within the bound (a zombie that nobody has reaped counts as
// ended). A killed process is gone only once the system has handled the signal, which on a loaded
// machine can take a while after the kill: a test waits for it, and only a process that outlives a
// generous bound fails it.
inline bool processEnds (const juce::String& pid, std::chrono::seconds bound = std::chrono::seconds (30))
{
    if (pid.trim().isEmpty() || ! pid.trim().containsOnly ("0123456789"))
        return false;
    const auto stat = juce::File ("/proc/" + pid.trim() + "/stat");
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;)
    {
        if (! stat.exists() || stat.loadFileAsString().fromLastOccurrenceOf (")", false, false).trim().startsWith ("Z"))
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

} // namespace tw::test
