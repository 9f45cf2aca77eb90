#pragma once

#include "editor/widgets/TouchTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// One option of a segmented choice; it acts on a release inside while enabled.
class Segment : public juce::Component,
                public TouchTarget
{
public:
    Segment (const juce::String& idToUse, const juce::String& labelToUse, const juce::var& valueToUse);

    std::function<void()> onClick;
    juce::String id;
    juce::String label;
    juce::var value;
    bool selected = false;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String touchId() const override { return "segment:" + id; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Segment)
};

} // namespace tw
