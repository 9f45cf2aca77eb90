// Reading the engine's reply against juce::JSON::parse of the same bytes, and the memory one MPE
// Perform holds, over a dense phrase: 2,739 notes in four voices with the sustain pedal, performed by
// the bundle's own engine in MPE, standard and piano modes.
//
//   reply read (one pass, checks, schedule, roll notes, lanes, originals, install) / juce::JSON::parse  <= 0.7
#include "processor/Zn4RecordProcessor.h"
#include "processor/perform/Envelope.h"
#include "processor/perform/HelperProcess.h"
#include "processor/perform/ReplyReader.h"
#include "processor/playback/ScheduleExchange.h"
#include "processor/view/PerformanceViewModel.h"
#include "tests/PerformAndWait.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

namespace
{
const juce::File contents (TW_BUNDLE_CONTENTS);

// Four voices over 120 BPM in 4/4: a bass on the beat, an off-beat chord of two notes, and a
// syncopated melody; the pedal goes down at each bar and up just before the next.
juce::File denseFixture()
{
    static const juce::File file = []
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
        juce::Random random (23);
        const int tpq = 480;
        int notes = 0;
        auto add = [&] (int pitch, double start, double length, int velocity)
        {
            track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) velocity), start);
            track.addEvent (juce::MidiMessage::noteOff (1, pitch), start + length);
            ++notes;
        };
        for (int bar = 0; notes < 2739; ++bar)
        {
            const double barStart = bar * 4.0 * tpq;
            track.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), barStart + 10);
            track.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), barStart + 4 * tpq - 20);
            for (int beat = 0; beat < 4 && notes < 2739; ++beat)
            {
                const double at = barStart + beat * tpq;
                add (36 + (bar + beat * 5) % 12, at, tpq * 0.45, 70 + random.nextInt (20));
                add (55 + (bar * 3 + beat) % 7, at + tpq / 2, tpq * 0.4, 60 + random.nextInt (20));
                add (59 + (bar * 3 + beat) % 7, at + tpq / 2, tpq * 0.4, 60 + random.nextInt (20));
                const double syncopation = (beat % 2 == 0) ? 0.0 : tpq * 0.25;
                add (72 + random.nextInt (12), at + syncopation, tpq * 0.7, 80 + random.nextInt (30));
            }
        }
        track.sort();
        track.updateMatchedPairs();
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (tpq);
        midi.addTrack (track);
        auto made = juce::File::createTempFile (".mid");
        juce::FileOutputStream out (made);
        midi.writeTo (out, 1);
        return made;
    }();
    return file;
}

tw::Selection selectionFor (const juce::String& mode)
{
    tw::Selection selection;
    if (mode == "piano")
    {
        selection.instrument = "piano";
        selection.style = "piano_legato";
    }
    selection.midiMode = mode == "mpe" ? "mpe" : "standard";
    return selection;
}

// The engine's reply to the fixture, made once per mode through the bundle's launcher.
const std::string& replyFor (const juce::String& mode)
{
    static std::map<juce::String, std::string> replies;
    auto& reply = replies[mode];
    if (! reply.empty())
        return reply;

    const auto selection = selectionFor (mode);
    const auto envelope = tw::buildEnvelope (denseFixture().getFullPathName(), selection, selection.midiMode);
    const auto request = juce::File::createTempFile (".json");
    request.replaceWithText (envelope.text, false, false, nullptr);
    tw::HelperProcess helper;
    if (helper.start ({ contents.getChildFile ("Helpers/BrisvaleZn4Launcher").getFullPathName(), request.getFullPathName() }))
        reply = helper.readAllAndWait (600000, tw::largestReplyBytes).output;
    request.deleteFile();
    return reply;
}

// What Perform does with the reply's bytes up to the installation, minus the exact pass.
void readAndInstall (const std::string& bytes, tw::ScheduleExchange& exchange, std::unique_ptr<zn3::Schedule>& owner,
                     std::atomic<zn3::Schedule*>& live)
{
    auto schedule = std::make_unique<zn3::Schedule>();
    juce::var rest;
    if (! tw::readReplyInOnePass (bytes.data(), bytes.size(), *schedule, rest))
        throw std::runtime_error ("the reply was not read in one pass");
    auto view = tw::readPerformanceView (schedule->events, rest, 120.0, 4);
    tw::sortByTime (*schedule);
    auto originals = tw::readOriginalEvents (rest, true);
    benchmark::DoNotOptimize (tw::engineDiagnosticMessages (rest));
    tw::RollModel roll;
    tw::ExpressionLanes lanes;
    tw::installPerformanceView (std::move (view), roll, lanes);
    exchange.publish (owner, live, std::move (schedule));
    benchmark::DoNotOptimize (originals);
}

