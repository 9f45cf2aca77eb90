/*
 * Exercises the note-roll viewport against a shared model: fitting the view to the source notes,
 * panning, pointer-anchored zooming, clamping the note span, and the geometry helpers that list
 * visible notes, pick a note under the pointer and size the lane area and playhead. The fixture
 * links the viewport to its model and fixes the view at 400 by 240 pixels, so times divide by 400
 * px and note rows split 240 px. Several expected x positions add 52, which is where the note area
 * begins in these tests.
 */
#include "editor/roll/RollViewport.h"

#include <gtest/gtest.h>

namespace
{
struct Viewport : ::testing::Test
{
    tw::RollModel model;
    tw::RollViewport viewport;

    // The viewport reads and writes through its model pointer, so the pointer must be set before
    // any call. With 240 px of height, 25 rows are 9.6 px each and 24 rows are 10 px each.
    void SetUp() override
    {
        viewport.model = &model;
        model.viewWidth = 400;
        model.viewHeight = 240;
    }

    void notes (std::initializer_list<tw::SourceNote> list) { model.sourceNotes = list; }
};
} // namespace

TEST_F (Viewport, FitCoversTheNotesWithThreeNotesOfPadding)
{
    struct Case { std::vector<tw::SourceNote> notes; int low, high; double start, end; };
    // Each note is given as start, end and note number. The third case shows the padding: notes 40
    // and 70 give 37 to 73, and times 0 to 4 s. The last two cases show the span held inside 0 to
    // 127.
    const Case cases[] = {
        { { { 1.0, 2.0, 60 } }, 54, 66, 1.0, 2.0 },                       // one note: mid 60, six either side
        { { { 0.0, 0.1, 0 }, { 0.0, 0.1, 127 } }, 0, 96, 0.0, 0.25 },     // 96-note cap, low end kept; 0.25 s minimum
        { { { 0.0, 1.0, 40 }, { 2.0, 4.0, 70 } }, 37, 73, 0.0, 4.0 },
        { { { 0.0, 1.0, 1 } }, 0, 12, 0.0, 1.0 },                         // mid never under 6
        { { { 0.0, 1.0, 126 } }, 115, 127, 0.0, 1.0 },                    // 127 - span keeps the top in range
    };
    for (auto& c : cases)
    {
        model.sourceNotes = c.notes;
        viewport.fitToContent();
        EXPECT_EQ (model.lowNote, c.low);
        EXPECT_EQ (model.highNote, c.high);
        EXPECT_DOUBLE_EQ (viewport.contentStart, c.start);
        EXPECT_DOUBLE_EQ (viewport.contentEnd, c.end);
        EXPECT_DOUBLE_EQ (model.viewStart, c.start);
        // Fitting spreads the content over the 400 px width, clamped to 0.0005 to 0.2 s per pixel.
        // For the third case that is 4 s / 400 = 0.01.
        EXPECT_NEAR (model.secondsPerPixel, juce::jlimit (0.0005, 0.2, (c.end - c.start) / 400.0), 1e-12);
    }
}

// With no notes the fit leaves the model untouched, and the content end reads 4.0.
TEST_F (Viewport, FitWithoutNotesChangesNothing)
{
    model.viewStart = 3.0;
    model.lowNote = 20;
    viewport.fitToContent();
    EXPECT_EQ (model.viewStart, 3.0);
    EXPECT_EQ (model.lowNote, 20);
    EXPECT_EQ (viewport.contentEnd, 4.0);
}

TEST_F (Viewport, PanMovesRowsAndTimeWithinTheContent)
{
    notes ({ { 0.0, 10.0, 60 } });
    viewport.fitToContent();
    // Scale and rows are fixed after the fit so the pan arithmetic below is exact: 100 px at 0.01
    // s/px is 1 s.
    model.secondsPerPixel = 0.01;
    model.lowNote = 48;
    model.highNote = 72; // 25 rows of 9.6 px

    // A negative x drag moves later in time, so viewStart goes from 0 to 1.0 s.
    viewport.panBy (-100.0, 0.0);
    EXPECT_DOUBLE_EQ (model.viewStart, 1.0);
    viewport.panBy (0.0, 19.2); // two rows down shows higher notes
    EXPECT_EQ (model.lowNote, 50);
    EXPECT_EQ (model.highNote, 74);
    viewport.panBy (0.0, -14.4); // 1.5 rows rounds away from zero
    EXPECT_EQ (model.lowNote, 48);
    // Vertical panning keeps the 24-note span and stops once the top row reaches note 127.
    viewport.panBy (0.0, 100000.0);
    EXPECT_EQ (model.highNote, 127);
    EXPECT_EQ (model.highNote - model.lowNote, 24);

    // The time limits scale with the window. 400 px * 0.01 = 4 s, so the start can go 1 s before
    // zero and no later than 7 s for 10 s of content.
    viewport.panBy (100000.0, 0.0); // far left stops a quarter window before the content
    EXPECT_DOUBLE_EQ (model.viewStart, -0.25 * 400 * 0.01);
    viewport.panBy (-100000.0, 0.0); // far right stops with a quarter window of content showing
    EXPECT_DOUBLE_EQ (model.viewStart, 10.0 - 0.75 * 400 * 0.01);
}

