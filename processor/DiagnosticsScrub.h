#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace tw
{

// Removes user paths, private fragments and excess length so a report can be shared.
juce::String scrubForDiagnostics (const juce::String& text);

// The path step alone, on UTF-8 bytes (exposed for tests).
std::string scrubPaths (const std::string& text);

} // namespace tw
