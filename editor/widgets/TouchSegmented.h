#pragma once

#include "editor/widgets/Segment.h"
#include "processor/Manifest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// A row of touch-sized choice segments, one per option, one of them marked selected.
class TouchSegmented : public juce::Component
{
public:
    TouchSegmented() = default;

    std::function<void (juce::var)> onChange;
    juce::OwnedArray<Segment> segments;
    juce::Array<DomainEntry> options;

    // Replaces every segment; never calls onChange.
    void setOptions (const juce::Array<DomainEntry>& newOptions, const juce::String& selectedId);
    // Whether the options equal those the segments were built from, so that a refresh can keep
    // the segments (and a click that started the refresh) alive when nothing changed.
    bool hasOptions (const juce::Array<DomainEntry>& candidate) const;
    // Marks exactly the segments with the id as selected and repaints them.
    void selectId (const juce::String& selectedId);
    int preferredWidth() const;

    void enablementChanged() override;
    void resized() override;

private:
    void segmentClicked (const juce::String& clickedId, const juce::var& clickedValue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TouchSegmented)
};

} // namespace tw
