#pragma once

#include <juce_core/juce_core.h>

namespace tw::console
{

/** The console's readers keep the first failure: later checks never overwrite it. */
inline void setFirstError (juce::String& error, const juce::String& text)
{
    if (error.isEmpty())
        error = text;
}

} // namespace tw::console
