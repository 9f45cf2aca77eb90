#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

// Outcome of the last capture or Perform, read by the status line and the diagnostics record.
struct RunSummary
{
    bool ok = false;
    juce::String code;
    juce::String message;
    juce::String describe;
    int eventCount = -1;
    int capturedEvents = 0;
    int sourceNotes = 0;
    int engineNotes = 0;
    double prepareMs = 0.0;
    juce::String hostModule;
    juce::String eventsSha256;
};

} // namespace tw
