#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tw
{

// Side-by-side equal slots: each width / count wide, the last one taking the rest. No slots for a
// count of 0, so a bar without tabs or a choice without options lays out nothing.
std::vector<juce::Rectangle<int>> equalSlots (int width, int height, int count);

// The size stepper's two buttons: 44 wide each, 4 apart, both cut to what is left.
std::pair<juce::Rectangle<int>, juce::Rectangle<int>> sizeStepperSlots (int width, int height);

// Where the values of a slider sit along its track, as fractions of its width: straight through the
// knots, from the first to the last, and on along the outer segments beyond them.
struct SliderScale
{
    juce::Array<double> values;    // increasing: the minimum, any landmarks, the maximum
    juce::Array<double> fractions; // where each of them sits

    static SliderScale linear (double minimum, double maximum);
    double fractionOf (double value) const;
    double valueAt (double fraction) const;
};

// A linear scale, unless the landmark labels could not each sit over its own mark on it at this width
// (landmarks crowded into one end of a wide range): then the landmarks are spread evenly along the
// track, so that each label stands under its mark and the thumb at a landmark's value stands over it.
SliderScale sliderScale (double minimum, double maximum, const juce::Array<double>& landmarks,
                         const juce::Array<int>& labelWidths, int width);

// A touch at x on a slider of the given width, with landmark snapping within six pixels.
double sliderValueAt (float x, int width, double minimum, double maximum, const juce::Array<double>& landmarks);
double sliderValueAt (float x, int width, double minimum, double maximum, const juce::Array<double>& landmarks,
                      const SliderScale& scale);

// Where the landmark labels of a slider go: one box per landmark (empty when the label is left out
// because it would overlap the one before it).
struct LandmarkLabel
{
    int tickX = 0;
    juce::Rectangle<int> box; // empty when the label is not drawn
};
std::vector<LandmarkLabel> landmarkLabels (const juce::Array<double>& fractions, const juce::Array<int>& labelWidths,
                                           int width, int stripY, int stripHeight);

// The segmented choice's preferred width from its measured label widths.
int segmentedPreferredWidth (const juce::Array<float>& labelWidths);

// The ratio control's split of its width between the modes and the slider.
std::pair<juce::Rectangle<int>, juce::Rectangle<int>> ratioModesSlots (int width, int height, int modesPreferredWidth);

// The drawer's height in the column: collapsed 44, open 176 plus 16 for each of the last six messages.
int drawerHeight (bool expanded, int messageCount);

} // namespace tw
