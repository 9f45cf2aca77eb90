// Re-timing a track of notes that are never released, the worst case for pairing notes: the
// time per note should stay flat as the track grows (at most 4.5 times the time for 4 times the
// notes). The reference is what any re-timing pays at least: copying the same track into a file.
#include "processor/perform/PerformRetime.h"

#include <benchmark/benchmark.h>

namespace
{
    juce::MidiFile unreleasedNotes (int count)
    {
        juce::MidiMessageSequence track;
        for (int i = 0; i < count; ++i)
            track.addEvent (juce::MidiMessage::noteOn (1 + i % 16, i % 128, (juce::uint8) 90), i * 10.0);
        juce::MidiFile source;
        source.setTicksPerQuarterNote (480);
        source.addTrack (track);
        return source;
    }

    void retimeUnreleasedNotes (benchmark::State& state)
    {
        const auto source = unreleasedNotes ((int) state.range (0));
        for (auto _ : state)
        {
            juce::MidiFile retimed;
            benchmark::DoNotOptimize (tw::retimeMidi (source, 100.0, retimed));
        }
        state.SetComplexityN (state.range (0));
    }

    void copyUnreleasedNotes (benchmark::State& state)
    {
        const auto source = unreleasedNotes ((int) state.range (0));
        for (auto _ : state)
        {
            juce::MidiFile copy;
            copy.addTrack (*source.getTrack (0));
            benchmark::DoNotOptimize (copy.getNumTracks());
        }
        state.SetComplexityN (state.range (0));
    }
}

BENCHMARK (retimeUnreleasedNotes)->RangeMultiplier (4)->Range (4096, 65536)->Unit (benchmark::kMillisecond)
    ->MinWarmUpTime (0.3)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (copyUnreleasedNotes)->RangeMultiplier (4)->Range (4096, 65536)->Unit (benchmark::kMillisecond)
    ->MinWarmUpTime (0.3)->Repetitions (5)->ReportAggregatesOnly (true);
