// Reading the engine's reply against juce::JSON::parse of the same bytes, over the dense phrase of
// DenseFixture.h performed by the bundle's own engine in MPE, standard and piano modes.
//
//   reply read (one pass, checks, schedule, roll notes, lanes, originals, install) / juce::JSON::parse  <= 0.7
#include "DenseFixture.h"
#include "EngineReply.h"
#include "bench/InTurns.h"
#include "processor/perform/HelperReply.h"
#include "processor/perform/ReplyReader.h"
#include "processor/playback/ScheduleExchange.h"
#include "processor/view/PerformanceViewModel.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{
const juce::File contents (TW_BUNDLE_CONTENTS);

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

    const tw::bench::DenseFixture source;
    reply = tw::bench::engineReply (contents, source.file(), selectionFor (mode));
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

    tw::bench::timeInTurns (state, 3,
                            tw::bench::Side { "json_parse_ms", [&] { benchmark::DoNotOptimize (juce::JSON::parse (text)); } },
                            tw::bench::Side { "reply_read_ms", [&] { readAndInstall (bytes, exchange, owner, live); } });
    state.counters["events"] = (double) owner->events.size();
    state.counters["reply_mb"] = (double) bytes.size() / 1.0e6;
}
BENCHMARK_CAPTURE (BM_ReplyReadAgainstJsonParse, mpe, "mpe")->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10)->Repetitions (3);
BENCHMARK_CAPTURE (BM_ReplyReadAgainstJsonParse, standard, "standard")->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20)->Repetitions (3);
BENCHMARK_CAPTURE (BM_ReplyReadAgainstJsonParse, piano, "piano")->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20)->Repetitions (3);

} // namespace