// Both readers of the same bytes, taken in turns within one run so that the machine's load falls
// on both alike; the first runs warm the heap and are not counted.
void BM_ReplyReadAgainstJsonParse (benchmark::State& state, const char* mode)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto& bytes = replyFor (mode);
    if (bytes.empty())
    {
        state.SkipWithError ("the engine gave no reply");
        return;
    }
    const auto text = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
    tw::ScheduleExchange exchange;
    std::unique_ptr<zn3::Schedule> owner;
    std::atomic<zn3::Schedule*> live { nullptr };

    using Clock = std::chrono::steady_clock;
    auto ms = [] (Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli> (b - a).count(); };
    for (int warm = 0; warm < 3; ++warm)
    {
        benchmark::DoNotOptimize (juce::JSON::parse (text));
        readAndInstall (bytes, exchange, owner, live);
    }

    double parseMs = 0.0, readMs = 0.0;
    for (auto _ : state)
    {
        const auto a = Clock::now();
        {
            auto parsed = juce::JSON::parse (text);
            benchmark::DoNotOptimize (parsed);
        }
        const auto b = Clock::now();
        readAndInstall (bytes, exchange, owner, live);
        const auto c = Clock::now();
        parseMs += ms (a, b);
        readMs += ms (b, c);
    }
    state.counters["json_parse_ms"] = parseMs / (double) state.iterations();
    state.counters["reply_read_ms"] = readMs / (double) state.iterations();
    state.counters["ratio"] = readMs / parseMs;
    state.counters["events"] = (double) owner->events.size();
    state.counters["reply_mb"] = (double) bytes.size() / 1.0e6;
}
BENCHMARK_CAPTURE (BM_ReplyReadAgainstJsonParse, mpe, "mpe")->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10)->Repetitions (3);
BENCHMARK_CAPTURE (BM_ReplyReadAgainstJsonParse, standard, "standard")->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20)->Repetitions (3);
BENCHMARK_CAPTURE (BM_ReplyReadAgainstJsonParse, piano, "piano")->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20)->Repetitions (3);

juce::int64 statusKilobytes (const char* field)
{
    const auto lines = juce::StringArray::fromLines (juce::File ("/proc/self/status").loadFileAsString());
    for (auto& line : lines)
        if (line.startsWith (field))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    return 0;
}

// One whole MPE Perform of the fixture: the resident memory it adds and keeps, and its peak above the
// start (the kernel's high-water mark is reset first). Run it alone for figures of its own.
void BM_MpePerformMemory (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    Zn4RecordProcessor processor (contents);
    if (processor.importSource (denseFixture()).isNotEmpty())
    {
        state.SkipWithError ("the fixture could not be imported");
        return;
    }
    processor.selection->midiMode = "mpe";
    for (auto _ : state)
    {
        const auto before = statusKilobytes ("VmRSS");
        juce::File ("/proc/self/clear_refs").replaceWithText ("5");
        const auto text = tw::test::performAndWait (processor, "mpe");
        if (text.isNotEmpty())
        {
            state.SkipWithError (text.toRawUTF8());
            break;
        }
        state.counters["rss_before_mb"] = (double) before / 1024.0;
        state.counters["rss_after_mb"] = (double) statusKilobytes ("VmRSS") / 1024.0;
        state.counters["retained_mb"] = (double) (statusKilobytes ("VmRSS") - before) / 1024.0;
        state.counters["peak_above_start_mb"] = (double) (statusKilobytes ("VmHWM") - before) / 1024.0;
    }
    const auto& lanes = *processor.expressionLanes;
    const auto held = processor.schedule->events.capacity() * sizeof (zn3::Schedule::Event)
                      + (processor.originalEvents != nullptr ? processor.originalEvents->events.capacity() * sizeof (zn3::Schedule::Event) : 0)
                      + (lanes.velocity.capacity() + lanes.cc11.capacity() + lanes.pressure.capacity() + lanes.pitch.capacity()
                         + lanes.timbre.capacity() + processor.rollModel.bendPoints.capacity()) * sizeof (tw::LanePoint)
                      + (processor.rollModel.performedNotes.capacity() + processor.rollModel.sourceNotes.capacity()) * sizeof (tw::SourceNote);
    state.counters["held_by_records_mb"] = (double) held / 1.0e6;
    state.counters["events"] = (double) processor.schedule->events.size();
}
BENCHMARK (BM_MpePerformMemory)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
} // namespace
