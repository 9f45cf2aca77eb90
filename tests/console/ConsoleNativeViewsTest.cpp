/*
 * Checks the console's native views: the beat grid under the roll, why each expression lane is
 * empty, how MPE curves split, the roll's zoom, pan and refit, its content hash, how densely it
 * draws, its alignment with the lanes, and when its tooltip shows. Most tests drive a
 * ConsoleFakeHost with notes and lane points and stop the views' timer, so a rebuild happens only
 * when the test calls it.
 */
#include "ConsoleFakeHost.h"

#include "console/ConsoleEditorView.h"
#include "console/ConsoleScaleSteps.h"
#include "console/native/ConsoleNativeViews.h"

#include <cmath>
#include <limits>

namespace tw::console
{
namespace
{

using testing::ConsoleFakeHost;

// Five lanes of 27.8 share the 139-pixel lane area (5 × 27.8 = 139), and the lanes are as wide as
// the roll.
NativeGeometry shippedGeometry()
{
    NativeGeometry geometry;
    geometry.pianoRollW = 620;
    geometry.pianoRollH = 245;
    geometry.ccLanesW = 620;
    geometry.ccLanesH = 139;
    geometry.laneH = 27.8f;
    return geometry;
}

// A single click at `at` in c's own coordinates, with no modifiers, c as both the event and the
// originating component.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at)
{
    return { juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0, 0, 0, 0, 0,
             &c, &c, juce::Time(), at, juce::Time(), 1, false };
}

// The view spans -0.1 s to 0.9 s (100 px × 0.01 s); at 4 beats per second the beats fall at 0,
// 0.25, 0.5 and 0.75, so four marks. With 3 beats to a bar, 0.5 is beat 3 of bar 1 and 0.75 begins
// bar 2 as beat 1.
TEST (ConsoleBeatGrid, MarksBarsAndBeatsAndRefusesBrokenTempos)
{
    RollModel roll;
    roll.viewStart = -0.1;
    roll.secondsPerPixel = 0.01;
    roll.viewWidth = 100;   // one second
    roll.beatsPerSecond = 4.0;
    roll.beatsPerBar = 3;

    const auto marks = beatGrid (roll);
    ASSERT_EQ (marks.size(), 4u);
    EXPECT_DOUBLE_EQ (marks[3].time, 0.75);
    EXPECT_EQ (marks[3].bar, 2);
    EXPECT_EQ (marks[3].beat, 1);
    EXPECT_EQ (marks[2].beat, 3);

    // Zero, negative, NaN, infinite and absurdly fast tempos each give no marks instead of a
    // division by zero or an endless loop.
    for (const double bps : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e9 })
    {
        roll.beatsPerSecond = bps;
        EXPECT_TRUE (beatGrid (roll).empty()) << bps;
    }

