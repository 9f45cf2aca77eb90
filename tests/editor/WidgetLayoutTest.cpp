#include "editor/widgets/WidgetLayout.h"

#include <gtest/gtest.h>

namespace
{
std::vector<int> widthsOf (const std::vector<juce::Rectangle<int>>& slots)
{
    std::vector<int> widths;
    for (auto& slot : slots)
        widths.push_back (slot.getWidth());
    return widths;
}
} // namespace

TEST (WidgetLayout, EqualSlotsGiveTheRestToTheLastAndNothingForNoCount)
{
    struct Case { int width, count; std::vector<int> widths; };
    const Case cases[] = {
        { 100, 3, { 33, 33, 34 } },
        { 90, 3, { 30, 30, 30 } },
        { 5, 3, { 1, 1, 3 } },
        { 0, 2, { 0, 0 } },
        { 100, 0, {} },
        { 100, -1, {} },
    };
    for (auto& c : cases)
    {
        const auto slots = tw::equalSlots (c.width, 20, c.count);
        EXPECT_EQ (widthsOf (slots), c.widths) << c.width << " / " << c.count;
        int x = 0;
        for (auto& slot : slots)
        {
            EXPECT_EQ (slot.getX(), x);
            EXPECT_EQ (slot.getHeight(), 20);
            x += slot.getWidth();
        }
    }
}

TEST (WidgetLayout, SizeStepperButtonsAreFourApartAndCutToTheWidth)
{
    struct Case { int width; int secondX, firstW, secondW; };
    const Case cases[] = { { 92, 48, 44, 44 }, { 60, 48, 44, 12 }, { 46, 46, 44, 0 }, { 30, 30, 30, 0 } };
    for (auto& c : cases)
    {
        const auto [first, second] = tw::sizeStepperSlots (c.width, 44);
        EXPECT_EQ (first.getX(), 0);
        EXPECT_EQ (first.getWidth(), c.firstW) << c.width;
        EXPECT_EQ (second.getX(), c.secondX) << c.width;
        EXPECT_EQ (second.getWidth(), c.secondW) << c.width;
    }
}

TEST (WidgetLayout, SliderTouchSnapsToTheFirstLandmarkWithinSixPixels)
{
    struct Case { float x; int width; double lo, hi; juce::Array<double> marks; double expected; };
    const Case cases[] = {
        { 103.0f, 200, 0.0, 1.0, { 0.5 }, 0.5 },          // 0.515 lies within 0.03
        { 107.0f, 200, 0.0, 1.0, { 0.5 }, 0.535 },        // 0.535 does not
        { 100.0f, 200, 0.0, 1.0, { 0.48, 0.5 }, 0.48 },   // the first in order wins, not the nearest
        { -30.0f, 200, 0.0, 1.0, {}, 0.0 },
        { 400.0f, 200, 0.0, 1.0, {}, 1.0 },
        { 50.0f, 200, 2.0, 2.0, { 2.0 }, 2.0 },           // an empty range gives its minimum
        { 50.0f, 1, 0.0, 10.0, {}, 10.0 },                // below 2 px the width counts as 1
        { 50.0f, 100, -12.0, 12.0, {}, 0.0 },
    };
    for (auto& c : cases)
        EXPECT_NEAR (tw::sliderValueAt (c.x, c.width, c.lo, c.hi, c.marks), c.expected, 1e-12) << c.x;
}

TEST (WidgetLayout, LandmarkLabelsMoveInsideTheEdgeOrAreLeftOut)
{
    // 200 px, labels 20 px wide (boxes 28): centred on their ticks, the last pushed in from the
    // edge, and one that would overlap its predecessor left out while its tick stays.
    const auto labels = tw::landmarkLabels ({ 0.0, 0.5, 0.52, 1.0 }, { 20, 20, 20, 20 }, 200, 30, 14);
    ASSERT_EQ (labels.size(), 4u);
    EXPECT_EQ (labels[0].box, juce::Rectangle<int> (0, 30, 28, 14));
    EXPECT_EQ (labels[1].box, juce::Rectangle<int> (86, 30, 28, 14));
    EXPECT_EQ (labels[2].box, juce::Rectangle<int> (114, 30, 28, 14)); // starts where the one before ends
    EXPECT_EQ (labels[3].box, juce::Rectangle<int> (172, 30, 28, 14)); // moved left to end at the edge
    EXPECT_EQ (labels[3].tickX, 200);

    const auto crowded = tw::landmarkLabels ({ 0.9, 1.0 }, { 20, 20 }, 200, 30, 14);
    EXPECT_EQ (crowded[0].box, juce::Rectangle<int> (166, 30, 28, 14));
    EXPECT_TRUE (crowded[1].box.isEmpty());
    EXPECT_EQ (crowded[1].tickX, 200);
}

TEST (WidgetLayout, SegmentedPreferredWidthAndRatioSplit)
{
    EXPECT_EQ (tw::segmentedPreferredWidth ({}), 44);
    EXPECT_EQ (tw::segmentedPreferredWidth ({ 5.0f }), 44);          // 22 + 22 but at least 44
    EXPECT_EQ (tw::segmentedPreferredWidth ({ 30.2f, 10.0f }), 31 + 22 + 22 + 22);

    const auto [modes, slider] = tw::ratioModesSlots (300, 40, 500);
    EXPECT_EQ (modes, juce::Rectangle<int> (0, 0, 200, 40));       // two thirds when the modes want more
    EXPECT_EQ (slider, juce::Rectangle<int> (208, 0, 92, 40));
    const auto [narrowModes, narrowSlider] = tw::ratioModesSlots (300, 40, 120);
    EXPECT_EQ (narrowModes.getWidth(), 120);
    EXPECT_EQ (narrowSlider.getX(), 128);
}

TEST (WidgetLayout, DrawerHeightCountsAtMostSixMessages)
{
    EXPECT_EQ (tw::drawerHeight (false, 24), 44);
    EXPECT_EQ (tw::drawerHeight (true, 0), 176);
    EXPECT_EQ (tw::drawerHeight (true, 3), 224);
    EXPECT_EQ (tw::drawerHeight (true, 24), 272);
}
