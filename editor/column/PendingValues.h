#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace tw
{

// Slider moves waiting to be applied. A drag reports every mouse event; applying each one would run a whole
// selection change and refresh per event, so moves are kept here (the latest per field) and applied together.
class PendingValues
{
public:
    // Returns true when this is the first move since the last take: the caller then arranges one apply.
    bool post (const juce::String& field, const juce::var& value);
    bool isEmpty() const noexcept { return pending.empty(); }
    // The waiting moves in the order their fields first moved, each with its latest value; leaves none behind.
    std::vector<std::pair<juce::String, juce::var>> take();

private:
    std::vector<std::pair<juce::String, juce::var>> pending;
};

} // namespace tw