TEST_F (Viewport, ZoomKeepsTheTimeUnderThePointerAndStaysWithinLimits)
{
    notes ({ { 0.0, 100.0, 60 } });
    viewport.fitToContent();
    model.secondsPerPixel = 0.05;
    model.viewStart = 10.0;
    const float pointer = 252.0f; // 200 px into the note area
    // This is the time under the pointer: 10 s + 200 px * 0.05 = 20 s.
    const double anchor = 10.0 + 200 * 0.05;

    // A factor above 1 zooms in by dividing seconds per pixel (0.05 / 1.6 = 0.03125). viewStart
    // then shifts to 13.75 s so that 20 s stays 200 px in.
    viewport.zoomBy (1.6, pointer);
    EXPECT_NEAR (model.secondsPerPixel, 0.05 / 1.6, 1e-12);
    EXPECT_NEAR (model.viewStart + 200 * model.secondsPerPixel, anchor, 1e-9);

    // Fifty steps each way overshoot both limits, and the scale holds at 0.0005 and 0.2.
    for (int i = 0; i < 50; ++i)
        viewport.zoomBy (1.6, pointer);
    EXPECT_DOUBLE_EQ (model.secondsPerPixel, 0.0005);
    for (int i = 0; i < 50; ++i)
        viewport.zoomBy (0.4, pointer);
    EXPECT_DOUBLE_EQ (model.secondsPerPixel, 0.2);
}

TEST_F (Viewport, NormaliseClampsTheNoteSpan)
{
    model.lowNote = 100;
    model.highNote = 103;
    // A span of 3 is widened to 12. A span running past both ends is clamped at 0 and cut to 96
    // notes, keeping the low end.
    viewport.normalise();
    EXPECT_EQ (model.highNote - model.lowNote, 12);
    model.lowNote = -20;
    model.highNote = 130;
    viewport.normalise();
    EXPECT_EQ (model.lowNote, 0);
    EXPECT_EQ (model.highNote, 96);
}

TEST_F (Viewport, VisibleNotesOverlapTheWindowInListOrder)
{
    model.viewStart = 1.0;
    model.secondsPerPixel = 0.01; // window 1 .. 5 s
    notes ({ { 0.0, 0.5, 60 }, { 0.0, 1.0, 61 }, { 0.5, 30.0, 62 }, { 2.0, 3.0, 63 }, { 5.0, 6.0, 64 }, { 5.5, 6.0, 65 } });
    // 400 px * 0.01 puts the window at 1 to 5 s. Notes ending exactly at 1 s or starting exactly
    // at 5 s count as visible; notes wholly before or after the window do not.
    EXPECT_EQ (tw::visibleNoteIndices (model, model.sourceNotes), (std::vector<int> { 1, 2, 3, 4 }));

    // Out of order lists are still searched completely.
    notes ({ { 5.5, 6.0, 65 }, { 2.0, 3.0, 63 }, { 0.0, 0.5, 60 }, { 0.5, 30.0, 62 } });
    EXPECT_EQ (tw::visibleNoteIndices (model, model.sourceNotes), (std::vector<int> { 1, 3 }));
    EXPECT_TRUE (tw::visibleNoteIndices (model, {}).empty());
}

TEST_F (Viewport, PickingFindsTheLatestSourceNoteOnTheRow)
{
    model.viewStart = 0.0;
    model.secondsPerPixel = 0.01;
    model.lowNote = 48;
    model.highNote = 71;  // 24 rows of 10 px
    notes ({ { 0.0, 2.0, 70 }, { 0.5, 1.5, 70 }, { 0.0, 2.0, 69 } });
    // Row 0 at the top is the high note 71. At 1 s both notes on row 70 cover the time, and the
    // later one in the list wins.
    EXPECT_EQ (tw::rollGeometry::pickSourceNote (model, 52 + 100, 15), 1); // row 1 is note 70, at 1 s
    EXPECT_EQ (tw::rollGeometry::pickSourceNote (model, 52 + 10, 15), 0);
    EXPECT_EQ (tw::rollGeometry::pickSourceNote (model, 52 + 10, 25), 2);
    // 2.5 s lies past every note, and row 0 holds no notes, so both calls give -1.
    EXPECT_EQ (tw::rollGeometry::pickSourceNote (model, 52 + 250, 15), -1);
    EXPECT_EQ (tw::rollGeometry::pickSourceNote (model, 52 + 10, 5), -1); // note 71: nothing there
}

TEST (RollGeometry, LaneAreaAndPlayheadStrip)
{
    // A shown lane area takes a quarter of the height (300 / 4 = 75) and 48 for a height of 100. A
    // hidden lane area gets nothing.
    EXPECT_EQ (tw::rollGeometry::laneHeight (300, true), 75);
    EXPECT_EQ (tw::rollGeometry::laneHeight (100, true), 48);
    EXPECT_EQ (tw::rollGeometry::laneHeight (300, false), 0);

    tw::RollModel model;
    model.viewStart = 1.0;
    model.secondsPerPixel = 0.01;
    // 2 s lies 100 px after the 1 s start, which is x 152 with the 52 px offset. The 7 px strip
    // starts 3 px left of that point and spans the full 200 px height.
    EXPECT_EQ (tw::rollGeometry::playheadStrip (model, 2.0, 200), juce::Rectangle<int> (149, 0, 7, 200));
}
