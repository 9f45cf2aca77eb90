#include "editor/widgets/WidgetLayout.h"

#include <cmath>

namespace tw
{

std::vector<juce::Rectangle<int>> equalSlots (int width, int height, int count)
{
    std::vector<juce::Rectangle<int>> slots;
    if (count <= 0)
        return slots;

    width = juce::jmax (width, 0);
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
    const int first = juce::jmin (width, 44);
    int rest = width - first;
    const int gap = juce::jmin (rest, 4);
    rest -= gap;
    return { { 0, 0, first, height }, { first + gap, 0, juce::jmin (rest, 44), height } };
}

double sliderValueAt (float x, int width, double minimum, double maximum, const juce::Array<double>& landmarks)
{
    const double w = width < 2 ? 1.0 : (double) width;
    const double t = juce::jlimit (0.0, 1.0, (double) x / w);
    double v = minimum + (maximum - minimum) * t;

    if (! landmarks.isEmpty() && w >= 1.0 && maximum - minimum > 0.0)
    {
        const double threshold = (maximum - minimum) / w * 6.0;
        for (auto mark : landmarks)
            if (std::abs (v - mark) <= threshold)
            {
                v = mark;
                break;
            }
    }
    return juce::jlimit (juce::jmin (minimum, maximum), juce::jmax (minimum, maximum), v);
}

std::vector<LandmarkLabel> landmarkLabels (const juce::Array<double>& fractions, const juce::Array<int>& labelWidths,
                                           int width, int stripY, int stripHeight)
{
    std::vector<LandmarkLabel> labels;
    int lastRight = 0;
    for (int i = 0; i < fractions.size(); ++i)
    {
        LandmarkLabel label;
        label.tickX = (int) (fractions[i] * width);
        const int boxWidth = labelWidths[i] + 8;
        int left = juce::jmax (lastRight, label.tickX - boxWidth / 2);
        bool moved = false;
        if (left + boxWidth > width)
        {
            left = width - boxWidth;
            moved = true;
        }
        if (left >= lastRight)
        {
            label.box = { left, stripY, boxWidth, stripHeight };
            lastRight = moved ? width : left + boxWidth;
        }
        labels.push_back (label);
    }
    return labels;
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
    const int modesWidth = juce::jmin ((2 * width) / 3, modesPreferredWidth, width);
    const int gap = juce::jmin (width - modesWidth, 8);
    return { { 0, 0, modesWidth, height }, { modesWidth + gap, 0, width - modesWidth - gap, height } };
}

int drawerHeight (bool expanded, int messageCount)
{
    return expanded ? 176 + 16 * juce::jmin (juce::jmax (messageCount, 0), 6) : 44;
}

} // namespace tw
