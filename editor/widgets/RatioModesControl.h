#pragma once

#include "editor/widgets/TouchSegmented.h"
#include "editor/widgets/TouchSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// Named modes beside a slider: reports either a mode's value or the slider's number.
class RatioModesControl : public juce::Component
{
public:
    RatioModesControl();

    std::function<void (juce::var)> onChange;
    TouchSegmented modes;
    TouchSlider slider;

    void build (const juce::Array<DomainEntry>& modeOptions, const juce::Array<Landmark>& sliderLandmarks);

    // The rows of landmark labels its slider shows with the control at a width.
    int labelRowsAt (int width) const;

    void enablementChanged() override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RatioModesControl)
};

} // namespace tw
