/*
 * Keeps the latest value per field in first-move order until take() hands all of them over.
 */
#include "editor/column/PendingValues.h"

namespace tw
{

bool PendingValues::post (const juce::String& field, const juce::var& value)
{
    // Read before adding, so a repeat post of a field already waiting still reports false.
    const bool first = pending.empty();
    for (auto& entry : pending)
    {
        if (entry.first == field)
        {
            // Overwriting keeps the field's original place in the order.
            entry.second = value;
            return first;
        }
    }
    pending.emplace_back (field, value);
    return first;
}

std::vector<std::pair<juce::String, juce::var>> PendingValues::take()
{
    std::vector<std::pair<juce::String, juce::var>> taken;
    // The swap leaves pending empty, so the next post reports first again.
    taken.swap (pending);
    return taken;
}

} // namespace tw
