#include "ConsoleFakeHost.h"

#include "console/native/ConsoleNativeViews.h"

#include <limits>

namespace tw::console
{
namespace
{

using testing::ConsoleFakeHost;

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

    for (const double bps : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e9 })
    {
        roll.beatsPerSecond = bps;
        EXPECT_TRUE (beatGrid (roll).empty()) << bps;
    }

    // A window far wider than any grid could mark gives none rather than millions of marks.
    roll.beatsPerSecond = 100.0;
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
        auto value = [&] (const juce::String& name)
        {
            if (const auto* v = selection.overrides.getVarPointer (name))
                return *v;
            return juce::var (true);
        };

        ConsoleLaneModel model (host);
        ConsoleLaneModel::laneStates (host.manifestValue, selection, {}, value, model.lanes);
        for (const auto& lane : model.lanes)
            if (juce::String (lane.id) == c.lane)
            {
                EXPECT_EQ (lane.state, c.state) << c.instrument << " " << c.lane;
                EXPECT_EQ (lane.reason, c.reason) << c.instrument << " " << c.lane;
            }
    }
}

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
    NativeGeometry geometry;
    geometry.pianoRollW = 620;
    geometry.pianoRollH = 245;
    geometry.ccLanesW = 620;
    geometry.ccLanesH = 139;
    geometry.laneH = 27.8f;
    ConsoleNativeViews views (host, text, geometry);
    views.stopTimer();
    EXPECT_TRUE (views.rebuild());
    EXPECT_FALSE (views.rebuild()) << "nothing new, nothing changed";

    auto& roll = views.model.roll;
    roll.secondsPerPixel = 0.0005;
    const auto start = roll.viewStart;
    views.roll.zoomAround (154.0f, 2.0);
    EXPECT_DOUBLE_EQ (roll.secondsPerPixel, 0.0005);
    EXPECT_NEAR (roll.viewStart, start + 100.0 * (0.0005 - 0.00025), 1e-12);
    EXPECT_TRUE (views.model.userMoved);

    views.roll.zoomAround (54.0f, 1.0e-9);
    EXPECT_DOUBLE_EQ (roll.secondsPerPixel, 0.2);
    views.roll.zoomAround (54.0f, std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ (roll.secondsPerPixel, 0.2);

    // A new source revision does not move a view the user moved, until a double click.
    host.addSourceNote (4.0, 5.0, 67);
    views.rebuild();
    EXPECT_DOUBLE_EQ (roll.secondsPerPixel, 0.2);
    views.roll.mouseDoubleClick ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0,
                                   &views.roll, &views.roll, juce::Time(), {}, juce::Time(), 2, false });
    EXPECT_NEAR (roll.secondsPerPixel, 5.0 / 566.0, 1e-9);
    EXPECT_FALSE (views.model.userMoved);
}

TEST (ConsoleRoll, ContentHashIsStableAndSeesEveryNote)
{
    RollModel roll;
    ExpressionLanes lanes;
    roll.sourceNotes.push_back ({ 1.0e12, 2.0e12, 127, 100, 0 });   // products that wrap
    const auto a = ConsoleLaneModel::contentHashOf (roll, lanes);
    EXPECT_EQ (a, ConsoleLaneModel::contentHashOf (roll, lanes));
    roll.sourceNotes[0].note = 126;
    EXPECT_NE (a, ConsoleLaneModel::contentHashOf (roll, lanes));

    // Another Perform of the same notes: the lanes are filled anew with as many points.
    lanes.pressure.push_back ({ 0.5, 0.25, 2 });
    const auto b = ConsoleLaneModel::contentHashOf (roll, lanes);
    lanes.clear();
    lanes.pressure.push_back ({ 0.5, 0.75, 2 });
    EXPECT_NE (b, ConsoleLaneModel::contentHashOf (roll, lanes));
}

} // namespace
} // namespace tw::console
