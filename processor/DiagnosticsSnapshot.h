#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

// What the diagnostics report shows. Rebuilt by the processor's publish; the two logs are bounded.
struct DiagnosticsSnapshot
{
    static constexpr int maxTransitions = 16;
    static constexpr int maxMessages = 24;

    juce::String eventsSha256;
    juce::StringArray recentTransitions;
    juce::StringArray recentMessages;
    juce::String format { "-" };
    juce::String instrumentLabel { "-" };
    juce::String styleLabel { "-" };
    juce::String midiModeLabel { "-" };
    juce::String stateName { "-" };
    juce::String engineModule;
    juce::String sourcePath;
    juce::String version { "-" };
    juce::String midiOutputName;
    int sourceNoteCount = 0;
    int performedNoteCount = 0;
    int outputEventCount = 0;
    int overridesCount = 0;
    double prepareMs = 0.0;

    void pushTransition (const juce::String& stateName);
    void appendMessage (const juce::String& sourceWord, const juce::String& text);
    // Takes an earlier record back, with the transitions and messages logged since it was set aside
    // after its own.
    void restoreEarlier (DiagnosticsSnapshot earlier);
};

} // namespace tw
