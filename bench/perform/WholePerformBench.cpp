#include "processor/perform/Envelope.h"
#include "processor/perform/HelperProcess.h"
#include "processor/Zn4RecordProcessor.h"
#include "tests/DemoMelody.h"
#include "tests/PerformAndWait.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

// Whole Performs of a dense piano part through the bundle's own launcher and engine, and the
// engine alone on the same request, in the three ways a part is performed.
namespace
{
const juce::File contents (TW_BUNDLE_CONTENTS);

constexpr int denseNotes = 2739;

// A ragtime-like piano part of `count` notes at 75 BPM on one channel: a right hand of
// sixteenths, half of them doubled a third or sixth below, a left hand of bass notes on beats
// 1 and 3 and three-note chords on 2 and 4 (four voices at the densest), and the sustain pedal
// caught on every half bar. The same shape as the engine tests' dense fixture.
void writeDensePiano (const juce::File& file, int count)
{
    constexpr int ppq = 480, sixteenth = ppq / 4;
    juce::Random random (7);
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (800000), 0.0);

    int notes = 0;
    auto add = [&] (int start, int length, int pitch, int velocity)
    {
        if (notes++ >= count)
            return;
        track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) velocity), start);
        track.addEvent (juce::MidiMessage::noteOff (1, pitch), start + length);
    };
    auto pick = [&] (std::initializer_list<int> choices) { return choices.begin()[random.nextInt ((int) choices.size())]; };

    for (int bar = 0; notes < count; ++bar)
    {
        const int origin = bar * 4 * ppq;
        for (const int half : { 0, 2 * ppq })
        {
            track.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), origin + half + 10);
            track.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), origin + half + 2 * ppq - 20);
        }
        const int root = 36 + pick ({ 0, 5, 7, 2, 9 });
        for (int beat = 0; beat < 4; ++beat)
        {
            if (beat % 2 == 0)
                add (origin + beat * ppq, 2 * ppq - 40, root + pick ({ 0, 7, -5 }), 70 + random.nextInt (31));
            else
                for (const int step : { 12, 16, 19 })
                    add (origin + beat * ppq, ppq / 2, root + step, 50 + random.nextInt (26));
        }
        int line = 72 + random.nextInt (11) - 5;
        for (int step = 0; step < 16; ++step)
        {
            if (random.nextFloat() < 0.25f)
                continue;
            line = juce::jlimit (62, 90, line + pick ({ -2, -1, 1, 2, 3, -3 }));
            const int length = sixteenth * pick ({ 1, 1, 2, 3 }) - 12;
            add (origin + step * sixteenth, length, line, 60 + random.nextInt (46));
            if (random.nextFloat() < 0.5f)
                add (origin + step * sixteenth, length, line - pick ({ 3, 4, 8, 9 }), 50 + random.nextInt (31));
        }
    }
    tw::test::writeTrack (file, track);
}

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

struct DenseSource
{
    juce::File file = juce::File::createTempFile (".mid");
    DenseSource() { writeDensePiano (file, denseNotes); }
    ~DenseSource() { file.deleteFile(); }
};

// One Perform, from the command to the performance installed; the text is empty when it was
// accepted. Kept in one place so that only this changes if Perform stops returning at once.
// Perform runs on the processor's worker: the message loop turns until the result is installed.
juce::String performAndWait (Zn4RecordProcessor& processor, const Way& way)
{
    return tw::test::performAndWait (processor, way.midiMode);
}

double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

double peakMegabytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_maxrss / 1024.0;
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
    DenseSource source;

    Zn4RecordProcessor processor (contents);
    if (processor.importSource (source.file).isNotEmpty())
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
    DenseSource source;
    const auto envelope = tw::buildEnvelope (source.file.getFullPathName(), selectionFor (way), way.midiMode);
    const auto envelopeFile = juce::File::createTempFile (".json");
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
    envelopeFile.deleteFile();
}
BENCHMARK (BM_EngineAloneDense)->DenseRange (0, 2)->Unit (benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime (1.0)->Repetitions (3)->ReportAggregatesOnly();

// The memory one MPE Perform of the dense part takes: the program's resident memory before and
// after it (what the performance holds) and its peak. Run it on its own
// (--benchmark_filter=Memory), since a process's peak only ever grows.
void BM_MpePerformMemory (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    DenseSource source;
    Zn4RecordProcessor processor (contents);
    if (processor.importSource (source.file).isNotEmpty())
        return state.SkipWithError ("the source could not be imported");
    const auto& way = ways[1];
    *processor.selection = selectionFor (way);

    const auto before = residentMegabytes();
    for (auto _ : state)
        if (const auto text = performAndWait (processor, way); text.isNotEmpty())
            return state.SkipWithError (text.toRawUTF8());
    state.counters["rss_before_mb"] = before;
    state.counters["rss_after_mb"] = residentMegabytes();
    state.counters["retained_mb"] = residentMegabytes() - before;
    state.counters["process_peak_mb"] = peakMegabytes();
}
BENCHMARK (BM_MpePerformMemory)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
