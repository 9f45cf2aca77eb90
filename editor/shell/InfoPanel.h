#pragma once

#include "editor/widgets/TouchTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// The selection summary and the style's description, over the top of the column; a tap closes it.
class InfoPanel : public juce::Component,
                  public TouchTarget
{
public:
    InfoPanel() = default;

    std::function<void()> onClose;
    juce::String summary;
    juce::String description;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String touchId() const override { return "info_panel"; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};

} // namespace tw
