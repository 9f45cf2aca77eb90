#include "DenseFixture.h"
#include "EngineReply.h"
#include "bench/InTurns.h"
#include "processor/perform/Envelope.h"
#include "processor/perform/HelperProcess.h"
#include "processor/Zn4RecordProcessor.h"
#include "tests/PerformAndWait.h"

#include <benchmark/benchmark.h>

#include <chrono>

// Whole Performs of a dense piano part through the bundle's own launcher and engine, and the
// engine alone on the same request, in the three ways a part is performed; and a whole MPE Perform
// against juce::JSON::parse of its reply.
namespace
{
const juce::File contents (TW_BUNDLE_CONTENTS);

// The three ways of performing: standard and MPE on the default instrument, and the piano.
struct Way
{
    const char* name;
    const char* midiMode;
    const char* instrument;
    const char* style;
};
const Way ways[] = { { "standard", "standard", "synth_lead", "fusion_lead" },
                     { "mpe", "mpe", "synth_lead", "fusion_lead" },
                     { "piano", "standard", "piano", "piano_legato" } };

tw::Selection selectionFor (const Way& way)
{
    tw::Selection selection;
    selection.instrument = way.instrument;
    selection.style = way.style;
    selection.midiMode = way.midiMode;
    return selection;
}

// One Perform, from the command to the performance installed; the text is empty when it was
// accepted. Kept in one place so that only this changes if Perform stops returning at once.
// Perform runs on the processor's worker: the message loop turns until the result is installed.
juce::String performAndWait (Zn4RecordProcessor& processor, const Way& way)
{
    return tw::test::performAndWait (processor, way.midiMode);
}

// The helper's own peak resident memory on one run. A child forked from this process starts with
// this process's peak as its own, so a small interpreter starts the launcher and reports its
// child's peak instead. 0 when that fails.
double helperPeakMegabytes (const juce::String& launcher, const juce::File& envelopeFile)
{
    const auto python = contents.getChildFile ("Resources/runtime/bin/python3").getFullPathName();
    const auto script = "import resource, subprocess, sys\n"
                        "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)\n"
                        "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)";
    tw::HelperProcess child;
    if (! child.start ({ python, "-I", "-c", script, launcher, envelopeFile.getFullPathName() }))
        return 0.0;
    const auto run = child.readAllAndWait (60000, 4096);
    return run.exitStatus == 0 ? juce::String (run.output).getDoubleValue() / 1024.0 : 0.0;
}

// The helper's share is the time Perform spends between starting the child and its exit; the
// rest is the processor's own (envelope, reply reading and checks, lanes, installation).
void BM_WholePerformDense (benchmark::State& state)
{
    const auto& way = ways[state.range (0)];
    state.SetLabel (way.name);
    juce::ScopedJuceInitialiser_GUI juceInit;
    const tw::bench::DenseFixture source;

    Zn4RecordProcessor processor (contents);
    if (processor.importSource (source.file()).isNotEmpty())
        return state.SkipWithError ("the source could not be imported");
    *processor.selection = selectionFor (way);

    double helperMs = 0.0, wholeMs = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto text = performAndWait (processor, way);
        wholeMs += std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        helperMs += processor.lastRun.prepareMs;
        if (text.isNotEmpty())
            return state.SkipWithError (text.toRawUTF8());
    }
    const auto runs = (double) state.iterations();
    state.counters["engine_ms"] = helperMs / runs;
    state.counters["processor_ms"] = (wholeMs - helperMs) / runs;
    state.counters["events"] = processor.lastRun.eventCount;
}
BENCHMARK (BM_WholePerformDense)->DenseRange (0, 2)->Unit (benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime (1.0)->Repetitions (3)->ReportAggregatesOnly();

// The engine alone: the launcher run on a written envelope, as Perform runs it, without the
// processor reading the reply; and the helper's peak resident memory on one more run.
void BM_EngineAloneDense (benchmark::State& state)
{
    const auto& way = ways[state.range (0)];
    state.SetLabel (way.name);
    const tw::bench::DenseFixture source;
    const auto envelope = tw::buildEnvelope (source.file().getFullPathName(), selectionFor (way), way.midiMode);
    const juce::TemporaryFile request (".json");
    const auto& envelopeFile = request.getFile();
    envelopeFile.replaceWithText (envelope.text, false, false, nullptr);
    const auto launcher = contents.getChildFile ("Helpers/BrisvaleZn4Launcher").getFullPathName();

    std::size_t replyBytes = 0;
    for (auto _ : state)
    {
        tw::HelperProcess child;
        if (! child.start ({ launcher, envelopeFile.getFullPathName() }))
            return state.SkipWithError ("the launcher could not be started");
        const auto run = child.readAllAndWait (60000, 64 * 1024 * 1024);
        if (run.exitStatus != 0)
            return state.SkipWithError (run.output.substr (0, 300).c_str());
        replyBytes = run.output.size();
    }
    state.counters["reply_mb"] = (double) replyBytes / (1024.0 * 1024.0);
    state.counters["helper_peak_mb"] = helperPeakMegabytes (launcher, envelopeFile);
}
BENCHMARK (BM_EngineAloneDense)->DenseRange (0, 2)->Unit (benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime (1.0)->Repetitions (3)->ReportAggregatesOnly();

// A whole MPE Perform with the default settings against juce::JSON::parse of the reply it reads,
// taken in turns: what the performance's size costs the user, measured by the plainest reading of it.
void BM_WholePerformAgainstJsonParse (benchmark::State& state)
{
    const auto& way = ways[1];
    juce::ScopedJuceInitialiser_GUI juceInit;
    const tw::bench::DenseFixture source;

    const auto reply = tw::bench::engineReply (contents, source.file(), selectionFor (way));
    if (reply.empty())
        return state.SkipWithError ("the engine gave no reply");
    const auto text = juce::String::fromUTF8 (reply.data(), (int) reply.size());

    Zn4RecordProcessor processor (contents);
    if (processor.importSource (source.file()).isNotEmpty())
        return state.SkipWithError ("the source could not be imported");
    *processor.selection = selectionFor (way);
    if (const auto error = performAndWait (processor, way); error.isNotEmpty())
        return state.SkipWithError (error.toRawUTF8());

    tw::bench::timeInTurns (state, 1,
                            tw::bench::Side { "json_parse_ms", [&] { benchmark::DoNotOptimize (juce::JSON::parse (text)); } },
                            tw::bench::Side { "perform_ms", [&] { benchmark::DoNotOptimize (performAndWait (processor, way)); } });
    state.counters["events"] = processor.lastRun.eventCount;
    state.counters["reply_mb"] = (double) reply.size() / 1.0e6;
}
BENCHMARK (BM_WholePerformAgainstJsonParse)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5)->Repetitions (3);

} // namespace
