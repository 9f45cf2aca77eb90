#pragma once

#include "processor/exact/Articulation.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace tw
{

struct ExactPassPreset
{
    juce::String name;
    std::int32_t velocityOffset = 0;
    Articulation articulation = Articulation::Natural;
};

// Piano style id to preset name, in search order. Built once, safe under concurrent first use.
const std::vector<std::pair<juce::String, juce::String>>& pianoStylePresets();

// The nine presets. Built once, safe under concurrent first use.
const std::vector<ExactPassPreset>& exactPassPresets();

// The preset the instrument and style choose, or an empty text when they choose none.
juce::String choosePreset (const juce::String& instrumentId, const juce::String& styleId);

// The preset of that name, or nullptr.
const ExactPassPreset* findExactPassPreset (const juce::String& name);

} // namespace tw
