#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace tw::bench
{

// What one side of a comparison is called in the counters and how it runs once.
template <typename Run>
struct Side
{
    const char* counter;   // its mean time in milliseconds, e.g. "json_parse_ms"
    Run run;
};

template <typename Run>
Side (const char*, Run) -> Side<Run>;

// Times a reference and the measured code in turns within every iteration, so that the machine's
// load falls on both alike, after warm-up rounds that are not counted. Reports each side's mean
// time and "ratio", measured / reference. settle runs untimed after each side.
template <typename Reference, typename Measured, typename Settle>
void timeInTurns (benchmark::State& state, int warmUpRounds, Side<Reference> reference, Side<Measured> measured, Settle settle)
{
    for (int round = 0; round < warmUpRounds; ++round)
    {
        reference.run();
        measured.run();
    }

    using Clock = std::chrono::steady_clock;
    auto timed = [] (auto& run)
    {
        const auto start = Clock::now();
        run();
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    };
    double referenceMs = 0.0, measuredMs = 0.0;
    for (auto _ : state)
    {
        referenceMs += timed (reference.run);
        settle();
        measuredMs += timed (measured.run);
        settle();
    }
    state.counters[reference.counter] = referenceMs / (double) state.iterations();
    state.counters[measured.counter] = measuredMs / (double) state.iterations();
    state.counters["ratio"] = measuredMs / referenceMs;
}

template <typename Reference, typename Measured>
void timeInTurns (benchmark::State& state, int warmUpRounds, Side<Reference> reference, Side<Measured> measured)
{
    timeInTurns (state, warmUpRounds, reference, measured, [] {});
}

} // namespace tw::bench
