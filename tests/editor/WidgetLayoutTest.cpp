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

// Landmarks crowded into one end of a wide range (Timing Jitter: Tight 4, Human 12, Loose 30 of
// 0 to 200 ms) cannot have their labels under their marks on a linear track: the scale spreads them
// evenly instead. Where the labels fit (Velocity Variance: 6, 18, 36 of 0 to 64) it stays linear. Where one
// row cannot hold them, the labels take two.
TEST (WidgetLayout, CrowdedLandmarksAreSpreadSoTheirLabelsStandUnderTheirMarks)
{
    struct Case
    {
        const char* name;
        double lo, hi;
        juce::Array<double> marks;
        juce::Array<int> widths;
        int width;
        bool spread;
        int rows;
    };
    const Case cases[] = {
        { "timing jitter", 0.0, 200.0, { 4.0, 12.0, 30.0 }, { 30, 40, 32 }, 300, true, 1 },
        { "timing jitter, so wide that its labels fit", 0.0, 200.0, { 4.0, 12.0, 30.0 }, { 30, 40, 32 }, 1100, false, 1 },
        { "timing jitter, narrow", 0.0, 200.0, { 4.0, 12.0, 30.0 }, { 30, 40, 32 }, 160, true, 2 },
        { "velocity variance", 0.0, 64.0, { 6.0, 18.0, 36.0 }, { 40, 40, 32 }, 300, false, 1 },
        { "pitch gestures", 0.0, 1.0, { 0.2, 0.4, 0.7 }, { 44, 48, 30 }, 300, false, 1 },
        { "legato, narrow: two rows on the linear track", 0.0, 1.0, { 0.3, 0.6, 0.9 }, { 54, 42, 44 }, 112, false, 2 },
        { "a landmark at the end cannot spread", 0.0, 12.0, { 2.0, 7.0, 12.0 }, { 70, 36, 44 }, 120, false, 2 },
        { "no landmarks", 0.0, 1.0, {}, {}, 300, false, 1 },
    };

    for (auto& c : cases)
    {
        const auto layout = tw::landmarkLayout (c.lo, c.hi, c.marks, c.widths, c.width);
        const auto& scale = layout.scale;
        EXPECT_EQ (scale.values.size() > 2, c.spread) << c.name;
        EXPECT_EQ (layout.rows, c.rows) << c.name;
        EXPECT_DOUBLE_EQ (scale.fractionOf (c.lo), 0.0) << c.name;
        EXPECT_DOUBLE_EQ (scale.fractionOf (c.hi), 1.0) << c.name;
        for (double t : { 0.0, 0.1, 0.33, 0.5, 0.9, 1.0 })
            EXPECT_NEAR (scale.fractionOf (scale.valueAt (t)), t, 1e-12) << c.name;
        if (! c.spread)
        {
            EXPECT_DOUBLE_EQ (scale.fractionOf (c.lo + (c.hi - c.lo) * 0.3), 0.3) << c.name;
        }

        // Every label is drawn, centred under its mark unless an end of the track holds it in.
        juce::Array<double> fractions;
        for (auto mark : c.marks)
            fractions.add (scale.fractionOf (mark));
        for (auto& label : tw::landmarkLabels (fractions, c.widths, c.width, 0, layout.rows))
        {
            ASSERT_FALSE (label.box.isEmpty()) << c.name;
            if (label.box.getX() > 0 && label.box.getRight() < c.width)
            {
                EXPECT_NEAR (label.box.getCentreX(), label.tickX, 1) << c.name;
            }
        }
    }

    // Touches on the spread jitter track: values follow the marks, and snapping is six pixels of track.
    const auto jitter = tw::landmarkLayout (0.0, 200.0, { 4.0, 12.0, 30.0 }, { 30, 40, 32 }, 300).scale;
    struct Touch { float x; double value; };
    const Touch touches[] = { { 150.0f, 12.0 }, { 155.0f, 12.0 }, { 160.0f, 12.0 + 18.0 * 10.0 / 75.0 }, { 81.0f, 4.0 },
                              { 225.0f, 30.0 }, { 262.5f, 115.0 }, { 300.0f, 200.0 }, { -5.0f, 0.0 }, { 37.5f, 2.0 } };
    for (auto& t : touches)
        EXPECT_NEAR (tw::sliderValueAt (t.x, 300, 0.0, 200.0, { 4.0, 12.0, 30.0 }, jitter), t.value, 1e-9) << t.x;
}

TEST (WidgetLayout, LandmarkLabelsMoveInsideTheEdgeOrAreLeftOut)
{
    // 200 px, labels 20 px wide: centred on their ticks, the last moved in to end at the edge, and one that would
    // come within six pixels of its predecessor left out while its tick stays.
    const auto labels = tw::landmarkLabels ({ 0.0, 0.5, 0.52, 1.0 }, { 20, 20, 20, 20 }, 200, 30);
    ASSERT_EQ (labels.size(), 4u);
    EXPECT_EQ (labels[0].box, juce::Rectangle<int> (0, 30, 20, 14));
    EXPECT_EQ (labels[1].box, juce::Rectangle<int> (90, 30, 20, 14));
    EXPECT_TRUE (labels[2].box.isEmpty());
    EXPECT_EQ (labels[2].tickX, 104);
    EXPECT_EQ (labels[3].box, juce::Rectangle<int> (180, 30, 20, 14));
    EXPECT_EQ (labels[3].tickX, 199) << "a mark at the end has its tick on the track's last pixel";

    const auto crowded = tw::landmarkLabels ({ 0.9, 1.0 }, { 20, 20 }, 200, 30);
    EXPECT_EQ (crowded[0].box, juce::Rectangle<int> (170, 30, 20, 14));
    EXPECT_TRUE (crowded[1].box.isEmpty());
    EXPECT_EQ (crowded[1].tickX, 199);

    // On two rows the labels alternate, each row a row's height below the one before.
    const auto twoRows = tw::landmarkLabels ({ 0.0, 0.5, 0.52, 1.0 }, { 20, 20, 20, 20 }, 200, 30, 2);
    const juce::Rectangle<int> expected[] = { { 0, 30, 20, 14 }, { 90, 44, 20, 14 }, { 94, 30, 20, 14 }, { 180, 44, 20, 14 } };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (twoRows[i].box, expected[i]) << i;
        EXPECT_EQ (twoRows[i].row, (int) i % 2) << i;
    }

    // A label wider than the slider is left out rather than cut.
    EXPECT_TRUE (tw::landmarkLabels ({ 0.5 }, { 60 }, 50, 30)[0].box.isEmpty());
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
