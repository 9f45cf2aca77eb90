// Re-timing a file of notes that are never released, the worst case for pairing notes, from its
// bytes to the bytes written: the time per note should stay flat as the file grows (at most 4.5
// times the time for 4 times the notes). The reference is what any re-timing pays at least:
// reading the same file and writing it again unchanged.
#include "processor/perform/PerformRetime.h"
#include "processor/source/MidiFileWriting.h"

#include <benchmark/benchmark.h>

namespace
{
    juce::MemoryBlock unreleasedNotes (int count)
    {
        juce::MidiMessageSequence track;
        for (int i = 0; i < count; ++i)
            track.addEvent (juce::MidiMessage::noteOn (1 + i % 16, i % 128, (juce::uint8) 90), i * 10.0);
        juce::MidiFile source;
        source.setTicksPerQuarterNote (480);
        source.addTrack (track);
        juce::MemoryOutputStream out;
        source.writeTo (out, 1);
        return out.getMemoryBlock();
    }

    void retimeUnreleasedNotes (benchmark::State& state)
    {
        const auto bytes = unreleasedNotes ((int) state.range (0));
        for (auto _ : state)
        {
            auto retimed = tw::retimedFileBytes (bytes.getData(), bytes.getSize(), 100.0);
            benchmark::DoNotOptimize (retimed.getData());
        }
        state.counters["ns_per_note"] = benchmark::Counter ((double) state.range (0) * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.SetComplexityN (state.range (0));
    }

    void readAndWriteUnreleasedNotes (benchmark::State& state)
    {
        const auto bytes = unreleasedNotes ((int) state.range (0));
        for (auto _ : state)
        {
            tw::FlatMidiFile file;
            benchmark::DoNotOptimize (file.read (bytes.getData(), bytes.getSize()));
            auto written = tw::formatOneBytes (file);
            benchmark::DoNotOptimize (written.getData());
        }
        state.counters["ns_per_note"] = benchmark::Counter ((double) state.range (0) * (double) state.iterations(),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.SetComplexityN (state.range (0));
    }
}

BENCHMARK (retimeUnreleasedNotes)->RangeMultiplier (4)->Range (4096, 65536)->Unit (benchmark::kMillisecond)
    ->MinWarmUpTime (0.3)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (readAndWriteUnreleasedNotes)->RangeMultiplier (4)->Range (4096, 65536)->Unit (benchmark::kMillisecond)
    ->MinWarmUpTime (0.3)->Repetitions (5)->ReportAggregatesOnly (true);
