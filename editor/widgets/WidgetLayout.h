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

// A touch at x on a slider of the given width, with landmark snapping within six pixels.
double sliderValueAt (float x, int width, double minimum, double maximum, const juce::Array<double>& landmarks);
double sliderValueAt (float x, int width, double minimum, double maximum, const juce::Array<double>& landmarks,
                      const SliderScale& scale);

// The height of one row of landmark labels under a slider's track, and the least room between two labels on a row.
constexpr int landmarkRowHeight = 14;
constexpr int landmarkLabelGap = 6;

// Where the landmark labels of a slider go: each label's box centred under its tick, moved in from an end of the
// track only as far as it must to stay whole. With two rows the labels alternate between them. A box is empty when
// its label is left out because it would come closer than the gap to the one before it on its row.
struct LandmarkLabel
{
    int tickX = 0;
    int row = 0;
    juce::Rectangle<int> box; // empty when the label is not drawn
};
std::vector<LandmarkLabel> landmarkLabels (const juce::Array<double>& fractions, const juce::Array<int>& labelWidths,
                                           int width, int stripY, int rows = 1);

// How a slider shows its landmarks at a width: the scale that its thumb, touches and labels share, and the rows of
// labels. The first of these that lays out every label: the linear scale on one row; the landmarks spread evenly
// along the track on one row (for landmarks crowded into one end of a wide range, as Timing Jitter's); the linear
// scale on two rows; the spread one on two rows. Where none does, the first that lays out the most labels.
struct LandmarkLayout
{
    SliderScale scale;
    int rows = 1;
};
LandmarkLayout landmarkLayout (double minimum, double maximum, const juce::Array<double>& landmarks,
                               const juce::Array<int>& labelWidths, int width);

// The segmented choice's preferred width from its measured label widths.
int segmentedPreferredWidth (const juce::Array<float>& labelWidths);

// The ratio control's split of its width between the modes and the slider.
std::pair<juce::Rectangle<int>, juce::Rectangle<int>> ratioModesSlots (int width, int height, int modesPreferredWidth);

// The drawer's height in the column: collapsed 44, open 176 plus 16 for each of the last six messages.
int drawerHeight (bool expanded, int messageCount);

} // namespace tw
