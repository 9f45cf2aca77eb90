#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

// Removes user paths, private fragments and excess length so a report can be shared.
juce::String scrubForDiagnostics (const juce::String& text);

} // namespace tw
