#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tw::console
{

/** What the standalone application lends the console: tempo, clock, menu and export.
    A plug-in host leaves them empty; the console calls one only while the application has
    attached them and only when it is set. */
struct StandaloneHooks
{
    std::function<void()> showAppMenu;
    std::function<int()> getTempoSource;
    std::function<void (int)> setTempoSource;
    std::function<double()> getBpm;
    std::function<void()> askManualBpm;
    std::function<juce::String()> clockStatusText;
    std::function<void()> showClockMenu;
    std::function<bool()> canExport;
    std::function<juce::String()> exportStatusText;
    std::function<void()> exportPerformance;
};

} // namespace tw::console
