#pragma once

#include <juce_events/juce_events.h>

namespace tw::test
{

// Ends JUCE's message loop as a program's quit does, so that what would still have come later (a queued
// message, a timer not yet due) never comes, then starts a fresh one for the rest of the test program.
// Only with no component left: the windowing system, fonts and look-and-feel go and come back new.
inline void quitMessageLoopAndStartAnew()
{
    juce::shutdownJuce_GUI();
    juce::initialiseJuce_GUI();
}

} // namespace tw::test
