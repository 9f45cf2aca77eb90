/*
 * Drives a RollView directly, with no window, through its mouse, wheel, tick and paint code. The
 * fixture shares one model and viewport with the view. Setting the view's bounds writes the note
 * area's size into the model, and fitToContent sets the view start and scale. xOf and yOf turn
 * times and note numbers into pixels, so tests can press on notes and read painted colours.
 */
#include "EditorTestSupport.h"

#include "editor/roll/RollView.h"
#include "editor/widgets/Theme.h"

using namespace tw::test;

namespace
{
struct Roll : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    tw::RollModel model;
    tw::RollViewport viewport;
    std::unique_ptr<tw::RollView> roll;

    void SetUp() override
    {
        viewport.model = &model;
        // Each performed note starts 50 ms after its source note, so the performed rows overlap
        // the source rows.
        model.sourceNotes = { { 0.0, 1.0, 60 }, { 1.0, 2.0, 62 }, { 2.0, 4.0, 64 } };
        model.performedNotes = { { 0.05, 1.0, 60 }, { 1.05, 2.0, 62 }, { 2.05, 4.0, 64 } };
        roll = std::make_unique<tw::RollView> (model, viewport);
        roll->setBounds (0, 0, 452, 300);
        viewport.fitToContent(); // 400 px for 4 s: 0.01 s per pixel
    }

    // The note area starts after a 52 px key gutter. At the fitted 0.01 s per pixel, 1.5 s lies
    // 150 px past viewStart, so xOf (1.5) is 202 when viewStart is 0.
    int xOf (double seconds) const { return 52 + (int) ((seconds - model.viewStart) / model.secondsPerPixel); }
    // Two pixels below the row's top, so a point lands inside the note's row.
    int yOf (int note) const { return (int) tw::rollGeometry::noteY (model, note) + 2; }
};
} // namespace

TEST_F (Roll, LayoutSizesTheNoteAreaBesideTheGutter)
{
    EXPECT_EQ (model.lastPlayheadSeconds, -1.0);
    // A 452 px roll minus the 52 px gutter leaves 400 px. At 53 px wide the same subtraction
    // leaves 1 px.
    EXPECT_EQ (model.viewWidth, 400);
    EXPECT_EQ (model.viewHeight, 300);
    roll->shownLaneIds = { "velocity" };
    roll->setBounds (0, 0, 53, 300);
    EXPECT_EQ (model.viewWidth, 1);
    EXPECT_EQ (model.viewHeight, 225); // a quarter of 300 goes to the lanes
}

TEST_F (Roll, ShortDragPicksLongDragPans)
{
    // A 2 px drag stays a pick: the 62 note at 1.5 s is index 1 in the model.
    roll->mouseDown (mouseAt (*roll, (float) xOf (1.5), (float) yOf (62)));
    roll->mouseDrag (mouseAt (*roll, (float) xOf (1.5) + 2.0f, (float) yOf (62)));
    roll->mouseUp (mouseAt (*roll, (float) xOf (1.5) + 2.0f, (float) yOf (62)));
    EXPECT_EQ (model.hoveredNote, 1);
    EXPECT_FALSE (roll->userMoved);

    const double start = model.viewStart;
    // A 40 px drag to the left pans viewStart later by 40 pixels' worth of seconds and marks the
    // view as moved by the user.
    roll->mouseDown (mouseAt (*roll, 200, 100));
    roll->mouseDrag (mouseAt (*roll, 160, 100));
    roll->mouseUp (mouseAt (*roll, 160, 100));
    EXPECT_TRUE (roll->userMoved);
    EXPECT_NEAR (model.viewStart, start + 40 * model.secondsPerPixel, 1e-9);
    EXPECT_EQ (model.hoveredNote, 1); // a pan picks nothing

    // A press on empty space near the top clears the hovered note to -1.
    roll->mouseDown (mouseAt (*roll, 60, 2));
    roll->mouseUp (mouseAt (*roll, 60, 2));
    EXPECT_EQ (model.hoveredNote, -1);
}