    // A window far wider than any grid could mark gives none rather than millions of marks.
    roll.beatsPerSecond = 100.0;
    // 100 px at 1e6 s per pixel is 1e8 s, which at 100 beats per second would be 1e10 marks.
    roll.secondsPerPixel = 1.0e6;
    EXPECT_TRUE (beatGrid (roll).empty());
}

TEST (ConsoleLanes, EachLaneSaysWhyItIsEmpty)
{
    ConsoleFakeHost host;
    struct Case { const char* instrument; const char* mode; juce::NamedValueSet overrides; const char* lane; LaneState state; const char* reason; };
    juce::NamedValueSet cc11Off, timbreOff, amountZero, allOn;
    cc11Off.set ("use_cc11", false);
    timbreOff.set ("mpe_timbre", false);
    amountZero.set ("mpe_timbre", true);
    amountZero.set ("mpe_timbre_amount", 0.0);
    allOn.set ("use_cc11", true);
    allOn.set ("mpe_timbre", true);
    allOn.set ("mpe_timbre_amount", 0.5);

    const Case cases[] = {
        { "guitar_lead", "mpe", {}, "timbre", LaneState::notApplicable, "Not generated for this instrument" },
        { "synth_lead", "standard", {}, "timbre", LaneState::notApplicable, "Available in MPE mode" },
        { "synth_lead", "mpe", timbreOff, "timbre", LaneState::empty, "Timbre is Off" },
        { "synth_lead", "mpe", amountZero, "timbre", LaneState::empty, "Amount 0.00: no CC74 emitted" },
        { "synth_lead", "mpe", allOn, "timbre", LaneState::empty, "No events generated" },
        { "synth_lead", "standard", cc11Off, "cc11", LaneState::empty, "Use CC11 is Off" },
        { "synth_lead", "standard", allOn, "cc11", LaneState::empty, "No events generated" },
        { "piano", "standard", {}, "pitch", LaneState::notApplicable, "No bend events for Piano" },
    };

    for (const auto& c : cases)
    {
        Selection selection;
        selection.instrument = c.instrument;
        selection.style = host.manifestValue.resolveStyle (c.instrument, "");
        selection.midiMode = c.mode;
        selection.overrides = c.overrides;
        // Options not overridden read as true, so each case turns off only the switches its
        // overrides name.
        auto value = [&] (const juce::String& name)
        {
            if (const auto* v = selection.overrides.getVarPointer (name))
                return *v;
            return juce::var (true);
        };

        ConsoleLaneModel model (host);
        ConsoleLaneModel::laneStates (host.manifestValue, selection, {}, value, model.lanes);
        // Only the lane the case names is checked; the other lanes' states are not part of the
        // case.
        for (const auto& lane : model.lanes)
            if (juce::String (lane.id) == c.lane)
            {
                EXPECT_EQ (lane.state, c.state) << c.instrument << " " << c.lane;
                EXPECT_EQ (lane.reason, c.reason) << c.instrument << " " << c.lane;
            }
    }
}

// Both notes are on channel 2, the second starting at 1.0: points at 0.1 and 0.9 form one curve,
// 1.1 starts a new one after that note's start, and 1.5 on channel 3 is a curve of its own, three
// in all.
TEST (ConsoleLanes, MpeCurvesBreakWhereANoteStartsOnTheirChannel)
{
    std::vector<SourceNote> notes (2);
    notes[0] = { 0.0, 1.0, 60, 100, 2 };
    notes[1] = { 1.0, 2.0, 62, 100, 2 };
    std::vector<LanePoint> points { { 0.1, 0.0, 2 }, { 0.9, 0.5, 2 }, { 1.1, 0.2, 2 }, { 1.5, 0.0, 3 } };

    const auto mpe = ConsoleLaneModel::splitCurves (points, notes);
    ASSERT_EQ (mpe.size(), 3u);
    EXPECT_EQ (mpe[0].points.size(), 2u);
    EXPECT_EQ (mpe[1].points.size(), 1u);
    const std::vector<std::vector<double>> times { { 0.1, 0.9 }, { 1.1 }, { 1.5 } };
    for (size_t i = 0; i < times.size(); ++i)
    {
        std::vector<double> got;
        for (const auto& point : mpe[i].points)
            got.push_back (point.time);
        EXPECT_EQ (got, times[i]) << "curve " << i;
        // Each curve's vector is trimmed, so memory held matches the points kept.
        EXPECT_EQ (mpe[i].points.capacity(), mpe[i].points.size()) << "curve " << i << " is kept with no spare room";
    }

    // With every note on channel 0 no note start falls on the points' channels to break them, and
    // the points stay one curve.
    for (auto& n : notes)
        n.channel = 0;
    EXPECT_EQ (ConsoleLaneModel::splitCurves (points, notes).size(), 1u) << "one channel: one curve";
}

TEST (ConsoleRoll, ZoomAndPanStayInsideTheirLimits)
{
    ConsoleFakeHost host;
    host.addSourceNote (0.0, 2.0, 60);
    host.addSourceNote (2.0, 4.0, 64);
    ConsoleText text;
    ConsoleNativeViews views (host, text, shippedGeometry());
    views.stopTimer();
    // The first rebuild reports a change; with nothing new since, the second reports none.
    EXPECT_TRUE (views.rebuild());
    EXPECT_FALSE (views.rebuild()) << "nothing new, nothing changed";

    auto& roll = views.model.roll;
    const float left = ConsoleLaneModel::keyStrip;
    roll.secondsPerPixel = 0.0005;
    const auto start = roll.viewStart;
    // Zooming by 2 around a point 100 px into the notes shifts the view start by 100 × (0.0005 −
    // 0.00025) = 0.025 s and marks the view as moved by the user.
    views.roll.zoomAround (left + 100.0f, 2.0);
    EXPECT_DOUBLE_EQ (roll.secondsPerPixel, 0.0005);
    EXPECT_NEAR (roll.viewStart, start + 100.0 * (0.0005 - 0.00025), 1e-12);
    EXPECT_TRUE (views.model.userMoved);

    // A near-zero factor zooms out as far as the roll allows, 0.2 s per pixel, and a NaN factor
    // leaves that value alone.
    views.roll.zoomAround (left, 1.0e-9);
    EXPECT_DOUBLE_EQ (roll.secondsPerPixel, 0.2);
    views.roll.zoomAround (left, std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ (roll.secondsPerPixel, 0.2);

    // A new source revision does not move a view the user moved, until a double click.
    host.addSourceNote (4.0, 5.0, 67);
    // The added note is a new source revision, yet the zoom stays at 0.2 because the user moved
    // the view.
    views.rebuild();
    EXPECT_DOUBLE_EQ (roll.secondsPerPixel, 0.2);
    // A click count of 2 is a double click: it refits the notes, which now end at 5 s, across the
    // view width and clears the user-moved flag.
    views.roll.mouseDoubleClick ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0,
                                   &views.roll, &views.roll, juce::Time(), {}, juce::Time(), 2, false });
    EXPECT_NEAR (roll.secondsPerPixel, 5.0 / ConsoleLaneModel::viewWidth, 1e-9);
    EXPECT_FALSE (views.model.userMoved);
}

