#pragma once

#include <juce_core/juce_core.h>

namespace tw::console
{

/** True for a JSON object only; juce::var also calls arrays objects. */
inline bool isJsonObject (const juce::var& v)
{
    return v.getDynamicObject() != nullptr;
}

} // namespace tw::console
