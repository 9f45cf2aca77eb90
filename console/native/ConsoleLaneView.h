#pragma once

#include "console/ConsoleBinding.h"
#include "console/native/ConsoleLaneModel.h"
#include "console/resources/ConsoleText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw::console
{

/** The console's five expression lanes under the roll, on the roll's time axis: each drawn
    from its points, or empty or not applicable with the reason. */
class ConsoleLaneView final : public juce::Component
{
public:
    ConsoleLaneView (const ConsoleLaneModel& modelToShow, const ConsoleText& textToUse, const NativeGeometry& geometryToUse,
                     std::function<double()> playhead);

    /** The strip a playhead at these seconds covers, in this view's pixels. */
    juce::Rectangle<int> playheadStrip (double seconds) const;

    /** A pitch lane value's height above the lane's centre line. */
    static float pitchOffset (double value, double pitchScale);

    void paint (juce::Graphics&) override;

private:
    void paintCurves (juce::Graphics& g, size_t lane, float y0);

    const ConsoleLaneModel& model;
    const ConsoleText& text;
    const NativeGeometry& geometry;
    std::function<double()> playheadSeconds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleLaneView)
};

} // namespace tw::console