TEST (ConsoleRoll, ContentHashIsStableAndSeesEveryNote)
{
    RollModel roll;
    ExpressionLanes lanes;
    // Times near 1e12 make the hash's products overflow; the hash must still be repeatable and
    // change when only the pitch changes from 127 to 126.
    roll.sourceNotes.push_back ({ 1.0e12, 2.0e12, 127, 100, 0 });   // products that wrap
    const auto a = ConsoleLaneModel::contentHashOf (roll, lanes);
    EXPECT_EQ (a, ConsoleLaneModel::contentHashOf (roll, lanes));
    roll.sourceNotes[0].note = 126;
    EXPECT_NE (a, ConsoleLaneModel::contentHashOf (roll, lanes));

    // Another Perform of the same notes: the lanes are filled anew with as many points.
    lanes.pressure.push_back ({ 0.5, 0.25, 2 });
    // Same number of pressure points, different value: a hash over counts alone would miss this
    // second Perform.
    const auto b = ConsoleLaneModel::contentHashOf (roll, lanes);
    lanes.clear();
    lanes.pressure.push_back ({ 0.5, 0.75, 2 });
    EXPECT_NE (b, ConsoleLaneModel::contentHashOf (roll, lanes));
}

// A zoomed-out phrase keeps its shape: 20,000 short notes fitted into the roll are each a
// twentieth of a pixel wide, and every one still leaves ink at every device scale.
TEST (ConsoleRoll, AZoomedOutPhraseStillShowsEveryNote)
{
    ConsoleFakeHost host;
    // Notes start every 0.03 s and last 0.01 s, cycling through the twelve pitches from 60 in
    // steps of 7, over about 600 s in all.
    for (int i = 0; i < 20000; ++i)
        host.addSourceNote (0.03 * i, 0.03 * i + 0.01, 60 + (i * 7) % 12);

    ConsoleText text;
    ConsoleNativeViews views (host, text, shippedGeometry());
    views.stopTimer();
    views.rebuild();
    // At 0.2 s per pixel each note is 0.05 px wide and notes start every 0.15 px.
    ASSERT_DOUBLE_EQ (views.model.roll.secondsPerPixel, 0.2) << "the fit zooms out as far as it goes";

    for (const float scale : { 0.8f, 1.0f, 1.2f, 2.0f })
    {
        const auto image = views.roll.createComponentSnapshot (views.roll.getLocalBounds(), true, scale);
        // The note area left of the legend: a note every 0.15 pixels covers every column.
        const int x0 = (int) std::ceil ((ConsoleLaneModel::keyStrip + 1.0f) * scale);
        const int x1 = (int) std::floor (470.0f * scale);
        int bare = 0;

        for (int x = x0; x < x1; ++x)
        {
            bool ink = false;
            for (int y = (int) (30.0f * scale); y < (int) (241.0f * scale) && ! ink; ++y)
                ink = image.getPixelAt (x, y).getAlpha() >= 0x80;
            bare += ink ? 0 : 1;
        }

        EXPECT_EQ (bare, 0) << "scale " << scale << ": " << bare << " of " << (x1 - x0) << " columns empty";
    }
}

