#pragma once

#include "editor/widgets/LaneToggle.h"
#include "processor/Manifest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// The lane toggles under the roll, one per manifest lane, side by side.
class LaneStrip : public juce::Component
{
public:
    LaneStrip() = default;

    std::function<void()> onChange;
    juce::OwnedArray<LaneToggle> toggles;

    // One toggle per lane, in manifest order, off and available; their clicks fire onChange.
    void build (const juce::Array<LaneSpec>& lanes);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaneStrip)
};

} // namespace tw
