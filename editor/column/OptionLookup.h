#pragma once

#include "processor/Manifest.h"

namespace tw
{

// The id of the first option that the value selects: numbers within 1e-9 of a double option, else equal texts.
juce::String optionIdForValue (const juce::Array<DomainEntry>& options, const juce::var& value);

// The id of the ratio mode that the value selects: void picks the first void mode, anything else the first equal text.
juce::String modeIdForValue (const juce::Array<DomainEntry>& modes, const juce::var& value);

} // namespace tw
