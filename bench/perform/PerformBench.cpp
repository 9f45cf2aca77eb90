#include "processor/perform/HelperProcess.h"
#include "processor/Zn4RecordProcessor.h"
#include "tests/DemoMelody.h"
#include "tests/PerformAndWait.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
void writeMelody (const juce::File& file, int count)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (int i = 0; i < count; ++i)
    {
        const int pitch = 60 + (i * 5) % 12;
        track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) (60 + i % 50)), i * 240.0);
        track.addEvent (juce::MidiMessage::noteOff (1, pitch), i * 240.0 + 200.0);
    }
    tw::test::writeTrack (file, track);
}

const juce::File contents (TW_BUNDLE_CONTENTS);

// One whole Perform of a 200-note source through the bundle's launcher and engine. The helper's
// share is the time Perform spends between starting the child and its exit; the rest is the
// processor's own (envelope, reply checks, view model, installation).
void BM_PerformOf200Notes (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    auto source = juce::File::createTempFile (".mid");
    writeMelody (source, 200);

    Zn4RecordProcessor processor (contents);
    if (processor.importSource (source).isNotEmpty())
    {
        state.SkipWithError ("the source could not be imported");
        return;
    }

    double helperMs = 0.0, wholeMs = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto text = tw::test::performAndWait (processor, "mpe");
        wholeMs += std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        helperMs += processor.lastRun.prepareMs;
        if (text.isNotEmpty())
        {
            state.SkipWithError (text.toRawUTF8());
            break;
        }
    }
    const auto runs = (double) state.iterations();
    state.counters["helper_ms"] = helperMs / runs;
    state.counters["processor_ms"] = (wholeMs - helperMs) / runs;
    state.counters["events"] = processor.lastRun.eventCount;
    source.deleteFile();
}
BENCHMARK (BM_PerformOf200Notes)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (3.0);

// The floor under any Perform: starting the same interpreter on nothing.
void BM_InterpreterBareStart (benchmark::State& state)
{
    const auto python = contents.getChildFile ("Resources/runtime/bin/python3").getFullPathName();
    for (auto _ : state)
    {
        tw::HelperProcess child;
        if (! child.start ({ python, "-c", "pass" }))
        {
            state.SkipWithError ("the interpreter could not be started");
            break;
        }
        benchmark::DoNotOptimize (child.readAllAndWait (10000, 1024 * 1024));
    }
}
BENCHMARK (BM_InterpreterBareStart)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
} // namespace
