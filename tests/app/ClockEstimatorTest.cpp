#include "app/ClockEstimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using tw_app::ClockEstimator;
using tw_app::ClockInput;
using tw_app::ClockState;

namespace
{
double fakeNow = 0.0;
double fakeClock() noexcept { return fakeNow; }

double tickInterval (double bpm) { return 60.0 / (bpm * 24.0); }

// A clock source that feeds ticks into the ring and runs the estimator as the 50 ms timer would.
struct ClockRig
{
    ClockInput input { fakeClock };
    ClockEstimator estimator;
    double t = 100.0;
    double nextCheck = 100.05;

    void check (double now, bool shared = false) { estimator.update (input, shared, now); }

    void tickAt (double time)
    {
        while (nextCheck <= time)
        {
            check (nextCheck);
            nextCheck += 0.05;
        }
        input.pushTick (time);
    }

    void ticks (int count, double interval)
    {
        for (int i = 0; i < count; ++i)
        {
            t += interval;
            tickAt (t);
        }
        check (t);
    }
};
} // namespace

TEST (ClockEstimator, SteadyClockLocksOnTheTwentyFifthTickOfARun)
{
    ClockRig rig;
    rig.ticks (24, tickInterval (120.0));
    EXPECT_EQ (rig.estimator.state(), ClockState::acquiring);
    EXPECT_FALSE (rig.estimator.hasCaptured());

    rig.ticks (1, tickInterval (120.0));
    EXPECT_EQ (rig.estimator.state(), ClockState::locked);
    EXPECT_DOUBLE_EQ (rig.estimator.shownBpm(), 120.0);
    EXPECT_TRUE (rig.estimator.usable());
}

TEST (ClockEstimator, JitteredSteadyClockHoldsOneShownTempo)
{
    // Every tick off by up to half a millisecond either way, as a loaded machine delivers them.
    for (double bpm : { 30.0, 60.0, 97.0, 120.0, 174.0, 233.0, 280.0, 300.0 })
    {
        SCOPED_TRACE (bpm);
        ClockRig rig;
        juce::Random random (1234);
        std::set<double> shown;
        const double start = rig.t;
        for (int i = 1; i <= 24 * 4 * 60; ++i) // sixty bars of 4/4
        {
            rig.tickAt (start + i * tickInterval (bpm) + (random.nextDouble() - 0.5) * 0.001);
            if (i > 200 && rig.estimator.state() == ClockState::locked)
                shown.insert (rig.estimator.shownBpm());
            ASSERT_FALSE (i > 200 && rig.estimator.state() != ClockState::locked) << "tick " << i;
        }
        EXPECT_EQ (shown.size(), 1u);
        EXPECT_NEAR (*shown.begin(), bpm, ClockEstimator::hysteresisFor (bpm));
    }
}

TEST (ClockEstimator, SmallChangesStayAndLargerOnesReplaceTheShownTempo)
{
    ClockRig rig;
    rig.ticks (200, tickInterval (60.0));
    ASSERT_DOUBLE_EQ (rig.estimator.shownBpm(), 60.0);

    rig.ticks (200, tickInterval (60.04));
    EXPECT_DOUBLE_EQ (rig.estimator.shownBpm(), 60.0);

    rig.ticks (200, tickInterval (60.5));
    EXPECT_NEAR (rig.estimator.shownBpm(), 60.5, 0.05);
    EXPECT_EQ (std::round (rig.estimator.shownBpm() * 100.0), rig.estimator.shownBpm() * 100.0);
}

TEST (ClockEstimator, StoppedClockKeepsItsCapturedTempoButALostOneDoesNot)
{
    ClockRig locked;
    locked.ticks (30, tickInterval (120.0));
    locked.check (locked.t + 0.95);
    EXPECT_EQ (locked.estimator.state(), ClockState::locked);
    locked.check (locked.t + 1.0);
    EXPECT_EQ (locked.estimator.state(), ClockState::stopped);
    EXPECT_TRUE (locked.estimator.usable());
    EXPECT_DOUBLE_EQ (locked.estimator.shownBpm(), 120.0);

    // The next tick starts a new run; the captured tempo still counts while it acquires.
    locked.ticks (2, tickInterval (120.0));
    EXPECT_EQ (locked.estimator.state(), ClockState::acquiring);
    EXPECT_TRUE (locked.estimator.hasCaptured());

    ClockRig lost;
    lost.ticks (10, tickInterval (120.0));
    lost.check (lost.t + 1.0);
    EXPECT_EQ (lost.estimator.state(), ClockState::stopped);
    EXPECT_FALSE (lost.estimator.usable());
}

TEST (ClockEstimator, AnIrregularTickClearsTheWindow)
{
    ClockRig rig;
    rig.ticks (30, tickInterval (120.0));
    ASSERT_EQ (rig.estimator.state(), ClockState::locked);

    rig.ticks (1, 0.005);
    EXPECT_EQ (rig.estimator.state(), ClockState::acquiring);
    rig.ticks (23, tickInterval (120.0));
    EXPECT_EQ (rig.estimator.state(), ClockState::acquiring);
    rig.ticks (1, tickInterval (120.0));
    EXPECT_EQ (rig.estimator.state(), ClockState::locked);
}

TEST (ClockEstimator, SharedBusDropsTicksAndStaysWaiting)
{
    ClockRig rig;
    for (int i = 0; i < 50; ++i)
        rig.input.pushTick (rig.t + i * tickInterval (120.0));
    rig.check (rig.t + 1.0, true);
    EXPECT_EQ (rig.estimator.state(), ClockState::waiting);
    EXPECT_EQ (rig.input.consumed(), rig.input.written());
}

TEST (ClockEstimator, FullRingKeepsTheOldestTicksAndTheirStaleRunStops)
{
    ClockRig rig;
    int stored = 0;
    for (int i = 0; i < 1100; ++i)
        stored += rig.input.pushTick (rig.t + i * tickInterval (120.0)) ? 1 : 0;
    EXPECT_EQ (stored, 1024);
    EXPECT_DOUBLE_EQ (rig.input.tickAt (1023), rig.t + 1023 * tickInterval (120.0));

    // The message thread comes back long after the last stored tick.
    rig.check (rig.t + 1100 * tickInterval (120.0) + 1.0);
    EXPECT_EQ (rig.estimator.state(), ClockState::stopped);
    EXPECT_TRUE (rig.input.pushTick (rig.t + 30.0));
}

TEST (ClockInput, TimesOnlyClockBytesByTheirArrival)
{
    ClockInput input { fakeClock };
    fakeNow = 42.5;

    auto stamped = juce::MidiMessage::midiClock();
    stamped.setTimeStamp (0.0);
    input.handleIncomingMidiMessage (nullptr, stamped);
    input.handleIncomingMidiMessage (nullptr, juce::MidiMessage::midiStart());
    input.handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    const juce::uint8 clockWithData[] = { 0xf8, 0x00 };
    input.handleIncomingMidiMessage (nullptr, juce::MidiMessage (clockWithData, 2));

    ASSERT_EQ (input.written(), 1u);
    EXPECT_DOUBLE_EQ (input.tickAt (0), 42.5);
}