TEST_F (Roll, CtrlWheelZoomsPlainWheelScrolls)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    const double scale = model.secondsPerPixel;
    // With ctrl held, a wheel delta of 1 divides the seconds per pixel by 1.6 (zoom in). A delta
    // of -1 then divides by 0.4, a zoom out by 2.5 times.
    roll->mouseWheelMove (mouseAt (*roll, 252, 50, juce::ModifierKeys::ctrlModifier), wheel);
    EXPECT_NEAR (model.secondsPerPixel, scale / 1.6, 1e-12);

    wheel.deltaY = -1.0f;
    roll->mouseWheelMove (mouseAt (*roll, 252, 50, juce::ModifierKeys::ctrlModifier), wheel);
    EXPECT_NEAR (model.secondsPerPixel, scale / 1.6 / 0.4, 1e-12);

    const int low = model.lowNote;
    const double rowHeight = tw::rollGeometry::rowHeight (model);
    // A plain wheel delta of 2 rows' height over 40 raises lowNote by exactly two, so the test
    // takes one unit of wheel delta as 40 px of vertical scroll.
    wheel.deltaY = (float) (2.0 * rowHeight / 40.0);
    roll->mouseWheelMove (mouseAt (*roll, 252, 50), wheel);
    EXPECT_EQ (model.lowNote, low + 2);
    EXPECT_TRUE (roll->userMoved);
}

TEST_F (Roll, PlayheadTickRepaintsStripsAndScrollsWhenItLeaves)
{
    double playhead = 1.0;
    roll->playheadSource = [&] { return playhead; };
    roll->tick();
    EXPECT_EQ (model.lastPlayheadSeconds, 1.0);
    const double start = model.viewStart;

    playhead = 1.5;
    roll->tick();
    EXPECT_EQ (model.viewStart, start); // still inside: no scroll

    // The content end is moved past 20 s, so the view can follow the playhead there. A playhead
    // outside the view scrolls it so that the playhead sits 24 px into the note area.
    viewport.contentEnd = 100.0;
    playhead = 20.0;
    roll->tick();
    EXPECT_NEAR ((20.0 - model.viewStart) / model.secondsPerPixel, 24.0, 1e-6);

    // Once the user has moved the view, the playhead no longer scrolls it.
    roll->userMoved = true;
    const double moved = model.viewStart;
    playhead = 50.0;
    roll->tick();
    EXPECT_EQ (model.viewStart, moved);

    playhead = -1.0;
    roll->tick();
    EXPECT_EQ (model.lastPlayheadSeconds, -1.0);
}

TEST_F (Roll, PaintsPerformedUnderSourceAndHidesThemOnRequest)
{
    // At 1.5 s the 62 row shows the performed note in the accent colour. The gutter shows 61 as a
    // black key and 62 as a white key.
    const auto image = paintedImage (*roll);
    const int y = yOf (62) + 1;
    EXPECT_EQ (argbAt (image, xOf (1.5), y), tw::colours::accent);
    EXPECT_EQ (argbAt (image, 2, yOf (61)), tw::colours::blackKey);
    EXPECT_EQ (argbAt (image, 2, yOf (62)), tw::colours::whiteKey);

    roll->showPerformed = false;
    EXPECT_NE (argbAt (paintedImage (*roll), xOf (1.5), y), tw::colours::accent);

    // Column 3.0 s near the top is sampled before and after the playhead is set there; the
    // playhead line must make it bright.
    const auto before = paintedImage (*roll).getPixelAt (xOf (3.0), 5).getBrightness();
    model.lastPlayheadSeconds = 3.0;
    const auto withPlayhead = paintedImage (*roll).getPixelAt (xOf (3.0), 5).getBrightness();
    EXPECT_GT (withPlayhead, 0.5f);
    EXPECT_GT (withPlayhead, before + 0.3f);
}

