#pragma once

#include "editor/widgets/TouchTarget.h"
#include "processor/Manifest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// A numeric control that follows the finger from the press on and snaps to nearby landmarks.
class TouchSlider : public juce::Component,
                    public TouchTarget
{
public:
    TouchSlider() = default;

    std::function<void (double)> onChange;
    juce::String id;
    juce::String leftLabel;
    juce::String rightLabel;
    double minimum = 0.0;
    double maximum = 1.0;
    double value = 0.0;
    bool centred = false;
    juce::Array<Landmark> landmarks;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String touchId() const override { return "slider:" + id; }

private:
    void touch (float x);
    double fraction (double v) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TouchSlider)
};

} // namespace tw
