#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

// True for a JSON object only: juce::var::isObject also holds for arrays (an array's object is not
// a DynamicObject, so this test tells them apart).
inline bool isJsonObject (const juce::var& value)
{
    return value.getDynamicObject() != nullptr;
}

} // namespace tw