TEST_F (Roll, LanesDrawUnderTheNotes)
{
    tw::ExpressionLanes lanes;
    for (int i = 0; i < 40; ++i)
        lanes.velocity.push_back ({ i * 0.1, 1.0, 0 });
    roll->lanes = &lanes;
    roll->shownLaneIds = { "velocity", "pitch" };
    roll->shownLaneLabels = { "Velocity", "Pitch" };
    roll->resized();
    const auto image = paintedImage (*roll);
    // With lanes shown, the 300 px roll gives its bottom 75 px to the lanes, so row 225 is the
    // separator.
    const int laneTop = 300 - 75;
    EXPECT_EQ (argbAt (image, 298, laneTop), tw::colours::idleOutline); // separator
    const auto bar = image.getPixelAt (xOf (1.0), 298);
    EXPECT_NEAR (bar.getRed(), tw::laneColour ("velocity").getRed(), 40);
    // The velocity points run from 0 to 3.9 s, which ends near x 442, so x 450 shows the dark
    // background.
    EXPECT_EQ (argbAt (image, 450, 298), tw::colours::dark);
}

TEST_F (Roll, ZoomedOutNotesAndLanesKeepTheirPixels)
{
    // 2000 short notes on one row, zoomed out so that many fall on each pixel: the row stays
    // filled from the first note to the last, and a pixel column's tallest velocity shows.
    model.sourceNotes.clear();
    model.performedNotes.clear();
    for (int i = 0; i < 2000; ++i)
        model.performedNotes.push_back ({ i * 0.02, i * 0.02 + 0.01, 60 });
    viewport.fitToContent();
    ASSERT_GT (model.secondsPerPixel, 0.05);

    tw::ExpressionLanes lanes;
    // The three points lie within one pixel of each other around 10 s. Only the 1.0 point is full
    // height, so only it can reach the top of the plot.
    lanes.velocity = { { 10.0, 0.2, 0 }, { 10.0 + model.secondsPerPixel * 0.3, 1.0, 0 }, { 10.0 + model.secondsPerPixel * 0.6, 0.3, 0 } };
    roll->lanes = &lanes;
    roll->shownLaneIds = { "velocity" };
    roll->shownLaneLabels = { "Velocity" };
    roll->resized();
    viewport.fitToContent();

    const auto image = paintedImage (*roll);
    const int y = yOf (60) + 1;
    for (double t : { 0.5, 10.0, 20.0, 39.0 })
        EXPECT_EQ (argbAt (image, xOf (t), y), tw::colours::accent) << t;
    // The last note ends at 39.99 s; three pixels past it the row must not be filled.
    EXPECT_NE (argbAt (image, xOf (39.99) + 3, y), tw::colours::accent);

    const auto plotTop = tw::rollGeometry::laneBands (300 - 75, 75).plotTop;
    const auto peak = image.getPixelAt (xOf (10.0) + 1, plotTop + 2); // only the full-height bar reaches here
    EXPECT_GT (peak.getRed(), 150);
}

TEST (RollGeometry, TheLaneCaptionHasALineOfItsOwnAboveThePlot)
{
    struct Case { int top, height; tw::rollGeometry::LaneBands bands; };
    const Case cases[] = {
        { 225, 75, { 226, 15, 242, 58 } },
        { 100, 48, { 101, 15, 117, 31 } },   // the shortest lane area still plots under its caption
        { 0, 10, { 1, 9, 11, 0 } },          // too short for a plot: the caption only
        { 0, 0, { 1, 0, 2, 0 } },
    };
    for (auto& c : cases)
    {
        // The caption starts 1 px below the top and is 15 px tall, or shorter when the area is
        // short. The plot starts 1 px below the caption and fills the rest, as in 225 + 75 = 242 +
        // 58. With height 0 the plot starts past the area's bottom, hence the jmax in the bound
        // check.
        const auto b = tw::rollGeometry::laneBands (c.top, c.height);
        EXPECT_EQ (b.captionTop, c.bands.captionTop) << c.height;
        EXPECT_EQ (b.captionHeight, c.bands.captionHeight) << c.height;
        EXPECT_EQ (b.plotTop, c.bands.plotTop) << c.height;
        EXPECT_EQ (b.plotHeight, c.bands.plotHeight) << c.height;
        EXPECT_LE (b.plotTop + b.plotHeight, juce::jmax (c.top + c.height, b.plotTop)) << c.height;
    }
}

