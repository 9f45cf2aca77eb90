#include "app/ClockEstimator.h"

#include <algorithm>
#include <cmath>

namespace tw_app
{

void ClockEstimator::reset() noexcept
{
    clearWindow();
    captured = false;
    clockState = ClockState::waiting;
}

void ClockEstimator::update (ClockInput& input, bool sharedBus, double now)
{
    const auto r = input.consumed();
    const auto w = input.written();

    if (sharedBus)
    {
        // The same bus as our output would echo our own MIDI back: never listen to it.
        if (w != r)
            input.consumeUpTo (w);
        reset();
    }
    else if (w != r)
    {
        for (auto i = r; i < w; ++i)
            addTick (input.tickAt (i));
        input.consumeUpTo (w);
    }

    if ((clockState == ClockState::acquiring || clockState == ClockState::locked) && now - lastTick >= lossTimeout)
        clockState = ClockState::stopped;
}

void ClockEstimator::addTick (double t)
{
    lastTick = t;

    if (clockState == ClockState::waiting || clockState == ClockState::stopped)
    {
        clearWindow();
        prevTick = t;
        clockState = ClockState::acquiring;
        return;
    }

    const auto d = t - prevTick;
    prevTick = t;

    if (! (d >= shortestInterval && d <= longestInterval))
    {
        clearWindow();
        clockState = ClockState::acquiring;
        return;
    }

    intervals[(size_t) intervalPos] = d;
    intervalPos = (intervalPos + 1) % windowSize;
    intervalCount = std::min (intervalCount + 1, windowSize);

    if (acceptedRun++ < intervalsBeforeEstimate)
    {
        clockState = ClockState::acquiring;
        return;
    }

    const auto bpm = estimate (intervals.data(), intervalCount);
    if (! captured || std::abs (bpm - shown) + 1e-9 >= hysteresisFor (shown))
        shown = std::round (bpm * 100.0) / 100.0;
    captured = true;
    clockState = ClockState::locked;
}

double ClockEstimator::hysteresisFor (double bpm) noexcept
{
    // A change of 25 microseconds in the mean tick interval, in BPM: twice what half a millisecond
    // of jitter on every tick can move the mean of 96 intervals, so a steady clock holds its tempo
    // from 30 to 300 BPM. Never less than 0.05 BPM.
    constexpr double intervalStep = 25.0e-6;
    return std::max (0.05, bpm * bpm * ticksPerQuarter * intervalStep / 60.0);
}

double ClockEstimator::estimate (const double* values, int count)
{
    std::array<double, windowSize> sorted {};
    std::copy (values, values + count, sorted.begin());
    const auto begin = sorted.begin();
    const auto mid = begin + count / 2;
    std::nth_element (begin, mid, begin + count);
    double median = *mid;
    if (count % 2 == 0)
        median = (median + *std::max_element (begin, mid)) * 0.5;

    double sum = 0.0;
    int inliers = 0;
    for (int i = 0; i < count; ++i)
        if (values[i] >= 0.75 * median && values[i] <= 1.25 * median)
        {
            sum += values[i];
            ++inliers;
        }

    const auto mean = inliers > 0 ? sum / inliers : median;
    return juce::jlimit (20.0, 300.0, 60.0 / (mean * ticksPerQuarter));
}

} // namespace tw_app
