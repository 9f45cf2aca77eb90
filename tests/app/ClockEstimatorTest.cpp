/*
 * Drives ClockEstimator with simulated MIDI clocks and checks what it shows. ClockRig pushes tick
 * times into a ClockInput and calls update at each 50 ms step of simulated time that the ticks
 * pass, plus once after every batch, so the ring is read as the timer would read it. The tests
 * follow the states (waiting, acquiring, locked, stopped), the shown tempo and whether a captured
 * tempo stays usable; runClock adds seeded jitter and tempo changes. The last tests check
 * fitTickLine and which MIDI bytes ClockInput times, through the shared fakeNow.
 */
#include "app/ClockEstimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using tw_app::ClockEstimator;
using tw_app::ClockInput;
using tw_app::ClockState;

namespace
{
// The time fakeClock hands to ClockInput; rigs pass their tick times explicitly, and only the
// ClockInput test below moves it.
double fakeNow = 0.0;
double fakeClock() noexcept { return fakeNow; }

// Seconds between clock ticks at 24 per quarter note: 120 BPM gives 60 / 2880 = 0.0208 s.
double tickInterval (double bpm) { return 60.0 / (bpm * 24.0); }

// A clock source that feeds ticks into the ring and runs the estimator as the 50 ms timer would.
struct ClockRig
{
    ClockInput input { fakeClock };
    ClockEstimator estimator;
    double t = 100.0;
    // The first timer check falls 50 ms after the starting time t.
    double nextCheck = 100.05;

    void check (double now, bool shared = false) { estimator.update (input, shared, now); }

    void tickAt (double time)
    {
        // Runs every check that is due by this tick before pushing it, so a tick at 100.06 is
        // preceded by the check at 100.05 and the estimator never sees ticks from its future.
        while (nextCheck <= time)
        {
            check (nextCheck);
            nextCheck += 0.05;
        }
        input.pushTick (time);
    }