// A short roll (as at 968 x 384): full-height velocity bars and curves stay under the caption's line.
TEST_F (Roll, TheLaneCaptionStaysClearOfTheBarsInAShortRoll)
{
    roll->setBounds (0, 0, 452, 150);
    tw::ExpressionLanes lanes;
    for (int i = 0; i < 400; ++i)
    {
        lanes.velocity.push_back ({ i * 0.01, 1.0, 0 });
        lanes.pressure.push_back ({ i * 0.01, 1.0, 0 });
    }
    roll->lanes = &lanes;
    roll->shownLaneIds = { "velocity", "pressure" };
    roll->shownLaneLabels = { "Velocity", "Pressure" };
    roll->resized();
    viewport.fitToContent();
    // A 150 px roll gives the lanes 48 px, more than a quarter of its height, and the test holds
    // that value.
    const int L = roll->laneAreaHeight();
    ASSERT_EQ (L, 48);
    const auto bands = tw::rollGeometry::laneBands (150 - L, L);

    const auto image = paintedImage (*roll);
    auto isLane = [] (juce::Colour p)
    {
        for (auto id : { "velocity", "pressure" })
            if (std::abs (p.getRed() - tw::laneColour (id).getRed()) < 30 && std::abs (p.getGreen() - tw::laneColour (id).getGreen()) < 30
                && std::abs (p.getBlue() - tw::laneColour (id).getBlue()) < 30)
                return true;
        return false;
    };
    int laneInCaption = 0, laneInPlot = 0;
    // Columns from x 60 on are scanned. No lane colour may fall in the caption's rows, while more
    // than 100 columns show it 3 px into the plot.
    for (int x = 60; x < 452; ++x)
    {
        for (int y = bands.captionTop; y < bands.captionTop + bands.captionHeight; ++y)
            laneInCaption += isLane (image.getPixelAt (x, y)) ? 1 : 0;
        laneInPlot += isLane (image.getPixelAt (x, bands.plotTop + 3)) ? 1 : 0;
    }
    EXPECT_EQ (laneInCaption, 0);
    EXPECT_GT (laneInPlot, 100);
}

// Zoomed fully out, source notes are too small for outlines and are filled: the performed notes are drawn
// over them, so the performance shows where both lie, and the source shows where only it lies.
TEST_F (Roll, ZoomedOutPerformedNotesShowOverTheFilledSourceNotes)
{
    model.sourceNotes.clear();
    model.performedNotes.clear();
    for (int i = 0; i < 2000; ++i)
    {
        // The first 1000 notes span 0 to 20 s on row 60 with performed notes drawn over them. The
        // last 1000 span 20 to 40 s on row 62 with source notes alone.
        model.sourceNotes.push_back ({ i * 0.02, i * 0.02 + 0.01, i < 1000 ? 60 : 62 });
        if (i < 1000)
            model.performedNotes.push_back ({ i * 0.02, i * 0.02 + 0.012, 60 });
    }
    viewport.fitToContent();
    ASSERT_GT (model.secondsPerPixel, 0.05);

    const auto image = paintedImage (*roll);
    for (double t : { 0.5, 10.0, 19.0 })
        EXPECT_EQ (argbAt (image, xOf (t), yOf (60) + 1), tw::colours::accent) << t;
    for (double t : { 21.0, 30.0, 39.0 })
        EXPECT_EQ (argbAt (image, xOf (t), yOf (62) + 1), tw::colours::sourceNote) << t;

}