// The lanes share the roll's time axis: the first note and its velocity bar start at one x,
// right of the lane captions, and all eight bars show, at every scale step.
TEST (ConsoleLanes, ShareTheRollsTimeAxisAtEveryScaleStep)
{
    ConsoleFakeHost host;
    for (int i = 0; i < 8; ++i)
    {
        // Eight notes 0.5 s apart, each 0.4 s long, leave 0.1 s gaps so each velocity bar stays
        // separate.
        const double start = 0.2 + 0.5 * i;
        host.addSourceNote (start, start + 0.4, 60 + i);
        host.roll.performedNotes.push_back (host.roll.sourceNotes.back());
        host.roll.performedNotes.back().note += 12;   // on rows of their own, clear of the outlines
        host.lanes.velocity.push_back ({ start, 0.8, 0 });
    }

    ConsoleEditorView view (host, testing::sharedSkin());
    ASSERT_TRUE (view.isUsable()) << view.getFailureText();
    const auto rollBox = view.getNativeViews()->roll.getBounds().toFloat();
    const auto laneBox = view.getNativeViews()->lanes.getBounds().toFloat();
    const float captionsRight = 76.0f;   // the chips end at 75

    for (int step = 0; step < ConsoleScaleSteps::count; ++step)
    {
        // The boxes are in unscaled view units, so every coordinate is multiplied by the step's
        // factor f to find its pixel in the snapshot.
        view.setScaleIndex (step);
        const float f = ConsoleScaleSteps::factor (step);
        const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);

        // Performed notes fill in ff22e6f0; velocity bars are ff2ad4e6 at 85 % over the dark recess.
        auto isNote = [&] (int x, int y) { const auto c = image.getPixelAt (x, y); return c.getRed() < 80 && c.getGreen() > 200 && c.getBlue() > 210; };
        auto isBar = [&] (int x, int y) { const auto c = image.getPixelAt (x, y); return c.getRed() < 80 && c.getGreen() > 150 && c.getBlue() > c.getRed() + 100; };

        // Scans columns left to right and each column top to bottom, returning the first x where
        // the colour test passes, or -1.
        auto firstColumn = [&] (auto&& test, float left, float top, float bottom)
        {
            for (int x = (int) std::ceil (left * f); x < (int) ((rollBox.getRight()) * f); ++x)
                for (int y = (int) std::ceil (top * f); y < (int) (bottom * f); ++y)
                    if (test (x, y))
                        return x;
            return -1;
        };

        const int note = firstColumn (isNote, rollBox.getX(), rollBox.getY() + 30.0f, rollBox.getY() + 241.0f);
        const int bar = firstColumn (isBar, laneBox.getX() + captionsRight, laneBox.getY() + 12.0f, laneBox.getY() + 24.0f);

        ASSERT_GE (note, 0) << "step " << step;
        // One pixel of slack allows for rounding at fractional scale factors.
        EXPECT_NEAR (bar, note, 1) << "step " << step << ": the first bar is not under the first note";
        EXPECT_GE ((float) bar, (laneBox.getX() + captionsRight) * f) << "step " << step;

        int bars = 0;
        bool inBar = false;
        for (int x = (int) std::ceil ((laneBox.getX() + captionsRight) * f); x < (int) (laneBox.getRight() * f); ++x)
        {
            // Bars are counted on their rising edges along one row, so a bar several pixels wide
            // counts once.
            const bool hit = isBar (x, (int) ((laneBox.getY() + 20.0f) * f));
            bars += hit && ! inBar ? 1 : 0;
            inBar = hit;
        }
        EXPECT_EQ (bars, 8) << "step " << step;
    }
}

// The roll's tip explains the gestures, so it keeps away while one runs and for a second after.
TEST (ConsoleRoll, TheTipKeepsOffTheNotesWhileTheyMove)
{
    ConsoleFakeHost host;
    host.addSourceNote (0.0, 2.0, 60);
    ConsoleText text;
    ConsoleNativeViews views (host, text, shippedGeometry());
    views.stopTimer();
    auto& roll = views.roll;
    juce::uint32 now = 50000;
    // The roll reads time from `now`, so the tooltip's one-second hold can be stepped through
    // exactly.
    roll.clock = [&now] { return now; };
    const auto tip = roll.getTooltip();
    ASSERT_TRUE (tip.contains ("Double-click"));

    const juce::Point<float> at { 200.0f, 100.0f };
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;

    struct Gesture { const char* name; std::function<void()> run; };
    const Gesture gestures[] {
        { "wheel", [&] { roll.mouseWheelMove (mouseAt (roll, at), wheel); } },
        { "zoom", [&] { roll.zoomAround (at.x, 1.5); } },
        { "pinch", [&] { roll.mouseMagnify (mouseAt (roll, at), 1.2f); } },
        { "drag", [&] { roll.mouseDown (mouseAt (roll, at)); roll.mouseDrag (mouseAt (roll, at + juce::Point<float> (9.0f, 0.0f)));
                         // The clock moves 5000 ms between the drag and the release, so the hold
                         // must start at the release and not at the press.
                         now += 5000; roll.mouseUp (mouseAt (roll, at)); } },
    };

    // After each gesture the tip stays hidden at 0 and 999 ms and returns at exactly 1000 ms; that
    // last step also puts the next gesture a full second after the one before.
    for (const auto& gesture : gestures)
    {
        gesture.run();
        EXPECT_EQ (roll.getTooltip(), "") << gesture.name;
        now += 999;
        EXPECT_EQ (roll.getTooltip(), "") << gesture.name;
        now += 1;
        EXPECT_EQ (roll.getTooltip(), tip) << gesture.name;
    }

    // A press held still is a gesture that has not ended.
    roll.mouseDown (mouseAt (roll, at));
    // Five seconds into a held press the tip is still hidden, because the hold starts only at
    // release.
    now += 5000;
    EXPECT_EQ (roll.getTooltip(), "");
    roll.mouseUp (mouseAt (roll, at));
}

} // namespace
} // namespace tw::console
