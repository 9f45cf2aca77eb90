#pragma once

#include "editor/widgets/TouchTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// A header that folds or unfolds what follows it; the drawer's "Diagnostics" line.
class CollapsibleSection : public juce::Component,
                           public TouchTarget
{
public:
    CollapsibleSection (const juce::String& idToUse, const juce::String& titleToUse);

    std::function<void()> onToggle;
    juce::String id;
    juce::String title;
    juce::String subtitle;
    bool expanded = false;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String touchId() const override { return "section:" + id; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CollapsibleSection)
};

} // namespace tw
