#pragma once

#include "editor/widgets/TouchTarget.h"
#include "editor/widgets/WidgetLayout.h"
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
    // The control's value is not a number of this slider (a mode of a ratio control is chosen): the thumb
    // rests dimmed at the lower limit until the slider is touched.
    bool idle = false;
    juce::Array<Landmark> landmarks;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String touchId() const override { return "slider:" + id; }

    // The rows of landmark labels the slider shows at a width: the column gives it room for each.
    int labelRowsAt (int width) const { return landmarkLayoutAt (width).rows; }
    // The landmarks' ticks and label boxes as the slider draws them at its size.
    std::vector<LandmarkLabel> shownLandmarkLabels() const;

private:
    void touch (float x);
    // Where values sit along the track and the labels under it, at a width: see landmarkLayout.
    LandmarkLayout landmarkLayoutAt (int width) const;
    SliderScale scale() const { return landmarkLayoutAt (getWidth()).scale; }
    // The height of the rows of labels under the track: none for a slider without labels.
    int labelStripHeight (const LandmarkLayout& shown) const;
    std::vector<LandmarkLabel> shownLandmarkLabels (const LandmarkLayout& shown) const;
    double fraction (double v) const;
    // Where the thumb sits: the value's place, kept within the track; and whether it is drawn dimmed.
    double thumbFraction() const;
    bool thumbDimmed() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TouchSlider)
};

} // namespace tw
