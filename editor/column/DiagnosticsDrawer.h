#pragma once

#include "editor/widgets/CollapsibleSection.h"
#include "editor/widgets/TouchButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tw
{

// The foldable diagnostics panel at the end of the variation page: Copy Diagnostics, the recent
// state transitions, a summary of the last Perform and the newest six messages.
class DiagnosticsDrawer : public juce::Component,
                          public juce::TooltipClient
{
public:
    DiagnosticsDrawer();

    std::function<void()> onToggled;
    std::function<juce::String()> reportText;
    CollapsibleSection header { "diagnostics", "Diagnostics" };
    TouchButton copyButton { "copy_diagnostics", "Copy Diagnostics", TouchButton::none };
    juce::String statesText { "-" };
    juce::String summaryText;
    juce::StringArray messages;
    juce::uint32 lastCopyMs = 0;

    static constexpr juce::uint32 copiedFlashMs = 1499;
    static constexpr int maxShownMessages = 6;

    // Whether "Copied" shows at the given millisecond counter (wrap-around safe).
    bool copiedShowing (juce::uint32 nowMs) const { return nowMs - lastCopyMs <= copiedFlashMs; }
    void copyReport();
    // The messages that fit under the states line at a drawer height: the first index and the count.
    static juce::Range<int> shownMessages (int messageCount, int height);

    // The text lines of the open drawer, top down, each with its box: the counts, the states, the messages.
    struct Line
    {
        juce::String text;
        juce::Rectangle<float> box;
    };
    std::vector<Line> lines() const;
    // A line too long for the drawer ends in an ellipsis; the pointer over it shows it whole.
    juce::String tooltipAt (juce::Point<int> position) const;
    juce::String getTooltip() override { return tooltipAt (getMouseXYRelative()); }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiagnosticsDrawer)
};

} // namespace tw
