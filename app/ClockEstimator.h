#pragma once

#include "app/ClockInput.h"

#include <array>

namespace tw_app
{

enum class ClockState { waiting, acquiring, locked, stopped };

/** A straight line through tick times against their index: the tick interval (slope), the mean
    tick time, and how far the ticks scatter around the line. */
struct TickLine
{
    double slope = 0.0, meanTime = 0.0, meanIndex = 0.0, spread = 0.0, residualSd = 0.0;
    int count = 0;

    double timeAt (double index) const noexcept { return meanTime + slope * (index - meanIndex); }
    /** The standard error of the slope. */
    double slopeError() const noexcept;
};

/** Least-squares line through `count` tick times; `times[k]` is the tick with index k. */
TickLine fitTickLine (const double* times, int count) noexcept;

/** Turns MIDI clock tick times into a tempo and a state. Runs on the message thread only.

    The tempo is the slope of a least-squares line through the ticks of the current steady stretch
    (up to eight bars), not a mean of intervals: the jitter of each tick then barely moves it, so a
    fast clock holds one shown tempo. When the newest ticks leave that line, the tempo has changed
    and the stretch starts again from them. */
class ClockEstimator
{
public:
    static constexpr int ticksPerQuarter = 24;
    static constexpr int intervalsBeforeEstimate = 23;
    /** Ticks in the longest stretch: eight bars of 4/4. */
    static constexpr int segmentSize = 768;
    /** Ticks compared against the line of the ticks before them to notice a tempo change. */
    static constexpr int changeProbe = 24;
    /** A single interval may be off by the jitter of both its ticks, so the accepted intervals reach
        a little past the 20 to 300 BPM intervals; the tempo itself must lie within 20 to 300 BPM. */
    static constexpr double shortestInterval = 60.0 / (300.0 * ticksPerQuarter) - 0.0015;
    static constexpr double longestInterval = 60.0 / (20.0 * ticksPerQuarter) + 0.0015;
    static constexpr double lossTimeout = 0.999999999999;
    static constexpr double hysteresis = 0.05;
    /** The standard error (BPM) below which an estimate is trusted to hold. */
    static constexpr double preciseBpm = 0.008;

    void reset() noexcept;

    /** Works through the ticks waiting in the input; with a shared bus they are dropped unread and
        the estimator stays waiting. Then notices a clock that went quiet. */
    void update (ClockInput& input, bool sharedBus, double now);

    /** One tick, as `update` takes it from the ring. */
    void addTick (double t);

    ClockState state() const noexcept { return clockState; }
    bool hasCaptured() const noexcept { return captured; }
    double shownBpm() const noexcept { return shown; }
    /** The tempo counts for Perform: locked, or stopped after a lock. */
    bool usable() const noexcept
    {
        return clockState == ClockState::locked || (clockState == ClockState::stopped && captured);
    }

private:
    void startSegment (double t) noexcept;
    void keepNewest (int count) noexcept;
    double tickOf (int k) const noexcept { return segment[(size_t) ((segmentStart + k) % segmentSize)]; }
    int fillOrdered() noexcept;
    int changeStart (int count) const noexcept;
    bool newestTicksLeftTheLine (int count) const noexcept;
    void estimate();

    ClockState clockState = ClockState::waiting;
    std::array<double, segmentSize> segment {};
    std::array<double, segmentSize> ordered {};
    int segmentStart = 0, segmentCount = 0;
    double lastTick = 0.0, fittedInterval = 0.0;
    double shown = 0.0;
    bool captured = false;
    /** At the first lock and after a tempo change, the shown tempo follows every estimate until
        the stretch is long enough to be trusted. */
    bool following = true;
    bool roughShown = false;
};

} // namespace tw_app
