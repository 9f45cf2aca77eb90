/*
 * Linear searches of a domain list that return the first matching id, or an empty string when
 * nothing matches.
 */
#include "editor/column/OptionLookup.h"

#include <cmath>

namespace tw
{

juce::String optionIdForValue (const juce::Array<DomainEntry>& options, const juce::var& value)
{
    for (auto& option : options)
    {
        // Only double options compare numerically; int and string options fall through to text
        // equality.
        if (option.value.isDouble() && (value.isDouble() || value.isInt()))
        {
            if (std::abs ((double) option.value - (double) value) < 1e-9)
                return option.id;
        }
        else if (option.value.toString() == value.toString())
        {
            return option.id;
        }
    }
    return {};
}

juce::String modeIdForValue (const juce::Array<DomainEntry>& modes, const juce::var& value)
{
    for (auto& mode : modes)
    {
        // A void value matches only void modes, and a non-void value skips them, so a void mode is
        // never picked by text.
        if (value.isVoid())
        {
            if (mode.value.isVoid())
                return mode.id;
        }
        else if (! mode.value.isVoid() && mode.value.toString() == value.toString())
        {
            return mode.id;
        }
    }
    return {};
}

} // namespace tw
