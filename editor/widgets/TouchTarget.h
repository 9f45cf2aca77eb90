#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

// Names a touch widget from outside its class: a kind (2 for the large touch button, 1 otherwise)
// and an id that tests and tools use to find it.
class TouchTarget
{
public:
    virtual ~TouchTarget() = default;
    virtual int kind() const { return 1; }
    virtual juce::String touchId() const = 0;
};

} // namespace tw
