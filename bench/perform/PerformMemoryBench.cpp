// The memory one whole MPE Perform of the dense phrase of DenseFixture.h adds and keeps, through the
// bundle's own launcher and engine.
#include "DenseFixture.h"
#include "processor/Zn4RecordProcessor.h"
#include "tests/PerformAndWait.h"

#include <benchmark/benchmark.h>

namespace
{
const juce::File contents (TW_BUNDLE_CONTENTS);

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
    if (processor.importSource (tw::bench::denseFixture()).isNotEmpty())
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