    // Advances t by the interval count times, then checks at the last tick so the state reflects
    // every tick of the batch.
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

// Expects 24 ticks to leave it acquiring with nothing captured, and the 25th to lock at exactly
// 120.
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

namespace
{
// A synthetic clock: `bpm` for `bars` bars of 4/4, then `changeTo` for two bars (when not 0), every
// tick off by up to `jitterMs` either way (uniform), fed through the ring and the 50 ms check.
struct ClockCase
{
    double bpm, jitterMs, changeTo;
    bool locks;      // the shown tempo is locked (else it never locks)
    double expected; // the tempo shown at the end, to within 0.05 BPM
};

// 24 ticks per quarter note, four quarters per bar: 96.
constexpr int ticksPerBar = 24 * 4;

struct ClockRun
{
    bool everLocked = false;
    bool lockedThroughout = true; // from the fourth bar of the first tempo to its end
    std::set<double> shownWhileSteady;
    double shownBeforeChange = 0.0;
    double shownAtEnd = 0.0;
    bool lockedAtEnd = false;
};

// Jitter is added to each tick on its own while beat stays on the ideal grid, so errors never
// accumulate; nextDouble in [0, 1) maps to [-1, 1) times jitterMs, so 0.5 ms gives up to about
// 0.0005 s either way.
ClockRun runClock (const ClockCase& c, int bars, juce::int64 seed)
{
    ClockRig rig;
    juce::Random random (seed);
    ClockRun run;
    const auto jitter = [&] { return (random.nextDouble() - 0.5) * 2.0 * c.jitterMs * 0.001; };
    auto observe = [&] { run.everLocked = run.everLocked || rig.estimator.state() == ClockState::locked; };

    double beat = rig.t;
    for (int i = 1; i <= bars * ticksPerBar; ++i)
    {
        beat += tickInterval (c.bpm);
        rig.tickAt (beat + jitter());
        observe();
        // From tick 385 on, every tick must find it locked and its shown tempo is collected.
        if (i > 4 * ticksPerBar)
        {
            run.lockedThroughout = run.lockedThroughout && rig.estimator.state() == ClockState::locked;
            run.shownWhileSteady.insert (rig.estimator.shownBpm());
        }
    }
    run.shownBeforeChange = rig.estimator.shownBpm();

    // A changeTo of 0 means no change; otherwise two more bars at the new tempo follow.
    if (c.changeTo > 0.0)
        for (int i = 1; i <= 2 * ticksPerBar; ++i)
        {
            beat += tickInterval (c.changeTo);
            rig.tickAt (beat + jitter());
            observe();
        }
    run.shownAtEnd = rig.estimator.shownBpm();
    run.lockedAtEnd = rig.estimator.state() == ClockState::locked;
    return run;
}
} // namespace

TEST (ClockEstimator, SyntheticClocksShowTheirTrueTempo)
{
    const ClockCase cases[] = {
        // Steady clocks with half a millisecond of jitter on every tick, across the whole range:
        // one shown tempo for sixty bars, within 0.05 BPM.
        { 20.0, 0.5, 0.0, true, 20.0 },
        { 30.0, 0.5, 0.0, true, 30.0 },
        { 97.0, 0.5, 0.0, true, 97.0 },
        { 120.0, 0.5, 0.0, true, 120.0 },
        { 174.0, 0.5, 0.0, true, 174.0 },
        { 233.0, 0.5, 0.0, true, 233.0 },
        { 280.0, 0.5, 0.0, true, 280.0 },
        { 300.0, 0.5, 0.0, true, 300.0 },
        // Real changes: followed within two bars.
        { 120.0, 0.5, 120.1, true, 120.1 },
        { 174.0, 0.5, 174.25, true, 174.25 },
        { 300.0, 0.5, 299.5, true, 299.5 },
        { 60.0, 0.5, 64.0, true, 64.0 },
        { 120.0, 0.0, 120.1, true, 120.1 },
        // Outside 20 to 300 BPM: never locked, jittered or not.
        { 19.9, 0.5, 0.0, false, 0.0 },
        { 19.9, 0.0, 0.0, false, 0.0 },
        { 310.0, 0.5, 0.0, false, 0.0 },
        { 310.0, 0.0, 0.0, false, 0.0 },
    };

    for (const auto& c : cases)
        for (juce::int64 seed : { 1, 2, 3 })
        {
            SCOPED_TRACE (juce::String (c.bpm) + " BPM, +-" + juce::String (c.jitterMs) + " ms, then "
                          + juce::String (c.changeTo) + ", seed " + juce::String (seed));
            // Eight bars give four steady bars before a change; 64 give the sixty steady bars
            // checked below.
            const int bars = c.changeTo > 0.0 ? 8 : 64;
            const auto run = runClock (c, bars, seed);

            if (! c.locks)
            {
                EXPECT_FALSE (run.everLocked);
                continue;
            }
            EXPECT_TRUE (run.lockedThroughout);
            EXPECT_TRUE (run.lockedAtEnd);
            // The extra 1e-9 lets a value exactly 0.05 away pass despite floating-point rounding.
            EXPECT_NEAR (run.shownBeforeChange, c.bpm, 0.05 + 1e-9);
            EXPECT_NEAR (run.shownAtEnd, c.expected, 0.05 + 1e-9);
            if (c.changeTo == 0.0)
            {
                // The set keeps distinct values, so size 1 means the shown tempo never moved
                // during the steady bars.
                EXPECT_EQ (run.shownWhileSteady.size(), 1u);
            }
        }
}

TEST (ClockEstimator, TheBlockerOfAClockOutsideTheRangeIsTheAcquiringOne)
{
    // A 310 BPM clock keeps acquiring; a lock captured before it stays the tempo sent on.
    ClockRig rig;
    // After locking at 150, 400 ticks at 310 are expected to keep it acquiring and not usable
    // while 150 stays shown.
    rig.ticks (200, tickInterval (150.0));
    ASSERT_EQ (rig.estimator.state(), ClockState::locked);
    rig.ticks (400, tickInterval (310.0));
    EXPECT_EQ (rig.estimator.state(), ClockState::acquiring);
    EXPECT_FALSE (rig.estimator.usable());
    EXPECT_DOUBLE_EQ (rig.estimator.shownBpm(), 150.0);
}

TEST (ClockEstimator, TheLineThroughTicksGivesTheirIntervalAndScatter)
{
    const double straight[] = { 1.0, 1.5, 2.0, 2.5, 3.0 };
    const auto line = tw_app::fitTickLine (straight, 5);
    EXPECT_DOUBLE_EQ (line.slope, 0.5);
    EXPECT_DOUBLE_EQ (line.timeAt (4), 3.0);
    EXPECT_NEAR (line.slopeError(), 0.0, 1e-12);

    // Least squares over indices 0 to 4: both means are 2.0, the cross sum is 9.8 and the index
    // spread 10, so the slope is 0.98.
    const double scattered[] = { 0.0, 1.1, 1.9, 3.1, 3.9 };
    const auto noisy = tw_app::fitTickLine (scattered, 5);
    EXPECT_NEAR (noisy.slope, 0.98, 1e-12);
    EXPECT_GT (noisy.slopeError(), 0.0);
}

TEST (ClockEstimator, SmallChangesStayAndLargerOnesReplaceTheShownTempo)
{
    ClockRig rig;
    rig.ticks (200, tickInterval (60.0));
    ASSERT_DOUBLE_EQ (rig.estimator.shownBpm(), 60.0);

    // A change of 0.04 BPM is expected to leave 60 shown; 0.5 BPM replaces it, with the shown
    // value in whole hundredths.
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
    // At 120 BPM, 30 ticks lock; 0.95 s of silence keeps it locked, 1.0 s stops it, and the
    // captured tempo stays usable.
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
    // Ten ticks never lock, so nothing was captured and the stopped clock is not usable.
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

    // A tick 5 ms after the last against about 20.8 ms spacing; afterwards locking again takes the
    // full 25 regular ticks, as from a fresh start.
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
    // Fifty ticks are pushed with no check between them, then one update with shared set: expected
    // to stay waiting yet drain every tick.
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
    // pushTick returns false once 1024 ticks are held, and the ring keeps the first 1024 rather
    // than the newest.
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
    // Set after construction: only the timing at arrival can take this value.
    fakeNow = 42.5;

    auto stamped = juce::MidiMessage::midiClock();
    stamped.setTimeStamp (0.0);
    input.handleIncomingMidiMessage (nullptr, stamped);
    input.handleIncomingMidiMessage (nullptr, juce::MidiMessage::midiStart());
    input.handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    const juce::uint8 clockWithData[] = { 0xf8, 0x00 };
    input.handleIncomingMidiMessage (nullptr, juce::MidiMessage (clockWithData, 2));

    // Only the one-byte clock message counts, stamped 42.5 from fakeClock instead of its own 0.0;
    // start, note-on and the two-byte message opening with 0xf8 are ignored.
    ASSERT_EQ (input.written(), 1u);
    EXPECT_DOUBLE_EQ (input.tickAt (0), 42.5);
}
