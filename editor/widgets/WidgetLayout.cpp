/*
 * Computes the pixel geometry of the touch widgets as pure functions of widths, heights and
 * counts. It covers equal and stepper slots, the split between the ratio modes and their slider,
 * the drawer's height and a segmented choice's preferred width. For sliders, SliderScale maps
 * values to track fractions by straight lines through two matching knot arrays. sliderValueAt
 * turns a touch into a value through that scale and snaps it to landmarks, and landmarkLabels
 * places the label boxes on rows. landmarkLayout tries scales and row counts with landmarkLabels
 * and returns the scale and rows that the thumb, touches and labels then share.
 */
#include "editor/widgets/WidgetLayout.h"

#include <cmath>
#include <optional>

namespace tw
{

std::vector<juce::Rectangle<int>> equalSlots (int width, int height, int count)
{
    std::vector<juce::Rectangle<int>> slots;
    if (count <= 0)
        return slots;

    width = juce::jmax (width, 0);
    // Integer division leaves a remainder, and only the last slot takes it: width 100 and count 3
    // give slots 33, 33 and 34 wide.
    const int each = width / count;
    int x = 0;
    for (int i = 0; i < count; ++i)
    {
        const int left = width - x;
        const int w = (i == count - 1) ? left : juce::jmin (each, left);
        slots.emplace_back (x, 0, w, height);
        x += w;
    }
    return slots;
}

std::pair<juce::Rectangle<int>, juce::Rectangle<int>> sizeStepperSlots (int width, int height)
{
    width = juce::jmax (width, 0);
    // Width 70 gives a 44-wide first button, a gap of 4 and a 22-wide second one at x 48; width 40
    // gives a 40-wide first button and an empty second one.
    const int first = juce::jmin (width, 44);
    int rest = width - first;
    const int gap = juce::jmin (rest, 4);
    rest -= gap;
    return { { 0, 0, first, height }, { first + gap, 0, juce::jmin (rest, 44), height } };
}

SliderScale SliderScale::linear (double minimum, double maximum)
{
    SliderScale scale;
    scale.values = { minimum, maximum };
    scale.fractions = { 0.0, 1.0 };
    return scale;
}

namespace
{
// The segment of the knots that a position lies on: the outer ones reach beyond the ends.
int segmentFor (const juce::Array<double>& knots, double position)
{
    // Stops at the second-to-last segment, so positions past the last knot carry on along the last
    // segment and positions before the first use segment 0; knots {0, 0.5, 1} and position 0.7
    // give segment 1.
    int i = 0;
    while (i + 2 < knots.size() && position > knots[i + 1])
        ++i;
    return i;
}

double across (const juce::Array<double>& from, const juce::Array<double>& to, double position)
{
    if (from.size() < 2)
        return 0.0;
    const int i = segmentFor (from, position);
    const double span = from[i + 1] - from[i];
    // A zero-width segment (two equal knots) yields its start value instead of dividing by zero.
    return span > 0.0 ? to[i] + (position - from[i]) / span * (to[i + 1] - to[i]) : to[i];
}
} // namespace

double SliderScale::fractionOf (double value) const { return across (values, fractions, value); }
double SliderScale::valueAt (double fraction) const { return across (fractions, values, fraction); }

double sliderValueAt (float x, int width, double minimum, double maximum, const juce::Array<double>& landmarks)
{
    return sliderValueAt (x, width, minimum, maximum, landmarks, SliderScale::linear (minimum, maximum));
}

double sliderValueAt (float x, int width, double minimum, double maximum, const juce::Array<double>& landmarks,
                      const SliderScale& scale)
{
    // Widths below 2 count as 1 so the division is defined; x 50 on width 200 gives t 0.25.
    const double w = width < 2 ? 1.0 : (double) width;
    const double t = juce::jlimit (0.0, 1.0, (double) x / w);
    // An empty or inverted range gives the minimum, whatever the touch.
    double v = maximum - minimum > 0.0 ? scale.valueAt (t) : minimum;

    // Six pixels either side of a mark's place on the track.
    if (! landmarks.isEmpty() && w >= 1.0 && maximum - minimum > 0.0)
        for (auto mark : landmarks)
            if (std::abs (t - scale.fractionOf (mark)) * w <= 6.0 + 1e-9)
            {
                // Landmarks are checked in array order, so when two lie within six pixels the
                // first one listed wins, not the nearest.
                v = mark;
                break;
            }
    // Clamps to the range whichever way round minimum and maximum are given, which also holds back
    // a landmark lying outside it.
    return juce::jlimit (juce::jmin (minimum, maximum), juce::jmax (minimum, maximum), v);
}

std::vector<LandmarkLabel> landmarkLabels (const juce::Array<double>& fractions, const juce::Array<int>& labelWidths,
                                           int width, int stripY, int rows)
{
    rows = juce::jmax (rows, 1);
    std::vector<LandmarkLabel> labels;
    // Each row keeps the right edge of its last drawn box; starting at minus the gap lets a first
    // box at x 0 pass the spacing check.
    std::vector<int> rowEnds ((size_t) rows, -landmarkLabelGap);
    for (int i = 0; i < fractions.size(); ++i)
    {
        LandmarkLabel label;
        // A mark at the track's end has its tick on the last pixel, not just past it.
        label.tickX = juce::jlimit (0, juce::jmax (width - 1, 0), (int) (fractions[i] * width));
        // Labels alternate rows by index: with 2 rows, marks 0, 2 and 4 go on row 0.
        label.row = i % rows;
        const int boxWidth = labelWidths[i];
        // Centred on the tick, then pushed inside the track: tick 5 and box width 20 on width 100
        // give left 0 rather than -5.
        const int left = juce::jlimit (0, juce::jmax (width - boxWidth, 0), label.tickX - boxWidth / 2);
        auto& rowEnd = rowEnds[(size_t) label.row];
        // A skipped label is still returned with an empty box, so the output indexes match the
        // input; rowEnd moves only for drawn boxes, so a skipped label never blocks the next one.
        if (boxWidth <= width && left >= rowEnd + landmarkLabelGap)
        {
            label.box = { left, stripY + label.row * landmarkRowHeight, boxWidth, landmarkRowHeight };
            rowEnd = left + boxWidth;
        }
        labels.push_back (label);
    }
    return labels;
}

namespace
{
// The landmarks evenly along the track between the minimum and the maximum at its ends; none when that would not
// keep the values in order, as for landmarks out of order, outside the range or on its ends.
std::optional<SliderScale> spreadScale (double minimum, double maximum, const juce::Array<double>& landmarks)
{
    // Starting from the minimum rejects a landmark at or below it, and the maximum check rejects
    // one at or above it, so the knots strictly increase.
    double previous = minimum;
    for (auto mark : landmarks)
    {
        if (mark <= previous || mark >= maximum)
            return std::nullopt;
        previous = mark;
    }

    SliderScale spread;
    spread.values.add (minimum);
    spread.fractions.add (0.0);
    for (int i = 0; i < landmarks.size(); ++i)
    {
        spread.values.add (landmarks[i]);
        // Landmark i sits at (i + 1) / (n + 1): three landmarks sit at 0.25, 0.5 and 0.75.
        spread.fractions.add ((double) (i + 1) / (double) (landmarks.size() + 1));
    }
    spread.values.add (maximum);
    spread.fractions.add (1.0);
    return spread;
}
} // namespace

LandmarkLayout landmarkLayout (double minimum, double maximum, const juce::Array<double>& landmarks,
                               const juce::Array<int>& labelWidths, int width)
{
    const auto linear = SliderScale::linear (minimum, maximum);
    // Without landmarks, with label widths that don't match them, with no width or with a range
    // that doesn't rise, the linear scale on one row is used.
    if (landmarks.isEmpty() || labelWidths.size() != landmarks.size() || width < 1 || maximum <= minimum)
        return { linear, 1 };

    const auto spread = spreadScale (minimum, maximum, landmarks);
    LandmarkLayout best { linear, 1 };
    int mostLaidOut = -1;
    // The loop order is the trial order: linear then spread on one row, then both on two rows; a
    // missing spread scale is skipped.
    for (int rows : { 1, 2 })
        for (const auto* scale : { &linear, spread ? &*spread : nullptr })
        {
            if (scale == nullptr)
                continue;
            juce::Array<double> fractions;
            for (auto mark : landmarks)
                fractions.add (scale->fractionOf (mark));
            int laidOut = 0;
            for (auto& label : landmarkLabels (fractions, labelWidths, width, 0, rows))
                laidOut += label.box.isEmpty() ? 0 : 1;
            if (laidOut == landmarks.size())
                return { *scale, rows };
            // mostLaidOut starts at -1, so the first trial always becomes best, and the strict
            // comparison keeps the earliest trial among ties.
            if (laidOut > mostLaidOut)
            {
                best = { *scale, rows };
                mostLaidOut = laidOut;
            }
        }
    return best;
}

int segmentedPreferredWidth (const juce::Array<float>& labelWidths)
{
    int sum = 0;
    for (auto w : labelWidths)
        sum += juce::jmax ((int) std::ceil (w), 22) + 22;
    return juce::jmax (44 * juce::jmax (labelWidths.size(), 1), sum);
}

std::pair<juce::Rectangle<int>, juce::Rectangle<int>> ratioModesSlots (int width, int height, int modesPreferredWidth)
{
    width = juce::jmax (width, 0);
    // The modes take their preferred width but at most two thirds: width 300 and preferred 250
    // give modes 200 wide, a gap of 8 and a slider 92 wide at x 208.
    const int modesWidth = juce::jmin ((2 * width) / 3, modesPreferredWidth, width);
    const int gap = juce::jmin (width - modesWidth, 8);
    return { { 0, 0, modesWidth, height }, { modesWidth + gap, 0, width - modesWidth - gap, height } };
}

int drawerHeight (bool expanded, int messageCount)
{
    // The message count is held to 0..6: ten messages with the drawer open give 176 + 96 = 272.
    return expanded ? 176 + 16 * juce::jmin (juce::jmax (messageCount, 0), 6) : 44;
}

} // namespace tw
