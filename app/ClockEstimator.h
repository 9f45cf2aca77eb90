#pragma once

#include "app/ClockInput.h"

#include <array>

namespace tw_app
{

enum class ClockState { waiting, acquiring, locked, stopped };

/** Turns MIDI clock tick times into a tempo and a state. Runs on the message thread only. */
class ClockEstimator
{
public:
    static constexpr int windowSize = 96;
    static constexpr int ticksPerQuarter = 24;
    static constexpr int intervalsBeforeEstimate = 23;
    /** A tick may be off by up to a millisecond from its neighbour, so the accepted intervals reach
        one millisecond past the 20 to 300 BPM intervals, and estimates are held to that range. */
    static constexpr double shortestInterval = 60.0 / (300.0 * ticksPerQuarter) - 0.001;
    static constexpr double longestInterval = 60.0 / (20.0 * ticksPerQuarter) + 0.001;
    static constexpr double lossTimeout = 0.999999999999;

    void reset() noexcept;

    /** Works through the ticks waiting in the input; with a shared bus they are dropped unread and
        the estimator stays waiting. Then notices a clock that went quiet. */
    void update (ClockInput& input, bool sharedBus, double now);

    /** One tick, as `update` takes it from the ring. */
    void addTick (double t);

    /** The smallest change that replaces the shown tempo. The ticks of a steady clock still jitter,
        and the BPM that this jitter moves the estimate by grows with the square of the tempo. */
    static double hysteresisFor (double bpm) noexcept;

    /** Median and inlier mean of the intervals, as a tempo. */
    static double estimate (const double* intervals, int count);

    ClockState state() const noexcept { return clockState; }
    bool hasCaptured() const noexcept { return captured; }
    double shownBpm() const noexcept { return shown; }
    /** The tempo counts for Perform: locked, or stopped after a lock. */
    bool usable() const noexcept
    {
        return clockState == ClockState::locked || (clockState == ClockState::stopped && captured);
    }

private:
    void clearWindow() noexcept { intervalPos = intervalCount = acceptedRun = 0; }

    ClockState clockState = ClockState::waiting;
    std::array<double, windowSize> intervals {};
    int intervalPos = 0, intervalCount = 0, acceptedRun = 0;
    double prevTick = 0.0, lastTick = 0.0;
    double shown = 0.0;
    bool captured = false;
};

} // namespace tw_app
